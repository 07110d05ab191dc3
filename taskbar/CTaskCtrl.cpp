/*
 * Holds what the flat and the grouping task bar share: it keeps the open web windows in m_model
 * and shows them as tabs. Reports from windows change the model, and SyncTabs then copies the
 * model to the strip, never the other way round except when the user drags a tab. Clicks pass from
 * the mouse events to OnTabClick and on to ToggleWindow, which commands the windows through
 * m_frames; other commands are posted to the main frame or the panel. The flags m_busy, m_adding,
 * m_updating and m_dragged turn calls away while the model is in the middle of a change.
 */
#include "taskbar/CTaskCtrl.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/options/TaskbarOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "platform/Messenger.h"
#include "taskbar/CWindowDomainDlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

using Platform::LParam;
using Platform::LResult;
using Platform::WParam;

namespace {

// One target shared by all task bars; while it is 0, messages for the panel are dropped.
quintptr panelTarget = 0;

// Takes the pictures from the application's style, so a QApplication has to exist. A kind without
// a case of its own gets the plain file picture.
QIcon KindImage(int kind)
{
    QStyle *look = QApplication::style();
    switch (kind) {
    case CTaskTabModel::WebViewImage:
        return look->standardIcon(QStyle::SP_DesktopIcon);
    case CTaskTabModel::MultiWebViewImage:
        return look->standardIcon(QStyle::SP_FileDialogDetailedView);
    case CTaskTabModel::SecureImage:
        return look->standardIcon(QStyle::SP_DialogApplyButton);
    case CTaskTabModel::FtpImage:
        return look->standardIcon(QStyle::SP_DriveNetIcon);
    case CTaskTabModel::FileImage:
        return look->standardIcon(QStyle::SP_DirIcon);
    default:
        return look->standardIcon(QStyle::SP_FileIcon);
    }
}

// The position of a name is also its index in the image list, so the order has to match the image
// constants of CTaskTabModel.
const char *const kindNames[] = {"_NoView", "_WebView", "_MultiWebView", "_SSLView", "_FtpView", "_FileView"};

// A function of its own, so that the clean-up routine, which cannot capture anything, can reach
// the same vector.
std::vector<QIcon> &kindImageStore()
{
    static std::vector<QIcon> images;
    return images;
}

// The kinds' pictures, decoded once and shared by every task bar, however
// often one empties; let go with the application, whose pictures they are.
const std::vector<QIcon> &kindImages()
{
    std::vector<QIcon> &images = kindImageStore();
    if (!images.empty())
        return images;
    for (int kind = 0; kind < int(std::size(kindNames)); ++kind)
        images.push_back(KindImage(kind));
    // Pixmaps must not outlive the QApplication, and a static vector would be destroyed only after
    // main has returned. The post routine empties it while the application object is being taken
    // down.
    qAddPostRoutine([] { kindImageStore().clear(); });
    return images;
}

} // namespace

CTaskCtrl::CTaskCtrl(bool grouping, QWidget *parent) : CEnTabCtrl(parent), m_model(grouping)
{
    setObjectName(grouping ? QStringLiteral("TaskBarEx") : QStringLiteral("TaskBar"));
    setMovable(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideNone);
    setDrawBase(false);
    setIconSize(QSize(16, 16));
    SetItemMargin(1);
    ApplyLook();
    // Set on the model class and not on one object, so it holds for every task bar.
    CTaskTabModel::SetServerErrorText(GetLangString(Text::ServerNotFound));
    // Dragging is left to QTabBar; this signal is how the model learns of the new order.
    connect(this, &QTabBar::tabMoved, this, &CTaskCtrl::OnTabMoved);
}

CTaskCtrl::~CTaskCtrl() = default;

void CTaskCtrl::SetPanelTarget(quintptr hwnd)
{
    panelTarget = hwnd;
}

// Null goes back to the bar's own frames, so m_frames can be used without a test. The object
// passed in is not owned and has to outlive its use here.
void CTaskCtrl::SetFrames(ITaskFrames *frames)
{
    m_frames = frames ? frames : &m_ownFrames;
}

bool CTaskCtrl::Initialize(int style, int labelLength)
{
    // The pictures come first because SetStyle ends in SyncTabs, which looks them up for the tabs.
    ResetImageList(true);
    SetStyle(style, labelLength);
    return true;
}

