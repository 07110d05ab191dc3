/*
 * Shows message boxes directly on the calling thread or carries them to the main frame as window
 * messages. The sending functions pack text into a record and send or post it; the OnMainFrame
 * handlers unpack it there and open a modal box or add an entry to one of the lasting message
 * dialogs. InstallMessageBoxHandlers connects the core's error reports and refused disk writes to
 * the same route. The sending side gives up early when the program is closing or has no main
 * frame.
 */
#include "controls/MessageBoxes.h"

#include "controls/BoxMessages.h"
#include "controls/CDownloadMessageDlg.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/program/ErrorLog.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "platform/WriteRefusal.h"

#include <QApplication>
#include <QPointer>
#include <QStyle>

#include <atomic>

namespace {

// Shared by all threads that call MainFrameMessageBoxOnce, hence atomic.
std::atomic_bool onceBoxOpen = false;

// The two program-wide dialogs, made on first use with the frame as parent.
CErrorMsgDlg *errorDialog()
{
    // The QPointer turns null when the dialog is destroyed, for instance along with its parent, so
    // the next call makes a new one instead of returning a dangling pointer.
    static QPointer<CErrorMsgDlg> dialog;
    if (!dialog)
        dialog = new CErrorMsgDlg(CMessageBox::MainFrameWidget());
    return dialog;
}

// Update notices and the notices of finished transfers, which offer their file.
CDownloadMessageDlg *downloadDialog(bool update)
{
    static QPointer<CDownloadMessageDlg> updates;
    static QPointer<CDownloadMessageDlg> transfers;
    QPointer<CDownloadMessageDlg> &dialog = update ? updates : transfers;
    if (!dialog)
        dialog = new CDownloadMessageDlg(CMessageBox::MainFrameWidget(), !update);
    return dialog;
}

bool canReachFrame()
{
    return !IsAppExiting() && GetMainFrameHwnd() != 0;
}

Platform::LResult showDownloadEntry(CDownloadMessageDlg::MsgObj2 &entry)
{
    CDownloadMessageDlg *dialog = downloadDialog(entry.flag1);
    const int heading = entry.flag1 ? Text::UpdateAvailable : Text::Notice;
    // The header is set only when the dialog is about to open. One already on screen keeps its
    // header and just gains the entry, which carries its own caption.
    if (!dialog->IsShown()) {
        dialog->SetHeader(dialog->style()->standardIcon(QStyle::SP_MessageBoxInformation), GetLangString(heading),
                          entry.flag1);
        // If the dialog cannot be shown, the entry is not added and the sender's message is
        // answered with 0.
        if (!dialog->Show())
            return 0;
    }
    entry.caption = GetLangString(heading);
    dialog->AddMessage(entry);
    return 1;
}

} // namespace

int ShowMessageBox(const QString &text, int style, QWidget *parent)
{
    return CMessageBox::ShowMessage(text, parent, style);
}

int ShowMessageBoxRecord(const CMessageBox::Msg &msg, int style, QWidget *parent)
{
    return CMessageBox(parent ? parent : CMessageBox::MainFrameWidget()).ShowMsg(msg, style);
}

int ShowMessageRecord(const QString &text, const QString &text2, const QString &text3, int, int style,
                      QWidget *parent, bool iconFlag)
{
    CMessageBox::Msg msg;
    msg.text = text + QStringLiteral("\r\n");
    // Empty texts add no blank line: "A", "" and "C" become "A\r\nC\r\n".
    for (const QString &more : {text2, text3}) {
        if (!more.isEmpty())
            msg.text += more + QStringLiteral("\r\n");
    }
    if (iconFlag)
        msg.icon = qApp->windowIcon();
    return ShowMessageBoxRecord(msg, style, parent);
}

int ShowLinkMessageBox(const QString &text, const QString &linkLabel, const QString &linkTarget, int linkAction,
                       int style, QWidget *parent)
{
    CMessageBox::Msg msg;
    msg.text = text;
    msg.linkLabel = linkLabel;
    msg.linkTarget = linkTarget;
    msg.linkAction = linkAction;
    return ShowMessageBoxRecord(msg, style, parent);
}

int ShowFixedStopMessage()
{
    return ShowMessageBox(GetLangString(Text::ActionNotAllowed), MB_ICONSTOP);
}

// Reports from below the controls name the same styles the main frame's box takes.
static_assert(Message::WParamOf(Message::MainFrame::BoxStyle::Stop) == MB_ICONSTOP);
static_assert(Message::WParamOf(Message::MainFrame::BoxStyle::Information) == MB_ICONINFORMATION);

int MainFrameMessageBox(const QString &text, int style, bool wait)
{
    if (!canReachFrame())
        return 0;
    const auto wParam = Platform::WParam(style);
    if (wait) {
        // A local record is enough here, because the call comes back only with the answer. The
        // posted form below is read after this function has returned, so it needs a record that
        // outlives it.
        ObjectWrapperEx::CStringEx record(false);
        record.SetString(text);
        return int(WinMsgCom::SendRecord(GetMainFrameHwnd(), Message::MainFrame::MessageBox, wParam, &record));
    }
    return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::MessageBox, wParam,
                                 WinMsgCom::NewTextRecord(text))
               ? 1
               : 0;
}

