/*
 * Runs a web window as a subwindow of the desktop and keeps the task panel told of its state.
 * Messages, the system menu and Qt's own events lead to Minimize, Restore and Maximize, which
 * change m_state and post the result to the panel. Maximising is done by geometry: OwnMaximize
 * keeps the former place in m_savedRect and the filled area in m_ownRect, which Restore and
 * FollowDesktop rely on. While m_closing is set the frame is parked and ignores activation and
 * maximising; m_activating and m_sizing keep activation from being handled twice.
 */
#include "app/webwindow/CTalFrame.h"

#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/program/CRegistry.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "core/text/TextIds.h"
#include "core/windows/WindowHelpers.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/WebWindowMessages.h"
#include "core/options/WindowsOptions.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "webview/CTalDesktop.h"
#include "webview/DesktopGeometry.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTimer>

#include <exception>

CTalFrame::CTalFrame(QWidget *content)
    : m_taskInfo(false)
{
    if (content)
        setWidget(content);
    connect(this, &QMdiSubWindow::aboutToActivate, this, &CTalFrame::OnAboutToActivate);
}

CTalFrame::~CTalFrame()
{
    destroyHandle();
}

bool CTalFrame::Create(CTalDesktop *desktop, const QString &title, const QRect &rect, bool visible)
{
    if (!desktop)
        return false;
    setWindowTitle(title);
    // Closing the frame deletes it, so it must be made with new, and a plain pointer to it does
    // not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    const Platform::Hwnd hwnd = createHandle();
    m_windowId = CRegistry::NewUniqueId();
    GetWebHandle()->SetId(m_windowId);
    GetWebHandle()->SetFrameHwnd(hwnd);
    desktop->addSubWindow(this);
    // A maximised frame follows the desktop's size.
    desktop->viewport()->installEventFilter(this);
    // The subwindow starts hidden: nothing is shown before it is placed.
    hide();
    setGeometry(rect);
    BuildSystemMenu();
    if (!visible)
        return true;
    raise();
    show();
    desktop->setActiveSubWindow(this);
    // If no size event has set a state by now, the first show is handled as a restore: it sets
    // StateNormal, or posts a maximise in maximise-all mode.
    if (m_state == 0)
        OnSized(SizedRestored);
    return true;
}

quintptr CTalFrame::GetWindowId() const
{
    return m_windowId;
}

CTalDesktop *CTalFrame::Desktop() const
{
    return qobject_cast<CTalDesktop *>(mdiArea());
}

void CTalFrame::SetTaskInfo(const QString &text, const QString &tip, int image, bool post)
{
    // Without a panel nothing is stored either; m_taskInfo keeps its former contents.
    const Platform::Hwnd panel = GetTaskPanelHwnd();
    if (!panel)
        return;
    m_taskInfo.SetId(GetWindowId());
    m_taskInfo.SetIsSet(true);
    m_taskInfo.SetIcon(image);
    m_taskInfo.SetMsg(text);
    m_taskInfo.SetDocType(tip);
    if (!post) {
        // The frame keeps its own record: it is not made to be released.
        WinMsgCom::SendRecord(panel, Message::TaskPanel::AddItem, 0, &m_taskInfo);
        return;
    }
    // A posted record may outlive the frame, so the panel gets its own copy.
    auto *copy = new MessageCode::StatusMsg(true);
    copy->SetId(m_taskInfo.GetId());
    copy->SetIsSet(true);
    copy->SetIcon(image);
    copy->SetMsg(text);
    copy->SetDocType(tip);
    WinMsgCom::PostRecord(panel, Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::WindowUpdate>(), copy);
}

void CTalFrame::NotifyClosed(int state)
{
    PostToTaskPanel(Message::TaskPanel::RemoveItem, Platform::WParam(state), Platform::LParam(GetWindowId()));
}