void CTaskCtrl::SetStyle(int style, int labelLength)
{
    // The label length applies to every bar and is taken over even when the style is neither a
    // button look nor the gradient switch.
    CTaskTabModel::SetDefaultLabelLength(labelLength);
    if (style == StandardButtons || style == FlatButtons) {
        m_tabStyle = style;
        setShape(QTabBar::RoundedSouth);
        setDocumentMode(style == FlatButtons);
    } else if (style == ToggleGradient) {
        // This style is a switch and not a value: passing it twice brings back the first look.
        m_gradient = !m_gradient;
        ApplyLook();
    }
    // A new label length can change the text of each tab, so the strip is refreshed whatever the
    // style was.
    SyncTabs();
}

// Drawn, each tab is filled top to bottom from its own colour, darker than
// the button face, towards the face; the current tab from a lighter colour
// towards a darker one.
void CTaskCtrl::ApplyLook()
{
    // The same parts are named whether the drawing is on or off; m_gradient alone decides.
    SetDrawStyle(m_gradient, ETC_COLOR | ETC_SELECTION | ETC_GRADIENT | ETC_BACKTABS, false);
    SetDrawMode(m_gradient ? 1 : 0);
}

// Window reports -----------------------------------------------------------

bool CTaskCtrl::AddWindow(const Window &window)
{
    // Id 0 stands for no window, and m_adding stops a second report from getting in while the
    // model is still placing the first.
    if (!window.id || m_adding)
        return false;
    m_adding = true;
    const quint32 active = IWebWindows::active();
    Window copy = window;
    // A site whose icon came before the window's report shows it at once.
    if (const auto known = m_iconMap.constFind(copy.type); known != m_iconMap.constEnd() && !copy.type.trimmed().isEmpty())
        copy.icon = known.value();
    m_model.AddWindow(copy, active, GetTaskbarOptions().GetInsert());
    m_adding = false;
    SyncTabs();
    return true;
}

// Takes over a window's new data and, if the window has moved to another site, the icon already
// known for that site.
bool CTaskCtrl::UpdateWindow(const Window &window)
{
    if (!window.id || m_busy || m_updating)
        return false;
    m_updating = true;
    const Window *stored = m_model.FindWindow(window.id);
    // Compared before the update, because afterwards the stored record holds the new type and its
    // pointer may no longer be good.
    const bool typeChanged = stored && stored->type.compare(window.type, Qt::CaseInsensitive) != 0;
    const bool ok = m_model.UpdateWindow(window, IWebWindows::active(), GetTaskbarOptions().GetInsert());
    if (ok && typeChanged) {
        // If the new site has no known icon the model's image is left as it is, until SetSiteIcon
        // delivers one.
        if (const auto known = m_iconMap.constFind(window.type); known != m_iconMap.constEnd())
            m_model.SetImage(window.id, known.value());
    }
    m_updating = false;
    SyncTabs();
    return ok;
}

bool CTaskCtrl::UpdateLabel(quint32 id, const QString &label)
{
    // During a drag the labels stay as they are, so the tabs do not change width under the mouse.
    if (m_updating || m_dragged)
        return false;
    const bool ok = m_model.UpdateLabel(id, label);
    SyncTabs();
    return ok;
}

// The icon carries the id of its window as its item number. An icon without a loaded picture still
// gives an index, that of the general web view image, so the tab is not left bare.
bool CTaskCtrl::SetSiteIcon(const IconObjectEx::SiteIcon &icon)
{
    if (m_adding || m_dragged)
        return false;
    const int index = AddSiteIcon(icon);
    const auto id = quint32(icon.GetItem());
    if (index < 0)
        return false;
    m_model.SetImage(id, index);
    SyncTabs();
    return true;
}

// Moves the selection in the strip alone and sends nothing to the window; SetActiveWindow is the
// call that also tells the owner of the windows.
void CTaskCtrl::ActivateWindow(quint32 id)
{
    if (m_busy || !m_model.Activate(id))
        return;
    SyncTabs();
}

// Takes the window off the strip and brings the next one forward. With recent windows 7, 5 and 3,
// where 7 does not answer, the grouping bar drops 7 and tries 5, while the flat bar stops after 7.
void CTaskCtrl::RemoveWindow(quint32 id)
{
    if (!m_model.RemoveWindow(id))
        return;
    // Only a tab really removed can leave the strip empty: a window that
    // had none (an import adding its first window) keeps the site icons.
    if (m_model.TabCount() == 0)
        ResetImageList(true);
    SyncTabs();
    // A copy, since the loop removes windows from the model as it goes.
    const std::vector<quint32> recent = m_model.Recent();
    for (const quint32 front : recent) {
        // A minimized window that comes forward is restored.
        if (m_frames->Activate(front, true) > 0) {
            SetActiveWindow(front);
            return;
        }
        if (!m_model.IsGrouping())
            return;
        // A front window that no longer answers goes in turn.
        m_model.RemoveWindow(front);
        SyncTabs();
    }
}

