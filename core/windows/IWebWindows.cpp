/*
 * Routes calls for the web windows to their owner, or to the main frame by message when the owner
 * cannot be called directly. request and find first ask for a callable owner, which exists only on
 * the main thread and after install; otherwise they fall back on postToMainFrame and askMainFrame.
 * The owner pointer is the one piece of shared state, and it is atomic because threads other than
 * the installing one read it.
 */
#include "core/windows/IWebWindows.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/messages/SubCode.h"
#include "core/net/AddressRecord.h"
#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "core/windows/CWebHandle.h"
#include "core/windows/TargetWindows.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>

namespace {

std::atomic<IWebWindows *> owner = nullptr;

// The owner's windows live on the main thread: only it calls them.
bool OnMainThread()
{
    // Before the application object exists no thread counts as the main one, so callers take the
    // message road.
    const QCoreApplication *app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

IWebWindows *CallableOwner()
{
    return OnMainThread() ? owner.load() : nullptr;
}

} // namespace

void IWebWindows::install(IWebWindows *newOwner)
{
    owner.store(newOwner);
}

IWebWindows *IWebWindows::installed()
{
    return owner.load();
}

quint32 IWebWindows::active()
{
    const IWebWindows *webWindows = owner.load();
    return webWindows ? webWindows->activeWindow() : 0;
}

bool IWebWindows::request(const OpenAddressRequest &request)
{
    if (IWebWindows *webWindows = CallableOwner())
        return webWindows->open(request);
    return postToMainFrame(request);
}

bool IWebWindows::find(CWebHandle &handle)
{
    if (const IWebWindows *webWindows = CallableOwner())
        return webWindows->lookUp(handle);
    return askMainFrame(handle);
}

// 2075 straight to the main frame, which answers 1 when it knows the view.
bool IWebWindows::askMainFrame(CWebHandle &handle)
{
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return false;
    // The answer counts only when the message got through; a failed delivery gives false, just
    // like an unknown view.
    bool delivered = false;
    const Platform::LResult answer = WinMsgCom::Ask(
        mainFrame, Message::MainFrame::QueryWebHandle.With<Message::MainFrame::ViewRecord::WebView>(), handle,
        &delivered);
    return delivered && answer == 1;
}

bool IWebWindows::postToMainFrame(const OpenAddressRequest &request)
{
    // The site login comes first, then the page, then plain text; with either of the first two
    // set, target is not looked at.
    if (request.ftpSite) {
        // A heap copy, because a posted message is handled after this call returns, when the
        // request may be gone.
        auto *login = new WinMsgCom::TalProperties::FtpLogin(true);
        *login = *request.ftpSite;
        return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::OpenRequest.With<Message::MainFrame::OpenType::FtpLogin>(), login);
    }
    if (request.page) {
        auto *page = new WinMsgCom::TalUrl(true);
        page->Copy(*request.page);
        return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::OpenUrl.With<Message::MainFrame::OpenUrlKind::Page>(), page);
    }
    auto *text = new AddressRecord(request.text, request.kind);
    if (request.target == OpenTarget::NewWindow)
        return WinMsgCom::PostRecord(GetMainFrameHwnd(),
                                     Message::MainFrame::OpenRequest.With<Message::MainFrame::OpenType::Text>(), text);
    return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::Navigate, 0, text);
}