void CTalFrame::Minimize()
{
    hide();
    // Only the active window needs a successor. The request is posted, so it is handled after this
    // method has hidden the frame and set its state.
    if (IWebWindows::active() == GetWindowId()) {
        if (const Platform::Hwnd main = GetMainFrameHwnd())
            Platform::Messenger::postMessage(main, Message::MainFrame::ActivateVisible, 0, 0);
    }
    if (isMaximized()) {
        // Leaving the platform's maximise shows the frame again, hence the second hide. It also
        // runs OnSized through changeEvent, which can set StateNormal, so the maximise is noted
        // here and not read from m_state below.
        showNormal();
        hide();
        m_stateBeforeMinimize = StateMaximized;
    }
    // An own maximise comes back as one too, not as a normal window covering the desktop.
    if (m_state == StateMaximized)
        m_stateBeforeMinimize = StateMaximized;
    // Set after the steps above, because showNormal can change m_state on its way.
    m_state = StateMinimized;
    PostToTaskPanel(Message::TaskPanel::WindowMinimized, 0, Platform::LParam(GetWindowId()));
}

void CTalFrame::Restore()
{
    // The note is cleared before use, so it serves one restore. Outside maximise-all mode, a
    // maximised frame that was minimised fills the desktop again on the first Restore and returns
    // to m_savedRect on the second.
    if (m_stateBeforeMinimize == StateMaximized) {
        m_stateBeforeMinimize = 0;
        Maximize(false);
        return;
    }
    if (m_state == StateNormal)
        return;
    // Restoring an own maximise gives the window its place back. The frame
    // stays shown meanwhile: hiding it would hand the focus, and with it the
    // activation, to another window.
    const bool ownMaximized = m_state == StateMaximized;
    m_state = StateNormal;
    RestoreNative();
    // A place that began beyond the left or top edge is pushed back to it: a saved left of -30
    // moves 30 to the right and becomes 0, while a left of 40 stays. The size is not changed.
    if (ownMaximized && m_savedRect.isValid())
        setGeometry(m_savedRect.translated(qMax(0, -m_savedRect.left()), qMax(0, -m_savedRect.top())));
    show();
    PostToTaskPanel(Message::TaskPanel::WindowRestored, 0, Platform::LParam(GetWindowId()));
}

void CTalFrame::Maximize(bool force)
{
    if (m_closing)
        return;
    if (IsMaximizeAllMode() || force) {
        // A posted maximise may arrive after the frame was minimised; it must not bring the frame
        // back.
        if (m_state != StateMinimized)
            OwnMaximize(true);
        return;
    }
    // Maximising an already maximised frame works as a toggle: with the desktop unchanged, the
    // frame goes back to its saved place.
    if (m_state == StateMaximized) {
        if (DesktopClientRect() != m_ownRect) {
            // The desktop changed size: fill the new one, keeping the old place.
            m_state = StateNormal;
            // The geometry still equals the old m_ownRect here, by which OwnMaximize knows to
            // leave m_savedRect alone.
            OwnMaximize(false);
            return;
        }
        setGeometry(m_savedRect.translated(qMax(0, -m_savedRect.left()), qMax(0, -m_savedRect.top())));
        m_state = StateNormal;
        PostToTaskPanel(Message::TaskPanel::WindowRestored, 0, Platform::LParam(GetWindowId()));
        return;
    }
    // Ends the minimised state first, both for Qt and in m_state.
    if (m_state == StateMinimized)
        RestoreNative();
    OwnMaximize(false);
}

// Fills the desktop. Nothing here pumps messages or hides the frame: a hidden
// active frame hands the focus to another one, whose activation posts it a
// maximise of its own, and a pump would deliver that inside this call.
void CTalFrame::OwnMaximize(bool full)
{
    const QRect area = DesktopClientRect();
    // A forced maximise outside maximise-all mode keeps the caption.
    if (full && IsMaximizeAllMode())
        SetCaptionShown(false);
    // Nothing would change, so the frame is only shown and the panel gets no second notice.
    if (m_state == StateMaximized && !isMaximized() && geometry() == area && m_ownRect == area) {
        show();
        return;
    }
    // Read before the lines below change the geometry, m_state and m_ownRect, which it compares.
    const bool wasMaximized = m_state == StateMaximized || m_ownRect == geometry();
    // Leaving the platform's maximise brings back the normal geometry, which is then the one to
    // save.
    if (isMaximized())
        showNormal();
    m_ownRect = area;
    // A window already filling the desktop keeps the place it had before.
    if (!wasMaximized || !m_savedRect.isValid())
        m_savedRect = geometry();
    setGeometry(m_ownRect);
    // Must follow showNormal, whose size notification can set StateNormal. A frame of 400 x 300 at
    // (20, 30) on an 800 x 600 desktop now covers (0, 0) to 800 x 600, with the former rectangle
    // in m_savedRect.
    m_state = StateMaximized;
    PostToTaskPanel(Message::TaskPanel::WindowMaximized, 0, Platform::LParam(GetWindowId()));
    show();
}