// Works in three ways: a list removes the windows in it and ignores exceptId, a null list with an
// id removes all but that window, and a null list with 0 empties the strip. The frames get no
// close command; only the model forgets the windows.
void CTaskCtrl::RemoveWindows(const std::vector<quint32> *ids, quint32 exceptId)
{
    if (m_busy)
        return;
    if (!ids && !exceptId) {
        m_model.Clear();
        ResetImageList(true);
        SyncTabs();
        return;
    }
    std::vector<quint32> closing;
    if (ids) {
        closing = *ids;
    } else {
        for (const quint32 id : m_model.WindowIds()) {
            if (id != exceptId)
                closing.push_back(id);
        }
    }
    for (const quint32 id : closing)
        m_model.RemoveWindow(id);
    if (m_model.TabCount() == 0)
        ResetImageList(true);
    SyncTabs();
    // Tested before front() is called, which is undefined on an empty list.
    if (m_model.Recent().empty())
        return;
    const quint32 front = m_model.Recent().front();
    if (m_frames->Activate(front, false) > 0)
        ActivateWindow(front);
}

// The report counts only when the user or the window itself caused it. After a click on the
// current tab ToggleWindow chooses the next window itself, and during minimize all none should
// come forward. The toggle flag covers one report and is dropped here in each case.
void CTaskCtrl::OnWindowMinimized(quint32 id)
{
    if (!m_toggling && !m_minimizeAll && !m_busy) {
        m_model.SetState(id, CTaskTabModel::Minimized);
        ActivateNext(id, CTaskTabModel::Minimized);
    }
    m_toggling = false;
}

// Only records the state; the selection stays where it is.
void CTaskCtrl::OnWindowRestored(quint32 id)
{
    if (!m_busy)
        m_model.SetState(id, CTaskTabModel::Normal);
}

void CTaskCtrl::OnWindowMaximized(quint32 id)
{
    if (!m_busy)
        m_model.SetState(id, CTaskTabModel::Maximized);
}

// Window states and commands ----------------------------------------------

int CTaskCtrl::GetCount(bool countWindows) const
{
    // Two groups of three windows and one window give 4 when windows are counted and 2 when tabs
    // are.
    return countWindows ? m_model.WindowCount() : m_model.TabCount();
}

// While the bar is busy the answer is 0, the value ToggleWindow also takes to mean that no state
// is known.
int CTaskCtrl::GetWindowState(quint32 id)
{
    return m_busy ? 0 : m_frames->QueryState(id);
}

// Sends the command and follows it up in the strip: a minimized window hands over to the next, a
// closed one loses its tab, and another state is recorded. Only the answer -1 stops this, so an
// answer of 0 still goes on, unlike in RestoreWindow.
void CTaskCtrl::SetWindowState(quint32 id, int state)
{
    if (m_busy)
        return;
    const LResult answer = m_frames->SendCommand(id, state);
    if (answer == -1)
        return;
    if (state == CTaskTabModel::Minimized)
        ActivateNext(id, state);
    else if (state == CTaskTabModel::Closed)
        RemoveWindow(id);
    else
        m_model.SetState(id, state);
}

void CTaskCtrl::SetAllState(int state)
{
    // Relies on Minimized being the lowest and Closed the highest of the states.
    if (m_busy || state < CTaskTabModel::Minimized || state > CTaskTabModel::Closed)
        return;
    // Taken first: each close takes its window off the strip.
    const std::vector<quint32> ids = m_model.IsGrouping() ? m_model.Recent() : m_model.WindowIds();
    for (const quint32 id : ids)
        SetWindowState(id, state);
    m_allState = state;
}

// Both the activation and the record depend on a positive answer, so a window that did not restore
// keeps its old state in the strip.
void CTaskCtrl::RestoreWindow(quint32 id)
{
    if (m_busy || m_frames->SendCommand(id, CTaskTabModel::Normal) <= 0)
        return;
    m_frames->Activate(id, false);
    m_model.SetState(id, CTaskTabModel::Normal);
}

