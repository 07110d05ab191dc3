/*
 * Runs one window of the web desktop, which shows a web view or a file view above a status bar. A
 * Make function builds the frame, registers it and starts its CWebThread, which holds the views.
 * Messages enter at HandleMessage and are answered here or posted on to that thread. What the
 * views report (kind, back, forward, loading, title, icon) is kept in members, and the enabled
 * commands and the toolbar icon follow it only while this window is the active one. Closing has
 * two steps: the close hides and reports the window and sets m_closed, and a later teardown
 * message stops the thread and deletes the frame.
 */
#include "app/webwindow/CWebFrame.h"

#include "app/shell/PumpPendingMessages.h"
#include "app/webwindow/CWebFrameClient.h"
#include "app/webwindow/CWebThread.h"
#include "app/webwindow/FramePlacement.h"
#include "app/webwindow/TextSizeProfile.h"
#include "controls/MessageBoxes.h"
#include "controls/RepaintHold.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CollectorMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/StatusMsg.h"
#include "core/messages/WebViewMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/AddressRecord.h"
#include "core/net/CDocType.h"
#include "core/net/CTalSession.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalGC.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "gui/CToolbarPanel.h"
#include "gui/CWebStatus.h"
#include "gui/VirtualKey.h"
#include "platform/Messenger.h"
#include "webview/CRecentHistoryManager.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalView.h"
#include "webview/WebViewHost.h"
#include "webview/CWebView.h"
#include "webview/CWebViewDlg.h"
#include "webview/DesktopGeometry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStyle>

#include <exception>

using Platform::Hwnd;
using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using WinMsgCom::TalUrl;

namespace {


// Commands a web view alone can run: enabled in kind 12, disabled in kind 13.
constexpr int webViewCommands[] = {Command::SaveAs,        Command::Print,          Command::AutoRefresh,
                                   Command::FindInPage,    Command::PrintPreview,   Command::PageSetup,
                                   Command::PageProperties, Command::Undo,          Command::Cut,
                                   Command::Copy,          Command::Paste,          Command::SelectAll,
                                   Command::SynchTextSize, Command::TextSmallest,   Command::TextSmaller,
                                   Command::TextMedium,    Command::TextLarger,     Command::TextLargest,
                                   Command::PageErrors};

// Page commands any view can run: home and refresh.
constexpr int pageCommands[] = {Command::HomePage, Command::Refresh};

// Both tests look for the text anywhere in the address, so an address that merely contains one of
// them counts as well. RegClosedURL uses this to keep such pages out of the recently closed list.
bool IsBlankOrInternal(const QString &url)
{
    return url.contains(QLatin1String("about:blank")) || url.contains(WinMsgCom::CTalMsg::StartPageName);
}

// The bar container lists the address among the recently closed windows.
void AddClosedWindowUrl(const TalUrl &url)
{
    CToolbarPanel::RegisterClosedUrl(&url);
}

} // namespace

// Only the widgets are built here. The window id, the registration and the thread come with Create
// and StartThread, so a frame that is just constructed cannot navigate yet.
CWebFrame::CWebFrame()
{
    // Feed addresses are recognised by these patterns program-wide.
    if (XmlObj::CDocType::Instance().GetCount() == 0) {
        // The pattern list is shared by the program, so it is filled only while it is empty; a
        // second window finds it filled and adds nothing.
        XmlObj::CDocType::Instance().AddPattern(QStringLiteral(".rss"));
        XmlObj::CDocType::Instance().AddPattern(QStringLiteral(".RSS"));
    }
    auto *client = new CWebFrameClient;
    m_viewArea = new QWidget(client);
    // The filter lets eventFilter see the area's resizes and new children, and it is what keeps
    // the views as large as the area.
    m_viewArea->installEventFilter(this);
    m_statusBar = new WinMsgCom::CWebStatus(client);
    m_statusBar->setFixedHeight(StatusBarHeight);
    client->SetParts(m_viewArea, m_statusBar);
    // The sub-window takes ownership of the client here, and with it of the view area and the
    // status bar, which are its children.
    setWidget(client);
    SetKindIcon(0);
}

// After a normal teardown the thread may already be gone, in which case the pointer is null and
// the delete does nothing. A thread whose Start failed is also freed here.
CWebFrame::~CWebFrame()
{
    // A thread whose quit never arrived goes with its window.
    delete m_thread.data();
}

// Web pages, folders and FTP sites have their own picture; any other kind, such as the 0 that a
// closing window sets, gets the plain file icon.
QIcon CWebFrame::KindIcon(int kind)
{
    QStyle *look = QApplication::style();
    switch (kind) {
    case KindWeb:
    case KindWebPage:
        return look->standardIcon(QStyle::SP_DesktopIcon);
    case KindFile:
        return look->standardIcon(QStyle::SP_DirIcon);
    case KindFtp:
        return look->standardIcon(QStyle::SP_DriveNetIcon);
    default:
        return look->standardIcon(QStyle::SP_FileIcon);
    }
}

void CWebFrame::SetKindIcon(int kind)
{
    // The icon is kept as well as shown, because PublishIcon later sends m_icon to the toolbar
    // panel.
    m_icon = KindIcon(kind);
    setWindowIcon(m_icon);
}