int MainFrameMessageBoxOnce(const QString &text)
{
    // exchange() sets the flag and reads its old value in one step, so of two threads arriving
    // together only one sees false and shows its box. The other gets 1, the same number as IDOK.
    if (onceBoxOpen.exchange(true))
        return 1;
    const int answer = MainFrameMessageBox(text, MB_ICONSTOP, true);
    onceBoxOpen = false;
    return answer;
}

bool PostDownloadMessage(const QString &text, const QString &details, bool flag1, bool flag2)
{
    if (!canReachFrame())
        return false;
    // Allocated on the heap because the main frame reads it later; the handler there takes it over
    // through a TakenRecord.
    auto *entry = new CDownloadMessageDlg::MsgObj2(true);
    entry->text = CMessageBox::WithCrLf(text + QLatin1Char('\n'));
    entry->extraText = details;
    entry->flag1 = flag1;
    entry->flag2 = flag2;
    // An entry whose second flag is off joins the error-message dialog.
    using Message::MainFrame::ErrorKind;
    if (flag2)
        return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::ErrorMessage.With<ErrorKind::Download>(),
                                     entry);
    return WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::ErrorMessage.With<ErrorKind::Error>(), entry);
}

Platform::LResult OnMainFrameMessageBox(Platform::WParam style, Platform::LParam record)
{
    // The text is copied out and the record let go at the end of the inner block, before the modal
    // box opens, so the record is not held for as long as the user leaves the box open.
    QString shown;
    {
        const WinMsgCom::TakenRecord text(Message::MainFrame::MessageBox, record);
        if (!text)
            return 0;
        shown = text->GetString();
    }
    return ShowMessageBox(shown, int(style));
}

Platform::LResult OnMainFrameMessageBoxRecord(Platform::WParam style, Platform::LParam record)
{
    // The sender waits for the answer, so its box stays valid while it shows.
    const CMessageBox::Msg *msg = WinMsgCom::AskedOf(Message::MainFrame::MessageBoxRecord, record);
    if (!msg)
        return 0;
    return ShowMessageBoxRecord(*msg, int(style));
}

Platform::LResult OnMainFrameErrorMessage(Platform::WParam kind, Platform::LParam entry)
{
    using Message::MainFrame::ErrorKind;
    using Message::MainFrame::ErrorMessage;
    switch (Message::CodeOf<ErrorKind>(kind)) {
    case ErrorKind::Error: {
        // The record is taken before the closing check, so that the entry is released on the -1
        // path too.
        const WinMsgCom::TakenRecord record(ErrorMessage.With<ErrorKind::Error>(), entry);
        if (IsAppExiting())
            return -1;
        if (!record)
            return 0;
        CErrorMsgDlg *dialog = errorDialog();
        if (!dialog->IsShown())
            dialog->Show();
        dialog->AddMessage(*record);
        return 1;
    }
    case ErrorKind::Download: {
        const WinMsgCom::TakenRecord record(ErrorMessage.With<ErrorKind::Download>(), entry);
        if (IsAppExiting())
            return -1;
        // A missing record gives 0, as does a dialog that could not be shown.
        return record ? showDownloadEntry(*record) : 0;
    }
    }
    // An entry under a code nobody reads is released all the same.
    const WinMsgCom::TakenRecord<ObjectWrapperEx::ObjectEx> unread(entry);
    return IsAppExiting() ? -1 : 0;
}

void InstallMessageBoxHandlers()
{
    ErrorLog::SetClosingCheck(&IsAppExiting);
    // A write the disk refused goes to the error log, and in a box while the
    // program runs; the box is posted, so a writer on any thread, or in the
    // middle of a save, goes on at once.
    Platform::WriteRefusal::setListener([](const QString &text, Platform::WriteRefusal::Show show) {
        // Logged before and regardless of the box, so a refusal while the program closes, when no
        // box can be posted, still leaves a trace.
        ErrorLog::Keep(text, QStringLiteral("Disk"));
        if (show == Platform::WriteRefusal::Show::Box)
            MainFrameMessageBox(text, MB_ICONSTOP, false);
    });
    SetErrorMsgHandler([](const QString &text, void *data) {
        // Checked before the entry is allocated, so none is made when there is no frame to receive
        // it.
        if (!canReachFrame())
            return;
        auto *entry = new CErrorMsgDlg::MsgObj(true);
        entry->text = CMessageBox::WithCrLf(text + QLatin1Char('\n'));
        // The data pointer carries a window handle as its numeric value; it is converted, not
        // dereferenced.
        entry->window = Platform::Hwnd(reinterpret_cast<quintptr>(data));
        WinMsgCom::PostRecord(GetMainFrameHwnd(),
                              Message::MainFrame::ErrorMessage.With<Message::MainFrame::ErrorKind::Error>(), entry);
    });
}
