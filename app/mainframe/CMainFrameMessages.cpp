/*
 * Answers the program messages that reach the main frame: opening, closing, registering and
 * arranging web windows, captions, bars, dialogs and message boxes. OnProgramMessage turns some
 * messages away while the program exits, and HandleProgramMessage sends the rest to their
 * handlers. An lParam often carries a heap record that the frame owns on delivery; a TakenRecord
 * frees it, or release() passes it to a panel or a worker thread. CWebManager keeps the list of
 * web windows, while the collector and monitors get records of their own. Many handlers pump
 * pending messages, so other handlers can run in the middle of one.
 */
#include "app/mainframe/CMainFrame.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CollectorMessages.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MonitorMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/DesktopArrangement.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/TextSizeProfile.h"
#include "content/search/CSearchPanel.h"
#include "controls/BoxMessages.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/options/SessionsOptions.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/records/C2StringObj.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalGC.h"
#include "core/threads/CTalMonitor.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CSessionObj.h"
#include "panels/CTalPanel.h"
#include "panels/SaveSessionFile.h"
#include "platform/Messenger.h"
#include "transfer/CFilesDownloadDlg.h"
#include "transfer/CFileTransferPanel.h"
#include "webview/CDesktopProperties.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CTalDesktop.h"
#include "webview/DesktopGeometry.h"

#include <QApplication>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {


// The options sheet's desktop page.
constexpr int DesktopOptionsPage = 0;
// The caption part shown while every window closes.
// An address record for the address bar, through the bar container.

// Messages that answer their neutral value at once while the program exits.
bool IsUnlessClosing(quint32 msg)
{
    // A message not listed here still reaches its handler during the exit, so such a handler has
    // to cope with a closing program itself.
    switch (msg) {
    case Message::NewWindow:
    case Message::MainFrame::OpenUrl:
    case Message::MainFrame::UpdateState:
    case Message::MainFrame::MessageBox:
    case Message::MainFrame::MessageBoxRecord:
        return true;
    default:
        return false;
    }
}

// The answer while closing, or after a handler failed.
LResult NeutralResult(quint32 msg)
{
    // The -1 lets the asker of a box tell "the program is ending" from the plain 0. ErrorMessage
    // is not turned away by IsUnlessClosing, so OnProgramMessage asks for this answer only for the
    // other two.
    switch (msg) {
    case Message::MainFrame::MessageBox:
    case Message::MainFrame::MessageBoxRecord:
    case Message::MainFrame::ErrorMessage:
        return IsAppExiting() ? -1 : 0;
    default:
        return 0;
    }
}

using WinMsgCom::DropRecord;
using WinMsgCom::TakenRecord;
using TextRecord = TakenRecord<ObjectWrapperEx::CStringEx>;

// Releases a record that the frame owns once delivered but did not use, so
// nothing leaks while it closes or refuses.
void ReleaseRecord(quint32 msg, WParam wParam, LParam lParam)
{
    namespace Frame = Message::MainFrame;
    // A record must be dropped as the type its sender made, and for OpenUrl, Sessions and
    // FavoritesPanel that type depends on wParam as well. A new message that hands over a record
    // and can be refused needs a case here.
    switch (msg) {
    case Frame::Navigate:
        DropRecord(Frame::Navigate, lParam);
        break;
    case Frame::Caption:
        DropRecord(Frame::Caption, lParam);
        break;
    case Frame::MessageBox:
        DropRecord(Frame::MessageBox, lParam);
        break;
    case Frame::OpenUrl:
        // Page is tested by name and every other code counts as text. OnOpenInNewWindow splits the
        // same way, so a refused record is freed as the type the handler would have taken.
        if (Message::CodeOf<Frame::OpenUrlKind>(wParam) == Frame::OpenUrlKind::Page)
            DropRecord(Frame::OpenUrl.With<Frame::OpenUrlKind::Page>(), lParam);
        else
            DropRecord(Frame::OpenUrl.With<Frame::OpenUrlKind::Text>(), lParam);
        break;
    case Message::MainFrame::DownloadToFolder:
        DropRecord(Message::MainFrame::DownloadToFolder, lParam);
        break;
    case Frame::Sessions:
        // The same two-way split as the Sessions case in HandleProgramMessage; the two have to
        // change together.
        if (Message::CodeOf<Frame::SessionKind>(wParam) == Frame::SessionKind::Named)
            DropRecord(Frame::Sessions.With<Frame::SessionKind::Named>(), lParam);
        else
            DropRecord(Frame::Sessions.With<Frame::SessionKind::Windows>(), lParam);
        break;
    case Frame::FavoritesPanel:
        if (Message::CodeOf<Frame::FavouritesKind>(wParam) == Frame::FavouritesKind::PageList)
            DropRecord(Frame::FavoritesPanel.With<Frame::FavouritesKind::PageList>(), lParam);
        else
            DropRecord(Frame::FavoritesPanel.With<Frame::FavouritesKind::OnePage>(), lParam);
        break;
    default:
        break;
    }
}

