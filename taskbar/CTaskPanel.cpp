/*
 * Hosts the task bar, its windows-menu button and the clock in a toolbar, and turns panel messages
 * into calls on the current bar. The constructor makes a flat bar; Create then publishes the
 * panel's handle and applies the options. HandleMessage and its helpers unpack a message's number
 * or record and pass plain values to the bar, which keeps the windows. Switching the kind replaces
 * the bar object, so state that must outlast it is held here, like the tab style, or carried over
 * in a snapshot. Changes of the active window come from a notifier and are moved to the panel's
 * own thread.
 */
#include "taskbar/CTaskPanel.h"

#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/messages/StatusMsg.h"
#include "core/messages/WinStatus.h"
#include "core/options/COptionsModel.h"
#include "core/options/TaskbarOptions.h"
#include "core/program/CRegistry.h"
#include "core/records/ListEx.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/ActiveWindowNotifier.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/windows/TargetWindows.h"
#include "gui/CAddressBar.h"
#include "platform/Messenger.h"
#include "taskbar/clock/CPlainClock.h"
#include "taskbar/CTaskBar.h"
#include "taskbar/CTaskBarEx.h"
#include "taskbar/CWindowDomainDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionToolBar>
#include <QThread>
#include <QToolButton>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// Null means the plain clock. It is read when a clock is made, so a new maker shows only from the
// next CreateClock.
TaskBarClockMaker clockMaker = nullptr;
// Shared by the whole program rather than kept per panel: Create, SwitchKind and the ReapplyLock
// message read it back to fix or free the toolbar.
bool bandsLocked = false;

// The page shown in a blank window.
const QString blankPage = QStringLiteral("about:blank");

} // namespace

// A flat bar is made at once so that m_bar is set before Create or a message needs it; Create
// swaps it if the options ask for grouping.
CTaskPanel::CTaskPanel(QWidget *parent) : QToolBar(parent), m_idle([this] { OnIdleTimeout(); })
{
    setObjectName(QStringLiteral("TaskPanel"));
    setWindowTitle(GetLangString(Text::TaskBarPage));
    setMovable(false);
    setFloatable(false);
    m_strip = new QWidget(this);
    m_strip->setObjectName(QStringLiteral("TaskBarStrip"));
    auto *layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    m_windowsButton = new QToolButton(m_strip);
    m_windowsButton->setObjectName(QStringLiteral("WindowsMenuButton"));
    m_windowsButton->setIcon(QApplication::style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    m_windowsButton->setToolTip(GetLangString(Text::WindowsButtonTip));
    m_windowsButton->setCheckable(true);
    m_windowsButton->setAutoRaise(true);
    connect(m_windowsButton, &QToolButton::clicked, this, [this] { ShowWindowsMenu(); });
    layout->addWidget(m_windowsButton);
    m_stripAction = addWidget(m_strip);

    CreateBar(CTaskCtrl::FlatKind);
}

// Takes the handle out of both places where Create put it, so that it is no longer handed out
// while the panel goes away.
CTaskPanel::~CTaskPanel()
{
    CTaskCtrl::SetPanelTarget(0);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetTaskPanel, handle());
}

bool CTaskPanel::Create(QMainWindow *frame)
{
    if (!frame || !createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetTaskPanel, handle());
    CTaskCtrl::SetPanelTarget(handle());
    // Direct: a change made on another thread is handed over as a message.
    if (IWebWindows *owner = IWebWindows::installed())
        connect(&owner->activeWindowNotifier(), &ActiveWindowNotifier::changed, this, &CTaskPanel::OnActiveChanged,
                Qt::DirectConnection);

    const TaskbarOptions &options = GetTaskbarOptions();
    // The style comes before the kind: if SwitchKind builds a new bar, CreateBar initializes it
    // with m_tabStyle, which SetTabStyle has just stored.
    SetTabStyle(options.GetStyle() == TaskbarOptions::FlatButton ? CTaskCtrl::FlatButtons : CTaskCtrl::StandardButtons);
    SwitchKind(options.IsAutoGroupWindows() ? CTaskCtrl::GroupingKind : CTaskCtrl::FlatKind);
    SetBandVisible(TaskBarBand, options.IsTaskBarShown());
    // There is no clock yet, so this only stores the flag, which CreateClock applies to the new
    // action.
    SetBandVisible(ClockBand, options.IsClockShown());
    CreateClock();
    frame->addToolBar(Qt::BottomToolBarArea, this);
    LockBands(bandsLocked);
    m_idle.Start();
    return true;
}

