/*
 * Runs the life of a dialog around one web page: it makes the page context and view, steers them
 * by messages and takes them down. ShowPage comes first, because the context is built with the key
 * and handle of the registered web window. Sizes, addresses and menu options then go out to the
 * context, while close requests and snap moves arrive in messageProc. Closing has two steps:
 * m_closing stops new work at once, and the window goes when the view is disposed of or there is
 * none. An event filter on the page's widgets lets a drag in the page move the window.
 */
#include "webview/CWebViewDlg.h"

#include "core/messages/CommandIds.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "core/windows/WindowHelpers.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "webview/CWebDlgView.h"
#include "webview/CWebViewDlgThread.h"
#include "webview/PageDrag.h"

#include <QCloseEvent>
#include <QChildEvent>
#include <QEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QShortcut>
#include <QWebEngineView>
#include <QWindow>

using ObjectWrapperEx::CRectEx;
using ObjectWrapperEx::CStringEx;
using Platform::LResult;
using Platform::Messenger;

namespace {

// The requested rectangle counts the caption; the dialog's size does not.
constexpr int CaptionAllowance = 18;
// A window manager reports a drag as a run of moves; snapping waits for the last.
constexpr int SnapDelayMs = 200;

} // namespace

CWebViewDlg::CWebViewDlg(bool autoDelete, QWidget *parent) : QDialog(parent, Qt::Window), m_autoDelete(autoDelete)
{
    // Closing must not delete the object: DestroyDialog alone decides that, by m_autoDelete.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setSizeGripEnabled(true);
    m_snapTimer.setSingleShot(true);
    m_snapTimer.setInterval(SnapDelayMs);
    connect(&m_snapTimer, &QTimer::timeout, this, &CWebViewDlg::SnapToWorkArea);
}

CWebViewDlg::~CWebViewDlg()
{
    EndWebWindow();
}

bool CWebViewDlg::ShowPage(const QString &url, const QRect *rect, bool closeThroughThread, bool dialogStyle)
{
    // Set before the m_created test, so a dialog that already exists takes the new closing rule
    // and drag style, although its page stays as it is.
    m_closeThroughThread = closeThroughThread;
    m_dialogStyle = dialogStyle;
    m_url = url;
    if (m_created) {
        show();
        raise();
        activateWindow();
        return m_created;
    }
    setWindowTitle(GetProgramCaption());
    if (rect) {
        // PlaceAt rather than move, so that this position does not count as a move by the user and
        // start the snap timer.
        PlaceAt(rect->topLeft());
        // A requested 400 x 300 becomes 400 x 282. The lower bound of 1 keeps a height of 18 or
        // less from giving an empty or negative size.
        resize(qMax(rect->width(), 1), qMax(rect->height() - CaptionAllowance, 1));
    }
    // Must precede the context, which is built from GetKey() and handle().
    if (!RegisterWebWindow())
        return false;
    m_created = true;
    // A dialog placed inside another window (the busy bar) leaves that window its own menu key.
    if (isWindow() && !m_windowMenuKey) {
        m_windowMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
        connect(m_windowMenuKey, &QShortcut::activated, this, [this] { ShowWindowMenu(mapToGlobal(QPoint(0, 0))); });
    }
    show();
    // With an address the context first opens the blank page and the Navigate below replaces it;
    // with an empty one the view stays without a page.
    m_thread = std::make_unique<CWebViewDlgThread>(GetKey(), 0, dialogStyle, !url.isEmpty());
    if (!m_thread->InitInstance(this, handle())) {
        // The dialog stays, without a view.
        m_thread.reset();
        return m_created;
    }
    // Resizes before this point posted nothing, as there was no context to take them, so the
    // current size is sent once now.
    PostClientRect();
    WatchPage();
    if (!url.isEmpty())
        Navigate(url, true);
    return m_created;
}

// Works once per creation: clearing m_created first makes a repeated call return false. The
// context is ended before its view is deleted, and deleteLater lets the handler that led here
// finish while the object still exists.
bool CWebViewDlg::DestroyDialog()
{
    if (!m_created)
        return false;
    m_created = false;
    hide();
    EndThread();
    delete View();
    if (m_autoDelete)
        deleteLater();
    return true;
}