// Makes the window without a thread. On false the frame may already be shown or registered, and
// the Make functions then drop it. Standard exceptions are logged and turned into false, so
// callers need only test the result.
bool CWebFrame::Create(CTalDesktop *desktop, int kind)
{
    try {
        SetKindIcon(kind);
        if (!CTalFrame::Create(desktop, QString(), GetNewFrameRect(), true))
            return false;
        const quint32 id = quint32(GetWindowId());
        if (!RegisterWebHandle(GetWebHandle()))
            return false;
        m_statusBar->Create(id, this, handle());
        // Has to come before PublishIcon and the security report below, since both are sent only
        // for the active window.
        MakeActive(id);
        // The task bar image is chosen by kind: web gives 1, folder 5, FTP 4. Other kinds give 0,
        // among them KindWebPage, with which CreateForUrl opens every address that is not a drive
        // path.
        const int image = kind == KindWeb ? 1 : kind == KindFile ? 5 : kind == KindFtp ? 4 : 0;
        SetTaskInfo(QStringLiteral(" "), QStringLiteral(" "), image, false);
        PublishIcon();
        if (IsActiveWebWindow())
            Messenger::postMessage(GetToolbarPanelHwnd(), Message::Bars::BandState,
                                   Message::WParamOf(Message::Bars::BandReport::Security), 0);
        return true;
    } catch (const std::exception &error) {
        WriteErrorLog(error, false, QStringLiteral("CWebFrame::Create"));
        return false;
    }
}

bool CWebFrame::CreateForFtpLogin(CTalDesktop *desktop, const FtpLogin *login)
{
    // The login is tested first, so a null one fails before a window has been made.
    if (!login || !Create(desktop, KindFtp))
        return false;
    return StartThread(new CWebThread(quint32(GetWindowId()), login));
}

bool CWebFrame::CreateForUrl(CTalDesktop *desktop, const TalUrl *url, bool newWindow, bool requestFlag)
{
    if (!url)
        return false;
    // A drive path such as C:\temp names a folder.
    const bool drivePath = url->GetHref().indexOf(QLatin1Char(':')) == 1;
    // In C:\temp the colon has index 1, so the window opens as KindFile. In an address that starts
    // with http: it has index 4, and an empty address gives -1; both open as KindWebPage.
    if (!Create(desktop, drivePath ? KindFile : KindWebPage))
        return false;
    return StartThread(new CWebThread(quint32(GetWindowId()), url, newWindow, requestFlag));
}

// Passes an address object that is empty, not a null pointer, because CreateForUrl refuses null.
// The third argument marks the request as a new window.
bool CWebFrame::CreateForNewWindow(CTalDesktop *desktop, bool requestFlag)
{
    const TalUrl empty;
    // The thread makes its view before it returns, so there is nothing to wait for.
    return CreateForUrl(desktop, &empty, true, requestFlag);
}

// Takes ownership of the thread. It is stored before Start, so the frame can reach it while it
// starts, and the destructor frees it when Start fails and this returns false.
bool CWebFrame::StartThread(CWebThread *thread)
{
    m_thread = thread;
    if (!thread->Start(m_viewArea))
        return false;
    if (IsMaximizeAllMode()) {
        Maximize(true);
        ShowFrame(1, true);
    } else {
        // With the caption option on, the value 0 asks for a hidden frame caption: OnUpdateUI
        // reads show as false, finds IsCaptionHidden() also false on a new window, and so switches
        // the caption.
        if (GetWindowsOptions().IsCaptionEnabled())
            OnUpdateUI(Message::WParamOf(Message::WebFrame::FrameState::Caption), 0);
        // Mode 1 with 1 as the second value gives the window the next cascade position and shows
        // it; a second value other than 1 would keep its present left edge.
        OnPlacement(1, 1);
    }
    return true;
}

CWebThread *CWebFrame::Thread() const
{
    return m_thread;
}

bool CWebFrame::IsActiveWebWindow() const
{
    return IWebWindows::active() == GetWindowId();
}

// The owner of the web windows keeps which one is active.
void CWebFrame::MakeActive(quint32 id)
{
    // Without an installed owner nothing is recorded and the call has no effect.
    if (IWebWindows *owner = IWebWindows::installed())
        owner->setActiveWindow(id);
}

// Returns false and drops the message when no thread runs. The callers in this class ignore the
// result, so a command sent to a window without a thread simply has no effect.
bool CWebFrame::PostToThread(quint32 msg, WParam wParam, LParam lParam)
{
    if (!HasRunningThread())
        return false;
    return Messenger::postThreadMessage(m_thread->threadId(), msg, wParam, lParam);
}

LResult CWebFrame::OnNavigate(WParam kind, LParam lParam)
{
    // The thread is a message context on this thread: it is called, not
    // posted to. A delivered record is the frame's, also when it is refused.
    using Message::WebFrame::NavigateKind;
    if (Message::CodeOf<NavigateKind>(kind) == NavigateKind::FtpLogin) {
        const WinMsgCom::TakenRecord login(Message::WebFrame::Navigate.With<NavigateKind::FtpLogin>(), lParam);
        // The login is taken out of lParam before this test, so the record belongs to the frame
        // even when no thread can use it.
        if (!login || !HasRunningThread())
            return 0;
        m_thread->OpenFtpLogin(*login);
        ShowIfMinimized();
        return 1;
    }
    // Any other code is an address, as the frame has always read it.
    const WinMsgCom::TakenRecord address(Message::WebFrame::Navigate.With<NavigateKind::Address>(), lParam);
    if (!address)
        return 0;
    // The 1 means that the window took the request, not that the page opened; Navigate also
    // returns true for an address that may not be opened.
    return Navigate(address->GetString(), AddressRecord::KindOf(address.get())) ? 1 : 0;
}

// Returns false only when no thread runs. An address whose kind is not openable is not loaded, but
// the window is still brought back from the task bar and the result is still true.
bool CWebFrame::Navigate(const QString &address, AddressKind kind)
{
    if (!HasRunningThread())
        return false;
    // A sender that classified the address reported its refusal; one that
    // did not leaves both to this window, which took the request.
    if (kind == AddressKind::Unclassified)
        kind = CTalSession::ClassifyAndReport(address);
    if (CTalSession::IsOpenable(kind))
        m_thread->Navigate(address, kind);
    ShowIfMinimized();
    return true;
}

void CWebFrame::ShowIfMinimized()
{
    if (GetState() != StateMinimized)
        return;
    // While all windows are kept maximised the window has to return filling the desktop, so it is
    // maximised and not restored to its old place.
    if (IsMaximizeAllMode())
        Maximize(true);
    else
        Restore();
}

