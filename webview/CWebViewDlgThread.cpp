#include "webview/CWebViewDlgThread.h"

#include "core/CTalSession.h"
#include "core/MessageIds.h"
#include "core/ObjectEx.h"
#include "platform/Messenger.h"
#include "webview/CWebDlgView.h"

#include <QCoreApplication>

using ObjectWrapperEx::CRectEx;
using ObjectWrapperEx::CStringEx;
using Platform::Messenger;

CWebViewDlgThread::CWebViewDlgThread(quint32 key, int showMode, bool dialogStyle)
    : m_key(key), m_showMode(showMode), m_dialogStyle(dialogStyle)
{
}

CWebViewDlgThread::~CWebViewDlgThread()
{
    ExitInstance();
}

bool CWebViewDlgThread::InitInstance(QWidget *dialog, Platform::Hwnd dialogHwnd)
{
    if (!dialog || m_view)
        return false;
    GetWebHandle()->SetId(m_key);
    if (!QueryWebHandle(GetWebHandle()) || !Messenger::isWindow(GetWebHandle()->GetFrameHwnd()))
        return false;
    auto *view = new CWebDlgView();
    if (!view->CreateDlgView(dialog, dialogHwnd, m_key, dialog->rect(), m_dialogStyle)) {
        delete view;
        return false;
    }
    m_view = view;
    // The main frame learns which window shows the page.
    GetWebHandle()->SetViewHwnd(view->handle());
    RegisterWebHandle(GetWebHandle());
    view->ShowView(m_showMode == 0);
    view->OpenPage(QString::fromLatin1(CIconView::BlankPage));
    createThreadId();
    return true;
}

void CWebViewDlgThread::ExitInstance()
{
    destroyThreadId();
}

void CWebViewDlgThread::threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case NavigateMessage:
        if (auto *text = reinterpret_cast<CStringEx *>(lParam)) {
            const QString url = text->String();
            text->Release();
            OnNavigate(wParam == 1, url);
        }
        return;
    case HideMessage:
        m_showMode = 1;
        if (m_view)
            m_view->ShowView(false);
        return;
    case MoveMessage:
        if (auto *rect = reinterpret_cast<CRectEx *>(lParam)) {
            m_rect = QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1));
            rect->Release();
            if (m_view)
                m_view->setGeometry(m_rect);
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
        if (m_view) {
            m_view->setVisible(lParam != 0);
            m_view->raise();
        }
        return;
    case OptionMessage:
        if (wParam == CaptionOption)
            m_captionShown = lParam == 1;
        else if (wParam == ScrollOption && m_view)
            Messenger::postMessage(m_view->handle(), Message::WM_USER_COMMAND_STATE, 0, lParam);
        else if (m_view)
            m_view->update();
        return;
    case ReloadMessage:
        if (m_view)
            m_view->Refresh();
        return;
    case StopMessage:
        if (m_view) {
            m_view->Stop();
            m_view->HaltAnimations();
        }
        return;
    default:
        // 2037 (the view outlives the dialog): our view is owned by the dialog.
        return;
    }
}

int CWebViewDlgThread::Invoke(int, int code, void *)
{
    if (code != 0)
        return 1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

void CWebViewDlgThread::OnNavigate(bool anyUrl, const QString &url)
{
    if (!m_view)
        return;
    if (!anyUrl && CTalSession::GetViewType(url) != CTalSession::WebView)
        return;
    m_view->ShowView(true);
    m_view->Navigate2(QUrl::fromUserInput(url));
    m_view->raise();
}

void CWebViewDlgThread::OnRefreshView()
{
    if (!m_view)
        return;
    if (m_view->GetLocationURL().contains(WinMsgCom::CTalMsg::StartPageName))
        m_view->Navigate2(QUrl(QString::fromLatin1(CIconView::BlankPage)));
    m_view->setFocus(Qt::ActiveWindowFocusReason);
    if (QWidget *window = m_view->window())
        window->activateWindow();
}