// Does not choose a next window; that is left to the caller, and minimize all clears the selection
// once at the end.
void CTaskCtrl::MinimizeWindow(quint32 id)
{
    if (m_busy || m_frames->SendCommand(id, CTaskTabModel::Minimized) <= 0)
        return;
    m_model.SetState(id, CTaskTabModel::Minimized);
}

void CTaskCtrl::MaximizeWindow(quint32 id)
{
    if (m_busy || m_frames->SendCommand(id, CTaskTabModel::Maximized) <= 0)
        return;
    m_frames->Activate(id, false);
    m_model.SetState(id, CTaskTabModel::Maximized);
}

// Both arguments are ignored: the model alone picks the next window from its recent list. The
// selection is cleared first, so that no tab looks current if there is no next window, in which
// case the result is 0.
quint32 CTaskCtrl::ActivateNext(quint32, int)
{
    if (m_busy)
        return 0;
    ClearSelection();
    const quint32 next = m_model.RotateRecent();
    if (!next)
        return 0;
    m_frames->Activate(next, false);
    return next;
}

void CTaskCtrl::ClearSelection()
{
    if (m_busy)
        return;
    // -1 stands for no current tab, which ArrangeAll later reads as a sign to restore the windows
    // first.
    m_model.SetCurrent(-1);
    SyncTabs();
}

// Does what a click on a taskbar button does and returns the state the caller has to record, or 0
// if there is nothing to record. Index -1 comes from a menu item, where the active window decides;
// a real index comes from a tab, where the current tab decides.
int CTaskCtrl::ToggleWindow(int index, quint32 id)
{
    const int state = m_frames->QueryState(id);
    if (!state)
        return 0;
    const bool minimized = state == CTaskTabModel::Minimized;
    if (index == -1) {
        if (minimized) {
            if (m_frames->SendCommand(id, CTaskTabModel::Normal) <= 0)
                return 0;
            return m_frames->Activate(id, false) > 0 ? CTaskTabModel::Normal : 0;
        }
        // Choosing the window that is already in front puts it away; any other visible window just
        // comes forward and keeps its state.
        if (id == IWebWindows::active()) {
            if (m_frames->SendCommand(id, CTaskTabModel::Minimized) <= 0)
                return 0;
            ActivateNext(id, CTaskTabModel::Minimized);
            return CTaskTabModel::Minimized;
        }
        return m_frames->Activate(id, false) > 0 ? state : 0;
    }
    if (index == m_model.Current()) {
        // Set before the command goes out, because the window's own report may arrive while the
        // command is still being handled.
        m_toggling = true;
        const int command = minimized ? CTaskTabModel::Normal : CTaskTabModel::Minimized;
        if (m_frames->SendCommand(id, command) <= 0)
            return 0;
        if (!minimized)
            ActivateNext(id, CTaskTabModel::Minimized);
        return command;
    }
    // Restored first and activated after. A minimized window on another tab gives back Normal, a
    // maximized one comes forward unchanged and gives back Maximized.
    if (minimized)
        m_frames->SendCommand(id, CTaskTabModel::Normal);
    return m_frames->Activate(id, false) > 0 ? (minimized ? int(CTaskTabModel::Normal) : state) : 0;
}

