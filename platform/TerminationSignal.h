#pragma once

#include <QObject>

class QSocketNotifier;

namespace Platform {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the thread that made
// the object, so a request to end from outside (a logout, `kill`, the
// terminal) ends the program the same orderly way as its own exit. Only one
// may exist at a time; while it lives the signals no longer end the process
// by themselves.
class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    bool IsInstalled() const { return m_notifier != nullptr; }

signals:
    void received(int signalNumber);

private:
    void OnReadable();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Platform
