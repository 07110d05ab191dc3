#include "gui/CAutoHidePanel.h"

#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/MenuTracking.h"
#include "gui/CAutoHideCaption.h"
#include "gui/CFaderWnd.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>

#include <utility>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;

namespace {

constexpr int FadeMs = 500;

} // namespace

CAutoHidePanel::CAutoHidePanel(QWidget *parent) : QDockWidget(parent)
{
    m_caption = new CAutoHideCaption(this);
    setTitleBarWidget(m_caption);
    setFeatures(DockWidgetClosable | DockWidgetMovable | DockWidgetFloatable);
    connect(this, &QDockWidget::dockLocationChanged, this, [this] {
        UpdateRestoreSize();
        QMetaObject::invokeMethod(this, &CAutoHidePanel::TakeOwnLine, Qt::QueuedConnection);
        FollowCheck();
    });
    connect(this, &QDockWidget::topLevelChanged, this, [this] {
        UpdateRestoreSize();
        FollowCheck();
    });
    m_caption->Refresh();
}

CAutoHidePanel::~CAutoHidePanel()
{
    StartTimer(false);
}

// Between the inactive caption's colour and the window's, as a strip that
// is there but does not shout.
QColor CAutoHidePanel::StripColour(const QPalette &palette)
{
    const QColor caption = palette.color(QPalette::Inactive, QPalette::Highlight);
    const QColor window = palette.color(QPalette::Window);
    return QColor((caption.red() + window.red()) / 2, (caption.green() + window.green()) / 2,
                  (caption.blue() + window.blue()) / 2);
}

void CAutoHidePanel::SetProbe(const Probe &probe)
{
    m_probe = probe;
    FollowCheck();
}

void CAutoHidePanel::SetDefaultSizes(int height, int width)
{
    m_defaultHeight = height;
    m_defaultWidth = width;
}

void CAutoHidePanel::SetAutoHide(bool on)
{
    m_autoHide = on;
    m_caption->Refresh();
    FollowCheck();
}

bool CAutoHidePanel::PointerInside() const
{
    return m_probe.pointerInside ? m_probe.pointerInside() : m_pointerInside;
}

bool CAutoHidePanel::Foreground() const
{
    if (m_probe.foreground)
        return m_probe.foreground();
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}

// A dialog of the program counts as a menu: the bar stays as it is under it.
bool CAutoHidePanel::MenuTracking() const
{
    if (m_probe.menuTracking)
        return m_probe.menuTracking();
    return MenuTracking::IsTracking() || QApplication::activeModalWidget() || QApplication::activePopupWidget();
}

QWidget *CAutoHidePanel::FocusWidget() const
{
    return m_probe.focusWidget ? m_probe.focusWidget() : QApplication::focusWidget();
}

bool CAutoHidePanel::IsCaptionActive() const
{
    QWidget *focus = FocusWidget();
    return focus && focus != this && isAncestorOf(focus);
}

// Brought forward by a command, the bar stays out while its window's
// keyboard is in it, also while the program holds no keyboard at all (the
// desktop has not yet handed the window back after a dialog).
bool CAutoHidePanel::KeepsCommandKeyboard() const
{
    if (!m_keepOpen)
        return false;
    QWidget *focus = FocusWidget();
    if (!focus && !Foreground() && window())
        focus = window()->focusWidget();
    return focus && (focus == this || isAncestorOf(focus));
}

QMainWindow *CAutoHidePanel::Frame() const
{
    return qobject_cast<QMainWindow *>(parentWidget());
}

quint32 CAutoHidePanel::GetDockSide() const
{
    if (isFloating())
        return DockFloating;
    const QMainWindow *frame = Frame();
    if (!frame)
        return DockNone;
    switch (frame->dockWidgetArea(const_cast<CAutoHidePanel *>(this))) {
    case Qt::TopDockWidgetArea:
        return DockTop;
    case Qt::LeftDockWidgetArea:
        return DockLeft;
    case Qt::RightDockWidgetArea:
        return DockRight;
    case Qt::BottomDockWidgetArea:
        return DockBottom;
    default:
        return DockNone;
    }
}