// The toolbar's background picture (wParam 1, lParam a text record with its
// file), which the task bar shares; wParam 0 takes it away.
LResult CTaskPanel::OnBandBackground(WParam wParam, LParam lParam)
{
    using Message::TaskPanel::Background;
    if (wParam > Message::WParamOf(Background::Picture))
        return 0;
    const bool picture = Message::CodeOf<Background>(wParam) == Background::Picture;
    // Also a record that comes without its code goes.
    const WinMsgCom::TakenRecord record(Message::TaskPanel::ButtonBand.With<Background::Picture>(), lParam);
    // A null pixmap, also the result of a file that cannot be loaded, brings back the style's own
    // panel in paintEvent.
    SetBackground(picture && record ? QPixmap(record->String()) : QPixmap());
    return 1;
}

void CTaskPanel::SetBackground(const QPixmap &picture)
{
    m_background = picture;
    update();
}

// The toolbar's picture fills the whole bar in place of the style's panel;
// an unlocked bar keeps its handle.
void CTaskPanel::paintEvent(QPaintEvent *event)
{
    if (m_background.isNull()) {
        QToolBar::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.drawTiledPixmap(rect(), m_background);
    if (!isMovable())
        return;
    QStyleOptionToolBar option;
    initStyleOption(&option);
    option.rect = style()->subElementRect(QStyle::SE_ToolBarHandle, &option, this);
    if (option.rect.isValid())
        style()->drawPrimitive(QStyle::PE_IndicatorToolBarHandle, &option, &painter, this);
}

// Anything but GroupingKind gives a flat bar. The old bar is not deleted here; SwitchKind does
// that first.
void CTaskPanel::CreateBar(int kind)
{
    m_kind = kind == CTaskCtrl::GroupingKind ? CTaskCtrl::GroupingKind : CTaskCtrl::FlatKind;
    if (m_kind == CTaskCtrl::GroupingKind)
        m_bar = new CTaskBarEx(m_strip);
    else
        m_bar = new CTaskBar(m_strip);
    m_bar->Initialize(m_tabStyle, m_labelLength);
    // Index 0 puts the bar ahead of the windows button, and stretch 1 gives it the spare width, so
    // the button keeps its own size.
    static_cast<QHBoxLayout *>(m_strip->layout())->insertWidget(0, m_bar, 1);
}

// Also replaces a running clock, keeping its place in the toolbar. When no clock can be made,
// m_clock and m_clockAction both stay null and the panel works without one.
void CTaskPanel::CreateClock()
{
    int position = -1;
    if (m_clockAction) {
        // The index has to be read before the action goes. Afterwards the same index names the
        // clock's next neighbour: with strip, clock, X the clock is at 1, X moves to 1 and the new
        // clock goes in before X. With only strip and clock, index 1 is past the end and the clock
        // is appended.
        position = actions().indexOf(m_clockAction);
        removeAction(m_clockAction);
        m_clockAction = nullptr;
    }
    m_clock.reset();
    m_clock = clockMaker ? clockMaker() : CPlainClock::Make();
    if (!m_clock || !m_clock->Create(this) || !m_clock->Widget()) {
        m_clock.reset();
        return;
    }
    m_clock->Widget()->setFixedWidth(m_clock->ClockWidth());
    const QList<QAction *> bands = actions();
    QAction *before = position >= 0 && position < bands.size() ? bands.at(position) : nullptr;
    m_clockAction = before ? insertWidget(before, m_clock->Widget()) : addWidget(m_clock->Widget());
    m_clockAction->setVisible(m_clockVisible);
}

QWidget *CTaskPanel::ClockWidget() const
{
    return m_clock ? m_clock->Widget() : nullptr;
}

void CTaskPanel::SetClockMaker(TaskBarClockMaker maker)
{
    clockMaker = maker;
}

bool CTaskPanel::GetBandVisible(int band) const
{
    if (band == ClockBand)
        return m_clockVisible;
    return band == TaskBarBand && m_taskBarVisible;
}

void CTaskPanel::SetBandVisible(int band, bool show)
{
    if (band == ClockBand) {
        m_clockVisible = show;
        if (m_clockAction)
            m_clockAction->setVisible(show);
        return;
    }
    if (band != TaskBarBand)
        return;
    m_taskBarVisible = show;
    if (m_stripAction)
        m_stripAction->setVisible(show);
}

void CTaskPanel::LockBands(bool lock)
{
    bandsLocked = lock;
    setMovable(!lock);
}

// Runs on the thread that made the change, because of the direct connection. Widgets may be
// touched only on their own thread, so from elsewhere the id is posted and comes back as
// ActivateWindow to the same SetActiveWebHandle.
void CTaskPanel::OnActiveChanged(quint32 id)
{
    if (QThread::currentThread() != thread()) {
        Platform::Messenger::postMessage(handle(), Message::TaskPanel::ActivateWindow, 0, LParam(id));
        return;
    }
    SetActiveWebHandle(id);
}

// The window buttons on the top bar act on the active window, so they are
// enabled only while there is one; with none, the address bar says so.
void CTaskPanel::SetActiveWebHandle(quint32 id)
{
    if (id && m_bar)
        m_bar->ActivateWindow(id);
    const Platform::Hwnd buttons = GetMMAPanelHwnd();
    if (buttons && (IsMaximizeAllMode() || CWindowDomainDlg::IsCaptionEnabled()))
        Platform::Messenger::postMessage(buttons, Message::CommandState, 0, id ? 1 : 0);
    if (id)
        return;
    if (const Platform::Hwnd toolbar = GetToolbarPanelHwnd())
        Platform::Messenger::postMessage(toolbar, Message::Bars::BandState,
                                         Message::WParamOf(Message::Bars::BandReport::Security),
                                         CAddressBar::NoWebWindow);
}

// Hands out a reference to one cached list, refilled on each call and after each message, so a
// caller that loops while windows may close needs its own copy.
const std::vector<quint32> &CTaskPanel::WindowIds() const
{
    m_windowIds = m_bar->Model().WindowIds();
    return m_windowIds;
}

void CTaskPanel::OnIdleTimeout()
{
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, Message::MainFrame::IdleSave, 0, 0);
}