// Returns the text by value, so it outlives the record. A null record reads as empty text.
QString TextOf(const TextRecord &text)
{
    return text ? text->GetString() : QString();
}

Platform::ThreadId MonitorThread(CTalMonitor *monitor)
{
    return monitor ? monitor->threadId() : 0;
}

// Hands a request the frame took on to a monitor, which releases it.
template<typename R>
void PassOn(Platform::ThreadId monitor, Message::CodedCarrying<R> msg, TakenRecord<R> &&record)
{
    // release() empties the holder first, so its destructor does not free a record the other
    // thread is working on. The rvalue parameter makes a caller give the record up openly.
    WinMsgCom::PostRecordToThread(monitor, msg, record.release());
}

} // namespace

LResult CMainFrame::OnProgramMessage(quint32 msg, WParam wParam, LParam lParam)
{
    if (IsUnlessClosing(msg) && IsAppExiting()) {
        // The handler that would have taken the record never runs, so it has to be freed here. A
        // MessageBox during the exit, for example, loses its record and is answered with -1.
        ReleaseRecord(msg, wParam, lParam);
        return NeutralResult(msg);
    }
    return HandleProgramMessage(msg, wParam, lParam);
}

LResult CMainFrame::HandleProgramMessage(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::MainFrame::Exit:
        EndProgram(ProgramEnd::Asker::Program);
        return 1;
    case Message::MainFrame::WindowClosed:
        return OnWebWindowClosed(lParam);
    case Message::MainFrame::History:
        return CHistoryManager::Instance().HandleRequest(wParam, lParam);
    case Message::MainFrame::CloseAll:
        // lParam is read as a window id for AllButOne alone; the other kinds pass 0, which keeps
        // no window.
        if (Message::CodeOf<Message::MainFrame::CloseAllKind>(wParam) == Message::MainFrame::CloseAllKind::AllButOne)
            return OnCloseAllWindows(quint32(lParam));
        return OnCloseAllWindows(0);
    case Message::NewWindow:
        return OnCreateWebFrame(wParam == 1, lParam);
    case Message::MainFrame::Navigate: {
        const TakenRecord text(Message::MainFrame::Navigate, lParam);
        // Both the text and its kind come out of the same record, which the holder keeps alive
        // until the end of this case.
        OpenUrlText(TextOf(text), AddressRecord::KindOf(text.get()));
        PumpPendingMessages();
        return 1;
    }
    case Message::MainFrame::Caption:
        return OnFrameCaption(wParam, lParam);
    case Message::MainFrame::OpenUrl:
        return OnOpenInNewWindow(wParam, lParam);
    case Message::MainFrame::ActivateVisible:
        DesktopArrangement(GetMdiClient()).ActivateVisibleChild();
        return 1;
    case Message::MainFrame::OpenList:
        return OnOpenUrlList(lParam);
    case Message::MainFrame::UpdateState:
        return OnUpdateState(int(wParam), lParam);
    case Message::MainFrame::Cascade:
        return OnCascade(wParam, lParam);
    case Message::MainFrame::TileVertical:
    case Message::MainFrame::TileHorizontal:
        // The maximize-all mode is left before the windows are arranged, as OnCascade does too.
        // Both messages share this code: TileVertical passes true to Tile, TileHorizontal false.
        m_commands.LeaveMaximizeAll();
        DesktopArrangement(GetMdiClient()).Tile(msg == Message::MainFrame::TileVertical);
        return 1;
    case Message::MainFrame::RegisterWebHandle:
        return OnRegisterView(wParam, lParam);
    case Message::MainFrame::UnregisterWebHandle:
        return OnUnregisterView(wParam, lParam);
    case Message::MainFrame::QueryWebHandle:
        return OnQueryView(wParam, lParam);
    case Message::ShowFrame:
        return OnShowFrame(wParam, lParam);
    case Message::MainFrame::OpenRequest:
        return OnOpenRequest(Message::CodeOf<Message::MainFrame::OpenType>(wParam), lParam);
    case Message::MainFrame::MessageBox:
        return OnMessageBox(wParam, lParam);
    case Message::MainFrame::MessageBoxRecord:
        return OnMessageBoxRecord(wParam, lParam);
    case Message::MainFrame::ErrorMessage:
        return OnMainFrameErrorMessage(wParam, lParam);
    case Message::MainFrame::Relayout:
        Relayout();
        return 1;
    case Message::MainFrame::BandValue: {
        // Passed on under the same message number with both parameters unchanged. Just a positive
        // answer from the bars becomes 1; zero and negative ones become 0.
        const LResult answer = m_mail.Send(WinMsgCom::TargetToolbarPanel, Message::MainFrame::BandValue, wParam, lParam,
                                           WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs);
        return answer > 0 ? 1 : 0;
    }
    case Message::MainFrame::AdjustPopup:
        // Lets waiting messages run and does nothing else, so a sender gets its answer after the
        // queue was served.
        PumpPendingMessages();
        return 1;
    case Message::MainFrame::DesktopProperties:
        return OnDesktopProperties(wParam, lParam);
    case Message::MainFrame::FilesDownload:
        return OnShowFilesDownload();
    case Message::MainFrame::TrayAdd:
    case Message::MainFrame::TrayRestore:
    case Message::MainFrame::TrayCallback:
    case Message::MainFrame::TrayMenu:
    case Message::MainFrame::TrayToggle:
    case Message::MainFrame::Lock:
        // The lock controller handles the tray as well as the lock. Without one these messages
        // answer 0.
        if (CLockController *lock = CLockController::Instance())
            return lock->OnMessage(msg, wParam, lParam);
        return 0;
    case Message::MainFrame::ShowBar:
        return OnShowBar(wParam, lParam);
    case Message::MainFrame::DownloadToFolder:
        return OnDownloadToFolder(wParam, lParam);
    case Message::MainFrame::OptionsPage:
        if (CTalOptionsDlg *options = GetOptionsDlg())
            options->OpenAtPage(int(lParam));
        return 1;
    case Message::MainFrame::Sessions: {
        // A web window's shortcut: the sessions page comes forward and the
        // windows are saved where the user chooses.
        // A named session offers its name for the file.
        using Message::MainFrame::SessionKind;
        const bool named = Message::CodeOf<SessionKind>(wParam) == SessionKind::Named;
        // One of the two holders gets lParam and the other gets 0, so the record has a single
        // owner. With a named session, session holds it and windows stays empty; otherwise it is
        // the reverse. Giving lParam to both would free it twice.
        const TakenRecord session(Message::MainFrame::Sessions.With<SessionKind::Named>(), named ? lParam : 0);
        const TakenRecord windows(Message::MainFrame::Sessions.With<SessionKind::Windows>(), named ? 0 : lParam);
        const QString sessions = QStringLiteral("sessions");
        // This condition governs only whether the page comes forward. With sessions disabled in
        // the options, or without side panels, the file is still saved below. ShowPanel is tried
        // when the panel did not take SelectTab.
        if (!GetSessionsOptions().IsSessionsDisabled() && m_talPanel
            && !m_talPanel->ExecPanelCommand(sessions, Message::Panels::SelectTab))
            m_talPanel->ShowPanel(sessions);
        if (session)
            return SaveSessionFile(session->GetPages(), {}, session->GetName()) ? 1 : 0;
        return windows && SaveSessionFile(*windows) ? 1 : 0;
    }
    case Message::MainFrame::FavoritesPanel: {
        // Another window's page to add: the favourites page comes forward
        // and takes it.
        if (!lParam)
            return 0;
        const QString favourites = QStringLiteral("favorites");
        // SelectTab is tried first. If it fails the page is shown, and only when that works is
        // SelectTab sent again, now that there is a page to take it.
        if (m_talPanel && !m_talPanel->ExecPanelCommand(favourites, Message::Panels::SelectTab)
            && m_talPanel->ShowPanel(favourites))
            m_talPanel->ExecPanelCommand(favourites, Message::Panels::SelectTab);
        // Asked for after the page came forward, so that a page shown just now is found too.
        const Platform::Hwnd panel = GetFavoritesPanelHwnd();
        using Message::MainFrame::FavoritesPanel;
        using Message::MainFrame::FavouritesKind;
        using Message::Panels::AddFavorite;
        if (Message::CodeOf<FavouritesKind>(wParam) == FavouritesKind::PageList) {
            // The record changes its message on the way: it is taken as the frame's and posted on
            // as the panel's, with the same kind in both. The answer 1 says that it was posted,
            // not that the favourite has been added.
            TakenRecord pages(FavoritesPanel.With<FavouritesKind::PageList>(), lParam);
            return PostRecord(panel, AddFavorite.With<FavouritesKind::PageList>(), pages.release()) ? 1 : 0;
        }
        TakenRecord page(FavoritesPanel.With<FavouritesKind::OnePage>(), lParam);
        return PostRecord(panel, AddFavorite.With<FavouritesKind::OnePage>(), page.release()) ? 1 : 0;
    }
    case Message::MainFrame::FrameCaptions:
        return OnFrameCaptions(wParam, lParam);
    case Message::MainFrame::SnapMove:
        return OnSnapMove(lParam);
    case Message::MainFrame::TextSize:
        return OnSynchTextSize(lParam);
    case Message::MainFrame::RefreshAll:
        DesktopArrangement::SendToEveryWebFrame(Message::MainFrame::Refresh, 0, 0);
        return 1;
    case Message::MainFrame::StopAll:
        DesktopArrangement::SendToEveryWebFrame(Message::MainFrame::StopPage, 0, 0);
        return 1;
    default:
        return 0;
    }
}