void CTaskCtrl::OnCommand(int command)
{
    switch (command) {
    case Command::MinimizeAll:
        // While this is set, OnWindowMinimized brings no other window forward; without it, each
        // minimized window could raise the next one during the loop.
        m_minimizeAll = true;
        // Loops over a copy, as MinimizeWindow works on the model the list comes from.
        for (const quint32 id : std::vector<quint32>(m_model.Recent()))
            MinimizeWindow(id);
        m_minimizeAll = false;
        ClearSelection();
        return;
    case Command::RestoreAll:
        RestoreAll();
        return;
    case Command::CloseAllWindows:
        if (const Platform::Hwnd frame = GetMainFrameHwnd())
            Platform::Messenger::sendMessage(frame, Message::MainFrame::CloseAll,
                                             Message::WParamOf(Message::MainFrame::CloseAllKind::Every), 0);
        return;
    case Command::MaximizeAll:
        // The main frame does the maximizing, so the model is not touched here.
        PostToMainFrame(Message::MainFrame::RunCommand, Command::MaximizeAll, 0);
        return;
    case Command::Cascade:
        ArrangeAll(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::Overlapping));
        return;
    case Command::CascadeVertically:
        ArrangeAll(Message::MainFrame::Cascade, Message::LParamOf(Message::MainFrame::CascadeKind::OwnPlacement));
        return;
    case Command::TileVertically:
        ArrangeAll(Message::MainFrame::TileVertical, 0);
        return;
    case Command::TileHorizontally:
        ArrangeAll(Message::MainFrame::TileHorizontal, 0);
        return;
    case Command::TaskTabs::OptionsPage:
        PostToMainFrame(Message::MainFrame::OptionsPage, 0, 2);
        return;
    case Command::TaskTabs::WindowList:
        // The window list, the kind of bar and the look belong to the panel, so the bar asks for
        // the change instead of making it.
        PostToPanel(Message::TaskPanel::WindowList, 0, 0);
        return;
    case Command::TaskTabs::SwitchKind:
        PostToPanel(Message::TaskPanel::SwitchKind, Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0);
        return;
    case Command::TaskTabs::FlatButtons:
        // The menu's one item switches between the two looks.
        PostToPanel(m_tabStyle == FlatButtons ? Message::TaskPanel::StandardButtons : Message::TaskPanel::FlatButtons, 0, 0);
        return;
    case Command::TaskTabs::StandardButtons:
        PostToPanel(Message::TaskPanel::StandardButtons, 0, 0);
        return;
    case Command::TaskTabs::ToggleGradient:
        PostToPanel(Message::TaskPanel::ToggleGradient, Message::WParamOf(Message::TaskPanel::Choice::Toggle), 0);
        return;
    default:
        return;
    }
}

// Sends the commands directly because RestoreWindow would activate each window, and in the
// grouping bar would repeat the work for a whole group at every member.
void CTaskCtrl::RestoreAll()
{
    // Each window comes back without being activated in turn, which would
    // leave the least recent one on top; the active one stays so.
    const std::vector<quint32> recent = m_model.Recent();
    for (const quint32 id : recent) {
        if (m_frames->SendCommand(id, CTaskTabModel::Normal) > 0)
            m_model.SetState(id, CTaskTabModel::Normal);
    }
    SyncTabs();
}

// No current tab is what minimize all leaves behind, so the windows are brought back first to have
// something to arrange. The message is posted after that.
void CTaskCtrl::ArrangeAll(quint32 msg, LParam lParam)
{
    if (m_model.Current() < 0)
        OnCommand(Command::RestoreAll);
    PostToMainFrame(msg, 0, lParam);
}

void CTaskCtrl::PostToPanel(quint32 msg, WParam wParam, LParam lParam)
{
    if (panelTarget)
        Platform::Messenger::postMessage(Platform::Hwnd(panelTarget), msg, wParam, lParam);
}

void CTaskCtrl::PostToMainFrame(quint32 msg, WParam wParam, LParam lParam)
{
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, msg, wParam, lParam);
}

// The owner of the windows is told before the tab is selected; if none is installed only the strip
// changes.
void CTaskCtrl::SetActiveWindow(quint32 id)
{
    if (IWebWindows *owner = IWebWindows::installed())
        owner->setActiveWindow(id);
    ActivateWindow(id);
}

// Menus --------------------------------------------------------------------

CTalMenu *CTaskCtrl::RecreateMenu()
{
    // The assignment destroys the previous menu with its signal connections, so a command is not
    // delivered twice. The pointer handed out belongs to m_menu and is good until the next call.
    m_menu = std::make_unique<CTalMenu>(false, this);
    m_menu->Create(QSize(21, 21), QSize(16, 16), QSize(16, 16));
    m_menu->SetIconMargins(2, 2, 1);
    return m_menu.get();
}

// Menus have more room than tabs, so a label may be twice the tab length. A blank label becomes a
// single space, which keeps the item from having no text at all.
QString CTaskCtrl::MenuLabel(const QString &label)
{
    QString text = label;
    CTaskTabModel::FormatLabel(text, 2 * CTaskTabModel::DefaultLabelLength(), true, true);
    return text.trimmed().isEmpty() ? QStringLiteral(" ") : text.trimmed();
}