// The owner of the web windows keeps the window limit.
bool CWebFrame::WindowLimitReached()
{
    // Without an installed owner no limit applies, and new windows are allowed.
    IWebWindows *owner = IWebWindows::installed();
    return owner && owner->windowLimitReached();
}

bool CWebFrame::HasRunningThread() const
{
    // The object can exist without a running thread, so the id is tested too; it is what
    // PostToThread addresses.
    return m_thread && m_thread->threadId();
}

void CWebFrame::PostToMainFrame(quint32 msg, WParam wParam, LParam lParam)
{
    Messenger::postMessage(GetMainFrameHwnd(), msg, wParam, lParam);
}

// WebViewId gives the web view and any other id the file view. The result is 0 without a thread,
// for a view that has not been made, or for one that receives no messages, so callers test it
// before they send.
Hwnd CWebFrame::ViewHwnd(int childId) const
{
    if (!m_thread)
        return 0;
    auto *receiver = dynamic_cast<Platform::MessageReceiver *>(
        childId == CWebThread::WebViewId ? static_cast<QWidget *>(m_thread->WebView()) : m_thread->FileView());
    return receiver ? receiver->handle() : 0;
}

// Both handles are read before the first send, and each send finishes before the next view is
// told. The flag decides only the order: teardown after a failure tells the file view first.
void CWebFrame::SendToViews(quint32 msg, bool fileViewFirst)
{
    const Hwnd web = ViewHwnd(CWebThread::WebViewId);
    const Hwnd file = ViewHwnd(CWebThread::FileViewId);
    const Hwnd order[] = {fileViewFirst ? file : web, fileViewFirst ? web : file};
    for (const Hwnd view : order) {
        if (view)
            Messenger::sendMessage(view, msg, 0, 0);
    }
}

// The toolbar shows the icon of one window, so a window in the background sends nothing;
// OnActivated calls this again when its turn comes.
void CWebFrame::PublishIcon()
{
    if (!IsActiveWebWindow())
        return;
    auto *record = new IconObjectEx::SiteIcon(true);
    // The record carries the window id along with the 16 by 16 picture, so the receiver can tell
    // whose icon it is.
    record->SetItem(GetWindowId());
    record->SetIcon(m_icon.pixmap(16, 16).toImage());
    WinMsgCom::PostRecord(GetToolbarPanelHwnd(), Message::Bars::BandState.With<Message::Bars::BandReport::SiteIcon>(),
                          record);
    m_statusBar->RefreshSecureState();
}

// Keeps the title in every case, because OnActivated and a caption shown again pass m_title back
// in. The active window hands its title to the main window's caption in maximise-all mode and
// leaves its own caption unchanged.
void CWebFrame::SetTitle(const QString &title)
{
    m_title = title;
    if (IsActiveWebWindow() && IsMaximizeAllMode()) {
        WinMsgCom::PostText(GetMainFrameHwnd(), Message::MainFrame::Caption, 0, title);
        return;
    }
    setWindowTitle(title);
}

void CWebFrame::OnActivated()
{
    // A window on its way out must not become the active one again, so an activation that arrives
    // late is ignored.
    if (IsClosing() || m_closed)
        return;
    const quint32 id = quint32(GetWindowId());
    CTalFrame::OnActivated();
    // Comes before the publishing below: PublishCommandStates and PublishIcon do nothing for a
    // window that is not active, and SetTitle would write to the frame's own caption instead of
    // the main window's in maximise-all mode.
    MakeActive(id);
    PostToThread(Message::WebThread::Activate);
    if (m_viewKind == CWebThread::KindWeb) {
        CheckCommand(Command::SynchTextSize, IsSynchText());
        const int size = GetProgramTextSize();
        // Only sizes 1 to 5 have a menu entry. The sum relies on the five size commands following
        // SynchTextSize directly: size 1 is SynchTextSize + 1 and size 5 is SynchTextSize + 5.
        if (size >= 1 && size <= 5)
            CheckRadioCommand(Command::TextSmallest, Command::TextLargest, Command::SynchTextSize + size);
    }
    PublishCommandStates();
    PublishIcon();
    SetTitle(m_title);
    MakeActive(id);
}

// Hides and empties the window and tells the main frame, but unlike OnCloseWindow it does not call
// NotifyClosed. The thread and the frame stay alive until the teardown message; a second call
// returns at once.
void CWebFrame::Close()
{
    if (m_closed)
        return;
    // Runs while the view can still be asked for its address, and before the window counts as
    // closed.
    RegClosedURL();
    SetClosing(true);
    if (GetState() == StateMaximized || GetState() == StateNativeMaximized)
        Restore();
    hide();
    SetKindIcon(0);
    SetTitle(QStringLiteral(" "));
    m_statusBar->Reset();
    ReportClosed();
    // Set last: from here on title, icon, view type and status bar reports no longer change the
    // window, and both close paths return at once.
    m_closed = true;
}

// Closes the window for the user or for another part of the program. With noReport set, neither
// the main frame nor NotifyClosed hears of it; the window is still hidden and marked closed.
void CWebFrame::OnCloseWindow(bool noReport)
{
    if (m_closed)
        return;
    // Read before Restore, which changes it, so that NotifyClosed gets the state in which the
    // window was closed.
    const int state = GetState();
    RegClosedURL();
    SetClosing(true);
    if (state == StateMaximized || state == StateNativeMaximized)
        Restore();
    hide();
    if (!noReport) {
        ReportClosed();
        NotifyClosed(state);
    }
    m_closed = true;
    SetKindIcon(0);
}

// Returns true only when there is a main frame and it answers 1. Both close paths ignore the
// result and go on.
bool CWebFrame::ReportClosed()
{
    // Lent, so the main frame is done with the record when the send returns.
    CWebHandle record;
    record.SetId(GetWindowId());
    record.SetType(CWebHandle::WebViewType);
    const Hwnd main = GetMainFrameHwnd();
    return main && WinMsgCom::Ask(main, Message::MainFrame::WindowClosed, 0, record) == 1;
}

