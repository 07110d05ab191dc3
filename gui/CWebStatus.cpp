/*
 * Runs the status bar of a web window: text, 16-pixel icons, tool tips, balloons and a progress
 * bar in a fixed row of panes. Create has to build the panes first; after that ShowOption takes
 * one option at a time and its kind decides which pane changes. For the icon kinds, m_iconKind
 * records which icon a pane holds, while a flag per kind and the stored tip texts decide what
 * GetPaneTip returns for balloons and hovering. Mouse events over the pane labels are filtered
 * back to the bar, where HandleMouse turns them into clicks, commands posted to the frames, a drag
 * of the frame, or a hover tip.
 */
#include "gui/CWebStatus.h"

#include "controls/CTalProgressCtrl.h"
#include "controls/CXInfoTip.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/options/PopupControlOptions.h"
#include "core/options/URLFilteringOptions.h"
#include "core/program/ErrorLog.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <exception>

namespace WinMsgCom {

namespace {

// The slot is a QPointer, so it turns null by itself when the tip window is destroyed, and InfoTip
// then falls back to the shared one.
QPointer<CXInfoTip> &TipSlot()
{
    static QPointer<CXInfoTip> tip;
    return tip;
}

// The starting width of a pane in pixels, and whether Create lets its label grow beyond that
// width.
struct PaneSpec
{
    int width;
    bool stretch;
};

// The position in this table is the pane index, so the order must match the pane constants. Pane 0
// keeps the sizing AddPane gives it, since Create applies the stretch rule from pane 1 on.
constexpr std::array<PaneSpec, CWebStatus::NumPanes> Panes{{
    {300, true}, {15, false}, {100, false}, {15, false}, {15, false}, {100, true},
}};

// A new QPixmap has undefined content, so it is filled with transparency before anything is drawn
// on it.
QPixmap PaneCanvas()
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QIcon DrawPaneLock()
{
    QPixmap pixmap = PaneCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(120, 90, 20), 2));
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 180 *
    // 16 is the upper half of the ellipse.
    p.drawArc(QRectF(4, 1, 8, 9), 0, 180 * 16);
    p.drawLine(QPointF(4, 5.5), QPointF(4, 8));
    p.drawLine(QPointF(12, 5.5), QPointF(12, 8));
    p.setPen(QColor(120, 90, 20));
    p.setBrush(QColor(235, 190, 40));
    // Drawn last so that the body, which starts at y 7.5, covers the ends of the two bars that
    // reach down to y 8.
    p.drawRoundedRect(QRectF(2.5, 7.5, 11, 7.5), 1.5, 1.5);
    return QIcon(pixmap);
}

// One drawing serves the three domain kinds, which differ by fill colour alone; the outline is
// derived from the fill so that it stays visible on each.
QIcon DrawGlobe(const QColor &colour)
{
    QPixmap pixmap = PaneCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(5, 1.5, 6, 13));
    p.drawLine(QPointF(1.5, 8), QPointF(14.5, 8));
    return QIcon(pixmap);
}

QIcon DrawBlocked()
{
    QPixmap pixmap = PaneCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(200, 30, 30), 2.5));
    p.drawEllipse(QRectF(2, 2, 12, 12));
    p.drawLine(QPointF(4, 12), QPointF(12, 4));
    return QIcon(pixmap);
}

QIcon DrawRefresh()
{
    QPixmap pixmap = PaneCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(30, 120, 40), 2));
    // Starts at 60 degrees and runs 280 degrees anticlockwise to 340, which leaves an 80-degree
    // gap at the right. The arrow head below sits on the 60-degree end.
    p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
    QPainterPath head;
    head.moveTo(10, 0.5);
    head.lineTo(14.5, 3.5);
    head.lineTo(9.5, 6);
    head.closeSubpath();
    p.fillPath(head, QColor(30, 120, 40));
    return QIcon(pixmap);
}

QIcon DrawNotice()
{
    QPixmap pixmap = PaneCanvas();
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(20, 70, 160));
    p.setBrush(QColor(60, 120, 220));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(Qt::white, 2));
    p.drawLine(QPointF(8, 7), QPointF(8, 12));
    p.drawPoint(QPointF(8, 4.5));
    return QIcon(pixmap);
}

} // namespace

CWebStatus::CWebStatus(QWidget *parent)
    : StatusPaneBar(parent)
{
    // -1 means that the pane has no icon; a zero fill would read as a kind, because the checks
    // test for values of 0 and above.
    m_iconKind.fill(-1);
}