void CTaskPanel::ShowWindowsMenu()
{
    if (!m_bar || !m_windowsButton)
        return;
    QRect button = m_windowsButton->rect();
    button.moveTopLeft(m_windowsButton->mapToGlobal(QPoint(0, 0)));
    m_bar->ShowWindowsMenu(button);
    m_windowsButton->setChecked(false);
}

// Messages -----------------------------------------------------------------

LResult CTaskPanel::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    const LResult result = HandleMessage(msg, wParam, lParam);
    // The message may have changed the windows, so the cached list is refilled for those who hold
    // the reference from WindowIds.
    WindowIds();
    return result;
}

LResult CTaskPanel::HandleMessage(quint32 msg, WParam wParam, LParam lParam)
{
    namespace Panel = Message::TaskPanel;
    switch (msg) {
    case Panel::ActivateWindow:
        SetActiveWebHandle(quint32(lParam));
        return 1;
    case Panel::AddItem:
        return OnAddWindow(lParam);
    case Panel::RemoveItem:
        return OnRemoveWindow(quint32(lParam));
    case Panel::RemoveItems:
        return OnRemoveWindows(wParam, lParam);
    case Panel::WindowState:
        return OnWindowState(false, lParam);
    case Panel::AllWindowsState:
        return OnWindowState(true, lParam);
    case Panel::CtrlTab: {
        const quint32 next = m_bar->ActivateNext(0, 0);
        if (auto *record = WinMsgCom::AskedOf(Panel::CtrlTab, lParam))
            record->SetId(next);
        return 1;
    }
    case Panel::ClearRecord:
        if (auto *record = WinMsgCom::AskedOf(Panel::ClearRecord, lParam))
            record->SetId(0);
        return 1;
    case Panel::WindowStatus:
        return OnWindowStatus(wParam, lParam);
    case Panel::WindowMinimized:
        m_bar->OnWindowMinimized(quint32(lParam));
        return 1;
    case Panel::WindowRestored:
        m_bar->OnWindowRestored(quint32(lParam));
        return 1;
    case Panel::WindowMaximized:
        m_bar->OnWindowMaximized(quint32(lParam));
        return 1;
    case Panel::WindowList:
        return OnWindowList();
    case Panel::FillWindowList:
        return OnFillWindowList(lParam);
    case Panel::LockBands:
        LockBands(lParam == 1);
        return 1;
    case Panel::ReapplyLock:
        if (Message::CodeOf<Message::TaskPanel::LockChoice>(wParam) == Message::TaskPanel::LockChoice::Reapply)
            LockBands(bandsLocked);
        return 1;
    case Panel::WindowCount:
        return m_bar->GetCount(true);
    case Panel::ButtonBand:
        return OnBandBackground(wParam, lParam);
    case Panel::Cascade:
        return OnCommand(Message::CodeOf<Message::TaskPanel::CascadeKind>(lParam)
                                 == Message::TaskPanel::CascadeKind::OwnPlacement
                             ? Command::CascadeVertically
                             : Command::Cascade);
    // These message numbers also serve as the bar's command numbers and are passed on unchanged,
    // so the two sets must stay in step.
    case Panel::MinimizeAll:
    case Panel::RestoreAll:
    case Panel::CloseAll:
    case Panel::TileVertically:
    case Panel::TileHorizontally:
    case Panel::MaximizeAll:
        return OnCommand(int(msg));
    // A choice from the bar's menu is the option in force: the options page
    // shows it and its OK writes it back unchanged.
    case Panel::SwitchKind: {
        const bool set = Message::CodeOf<Message::TaskPanel::Choice>(wParam) == Message::TaskPanel::Choice::Set;
        // Choosing the kind already in force ends here, so the bar is not rebuilt and the options
        // are not written.
        if (set && int(lParam) == m_kind)
            return 1;
        SwitchKind(set ? int(lParam) : 1 - m_kind);
        GetTaskbarOptions().SetAutoGroupWindows(m_kind == CTaskCtrl::GroupingKind);
        GetOptionsModel().Commit(GetTaskbarOptions());
        return 1;
    }
    case Panel::FlatButtons:
    case Panel::StandardButtons:
        SetTabStyle(msg == Panel::FlatButtons ? CTaskCtrl::FlatButtons : CTaskCtrl::StandardButtons);
        GetTaskbarOptions().SetStyle(msg == Panel::FlatButtons ? TaskbarOptions::FlatButton
                                                               : TaskbarOptions::StandardButton);
        GetOptionsModel().Commit(GetTaskbarOptions());
        return 1;
    case Panel::ToggleGradient:
        // Set asks for a given state and toggles only on a difference: with the gradient on,
        // lParam 1 does nothing and lParam 0 toggles. Without Set it toggles regardless.
        // SetTabStyle is bypassed, so m_tabStyle keeps the button style for the next bar.
        if (Message::CodeOf<Message::TaskPanel::Choice>(wParam) != Message::TaskPanel::Choice::Set
            || m_bar->IsGradient() != (lParam == 1))
            m_bar->SetStyle(CTaskCtrl::ToggleGradient, m_labelLength);
        return 1;
    default:
        return 0;
    }
}