// Enters the page among the recently closed ones, unless the view gives no address or the address
// is empty, blank or the start page.
void CWebFrame::RegClosedURL()
{
    hide();
    // Posted after the hide above, so by the time the main frame looks for a visible window to
    // activate, this one is no longer among them.
    if (IsActiveWebWindow())
        PostToMainFrame(Message::MainFrame::ActivateVisible, 0, 0);
    TalUrl url;
    if (OnQueryUrl(&url) != 1)
        return;
    if (url.GetHref().isEmpty() || IsBlankOrInternal(url.GetHref()))
        return;
    AddClosedWindowUrl(url);
}

// Answers 1 for the call that tears the window down and 0 for each later one. Normally the thread
// is told to quit before the window is unregistered; after a failure the file view is told first
// and the quit comes last.
LResult CWebFrame::OnDestroyFrame(WParam wParam)
{
    if (m_teardownStarted)
        return 0;
    // Set before any message goes out, because the sends below run other code that could bring a
    // second teardown message back here.
    m_teardownStarted = true;
    if (m_destroyed)
        return 0;
    hide();
    const bool failed =
        Message::CodeOf<Message::WebFrame::TeardownKind>(wParam) == Message::WebFrame::TeardownKind::AfterFailure;
    SendToViews(Message::PrepareToClose, failed);
    if (!failed)
        PostToThread(Platform::QuitMessage);
    CWebHandle registered;
    CopyWebHandle(registered);
    UnregisterWebHandle(&registered);
    if (failed)
        PostToThread(Platform::QuitMessage);
    m_destroyed = true;
    // The deletion waits for the event loop, so the message handler that called this can still
    // return through a living frame.
    deleteLater();
    return 1;
}

void CWebFrame::Refresh()
{
    if (!IsClosing())
        PostToThread(Message::WebFrame::Refresh);
}

void CWebFrame::ShowView()
{
    PostToThread(Message::WebThread::Show, 0, 0);
}

void CWebFrame::HideViews()
{
    PostToThread(Message::WebThread::Park);
}

void CWebFrame::KeepOpen()
{
    // The base call comes first because it changes the flag; the line below sends the thread the
    // new value.
    CTalFrame::KeepOpen();
    PostToThread(Message::WebThread::KeepOpen, 0, IsKeepOpen() ? 1 : 0);
}

void CWebFrame::ShowWndCaption()
{
    CTalFrame::ShowWndCaption();
    // The value matches the state the base has just set, so OnUpdateUI does not switch the caption
    // a second time. A caption that is now shown gives 1, and there the call's effect is to write
    // the page's title into it.
    OnUpdateUI(Message::WParamOf(Message::WebFrame::FrameState::Caption), IsCaptionHidden() ? 0 : 1);
}

// Commands are shared by all windows, so only the active window may set them; otherwise a page
// loading in the background would change the buttons of the page in front.
bool CWebFrame::PublishesCommandStates() const
{
    return IsActiveWebWindow() && !IsClosing() && !m_closed;
}

// Sets every page command for the current view. With a file view, home and refresh are enabled and
// the web-only commands are not; with no view, both groups are disabled.
void CWebFrame::PublishCommandStates()
{
    if (!PublishesCommandStates())
        return;
    const bool web = m_viewKind == CWebThread::KindWeb;
    const bool view = web || m_viewKind == CWebThread::KindFile;
    for (const int id : webViewCommands)
        EnableCommand(id, web);
    for (const int id : pageCommands)
        EnableCommand(id, view);
    for (const int id : {Command::Back, Command::Forward, Command::Stop})
        EnableCommand(id, PageCommandState(id));
}

// A page's back, forward or stop changes several times a navigation: each
// change tells its own command, and the others stand as they were told.
void CWebFrame::PublishCommandState(int id)
{
    if (PublishesCommandStates())
        EnableCommand(id, PageCommandState(id));
}

bool CWebFrame::PageCommandState(int id) const
{
    const bool web = m_viewKind == CWebThread::KindWeb;
    switch (id) {
    case Command::Back:
        // A file view can offer Back too, when its thread says that there is something to go back
        // to; Forward and Stop need a web view.
        return web ? m_canGoBack
                   : m_viewKind == CWebThread::KindFile && m_thread && m_thread->CanGoBackFromFileView();
    case Command::Forward:
        return web && m_canGoForward;
    default:
        return web && m_loading;
    }
}

// Takes the state reports of the views: code 0 gives the kind of view, Back, Forward and Stop
// carry 1 for available or loading, and Caption carries 1 for shown. A report is stored even when
// the window is not active, and OnActivated publishes it later.
LResult CWebFrame::OnUpdateUI(WParam code, LParam value)
{
    switch (code) {
    case 0:
        m_viewKind = int(value);
        if (m_viewKind == CWebThread::KindWeb || m_viewKind == CWebThread::KindFile) {
            PublishCommandStates();
            return 1;
        }
        return m_viewKind == CWebThread::KindNone ? 1 : 0;
    case Command::Back:
        m_canGoBack = value == 1;
        PublishCommandState(Command::Back);
        return 1;
    case Command::Forward:
        m_canGoForward = value == 1;
        PublishCommandState(Command::Forward);
        return 1;
    case Command::Stop: {
        // Worked out before m_loading is overwritten. With m_loading true and value 0 a load has
        // ended; with m_loading false and value 0 nothing was loading, and the hold stays.
        const bool ended = m_loading && value != 1;
        m_loading = value == 1;
        PublishCommandState(Command::Stop);
        // A load that ends without a new title ends the hold of a typed
        // address; a new view's report that nothing loads yet does not.
        if (ended)
            EndTypedAddressHold();
        return 1;
    }
    case Message::WParamOf(Message::WebFrame::FrameState::Caption): {
        const bool show = value == 1;
        // The two are equal when the wish and the present state differ: show true with a hidden
        // caption, or show false with a visible one. Only then is the caption switched, so a
        // repeated request does not turn it back.
        if (IsCaptionHidden() == show)
            CTalFrame::ShowWndCaption();
        // A caption shown again carries the page's title, which the main
        // window's caption held meanwhile.
        if (show)
            SetTitle(m_title);
        return 0;
    }
    default:
        return 0;
    }
}