CWebStatus::~CWebStatus()
{
    // The progress bar gives its pane the text back as it goes: it must go first.
    delete m_progress;
}

// Builds the panes in index order and returns false after logging when a standard exception is
// thrown. The window id is what later tells whether this bar belongs to the active web window.
bool CWebStatus::Create(quint32 windowId, QWidget *frame, Platform::Hwnd frameHwnd)
{
    try {
        m_windowId = windowId;
        m_frame = frame;
        m_frameHwnd = frameHwnd;
        setObjectName(QStringLiteral("webStatus%1").arg(ControlId));
        for (int pane = 0; pane < NumPanes; ++pane) {
            AddPane(Panes[pane].width);
            QLabel *label = Pane(pane);
            // For these panes the table width becomes a minimum and the upper limit is lifted, so
            // the layout can widen them.
            if (pane != 0 && Panes[pane].stretch) {
                label->setMinimumWidth(Panes[pane].width);
                label->setMaximumWidth(QWIDGETSIZE_MAX);
            }
            // The icon is a child of the pane's label and lies over its left edge; SetPaneIcon
            // indents the text to make room for it.
            auto *icon = new QLabel(label);
            icon->setFixedSize(16, 16);
            icon->hide();
            auto *row = new QHBoxLayout(label);
            row->setContentsMargins(1, 0, 0, 0);
            row->addWidget(icon);
            row->addStretch();
            m_icons[pane] = icon;
            // Qt delivers mouse events to the child under the cursor, so without these filters the
            // bar would miss clicks and moves over its panes.
            label->installEventFilter(this);
            icon->installEventFilter(this);
            // Without tracking, a label gets move events only while a button is held, and hover
            // tips would not appear.
            label->setMouseTracking(true);
        }
        setMouseTracking(true);
        // Set after the last pane exists: ShowOption and SetPaneTip do nothing while it is
        // negative, and PaneAt finds no pane.
        m_lastPane = NumPanes - 1;
        return true;
    } catch (const std::exception &error) {
        // A status bar that cannot be built leaves the window without one.
        WriteErrorLog(error, false, QString());
        return false;
    }
}

void CWebStatus::ShowOption(const Option *option)
{
    if (!option || m_lastPane < 0)
        return;
    try {
        switch (option->GetKind()) {
        case KindAutoRefresh:
        case KindNotice:
        case KindSecure:
            ShowIconKind(*option);
            return;
        case KindProgress:
            ShowProgress(option->GetValue());
            return;
        case KindPaneText:
            // Kept as well as shown, because the progress bar uses the same pane and ShowProgress
            // puts this text back when loading ends.
            m_paneTwoText = option->GetText();
            SetPaneText(PaneProgress, m_paneTwoText);
            return;
        case KindDomain0:
        case KindDomain1:
        case KindDomain2:
            ShowDomain(*option);
            return;
        case KindPopupBlocked:
        case KindUrlBlocked:
            ShowBlocked(*option);
            return;
        default:
            // Any kind not named above is plain status text; a state of false empties the pane.
            SetPaneText(PaneStatusText, option->GetState() ? option->GetText() : QString());
            return;
        }
    } catch (const std::exception &error) {
        // The panes keep what they showed.
        WriteErrorLog(error, false, QString());
    }
}

// Handles the auto-refresh, notice and secure kinds. FlagOf has a flag for each of these three, so
// the pointer is used without a null test; a new kind routed here needs one too.
void CWebStatus::ShowIconKind(const Option &option)
{
    const int kind = option.GetKind();
    const int pane = PaneOf(kind);
    bool *shown = FlagOf(this, kind);
    if (option.GetState()) {
        // Read before SetPaneIcon, which raises the flag; read afterwards, it would always be true
        // and the balloon would never open.
        const bool wasShown = *shown;
        SetPaneIcon(pane, kind);
        QString &tip = kind == KindAutoRefresh ? m_autoRefreshTip : kind == KindNotice ? m_noticeTip : m_secureTip;
        // Stored before ShowPaneTip runs, since that method fetches its text through GetPaneTip
        // and not from the option.
        tip = option.GetTip();
        SetPaneTip(pane, tip);
        if (!wasShown)
            ShowPaneTip(pane, true);
    } else {
        ClearOwnIcon(pane, kind);
        SetPaneTip(pane, QString());
    }
    // The toolbar hears about security from the active window alone, so a page changing in the
    // background does not alter what it was told.
    if (kind != KindSecure || !IsActiveWindow())
        return;
    if (const Platform::Hwnd toolbar = GetToolbarPanelHwnd())
        Platform::Messenger::sendMessage(toolbar, Message::Bars::BandState,
                                         Message::WParamOf(Message::Bars::BandReport::Security), m_secureShown ? 1 : 0);
}