LResult CMainFrame::OnWebWindowClosed(LParam lParam)
{
    // The handle is only read. Unlike in the handlers that use a TakenRecord, nothing here frees
    // it.
    const CWebHandle *handle = WinMsgCom::AskedOf(Message::MainFrame::WindowClosed, lParam);
    if (!handle)
        return 1;
    CWebManager &manager = CWebManager::Instance();
    const quint32 id = quint32(handle->GetId());
    const Platform::ThreadId collector = GetCollector() ? GetCollector()->threadId() : 0;
    if (handle->GetType() == CWebHandle::WebViewType) {
        // RemoveFrame fills the entry for the collector. If it returns false the unique_ptr frees
        // the entry; release() is reached only when there is something to post.
        auto entry = std::make_unique<CTalGC::Object>(true);
        if (manager.RemoveFrame(id, entry.get()))
            WinMsgCom::PostRecordToThread(collector, Message::Collector::AddItem, 0, entry.release());
    } else if (handle->GetType() == CWebHandle::FileViewType) {
        // A copy, so that the lookup can complete it without changing the sender's handle. The
        // entry is then put together by hand from the id and the window found, since RemoveFrame
        // is not called for this type.
        CWebHandle resolved(*handle);
        if (manager.lookUp(resolved)) {
            auto *entry = new CTalGC::Object(true);
            entry->SetId(id);
            entry->SetWindow(resolved.GetFrameHwnd());
            WinMsgCom::PostRecordToThread(collector, Message::Collector::AddItem, 0, entry);
        }
    }
    // Comes after the removal, so the states are worked out from a window count that no longer
    // includes a removed web view.
    UpdateUIState(Message::MainFrame::UiState::Enables);
    if (manager.GetFrameCount() == 0) {
        GetNextCascadePos(true);
        ClearAddressBar();
    }
    return 1;
}

