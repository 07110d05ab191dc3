#pragma once

#include "core/records/ObjectEx.h"
#include "platform/MessageThread.h"

#include <QHash>
#include <QString>

#include <atomic>

class QSocketNotifier;

// A thread that watches a folder (and, when asked, the folders under it).
// Changes in the folder are taken and dropped: only failures are reported to
// the requester's window, 2049 (Message::WatchNotStarted) when the watch
// cannot start and 2050 (Message::WatchFailed) when it ends on its own (the
// folder went, or the change queue cannot be read). Thread messages: 2038
// with a WatchRequest starts a watch (ending one that runs), 2037 ends the
// watch, 2039 ends the thread. The watch waits in the thread's event loop,
// so those messages are taken while it runs.
class CFileChangeNotify : public Platform::MessageThread
{
public:
    class WatchRequest : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit WatchRequest(bool autoDelete = false);

        // Told of failures; none tells nobody.
        Platform::Hwnd window = 0;
        QString folder;
        bool subtree = false;
        // The changes watched: names, attributes, sizes and writes (inotify events).
        quint32 filter;
    };

    // Starts the thread at once.
    CFileChangeNotify();
    ~CFileChangeNotify() override;

    // From any thread: hands the request (made with autoDelete) to the
    // thread, which releases it; false (and released) when the thread is gone.
    bool PostWatch(WatchRequest *request);
    // True while a watch runs.
    bool IsWatching() const { return m_watching.load(); }

protected:
    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    int exitInstance() override;
    // Tells the request's window, posting or sending; nothing without a window.
    virtual void Notify(quint32 msg, Platform::WParam wParam, Platform::LParam lParam, bool send);
    // Starts watching the current request's folder; false (after 2049) when it cannot.
    virtual bool Watch();

private:
    void OnWatch(Platform::LParam lParam);
    // The watch's number, -1 when the folder cannot be watched.
    int AddFolder(const QString &folder);
    void ReadChanges();
    void Fail();
    void StopWatch();

    WatchRequest m_request;
    int m_queue = -1;
    int m_rootWatch = -1;
    QHash<int, QString> m_folders;
    QSocketNotifier *m_notifier = nullptr;
    std::atomic_bool m_watching = false;
};
