#include "app/mainframe/MainFrameApi.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/program/ErrorLog.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"

#include <QMutex>
#include <QMutexLocker>

#include <memory>
#include <system_error>
#include <thread>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using WinMsgCom::TalUrl;
using WinMsgCom::TalProperties::FtpLogin;

namespace {

// The worker's parameter block: the URL and, when set, the record sent
// instead of it.
struct TData
{
    TalUrl url;
    std::unique_ptr<FtpLogin> login;
};

// Sends the open request and waits as long as the frame needs: a timed send
// could not tell whether the frame took the record, so nobody would know who
// releases it. A frame that goes away answers at once.
void SendOpenRequest(std::unique_ptr<TData> block)
{
    const Hwnd frame = GetMainFrameHwnd();
    if (!frame)
        return;
    using Message::MainFrame::OpenRequest;
    using Message::MainFrame::OpenType;
    if (block->login) {
        auto *login = new FtpLogin(true);
        *login = *block->login;
        WinMsgCom::SendRecord(frame, OpenRequest.With<OpenType::FtpLogin>(), login);
        return;
    }
    WinMsgCom::SendRecord(frame, OpenRequest.With<OpenType::Text>(),
                          new AddressRecord(block->url.GetHref(), block->url.GetAddressKind()));
}

bool StartOpenWorker(std::unique_ptr<TData> block)
{
    if (!GetMainFrameHwnd())
        return false;
    try {
        std::thread(SendOpenRequest, std::move(block)).detach();
        return true;
    } catch (const std::system_error &error) {
        // No thread to be had: the request is not made.
        WriteErrorLog(error, false, QString());
        return false;
    }
}

QMutex &styleMutex()
{
    static QMutex mutex;
    return mutex;
}

GUIStyle &programStyle()
{
    static GUIStyle style;
    return style;
}

} // namespace

bool OpenTalUrl(const TalUrl *url, bool viaThread)
{
    if (!url)
        return false;
    if (!viaThread)
        return PostOpenUrl(url->GetHref());
    auto block = std::make_unique<TData>();
    block->url.Copy(*url);
    return StartOpenWorker(std::move(block));
}

bool OpenFtpLoginAsync(const FtpLogin &login)
{
    auto block = std::make_unique<TData>();
    block->login = std::make_unique<FtpLogin>(login);
    return StartOpenWorker(std::move(block));
}

bool PostOpenUrl(const QString &text)
{
    const Hwnd frame = GetMainFrameHwnd();
    return frame && WinMsgCom::PostRecord(frame, Message::MainFrame::Navigate, 0, WinMsgCom::NewTextRecord(text));
}

bool PostActivateNextWindow()
{
    const Hwnd frame = GetMainFrameHwnd();
    return frame && Messenger::postMessage(frame, Message::MainFrame::ActivateVisible, 0, 0);
}

LResult SendCreateWebFrame(bool flag, LParam parameter)
{
    const Hwnd frame = GetMainFrameHwnd();
    if (!frame)
        return 0;
    return Messenger::sendMessage(frame, Message::NewWindow, flag ? 1 : 0, parameter);
}

int TranslateHostAccelerator(const QEvent *key)
{
    const Hwnd frame = GetMainFrameHwnd();
    if (!frame || !key)
        return 1;
    const LResult taken = Messenger::sendMessage(frame, Message::Shortcut, 0, reinterpret_cast<LParam>(key));
    return taken != 0 ? 0 : 1;
}

GUIStyle GetCurrentGUIStyle()
{
    QMutexLocker lock(&styleMutex());
    return programStyle();
}

void SetCurrentGUIStyle(const GUIStyle &style)
{
    QMutexLocker lock(&styleMutex());
    programStyle() = style;
}