LResult CMainFrame::OnCloseAllWindows(quint32 keptId)
{
    // The window title alone changes during the closing. The stored caption is left as it is, and
    // this copy puts the title back afterwards.
    const QString caption = GetCaption();
    setWindowTitle(caption + QStringLiteral(" - ") + GetLangString(Text::ClosingWindows));
    // Gives the closing title a chance to appear before the work starts.
    PumpPendingMessages();
    CloseAllWebWindows(keptId);
    setWindowTitle(caption);
    PumpPendingMessages();
    UpdateUIState(Message::MainFrame::UiState::Enables);
    GetNextCascadePos(true);
    // A kept window still counts, so the address stays in the bar then. With three windows open
    // and one of them kept, the count ends at 1 and nothing is cleared.
    if (CWebManager::Instance().GetFrameCount() == 0)
        ClearAddressBar();
    return 1;
}

// With no web window left the bar shows no address.
void CMainFrame::ClearAddressBar()
{
    // The bar receives a new record without an address. It is posted, not sent, so the bar deals
    // with it in its own turn and no caller waits for it.
    WinMsgCom::PostRecord(GetToolbarPanelHwnd(), Message::Bars::AddUrl, 0, new WinMsgCom::TalUrl(true));
}

void CMainFrame::CloseAllWebWindows(quint32 exceptKey)
{
    CWebManager &manager = CWebManager::Instance();
    if (manager.GetFrameCount() > 0) {
        // Collects the windows that CloseAllFrames closes. The list goes to the collector at the
        // end, so from that post on it must not be touched here.
        auto *closed = new CTalGC::ObjectList(true);
        manager.CloseAllFrames(closed, exceptKey);
        // The task panel and the collector each take over what they are given, so the panel needs
        // a list of its own. The ids have to be copied before closed is posted, because the
        // collector's thread may free it at once. When nothing is copied the unique_ptr frees the
        // empty list.
        auto ids = std::make_unique<STLContainerEx::ListEx<unsigned long>>(true);
        if (closed->CopyIds(ids.get()))
            m_mail.SendRecord(WinMsgCom::TargetTaskPanel,
                              Message::TaskPanel::RemoveItems.With<Message::TaskPanel::RemoveKind::Listed>(),
                              ids.release());
        WinMsgCom::PostRecordToThread(GetCollector() ? GetCollector()->threadId() : 0, Message::Collector::AddItems, 0,
                                      closed);
    }
    // The count is read anew rather than in an else, so this runs both when there was no window to
    // begin with and when the block above closed the last one.
    if (manager.GetFrameCount() == 0) {
        using Message::TaskPanel::RemoveKind;
        // exceptKey chooses the kind and goes along as lParam: 5 sends AllButOne with 5, and 0
        // sends Listed with 0.
        SendToTaskPanel(Message::TaskPanel::RemoveItems, Message::WParamOf(exceptKey != 0 ? RemoveKind::AllButOne : RemoveKind::Listed),
                        LParam(exceptKey));
    }
}

// Answers with the id of the new window, so 0 tells the sender that none was made, as when the
// window limit is reached.
LResult CMainFrame::OnCreateWebFrame(bool requestFlag, LParam parameter)
{
    if (IsWindowLimitReached(0, true))
        return 0;
    PumpPendingMessages();
    const quint32 id = CWebManager::Instance().CreateNewWindowFrame(requestFlag, int(parameter));
    PumpPendingMessages();
    return id;
}

