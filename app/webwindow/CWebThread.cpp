/*
 * Runs the inside of one web window: a web view and a file view share one area, and m_viewKind
 * says which of them shows, if either. The constructors store what to open; Start() gets the
 * message id, and InitInstance() makes both views, registers their handles and opens the first
 * address. After that, work arrives as messages in threadMessageProc(), which switches views,
 * navigates, runs page commands and counts ticks. An event filter on the application notes user
 * input, which puts off the automatic close and refresh. The quit message ends it all through
 * ExitInstance().
 */
#include "app/webwindow/CWebThread.h"

#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/CTalSession.h"
#include "core/options/WindowsOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MainFrameState.h"
#include "gui/CWebStatus.h"
#include "platform/Messenger.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/FtpViewRules.h"
#include "webview/CBrowserWnd.h"
#include "webview/CFindKeywordDlg.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>

using Platform::LParam;
using Platform::Messenger;
using Platform::WParam;
using WinMsgCom::TalUrl;

namespace {

constexpr int PumpOneCode = 10;
constexpr int StatusUpdateKind = 9;
constexpr int MillisecondsPerSecond = 1000;

// The initialiser of a function static runs on the first call alone, so the hook is installed
// once, however many windows are built.
void InstallMessageHook()
{
    static const bool installed = [] {
        CAutoRefreshTimerDlg::SetMessageHook([](const QString &text) { ShowMessageBox(text, MB_ICONINFORMATION); });
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

CWebThread::CWebThread(quint32 windowId, const TalUrl *start, bool newWindow, bool requestFlag)
    : m_autoRefreshInfo(false, CAutoRefreshTimerDlg::Info::DefaultInterval)
    , m_newWindow(newWindow)
    , m_requestFlag(requestFlag)
    , m_windowId(windowId)
{
    if (start)
        m_startUrl.Copy(*start);
    InitCommon();
}

// m_ftpMode is set from the outset, so InitInstance() goes to the file view without classifying an
// address.
CWebThread::CWebThread(quint32 windowId, const FtpLogin *login)
    : m_autoRefreshInfo(false, CAutoRefreshTimerDlg::Info::DefaultInterval)
    , m_viewKind(KindNone)
    , m_windowId(windowId)
    , m_ftpMode(true)
{
    if (login)
        m_ftpLogin = *login;
    InitCommon();
}

// The id has to be in the handle before Start(), because making the views looks the window up by
// it.
void CWebThread::InitCommon()
{
    GetWebHandle()->SetId(m_windowId);
    InstallMessageHook();
}

// Repeats the clean-up of ExitInstance() for an object deleted without a quit message; Qt ignores
// the removal of a filter that is not installed. qApp is null once the application object has
// gone.
CWebThread::~CWebThread()
{
    if (qApp)
        qApp->removeEventFilter(this);
    destroyThreadId();
}

// The message id comes first because InitInstance() posts to it. Once InitInstance() has begun to
// make the views, a further call answers false, even if the first one failed half-way.
bool CWebThread::Start(QWidget *viewArea)
{
    if (m_started || !viewArea)
        return false;
    m_viewArea = viewArea;
    if (!createThreadId())
        return false;
    return InitInstance();
}

bool CWebThread::InitInstance()
{
    if (m_started || IsAppExiting())
        return false;
    m_started = true;
    if (!CreateWebView() || !CreateFileView())
        return false;
    SetViewHandles();
    qApp->installEventFilter(this);
    // A login kept with a stored address goes back into the address opened.
    const QString href = AddressLogin::AddressToOpen(m_startUrl, m_startUrl.GetHref());
    // The kind the window was asked with, else decided here, once.
    AddressKind kind = m_startUrl.GetAddressKind();
    if (kind == AddressKind::Unclassified && !m_ftpMode && !href.isEmpty())
        kind = CTalSession::Classify(href);
    // Two roads lead to an FTP listing: a login given at construction, or an address of kind Ftp,
    // whose login is worked out below. A local folder uses the same view without a login.
    const bool ftp = m_ftpMode || kind == AddressKind::Ftp;
    const bool folder = kind == AddressKind::LocalFolder;
    if (ftp || folder) {
        ShowView(KindFile);
        if (ftp && !m_ftpMode) {
            m_ftpMode = true;
            FillLoginFromUrl(m_startUrl);
        }
        if (m_ftpMode)
            m_fileView->OpenSite(m_ftpLogin);
        else
            OpenFileViewPath(href);
    } else {
        ShowView(KindWeb);
        // A view made for a page's own new window gets its page from the
        // opener, and knows whether the user asked for it.
        if (m_newWindow)
            m_webView->InitView(QString(), true, m_requestFlag, false);
        else if (!href.isEmpty())
            m_webView->Navigate(href, kind);
    }
    // Posted, not called, so it is handled after Start() has returned.
    Messenger::postThreadMessage(threadId(), Message::WebThread::Activate, 0, 0);
    return true;
}

// A second call does nothing. From here threadMessageProc() drops what still arrives. Deletion is
// left to the event loop, because this runs inside the object's own message handler.
void CWebThread::ExitInstance()
{
    if (m_ending)
        return;
    m_ending = true;
    qApp->removeEventFilter(this);
    destroyThreadId();
    deleteLater();
}

// Fails when IWebWindows does not know the window, so it has to be known there before Start(). The
// view stays hidden until ShowView().
bool CWebThread::CreateWebView()
{
    if (!m_viewArea || !IWebWindows::find(*GetWebHandle()))
        return false;
    std::unique_ptr<CWebView> made = CWebView::Make(m_viewArea, m_windowId);
    if (!made)
        return false;
    // The view area owns the view from here.
    CWebView *view = made.release();
    DialogTemplate::setId(view, WebViewId);
    view->setGeometry(m_viewArea->rect());
    view->hide();
    m_webView = view;
    return true;
}

// Made even for a plain web page, because ShowView() and Navigate() do nothing unless both views
// exist.
bool CWebThread::CreateFileView()
{
    if (!m_viewArea || !IWebWindows::find(*GetWebHandle()))
        return false;
    std::unique_ptr<CFtpFileManager> made = CFtpFileManager::Make(m_viewArea);
    if (!made)
        return false;
    // The view area owns the view from here.
    CFtpFileManager *view = made.release();
    DialogTemplate::setId(view, FileViewId);
    view->setGeometry(m_viewArea->rect());
    view->hide();
    m_fileView = view;
    return true;
}

// Both view handles are written first, so that the registry and the copies given to the views hold
// the full set. InitInstance() has made sure that both views exist.
void CWebThread::SetViewHandles()
{
    CWebHandle *handle = GetWebHandle();
    handle->SetViewHwnd(m_webView->handle());
    handle->SetFileViewHwnd(m_fileView->handle());
    // The registry learns the windows; the views learn whom they belong to.
    RegisterWebHandle(handle);
    m_webView->GetWebHandle()->Assign(*handle);
    m_fileView->GetWebHandle()->Assign(*handle);
}

CWebView *CWebThread::WebView() const
{
    return m_webView;
}

QWidget *CWebThread::FileView() const
{
    return m_fileView;
}

bool CWebThread::CanGoBackFromFileView() const
{
    return m_webView && m_webView->HasPage();
}

// Answers 1 after a switch; with a view missing or an unknown kind nothing changes and the answer
// is 0. Between the two views, the one that leaves is parked before the other gets Show. wParam
// and lParam travel with Show alone, so KindNone does not use them. m_viewKind is set before
// UpdateUI(), which sends it to the frame.
int CWebThread::ShowView(int kind, WParam wParam, LParam lParam)
{
    if (!m_webView || !m_fileView)
        return 0;
    switch (kind) {
    case KindFile:
        Messenger::sendMessage(m_webView->handle(), Message::WebThread::Park, 0, 0);
        Messenger::sendMessage(m_fileView->handle(), Message::WebThread::Show, wParam, lParam);
        m_webView->hide();
        m_fileView->show();
        break;
    case KindWeb:
        Messenger::sendMessage(m_fileView->handle(), Message::WebThread::Park, 0, 0);
        Messenger::sendMessage(m_webView->handle(), Message::WebThread::Show, wParam, lParam);
        m_webView->show();
        m_fileView->hide();
        break;
    case KindNone:
        m_webView->hide();
        m_fileView->hide();
        Messenger::sendMessage(m_webView->handle(), Message::WebThread::Park, 0, 0);
        Messenger::sendMessage(m_fileView->handle(), Message::WebThread::Park, 0, 0);
        break;
    default:
        return 0;
    }
    m_viewKind = kind;
    UpdateUI();
    return 1;
}

// The answer tells whether one of the three kinds is set, not whether the frame took the message.
bool CWebThread::UpdateUI()
{
    Send(WinMsgCom::TargetFrame, Message::CommandState, 0, m_viewKind, WinMsgCom::ModeSend,
         WinMsgCom::DefaultTimeoutMs);
    return m_viewKind == KindNone || m_viewKind == KindWeb || m_viewKind == KindFile;
}

// A file view that is already up is not sent Show again; it just gets the new login.
void CWebThread::OpenFtpLogin(const FtpLogin &login)
{
    if (!m_fileView)
        return;
    if (m_viewKind != KindFile)
        ShowView(KindFile);
    m_ftpLogin = login;
    m_ftpMode = true;
    m_fileView->OpenFtp(m_ftpLogin);
}

// A kind the sender decided is kept, and only an unclassified address is classified here. Each
// case brings up its view before loading it.
void CWebThread::Navigate(const QString &address, AddressKind kind)
{
    if (!m_webView || !m_fileView)
        return;
    if (kind == AddressKind::Unclassified)
        kind = CTalSession::Classify(address);
    switch (kind) {
    case AddressKind::Ftp:
        OpenFtpAddress(address);
        return;
    case AddressKind::LocalFolder:
        ShowView(KindFile);
        OpenFileViewPath(address);
        return;
    case AddressKind::Refused:
        // An address no view can show leaves an empty page, never the old one.
        ShowView(KindWeb);
        m_webView->Navigate(QStringLiteral("about:blank"), AddressKind::Web);
        return;
    default:
        // A malformed address is the web view's to try, as it always was.
        ShowView(KindWeb);
        m_webView->Navigate(address, kind);
        return;
    }
}

void CWebThread::OpenFtpAddress(const QString &address)
{
    ShowView(KindFile);
    m_ftpLogin = FtpViewRules::LoginFromAddress(address);
    m_ftpMode = true;
    m_fileView->OpenFtp(m_ftpLogin);
}

void CWebThread::OpenFileViewPath(const QString &address)
{
    m_fileView->OpenLocal(CTalSession::ToLocalPath(address));
}

void CWebThread::FillLoginFromUrl(const TalUrl &url)
{
    m_ftpLogin = FtpViewRules::LoginFromAddress(url.GetHref());
    if (url.GetUsername().isEmpty())
        return;
    m_ftpLogin.SetUsername(url.GetUsername());
    m_ftpLogin.SetPassword(url.GetPassword());
    m_ftpLogin.SetAnonymous(false);
}

// Sets back both counts, so input puts off an automatic refresh as well as the automatic close.
void CWebThread::OnUserInput()
{
    m_idleTicks = 0;
    m_autoRefreshInfo.SetCount(0);
}

// Code 10 runs the events already waiting, without waiting for more, and answers 0. Other codes do
// nothing and answer 1.
int CWebThread::Invoke(int, int code, void *)
{
    if (code != PumpOneCode)
        return 1;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return 0;
}

bool CWebThread::IsActiveWebWindow() const
{
    return IWebWindows::active() == m_windowId;
}

QWidget *CWebThread::VisibleView() const
{
    if (m_viewKind == KindWeb)
        return m_webView;
    if (m_viewKind == KindFile)
        return m_fileView;
    return nullptr;
}

// Empty when no view shows, which OnDuplicate() takes as nothing to duplicate.
QString CWebThread::CurrentUrl() const
{
    if (m_viewKind == KindWeb && m_webView)
        return m_webView->GetLocationURL();
    if (m_viewKind == KindFile && m_fileView)
        return m_fileView->GetLocation();
    return {};
}

void CWebThread::threadMessageProc(quint32 msg, WParam wParam, LParam lParam)
{
    if (msg == Platform::QuitMessage) {
        ExitInstance();
        return;
    }
    if (m_ending)
        return;
    // The size is the place in the message range plus one: TextSizeFirst gives 1, the message
    // after it 2. While the web view is not showing, the message is dropped.
    if (msg >= Message::WebThread::TextSizeFirst && msg <= Message::WebThread::TextSizeLast) {
        if (m_viewKind == KindWeb)
            m_webView->TextSize(int(msg - Message::WebThread::TextSizeFirst) + 1);
        return;
    }
    switch (msg) {
    case Message::WebThread::KeepOpen:
        // While this is set, OnTick() holds the idle count at 0, so the window is not closed for
        // being idle.
        m_keepOpen = lParam > 0;
        return;
    case Message::WebThread::Duplicate:
        OnDuplicate();
        return;
    case Message::WebThread::Park:
        ShowView(KindNone);
        return;
    case Message::WebThread::Show:
        OnShowRequest(wParam, lParam);
        return;
    case Message::WebThread::Suspend:
        ShowView(KindNone, wParam, lParam);
        return;
    case Message::WebThread::Activate:
        // The web view brings the bars to its page (address, states) and takes the focus.
        if (m_viewKind == KindWeb && m_webView)
            m_webView->Activate();
        else if (m_viewKind == KindFile && m_fileView)
            m_fileView->RefreshFrameState();
        UpdateUI();
        return;
    case Message::Tick:
        OnTick();
        return;
    case Message::WebThread::StatusUpdate:
        SendStatusOption(QString(), GetLangString(Text::PageBlocked), StatusUpdateKind, true);
        return;
    case Message::WebThread::Home:
    case Message::WebThread::Back:
    case Message::WebThread::Forward:
    case Message::WebThread::Refresh:
    case Message::WebThread::StopPage:
        RunNavigationCommand(msg);
        return;
    case Message::WebThread::TimerSettings:
        OnGoTimerSettings();
        return;
    default:
        HandleViewCommand(msg);
        return;
    }
}

bool CWebThread::HandleViewCommand(quint32 msg)
{
    // Page commands (save, print, edit, find) belong to the web view alone.
    if (m_viewKind != KindWeb || !m_webView)
        return false;
    // Relies on the order of the message numbers: the page commands lie from SaveAs to Find, and
    // PageErrors is named apart. A new command numbered elsewhere has to be added to this test.
    if ((msg < Message::WebThread::SaveAs || msg > Message::WebThread::Find) && msg != Message::WebThread::PageErrors)
        return false;
    if (msg == Message::WebThread::Find)
        return CFindKeywordDlg::RunFor(m_webView->handle(), m_webView->window());
    return m_webView->OnCommand(int(msg));
}

// Works in three steps: the file view's own handling, then the web view's OnCommand(), then the
// browser itself. Back and Forward stop after the second step, so the last one serves Home,
// Refresh and StopPage.
void CWebThread::RunNavigationCommand(quint32 msg)
{
    if (m_viewKind == KindNone || m_viewKind == KindNotStarted)
        return;
    if (m_viewKind == KindFile) {
        if (msg == Message::WebThread::Refresh || msg == Message::WebThread::StopPage) {
            Messenger::postMessage(m_fileView->handle(), msg, 0, 0);
            return;
        }
        // The web view still shows the page left for the listing: Back
        // lands on it, and nothing lies ahead of the listing.
        if (msg == Message::WebThread::Back || msg == Message::WebThread::Forward) {
            if (msg == Message::WebThread::Back && CanGoBackFromFileView())
                ShowView(KindWeb);
            return;
        }
        // Of the navigation commands only Home is left here: the listing gives way to the web view
        // and the command goes on as it would for a page.
        ShowView(KindWeb);
    }
    if (msg == Message::WebThread::Refresh)
        emit refreshRequested();
    // Back and Forward follow the view's own lists alone: where they are
    // empty (the command greyed) the engine's history is not asked either.
    if (m_webView->OnCommand(int(msg)) || msg == Message::WebThread::Back || msg == Message::WebThread::Forward)
        return;
    CBrowserWnd *browser = m_webView->Browser();
    if (!browser)
        return;
    switch (msg) {
    case Message::WebThread::Home:
        m_webView->Navigate(CRegistry::GetHomePage());
        break;
    case Message::WebThread::Refresh:
        browser->reload();
        break;
    case Message::WebThread::StopPage:
        browser->stop();
        break;
    default:
        break;
    }
}

void CWebThread::Refresh()
{
    RunNavigationCommand(Message::WebThread::Refresh);
}

void CWebThread::OnTick()
{
    // A window with neither view showing skips its ticks, so its counts stand still until a view
    // is back.
    if (m_viewKind != KindWeb && m_viewKind != KindFile)
        return;
    const int tickMs = CTalMonitor::GetTickPeriod();
    // Active auto-refresh holds the idle count at 0, so such a window is not closed for being
    // idle. A tick that sets off a refresh is not passed on to the view.
    if (m_autoRefreshInfo.IsActive()) {
        m_idleTicks = 0;
        if (m_autoRefreshInfo.CountTick(tickMs)) {
            Refresh();
            return;
        }
    } else {
        const WindowsOptions &options = GetWindowsOptions();
        if (options.IsAutoRecycling() && !IsActiveWebWindow() && !m_keepOpen) {
            // The stored close time is in seconds (three hours by default);
            // the idle time and it compare in milliseconds.
            const qint64 idleMs = qint64(m_idleTicks) * tickMs;
            // The current tick is not yet counted here. With a tick of 500 ms and a close time of
            // 10 s, 20 counted ticks make 10000 ms, so the 21st idle tick posts the close.
            if (idleMs >= qint64(options.GetAutoCloseTime()) * MillisecondsPerSecond) {
                Send(WinMsgCom::TargetFrame, Message::CloseWindow, 0, 0, WinMsgCom::ModePost, WinMsgCom::DefaultTimeoutMs);
                // The close is only posted, and more ticks may come before it is handled; from 0,
                // the next one does not normally post it again.
                m_idleTicks = 0;
                return;
            }
            ++m_idleTicks;
        } else {
            m_idleTicks = 0;
        }
    }
    if (!IsActiveWebWindow())
        return;
    // The visible view is known here as a plain widget, so the cast finds its message side; a null
    // result means there is nothing to post to.
    if (auto *receiver = dynamic_cast<Platform::MessageReceiver *>(VisibleView()))
        Messenger::postMessage(receiver->handle(), Message::Tick, 0, 0);
}

void CWebThread::OnShowRequest(WParam kind, LParam lParam)
{
    using Message::WebThread::Show;
    using Message::WebThread::ShowKind;
    switch (Message::CodeOf<ShowKind>(kind)) {
    case ShowKind::Web:
    case ShowKind::WebAgain:
        ShowView(KindWeb);
        return;
    case ShowKind::Page: {
        {
            // The inner block ends url before Navigate() runs; by then the address has been copied
            // to m_startUrl. Without a record the window stays as it is.
            const WinMsgCom::TakenRecord url(Show.With<ShowKind::Page>(), lParam);
            if (!url)
                return;
            m_startUrl.Copy(*url);
        }
        Navigate(AddressLogin::AddressToOpen(m_startUrl, m_startUrl.GetHref()), m_startUrl.GetAddressKind());
        return;
    }
    case ShowKind::FtpLogin: {
        const WinMsgCom::TakenRecord login(Show.With<ShowKind::FtpLogin>(), lParam);
        if (login)
            OpenFtpLogin(*login);
        return;
    }
    default:
        return;
    }
}

// Posts the address now showing, not the one the window began with.
void CWebThread::OnDuplicate()
{
    const QString url = CurrentUrl();
    if (url.isEmpty())
        return;
    PostRecord(WinMsgCom::TargetMainFrame, Message::MainFrame::OpenUrl.With<Message::MainFrame::OpenUrlKind::Text>(),
               WinMsgCom::NewTextRecord(url));
}

void CWebThread::OnGoTimerSettings()
{
    if (m_viewKind != KindWeb && m_viewKind != KindFile)
        return;
    m_autoRefreshInfo.SetUrl(CurrentUrl());
    CAutoRefreshTimerDlg dialog(VisibleView());
    // The dialog works on a copy, so cancelling leaves the refresh settings alone apart from the
    // address set above. After accepting, the count starts from 0 and the chosen interval runs in
    // full.
    dialog.m_info.Copy(m_autoRefreshInfo);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_autoRefreshInfo.Copy(dialog.m_info);
    m_autoRefreshInfo.SetCount(0);
    const QString text = GetLangString(Text::AutoRefresh) + QStringLiteral(" - ") + GetLangString(Text::On)
        + QStringLiteral(" [") + m_autoRefreshInfo.Description() + QLatin1Char(']');
    SendStatusOption(text, text, WinMsgCom::CWebStatus::KindAutoRefresh, m_autoRefreshInfo.IsActive());
}

// The filter sits on the application and sees the events of all windows, so the cheap type test
// comes first. It answers false on each path: it watches input and holds nothing back.
bool CWebThread::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyRelease && type != QEvent::MouseButtonPress)
        return false;
    // Input outside this window's view area does not count. Without this test, typing in one
    // window would keep the idle ones from closing.
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_viewArea || !m_viewArea->isAncestorOf(widget))
        return false;
    OnUserInput();
    if (type == QEvent::MouseButtonPress) {
        m_clicked = true;
        // Posted, so the click goes on to its widget before the frame handles the activation.
        if (!IsActiveWebWindow())
            Send(WinMsgCom::TargetFrame, Message::Activated, 0, 0, WinMsgCom::ModePost, WinMsgCom::DefaultTimeoutMs);
    }
    return false;
}