// The start holds the window's painting until the main window is built;
// only the hold of a typed address ends with its page.
void CWebFrame::EndTypedAddressHold()
{
    // Drops a wait for the next frame that is still pending, so that it cannot fire later and end
    // the hold of an address typed afterwards.
    disconnect(m_holdEndsAtFrame);
    if (!IsStartupInProgress())
        RepaintHold::Release(this);
}

// The page's title comes before the page has drawn. Ended at the view's next
// frame, the hold draws the window's changes and the new page in one go;
// ended at the title, the window would be composed whole once for the
// changes and again for the page a moment later.
void CWebFrame::EndTypedAddressHoldAtFrame()
{
    // A connection that already exists means that an earlier title is waiting for the frame, so a
    // second title does not start another wait.
    if (IsStartupInProgress() || !RepaintHold::IsHeld(this) || m_holdEndsAtFrame)
        return;
    m_holdEndsAtFrame = WebViewHost::AtNextFrame(this, this, [this] { EndTypedAddressHold(); });
    // When no connection could be made no frame will be reported, so the hold is ended here;
    // otherwise the window would stay unpainted until the load ends.
    if (!m_holdEndsAtFrame)
        EndTypedAddressHold();
}

void CWebFrame::OnTitleReport(LParam lParam)
{
    QString title;
    bool named = true;
    {
        // Title and flag are copied out inside this block, so the record is released before the
        // work below. It is also taken when the window is closed, because the delivered record
        // belongs to the frame.
        const WinMsgCom::TakenRecord option(Message::WebFrame::Status.With<Message::StatusKind::Title>(), lParam);
        if (!option)
            return;
        title = option->GetText();
        named = option->GetState();
    }
    if (m_closed)
        return;
    // Blank and start pages show as spaces, so their internal names do not appear in the caption
    // or on the task bar.
    if (title == QLatin1String("about:blank") || title.contains(WinMsgCom::CTalMsg::StartPageName))
        title = QStringLiteral("  ");
    SetTitle(title);
    // A typed address holds the window's painting until its page names
    // itself, or its load ends: the address standing in for the title comes
    // before the page has anything to show.
    if (named)
        EndTypedAddressHoldAtFrame();
    if (IsActiveWebWindow() && GetWindowsOptions().IsCaptionEnabled()) {
        WinMsgCom::PostText(GetMainFrameHwnd(), Message::MainFrame::Caption, 0, title);
    }
    // Sent whether or not this window is active, because the task panel has an entry for windows
    // in the background as well.
    auto *status = new MessageCode::StatusMsg(true);
    status->SetId(GetWindowId());
    status->SetMsg(title);
    WinMsgCom::PostRecord(GetTaskPanelHwnd(), Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::Title>(),
                          status);
}

void CWebFrame::OnSiteIcon(const IconObjectEx::SiteIcon *icon)
{
    if (!icon || m_closed)
        return;
    // An icon can arrive after the window has moved on to another page. Such an icon, or a record
    // without a picture, sets the general web icon and does not reach the task panel.
    if (!icon->HasIcon() || !IsIconOfPage(*icon)) {
        SetKindIcon(KindWeb);
        PublishIcon();
        return;
    }
    if (!GetWindowsOptions().IsCaptionEnabled()) {
        const QPixmap picture = QPixmap::fromImage(icon->GetIcon());
        // Picture data that cannot be turned into a pixmap falls back to the general web icon, so
        // m_icon is not left empty.
        m_icon = picture.isNull() ? KindIcon(KindWeb) : QIcon(picture);
        setWindowIcon(m_icon);
    }
    // The monitor's record lives only during its send: the task panel gets a copy.
    auto *copy = new IconObjectEx::SiteIcon(true);
    copy->Copy(*icon);
    WinMsgCom::PostRecord(GetTaskPanelHwnd(),
                          Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::SiteIcon>(), copy);
    PublishIcon();
}

// The task bar shows the view's own picture until a site's icon comes.
void CWebFrame::PostKindToTaskPanel(int type)
{
    const QString name = type == KindWeb ? QStringLiteral("_WebView")
                         : type == KindFile ? QStringLiteral("_FileView")
                         : type == KindFtp  ? QStringLiteral("_FtpView")
                                            : QString();
    if (name.isEmpty())
        return;
    auto *record = new IconObjectEx::SiteIcon(true);
    record->SetItem(GetWindowId());
    record->SetLoaded(true);
    record->SetKeyByDomain(true);
    record->SetDomain(name);
    WinMsgCom::PostRecord(GetTaskPanelHwnd(),
                          Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::SiteIcon>(), record);
}

// Asks the web view for its present address and compares that page's icon key with the key stored
// in the icon. Without a web view in front, or with an empty address, no icon belongs to the page.
bool CWebFrame::IsIconOfPage(const IconObjectEx::SiteIcon &icon) const
{
    const Hwnd view = ViewHwnd(CWebThread::WebViewId);
    if (!view || m_viewKind != CWebThread::KindWeb)
        return false;
    QString url;
    WinMsgCom::Ask(view, Message::UrlQuery, 0, url);
    return !url.isEmpty() && CTalView::SiteIconKey(QUrl(url)) == icon.GetUrl();
}