// A frame that fills the desktop goes on filling it as the desktop grows or
// shrinks (a side bar folding to its strip, the main window resized), as a
// platform maximise would. One moved or sized by hand since keeps its place.
void CTalFrame::FollowDesktop()
{
    const QRect area = DesktopClientRect();
    if (m_closing || m_state != StateMaximized || area.isEmpty() || area == m_ownRect || geometry() != m_ownRect)
        return;
    // Updated together with the geometry, or the next resize would take the frame for one moved by
    // hand. m_savedRect stays, so a later restore still finds the old place.
    m_ownRect = area;
    setGeometry(area);
}

void CTalFrame::MaximizeNative()
{
    // The state change makes OnSized post a maximise, so the platform's state lasts only until
    // that message is handled and OwnMaximize takes over.
    showMaximized();
    m_state = StateNativeMaximized;
}

void CTalFrame::PlaceNormal(const QRect &rect)
{
    // Placing neither brings a minimised frame back nor touches a parked one.
    if (m_state == StateMinimized || m_closing)
        return;
    const bool wasNormal = m_state == StateNormal;
    m_state = StateNormal;
    RestoreNative();
    setGeometry(rect);
    if (!wasNormal)
        PostToTaskPanel(Message::TaskPanel::WindowRestored, 0, Platform::LParam(GetWindowId()));
}

// Both branches end in OnSized(SizedRestored): showNormal gets there through changeEvent, and a
// frame Qt already holds as normal calls it directly. It sets StateNormal or, in maximise-all
// mode, posts a maximise that fills the desktop again.
void CTalFrame::RestoreNative()
{
    // A restore the platform way always comes with a size notification.
    if (isMaximized() || isMinimized())
        showNormal();
    else
        OnSized(SizedRestored);
}

void CTalFrame::OnActivated()
{
    if (!IsMaximizeAllMode())
        return;
    // Posted, so the activation under way finishes before the frame is resized.
    PostToSelf(Message::WebFrame::Maximize, 0, 0);
    SetCaptionShown(false);
}

void CTalFrame::KeepOpen()
{
    UpdateMenuChecks();
}

void CTalFrame::ShowWndCaption()
{
    m_captionHidden = !m_captionHidden;
    SetCaptionShown(!m_captionHidden);
    UpdateMenuChecks();
}

void CTalFrame::SetCaptionShown(bool shown)
{
    m_captionHidden = !shown;
    const bool frameless = windowFlags().testFlag(Qt::FramelessWindowHint);
    // The flag already matches. Going on would hide and show the frame for nothing and could move
    // the activation.
    if (frameless == !shown)
        return;
    // Visibility and activation are read before the flag changes, since the change hides the
    // frame.
    const bool visible = isVisible();
    QMdiArea *desktop = mdiArea();
    const bool active = desktop && desktop->activeSubWindow() == this;
    setWindowFlag(Qt::FramelessWindowHint, !shown);
    // Changing the flags hides a child widget; it comes back as it was, and
    // the active window stays the active one.
    if (visible)
        show();
    if (active && desktop->activeSubWindow() != this)
        desktop->setActiveSubWindow(this);
}

bool CTalFrame::SysCommand(int command)
{
    switch (command) {
    case ItemPopOut:
        PopOut();
        return true;
    case ItemKeepOpen:
        m_keepOpen = !m_keepOpen;
        KeepOpen();
        return true;
    case SysMinimize:
        Minimize();
        return true;
    case SysMaximize:
        Maximize(false);
        return true;
    case SysRestore:
        Restore();
        return true;
    case SysClose:
        close();
        return true;
    default:
        return false;
    }
}

