#pragma once

#include "platform/Link.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace Platform {

// A titled window of this process that other processes find, post and send
// to (see Link). Only one listener per title may exist; connections from
// another user's processes are refused and logged. Messages are handled on
// the listener's thread through the event loop: one process's messages in
// the order they arrived, while each process is served on its own, so a peer
// that connects and says nothing holds up nobody else. A post's sender is told
// it was delivered once its bytes are in the socket, so every message received
// is handled before the window closes.
class LinkListener : public QObject
{
    Q_OBJECT
public:
    // Nothing leaves a sent message unanswered: its sender finds no window.
    using Handler = std::function<std::optional<qint64>(const LinkMessage &)>;

    explicit LinkListener(const QString &title, QObject *parent = nullptr);
    ~LinkListener() override;

    // Answers every message, posted or sent; a sent message gets its result.
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Takes the title. False when another window already listens under it or
    // the socket cannot be made; a socket left behind by a dead process is
    // replaced.
    bool listen();
    // Gives up the title: a connection made from now on fails. Every message
    // that reached the window before is handled first, in order; one still
    // arriving is cut off.
    void close();
    bool isListening() const;
    QString title() const { return m_title; }

signals:
    void messageReceived(quint32 message, quint64 wParam, qint64 lParam);

private:
    struct Incoming
    {
        QPointer<QLocalSocket> socket;
        QByteArray frame;
        qint64 peerPid = 0;
    };

    void acceptConnections();
    // The peer's process id when it runs as this user, else nothing.
    std::optional<qint64> peerOfSameUser(QLocalSocket *socket) const;
    void readFrames();
    // Accepts the connections waiting and reads every byte already sent.
    void takeAllSent();
    void ready(Incoming incoming);
    void deliverNext();
    void deliver(const QPointer<QLocalSocket> &socket, const QByteArray &frame);
    void stopListening();

    QString m_title;
    Handler m_handler;
    QLocalServer *m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
    QList<Incoming> m_incoming; // in the order the connections were accepted
    QList<Incoming> m_ready;    // complete, in the order they are handled
};

} // namespace Platform
