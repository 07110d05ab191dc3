#include "webview/CWebPanelThread.h"

#include "core/CTalSession.h"
#include "core/MessageIds.h"
#include "core/ObjectEx.h"
#include "platform/Messenger.h"
#include "webview/CWebPanelView.h"

#include <QCoreApplication>

using ObjectWrapperEx::CRectEx;
using ObjectWrapperEx::CStringEx;
using Platform::Messenger;

CWebPanelThread::CWebPanelThread(quint32 key, const QString &href, int showMode, bool refreshTargets)
    : m_key(key), m_href(href), m_showMode(showMode), m_refreshTargets(refreshTargets)
{
}

CWebPanelThread::~CWebPanelThread()
{
    ExitInstance();
}

bool CWebPanelThread::InitInstance(QWidget *panel, Platform::Hwnd panelHwnd)
{
    if (!panel || m_view)
        return false;
    GetWebHandle()->SetId(m_key);
    if (!QueryWebHandle(GetWebHandle()) || !Messenger::isWindow(GetWebHandle()->GetFrameHwnd()))
        return false;
    auto *view = new CWebPanelView();
    if (!view->CreatePanelView(panel, panelHwnd, m_key, panel->rect())) {
        delete view;
        return false;
    }
    m_view = view;
    GetWebHandle()->SetViewHwnd(view->handle());
    RegisterWebHandle(GetWebHandle());
    view->ShowView(m_showMode == 0);
    view->SetHome(m_href, m_refreshTargets);
    createThreadId();
    return true;
}

void CWebPanelThread::ExitInstance()
{
    destroyThreadId();
}

void CWebPanelThread::threadMessageProc(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case NavigateMessage:
        if (auto *text = reinterpret_cast<CStringEx *>(lParam)) {
            const QString url = text->String();
            text->Release();
            OnNavigate(url);
        }
        return;
    case HideMessage:
        m_showMode = 1;
        if (m_view)
            m_view->ShowView(false);
        return;
    case MoveMessage:
        if (auto *rect = reinterpret_cast<CRectEx *>(lParam)) {
            const QRect area(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
            rect->Release();
            if (m_view)
                m_view->setGeometry(area);
        }
        return;
    case TickMessage:
        if (m_view)
            Messenger::postMessage(m_view->handle(), Message::WM_USER_TICK, 0, 0);
        return;
    case RefreshViewMessage:
        OnRefreshView();
        return;
    case ShowCodeMessage:
        if (!m_view)
            return;
        m_view->setVisible(lParam != 0);
        if (lParam != 0) {
            m_view->raise();
            OnRefreshView();
        }
        return;
    default:
        return;
    }
}

int CWebPanelThread::Invoke(int, int code, void *)
{
    if (code != 0)
        return 1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

void CWebPanelThread::OnNavigate(const QString &url)
{
    if (!m_view || CTalSession::GetViewType(url) != CTalSession::WebView)
        return;
    m_view->ShowView(true);
    m_view->Navigate2(QUrl::fromUserInput(url));
    m_view->raise();
}

void CWebPanelThread::OnRefreshView()
{
    if (!m_view)
        return;
    if (m_view->GetLocationURL().contains(WinMsgCom::CTalMsg::StartPageName))
        m_view->Navigate2(QUrl(QString::fromLatin1(CWebPanelView::BlankPage)));
    m_view->update();
}