// An address from another thread or the launcher: Shift held as it
// arrives opens a new window.
void CMainFrame::OpenUrlText(const QString &text, AddressKind kind)
{
    // Qt reports the modifier keys as of the last input event it handled, so the key state belongs
    // to the moment of handling, not to when the address was sent.
    const bool newWindow = QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    CWebManager::Instance().open({text, kind, OpenAddressRequest::TargetOf(newWindow)});
}

// wParam 1 with no text (the options applied) sets the title anew: the
// active web window's page still names it.
LResult CMainFrame::OnFrameCaption(WParam wParam, LParam lParam)
{
    QString text = TextOf(TakenRecord(Message::MainFrame::Caption, lParam)).trimmed();
    if (wParam == 1 && text.isEmpty())
        text = ActiveWebWindowTitle();
    const QString caption = GetProgramCaption();
    // With the program caption "App", the text "News" gives "News - App", and an empty text gives
    // "App" alone, without the dash. The result is stored as well as shown, because
    // OnCloseAllWindows puts the title back from the stored caption.
    SetCaption(text.isEmpty() ? caption : text + QStringLiteral(" - ") + caption);
    setWindowTitle(GetCaption());
    return 1;
}

// The senders flag the own placement in lParam; wParam 1 is taken as the
// same ask, so that a sender of that form is not turned into the other cascade.
LResult CMainFrame::OnCascade(WParam wParam, LParam lParam)
{
    using Message::MainFrame::CascadeKind;
    const bool ownPlacement = Message::CodeOf<CascadeKind>(lParam) == CascadeKind::OwnPlacement
        || Message::CodeOf<CascadeKind>(wParam) == CascadeKind::OwnPlacement;
    // The maximize-all mode goes first, so that the cascade places windows that are no longer held
    // in it.
    m_commands.LeaveMaximizeAll();
    DesktopArrangement(GetMdiClient()).Cascade(ownPlacement, GetWindowsOptions().IsCaptionEnabled());
    return 1;
}

LResult CMainFrame::OnOpenInNewWindow(WParam kind, LParam lParam)
{
    if (!lParam)
        return 0;
    if (IsWindowLimitReached(0, false)) {
        // No holder owns the record yet, so the refusal has to free it. The kind goes along
        // because it decides the record's type.
        ReleaseRecord(Message::MainFrame::OpenUrl, kind, lParam);
        return 0;
    }
    CWebManager &manager = CWebManager::Instance();
    PumpPendingMessages();
    bool opened = false;
    using Message::MainFrame::OpenUrlKind;
    if (Message::CodeOf<OpenUrlKind>(kind) == OpenUrlKind::Page) {
        // The url is freed when this branch ends, so the manager has it on loan for the length of
        // the call.
        const TakenRecord url(Message::MainFrame::OpenUrl.With<OpenUrlKind::Page>(), lParam);
        opened = manager.OpenUrlItem(url.get(), true);
    } else {
        const TakenRecord text(Message::MainFrame::OpenUrl.With<OpenUrlKind::Text>(), lParam);
        opened = manager.OpenPath(TextOf(text), true, AddressRecord::KindOf(text.get()));
    }
    PumpPendingMessages();
    return opened ? 1 : 0;
}

LResult CMainFrame::OnOpenUrlList(LParam lParam)
{
    {
        // Taken before the limit is tested, so the list is freed even when nothing may open. The
        // inner braces end its life before the last pump. Whether or not the list opened, the
        // answer is 0.
        const TakenRecord list(Message::MainFrame::OpenList, lParam);
        PumpPendingMessages();
        if (list && !IsWindowLimitReached(0, false))
            CWebManager::Instance().OpenUrlList(list.get());
    }
    PumpPendingMessages();
    return 0;
}

LResult CMainFrame::OnUpdateState(int state, LParam kind)
{
    using Message::MainFrame::StateKind;
    // lParam chooses what is meant and state is read accordingly. For the two checks only 1 sets
    // the mark, so 0 or 2 clears it; in the default branch state is instead the kind of refresh
    // for UpdateUIState.
    switch (Message::CodeOf<StateKind>(kind)) {
    case StateKind::Relayout:
        Relayout();
        // A bar folded or came out: the panels' buttons follow whether
        // their page shows.
        if (!IsClosing())
            UpdateSidePanelChecks();
        break;
    case StateKind::TransferCheck:
        m_mail.CheckCommand(Command::FileTransfers, state == 1);
        break;
    case StateKind::SidePanelsCheck:
        m_mail.CheckCommand(Command::SidePanels, state == 1);
        break;
    default:
        UpdateUIState(Message::CodeOf<Message::MainFrame::UiState>(state));
        break;
    }
    return 1;
}

void CMainFrame::Relayout()
{
    if (QLayout *frameLayout = layout()) {
        // activate() lays out only what is marked as out of date, so the layout is invalidated
        // first. It then works at once instead of waiting for the event loop, and callers find the
        // new geometry on return.
        frameLayout->invalidate();
        frameLayout->activate();
    }
}