// On failure the local pointer deletes the dialog. On success the caller gets a dialog that also
// deletes itself in DestroyDialog, so the caller must release the pointer before that happens, or
// both would own it.
std::unique_ptr<CWebViewDlg> CWebViewDlg::Open(const QString &url, const QRect *rect, bool closeThroughThread,
                                               bool dialogStyle)
{
    auto dialog = std::make_unique<CWebViewDlg>(true);
    if (!dialog->ShowPage(url, rect, closeThroughThread, dialogStyle) || !dialog->IsCreated())
        return nullptr;
    return dialog;
}

bool CWebViewDlg::Navigate(const QString &url, bool webOnly)
{
    if (m_closing)
        return false;
    // The flag travels inverted as wParam: 0 for web addresses only, 1 for any address, which is
    // what CWebViewDlgThread::AcceptsAnyAddress tests.
    return WinMsgCom::PostTextToThread(ThreadIdOfPage(), Message::IconView::Navigate, webOnly ? 0 : 1, url);
}

// Returns true only for the commands handled here, so a caller can pass other ids on. The menu's
// checks are brought up to date after each toggle.
bool CWebViewDlg::OnSysCommand(int id)
{
    switch (id) {
    case Command::AlwaysOnTop:
        m_topmost = !m_topmost;
        setWindowFlag(Qt::WindowStaysOnTopHint, m_topmost);
        // Changing a window flag hides a Qt widget, so it has to be shown again; the same holds
        // for the caption below.
        show();
        SyncWindowMenu();
        return true;
    case OpenInBrowser: {
        QString url;
        if (CWebDlgView *view = View())
            url = view->GetLocationURL();
        if (!url.isEmpty())
            IWebWindows::request({url, AddressKind::Unclassified, OpenTarget::ActiveWindow});
        // Posted instead of calling Close(), so that the menu's command handler returns before the
        // dialog is taken down. It is posted even if the view had no address to hand on.
        Messenger::postMessage(handle(), Message::CloseWindow, 0, 0);
        return true;
    }
    case ShowMainWindow:
        Send(WinMsgCom::TargetMainFrame, Message::MainFrame::TrayToggle, 0, 0, WinMsgCom::ModeSend, 0);
        return true;
    case HideCaption:
        m_captionShown = !m_captionShown;
        setWindowFlag(Qt::FramelessWindowHint, !m_captionShown);
        show();
        SyncWindowMenu();
        PostThreadCommand(Message::WebDialog::Option, CWebViewDlgThread::CaptionOption, m_captionShown ? 1 : 0);
        return true;
    case FixScroll:
        m_fixScroll = !m_fixScroll;
        SyncWindowMenu();
        PostThreadCommand(Message::WebDialog::Option, CWebViewDlgThread::ScrollOption, m_fixScroll ? 1 : 0);
        return true;
    default:
        return false;
    }
}

// Built on first use and owned by the dialog. The checks are set on each call, because the states
// can change while the menu is closed.
CTalMenu *CWebViewDlg::WindowMenu()
{
    if (!m_windowMenu) {
        m_windowMenu = new CTalMenu(false, this);
        m_windowMenu->InsertItem(-1, GetLangString(Text::PopOut), OpenInBrowser);
        m_windowMenu->InsertItem(-1, GetLangString(Text::AlwaysOnTop), Command::AlwaysOnTop);
        m_windowMenu->InsertItem(-1, GetLangString(Text::HideCaption), HideCaption);
        m_windowMenu->InsertItem(-1, GetLangString(Text::FixScrolling), FixScroll);
        m_windowMenu->AddSeparator();
        m_windowMenu->InsertItem(-1, GetLangString(Text::ShowMainWindow), ShowMainWindow);
        connect(m_windowMenu, &CTalMenu::commandChosen, this, [this](int command) { OnSysCommand(command); });
    }
    SyncWindowMenu();
    return m_windowMenu;
}

void CWebViewDlg::ShowWindowMenu(const QPoint &globalPos)
{
    if (m_closing)
        return;
    WindowMenu()->popup(globalPos);
}

// SnapWindow's result is relative to the work area, hence the added corner: with a work area
// starting at (0, 30), an offset of (0, 100) gives (0, 130). A frame already at that point yields
// nothing, so no needless move is posted.
std::optional<QPoint> CWebViewDlg::SnapPosition(const QRect &frame, const QRect &workArea)
{
    const std::optional<QRect> offset = SnapWindow(frame, workArea, SnapDistance, false);
    if (!offset)
        return std::nullopt;
    const QPoint snapped = workArea.topLeft() + offset->topLeft();
    if (snapped == frame.topLeft())
        return std::nullopt;
    return snapped;
}