void CWebStatus::ShowDomain(const Option &option)
{
    // The kinds KindDomain0 to KindDomain2 must stay consecutive, as the difference indexes the
    // tip array: KindDomain2 gives 2.
    const int index = option.GetKind() - KindDomain0;
    if (!option.GetState()) {
        ClearOwnIcon(PaneDomain, option.GetKind());
        SetPaneText(PaneDomain, QString());
        SetPaneTip(PaneDomain, QString());
        return;
    }
    // Keeps at most one domain flag up, because GetPaneTip returns the tip of the first raised
    // one. SetPaneIcon then raises the flag of the new kind.
    m_domainShown.fill(false);
    SetPaneIcon(PaneDomain, option.GetKind());
    SetPaneText(PaneDomain, option.GetText());
    m_domainTip[index] = option.GetTip();
    SetPaneTip(PaneDomain, m_domainTip[index]);
}

// Blocked pop-ups and blocked addresses share one pane, one icon and one tip text, so a state of
// false from either kind lowers both flags.
void CWebStatus::ShowBlocked(const Option &option)
{
    if (!option.GetState()) {
        // The pane may hold a page notice instead, and that icon has to stay.
        if (m_iconKind[PaneNotice] == KindPopupBlocked || m_iconKind[PaneNotice] == KindUrlBlocked)
            ClearPaneIcon(PaneNotice);
        SetPaneTip(PaneNotice, QString());
        m_popupBlockedShown = false;
        m_urlBlockedShown = false;
        return;
    }
    const bool url = option.GetKind() == KindUrlBlocked;
    const bool wasShown = url ? m_urlBlockedShown : m_popupBlockedShown;
    SetPaneIcon(PaneNotice, option.GetKind());
    m_blockedTip = option.GetTip();
    SetPaneTip(PaneNotice, m_blockedTip);
    if (!wasShown) {
        // The two options have opposite senses: one says to notify, the other says not to, hence
        // the negation.
        const bool notify = url ? GetURLFilterOptions().IsBlockedNotify() : !GetPopupControlOptions().IsNoPopupNotify();
        if (notify)
            ShowPaneTip(PaneNotice, true);
    }
    m_urlBlockedShown = url;
    m_popupBlockedShown = !url;
}

// The bar is made at the first report and reused while m_progress is set. A value of 40 just moves
// it; 100, or a negative value, also restores the pane's text.
void CWebStatus::ShowProgress(int value)
{
    if (!m_progress) {
        std::unique_ptr<CTalProgressCtrl> progress = CTalProgressCtrl::Make(this, this, PaneProgress, 100, true);
        if (!progress)
            return;
        // The status bar owns its progress bar.
        m_progress = progress.release();
    }
    m_progress->SetProgress(value);
    // Once the bar is gone the pane shows its latest text again.
    if (value < 0 || value >= 100)
        SetPaneText(PaneProgress, m_paneTwoText);
}

// Puts the icon of a kind in the pane and keeps m_iconKind and the flags in step. Kinds without a
// flag are allowed, which is why FlagOf's result is tested.
void CWebStatus::SetPaneIcon(int pane, int kind)
{
    // The notice pane shows one icon at a time: a new one replaces the other's flag.
    if (m_iconKind[pane] >= 0 && m_iconKind[pane] != kind) {
        if (bool *previous = FlagOf(this, m_iconKind[pane]))
            *previous = false;
    }
    m_icons[pane]->setPixmap(KindIcon(kind).pixmap(16, 16));
    m_icons[pane]->show();
    // The icon is 16 wide, so the text starts at 18, just clear of an icon laid out with a left
    // margin of 1.
    Pane(pane)->setIndent(m_icons[pane]->width() + 2);
    m_iconKind[pane] = kind;
    if (bool *shown = FlagOf(this, kind))
        *shown = true;
}

void CWebStatus::ClearPaneIcon(int pane)
{
    // The flag is lowered first, since m_iconKind is the record of which kind it belongs to and is
    // overwritten next.
    if (m_iconKind[pane] >= 0) {
        if (bool *shown = FlagOf(this, m_iconKind[pane]))
            *shown = false;
    }
    m_iconKind[pane] = -1;
    m_icons[pane]->clear();
    m_icons[pane]->hide();
    // A negative indent gives the label back Qt's default indent.
    Pane(pane)->setIndent(-1);
}

