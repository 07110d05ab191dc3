/*
 * Runs one inotify watch at a time. A posted request reaches OnWatch, which ends the running
 * watch, copies the request and calls Watch to open the queue; from then on a socket notifier
 * calls ReadChanges when events wait. Endings go through StopWatch, which puts queue, notifier and
 * folder map back to their idle values but leaves m_request alone, since the failure paths still
 * need its window.
 */
#include "core/threads/CFileChangeNotify.h"

#include "core/messages/FileWatchMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "platform/Messenger.h"

#include <QDirIterator>
#include <QFile>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>

using Platform::LParam;
using Platform::Messenger;
using Platform::WParam;

CFileChangeNotify::WatchRequest::WatchRequest(bool autoDelete)
    : ObjectEx(autoDelete),
      filter(IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MODIFY | IN_CLOSE_WRITE)
{
}

CFileChangeNotify::CFileChangeNotify()
{
    startThread();
}

CFileChangeNotify::~CFileChangeNotify()
{
    requestQuit();
    wait();
}

bool CFileChangeNotify::PostWatch(WatchRequest *request)
{
    return WinMsgCom::PostRecordToThread(threadId(), Message::FileWatch::WatchStart, 0, request);
}

void CFileChangeNotify::threadMessageProc(quint32 msg, WParam, LParam lParam)
{
    switch (msg) {
    case Message::FileWatch::WatchStart:
        OnWatch(lParam);
        break;
    case Message::WatchStop:
        StopWatch();
        break;
    case Message::Stop:
        requestQuit();
        break;
    default:
        break;
    }
}

int CFileChangeNotify::exitInstance()
{
    StopWatch();
    return 0;
}

void CFileChangeNotify::Notify(quint32 msg, WParam wParam, LParam lParam, bool send)
{
    if (!m_request.window)
        return;
    if (send)
        Messenger::sendMessage(m_request.window, msg, wParam, lParam);
    else
        Messenger::postMessage(m_request.window, msg, wParam, lParam);
}

void CFileChangeNotify::OnWatch(LParam lParam)
{
    {
        // The inner braces release the record before Watch walks the folders. A missing record
        // leaves the running watch as it is.
        const WinMsgCom::TakenRecord request(Message::FileWatch::WatchStart, lParam);
        if (!request)
            return;
        StopWatch();
        m_request.window = request->window;
        m_request.folder = request->folder;
        m_request.subtree = request->subtree;
        m_request.filter = request->filter;
    }
    Watch();
}

bool CFileChangeNotify::Watch()
{
    // Non-blocking, so that ReadChanges can drain the queue until EAGAIN without hanging the
    // thread's event loop.
    m_queue = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_rootWatch = m_queue < 0 ? -1 : AddFolder(m_request.folder);
    if (m_rootWatch < 0) {
        // Closes a queue that was opened although the folder was then refused, and does so before
        // the window is told.
        StopWatch();
        Notify(Message::WatchNotStarted, 0, 0, false);
        return false;
    }
    if (m_request.subtree) {
        // A folder that cannot be watched is left out; the others still are.
        QDirIterator folders(m_request.folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                             QDirIterator::Subdirectories);
        while (folders.hasNext())
            AddFolder(folders.next());
    }
    m_notifier = new QSocketNotifier(m_queue, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] { ReadChanges(); });
    m_watching = true;
    return true;
}

int CFileChangeNotify::AddFolder(const QString &folder)
{
    // IN_ONLYDIR: a file given as the folder is refused. The folder's own
    // deletion or move is always watched: it ends the watch.
    const quint32 mask = m_request.filter | IN_ONLYDIR | IN_DELETE_SELF | IN_MOVE_SELF;
    const int watch = inotify_add_watch(m_queue, QFile::encodeName(folder).constData(), mask);
    if (watch >= 0)
        m_folders.insert(watch, folder);
    return watch;
}

void CFileChangeNotify::ReadChanges()
{
    // The kernel hands over whole events only, and 4096 bytes have room for at least one with the
    // longest name; the alignment is needed for the cast below.
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = read(m_queue, buffer, sizeof buffer);
        if (length < 0 && errno == EINTR)
            continue;
        if (length < 0 && errno == EAGAIN)
            return;
        if (length <= 0) {
            Fail();
            return;
        }
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // An event is its fixed 16 bytes plus len bytes of padded name, so with a len of 16
            // the next one starts 32 bytes on.
            at += ssize_t(sizeof(inotify_event) + event->len);
            // The folder itself went (deleted, moved away or unmounted): the watch ends.
            if (event->wd == m_rootWatch && (event->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))) {
                Fail();
                return;
            }
            // inotify does not look below a watched folder, so a new subfolder needs a watch of
            // its own. It is noticed only while the request's filter holds IN_CREATE or
            // IN_MOVED_TO.
            const bool newFolder = (event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO));
            if (m_request.subtree && newFolder && event->len > 0)
                AddFolder(m_folders.value(event->wd) + u'/' + QFile::decodeName(event->name));
        }
    }
}

void CFileChangeNotify::Fail()
{
    StopWatch();
    Notify(Message::WatchFailed, 0, 0, false);
}

void CFileChangeNotify::StopWatch()
{
    m_watching = false;
    // The notifier goes before the descriptor it listens on is closed. Closing an inotify
    // descriptor also ends its watches, so none is removed singly, and a second call finds nothing
    // left to do.
    delete m_notifier;
    m_notifier = nullptr;
    if (m_queue >= 0)
        close(m_queue);
    m_queue = -1;
    m_rootWatch = -1;
    m_folders.clear();
}