// Without a context the view is looked up among the dialog's children by the web window's key as
// its object name. The result may be null, and callers test for it.
CWebDlgView *CWebViewDlg::View() const
{
    return m_thread ? m_thread->View() : findChild<CWebDlgView *>(QString::number(GetKey()));
}

// The shared view messages are tried first; only those left unanswered reach the switch. Stop ends
// the closing that Close() began: the web window is unregistered, then the dialog destroyed.
// SnapMove brings back the position SnapToWorkArea posted, of which only the corner is used.
LResult CWebViewDlg::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (const std::optional<LResult> answer = AnswerViewMessage(msg, wParam, lParam, m_closing))
        return *answer;
    switch (msg) {
    case Message::CloseWindow:
        Close();
        return 1;
    case Message::Stop:
        UnregisterWebWindow();
        DestroyDialog();
        return 1;
    case Message::WebDialog::SnapMove: {
        const WinMsgCom::TakenRecord rect(Message::WebDialog::SnapMove, lParam);
        if (rect)
            PlaceAt(QPoint(rect->left, rect->top));
        return 1;
    }
    default:
        return 0;
    }
}

// Follows the page's widgets as they come and go and feeds the mouse to the shared PageDrag. It
// passes each event on to the base class and swallows none itself, so the page still reacts to
// clicks during a drag.
bool CWebViewDlg::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::ChildAdded) {
        WatchPagePart(static_cast<QChildEvent *>(event)->child());
        return QDialog::eventFilter(watched, event);
    }
    const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove
        || type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick;
    // A mouse event the engine's surface leaves climbs to the browser and the
    // view: counting it there too would end a drag as it starts.
    if (!mouse || watched == View() || qobject_cast<QWebEngineView *>(watched))
        return QDialog::eventFilter(watched, event);
    // The page's own windows (a script's message box) keep their mouse.
    if (static_cast<QWidget *>(watched)->window() != this)
        return QDialog::eventFilter(watched, event);
    PageDrag &drag = PageDrag::Shared();
    switch (type) {
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            drag.Press(mouse->modifiers().testFlag(Qt::ControlModifier), m_dialogStyle, m_captionShown);
        break;
    }
    case QEvent::MouseMove:
        // From here the window system carries the move. The resulting move events start the snap
        // timer like those of a caption drag.
        if (drag.MouseMove() == PageDrag::Step::StartMove && windowHandle())
            windowHandle()->startSystemMove();
        break;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            drag.Release();
        break;
    case QEvent::MouseButtonDblClick:
        drag.DoubleClick();
        break;
    default:
        break;
    }
    // The page takes the mouse as well.
    return QDialog::eventFilter(watched, event);
}

void CWebViewDlg::accept()
{
    // Enter does not close a page.
}

// Escape and the window's close button both end here. Either the dialog is really closed, or it is
// only hidden and its page replaced by the blank one, leaving context and view ready for reuse.
void CWebViewDlg::reject()
{
    if (m_closeThroughThread) {
        Close();
        return;
    }
    // Kept for the next ShowPage, with nothing playing.
    hide();
    Navigate(QString::fromLatin1(CIconView::BlankPage), true);
}

void CWebViewDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    PostClientRect();
}

void CWebViewDlg::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // A position equal to m_placedAt came from PlaceAt; without this test a snap would set off the
    // next one.
    if (!isWindow() || !isVisible() || m_closing || m_placedAt == pos())
        return;
    // Starting a running timer restarts it: with moves at 0, 50 and 100 ms, the snap comes at
    // about 300 ms.
    m_snapTimer.start();
}

void CWebViewDlg::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow() || m_closing)
        return;
    RefreshTitle();
    PostThreadCommand(Message::IconView::RefreshView);
}

void CWebViewDlg::closeEvent(QCloseEvent *event)
{
    // Keeps Qt from closing the window by itself, so that reject() can choose between closing and
    // hiding.
    event->ignore();
    reject();
}

CIconViewThread *CWebViewDlg::PageThread() const
{
    return m_thread.get();
}

CIconView *CWebViewDlg::PageView() const
{
    return View();
}

void CWebViewDlg::PostClientRect()
{
    if (!m_thread)
        return;
    const QRect area = rect();
    auto *record = new CRectEx(true);
    record->left = area.left();
    record->top = area.top();
    // QRect::right() is the last pixel inside, while the record holds the edge past it: a width of
    // 400 from 0 has right() 399 and is sent as 400.
    record->right = area.right() + 1;
    record->bottom = area.bottom() + 1;
    WinMsgCom::PostRecordToThread(ThreadIdOfPage(), Message::IconView::Move, 0, record);
}