// Adds the options popup with the commands on all windows. BuildWindowsMenu calls this first and
// puts its window items in above it.
void CTaskCtrl::BuildContextMenu(CTalMenu *parent, bool noWindows)
{
    if (!parent)
        return;
    CTalMenu *popup = parent->InsertPopup(GetLangString(Text::OptionsMenu), -1, MenuPicture(OptionsImage));
    if (!popup)
        return;
    // The window items go in above this separator.
    if (!noWindows)
        parent->AddSeparator(false);
    struct Item
    {
        int text;
        int command;
        MenuImage image;
    };
    static constexpr Item items[] = {
        {Text::CascadeVertically, Command::CascadeVertically, CascadeVerticallyImage},
        {Text::Cascade, Command::Cascade, CascadeImage},
        {Text::TileVertically, Command::TileVertically, TileVerticallyImage},
        {Text::TileHorizontally, Command::TileHorizontally, TileHorizontallyImage},
        {0, 0, NoImage},
        {Text::MaximizeAll, Command::MaximizeAll, MaximizeImage},
        {Text::MinimizeAll, Command::MinimizeAll, MinimizeImage},
        {Text::RestoreAll, Command::RestoreAll, RestoreImage},
        {0, 0, NoImage},
        {Text::CloseAllWindows, Command::CloseAllWindows, CloseImage},
        {0, 0, NoImage},
        {Text::WindowListTitle, Command::TaskTabs::WindowList, NoImage},
        {0, 0, NoImage},
        {Text::GroupWindowsBySite, Command::TaskTabs::SwitchKind, NoImage},
        {Text::FlatTaskButtons, Command::TaskTabs::FlatButtons, NoImage},
        {Text::TaskBarPage, Command::TaskTabs::OptionsPage, NoImage},
    };
    for (const Item &item : items) {
        if (!item.command) {
            popup->AddSeparator();
            continue;
        }
        QString text = GetLangString(item.text);
        // The dots mark an item that opens a page.
        if (item.command == Command::TaskTabs::OptionsPage)
            text += QStringLiteral("...");
        popup->InsertItem(-1, text, item.command, MenuPicture(item.image));
    }
    // Grouping and the flat look are single items that switch, so the check mark is what shows the
    // current choice.
    popup->CheckItem(Command::TaskTabs::SwitchKind, m_model.IsGrouping());
    popup->CheckItem(Command::TaskTabs::FlatButtons, m_tabStyle == FlatButtons);
    // Commands that need a window are greyed; the window list, the kind of bar, the look and the
    // options page stay available.
    if (noWindows) {
        for (const int command : {Command::RestoreAll, Command::MaximizeAll, Command::MinimizeAll,
                                  Command::CloseAllWindows, Command::TileHorizontally, Command::TileVertically,
                                  Command::Cascade, Command::CascadeVertically})
            popup->EnableItem(command, false);
    }
    // Captionless windows are not arranged by the desktop's own cascade and tiles.
    if (CWindowDomainDlg::IsCaptionEnabled()) {
        // CascadeVertically is not in this list and keeps the setting it had.
        for (const int command : {Command::Cascade, Command::TileVertically, Command::TileHorizontally})
            popup->EnableItem(command, false);
    }
}

