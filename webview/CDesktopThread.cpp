#include "webview/CDesktopThread.h"

#include "core/messages/HtmlViewMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/records/ObjectEx.h"
#include "core/windows/IWebWindows.h"

#include <QCoreApplication>
#include <QMutex>

namespace {

QMutex factoryLock;

CDesktopThread::PageFactory &pageFactory()
{
    static CDesktopThread::PageFactory factory;
    return factory;
}

} // namespace

void CDesktopThread::SetPageFactory(PageFactory factory)
{
    const QMutexLocker locker(&factoryLock);
    pageFactory() = std::move(factory);
}

CDesktopThread::CDesktopThread() = default;

CDesktopThread::~CDesktopThread()
{
    Stop();
}

bool CDesktopThread::Start(const CWebHandle &handle, QWidget *desktop)
{
    if (IsRunning() || !desktop)
        return false;
    GetWebHandle()->Assign(handle);
    if (!IWebWindows::find(*GetWebHandle()))
        return false;
    m_desktop = desktop;
    m_pageRect = desktop->rect();
    ShowPage(m_pageHidden);
    createThreadId();
    return true;
}

// The page is made when there is a web page to show: a blank one would
// keep a renderer process of its own running for nothing.
bool CDesktopThread::MakePage()
{
    if (m_page)
        return true;
    if (!m_desktop)
        return false;
    PageFactory factory;
    {
        const QMutexLocker locker(&factoryLock);
        factory = pageFactory();
    }
    if (!factory)
        return false;
    m_page = factory(m_desktop, m_pageRect);
    return m_page != nullptr;
}

void CDesktopThread::Stop()
{
    destroyThreadId();
    m_page.reset();
}

void CDesktopThread::ShowPage(bool hidden)
{
    m_pageHidden = hidden;
    if (m_page)
        m_page->ShowPage(!hidden);
}

void CDesktopThread::threadMessageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Desktop::Navigate: {
        QString text;
        {
            const WinMsgCom::TakenRecord url(Message::Desktop::Navigate, lParam);
            if (!url)
                return;
            text = url->GetString();
        }
        OnSetWebpage(text);
        return;
    }
    case Message::Desktop::HidePage:
        ShowPage(true);
        return;
    case Message::Desktop::PageRect: {
        QRect area;
        {
            const WinMsgCom::TakenRecord rect(Message::Desktop::PageRect, lParam);
            if (!rect)
                return;
            area = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
        }
        OnPageRect(area);
        return;
    }
    case Message::Desktop::ActivatePage:
        if (m_page)
            m_page->Activate();
        return;
    default:
        return;
    }
}

int CDesktopThread::Invoke(int, int code, void *)
{
    if (code != 0)
        return 1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

void CDesktopThread::OnSetWebpage(const QString &url)
{
    // Web pages and local page files cover the desktop; folders never do.
    const int kind = CTalSession::GetViewType(url);
    if (kind != CTalSession::WebView && kind != CTalSession::LocalPath)
        return;
    m_url = url;
    if (!MakePage())
        return;
    ShowPage(false);
    m_page->Navigate(url);
    m_page->BringToTop();
}

void CDesktopThread::OnPageRect(const QRect &rect)
{
    m_pageRect = rect;
    if (m_page)
        m_page->SetPageRect(rect);
}