LResult CTaskPanel::OnCommand(int command)
{
    m_bar->OnCommand(command);
    return 1;
}

// A blank or start page is labelled with a single space instead of its address. The test for empty
// text matters when no start page is set: two empty strings would match, and an empty title would
// turn into a space.
QString CTaskPanel::BlankTitle(const QString &text)
{
    if (text == blankPage || (!text.isEmpty() && text == CRegistry::GetStartPageUrl()))
        return QStringLiteral(" ");
    return text;
}

// Splits text at its first line feed into label and address; with no feed, all of it is the label
// and url is not set. For example, "News", a feed and "about:blank#a%20b" give the label "News",
// while the address becomes "about:blank#a b" and then "a b".
CTaskCtrl::Window CTaskPanel::RecordOf(quint32 id, const QString &text, const QString &type, int icon)
{
    CTaskCtrl::Window window;
    window.id = id;
    const qsizetype feed = text.indexOf(u'\n');
    window.label = feed < 0 ? text : text.left(feed);
    if (feed >= 0) {
        QString address = text.mid(feed + 1);
        address.replace(QStringLiteral("%20"), QStringLiteral(" "));
        // The bare blank page needs its own test: the removal below looks for the prefix together
        // with its #, so it would leave a plain blank address unchanged.
        if (address.compare(blankPage, Qt::CaseInsensitive) == 0)
            address.clear();
        else
            address.remove(blankPage + u'#');
        window.url = address;
    }
    window.label.remove(u'\n');
    window.type = type;
    window.icon = icon;
    return window;
}