bool CAutoHidePanel::IsDockedHorizontally() const
{
    const quint32 side = GetDockSide();
    return side == DockTop || side == DockBottom;
}

bool CAutoHidePanel::IsDockedVertically() const
{
    const quint32 side = GetDockSide();
    return side == DockLeft || side == DockRight;
}

void CAutoHidePanel::InitAutoHide(bool enable, quintptr timerId, const QSize &horizontal, const QSize &vertical)
{
    m_horzDocked = horizontal;
    m_vertDocked = vertical;
    // Until the bar has collapsed once, an expand restores these sizes.
    m_savedHorz.setHeight(horizontal.height());
    m_savedVert.setWidth(vertical.width());
    m_pinShown = enable;
    StartTimer(false);
    m_timerId = timerId;
    m_timerEnabled = enable;
    if (enable)
        createHandle();
    FollowCheck();
    ApplyDockedSize();
    m_caption->Refresh();
}

// Whether a tick could change anything now; what else could (showing, the
// pointer, a fold, the pin, a move) calls FollowCheck.
bool CAutoHidePanel::NeedsCheck() const
{
    if (!m_timerEnabled || m_probe.ticksByHand || !isVisible())
        return false;
    if (isFloating())
        return true;
    // Enter and leave events tell when the pointer moves; a probe's pointer
    // can move unseen, so each of its states is watched.
    const bool pointerFollowed = !m_probe.pointerInside;
    if (m_collapsed)
        return !pointerFollowed || PointerInside() || GetDockSide() != m_dockSideAtChange;
    return m_autoHide && (!pointerFollowed || !PointerInside());
}

void CAutoHidePanel::FollowCheck()
{
    const bool needed = NeedsCheck();
    if (needed == m_checking)
        return;
    // A check that stops drops a change it was counting towards, as its
    // next tick would have.
    if (!needed)
        m_ticks = 0;
    StartTimer(needed);
}

void CAutoHidePanel::StartTimer(bool start)
{
    if (!start) {
        if (m_timerId && handle())
            Messenger::killTimer(handle(), m_timerId);
        m_checking = false;
        return;
    }
    createHandle();
    m_checking = Messenger::setTimer(handle(), m_timerId, TickMs);
}

void CAutoHidePanel::DestroyWindow()
{
    StartTimer(false);
    m_timerEnabled = false;
}

bool CAutoHidePanel::AutoHide(bool hide, bool animate, int delay)
{
    if (!m_autoHide)
        return false;
    if (!hide && !Foreground())
        return false;
    ChangeFold(hide, animate, delay);
    return true;
}

// A key or command of the person's is the program in front, also in the
// moment before the desktop says so (a dialog of the program just closed).
bool CAutoHidePanel::ExpandForCommand(int delay)
{
    if (!m_autoHide)
        return false;
    ChangeFold(false, false, delay);
    return true;
}

void CAutoHidePanel::ChangeFold(bool hide, bool animate, int delay)
{
    m_delay = delay;
    if (animate)
        CFaderWnd::Fade(this, true, FadeMs);
    if (hide)
        Collapse();
    else
        Expand();
    m_dockSideAtChange = GetDockSide();
    m_collapsed = hide;
    ApplyDockedSize();
    m_caption->Refresh();
    update();
    NotifyFrame();
    FollowCheck();
}

void CAutoHidePanel::Collapse()
{
    OnAutoHide(true);
    // A strip is never a size to come back to.
    if (m_collapsed)
        return;
    // A bar not laid out yet comes back at its docked sizes (the stored ones).
    if (!m_laidOut) {
        m_savedHorz.setHeight(m_horzDocked.height());
        m_savedVert.setWidth(m_vertDocked.width());
        return;
    }
    if (IsDockedHorizontally())
        m_savedHorz.setHeight(height());
    else if (IsDockedVertically())
        m_savedVert.setWidth(width());
}