// Splits the reports by kind. A closed window still answers 1 for title, icon and view type but
// changes nothing, while an option whose record is missing and an unknown kind answer 0.
LResult CWebFrame::OnStatus(WParam kind, LParam lParam)
{
    using Message::StatusKind;
    using Message::WebFrame::Status;
    switch (Message::CodeOf<StatusKind>(kind)) {
    case StatusKind::Title:
        OnTitleReport(lParam);
        return 1;
    case StatusKind::SiteIcon:
        OnSiteIcon(WinMsgCom::AskedOf(Status.With<StatusKind::SiteIcon>(), lParam));
        return 1;
    case StatusKind::ViewType:
        if (!m_closed) {
            const int type = int(lParam);
            // A type outside the three known ones becomes 0, which gives the plain file icon.
            SetKindIcon(type == KindWeb || type == KindFile || type == KindFtp ? type : 0);
            PublishIcon();
            PostKindToTaskPanel(type);
        }
        return 1;
    case StatusKind::StatusOption:
    case StatusKind::Progress: {
        // Both carry a status bar option.
        const WinMsgCom::TakenRecord option(Status.With<StatusKind::StatusOption>(), lParam);
        if (!option)
            return 0;
        // The record has been taken by now, so it is released on return even when a closing window
        // does not show it.
        if (!m_closed && !IsClosing())
            m_statusBar->ShowOption(option.get());
        return 1;
    }
    default:
        // Another code hands over no record.
        return 0;
    }
}

// Places the window at full desktop height. It returns 0 when it cannot act: the window is
// closing, it lies in no desktop, or the mode is not 1.
LResult CWebFrame::OnPlacement(WParam mode, LParam lParam)
{
    if (IsClosing() || m_closed || !mdiArea())
        return 0;
    const QSize desktop = mdiArea()->viewport()->size();
    const FramePlacement::Options options = FramePlacement::Options::FromWindowsOptions();
    if (mode != 1)
        return 0;
    // Maximised and minimised windows keep their geometry, yet the request counts as handled.
    if (IsMaximizeAllMode() || GetState() == StateMinimized)
        return 1;
    // Only the left edge is chosen here: the next cascade step for a new window, the present edge
    // for one being arranged again. PlaceFullHeight works out the rest from the desktop size and
    // the options.
    const int x = lParam == 1 ? GetNextCascadePos(false).x() : geometry().left();
    const FramePlacement::Result placed = FramePlacement::PlaceFullHeight(desktop, x, options);
    setGeometry(placed.geometry);
    if (lParam == 1)
        ShowFrame(1, true);
    // Comes last, since messages handled here can change this window; nothing after it in this
    // method reads the frame's state.
    PumpPendingMessages();
    return 1;
}

// Type 2 first shrinks the window to 100 by 100 pixels; other types keep the size. A closing
// window ignores the call, so it cannot reappear after it has been hidden.
void CWebFrame::ShowFrame(WParam type, bool visible)
{
    if (IsClosing())
        return;
    if (type == 2)
        resize(100, 100);
    if (!visible) {
        hide();
        return;
    }
    show();
    raise();
    // Only the window that the owner already holds as active gets the desktop's activation;
    // raising another one does not take it away.
    if (mdiArea() && IsActiveWebWindow())
        mdiArea()->setActiveSubWindow(this);
}

LResult CWebFrame::OnQueryState(CTalGC::ObjStatus *status)
{
    if (!status)
        return 0;
    const Hwnd view = ViewHwnd(CWebThread::WebViewId);
    // A window without a view holds nothing worth keeping.
    status->SetStatus(view ? int(Messenger::sendMessage(view, Message::QueryState, 0, 0)) : CTalGC::StatusEmpty);
    return 1;
}

// Fills the caller's record with the page of the view in front. It returns 1 when the record is
// filled and 0 when there is no thread or no view to ask, so callers must test either the result
// or the address.
LResult CWebFrame::OnQueryUrl(TalUrl *url)
{
    if (!url || !m_thread)
        return 0;
    if (m_viewKind == CWebThread::KindFile) {
        const Hwnd view = ViewHwnd(CWebThread::FileViewId);
        return view && WinMsgCom::Ask(view, Message::QueryPage, 0, *url) == 1 ? 1 : 0;
    }
    if (m_viewKind != CWebThread::KindWeb || !m_thread->WebView())
        return 0;
    const Hwnd view = ViewHwnd(CWebThread::WebViewId);
    if (view && WinMsgCom::Ask(view, Message::QueryPage, 0, *url) == 1)
        return 1;
    // A view that does not answer still has its address.
    url->SetHref(m_thread->WebView()->GetLocationURL());
    url->SetLabel(m_thread->WebView()->GetLocationName());
    return 1;
}

void CWebFrame::OnSynchTextSize(WParam kind, LParam lParam)
{
    if (Message::CodeOf<Message::WebFrame::TextSizeKind>(kind) == Message::WebFrame::TextSizeKind::Key) {
        // A size key is turned into the command the menu would send: the key 3 gives size 3 and
        // posts SynchTextSize + 3. Size 0, for other keys, posts nothing.
        if (const int size = TextSizeOfKey(int(lParam)))
            PostToThread(quint32(Command::SynchTextSize + size));
        return;
    }
    // Any kind other than Key goes straight to the web view, with the requested size still in
    // lParam.
    if (const Hwnd view = ViewHwnd(CWebThread::WebViewId))
        Messenger::sendMessage(view, Message::WebFrame::TextSize, 0, lParam);
}

// The size a text size key asks for: its own for 1 to 5 (either row of
// digits), one step from the page's for Up and Down; 0 for any other key.
int CWebFrame::TextSizeOfKey(int key) const
{
    if (key >= '1' && key <= '5')
        return key - '0';
    // Numpad0 + 3 gives 3, like the 3 in the upper row. The 0 keys of both rows lie outside the
    // ranges.
    if (key >= VirtualKey::Numpad0 + 1 && key <= VirtualKey::Numpad0 + 5)
        return key - VirtualKey::Numpad0;
    if (key != VirtualKey::Up && key != VirtualKey::Down)
        return 0;
    const CWebView *view = m_thread ? m_thread->WebView() : nullptr;
    if (!view)
        return 0;
    // Up at size 5 gives 6 and is brought back to 5; Down at size 1 gives 0 and stays at 1. The
    // result is therefore a valid size even at the ends.
    const int size = view->GetTextSize() + (key == VirtualKey::Up ? 1 : -1);
    return qBound(1, size, 5);
}

