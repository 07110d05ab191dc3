/*
 * Routes messages for a web view through the frame, view and file-view windows in its web handle,
 * and leaves other targets to CMsg. An ordinary send passes through ResolveTarget, which may
 * refresh the handle from the window registry before delivery. Status reports reuse records the
 * mailbox owns and wait for the frame, while an address record is handed over to the toolbar
 * panel.
 */
#include "core/messages/CTalMsg.h"

#include "core/messages/BarMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/WebWindowMessages.h"
#include "core/records/TalUrl.h"
#include "core/windows/IWebWindows.h"

namespace WinMsgCom {

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

const QString CTalMsg::StartPageName = QStringLiteral("{90D0004D-FFC9-4092-96AC-9ADAF8826C79}");

CTalMsg::CTalMsg()
    : m_webHandle(std::make_unique<CWebHandle>()), m_pageStatus(std::make_unique<CWebStatusOption>(false)),
      m_statusOption(std::make_unique<CWebStatusOption>(false)),
      m_statusOption2(std::make_unique<CWebStatusOption>(false))
{
}

CTalMsg::~CTalMsg() = default;

bool CTalMsg::ResolveTarget(int target, Hwnd *hwnd)
{
    // An incomplete handle skips both the main frame check and the second lookup, so a mailbox
    // without a view can still reach the general targets.
    if (m_webHandle->IsIncomplete())
        return ResolveHandleTarget(target, hwnd);
    // A complete handle speaks for a registered view: nothing goes out once
    // the main frame is gone.
    Hwnd mainFrame = 0;
    // The qualified call skips this override, which would otherwise call itself without end.
    if (!CMsg::ResolveTarget(TargetMainFrame, &mainFrame))
        return false;
    if (ResolveHandleTarget(target, hwnd))
        return true;
    // A fresh lookup changes only the handle's windows, so it cannot help another target.
    if (!IsHandleTarget(target))
        return false;
    // Window handles are never reused, so the registry is asked again only
    // for a window that is gone (its view was made anew, or it closed).
    return QueryWebHandle(m_webHandle.get()) && ResolveHandleTarget(target, hwnd);
}

bool CTalMsg::IsHandleTarget(int target)
{
    return target == TargetFrame || target == TargetView || target == TargetFileView;
}

bool CTalMsg::ResolveHandleTarget(int target, Hwnd *hwnd)
{
    switch (target) {
    case TargetFrame:
        *hwnd = m_webHandle->GetFrameHwnd();
        break;
    case TargetView:
        *hwnd = m_webHandle->GetViewHwnd();
        break;
    case TargetFileView:
        *hwnd = m_webHandle->GetFileViewHwnd();
        break;
    default:
        return CMsg::ResolveTarget(target, hwnd);
    }
    return Messenger::isWindow(*hwnd);
}

LResult CTalMsg::SendToView(quintptr viewId, quint32 msg, WParam wParam, LParam lParam, int mode, int timeoutMs)
{
    // The id goes into the mailbox's own handle and is not put back, even when the lookup fails,
    // so later sends to the handle's targets start from viewId.
    m_webHandle->SetId(viewId);
    if (!QueryWebHandle(m_webHandle.get()))
        return -1;
    return Send(TargetFrame, msg, wParam, lParam, mode, timeoutMs);
}

LResult CTalMsg::SetAddressBarUrl(TalUrl *url)
{
    if (!url)
        return 0;
    const QString &href = url->GetHref();
    // Both tests must hold: a web address that merely contains the name keeps its text, and so
    // does another local file. On a match the record is still posted, with an empty address.
    if (href.startsWith(QLatin1String("file://")) && href.contains(StartPageName))
        url->SetHref(QString());
    return PostRecord(TargetToolbarPanel, Message::Bars::AddUrl, 0, url) ? 1 : -1;
}

void CTalMsg::SendPageStatus(const QString &text, const QString &tip, int kind, bool state)
{
    if (!m_pageStatus)
        return;
    // The record keeps a bare pointer, and the mailbox owns both sides of it. The two option
    // records are not given a handle here.
    m_pageStatus->SetHandle(m_webHandle.get());
    SendStatus(Message::WebFrame::Status.With<Message::StatusKind::Title>(), m_pageStatus.get(), text, tip, kind, state);
}

void CTalMsg::SendStatusOption(const QString &text, const QString &tip, int kind, bool state)
{
    SendStatus(Message::WebFrame::Status.With<Message::StatusKind::StatusOption>(), m_statusOption.get(), text, tip, kind,
               state);
}

// The frame gets the same sub-code as from SendStatusOption; the separate record keeps the last
// values of the two reports apart.
void CTalMsg::SendStatusOption2(const QString &text, const QString &tip, int kind, bool state)
{
    SendStatus(Message::WebFrame::Status.With<Message::StatusKind::StatusOption>(), m_statusOption2.get(), text, tip,
               kind, state);
}

void CTalMsg::SendStatus(Message::CodedCarrying<CWebStatusOption> report, CWebStatusOption *record, const QString &text,
                         const QString &tip, int kind, bool state)
{
    if (!record)
        return;
    record->SetState(state);
    record->SetKind(kind);
    record->SetText(text);
    record->SetTip(tip);
    // A waiting send lets the frame read the record before the next report rewrites it. Plain Send
    // is used because SendRecord would hand over a record that m_pageStatus or its siblings still
    // own.
    Send(TargetFrame, report.id, report.wParam, reinterpret_cast<LParam>(record), ModeSend, DefaultTimeoutMs);
}

LResult CTalMsg::SendViewType(int kind)
{
    // Here lParam is the number itself, not the address of a record.
    return Send(TargetFrame, Message::WebFrame::Status, Message::WParamOf(Message::StatusKind::ViewType), kind, ModeSend,
                DefaultTimeoutMs);
}

bool CTalMsg::RegisterWebHandle(CWebHandle *handle)
{
    return SendHandleToMainFrame(
        Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::WebView>(), handle);
}

bool CTalMsg::UnregisterWebHandle(CWebHandle *handle)
{
    return SendHandleToMainFrame(
        Message::MainFrame::UnregisterWebHandle.With<Message::MainFrame::ViewRecord::WebView>(), handle);
}

// The windows' owner answers on the main thread; elsewhere 2075 asks the main frame.
bool CTalMsg::QueryWebHandle(CWebHandle *handle)
{
    // The lookup works on the caller's handle, which is why ResolveTarget can read its windows
    // again straight afterwards. Null answers false.
    return handle && IWebWindows::find(*handle);
}

bool CTalMsg::QueryWebHandleById(quintptr viewId)
{
    m_webHandle->SetId(viewId);
    return QueryWebHandle(m_webHandle.get());
}

bool CTalMsg::SendHandleToMainFrame(Message::CodedCarrying<CWebHandle> msg, CWebHandle *handle)
{
    // Straight to the main frame: going through this mailbox's own Send
    // would refresh the handle first and never end. The handle stays the
    // caller's when it does not arrive.
    Hwnd mainFrame = 0;
    if (!CMsg::ResolveTarget(TargetMainFrame, &mainFrame))
        return false;
    bool delivered = false;
    const LResult answer =
        Messenger::sendMessage(mainFrame, msg.id, msg.wParam, reinterpret_cast<LParam>(handle), &delivered);
    // Both parts count: without delivery there is no answer to read, and a delivered message may
    // still be answered with something other than 1.
    return delivered && answer == 1;
}

} // namespace WinMsgCom
