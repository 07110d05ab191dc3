/*
 * Each task gets its own QThread, whose finished signal ends a nested event loop in StartTask();
 * m_thread is set just for that time, so it also marks the object as busy and gives Cancel()
 * something to act on.
 */
#include "launcher/CUpdateTaskDlg.h"

#include "launcher/CUpdater.h"

#include <QEventLoop>
#include <QThread>

#include <memory>

CUpdateTaskDlg::CUpdateTaskDlg(CUpdater &updater, QObject *parent) : QObject(parent), m_updater(updater)
{
}

CUpdateTaskDlg::~CUpdateTaskDlg()
{
    Cancel();
}

int CUpdateTaskDlg::StartTask(int type, bool flag, qint64 totalSize)
{
    if (m_thread)
        return 0;
    m_cancelled = false;
    m_updater.PrepareTask();
    m_updater.post(CUpdater::TaskStarted, int(qMin<qint64>(totalSize, INT_MAX)));

    int result = 0;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&result, this, type, flag] {
        result = m_updater.RunTask(type, flag);
    }));
    // Connected before the start, or a very short task could finish unheard and the loop would not
    // end.
    connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    m_thread = thread.get();
    thread->start(QThread::HighPriority);
    loop.exec();
    thread->wait();
    m_thread = nullptr;

    if (m_cancelled)
        return 0;
    m_updater.post(type == CUpdater::ApplyTask ? CUpdater::InstallEnded : CUpdater::TaskEnded, result);
    return result;
}

void CUpdateTaskDlg::Cancel()
{
    if (!m_thread)
        return;
    m_cancelled = true;
    m_updater.Stop();
}
