/*
 * Enters a window that has its own page context among the main frame's web windows, passes
 * commands to that context and answers its view's messages. RegisterWebWindow comes first;
 * EndWebWindow undoes it after stopping the context. Commands leave through PostThreadCommand,
 * while the view's messages arrive in AnswerViewMessage, which hands status reports to
 * AnswerStatus and so to the subclass's hooks. The context and its view may be null, so the
 * methods test them before use.
 */
#include "webview/CIconViewHost.h"

#include "core/messages/HtmlViewMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CIconView.h"
#include "webview/CIconViewThread.h"

using Platform::LResult;
using Platform::Messenger;

bool CIconViewHost::RegisterWebWindow()
{
    createHandle();
    m_key = CRegistry::NewUniqueId();
    GetWebHandle()->SetId(m_key);
    // The web handle carries this window's handle, so createHandle has to run before this.
    GetWebHandle()->SetFrameHwnd(handle());
    m_registered = RegisterWebHandle(GetWebHandle());
    if (!m_registered)
        destroyHandle();
    return m_registered;
}

void CIconViewHost::UnregisterWebWindow()
{
    // The flag stays set when unregistering fails, so a later call or EndWebWindow tries again;
    // after a success another call does nothing.
    if (m_registered && UnregisterWebHandle(GetWebHandle()))
        m_registered = false;
}

void CIconViewHost::EndWebWindow()
{
    if (CIconViewThread *thread = PageThread())
        thread->ExitInstance();
    if (m_registered)
        UnregisterWebHandle(GetWebHandle());
    m_registered = false;
    destroyHandle();
}

Platform::ThreadId CIconViewHost::ThreadIdOfPage() const
{
    const CIconViewThread *thread = PageThread();
    return thread ? thread->threadId() : 0;
}

bool CIconViewHost::PostThreadCommand(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    const Platform::ThreadId thread = ThreadIdOfPage();
    return thread && Messenger::postThreadMessage(thread, msg, wParam, lParam);
}

std::optional<LResult> CIconViewHost::AnswerViewMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam,
                                                        bool closing)
{
    CIconView *view = PageView();
    switch (msg) {
    case Message::InUse:
        if (view)
            view->ShowView(false);
        return 1;
    case Message::Tick:
        if (!closing)
            PostThreadCommand(Message::Tick);
        return 1;
    case Message::TitleQuery:
    case Message::UrlQuery:
        // Without a view the answer is 0, which still counts as answered; only nullopt tells the
        // caller that the message was not handled here.
        return view ? Messenger::sendMessage(view->handle(), msg, wParam, lParam) : 0;
    case Message::IconViewHost::Status:
        AnswerStatus(wParam, lParam, closing);
        return 1;
    default:
        return std::nullopt;
    }
}

void CIconViewHost::AnswerStatus(Platform::WParam wParam, Platform::LParam lParam, bool closing)
{
    using Message::IconViewHost::Status;
    using Message::StatusKind;
    switch (Message::CodeOf<StatusKind>(wParam)) {
    case StatusKind::SiteIcon:
        OnSiteIcon(WinMsgCom::AskedOf(Status.With<StatusKind::SiteIcon>(), lParam));
        return;
    case StatusKind::ViewType:
        OnViewType();
        return;
    case StatusKind::Title: {
        // The record is taken before closing is looked at, so a title that arrives late is taken
        // over too and merely not told.
        const WinMsgCom::TakenRecord text(Status.With<StatusKind::Title>(), lParam);
        if (text && !closing)
            OnTitle(text->String());
        return;
    }
    default:
        return;
    }
}

bool CIconViewHost::HandViewToDisposal()
{
    // Lent, so the main frame is done with the record when the send returns.
    CWebHandle record(*GetWebHandle());
    // The kind is changed on the copy, so the window's own web handle keeps its type even when
    // nothing takes the view.
    record.SetType(DisposalKind);
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    return mainFrame
        && WinMsgCom::Ask(mainFrame, Message::MainFrame::WindowClosed, 0, record) == 1;
}