// True means that the command is dealt with, also when a closing window or the window limit drops
// it. False is returned only for ids outside the ranges: HandleMessage then asks the base class,
// and OnRouteCommand posts the id to the thread.
bool CWebFrame::OnCommand(int id)
{
    // These ranges depend on the numeric order of the command ids; a command added outside them is
    // not recognised here until its range is listed.
    const bool known = (id >= int(Command::DuplicateWindow) && id <= int(Command::FindInPage))
        || (id >= int(Command::SynchTextSize) && id <= int(Command::PageErrors))
        || (id >= int(Command::HomePage) && id <= int(Command::StopAllWindows))
        || (id >= int(Command::OpenPageInNewWindow) && id <= int(Command::PopOut))
        || (id >= int(Command::SavePageButton) && id <= int(Command::PropertiesButton));
    if (!known)
        return false;
    if (IsClosing() || m_closed)
        return true;
    if (id == Command::DuplicateWindow || id == Command::OpenPageInNewWindow) {
        if (!WindowLimitReached())
            PostToThread(Message::WebThread::Duplicate);
        return true;
    }
    switch (id) {
    case Command::SaveSession:
        PostToMainFrame(Message::MainFrame::RunCommand, Command::SaveSession, 0);
        return true;
    case Command::CloseWindow:
        OnCloseWindow(false);
        return true;
    case Command::CloseAll:
        PostToMainFrame(Message::MainFrame::CloseAll, Message::WParamOf(Message::MainFrame::CloseAllKind::Every),
                        LParam(GetWindowId()));
        return true;
    case Command::SynchTextSize:
        // The setting is changed first, so the check mark shows the new value, and then the thread
        // is told.
        SetSynchText(!IsSynchText());
        CheckCommand(Command::SynchTextSize, IsSynchText());
        PostToThread(quint32(id));
        return true;
    case Command::RefreshAllWindows:
        PostToMainFrame(Message::MainFrame::RefreshAll, 0, 0);
        return true;
    case Command::MinimizeAll:
    case Command::RestoreAll:
    case Command::CloseAllWindows:
    case Command::Cascade:
    case Command::TileVertically:
    case Command::TileHorizontally:
        // The command id itself is the message number the task panel receives, as these commands
        // concern all windows and not this page.
        Messenger::postMessage(GetTaskPanelHwnd(), quint32(id), 0, 0);
        return true;
    case Command::ReservedWindowCommand1:
    case Command::ReservedWindowCommand2:
    case Command::ReservedWindowCommand3:
        return true;
    case Command::CascadeVertically:
        Messenger::postMessage(GetTaskPanelHwnd(), Message::TaskPanel::Cascade, 0,
                               Message::LParamOf(Message::TaskPanel::CascadeKind::OwnPlacement));
        return true;
    case Command::WindowList:
        Messenger::postMessage(GetTaskPanelHwnd(), Message::TaskPanel::WindowList, 0, 0);
        return true;
    case Command::PopOut:
        PopOut();
        return true;
    default:
        break;
    }
    // Moves the radio mark to the chosen size and then falls through to the post below, where the
    // thread applies it.
    if (id >= int(Command::TextSmallest) && id <= int(Command::TextLargest))
        CheckRadioCommand(Command::TextSmallest, Command::TextLargest, id);
    // The page buttons in their order from Save on.
    static constexpr int toolbarCommands[] = {Command::SaveAs,  Command::Print,   Command::HomePage, Command::Back,
                                              Command::Forward, Command::Refresh, Command::Stop,     Command::FindInPage};
    // Button ids are translated by their distance from SavePageButton: SavePageButton + 3 becomes
    // Back. The table needs an entry for each id up to PropertiesButton, in the same order.
    if (id >= int(Command::SavePageButton) && id <= int(Command::PropertiesButton))
        id = toolbarCommands[id - Command::SavePageButton];
    PostToThread(quint32(id));
    return true;
}

// Opens the page in a dialog of its own at the same place on the screen and then closes this
// window. With the window limit reached, or in a window that is closing, nothing happens.
void CWebFrame::PopOut()
{
    if (IsClosing() || m_closed || WindowLimitReached())
        return;
    TalUrl url;
    // The result is not tested because a failed query leaves the address empty, and the check
    // below catches that.
    OnQueryUrl(&url);
    const QString address = url.GetHref();
    if (address.isEmpty() || address == CRegistry::GetBlankPageUrl()) {
        ShowMessageBox(GetLangString(Text::AddressCannotBeOpened), 0, this);
        return;
    }
    // The frame's own geometry is relative to the desktop, so the corner is converted to screen
    // coordinates for the separate dialog.
    const QRect place(mapToGlobal(QPoint(0, 0)), frameGeometry().size());
    std::unique_ptr<CWebViewDlg> dialog = CWebViewDlg::Open(address, &place, true, false);
    // If the dialog could not be opened, the window stays and the page is not lost.
    if (!dialog)
        return;
    // It deletes itself as it closes.
    dialog.release();
    // Posted, so the close runs after this method has returned. The 0 in lParam makes it a close
    // that reports to the main frame.
    Messenger::postMessage(handle(), Message::CloseWindow, 0, 0);
}

LResult CWebFrame::OnRouteCommand(WParam group, LParam command)
{
    switch (group) {
    case Command::FirstFavoritesCommand:
    case Command::InternetOptions:
    case Command::Help:
        // Commands of these three groups are answered as handled without any action in this
        // window.
        return 1;
    default:
        // An id that OnCommand does not know may still mean something to the thread, so it is
        // passed on unless the window is closing.
        if (!OnCommand(int(command)) && !IsClosing())
            PostToThread(quint32(command));
        return 1;
    }
}