void CAutoHidePanel::Expand()
{
    if (IsDockedHorizontally()) {
        int extent = m_savedHorz.height();
        if (extent < MinRestoreExtent)
            extent = m_lastHorz.height();
        if (extent < MinLastHeight)
            extent = m_defaultHeight;
        m_horzDocked.setHeight(extent);
    } else if (IsDockedVertically()) {
        int extent = m_savedVert.width();
        if (extent < MinRestoreExtent)
            extent = m_lastVert.width();
        if (extent < MinRestoreExtent)
            extent = m_defaultWidth;
        m_vertDocked.setWidth(extent);
    }
    OnAutoHide(false);
    setFocus();
}

void CAutoHidePanel::ApplyDockedSize()
{
    const bool strip = m_collapsed;
    if (IsDockedVertically()) {
        setMinimumSize(MinDockedExtent, 0);
        setMaximumSize(strip ? MinDockedExtent : QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        ResizeInLine(strip ? int(MinDockedExtent) : m_vertDocked.width(), Qt::Horizontal);
    } else if (IsDockedHorizontally()) {
        setMinimumSize(0, MinDockedExtent);
        setMaximumSize(QWIDGETSIZE_MAX, strip ? MinDockedExtent : QWIDGETSIZE_MAX);
        ResizeInLine(strip ? int(MinDockedExtent) : m_horzDocked.height(), Qt::Vertical);
    } else {
        setMinimumSize(0, 0);
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The bars beside this one at its side keep their extents, so the room this
// bar gives up or takes goes to or comes from the page, not from them.
void CAutoHidePanel::ResizeInLine(int extent, Qt::Orientation orientation)
{
    QMainWindow *frame = Frame();
    // A hidden bar takes no room; sized in the frame's layout it would set
    // the width of the line it shares with the bars shown at its side.
    if (!frame || isHidden())
        return;
    const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
    QList<QDockWidget *> docks;
    QList<int> extents;
    for (QDockWidget *other : frame->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->isHidden() || other->isFloating() || frame->dockWidgetArea(other) != area)
            continue;
        docks.append(other);
        extents.append(orientation == Qt::Horizontal ? other->width() : other->height());
    }
    // Alone at its side, a strip's largest size already narrows the side.
    if (docks.isEmpty() && m_collapsed)
        return;
    docks.append(this);
    extents.append(extent);
    frame->resizeDocks(docks, extents, orientation);
}

// The parts go, not the content itself: a dock whose content is hidden
// shrinks to its caption, and the strip is the whole edge of the bar.
void CAutoHidePanel::OnAutoHide(bool collapsed)
{
    QWidget *content = widget();
    if (!content)
        return;
    if (!collapsed) {
        for (const QPointer<QWidget> &part : std::exchange(m_hiddenParts, {})) {
            if (part)
                part->show();
        }
        return;
    }
    for (QWidget *part : content->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (part->isVisibleTo(content)) {
            m_hiddenParts.append(part);
            part->hide();
        }
    }
}

void CAutoHidePanel::CheckAutoHide(bool fromTimer)
{
    if (!fromTimer) {
        if (m_autoHide && isVisible() && m_collapsed)
            AutoHide(true, false, 1);
        m_ticks = 0;
        return;
    }
    if (!m_timerEnabled || !isVisible()) {
        m_ticks = 0;
        return;
    }
    if (MenuTracking())
        return;
    if (isFloating()) {
        Redock();
        return;
    }
    if (m_collapsed && GetDockSide() != m_dockSideAtChange) {
        AutoHide(false, true, 1);
        m_ticks = 0;
        return;
    }
    bool hide = false;
    if (PointerInside()) {
        if (!m_collapsed) {
            m_ticks = 0;
            return;
        }
    } else {
        if (KeepsCommandKeyboard())
            return;
        m_keepOpen = false;
        if (m_collapsed || IsCaptionActive()) {
            m_ticks = 0;
            return;
        }
        hide = true;
    }
    // The change comes once it has been due for more than `delay` ticks.
    if (m_ticks <= m_delay) {
        ++m_ticks;
        return;
    }
    AutoHide(hide, true, 1);
    m_ticks = 0;
}

void CAutoHidePanel::ClickPin()
{
    m_autoHide = !m_autoHide;
    if (IsDockedHorizontally())
        m_horzDocked.setHeight(height());
    else if (IsDockedVertically())
        m_vertDocked.setWidth(width());
    m_savedHorz = m_horzDocked;
    m_savedVert = m_vertDocked;
    if (!m_autoHide) {
        // Pinned open: the bar expands whatever auto-hide says now.
        m_autoHide = true;
        AutoHide(false, true, 1);
        m_autoHide = false;
    }
    m_caption->Refresh();
    FollowCheck();
}

void CAutoHidePanel::OnHideButton()
{
    hide();
}

void CAutoHidePanel::HoldHidden(bool hold)
{
    if (hold == m_held)
        return;
    if (!hold) {
        m_held = false;
        if (m_shownBeforeHold)
            setVisible(true);
        return;
    }
    const bool shown = !isHidden();
    setVisible(false);
    m_held = true;
    m_shownBeforeHold = shown;
}

void CAutoHidePanel::setVisible(bool visible)
{
    m_held = false;
    if (!visible && !isHidden() && !m_creating) {
        HideKeepingNeighbours();
        return;
    }
    QDockWidget::setVisible(visible);
    if (visible && !m_creating) {
        AutoHide(false, true, 1);
        QMetaObject::invokeMethod(this, &CAutoHidePanel::TakeOwnLine, Qt::QueuedConnection);
    }
}

// The line this bar leaves goes to the page: the bars shown at its side
// keep their extents rather than share out its room.
void CAutoHidePanel::HideKeepingNeighbours()
{
    QMainWindow *frame = Frame();
    const Qt::DockWidgetArea area = frame ? frame->dockWidgetArea(this) : Qt::NoDockWidgetArea;
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    QList<QDockWidget *> docks;
    QList<int> extents;
    if (frame && !isFloating() && area != Qt::NoDockWidgetArea) {
        for (QDockWidget *other : frame->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == this || other->isHidden() || other->isFloating() || frame->dockWidgetArea(other) != area)
                continue;
            docks.append(other);
            extents.append(sideways ? other->width() : other->height());
        }
    }
    QDockWidget::setVisible(false);
    if (!docks.isEmpty())
        frame->resizeDocks(docks, extents, sideways ? Qt::Horizontal : Qt::Vertical);
}

// Bars stacked in one column at a side (or one row at the top or bottom)
// share its width: a bar collapsing there keeps the room the others hold and
// the page gains nothing. So a bar docked or shown where another bar stands
// moves beside it, into a line of its own.
void CAutoHidePanel::TakeOwnLine()
{
    QMainWindow *frame = Frame();
    if (!frame || m_creating || isHidden() || isFloating())
        return;
    const Qt::DockWidgetArea area = frame->dockWidgetArea(this);
    if (area == Qt::NoDockWidgetArea)
        return;
    if (QLayout *frameLayout = frame->layout())
        frameLayout->activate();
    const bool sideways = area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea;
    for (QDockWidget *other : frame->findChildren<QDockWidget *>(Qt::FindDirectChildrenOnly)) {
        if (other == this || other->isHidden() || other->isFloating() || frame->dockWidgetArea(other) != area)
            continue;
        if (SharesLine(*other, sideways)) {
            // The other bar keeps its extent; this one comes at its own.
            const int kept = sideways ? other->width() : other->height();
            frame->splitDockWidget(other, this, sideways ? Qt::Horizontal : Qt::Vertical);
            frame->resizeDocks({other}, {kept}, sideways ? Qt::Horizontal : Qt::Vertical);
            ApplyDockedSize();
            return;
        }
    }
}

bool CAutoHidePanel::SharesLine(const QWidget &other, bool sideways) const
{
    const QRect mine = geometry();
    const QRect theirs = other.geometry();
    if (sideways)
        return mine.left() <= theirs.right() && theirs.left() <= mine.right();
    return mine.top() <= theirs.bottom() && theirs.top() <= mine.bottom();
}

void CAutoHidePanel::UpdateRestoreSize()
{
    if (!m_creating && isFloating())
        Messenger::postMessage(handle(), Message::Panels::Redock, 0, 0);
    if (m_autoHide && m_collapsed) {
        if (IsDockedHorizontally()) {
            m_savedHorz.setHeight(height());
            m_lastHorz.setHeight(height());
        } else if (IsDockedVertically()) {
            m_savedVert.setWidth(width());
            m_lastVert.setWidth(width());
        }
        ApplyDockedSize();
    }
    if (IsMaximizeAllMode()) {
        if (const quint32 active = IWebWindows::active())
            SendToView(active, Message::Activated, 0, 0, WinMsgCom::ModePost, 0);
    }
}

void CAutoHidePanel::OnSize(int, int)
{
}

void CAutoHidePanel::Redock()
{
    // While the user drags the bar it floats; it docks again once dropped.
    if (!isFloating() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    setFloating(false);
}

void CAutoHidePanel::NotifyFrame()
{
    Send(WinMsgCom::TargetMainFrame, Message::MainFrame::UpdateState, 0,
         Message::LParamOf(Message::MainFrame::StateKind::Relayout),
         WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
}

void CAutoHidePanel::BringFrameForward()
{
    Send(WinMsgCom::TargetMainFrame, Message::ShowFrame, Message::WParamOf(Message::MainFrame::ShowKind::Restore), 0,
         WinMsgCom::ModeSendTimeout, WinMsgCom::DefaultTimeoutMs);
}

LResult CAutoHidePanel::messageProc(quint32 msg, WParam wParam, LParam)
{
    if (msg == Platform::TimerMessage) {
        if (wParam == m_timerId && m_timerEnabled) {
            CheckAutoHide(true);
            FollowCheck();
        }
        return 0;
    }
    if (msg == Message::Panels::Redock) {
        Redock();
        return 1;
    }
    return 0;
}

bool CAutoHidePanel::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Enter:
        m_pointerInside = true;
        FollowCheck();
        break;
    case QEvent::Leave:
        m_pointerInside = false;
        FollowCheck();
        break;
    case QEvent::Show:
    case QEvent::Hide:
        // Also when the frame goes to the notification area and comes back.
        FollowCheck();
        break;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton)
            BringFrameForward();
        break;
    }
    default:
        break;
    }
    return QDockWidget::event(event);
}

void CAutoHidePanel::paintEvent(QPaintEvent *event)
{
    QDockWidget::paintEvent(event);
    if (!m_collapsed || !m_timerEnabled)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), StripColour(palette()));
}

void CAutoHidePanel::resizeEvent(QResizeEvent *event)
{
    QDockWidget::resizeEvent(event);
    if (m_creating || m_collapsed || isFloating() || !window()->isVisible())
        return;
    if (width() < 10 || height() < 10)
        return;
    // The frame's first layout gives the bar its size hint, not the size it
    // was left at; that size is set once the frame has room for it, and it
    // is the next resize that is the bar's own.
    if (!m_laidOut) {
        m_laidOut = true;
        QMetaObject::invokeMethod(this, &CAutoHidePanel::ApplyDockedSize, Qt::QueuedConnection);
        return;
    }
    OnSize(width(), height());
}