// Hides a kind without disturbing its neighbours: if a page notice ends while the blocked icon is
// in the pane, the icon stays and just the notice flag goes down.
void CWebStatus::ClearOwnIcon(int pane, int kind)
{
    // Another notice sharing the pane keeps its icon.
    if (m_iconKind[pane] == kind)
        ClearPaneIcon(pane);
    else if (bool *shown = FlagOf(this, kind))
        *shown = false;
}

// Call it after Create, because the loop reaches into each pane's label and icon.
void CWebStatus::Reset()
{
    for (int pane = 0; pane < NumPanes; ++pane) {
        SetPaneText(pane, QString());
        Pane(pane)->setToolTip(QString());
        m_icons[pane]->clear();
        m_icons[pane]->hide();
        Pane(pane)->setIndent(-1);
    }
}

// Tells the toolbar this window's security state again. ShowIconKind skips that report while the
// window is in the background, so the toolbar may hold another window's state. The message is
// posted, so the caller does not wait for it.
void CWebStatus::RefreshSecureState()
{
    if (!IsActiveWindow())
        return;
    if (const Platform::Hwnd toolbar = GetToolbarPanelHwnd())
        Platform::Messenger::postMessage(toolbar, Message::Bars::BandState,
                                         Message::WParamOf(Message::Bars::BandReport::Security), m_secureShown ? 1 : 0);
}

void CWebStatus::SetPaneTip(int pane, const QString &text)
{
    if (pane < 0 || pane >= NumPanes || m_lastPane < 0)
        return;
    // Only the tool tip gets the shortened text; the stored tips stay whole, and balloons show
    // them in full.
    Pane(pane)->setToolTip(text.isEmpty() ? QString() : FormatTip(text));
}

// Returns the text for what the pane shows now, or an empty string. In the notice pane a page
// notice comes before a blocked item. An index of -1 from PaneAt ends in the default case.
QString CWebStatus::GetPaneTip(int pane) const
{
    switch (pane) {
    case PaneAutoRefresh:
        return m_autoRefreshShown ? m_autoRefreshTip : QString();
    case PaneNotice:
        if (m_noticeShown)
            return m_noticeTip;
        return m_popupBlockedShown || m_urlBlockedShown ? m_blockedTip : QString();
    case PaneSecure:
        return m_secureShown ? m_secureTip : QString();
    case PaneDomain:
        for (int i = 0; i < 3; ++i) {
            if (m_domainShown[i])
                return m_domainTip[i];
        }
        return QString();
    default:
        return QString();
    }
}

QIcon CWebStatus::PaneIcon(int pane) const
{
    if (pane < 0 || pane >= NumPanes || m_iconKind[pane] < 0)
        return QIcon();
    return KindIcon(m_iconKind[pane]);
}

bool CWebStatus::IsShown(int kind) const
{
    // FlagOf takes a non-const bar so that others can write through it; here the flag is only
    // read. Kinds without a flag give false.
    return FlagOf(const_cast<CWebStatus *>(this), kind) && *FlagOf(const_cast<CWebStatus *>(this), kind);
}

// Opens or hides the balloon over a pane. InfoTip hands the same tip window to all status bars, so
// a bar outside the active window leaves it alone.
void CWebStatus::ShowPaneTip(int pane, bool show)
{
    if (!IsActiveWindow())
        return;
    const QString tip = GetPaneTip(pane);
    if (tip.isEmpty())
        return;
    CXInfoTip *info = InfoTip();
    if (!show) {
        info->Hide();
        return;
    }
    const QPoint centre = mapToGlobal(GetItemRect(pane).center());
    info->SetIcon(PaneIcon(pane));
    info->Show(tip, &centre, -1, true);
}

// Returns the pane under a point in the bar's coordinates, or -1 between and outside the panes.
int CWebStatus::PaneAt(const QPoint &point) const
{
    for (int pane = 0; pane <= m_lastPane; ++pane) {
        if (GetItemRect(pane).contains(point))
            return pane;
    }
    return -1;
}

