/*
 * Handles the messages that are particular to a web dialog's page and adapts the shared page
 * context to it. Options, reload and stop are dealt with in threadMessageProc, and other messages
 * go to the base class. The overrides below supply the view, its first page and its behaviour when
 * shown, moved or refreshed.
 */
#include "webview/CWebViewDlgThread.h"

#include "core/messages/MessageIds.h"
#include "platform/Messenger.h"
#include "webview/CWebDlgView.h"

using Platform::Messenger;

CWebViewDlgThread::CWebViewDlgThread(quint32 key, int showMode, bool dialogStyle, bool opensBlank)
    : CIconViewThread(key, showMode), m_dialogStyle(dialogStyle), m_opensBlank(opensBlank)
{
}

CWebDlgView *CWebViewDlgThread::View() const
{
    // Only MakeView sets the view, always to a CWebDlgView.
    return static_cast<CWebDlgView *>(IconView());
}

// Reload and stop do nothing while there is no view. Options are passed on even then, because the
// caption state is kept here and needs none.
void CWebViewDlgThread::threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    CWebDlgView *view = View();
    switch (msg) {
    case Message::WebDialog::Option:
        OnOption(wParam, lParam);
        return;
    case Message::WebDialog::Reload:
        if (view)
            view->Refresh();
        return;
    case Message::WebDialog::Stop:
        if (view) {
            view->Stop();
            view->HaltAnimations();
        }
        return;
    default:
        // The base ignores 2037 (the view outlives the dialog): our view is
        // owned by the dialog.
        CIconViewThread::threadMessageProc(msg, wParam, lParam);
        return;
    }
}

std::unique_ptr<CIconView> CWebViewDlgThread::MakeView(QWidget *owner, Platform::Hwnd ownerHwnd)
{
    // The owner's current rect is the starting size; later sizes come through MoveView.
    return CWebDlgView::Make(owner, ownerHwnd, Key(), owner->rect(), m_dialogStyle);
}

void CWebViewDlgThread::OpenFirstPage()
{
    // Needs the view to exist already, as it is not tested here.
    if (m_opensBlank)
        View()->OpenPage(QString::fromLatin1(CIconView::BlankPage));
}

void CWebViewDlgThread::MoveView(const QRect &area)
{
    m_rect = area;
    CIconViewThread::MoveView(area);
}

void CWebViewDlgThread::OnShown(bool)
{
    View()->raise();
}

void CWebViewDlgThread::FinishRefresh()
{
    CWebDlgView *view = View();
    view->setFocus(Qt::ActiveWindowFocusReason);
    if (QWidget *window = view->window())
        window->activateWindow();
}

// The caption option only stores its state, where 1 means shown. The scroll option is posted on to
// the view with its 1 or 0, and an unknown option merely repaints the view.
void CWebViewDlgThread::OnOption(Platform::WParam option, Platform::LParam value)
{
    CWebDlgView *view = View();
    if (option == CaptionOption)
        m_captionShown = value == 1;
    else if (option == ScrollOption && view)
        Messenger::postMessage(view->handle(), Message::CommandState, 0, value);
    else if (view)
        view->update();
}