LResult CMainFrame::OnRegisterView(WParam kind, LParam lParam)
{
    if (!lParam)
        return 0;
    using Message::MainFrame::RegisterWebHandle;
    using Message::MainFrame::ViewRecord;
    using Message::Monitor::Item;
    // The work is split by monitor: web windows and site icons go to the first, favourites' icons
    // to the second. Both kinds of icon travel under the same SiteIcon item code, so the thread is
    // what separates them.
    const Platform::ThreadId first = MonitorThread(GetMonitor(0));
    const Platform::ThreadId second = MonitorThread(GetMonitor(1));
    switch (Message::CodeOf<ViewRecord>(kind)) {
    case ViewRecord::WebView:
        // The temporary holder lives until the whole return expression is done, so the reference
        // stays valid throughout RegisterView. The null test at the top is what allows the
        // dereference.
        return RegisterView(*TakenRecord(RegisterWebHandle.With<ViewRecord::WebView>(), lParam)) ? 1 : 0;
    case ViewRecord::SiteIcon:
        PassOn(first, Message::Monitor::AddItem.With<Item::SiteIcon>(),
               TakenRecord(RegisterWebHandle.With<ViewRecord::SiteIcon>(), lParam));
        return 1;
    case ViewRecord::FavouriteIcon:
        PassOn(second, Message::Monitor::AddItem.With<Item::SiteIcon>(),
               TakenRecord(RegisterWebHandle.With<ViewRecord::FavouriteIcon>(), lParam));
        return 1;
    case ViewRecord::SiteIcons:
        PassOn(first, Message::Monitor::AddItems.With<Item::SiteIcon>(),
               TakenRecord(RegisterWebHandle.With<ViewRecord::SiteIcons>(), lParam));
        return 1;
    case ViewRecord::FavouriteIcons:
        PassOn(second, Message::Monitor::AddItems.With<Item::SiteIcon>(),
               TakenRecord(RegisterWebHandle.With<ViewRecord::FavouriteIcons>(), lParam));
        return 1;
    }
    return 0;
}

bool CMainFrame::RegisterView(const CWebHandle &handle)
{
    // The registry decides first. A handle it refuses is never put under the monitor's watch.
    if (!CRegistry::RegisterWebHandle(handle))
        return false;
    // The monitor gets a record of its own with copied values, because the handle is freed as soon
    // as OnRegisterView returns, possibly before the monitor's thread reads the post.
    auto *item = new CTalMonitor::Object(true);
    item->SetId(handle.GetId());
    item->SetWindow(handle.GetFrameHwnd());
    item->SetType(CTalMonitor::WebFrameType);
    WinMsgCom::PostRecordToThread(MonitorThread(GetMonitor(0)),
                                  Message::Monitor::AddItem.With<Message::Monitor::Item::Window>(), item);
    return true;
}

LResult CMainFrame::OnUnregisterView(WParam kind, LParam lParam)
{
    using Message::MainFrame::ViewRecord;
    if (kind != Message::WParamOf(ViewRecord::WebView) || !lParam)
        return 0;
    const TakenRecord handle(Message::MainFrame::UnregisterWebHandle.With<ViewRecord::WebView>(), lParam);
    const Platform::ThreadId monitor = MonitorThread(GetMonitor(0));
    using Message::Monitor::Item;
    // The monitor is told to drop the window only if the registry knew it. RegisterView posts in
    // the same order, so the two lists stay paired.
    if (CRegistry::UnregisterWebHandle(*handle)) {
        auto *item = new CTalMonitor::Object(true);
        item->SetId(handle->GetId());
        WinMsgCom::PostRecordToThread(monitor, Message::Monitor::RemoveItem.With<Item::Window>(), item);
    }
    // Sent whatever the registry said, because site icons reach the monitor straight from
    // OnRegisterView without passing the registry. It goes to the first monitor, where those icons
    // were added.
    auto *icon = new IconObjectEx::SiteIcon(true);
    icon->SetItem(handle->GetId());
    WinMsgCom::PostRecordToThread(monitor, Message::Monitor::RemoveItem.With<Item::SiteIcon>(), icon);
    return 1;
}

LResult CMainFrame::OnQueryView(WParam kind, LParam lParam)
{
    using Message::MainFrame::ViewRecord;
    if (Message::CodeOf<ViewRecord>(kind) != ViewRecord::WebView)
        return 0;
    // Borrowed, like the handle in OnWebWindowClosed: the registry works on the record in place
    // and nothing here frees it.
    CWebHandle *handle = WinMsgCom::AskedOf(Message::MainFrame::QueryWebHandle.With<ViewRecord::WebView>(), lParam);
    return handle && CRegistry::QueryWebHandle(*handle) ? 1 : 0;
}

