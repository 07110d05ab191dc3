/*
 * Builds a quiet view inside its owner's window and turns thread messages into calls on it.
 * InitInstance needs a web window already known under the key; it makes and registers the view,
 * opens the first page and takes a thread id last. From then on threadMessageProc drives the view
 * until ExitInstance gives the id up. The owner widget holds the view and m_view only watches it,
 * becoming null when the view is deleted, so the handlers test it before use.
 */
#include "webview/CIconViewThread.h"

#include "core/messages/HtmlViewMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/records/ObjectEx.h"
#include "core/windows/IWebWindows.h"
#include "platform/Messenger.h"
#include "webview/CIconView.h"

#include <QCoreApplication>

using ObjectWrapperEx::CRectEx;
using ObjectWrapperEx::CStringEx;
using Platform::Messenger;

CIconViewThread::CIconViewThread(quint32 key, int showMode)
    : m_key(key), m_showMode(showMode)
{
}

CIconViewThread::~CIconViewThread()
{
    // The host may have ended the context already, so ExitInstance can run twice for one object.
    ExitInstance();
}

bool CIconViewThread::InitInstance(QWidget *owner, Platform::Hwnd ownerHwnd)
{
    // A second call is refused while the first view lives.
    if (!owner || m_view)
        return false;
    GetWebHandle()->SetId(m_key);
    if (!IWebWindows::find(*GetWebHandle()) || !Messenger::isWindow(GetWebHandle()->GetFrameHwnd()))
        return false;
    std::unique_ptr<CIconView> made = MakeView(owner, ownerHwnd);
    if (!made)
        return false;
    // The owner widget holds the view from here.
    CIconView *view = made.release();
    m_view = view;
    // The main frame learns which window shows the page.
    GetWebHandle()->SetViewHwnd(view->handle());
    RegisterWebHandle(GetWebHandle());
    // Only mode 0 starts the view shown; any other value starts it hidden.
    view->ShowView(m_showMode == 0);
    OpenFirstPage();
    createThreadId();
    return true;
}

void CIconViewThread::ExitInstance()
{
    destroyThreadId();
}

void CIconViewThread::threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::IconView::Navigate: {
        QString url;
        {
            const WinMsgCom::TakenRecord text(Message::IconView::Navigate, lParam);
            if (!text)
                return;
            // The text is copied out and the record's scope closed before OnNavigate runs, so the
            // record is not held during the navigation.
            url = text->String();
        }
        OnNavigate(AcceptsAnyAddress(wParam), url);
        return;
    }
    case Message::IconView::Hide:
        m_showMode = 1;
        if (m_view)
            m_view->ShowView(false);
        return;
    case Message::IconView::Move: {
        QRect area;
        {
            const WinMsgCom::TakenRecord rect(Message::IconView::Move, lParam);
            if (!rect)
                return;
            // The record's right and bottom lie just outside the area, while QRect counts its
            // second corner as inside. Left 10 and right 110 give columns 10 to 109, a width of
            // 100; without the - 1 the view would be one pixel too large each way.
            area = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
        }
        MoveView(area);
        return;
    }
    case Message::Tick:
        if (m_view)
            Messenger::postMessage(m_view->handle(), Message::Tick, 0, 0);
        return;
    case Message::IconView::RefreshView:
        OnRefreshView();
        return;
    case Message::IconView::ShowCode:
        if (!m_view)
            return;
        m_view->setVisible(lParam != 0);
        OnShown(lParam != 0);
        return;
    default:
        return;
    }
}

int CIconViewThread::Invoke(int, int code, void *)
{
    // Only code 0 is served. It runs the pending events, so other handlers, this object's among
    // them, may run before it returns.
    if (code != 0)
        return 1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

void CIconViewThread::MoveView(const QRect &area)
{
    if (m_view)
        m_view->setGeometry(area);
}

void CIconViewThread::OnNavigate(bool anyUrl, const QString &url)
{
    if (!m_view)
        return;
    // Tested before the view is shown, so a refused address leaves a hidden view hidden and its
    // page in place.
    if (!anyUrl && CTalSession::GetViewType(url) != CTalSession::WebView)
        return;
    m_view->ShowView(true);
    m_view->Navigate2(CTalSession::ToUrl(url));
    m_view->raise();
}

void CIconViewThread::OnRefreshView()
{
    if (!m_view)
        return;
    if (m_view->GetLocationURL().contains(WinMsgCom::CTalMsg::StartPageName))
        m_view->Navigate2(QUrl(QString::fromLatin1(CIconView::BlankPage)));
    FinishRefresh();
}
