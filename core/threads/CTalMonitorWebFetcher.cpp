#include "core/threads/CTalMonitorWebFetcher.h"

#include "core/threads/SiteIcon.h"

#include <QEventLoop>
#include <QMetaObject>

#include <atomic>
#include <thread>

int CTalMonitorWebFetcher::Fetch(IconObjectEx::SiteIcon &request, int maxBytes)
{
    QEventLoop wait;
    std::atomic_bool done = false;
    int result = CWebIcon::NotLoaded;
    // Here, before the transfer starts: a cancel that comes at any time after stops it.
    m_icon.ResetAbort();
    // The monitor's thread leaves the request alone until the transfer is joined.
    std::thread transfer([&] {
        result = m_icon.Fetch(&request, maxBytes, 0);
        done = true;
        QMetaObject::invokeMethod(&wait, &QEventLoop::quit, Qt::QueuedConnection);
    });
    wait.exec();
    // The loop also ends when the monitor's thread is told to quit.
    if (!done)
        m_icon.Abort();
    transfer.join();
    return result;
}

void CTalMonitorWebFetcher::Cancel()
{
    m_icon.Abort();
}