bool CTalFrame::FrameCommand(int command)
{
    switch (command) {
    case ItemPopOut:
    case ItemKeepOpen:
        return SysCommand(command);
    case ItemCaption:
        ShowWndCaption();
        return true;
    default:
        return false;
    }
}

void CTalFrame::SnapToDesktop()
{
    if (!GetWindowsOptions().IsWinSnapEnabled())
        return;
    const std::optional<QRect> snapped = SnapWindow(geometry(), DesktopClientRect(), SnapDistance, true);
    if (!snapped)
        return;
    auto *record = new ObjectWrapperEx::CRectEx(true);
    record->left = snapped->left();
    record->top = snapped->top();
    // One past QRect::right(): a left of 10 and a width of 100 give 110, where QRect::right()
    // gives 109.
    record->right = snapped->left() + snapped->width();
    record->bottom = snapped->top() + snapped->height();
    // The move is posted to the frame itself, so it happens after the mouse release has been dealt
    // with.
    WinMsgCom::PostRecord(handle(), Message::WebFrame::SnapMove, 0, record);
}

Platform::LResult CTalFrame::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    return HandleMessage(msg, wParam, lParam);
}

Platform::LResult CTalFrame::HandleMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::WebFrame::WindowState:
        return OnWindowState(lParam);
    case Message::Activated:
        return OnActivate(wParam != 0, lParam != 0);
    case Message::WebFrame::Minimize:
        if (m_state != StateMinimized)
            Minimize();
        return 1;
    case Message::WebFrame::Restore:
        if (m_state != StateNormal)
            Restore();
        return 1;
    case Message::WebFrame::Maximize:
        // A wParam of 1 asks for the maximised state and leaves a frame that has it alone. Other
        // values go straight to Maximize, which may toggle the frame back to its saved place.
        if (wParam != 1)
            Maximize(lParam == 1);
        else if (m_state != StateMaximized)
            Maximize(false);
        return 1;
    case Message::WebFrame::Park:
        Park();
        return 1;
    case Message::WebFrame::Unpark:
        Unpark();
        return 1;
    case Message::WebFrame::SystemMenu:
        return ShowSystemMenu();
    case Message::WebFrame::SnapMove: {
        const WinMsgCom::TakenRecord record(Message::WebFrame::SnapMove, lParam);
        if (!record)
            return 0;
        // Only the top left corner is used: snapping moves the frame and keeps its size.
        move(record->left, record->top);
        return 1;
    }
    case Platform::SysCommandMessage:
        return SysCommand(int(wParam)) ? 1 : 0;
    case Platform::CommandMessage:
        return FrameCommand(int(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}

Platform::LResult CTalFrame::OnWindowState(Platform::LParam lParam)
{
    WinStatus *record = WinMsgCom::AskedOf(Message::WebFrame::WindowState, lParam);
    if (!record || m_closing)
        return 0;
    // A question is answered in its record.
    if (!record->IsSet()) {
        record->SetState(m_state);
        record->SetFlag(m_keepOpen);
        return 1;
    }
    ApplyCommand(*record);
    return 1;
}

void CTalFrame::ApplyCommand(WinStatus &status)
{
    // States and commands share one number range in the record, so a state sent here is a request
    // to enter it. Unknown values are ignored.
    switch (status.GetState()) {
    case StateMinimized:
        Minimize();
        break;
    case StateNormal:
        Restore();
        break;
    case StateMaximized:
        Maximize(false);
        break;
    case CommandClose:
        Close();
        break;
    case CommandRefresh:
        Refresh();
        break;
    case CommandPopOut:
        PopOut();
        break;
    case CommandKeepOpenOn:
    case CommandKeepOpenOff:
    case CommandKeepOpenToggle: {
        const int command = status.GetState();
        m_keepOpen = command == CommandKeepOpenToggle ? !m_keepOpen : command == CommandKeepOpenOn;
        KeepOpen();
        // Written back so the sender learns the outcome, which a toggle does not tell by itself.
        status.SetFlag(m_keepOpen);
        break;
    }
    default:
        break;
    }
}

Platform::LResult CTalFrame::OnActivate(bool noFocus, bool fromMinimized)
{
    if (m_closing)
        return 0;
    if (m_state == StateMinimized) {
        // A minimised frame comes back only when the caller asks for it; otherwise 0 reports that
        // it was not activated.
        if (!fromMinimized)
            return 0;
        Restore();
    }
    // setActiveSubWindow makes Qt announce the activation, which would run OnActivated through
    // OnAboutToActivate. The flag holds that back, and the one call follows below.
    m_activating = true;
    raise();
    show();
    if (!noFocus && mdiArea())
        mdiArea()->setActiveSubWindow(this);
    m_activating = false;
    OnActivated();
    return 1;
}

void CTalFrame::Park()
{
    if (m_closing)
        return;
    // Set before hiding, so an activation or resize that the hiding sets off is ignored. The frame
    // is not destroyed; Unpark can bring it back.
    m_closing = true;
    hide();
    NotifyClosed(0);
    HideViews();
}

void CTalFrame::Unpark()
{
    if (!m_closing)
        return;
    // Cleared first, because OnActivate refuses a frame that is still marked as closing.
    m_closing = false;
    // Forgets an earlier maximise, so Restore takes the way to a normal window.
    m_stateBeforeMinimize = 0;
    // Comes before OnActivate, which is told not to accept a minimised frame and would leave one
    // that was parked in that state.
    Restore();
    OnActivate(false, false);
    const QRect place = GetDefaultFrameRect();
    if (!place.isEmpty())
        setGeometry(place);
    // Park removed the panel's entry; this sends a blank one until the real text is known.
    SetTaskInfo(QStringLiteral(" "), QStringLiteral(" "), 0, false);
    ShowView();
}

Platform::LResult CTalFrame::ShowSystemMenu()
{
    QMenu *menu = systemMenu();
    if (!menu)
        return 0;
    UpdateMenuChecks();
    // Opened to the left of and above the cursor.
    const QSize size = menu->sizeHint();
    // The menu's far corner lands on the cursor: at (500, 400) with a size of 120 x 200 it opens
    // at (380, 200). The call returns when the menu closes.
    QAction *chosen = menu->exec(QCursor::pos() - QPoint(size.width(), size.height()));
    // Nothing was chosen, or the action carries no command number, like the platform's move, which
    // does its own work.
    if (!chosen || !chosen->data().isValid())
        return 1;
    const int command = chosen->data().toInt();
    PostToSelf(Platform::SysCommandMessage, Platform::WParam(command), 0);
    // The result is 0 only when close was chosen, so the caller can tell that the frame is about
    // to go.
    return command == SysClose ? 0 : 1;
}

void CTalFrame::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Activation changes the state too; only a size change is a size notification.
    constexpr Qt::WindowStates sizeStates = Qt::WindowMinimized | Qt::WindowMaximized;
    const Qt::WindowStates now = windowState();
    if ((static_cast<QWindowStateChangeEvent *>(event)->oldState() & sizeStates) == (now & sizeStates))
        return;
    if (now.testFlag(Qt::WindowMinimized)) {
        OnSized(SizedMinimized);
        // Minimising through the title bar parks the window on the task bar.
        QTimer::singleShot(0, this, [this] {
            // Put off until the state change is over, and tested again because the frame may have
            // been restored or hidden by then.
            if (isMinimized() && isVisible())
                Minimize();
        });
    } else if (now.testFlag(Qt::WindowMaximized)) {
        OnSized(SizedMaximized);
    } else {
        OnSized(SizedRestored);
    }
}