// Looks up the picture's file name, so RestoreImage gives ":/gui/pictures/16/window-restore.png".
// An image without a row, such as NoImage, gives an empty list and the item has no picture.
QList<QPixmap> CTaskCtrl::MenuPicture(MenuImage image)
{
    static constexpr std::pair<MenuImage, const char *> names[] = {
        {RestoreImage, "window-restore"},     {MinimizeImage, "window-minimize"},
        {CascadeVerticallyImage, "sidebar-show"}, {CascadeImage, "window-new"},
        {TileVerticallyImage, "view-grid"},   {TileHorizontallyImage, "view-app-grid"},
        {CloseImage, "window-close"},         {OptionsImage, "emblem-system"},
        {MaximizeImage, "window-maximize"},
    };
    for (const auto &[key, name] : names) {
        if (key == image)
            return {QPixmap(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png"))};
    }
    return {};
}

void CTaskCtrl::ShowWindowsMenu(const QRect &button)
{
    if (m_menuOpen || m_busy || m_adding || m_updating)
        return;
    CTalMenu *menu = RecreateMenu();
    // A virtual call: each kind of bar lists its own windows.
    BuildWindowsMenu(menu);
    ShowMenuAbove(menu, button);
}

void CTaskCtrl::ShowMenuAbove(CTalMenu *menu, const QRect &button)
{
    m_menuOpen = true;
    // The 1 tells the panel that the menu button is down, and the 0 sent after the tracking lets
    // it up again.
    PostToPanel(Message::TaskPanel::WindowStatus, Message::WParamOf(Message::TaskPanel::Report::MenuButtonPressed), 1);
    // OnCommand is virtual, so the grouping bar sees a command first and passes on what it does
    // not handle.
    connect(menu, &CTalMenu::commandChosen, this, [this](int command) { OnCommand(command); });
    CTalMenu::TrackPopupAt(menu, CTalMenu::AboveFromRight, &button, this);
    PostToPanel(Message::TaskPanel::WindowStatus, Message::WParamOf(Message::TaskPanel::Report::MenuButtonPressed), 0);
    m_menuOpen = false;
}

// Moving windows between bars -----------------------------------------------

CTaskCtrl::Snapshot CTaskCtrl::ExportWindows() const
{
    // Pictures and icon map go along because the windows refer to their icons by index, which
    // means nothing without the list.
    Snapshot snapshot;
    snapshot.windows = m_model.Windows();
    snapshot.recent = m_model.Recent();
    snapshot.images = m_images;
    snapshot.iconMap = m_iconMap;
    return snapshot;
}

void CTaskCtrl::ImportWindows(const Snapshot &snapshot)
{
    // Keeps clicks, menus and window reports that test the flag away while the model is empty and
    // the pictures are being exchanged.
    m_busy = true;
    m_model.Clear();
    // The pictures have to be in place before the windows: AddWindow looks sites up in the map and
    // draws its tab at once.
    m_images = snapshot.images;
    m_iconMap = snapshot.iconMap;
    if (m_images.empty())
        ResetImageList(true);
    m_busy = false;
    for (const Window &window : snapshot.windows) {
        // Put back after AddWindow, so the window ends up with the state it had on the other bar
        // whatever adding it did.
        const int state = window.state;
        AddWindow(window);
        m_model.SetState(window.id, state);
    }
    // Comes after the last AddWindow, so the order of use is the exported one and not the order of
    // adding.
    m_model.SetRecent(snapshot.recent);
    SyncTabs();
}

// Images -------------------------------------------------------------------

void CTaskCtrl::ResetImageList(bool fill)
{
    // Site icons get their indexes anew after this, and a window that still held an old one would
    // show the wrong picture. RemoveWindow and RemoveWindows therefore call it only once no tab is
    // left.
    m_iconMap.clear();
    m_images.clear();
    if (!fill)
        return;
    m_images = kindImages();
    // The kinds are entered under their names like sites, so a window whose type is such a name
    // finds its picture in the same map.
    for (int kind = 0; kind < int(std::size(kindNames)); ++kind)
        m_iconMap.insert(QLatin1String(kindNames[kind]), kind);
}

// Returns the index of a site's picture and adds the picture if it is new. One picture serves all
// windows with the same key, which is the domain, or the address when there is no domain and the
// icon is not keyed by one.
int CTaskCtrl::AddSiteIcon(const IconObjectEx::SiteIcon &icon)
{
    const QString key = icon.IsKeyByDomain() || !icon.GetDomain().isEmpty() ? icon.GetDomain() : icon.GetUrl();
    if (const auto known = m_iconMap.constFind(key); known != m_iconMap.constEnd() && !key.isEmpty())
        return known.value();
    // Nothing is remembered for the key here, so the site's picture is still taken when it arrives
    // loaded later.
    if (!icon.HasIcon() || !icon.IsLoaded())
        return CTaskTabModel::WebViewImage;
    m_images.push_back(QIcon(QPixmap::fromImage(icon.GetIcon())));
    // The six kinds fill indexes 0 to 5, so the first site icon after a reset gets 6.
    const int index = int(m_images.size()) - 1;
    // Without a key the picture is used but cannot be found again; entering it would give all
    // sites without a key the same icon.
    if (!key.isEmpty())
        m_iconMap.insert(key, index);
    return index;
}

// An index outside the list gives an empty icon, so a tab can be drawn even if its picture is
// gone.
QIcon CTaskCtrl::Image(int index) const
{
    if (index < 0 || index >= int(m_images.size()))
        return {};
    return m_images[size_t(index)];
}

// The strip ----------------------------------------------------------------

quint32 CTaskCtrl::WindowOfTab(int index) const
{
    // Callers take 0 to mean that there is no window; for a group it is the first one.
    if (index < 0 || index >= m_model.TabCount())
        return 0;
    const auto &windows = m_model.GroupAt(index).windows;
    return windows.empty() ? 0 : windows.front().id;
}

// Makes the strip match the model, and has to follow each change to it.
void CTaskCtrl::SyncTabs()
{
    // While a tab is held down QTabBar may be dragging it, and adding or removing tabs would
    // disturb that. The release of the button syncs in any case.
    if (m_pressedTab >= 0) {
        m_syncPending = true;
        return;
    }
    m_syncPending = false;
    // Adding, removing and selecting tabs here must not come back as signals, as if the user had
    // done it.
    const QSignalBlocker quiet(this);
    // Tabs have no identity of their own, so they come and go at the end and are then relabelled.
    // If the first of three windows closes, the third tab is removed and the other two take over
    // new texts and icons.
    while (count() > m_model.TabCount())
        removeTab(count() - 1);
    while (count() < m_model.TabCount())
        addTab(QString());
    // The tab bar lays itself and its parents out again at each text it is
    // given, even an unchanged one: only what changed is given to it.
    for (int tab = 0; tab < count(); ++tab) {
        const QString text = m_model.TabText(tab);
        if (tabText(tab) != text)
            setTabText(tab, text);
        const QIcon icon = Image(m_model.TabImage(tab));
        // QIcon has no comparison; copies of one icon share their cache key, so equal keys mean
        // the same picture.
        if (tabIcon(tab).cacheKey() != icon.cacheKey())
            setTabIcon(tab, icon);
    }
    // With -1 QTabBar keeps its own current tab, so code that needs the selection has to ask the
    // model.
    if (m_model.Current() >= 0)
        setCurrentIndex(m_model.Current());
    update();
}

void CTaskCtrl::OnTabMoved(int from, int to)
{
    // Marks the press as a drag: the release is then not taken as a click, and label and icon
    // reports are refused until then.
    m_dragged = true;
    m_model.MoveTab(from, to);
}

// Shows the system menu of the tab's first window and syncs afterwards if the frame answered with
// something other than 0.
void CTaskCtrl::OnTabRightClick(int index)
{
    const quint32 id = WindowOfTab(index);
    if (!id)
        return;
    // Without an active web window the tabs are out of date, and the strip is emptied instead.
    if (!IWebWindows::active()) {
        RemoveWindows(nullptr, 0);
        return;
    }
    if (m_frames->SystemMenu(id) != 0)
        SyncTabs();
}

void CTaskCtrl::mousePressEvent(QMouseEvent *event)
{
    const int index = tabAt(event->position().toPoint());
    // The right button's menus open on the context-menu event that follows.
    if (event->button() != Qt::LeftButton) {
        // Kept from QTabBar, so that a press of another button neither selects nor drags a tab.
        event->accept();
        return;
    }
    // Set before QTabBar sees the press, so a sync started by its handling is already held back. A
    // press beside the tabs gives -1 and holds nothing back.
    m_pressedTab = index;
    m_dragged = false;
    CEnTabCtrl::mousePressEvent(event);
}

void CTaskCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    // QTabBar goes first so that it can finish a drag before the tabs are synced.
    CEnTabCtrl::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // Kept in locals because the fields have to be reset before SyncTabs, which would otherwise
    // put itself off again.
    const int pressed = m_pressedTab;
    const bool dragged = m_dragged;
    m_pressedTab = -1;
    m_dragged = false;
    // QTabBar made the pressed tab current; the strip shows the model's choice.
    SyncTabs();
    // A click counts only if the button goes down and up on the same tab without a drag between,
    // so the user can still back out by moving away.
    if (pressed < 0 || dragged || m_busy || tabAt(event->position().toPoint()) != pressed)
        return;
    OnTabClick(pressed);
}

void CTaskCtrl::contextMenuEvent(QContextMenuEvent *event)
{
    // Taken here, so the main window shows no menu of its own after ours.
    event->accept();
    if (m_busy)
        return;
    const int index = tabAt(event->pos());
    // tabAt gives -1 beside the tabs, which leads to the windows menu below.
    if (index >= 0) {
        OnTabRightClick(index);
        return;
    }
    // Beside the tabs the windows menu opens where the click was.
    ShowWindowsMenu(QRect(event->globalPos(), QSize(1, 1)));
}

bool CTaskCtrl::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return CEnTabCtrl::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    // No tip is shown while a tab is held down, so it does not cover a drag.
    const QString tip = m_pressedTab >= 0 ? QString() : TabTip(tabAt(help->pos()));
    if (tip.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(help->globalPos(), tip, this);
    // Reported as handled even without a text, so QTabBar does not put up a tip of its own.
    return true;
}