LResult CTaskPanel::OnAddWindow(LParam lParam)
{
    quint32 id = 0;
    CTaskCtrl::Window window;
    {
        // The block copies what is needed and lets the record go before the bar is called.
        const WinMsgCom::TakenRecord record(Message::TaskPanel::AddItem, lParam);
        if (!record)
            return 0;
        id = quint32(record->GetId());
        window = RecordOf(id, BlankTitle(record->GetMsg()), record->GetDocType(), record->GetIcon());
    }
    if (!id)
        return 0;
    // A window shown again after it was parked keeps its place.
    if (m_bar->Model().FindTab(id) >= 0)
        return 1;
    return m_bar->AddWindow(window) ? 1 : 0;
}

LResult CTaskPanel::OnRemoveWindow(quint32 id)
{
    if (!id)
        return 0;
    m_bar->RemoveWindow(id);
    ForgetActiveWhenEmpty();
    return 1;
}

LResult CTaskPanel::OnRemoveWindows(WParam wParam, LParam lParam)
{
    using Message::TaskPanel::RemoveKind;
    if (Message::CodeOf<RemoveKind>(wParam) == RemoveKind::AllButOne) {
        m_bar->RemoveWindows(nullptr, quint32(lParam));
        return 1;
    }
    std::vector<quint32> closing;
    {
        const WinMsgCom::TakenRecord ids(Message::TaskPanel::RemoveItems.With<RemoveKind::Listed>(), lParam);
        // No list means all windows, so the active window is forgotten too.
        if (!ids) {
            m_bar->RemoveWindows(nullptr, 0);
            ForgetActiveWhenEmpty();
            return 1;
        }
        for (const unsigned long id : ids->GetList())
            closing.push_back(quint32(id));
    }
    m_bar->RemoveWindows(&closing, 0);
    ForgetActiveWhenEmpty();
    return 1;
}

// Serves as question and order, told apart by IsSet. With all, it concerns the state kept for the
// whole bar instead of that of the window named in the record.
LResult CTaskPanel::OnWindowState(bool all, LParam lParam)
{
    // Both messages carry a task record.
    WinMsgCom::TakenRecord record(Message::TaskPanel::WindowState, lParam);
    if (!record)
        return 0;
    // A question is answered in its record, which stays its sender's.
    if (!record->IsSet()) {
        // Letting go of the record here keeps its holder from freeing what the asker still has to
        // read.
        MessageCode::StatusMsg *asked = record.release();
        asked->SetState(all ? m_bar->GetAllState() : m_bar->GetWindowState(quint32(asked->GetId())));
        return 1;
    }
    const auto id = quint32(record->GetId());
    const int state = record->GetState();
    if (all)
        m_bar->SetAllState(state);
    else
        m_bar->SetWindowState(id, state);
    if (state == CTaskTabModel::Closed && m_bar->GetCount(true) == 0)
        if (IWebWindows *owner = IWebWindows::installed())
            owner->resetActiveWindow(0);
    return 1;
}