// A listing never joins the web view's lists: Back's drop-down offers the
// page Back returns to, the one the web view still holds, and Forward's
// offers nothing, as Forward is greyed.
LResult CWebFrame::OnFileViewListMenu(bool back, LParam lParam)
{
    const WinMsgCom::TakenRecord point(Message::WebView::HistoryMenu, lParam);
    // The point is taken from lParam before the other tests, so its record is released even when
    // no menu is shown.
    if (!point)
        return 0;
    const CWebView *view = m_thread ? m_thread->WebView() : nullptr;
    if (!back || !view || !view->HasPage())
        return 0;
    CTalMenu menu;
    if (!CRecentHistoryManager::BuildMenu(menu, {view->CurrentPage()}))
        return 0;
    // Other events run while the menu is open and could delete this frame; the guarded pointer
    // then turns null, and the frame's members are not touched.
    QPointer<CWebFrame> self(this);
    const int command = menu.TrackPopupMenu(CTalMenu::RightButton, QPoint(point->left, point->top), this);
    // The menu was built from one page only, so its first entry stands for Back.
    if (self && command == Command::FirstListEntry)
        PostToThread(Message::WebThread::Back);
    return 1;
}

void CWebFrame::closeEvent(QCloseEvent *event)
{
    // Closing is two-staged: the window hides and reports; the collector ends it.
    event->ignore();
    OnCloseWindow(false);
}

bool CWebFrame::eventFilter(QObject *watched, QEvent *event)
{
    // Both views fill the area above the status bar; one of them is shown.
    if (watched == m_viewArea && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) {
        for (QObject *child : m_viewArea->children()) {
            if (auto *view = qobject_cast<QWidget *>(child))
                view->setGeometry(m_viewArea->rect());
        }
    }
    return CTalFrame::eventFilter(watched, event);
}

LResult CWebFrame::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    return HandleMessage(msg, wParam, lParam);
}

// Entry point for the messages sent to this window. What the frame does not handle goes to
// CTalFrame, while page messages are posted to the thread or sent to the web view.
LResult CWebFrame::HandleMessage(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::CloseWindow:
        // A value other than 0 in lParam closes the window without reporting it.
        OnCloseWindow(lParam != 0);
        return 1;
    case Message::WebFrame::Navigate:
        return OnNavigate(wParam, lParam);
    case Message::Placement:
        return OnPlacement(wParam, lParam);
    case Message::WebFrame::Status:
        return OnStatus(wParam, lParam);
    case Message::WebFrame::Teardown:
        return OnDestroyFrame(wParam);
    case Message::CommandState:
        return OnUpdateUI(wParam, lParam);
    case Message::InUse:
        PostToThread(Message::WebThread::Park, wParam, lParam);
        return 1;
    case Message::WebThread::Activate:
        if (!IsClosing())
            PostToThread(Message::WebThread::Activate);
        return 1;
    case Message::Collector::QueryState:
        return OnQueryState(WinMsgCom::AskedOf(Message::Collector::QueryState, lParam));
    case Message::Tick:
        if (!IsClosing())
            PostToThread(Message::Tick);
        return 1;
    case Message::ShowFrame:
        ShowFrame(wParam, lParam == 1);
        return 1;
    case Message::WebFrame::RouteCommand:
        return OnRouteCommand(wParam, lParam);
    case Message::QueryPage:
        return OnQueryUrl(WinMsgCom::AskedOf(Message::QueryPage, lParam));
    case Message::WebThread::Priority:
        PostToThread(Message::WebThread::Priority, wParam, lParam);
        return 1;
    case Message::WebView::Silent:
    case Message::WebView::HistoryMenu:
        if (msg == Message::WebView::Silent && IsClosing())
            return 0;
        // While a file view is in front, the web view's lists would not fit what is shown, so the
        // frame builds the menu itself; a wParam of 1 stands for Back.
        if (msg == Message::WebView::HistoryMenu && m_viewKind == CWebThread::KindFile)
            return OnFileViewListMenu(wParam == 1, lParam);
        if (const Hwnd view = ViewHwnd(CWebThread::WebViewId))
            return Messenger::sendMessage(view, msg, wParam, lParam);
        return 0;
    case Message::WebFrame::OpenAgain:
        PostToThread(Message::WebThread::Duplicate);
        return 1;
    case Message::WebFrame::TextSize:
        OnSynchTextSize(wParam, lParam);
        return 1;
    case Message::WebFrame::Refresh:
        // lParam can name another message to post in place of the plain refresh; 0 means refresh.
        if (!IsClosing())
            PostToThread(lParam ? quint32(lParam) : quint32(Message::WebFrame::Refresh));
        return 1;
    case Platform::CommandMessage:
        if (OnCommand(int(wParam)))
            return 1;
        return CTalFrame::messageProc(msg, wParam, lParam);
    default:
        return CTalFrame::messageProc(msg, wParam, lParam);
    }
}

// Returns a finished window that belongs to the caller, or null. On failure the frame is destroyed
// here, and its destructor also frees a thread that did not start; the other two Make functions
// work the same way.
std::unique_ptr<CWebFrame> CWebFrame::MakeForUrl(CTalDesktop *desktop, const WinMsgCom::TalUrl *url)
{
    auto frame = std::make_unique<CWebFrame>();
    if (!frame->CreateForUrl(desktop, url, false, false))
        return nullptr;
    return frame;
}

std::unique_ptr<CWebFrame> CWebFrame::MakeForFtpLogin(CTalDesktop *desktop, const FtpLogin *login)
{
    auto frame = std::make_unique<CWebFrame>();
    if (!frame->CreateForFtpLogin(desktop, login))
        return nullptr;
    return frame;
}

std::unique_ptr<CWebFrame> CWebFrame::MakeForNewWindow(CTalDesktop *desktop, bool requestFlag)
{
    auto frame = std::make_unique<CWebFrame>();
    if (!frame->CreateForNewWindow(desktop, requestFlag))
        return nullptr;
    return frame;
}