// m_closing is set first, so navigation, menus, title changes on activation and snapping stop
// while the view is prepared. Without a view the dialog is destroyed directly. Otherwise the view
// is told to prepare before it is handed over, and if the handover succeeds the dialog stays
// hidden until Message::Stop arrives. m_closeDone turns later calls into no-ops.
void CWebViewDlg::Close()
{
    if (m_closeDone)
        return;
    m_closing = true;
    hide();
    if (!View()) {
        m_closeDone = true;
        DestroyDialog();
        return;
    }
    if (CWebDlgView *view = View())
        Messenger::sendMessage(view->handle(), Message::PrepareToClose, 0, 0);
    const bool disposed = HandViewToDisposal();
    m_closeDone = true;
    // Without the main frame's disposal (it answers 2039 later) the dialog goes now.
    if (!disposed)
        DestroyDialog();
}

void CWebViewDlg::RefreshTitle()
{
    CWebDlgView *view = View();
    if (!view)
        return;
    SetTitle(view->GetLocationName());
}

void CWebViewDlg::OnSiteIcon(const IconObjectEx::SiteIcon *icon)
{
    if (!icon)
        return;
    const CWebDlgView *view = View();
    // Shown only while the page is still of that site; the monitor's record
    // lives only during its send.
    if (!m_closing && view && icon->HasIcon() && CTalView::SiteIconKey(QUrl(view->GetLocationURL())) == icon->GetUrl())
        setWindowIcon(QIcon(QPixmap::fromImage(icon->GetIcon())));
}

// A page titled "News" gives "News - " followed by the program caption; an empty title gives the
// caption alone, without a dangling dash.
void CWebViewDlg::SetTitle(const QString &text)
{
    const QString caption = GetProgramCaption();
    setWindowTitle(text.isEmpty() ? caption : text + QLatin1String(" - ") + caption);
}

// Ends the context but keeps the object, because DestroyDialog still asks it for the view
// afterwards.
void CWebViewDlg::EndThread()
{
    if (m_thread)
        m_thread->ExitInstance();
}

void CWebViewDlg::SyncWindowMenu()
{
    if (!m_windowMenu)
        return;
    m_windowMenu->CheckItem(Command::AlwaysOnTop, m_topmost);
    // The item reads as hiding, so its check is the opposite of m_captionShown.
    m_windowMenu->CheckItem(HideCaption, !m_captionShown);
    m_windowMenu->CheckItem(FixScroll, m_fixScroll);
}

void CWebViewDlg::PlaceAt(const QPoint &topLeft)
{
    // Stored before the move, since move() can deliver moveEvent at once and that handler compares
    // against it.
    m_placedAt = topLeft;
    move(topLeft);
}

void CWebViewDlg::SnapToWorkArea()
{
    const Qt::WindowStates fixed = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    // Tested again because the window may have been hidden, closed or maximized during the timer's
    // wait. A minimized, maximized or full-screen window has no free position to snap.
    if (!isWindow() || !isVisible() || m_closing || (windowState() & fixed))
        return;
    const QScreen *where = screen();
    if (!where)
        return;
    const std::optional<QPoint> snapped = SnapPosition(frameGeometry(), where->availableGeometry());
    if (!snapped)
        return;
    auto *record = new CRectEx(true);
    record->left = snapped->x();
    record->top = snapped->y();
    record->right = snapped->x() + frameGeometry().width();
    record->bottom = snapped->y() + frameGeometry().height();
    WinMsgCom::PostRecord(handle(), Message::WebDialog::SnapMove, 0, record);
}

void CWebViewDlg::WatchPage()
{
    CWebDlgView *view = View();
    // Only a window of its own moves; the busy bar lives inside the main window.
    if (!view || !isWindow())
        return;
    // The view may make its browser again, and the engine its drawing surface.
    // Engine work-around (QTBUG-43602): the mouse reaches that surface, not the view.
    WatchPagePart(view);
}

// Covers the widgets that exist now; later ones are caught by the ChildAdded branch of
// eventFilter. Installing the same filter twice does not double its calls, so walking a subtree
// again does no harm. Top-level windows are left out with all their children.
void CWebViewDlg::WatchPagePart(QObject *part)
{
    if (!part->isWidgetType() || static_cast<QWidget *>(part)->isWindow())
        return;
    part->installEventFilter(this);
    for (QObject *child : part->children())
        WatchPagePart(child);
}