void CWebStatus::OnPaneClick(const QPoint &point, bool doubleClick)
{
    // In a background window a click, single or double, just asks the frame to activate it; the
    // pane commands below need an active window.
    if (!IsActiveWindow() && m_frameHwnd) {
        PostToFrame(Message::Activated, 0, 0);
        return;
    }
    if (!doubleClick)
        return;
    const Platform::Hwnd main = GetMainFrameHwnd();
    switch (PaneAt(point)) {
    case PaneAutoRefresh:
        if (m_autoRefreshShown)
            PostToFrame(Message::MainFrame::RunCommand, 0, Command::AutoRefresh);
        return;
    case PaneNotice:
        // Messages to the main frame carry the command in wParam and its argument in lParam, while
        // those posted to the web frame above pass 0 and put the command in lParam. Keep the two
        // forms apart.
        if (main && (m_popupBlockedShown || m_urlBlockedShown))
            Platform::Messenger::postMessage(main, Message::MainFrame::RunCommand, Command::PopupOptions,
                                             m_popupBlockedShown ? PopupOptionsPage : UrlFilterOptionsPage);
        return;
    case PaneSecure:
        if (m_secureShown)
            PostToFrame(Message::MainFrame::RunCommand, 0, Command::PageProperties);
        return;
    case PaneDomain:
        if (main)
            Platform::Messenger::postMessage(main, Message::MainFrame::RunCommand, Command::InternetOptions, 1);
        return;
    default:
        return;
    }
}

QString CWebStatus::FormatTip(const QString &text)
{
    QString label = text.trimmed();
    const qsizetype scheme = label.indexOf(QLatin1String("://"));
    // Only a scheme near the start is cut, so an address quoted later in a sentence survives. For
    // "https" the mark is found at 5, and 5 + 3 = 8 characters go.
    if (scheme > 0 && scheme < 10)
        label.remove(0, scheme + 3);
    if (label.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        label.remove(0, 4);
    if (label.size() > TipMaxLength)
        label = label.left(TipMaxLength - 3) + QLatin1String("...");
    return label;
}

QIcon CWebStatus::KindIcon(int kind)
{
    // Built at the first call and not at program start, because pixmaps need a running
    // QGuiApplication. The order must match the indexes used in the switch.
    static const std::array<QIcon, 7> icons = {DrawRefresh(),
                                               DrawNotice(),
                                               DrawPaneLock(),
                                               DrawGlobe(QColor(90, 150, 230)),
                                               DrawGlobe(QColor(90, 190, 90)),
                                               DrawGlobe(QColor(230, 160, 60)),
                                               DrawBlocked()};
    switch (kind) {
    case KindAutoRefresh:
        return icons[0];
    case KindNotice:
        return icons[1];
    case KindSecure:
        return icons[2];
    case KindDomain0:
    case KindDomain1:
    case KindDomain2:
        // The globes stand at indexes 3 to 5, so KindDomain1 gives 3 + 1 = 4.
        return icons[3 + kind - KindDomain0];
    case KindPopupBlocked:
    case KindUrlBlocked:
        return icons[6];
    default:
        return QIcon();
    }
}

// Replaces the tip window for all status bars without owning it; null brings back the shared one.
void CWebStatus::SetInfoTip(CXInfoTip *tip)
{
    TipSlot() = tip;
}

CXInfoTip *CWebStatus::InfoTip()
{
    return TipSlot() ? TipSlot().data() : CXInfoTip::Shared();
}

bool CWebStatus::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the label or icon that got the event, while PaneAt and the
        // pane rectangles use the bar's coordinates.
        const QPoint at = widget->mapTo(this, mouse->position().toPoint());
        HandleMouse(event, at, mouse->globalPosition().toPoint());
        // Handled for the bar: the pane does not pass it on a second time.
        return true;
    }
    default:
        return StatusPaneBar::eventFilter(watched, event);
    }
}

// This and the next three handlers take events that land on the bar itself and not on a pane; the
// base class sees those HandleMouse does not consume.
void CWebStatus::mousePressEvent(QMouseEvent *event)
{
    if (!HandleMouse(event, event->position().toPoint(), event->globalPosition().toPoint()))
        StatusPaneBar::mousePressEvent(event);
}

void CWebStatus::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!HandleMouse(event, event->position().toPoint(), event->globalPosition().toPoint()))
        StatusPaneBar::mouseDoubleClickEvent(event);
}

void CWebStatus::mouseMoveEvent(QMouseEvent *event)
{
    if (!HandleMouse(event, event->position().toPoint(), event->globalPosition().toPoint()))
        StatusPaneBar::mouseMoveEvent(event);
}