bool CTalFrame::eventFilter(QObject *watched, QEvent *event)
{
    // As a subwindow the frame is a child of the desktop's viewport, so parentWidget() is the
    // object whose resizing matters. The event is passed on, not consumed.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        FollowDesktop();
    return QMdiSubWindow::eventFilter(watched, event);
}

void CTalFrame::OnSized(SizeKind kind)
{
    m_sizing = true;
    switch (kind) {
    // Outside maximise-all mode lParam is 1, which forces the maximise: an unforced one could
    // toggle a frame already in StateMaximized back to its saved place.
    case SizedMaximized:
        // Every platform maximise becomes the own maximise.
        PostToSelf(Message::WebFrame::Maximize, 0, IsMaximizeAllMode() ? 0 : 1);
        break;
    case SizedMinimized:
        m_state = StateMinimized;
        break;
    case SizedRestored:
        // In maximise-all mode m_state stays as it is until the posted maximise sets it.
        if (IsMaximizeAllMode())
            PostToSelf(Message::WebFrame::Maximize, 0, 0);
        else
            m_state = StateNormal;
        break;
    }
    m_sizing = false;
}

void CTalFrame::OnAboutToActivate()
{
    // Skips activations that come from resizing, from a parked frame or from OnActivate, which
    // calls OnActivated itself.
    if (m_sizing || m_closing || m_activating)
        return;
    m_activating = true;
    OnActivated();
    m_activating = false;
}

