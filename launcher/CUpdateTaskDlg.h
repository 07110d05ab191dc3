#pragma once

#include <QObject>

class CUpdater;
class QEventLoop;
class QThread;

// Runs one update task on a worker thread while the calling thread waits in
// a local event loop (so link commands keep being served), and tells the
// browser when the task starts and ends. It is never shown.
class CUpdateTaskDlg : public QObject
{
    Q_OBJECT
public:
    explicit CUpdateTaskDlg(CUpdater &updater, QObject *parent = nullptr);
    ~CUpdateTaskDlg() override;

    // Returns the task's result when it ended, 0 when it was cancelled.
    int StartTask(int type, bool flag, qint64 totalSize);
    bool isRunning() const { return m_thread != nullptr; }
    // Stops the worker and ends the wait without a result notice.
    void Cancel();

private:
    CUpdater &m_updater;
    QThread *m_thread = nullptr;
    bool m_cancelled = false;
};