void CWebStatus::mouseReleaseEvent(QMouseEvent *event)
{
    if (!HandleMouse(event, event->position().toPoint(), event->globalPosition().toPoint()))
        StatusPaneBar::mouseReleaseEvent(event);
}

// The common path for events from the bar and from its panes. True means consumed; eventFilter
// ignores the result and swallows the event either way.
bool CWebStatus::HandleMouse(QEvent *event, const QPoint &at, const QPoint &global)
{
    InfoTip()->RelayEvent(this, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A left press arms the drag, but nothing moves until the first move event. In
        // maximize-all mode the frame is not dragged.
        if (mouse->button() == Qt::LeftButton && !IsMaximizeAllMode() && m_frame) {
            m_dragArmed = true;
            // Screen coordinates are needed because the bar travels with the frame, so a local
            // position would shift during the drag.
            m_dragStart = global;
            m_frameStart = m_frame->pos();
        }
        OnPaneClick(at, false);
        return true;
    // A double click does not arm a drag; its first press may have, but the release in between has
    // ended that.
    case QEvent::MouseButtonDblClick:
        OnPaneClick(at, true);
        return true;
    case QEvent::MouseMove:
        if (m_dragArmed && m_frame) {
            m_dragging = true;
            setCursor(Qt::SizeAllCursor);
            // Computed from the start and not from the last step, so errors cannot add up: a frame
            // at (100, 50), grabbed at (400, 700) with the cursor now at (430, 690), moves to
            // (130, 40).
            m_frame->move(m_frameStart + (global - m_dragStart));
            return true;
        }
        HoverTip(at, global);
        return false;
    case QEvent::MouseButtonRelease:
        if (m_dragArmed || m_dragging)
            unsetCursor();
        m_dragArmed = false;
        m_dragging = false;
        return false;
    default:
        return false;
    }
}

// Shows the tip at the cursor, with no test for the active window. A tip already on screen is left
// alone, so hovering does not replace a balloon.
void CWebStatus::HoverTip(const QPoint &at, const QPoint &global)
{
    CXInfoTip *info = InfoTip();
    if (info->IsShowing())
        return;
    const int pane = PaneAt(at);
    const QString tip = GetPaneTip(pane);
    // This also covers a point outside the panes: -1 gives an empty text, so the icon is never
    // looked up for it.
    if (tip.isEmpty())
        return;
    info->SetIcon(PaneIcon(pane));
    info->Show(tip, &global, -1, false);
}

void CWebStatus::resizeEvent(QResizeEvent *event)
{
    StatusPaneBar::resizeEvent(event);
    // The progress bar exists only after the first progress report.
    if (m_progress)
        m_progress->Resize();
}

bool CWebStatus::IsActiveWindow() const
{
    // An id of 0 means no window, so a bar without one never counts as active, even if active()
    // returned 0.
    return m_windowId != 0 && IWebWindows::active() == m_windowId;
}

void CWebStatus::PostToFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) const
{
    if (m_frameHwnd)
        Platform::Messenger::postMessage(m_frameHwnd, msg, wParam, lParam);
}

// The one place that ties a kind to its flag. Null means that the kind has none, as with progress
// and pane text; a new icon kind needs an entry here, in PaneOf and in KindIcon.
bool *CWebStatus::FlagOf(CWebStatus *bar, int kind)
{
    switch (kind) {
    case KindAutoRefresh:
        return &bar->m_autoRefreshShown;
    case KindNotice:
        return &bar->m_noticeShown;
    case KindSecure:
        return &bar->m_secureShown;
    case KindDomain0:
    case KindDomain1:
    case KindDomain2:
        return &bar->m_domainShown[kind - KindDomain0];
    case KindPopupBlocked:
        return &bar->m_popupBlockedShown;
    case KindUrlBlocked:
        return &bar->m_urlBlockedShown;
    default:
        return nullptr;
    }
}

// Kinds that map to the same pane compete for its single icon, as the three notice kinds do. The
// default matches ShowOption, which treats unknown kinds as status text.
int CWebStatus::PaneOf(int kind)
{
    switch (kind) {
    case KindAutoRefresh:
        return PaneAutoRefresh;
    case KindSecure:
        return PaneSecure;
    case KindDomain0:
    case KindDomain1:
    case KindDomain2:
        return PaneDomain;
    case KindProgress:
    case KindPaneText:
        return PaneProgress;
    case KindNotice:
    case KindPopupBlocked:
    case KindUrlBlocked:
        return PaneNotice;
    default:
        return PaneStatusText;
    }
}

} // namespace WinMsgCom