LResult CTaskPanel::OnFillWindowList(LParam lParam)
{
    // The list belongs to the sender and is filled in place, so it must stay alive until this
    // returns.
    auto *list = reinterpret_cast<STLContainerEx::ListEx<WinMsgCom::TalUrl> *>(lParam);
    if (!list)
        return 0;
    // A copy: a window may close while its frame answers.
    const std::vector<quint32> windows = m_bar->Model().WindowIds();
    // A window the main frame no longer knows answers nothing.
    for (const quint32 id : windows) {
        WinMsgCom::TalUrl url;
        // Frames are asked one after another, each with its own timeout, so the waits for silent
        // windows add up.
        if (m_link.AskView(id, Message::QueryPage, 0, url, WinMsgCom::ModeSend, WinMsgCom::DefaultTimeoutMs) == 1)
            list->Insert(url, -1);
    }
    return 1;
}

// The report code decides how lParam is read: as a record for icons, titles and window updates, as
// a number for the menu button, and not at all for the clock. A new code that carries a number
// needs its own case, or the default would take the number for a record.
LResult CTaskPanel::OnWindowStatus(WParam kind, LParam lParam)
{
    namespace Panel = Message::TaskPanel;
    switch (Message::CodeOf<Panel::Report>(kind)) {
    case Panel::Report::SiteIcon: {
        const WinMsgCom::TakenRecord icon(Panel::WindowStatus.With<Panel::Report::SiteIcon>(), lParam);
        return icon && m_bar->SetSiteIcon(*icon) ? 1 : 0;
    }
    case Panel::Report::ClockOptionsChanged:
        CreateClock();
        return 1;
    case Panel::Report::MenuButtonPressed:
        if (m_windowsButton)
            m_windowsButton->setChecked(lParam == 1);
        return 1;
    case Panel::Report::Title: {
        const WinMsgCom::TakenRecord status(Panel::WindowStatus.With<Panel::Report::Title>(), lParam);
        if (!status)
            return 0;
        QString title = BlankTitle(status->GetMsg());
        title.remove(u'\n');
        m_bar->UpdateLabel(quint32(status->GetId()), title);
        return 1;
    }
    default: {
        // Any other code is a window's task record, as the panel has always read it.
        const WinMsgCom::TakenRecord status(Panel::WindowStatus.With<Panel::Report::WindowUpdate>(), lParam);
        if (!status)
            return 0;
        m_bar->UpdateWindow(RecordOf(quint32(status->GetId()), status->GetMsg(), status->GetDocType(),
                                     status->GetIcon()));
        return 1;
    }
    }
}

// Windows and icons come from one snapshot, so that the icon numbers fit the list of images handed
// to the dialog.
LResult CTaskPanel::OnWindowList()
{
    const CTaskCtrl::Snapshot snapshot = m_bar->ExportWindows();
    QList<CWindowDomainDlg::Window> windows;
    for (const CTaskCtrl::Window &window : snapshot.windows)
        windows.append({window.id, window.icon});
    const QList<QIcon> icons(snapshot.images.begin(), snapshot.images.end());
    CWindowDomainDlg::Open(windows, icons, m_kind == CTaskCtrl::GroupingKind, window());
    return 1;
}

// Puts a new bar object in place of the old one, so a pointer to the old bar must not be kept
// across this call.
void CTaskPanel::SwitchKind(int kind)
{
    if (kind == m_kind)
        return;
    // Has to be taken before the delete, since the windows, their recent order and the images live
    // in the old bar.
    const CTaskCtrl::Snapshot windows = m_bar->ExportWindows();
    delete m_bar;
    m_bar = nullptr;
    CreateBar(kind);
    m_bar->ImportWindows(windows);
    // The snapshot does not say which window is active, so that one is brought forward again in
    // the new bar.
    if (const quint32 active = IWebWindows::active())
        m_bar->ActivateWindow(active);
    LockBands(bandsLocked);
}

void CTaskPanel::SetTabStyle(int style)
{
    // Remembered as well as applied, so that a bar made later starts with the same style.
    m_tabStyle = style;
    m_bar->SetStyle(style, m_labelLength);
}

// Counts the windows still there, so it has to be called after the bar has removed its own. While
// others are left, the active window is not changed here.
void CTaskPanel::ForgetActiveWhenEmpty()
{
    if (m_bar->GetCount(true) > 0)
        return;
    if (IWebWindows *owner = IWebWindows::installed())
        owner->setActiveWindow(0);
}