LResult CMainFrame::OnShowFrame(WParam kind, LParam showCode)
{
    // In full screen the kind and the show code are both ignored, and the frame just comes to the
    // front. Applying a show code would break the full-screen state.
    if (!IsFullScreen()) {
        using Message::MainFrame::ShowKind;
        if (Message::CodeOf<ShowKind>(kind) == ShowKind::Restore) {
            // A frame in the tray is brought back by the lock controller, and the message counts
            // as answered without the raise below.
            if (IsInTray()) {
                if (CLockController *lock = CLockController::Instance())
                    lock->OnCommand(Command::TrayRestore);
                return 1;
            }
            // Restoring leaves a maximised frame as it is; showNormal() would shrink it.
            if (!isMaximized())
                showNormal();
        } else if (Message::CodeOf<ShowKind>(kind) != ShowKind::OnTop) {
            // Returns before the raise below, so a frame just hidden or minimised is not activated
            // again. Code 6, for example, minimises the frame and ends here.
            ShowWindowCode(int(showCode));
            return 1;
        }
    }
    raise();
    activateWindow();
    return 1;
}

void CMainFrame::ShowWindowCode(int code)
{
    // The classic show codes.
    switch (code) {
    case 0:
        hide();
        break;
    // The classic codes tell several ways of minimising apart; Qt has one, so all three lead to
    // it.
    case 2:
    case 6:
    case 7:
        showMinimized();
        break;
    case 3:
        showMaximized();
        break;
    case 5:
    case 8:
        show();
        break;
    // Codes 1, 4 and 9 end here, and so does any number not listed, so an unknown code still shows
    // the frame.
    default:
        showNormal();
        break;
    }
}

LResult CMainFrame::OnOpenRequest(Message::MainFrame::OpenType type, LParam lParam)
{
    if (!lParam)
        return 0;
    CWebManager &manager = CWebManager::Instance();
    // Tested once but not acted on yet: each case must still take the record as its own type so
    // that it is freed. Returning here would leak it.
    const bool limited = IsWindowLimitReached(0, false);
    LResult result = 1;
    using Message::MainFrame::OpenRequest;
    using Message::MainFrame::OpenType;
    switch (type) {
    case OpenType::FtpLogin: {
        const TakenRecord login(OpenRequest.With<OpenType::FtpLogin>(), lParam);
        if (!limited)
            manager.OpenFtpLogin(*login);
        break;
    }
    case OpenType::FtpLoginDialog: {
        // The dialog copies what it needs, so the request is released here.
        const TakenRecord login(OpenRequest.With<OpenType::FtpLoginDialog>(), lParam);
        if (!limited)
            manager.OpenFtpLoginDialog(login.get());
        break;
    }
    case OpenType::SessionFile: {
        // The text is copied out and the record is freed within this statement, before the session
        // file opens.
        const QString path = TextOf(TakenRecord(OpenRequest.With<OpenType::SessionFile>(), lParam));
        if (!limited)
            manager.OpenSessionFile(path, nullptr);
        break;
    }
    default: {
        // Any other code is an address text, as the frame has always read it.
        const TakenRecord text(OpenRequest.With<OpenType::Text>(), lParam);
        // Only an address text reports the limit with 0. The other request types answer 1 even
        // when nothing was opened.
        if (limited)
            result = 0;
        else
            manager.OpenPath(TextOf(text), true, AddressRecord::KindOf(text.get()));
        break;
    }
    }
    PumpPendingMessages();
    return result;
}

LResult CMainFrame::OnMessageBox(WParam style, LParam lParam)
{
    PumpPendingMessages();
    // The answer is kept in a local, since messages are pumped once more before it is returned.
    // During the exit OnProgramMessage answers -1 and no box opens.
    const LResult button = OnMainFrameMessageBox(style, lParam);
    PumpPendingMessages();
    return button;
}

LResult CMainFrame::OnMessageBoxRecord(WParam style, LParam lParam)
{
    PumpPendingMessages();
    const LResult button = OnMainFrameMessageBoxRecord(style, lParam);
    PumpPendingMessages();
    return button;
}

LResult CMainFrame::OnFrameCaptions(WParam wParam, LParam lParam)
{
    if (Message::CodeOf<Message::WebFrame::FrameState>(wParam) == Message::WebFrame::FrameState::Caption) {
        const bool enabled = GetWindowsOptions().IsCaptionEnabled();
        // m_captionsApplied starts at -1 and a bool gives 0 or 1, so the first call is never
        // skipped. A repeat with an unchanged option returns before any web window is told. The
        // value comes from the options, not from lParam; other frame states bypass this test.
        if (int(enabled) == m_captionsApplied)
            return 1;
        ApplyFrameCaptions(enabled);
    }
    DesktopArrangement::SendToEveryWebFrame(Message::CommandState, wParam, lParam);
    return 1;
}

// The window buttons stand in for the captions while the captions are hidden.
void CMainFrame::ApplyFrameCaptions(bool captionsHidden)
{
    if (CToolbarPanel *bars = GetToolbarPanel())
        bars->ShowMaximizeAllButtons(captionsHidden);
    for (const int command : CommandTable::CaptionlessCommands())
        m_mail.EnableCommand(command, !captionsHidden);
    m_captionsApplied = int(captionsHidden);
}