void CTalFrame::mousePressEvent(QMouseEvent *event)
{
    m_moving = event->button() == Qt::LeftButton;
    QMdiSubWindow::mousePressEvent(event);
}

void CTalFrame::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class ends its drag first, so the snap starts from the final geometry.
    QMdiSubWindow::mouseReleaseEvent(event);
    if (!m_moving)
        return;
    m_moving = false;
    SnapToDesktop();
}

void CTalFrame::BuildSystemMenu()
{
    QMenu *platformMenu = systemMenu();
    if (!platformMenu)
        return;
    // The platform's move action is the only one kept: it starts a keyboard move.
    const QList<QAction *> old = platformMenu->actions();
    // Found by position: in Qt's own menu the move action comes second, after restore.
    QAction *platformMove = old.size() > 1 ? old.at(1) : nullptr;
    // The program's own menu takes the platform's place; the platform's goes with its other actions.
    auto *menu = new CTalMenu(false, this);
    QStyle *look = style();
    auto add = [menu](const QIcon &icon, const QString &text, int command) {
        return menu->InsertItem(-1, text, command, {icon.pixmap(16, 16)});
    };
    add(look->standardIcon(QStyle::SP_TitleBarNormalButton), GetLangString(Text::Restore), SysRestore);
    if (platformMove) {
        // Taken over by the new menu, or it would be deleted along with the platform's.
        platformMove->setParent(menu);
        platformMove->setText(GetLangString(Text::Move));
        menu->addAction(platformMove);
    }
    menu->AddSeparator();
    add(look->standardIcon(QStyle::SP_TitleBarMinButton), GetLangString(Text::Minimize), SysMinimize);
    add(look->standardIcon(QStyle::SP_TitleBarMaxButton), GetLangString(Text::Maximize), SysMaximize);
    menu->AddSeparator();
    add(look->standardIcon(QStyle::SP_TitleBarCloseButton), GetLangString(Text::Close), SysClose);
    menu->AddSeparator();
    add(look->standardIcon(QStyle::SP_TitleBarShadeButton), GetLangString(Text::PopOut), ItemPopOut);
    menu->InsertItem(-1, GetLangString(Text::KeepOpen), ItemKeepOpen);
    menu->CheckItem(ItemKeepOpen, m_keepOpen);
    // Qt deletes the former system menu here; platformMenu and the other actions in the old list
    // must not be used afterwards.
    setSystemMenu(menu);
    UpdateMenuChecks();
}

QAction *CTalFrame::MenuAction(int item) const
{
    const QMenu *menu = systemMenu();
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        // Actions without data are passed over, since an empty value would read as 0 and could
        // match an item of that number.
        if (action->data().isValid() && action->data().toInt() == item)
            return action;
    }
    return nullptr;
}

void CTalFrame::UpdateMenuChecks()
{
    if (QAction *keepOpen = MenuAction(ItemKeepOpen))
        keepOpen->setChecked(m_keepOpen);
}

void CTalFrame::PostToSelf(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    // Without a handle, before Create or after destruction has begun, the message is dropped.
    if (handle())
        Platform::Messenger::postMessage(handle(), msg, wParam, lParam);
}

void CTalFrame::PostToTaskPanel(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (const Platform::Hwnd panel = GetTaskPanelHwnd())
        Platform::Messenger::postMessage(panel, msg, wParam, lParam);
}

QRect CTalFrame::DesktopClientRect() const
{
    const QMdiArea *desktop = mdiArea();
    // Outside a desktop the area is empty, which FollowDesktop tests for before resizing.
    return desktop ? desktop->viewport()->rect() : QRect();
}
