/*
 * Opens a list of addresses in turn, with a worker thread setting the pace while the dialog does
 * the opening. Show starts the worker through InitDialog and then runs the box. ThreadProc sends
 * one message per address and waits for OnOpen's reply, where non-zero means stop. A message with
 * index 0 and no text marks the end of the list. That mark, Cancel and the window limit all end in
 * CancelRun, which sets m_cancelled, the flag by which later messages are answered.
 */
#include "controls/COpenAllDlg.h"

#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/program/ErrorLog.h"
#include "core/records/ObjectEx.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "platform/UrlPassword.h"

#include <QCoreApplication>

#include <system_error>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

// One process-wide record that each address is read into.
WinMsgCom::TalUrl &openedUrl()
{
    static WinMsgCom::TalUrl url;
    return url;
}

} // namespace

COpenAllDlg::COpenAllDlg(QWidget *parent) : CActivitiesDlg(parent)
{
}

COpenAllDlg::~COpenAllDlg()
{
    // A worker waiting on a reply gets a failure and ends.
    destroyHandle();
    // Destroying a std::thread that is still joinable ends the program. The handle goes first,
    // since the join could otherwise wait for a worker that is itself waiting for a reply.
    if (m_worker.joinable())
        m_worker.join();
}

int COpenAllDlg::Show(const STLContainerEx::ListEx<QString> *urls)
{
    if (!urls)
        return IDCANCEL;
    m_urls = QStringList(urls->GetList().begin(), urls->GetList().end());
    m_caption.clear();
    InitDialog();
    // Set by InitDialog when no worker could be started; no message would then come to end the
    // run.
    if (m_cancelled)
        return IDCANCEL;
    exec();
    return IDCANCEL;
}

void COpenAllDlg::InitDialog()
{
    m_receiver = nullptr;
    CActivitiesDlg::InitDialog();
    m_cancelled = false;
    GetDlgItem(IDC_CANCEL)->show();
    m_prefix = GetLangString(Text::OpeningAddresses) + QStringLiteral("...");
    m_caption = m_prefix;
    setWindowTitle(m_caption);
    m_shown = true;
    // The handle must exist before the worker starts, as ThreadProc gives up at once when it names
    // no window.
    const Platform::Hwnd self = createHandle();
    // The worker of an earlier run has had its last reply.
    if (m_worker.joinable())
        m_worker.join();
    try {
        // Assigning to a joinable std::thread would end the program, hence the join above. The
        // list is passed by value, so the worker does not touch the dialog's members.
        m_worker = std::thread(&COpenAllDlg::ThreadProc, self, m_urls);
    } catch (const std::system_error &error) {
        // No thread to be had: the box ends at once.
        WriteErrorLog(error, false, QStringLiteral("COpenAllDlg::InitDialog"));
        m_cancelled = true;
        m_shown = false;
    }
}

void COpenAllDlg::ThreadProc(Platform::Hwnd dialog, QStringList urls)
{
    if (!Messenger::isWindow(dialog))
        return;
    int index = 0;
    for (const QString &url : urls) {
        // Counts from 1, which leaves 0 free for the end mark.
        ++index;
        ObjectWrapperEx::CStringEx text;
        text.SetString(url);
        bool delivered = false;
        // The message carries the address of a local variable, which stays valid because the call
        // waits for the reply.
        const LResult cancelled = Messenger::sendMessage(dialog, Message::OpenUrl, WParam(index),
                                                         reinterpret_cast<LParam>(&text), &delivered);
        if (!delivered || cancelled)
            return;
    }
    // Reached when no reply asked to stop; an empty list comes straight here.
    Messenger::sendMessage(dialog, Message::OpenUrl, 0, 0);
}

LResult COpenAllDlg::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg != Message::OpenUrl)
        return 0;
    return OnOpen(int(wParam), lParam);
}

LResult COpenAllDlg::OnOpen(int index, LParam text)
{
    // A cancel that came first opens nothing more.
    if (m_cancelled)
        return 1;
    if (!text) {
        if (index == 0)
            CancelRun();
        return m_cancelled;
    }
    const int count = int(m_urls.size());
    // Cut down, not rounded: address 2 of 3 gives 66.67 and shows as "66% - [2/3]".
    const int percent = int(double(index) / double(count) * 100.0);
    SetStatus(QStringLiteral("%1% - [%2/%3]").arg(percent).arg(index).arg(count), CaptionStatus);

    const QString address = reinterpret_cast<ObjectWrapperEx::CStringEx *>(text)->GetString();
    WinMsgCom::TalUrl &url = openedUrl();
    // The record is shared by all addresses, so what the one before left in it is cleared first.
    url.Reset();
    if (url.Read(address)) {
        if (url.GetHref().isEmpty())
            url.SetHref(address);
        // A login in the address opens the page but is never shown.
        const QString shown = Platform::UrlPassword::remove(url.GetHref());
        SetText(url.GetLabel().isEmpty() ? shown : url.GetLabel() + QStringLiteral("\n\n") + shown);
    } else {
        url.SetHref(address);
        SetText(Platform::UrlPassword::remove(address));
    }
    OpenAddressRequest request{url.GetHref(), AddressKind::Unclassified, OpenTarget::NewWindow};
    // The request gets its own copy, because the next address overwrites the shared record.
    request.page = std::make_shared<WinMsgCom::TalUrl>(url);
    IWebWindows::request(request);
    QCoreApplication::sendPostedEvents();
    // The window limit ends the run; its test tells the user.
    if (!m_cancelled && index < count && m_limitCheck && m_limitCheck())
        CancelRun();
    // Non-zero once the run is cancelled, so the worker sends nothing more. After the last address
    // the limit is not tested, as the end mark follows anyway.
    return m_cancelled;
}

void COpenAllDlg::reject()
{
    CancelRun();
}

void COpenAllDlg::CancelRun()
{
    if (m_cancelled)
        return;
    // Set before the message to the frame, so a second call made meanwhile returns at the test
    // above.
    m_cancelled = true;
    m_shown = false;
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Messenger::sendMessage(frame, Message::MainFrame::UpdateState,
                               Message::WParamOf(Message::MainFrame::UiState::Enables),
                               Message::LParamOf(Message::MainFrame::StateKind::Ui));
    // Names the base version because this class's reject would call CancelRun again, stop at the
    // test above and leave the box open.
    QDialog::reject();
}