LResult CMainFrame::OnSnapMove(LParam lParam)
{
    const TakenRecord point(Message::MainFrame::SnapMove, lParam);
    if (!point)
        return 0;
    // move() places the outer corner, window frame included, so the point has to be that corner in
    // screen coordinates.
    move(point->value);
    return 1;
}

LResult CMainFrame::OnSynchTextSize(LParam size)
{
    // Synchronising is off while the size goes round the windows and on afterwards, whatever it
    // was before. The flag matters because the callback pumps messages during the round, so other
    // handlers can run and read it.
    SetSynchText(false);
    DesktopArrangement::SendToEveryWebFrame(Message::MainFrame::TextSize,
                                            Message::WParamOf(Message::WebFrame::TextSizeKind::Size), size,
                                            [this] { PumpPendingMessages(); });
    SetSynchText(true);
    return 1;
}

LResult CMainFrame::SendToTaskPanel(quint32 msg, WParam wParam, LParam lParam)
{
    // The send waits for the panel's answer, but no longer than the default timeout.
    return m_mail.Send(WinMsgCom::TargetTaskPanel, msg, wParam, lParam, WinMsgCom::ModeSend,
                       WinMsgCom::DefaultTimeoutMs);
}

void CMainFrame::OpenDesktopOptions()
{
    if (CTalOptionsDlg *options = GetOptionsDlg())
        options->OpenAtPage(DesktopOptionsPage);
}

LResult CMainFrame::OnDesktopProperties(WParam wParam, LParam lParam)
{
    using Message::MainFrame::DesktopChoice;
    using Message::MainFrame::DesktopProperties;
    // The first two choices finish inside the switch. Dialog breaks out to the code below, and a
    // code outside the three gets there too, as there is no default.
    switch (Message::CodeOf<DesktopChoice>(wParam)) {
    case DesktopChoice::Apply: {
        const TakenRecord record(DesktopProperties.With<DesktopChoice::Apply>(), lParam);
        if (!record)
            return 1;
        // Without a desktop the choice is shown on the options sheet instead.
        if (GetDesktop())
            GetDesktop()->ApplyProperties(*record);
        else
            OpenDesktopOptions();
        return 1;
    }
    case DesktopChoice::OptionsPage:
        // The record is only tested for being there. Its holder is a temporary of the condition,
        // so it is already freed when the options sheet opens.
        if (TakenRecord(DesktopProperties.With<DesktopChoice::OptionsPage>(), lParam))
            OpenDesktopOptions();
        return 1;
    case DesktopChoice::Dialog:
        break;
    }
    CDesktopProperties *dialog = GetDesktopProperties();
    if (dialog && dialog->exec() == QDialog::Accepted) {
        // The chosen properties come back to this same handler as an Apply record, so the dialog
        // and other senders share one path, including the fallback to the options sheet. The post
        // hands over ownership, which the holder in the Apply case takes up.
        if (CDesktopProperties::Properties *current = dialog->NewCurrentProperties())
            WinMsgCom::PostRecord(handle(), DesktopProperties.With<DesktopChoice::Apply>(), current);
    }
    PumpPendingMessages();
    return 1;
}

// wParam 1 saves the file, 0 opens it once it is there.
LResult CMainFrame::OnDownloadToFolder(WParam save, LParam lParam)
{
    const TakenRecord record(Message::MainFrame::DownloadToFolder, lParam);
    if (!record)
        return 0;
    // The two values are lent for the call, as the record is freed on return. A save of 0 turns
    // into true for the last argument.
    CWebPopupMenu::DownloadToFolder(record->first, record->second, save == 0);
    return 1;
}

LResult CMainFrame::OnShowFilesDownload()
{
    CFilesDownloadDlg *dialog = GetFilesDownloadDlg();
    if (dialog) {
        // The frame takes no notices from the dialog, so it has no owner to tell.
        if (dialog->HasWindow())
            dialog->show();
        else
            dialog->Create(nullptr);
    }
    PumpPendingMessages();
    return 0;
}

LResult CMainFrame::OnShowBar(WParam bar, LParam show)
{
    QWidget *panel = nullptr;
    switch (bar) {
    case Command::SidePanels:
        panel = GetTalPanel();
        break;
    case Command::FileTransfers:
        // A panel never made has nothing to hide.
        panel = show || m_fileTransferPanel ? GetFileTransferPanel() : nullptr;
        break;
    case Command::SearchPanel:
        // Leaves before the CheckCommand below, so this bar's command mark is not touched and the
        // answer is 0 even when the panel changed.
        if (CSearchPanel *search = GetSearchPanel())
            search->setVisible(show != 0);
        return 0;
    default:
        return 0;
    }
    if (panel)
        panel->setVisible(show != 0);
    // The mark follows the request even when there is no panel. Hiding a transfer panel that was
    // never made leaves panel null, clears the mark and answers 1.
    m_mail.CheckCommand(int(bar), show != 0);
    return 1;
}
