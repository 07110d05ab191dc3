/*
 * Builds and runs the bars around the browser's pages, each kept in a numbered band: menu bar,
 * toolbar, address bar, quick search, maximize-all buttons and busy icon. Create loads the
 * settings and makes the bands; after that, menu choices and window messages reach messageProc,
 * which passes them to the band concerned or on as a bar command. The look (m_style, m_color,
 * m_textLabel) is held here and pushed to the bars, and CommitLook or SaveBars has them store it.
 * The toolbar is made before the other styled bars, because its section supplies that look.
 */
#include "gui/CToolbarPanel.h"

#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/options/HistoryOptions.h"
#include "core/program/ProgramEnd.h"
#include "core/records/CFileProperties.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/BarCommandRules.h"
#include "gui/CAddressBar.h"
#include "gui/CCustomizeToolbarDlg.h"
#include "gui/CCustomizeUISheet.h"
#include "gui/CFaderWnd.h"
#include "gui/CMMAPanel.h"
#include "gui/CQSearchBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalMenuStyle.h"
#include "gui/CTalToolbar.h"
#include "gui/CustomizeToolbarParameter.h"
#include "gui/GUIStyle.h"
#include "gui/IAnimatedIconBar.h"
#include "platform/HeapTrim.h"
#include "platform/Messenger.h"

#include <QToolBar>
#include <QPalette>
#include <QRegularExpression>
#include <algorithm>

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHash>
#include <QMainWindow>

namespace {

// Shared by all panels; while it is null, CreateAnimatedBar makes no busy icon.
CToolbarPanel::AnimatedBarMaker animatedBarMaker = nullptr;
// An empty check lets every bar command through.
CToolbarPanel::AccessCheck accessCheck;
// Lets RegisterClosedUrl reach the panel without being given one. Being a QPointer, it turns null
// when the panel is destroyed.
QPointer<CToolbarPanel> livePanel;

// The band-state text's style bit of a band that starts a new row.
constexpr quint32 BandBreak = 0x1;
// These ids name the movable bands in the band-state text, written in hexadecimal: 59392 becomes
// E800, 99 becomes 0063 and 97 becomes 0061. With a changed id, a stored text would no longer find
// its band.
constexpr int ToolbarBandId = 59392;
constexpr int AddressBandId = 99;
constexpr int SearchBandId = 97;

// A plain range test, so every id between the two ends counts as a bar command. LockBars is tested
// separately by RequestBarCommand.
bool IsBarCommand(int id)
{
    return id >= int(Command::ClassicIcons) && id <= int(Command::CustomizeToolbar);
}

// Starts from the given palette, so the text colours and other roles are kept.
QPalette BackgroundPalette(const QPalette &base, const QPixmap &picture)
{
    QPalette palette = base;
    palette.setBrush(QPalette::Window, QBrush(picture));
    palette.setBrush(QPalette::Button, QBrush(picture));
    return palette;
}

} // namespace

CToolbarPanel::CToolbarPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolbarPanel"));
    for (int band = MenuBand; band <= AnimatedBand; ++band)
        m_visible[band] = band != MaximizeAllBand;
    // The bands live in the frame's toolbar area; the panel itself takes no room.
    setFixedSize(0, 0);
}

// Ending the container is the last chance to keep what its bars changed;
// the frame writes the databases after it.
CToolbarPanel::~CToolbarPanel()
{
    // Comes first, while the bars still exist and can be asked to save.
    SaveBars();
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, handle());
    // The menu row hosts several bands and the toolbar is its own host, so both are skipped here
    // and deleted once each below. A host the frame has already destroyed reads as null through
    // its QPointer.
    for (QPointer<QToolBar> &host : m_hosts) {
        if (host && host != m_menuRow && !qobject_cast<CTalToolbar *>(host.data()))
            delete host.data();
    }
    delete m_bands[ToolbarBand].data();
    delete m_menuRow.data();
}

void CToolbarPanel::SetAccessCheck(AccessCheck check)
{
    accessCheck = std::move(check);
}

bool CToolbarPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    m_frame = frame;
    m_settings.Load();
    // The stored visibility goes in before the bands are made, because SetBand applies it at once.
    // For the busy icon only the wish is kept, since whether it shows also depends on the menu
    // bar.
    m_visible[MenuBand] = m_settings.menuVisible;
    m_visible[ToolbarBand] = m_settings.toolbarVisible;
    m_visible[AddressBand] = m_settings.addressVisible;
    m_visible[QuickSearchBand] = m_settings.searchVisible;
    m_animatedWanted = m_settings.animatedVisible;
    // The handle must exist before CreateBands, which gives it to the toolbar as its notify
    // window.
    if (!createHandle())
        return false;
    livePanel = this;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, handle());
    FillCheckImages();
    CreateBands();
    // The band layout is stored with the toolbar, so without one the bands stay in the order they
    // were built.
    if (CTalToolbar *toolbar = GetToolbar())
        RestoreBandState(toolbar->GetBandState());
    ApplyLock();
    if (m_settings.background.enabled)
        ApplyBackground();
    m_menuBarShown = IsBandVisible(MenuBand);
    // Showing the menu band also settles the busy icon, which is tied to it.
    for (const int band : {QuickSearchBand, AddressBand, ToolbarBand, MenuBand})
        ShowBand(band, m_visible[band], false);
    return true;
}

// The check mark and radio bullet every menu draws.
void CToolbarPanel::FillCheckImages()
{
    CTalMenu::GetLargeCheckImages() = CTalMenuStyle::MakeCheckImages(QSize(21, 21));
    CTalMenu::GetSmallCheckImages() = CTalMenuStyle::MakeCheckImages(QSize(16, 16));
}

// Makes an empty toolbar in the frame's top area to carry a bar that is not a toolbar itself. The
// event filter lets the panel answer a right click on it with the bands' menu before the host
// handles the event.
QToolBar *CToolbarPanel::MakeHost(const QString &name, int breakBefore)
{
    auto *host = new QToolBar(name, m_frame);
    host->setObjectName(name);
    host->setFloatable(false);
    host->setAllowedAreas(Qt::TopToolBarArea);
    host->setContextMenuPolicy(Qt::PreventContextMenu);
    // A break acts on the toolbar added after it, so it has to come first.
    if (breakBefore)
        m_frame->addToolBarBreak(Qt::TopToolBarArea);
    m_frame->addToolBar(Qt::TopToolBarArea, host);
    host->installEventFilter(this);
    return host;
}

// A bar that cannot be built leaves its band empty; the others still come.
void CToolbarPanel::CreateBands()
{
    // Made before any bar, since AddToMenuRow puts the menu bar, the maximize-all buttons and the
    // busy icon into this row.
    m_menuRow = MakeHost(QStringLiteral("MenuRow"), false);
    m_menuRow->setWindowTitle(GetLangString(Text::MenuBarItem));
    m_menuRow->setMovable(false);
    // Brings the frame's context-menu events to eventFilter, for the free room beside the bands.
    m_frame->installEventFilter(this);
    // The panel's bands are Qt children: a band taken is released into them.
    if (std::unique_ptr<CTalMenuBar2> menuBar = CTalMenuBar2::Make(this))
        SetBand(MenuBand, menuBar.release());
    else
        PostErrorMsg(GetLangString(Text::MenuBarFailed));

    // Made as a child of the frame, unlike the other bars, because the toolbar is placed in the
    // frame's toolbar area directly and needs no host.
    if (std::unique_ptr<CTalToolbar> made = CTalToolbar::Make(m_frame, handle())) {
        CTalToolbar *toolbar = made.release();
        // The look read from the toolbar's section becomes the panel's and is handed to the bars
        // made below. If the toolbar fails, those bars get the values the members already had.
        m_style = toolbar->GetStyle();
        m_color = toolbar->GetColor();
        m_textLabel = toolbar->GetTextLabel();
        m_locked = toolbar->IsLocked();
        connect(toolbar, &CToolBarEx::dropDownRequested, this, &CToolbarPanel::dropDownRequested);
        SetBand(ToolbarBand, toolbar);
    } else {
        PostErrorMsg(GetLangString(Text::ToolbarFailed));
    }

    if (std::unique_ptr<CMMAPanel> maximizeAll = CMMAPanel::Make(this, m_style, m_color))
        SetBand(MaximizeAllBand, maximizeAll.release());
    CreateAnimatedBar();

    if (std::unique_ptr<CAddressBar> address = CAddressBar::Make(this, m_style, m_color))
        SetBand(AddressBand, address.release());
    if (std::unique_ptr<CQSearchBar> search = CQSearchBar::Make(this, m_style, m_color))
        SetBand(QuickSearchBand, search.release());
    SetAnimatedBarSize(m_textLabel == TextBelow ? IAnimatedIconBar::SizeLarge : IAnimatedIconBar::SizeSmall);
}

void CToolbarPanel::SetAnimatedBarMaker(AnimatedBarMaker maker)
{
    animatedBarMaker = maker;
}

// Without its database section the bar is not made and the band stays empty.
void CToolbarPanel::CreateAnimatedBar()
{
    // A band that is already filled is left alone, so a second call makes no second bar.
    if (!animatedBarMaker || GetBand(AnimatedBand))
        return;
    IAnimatedIconBar *bar = animatedBarMaker();
    // A bar whose Create fails has not reached a band, so it is deleted here through its widget.
    if (!bar->Create(this, 0)) {
        delete bar->Widget();
        return;
    }
    SetBand(AnimatedBand, bar->Widget());
    ApplyAnimatedSize();
    // m_busy is empty until the first busy message. A state that arrived before the bar existed is
    // shown now.
    if (m_busy)
        bar->ShowBusy(*m_busy);
}

// The band stores the bar as a widget, and the cast finds its interface. An empty band gives null,
// which every caller has to expect.
IAnimatedIconBar *CToolbarPanel::GetAnimatedBar() const
{
    return dynamic_cast<IAnimatedIconBar *>(GetBand(AnimatedBand));
}

// The stored size mode only decides whether the busy icon shows at all;
// its size follows the toolbar's labels.
void CToolbarPanel::ApplyAnimatedSize()
{
    IAnimatedIconBar *bar = GetAnimatedBar();
    if (!bar)
        return;
    // The size mode decides at creation whether the picture shows.
    if (bar->GetSizeMode() == IAnimatedIconBar::SizeHidden) {
        ShowBand(AnimatedBand, false, false);
        return;
    }
    ShowBand(AnimatedBand, true, false);
    SetAnimatedBarSize(m_textLabel == TextBelow ? IAnimatedIconBar::SizeLarge : IAnimatedIconBar::SizeSmall);
}

// A hidden icon stays hidden, whatever size is asked for. The size mode is set only when it
// differs, but the widget's side is fixed on each call, so that the two agree.
void CToolbarPanel::SetAnimatedBarSize(int size)
{
    IAnimatedIconBar *bar = GetAnimatedBar();
    if (!bar || bar->GetSizeMode() == IAnimatedIconBar::SizeHidden)
        return;
    if (bar->GetSizeMode() != size)
        bar->SetSizeMode(size);
    const int side = size == IAnimatedIconBar::SizeLarge ? LargeAnimatedSide : SmallAnimatedSide;
    bar->Widget()->setFixedSize(side, side);
}

// Claims the whole id range: it answers true even without a bar, so the caller does not try the id
// as a bar command. FirstAnimatedIcon + 2 chooses position 2.
bool CToolbarPanel::OnAnimatedIconCommand(int id)
{
    if (id < int(Command::FirstAnimatedIcon) || id > int(Command::LastAnimatedIcon))
        return false;
    if (IAnimatedIconBar *bar = GetAnimatedBar())
        bar->SelectIcon(id - Command::FirstAnimatedIcon);
    return true;
}

CTalMenuBar2 *CToolbarPanel::GetMenuBar() const
{
    return qobject_cast<CTalMenuBar2 *>(GetBand(MenuBand));
}

CTalToolbar *CToolbarPanel::GetToolbar() const
{
    return qobject_cast<CTalToolbar *>(GetBand(ToolbarBand));
}

CAddressBar *CToolbarPanel::GetAddressBar() const
{
    return qobject_cast<CAddressBar *>(GetBand(AddressBand));
}

CQSearchBar *CToolbarPanel::GetSearchBar() const
{
    return qobject_cast<CQSearchBar *>(GetBand(QuickSearchBand));
}

QToolBar *CToolbarPanel::HostOf(int band) const
{
    return IsBand(band) ? m_hosts[band].data() : nullptr;
}

QWidget *CToolbarPanel::GetBand(int band) const
{
    return IsBand(band) ? m_bands[band].data() : nullptr;
}

// Puts a bar into a band and retires the one that was there; a null bar only empties the band. The
// toolbar goes into the frame as it is, the address and search bars each get a host of their own,
// and the rest share the menu row. Needs the frame, so it does nothing before Create.
void CToolbarPanel::SetBand(int band, QWidget *bar)
{
    if (!IsBand(band) || !m_frame)
        return;
    if (QWidget *old = m_bands[band]) {
        if (m_rowActions[band])
            m_menuRow->removeAction(m_rowActions[band]);
        // The toolbar's host is the old bar itself, deleted just below, and the menu row still
        // carries other bands. Only a host made for this one band may go with it.
        if (band != ToolbarBand && m_hosts[band] && m_hosts[band] != m_menuRow)
            m_hosts[band]->deleteLater();
        // Deferred until control is back in the event loop, so an event still being handled by the
        // old bar can finish.
        old->deleteLater();
        m_hosts[band] = nullptr;
    }
    m_bands[band] = bar;
    if (!bar)
        return;
    switch (band) {
    case ToolbarBand:
        m_frame->addToolBarBreak(Qt::TopToolBarArea);
        // The cast is not checked: the bar given for ToolbarBand must be a QToolBar.
        m_frame->addToolBar(Qt::TopToolBarArea, static_cast<QToolBar *>(bar));
        bar->setWindowTitle(GetLangString(Text::ToolbarBandTitle));
        m_hosts[band] = static_cast<QToolBar *>(bar);
        break;
    case AddressBand:
    case QuickSearchBand: {
        // The address band starts a new row. The search band asks for no break and so follows in
        // the row of the toolbar added before it.
        QToolBar *host = MakeHost(band == AddressBand ? QStringLiteral("AddressBand") : QStringLiteral("SearchBand"),
                                  band == AddressBand);
        host->setWindowTitle(GetLangString(band == AddressBand ? Text::AddressBar : Text::SearchBandLabel));
        host->addWidget(bar);
        // The address bar takes the free width of its row.
        bar->setSizePolicy(band == AddressBand ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
        m_hosts[band] = host;
        break;
    }
    default:
        AddToMenuRow(band, bar);
        break;
    }
    ApplyVisibility(band);
}

// The menu bar first, the maximize-all buttons and the busy icon at the row's right end.
void CToolbarPanel::AddToMenuRow(int band, QWidget *bar)
{
    // Slot 0 of m_rowActions belongs to no band and holds the stretching spacer. It is made once,
    // with the first bar other than the menu bar, and pushes whatever follows it to the right end.
    if (band != MenuBand && !m_rowActions[0]) {
        auto *spacer = new QWidget(m_menuRow);
        spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        m_rowActions[0] = m_menuRow->addWidget(spacer);
    }
    // The menu bar goes in front of everything and the maximize-all buttons in front of the busy
    // icon, so the row comes out the same in whichever order the three are first added. On an
    // empty row value(0) gives null, which appends.
    QAction *before = nullptr;
    if (band == MenuBand)
        before = m_menuRow->actions().value(0);
    else if (band == MaximizeAllBand)
        before = m_rowActions[AnimatedBand];
    m_rowActions[band] = before ? m_menuRow->insertWidget(before, bar) : m_menuRow->addWidget(bar);
    m_hosts[band] = m_menuRow;
}

// Carries the flag in m_visible over to whatever shows the band: the whole row for the menu bar,
// the action for a bar inside that row, the host for the others. A widget placed in a QToolBar has
// to be hidden through its action. A band without a bar keeps its flag for later, when SetBand
// applies it.
void CToolbarPanel::ApplyVisibility(int band)
{
    QWidget *bar = m_bands[band];
    if (!bar)
        return;
    const bool shown = m_visible[band];
    switch (band) {
    case MenuBand:
        if (m_menuRow)
            m_menuRow->setVisible(shown);
        break;
    case MaximizeAllBand:
        if (m_rowActions[band])
            m_rowActions[band]->setVisible(shown);
        break;
    case AnimatedBand:
        // Worked out anew each time from the wish and the menu bar. With the icon wanted and the
        // menu bar hidden this gives false, and when the menu bar returns the unchanged wish
        // brings the icon back.
        m_visible[band] = m_animatedWanted && m_visible[MenuBand];
        if (m_rowActions[band])
            m_rowActions[band]->setVisible(m_visible[band]);
        break;
    default:
        if (m_hosts[band])
            m_hosts[band]->setVisible(shown);
        break;
    }
}

// The busy icon shows only together with the menu bar. Animated, the
// panel's old picture fades out over the change.
void CToolbarPanel::ShowBand(int band, bool show, bool animate)
{
    if (!IsBand(band))
        return;
    if (animate)
        CFaderWnd::Fade(this, false, BandFadeMs);
    // Only the wish is stored here; ApplyVisibility derives the flag in m_visible from it.
    if (band == AnimatedBand)
        m_animatedWanted = show;
    else
        m_visible[band] = show;
    ApplyVisibility(band);
    if (band == MenuBand) {
        m_menuBarShown = show;
        ApplyVisibility(AnimatedBand);
    }
    emit bandsChanged();
}

bool CToolbarPanel::IsBandVisible(int band) const
{
    return IsBand(band) && m_visible[band];
}

// Accepts the address and quick search bands and ignores the others. The band is remembered even
// when its bar is hidden and cannot take the focus now.
void CToolbarPanel::FocusBand(int band)
{
    if (band != AddressBand && band != QuickSearchBand)
        return;
    m_focusedBand = band;
    if (CAddressBar *address = GetAddressBar(); band == AddressBand && address && address->isVisible()) {
        address->window()->activateWindow();
        address->FocusEdit();
        return;
    }
    if (CQSearchBar *search = GetSearchBar(); band == QuickSearchBand && search && search->isVisible()) {
        search->FocusQuery();
        return;
    }
    // Reached with a visible bar only if it is not of the class expected for its band; it then
    // gets the focus as a plain widget.
    if (QWidget *bar = GetBand(band); bar && bar->isVisible()) {
        bar->activateWindow();
        bar->setFocus(Qt::ShortcutFocusReason);
    }
}

void CToolbarPanel::ShowMaximizeAllButtons(bool show)
{
    CFaderWnd::Fade(this, false, BandFadeMs);
    ShowBand(MaximizeAllBand, show, false);
}

// Answers false only for an id that is no bar command, so the caller knows it was not dealt with.
// A command refused by the access check answers true, because it is used up although nothing runs.
// The lock is switched here, and the other commands are sent to the main frame.
bool CToolbarPanel::RequestBarCommand(int id)
{
    if (id != Command::LockBars && !IsBarCommand(id))
        return false;
    if (accessCheck && !accessCheck())
        return true;
    if (id == Command::LockBars) {
        ToggleLock();
        return true;
    }
    // Sent, not posted: frame and bars share a thread, so the command has
    // taken effect when the menu returns.
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::sendMessage(frame, Message::MainFrame::BarCommand, 0, Platform::LParam(id));
    return true;
}

// Carries out a look or customise command and answers whether it took effect. Choosing the label
// mode already in use answers false before anything is rebuilt or saved.
bool CToolbarPanel::ExecuteBarCommand(int command)
{
    if (command >= int(Command::TextOnTheRight) && command <= int(Command::NoText)) {
        // The label commands and the label modes must run in the same order: TextOnTheRight gives
        // TextRight, and the command after it gives TextRight + 1.
        const int label = TextRight + (command - Command::TextOnTheRight);
        if (label == m_textLabel)
            return false;
        m_textLabel = label;
        if (CTalToolbar *toolbar = GetToolbar())
            toolbar->SetStyle(m_textLabel, m_color, m_style);
        // The busy icon is large with labels below the buttons and small otherwise, so it follows
        // a label change.
        ApplyAnimatedSize();
        CommitLook();
        return true;
    }
    if (command == Command::CustomizeToolbar) {
        CCustomizeUISheet sheet(GetAnimatedBar(), window());
        // While the sheet is open, its live edits come back through Invoke and change the toolbar
        // at once.
        return sheet.RunModal([this](int code, void *data) { return Invoke(code, data); }) == QDialog::Accepted;
    }
    // The new look is worked out from the present one. An empty answer means that the command
    // leaves nothing to apply.
    const std::optional<BarCommandRules::Look> look =
        BarCommandRules::LookAfterCommand(command, BarCommandRules::Look{m_style, m_color});
    if (!look)
        return false;
    ApplyGuiStyle(look->style, look->colour, true);
    CommitLook();
    return true;
}

// A rebuilt toolbar shows again the states the frame reported.
void CToolbarPanel::RestoreButtonStates()
{
    // A rebuild takes the button states from the entries again and loses what was set since. Only
    // departures from the normal state are stored, in m_disabled and m_checked, so this must
    // follow each rebuild. An id without a button on the bar is skipped by the toolbar.
    CTalToolbar *toolbar = GetToolbar();
    if (!toolbar)
        return;
    for (const int id : std::as_const(m_disabled))
        toolbar->EnableButton(id, false);
    for (const int id : std::as_const(m_checked))
        toolbar->CheckButton(id, true);
}

// The bars save what the command changed.
void CToolbarPanel::CommitLook()
{
    // Call this after the new look has been applied: each bar saves from its own copy, not from
    // the panel's members.
    RestoreButtonStates();
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->Save();
    if (CTalMenuBar2 *menuBar = GetMenuBar())
        menuBar->SaveStyle();
    if (IAnimatedIconBar *bar = GetAnimatedBar())
        bar->Save();
}

// The menu bar takes its own copy: it narrows a large style to its small
// variant for itself, while the toolbar and the program keep the large one.
void CToolbarPanel::ApplyGuiStyle(int style, int colour, bool notifyMenuBar)
{
    m_style = style;
    m_color = colour;
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->SetStyle(m_textLabel, m_color, m_style);
    if (CAddressBar *address = GetAddressBar())
        address->SetIconStyle(m_style, m_color);
    if (CQSearchBar *search = GetSearchBar())
        search->ApplyBarStyle(m_style, m_color);
    RestoreButtonStates();
    if (!notifyMenuBar)
        return;
    if (CTalMenuBar2 *menuBar = GetMenuBar()) {
        // The record travels with the message and is not released here. The language is taken from
        // the menu bar's present style, so only style and colour change.
        auto *record = new GUIStyle(true);
        record->SetLanguage(menuBar->GetStyle().GetLanguage());
        record->SetStyle(m_style);
        record->SetColor(m_color);
        menuBar->messageProc(Message::Bars::MenuStyle, 0, reinterpret_cast<Platform::LParam>(record));
    }
}

void CToolbarPanel::ToggleLock()
{
    m_locked = !m_locked;
    if (CTalToolbar *toolbar = GetToolbar()) {
        // The toolbar keeps the lock flag for the panel, and CreateBands reads it back from there
        // at the next start.
        toolbar->SetLocked(m_locked);
        toolbar->Save();
    }
    ApplyLock();
}

// The menu row never moves; the other bands move unless the bars are locked.
void CToolbarPanel::ApplyLock()
{
    for (const int band : {ToolbarBand, AddressBand, QuickSearchBand}) {
        if (QToolBar *host = m_hosts[band])
            host->setMovable(!m_locked);
    }
}

bool CToolbarPanel::OpenMenuOfKey(int key)
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    return menuBar && menuBar->isVisible() && menuBar->OpenByAccessKey(key);
}

int CToolbarPanel::ShowDropDownMenu(int menuId, const QRect &buttonRect)
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    if (!menuBar)
        return 0;
    // The menu posts the chosen command to the frame itself.
    // Under the button, ending at its right edge when opened to the left.
    menuBar->TrackPopupById(menuId, QPoint(buttonRect.left(), buttonRect.top()), buttonRect.right());
    return 0;
}

bool CToolbarPanel::ShowFavouritesMenu(const QRect &buttonRect)
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    return menuBar && menuBar->ShowFavoritesMenu(buttonRect.left(), buttonRect.bottom(), buttonRect.right());
}

bool CToolbarPanel::GetToolbarButtonRect(int id, QRect *rect) const
{
    CTalToolbar *toolbar = GetToolbar();
    if (!rect || !toolbar)
        return false;
    // A command without a button gives a null rectangle. The caller's rectangle is then left as it
    // was and the answer is false.
    const QRect strip = toolbar->GetDropDownRect(id);
    if (strip.isNull())
        return false;
    *rect = strip;
    return true;
}

QString CToolbarPanel::GetFavouritesFile(int id) const
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    return menuBar ? menuBar->GetCommandUrl(id) : QString();
}

QString CToolbarPanel::GetFavouritesUrl(int id) const
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    return menuBar ? menuBar->GetCommandUrl(id) : QString();
}

QString CToolbarPanel::GetLinkUrl(int id) const
{
    const WinMsgCom::TalUrl *url = ClosedWindows().Find(id);
    return url ? url->GetHref() : QString();
}

// One list for the whole program, made at first use. It is not tied to a panel, so its entries
// outlast the menu that shows them.
ClosedWindowList &CToolbarPanel::ClosedWindows()
{
    static ClosedWindowList list;
    return list;
}

// The panel lists the entry in the menu; without it nothing is listed.
bool CToolbarPanel::RegisterClosedUrl(const WinMsgCom::TalUrl *url)
{
    if (!url || !livePanel)
        return false;
    // The list reports the id given to the new entry and the ids it dropped for it. The submenu
    // repeats exactly these changes, so that each of its items can still be found in the list.
    const ClosedWindowList::Change change = ClosedWindows().Add(*url);
    CTalMenuBar2 *menuBar = livePanel->GetMenuBar();
    CTalMenu *menu = menuBar ? menuBar->MenuById(Command::PopupWindowsMenu) : nullptr;
    // The entry is recorded even when there is no submenu to show it, so this counts as done.
    if (!menu)
        return true;
    // Dropped ids go before the new item comes in. If the new entry took over one of them, its
    // item would otherwise be deleted here.
    for (const int id : change.removed)
        menu->DeleteMenu(id, 0);
    ListClosedWindow(menu, *ClosedWindows().Find(change.added), change.added);
    return true;
}

// At the top of the submenu, kept apart from its own commands by a separator.
void CToolbarPanel::ListClosedWindow(CTalMenu *menu, const WinMsgCom::TalUrl &url, int id)
{
    menu->InsertItem(0, ClosedWindowList::MenuText(url), id);
    const QList<QAction *> items = menu->actions();
    // Finds the first action that is no closed window: a separator, or a command outside the id
    // range of the list.
    const auto firstOther = std::find_if(items.begin(), items.end(), [](QAction *item) {
        const int command = CTalMenu::Command(item);
        return item->isSeparator() || command < ClosedWindowList::FirstId || command > ClosedWindowList::LastId;
    });
    // Only the first entry puts in a separator. Entry A above the command X becomes A, separator,
    // X; when B then comes in above A, the search stops at that separator and adds none. A submenu
    // without commands of its own gets no separator.
    if (firstOther != items.end() && !(*firstOther)->isSeparator())
        menu->insertSeparator(*firstOther);
}

void CToolbarPanel::CheckButton(int id, bool check)
{
    // Remembered even without a toolbar, so that RestoreButtonStates can show it later.
    if (check)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->CheckButton(id, check);
}

void CToolbarPanel::ClearTypedAddresses()
{
    if (CAddressBar *address = GetAddressBar())
        address->SaveUrls(true);
}

void CToolbarPanel::SaveBars()
{
    // The clean-up has to come before the saves below, so that they write the emptied lists and
    // not the old ones.
    if (IsAppExiting() && GetHistoryOptions().IsAutoCleanup()) {
        ClearTypedAddresses();
        m_settings.background.Reset(true);
        if (CQSearchBar *search = GetSearchBar())
            search->ClearHistory();
    }
    m_settings.menuVisible = m_visible[MenuBand];
    // The wish is stored, not the flag in m_visible, which is false while the menu bar is hidden.
    // Otherwise closing the program without a menu bar would lose the icon for good.
    m_settings.animatedVisible = m_animatedWanted;
    m_settings.toolbarVisible = m_visible[ToolbarBand];
    m_settings.addressVisible = m_visible[AddressBand];
    m_settings.searchVisible = m_visible[QuickSearchBand];
    if (CTalToolbar *toolbar = GetToolbar()) {
        // An empty text means the layout could not be read any more. The toolbar then keeps the
        // band state it had.
        if (const QString state = BandStateText(); !state.isEmpty())
            toolbar->SetBandState(state);
        toolbar->Save();
    }
    if (CTalMenuBar2 *menuBar = GetMenuBar())
        menuBar->SaveStyle();
    if (IAnimatedIconBar *bar = GetAnimatedBar())
        bar->Save();
    if (CAddressBar *address = GetAddressBar())
        address->SaveUrls();
    if (CQSearchBar *search = GetSearchBar())
        search->SaveHistory();
    // The frame is set in Create just before the settings are loaded. Without it the members may
    // never have been filled, and saving them would overwrite the stored settings.
    if (m_frame)
        m_settings.Save();
}

// "wID=%04X,cx=%d,fStyle=%08X" per movable band in row order, joined by
// ";" (a control character would make the database file unreadable as
// text); the style's bit 1 marks a band that starts a row.
QString CToolbarPanel::BandStateText() const
{
    // A frame that is being destroyed has no layout left to read.
    if (!m_frame || !m_frame->layout())
        return {};
    struct Placed
    {
        int id;
        QToolBar *host;
    };
    QList<Placed> placed;
    // Only the bands that can move are listed; the menu row has a fixed place.
    const std::array<std::pair<int, int>, 3> bands{
        {{ToolbarBand, ToolbarBandId}, {AddressBand, AddressBandId}, {QuickSearchBand, SearchBandId}}};
    for (const auto &[band, id] : bands) {
        if (m_hosts[band])
            placed.append({id, m_hosts[band].data()});
    }
    // Row order means top to bottom, then left to right. The toolbar at (0, 30), the address bar
    // at (0, 60) and the search bar at (400, 60) come out in this order, whatever order they were
    // collected in.
    std::sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        const QPoint pa = a.host->pos();
        const QPoint pb = b.host->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    QStringList parts;
    for (const Placed &band : placed) {
        const quint32 style = m_frame->toolBarBreak(band.host) ? BandBreak : 0;
        // A toolbar 640 wide that starts a row gives wID=E800,cx=640,fStyle=00000001. The padding
        // keeps the id at four digits and the style at eight.
        parts << QStringLiteral("wID=%1,cx=%2,fStyle=%3")
                     .arg(QString::number(band.id, 16).toUpper().rightJustified(4, QLatin1Char('0')))
                     .arg(band.host->width())
                     .arg(QString::number(style, 16).toUpper().rightJustified(8, QLatin1Char('0')));
    }
    return parts.join(QLatin1Char(';'));
}

// Lays the movable bands out again in the listed order; a text that names
// none of them leaves the layout alone.
void CToolbarPanel::RestoreBandState(const QString &state)
{
    if (!m_frame || state.isEmpty())
        return;
    QList<QPair<QToolBar *, bool>> order;
    // Accepts the control character 7 as a separator besides the semicolon that BandStateText
    // writes.
    static const QRegularExpression bandSeparator(QStringLiteral("[;\\x{0007}]"));
    for (const QString &part : state.split(bandSeparator, Qt::SkipEmptyParts)) {
        int id = -1;
        quint32 style = 0;
        // The part wID=0063,cx=500,fStyle=00000001 gives id 99 and style 1, the address band at
        // the start of a row. The width is not read back, and an unknown field is passed over.
        for (const QString &field : part.split(QLatin1Char(','))) {
            if (field.startsWith(QLatin1String("wID=")))
                id = field.mid(4).toInt(nullptr, 16);
            else if (field.startsWith(QLatin1String("fStyle=")))
                style = field.mid(7).toUInt(nullptr, 16);
        }
        const int band = id == ToolbarBandId ? ToolbarBand
            : id == AddressBandId            ? AddressBand
            : id == SearchBandId             ? QuickSearchBand
                                             : 0;
        QToolBar *host = band ? m_hosts[band].data() : nullptr;
        // An unknown id or a band without a host is skipped, and a band named twice keeps its
        // first place.
        if (host && std::none_of(order.begin(), order.end(), [host](const auto &p) { return p.first == host; }))
            order.append({host, (style & BandBreak) != 0});
    }
    if (order.isEmpty())
        return;
    // All listed bands are taken out before any is put back, because a toolbar is added at the end
    // of the area. A movable band that the text does not name stays where it is, ahead of those
    // added again.
    for (const auto &[host, newRow] : order) {
        m_frame->removeToolBarBreak(host);
        m_frame->removeToolBar(host);
    }
    for (const auto &[host, newRow] : order) {
        // The first band listed starts a new row in any case; without the break it would run on in
        // the row of whatever is left in the area, such as the menu row.
        if (newRow || host == order.constFirst().first)
            m_frame->addToolBarBreak(Qt::TopToolBarArea);
        m_frame->addToolBar(Qt::TopToolBarArea, host);
    }
    // Taking a toolbar out of the frame also hides it, so the stored visibility has to be applied
    // again.
    for (const int band : {ToolbarBand, AddressBand, QuickSearchBand})
        ApplyVisibility(band);
}

void CToolbarPanel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    ShowBandsMenu(event->globalPos());
}

bool CToolbarPanel::eventFilter(QObject *watched, QEvent *event)
{
    // A context-menu event from a toolbar is taken in any place, one from another watched widget
    // only above the page area. Answering true keeps the frame's own list of toolbars from opening
    // as well.
    if (event->type() == QEvent::ContextMenu && (qobject_cast<QToolBar *>(watched) || IsInBandArea(event))) {
        ShowBandsMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    // A double click on the toolbar's free room or its handle opens its editor.
    if (event->type() == QEvent::MouseButtonDblClick && watched == GetBand(ToolbarBand)) {
        ShowCustomiseDialog();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The free room of the frame's top toolbar area (beside the bands) takes
// the bars' menu too, not the frame's own list of its toolbars.
bool CToolbarPanel::IsInBandArea(QEvent *event) const
{
    if (!m_frame || !m_frame->centralWidget())
        return false;
    // The position is relative to the widget that got the event, so the comparison holds for the
    // frame, whose coordinates the central widget's geometry uses. With the central widget
    // starting at 84, a click at y 40 counts as band area and one at y 90 does not.
    const QPoint at = static_cast<QContextMenuEvent *>(event)->pos();
    return at.y() < m_frame->centralWidget()->geometry().top();
}

bool CToolbarPanel::ShowCustomiseDialog()
{
    CTalToolbar *toolbar = GetToolbar();
    // The customise dialog is held back by the same access check as the bar commands.
    if (!toolbar || (accessCheck && !accessCheck()))
        return false;
    CustomizeToolbarParameter parameter;
    FillCustomiseParameter(parameter);
    CCustomizeToolbarDlg dialog(window());
    if (dialog.RunModal([this](int code, void *data) { return Invoke(code, data); }, &parameter) != QDialog::Accepted)
        return false;
    // The labels' check marks come with the lists.
    CTalToolbar::ItemList shown;
    CTalToolbar::ItemList available;
    // The dialog numbers its lists as CTalToolbar does: 1 for the shown buttons, 0 for the
    // available ones.
    for (const CustomizeToolbarParameter::ButtonItem &item : dialog.GetButtonList(1))
        shown.push_back(item.item);
    for (const CustomizeToolbarParameter::ButtonItem &item : dialog.GetButtonList(0))
        available.push_back(item.item);
    // The lists go in before SetStyle, so that its rebuild already works on them.
    toolbar->SetItemLists(shown, available, toolbar->GetTextMode());
    toolbar->SetStyle(m_textLabel, m_color, m_style);
    CommitLook();
    return true;
}

// The bars' menu: the bands, the toolbar's look, customising and the lock.
void CToolbarPanel::ShowBandsMenu(const QPoint &globalPos)
{
    // The popup below runs while messages are still handled, and one of them may ask for this menu
    // again. The flag keeps a second menu from opening over the first.
    if (m_menuOpen)
        return;
    CTalMenu menu(false, this);
    menu.Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    menu.InsertItem(-1, GetLangString(Text::MenuBarItem), Command::MenuBar);
    CTalMenu *toolbar = menu.InsertPopup(GetLangString(Text::ToolbarsMenu), -1);
    toolbar->InsertItem(-1, GetLangString(Text::ToolbarItem), Command::Toolbar);
    toolbar->InsertItem(-1, GetLangString(Text::LargeIconsItem), Command::LargeIcons);
    toolbar->AddSeparator();
    toolbar->InsertItem(-1, GetLangString(Text::FullColourItem), Command::FullColour);
    toolbar->InsertItem(-1, GetLangString(Text::ColourWhenSelectedItem), Command::ColourWhenSelected);
    toolbar->InsertItem(-1, GetLangString(Text::BlackAndWhiteItem), Command::BlackAndWhite);
    toolbar->AddSeparator();
    toolbar->InsertItem(-1, GetLangString(Text::TextOnTheRightItem), Command::TextOnTheRight);
    toolbar->InsertItem(-1, GetLangString(Text::TextBelowItem), Command::TextBelow);
    toolbar->InsertItem(-1, GetLangString(Text::NoTextItem), Command::NoText);
    toolbar->AddSeparator();
    toolbar->InsertItem(-1, GetLangString(Text::Customize) + QStringLiteral("..."), Command::CustomizeToolbar);
    menu.InsertItem(-1, GetLangString(Text::AddressBarItem), Command::AddressBar);
    menu.InsertItem(-1, GetLangString(Text::QuickSearchBarItem), Command::SearchBar);
    menu.AddSeparator();
    menu.InsertItem(-1, GetLangString(Text::LockTheToolbars), Command::LockBars);

    menu.CheckItem(Command::LockBars, m_locked);
    toolbar->CheckItem(Command::LargeIcons, BarCommandRules::IsLarge(m_style));
    // ColorFull belongs to the BlackAndWhite item and ColorGrey to FullColour; any other mode
    // checks ColourWhenSelected. FillCustomiseParameter labels its colour options with the same
    // pairs, so the two have to change together.
    const int colourItem = m_color == ColorFull ? Command::BlackAndWhite
        : m_color == ColorGrey                  ? Command::FullColour
                                                : Command::ColourWhenSelected;
    toolbar->CheckRadioItem(Command::BlackAndWhite, Command::FullColour, colourItem);
    menu.CheckItem(Command::MenuBar, IsBandVisible(MenuBand));
    toolbar->CheckItem(Command::Toolbar, IsBandVisible(ToolbarBand));
    menu.CheckItem(Command::AddressBar, IsBandVisible(AddressBand));
    menu.CheckItem(Command::SearchBar, IsBandVisible(QuickSearchBand));
    const int labelItem = m_textLabel == TextBelow ? Command::TextBelow
        : m_textLabel == TextNone                  ? Command::NoText
                                                   : Command::TextOnTheRight;
    toolbar->CheckRadioItem(Command::TextOnTheRight, Command::NoText, labelItem);
    AddIconMenu(menu);

    m_menuOpen = true;
    const int command = menu.TrackPopupMenu(CTalMenu::RightButton, globalPos, this);
    m_menuOpen = false;
    // 0 means the menu was closed without a choice, and an icon command is finished once it has
    // been carried out. What is left passes through RequestBarCommand and its access check.
    if (command == 0 || OnAnimatedIconCommand(command))
        return;
    RequestBarCommand(command);
}

// The animated icons, each the command that chooses it.
void CToolbarPanel::AddIconMenu(CTalMenu &menu)
{
    IAnimatedIconBar *bar = GetAnimatedBar();
    if (!bar)
        return;
    const QStringList labels = bar->IconLabels();
    const int chosen = bar->ChosenPosition();
    // Limited to the ids set aside for icons, since an item beyond them would carry some other
    // command. If there were ids for ten icons, twelve labels would give ten items.
    const int count = int(qMin<qsizetype>(labels.size(), Command::LastAnimatedIcon - Command::FirstAnimatedIcon + 1));
    if (count == 0)
        return;
    CTalMenu *icons = menu.InsertPopup(GetLangString(Text::BusyIcons), -1);
    for (int i = 0; i < count; ++i)
        icons->InsertItem(-1, labels.at(i), Command::FirstAnimatedIcon + i);
    // A chosen position that is negative or past the limit leaves all items unchecked.
    if (chosen >= 0 && chosen < count)
        icons->CheckRadioItem(Command::FirstAnimatedIcon, Command::FirstAnimatedIcon + count - 1, Command::FirstAnimatedIcon + chosen);
}

// The favourites menu follows the favourites panel: 0 added, 1 renamed,
// 2 removed, 13 a site icon. The record is released here.
Platform::LResult CToolbarPanel::OnFavouritesChanged(int code, Platform::LParam lParam)
{
    if (!lParam)
        return 0;
    CTalMenuBar2 *menuBar = GetMenuBar();
    using Message::Bars::FavouritesChange;
    const FavouritesChange change = Message::CodeOf<FavouritesChange>(code);
    using Message::Bars::FavouritesChanged;
    if (change == FavouritesChange::SiteIcon) {
        // The holder releases the record when it goes out of scope, with or without a menu bar.
        const WinMsgCom::TakenRecord icon(FavouritesChanged.With<FavouritesChange::SiteIcon>(), lParam);
        return menuBar && menuBar->SetFavoriteIcon(icon.get()) ? 1 : 0;
    }
    // Every other code hands over a favourite's record, as the panel has always read it.
    const WinMsgCom::TakenRecord record(FavouritesChanged.With<FavouritesChange::Added>(), lParam);
    bool done = false;
    if (menuBar && change == FavouritesChange::Added)
        done = menuBar->AddFavorite(record.get());
    else if (menuBar && change == FavouritesChange::Renamed)
        done = menuBar->RenameFavorite(record.get());
    else if (menuBar && change == FavouritesChange::Removed)
        done = menuBar->RemoveFavorite(record.get());
    return done ? 1 : 0;
}

// The closed-window submenu: wParam 0 removes the item lParam, 1 the items
// of the id list in lParam, any other wParam inserts lParam's record under that id.
Platform::LResult CToolbarPanel::OnClosedWindow(Platform::WParam id, Platform::LParam lParam)
{
    CTalMenuBar2 *menuBar = GetMenuBar();
    CTalMenu *menu = menuBar ? menuBar->MenuById(Command::PopupWindowsMenu) : nullptr;
    if (!menu)
        return 0;
    if (id == 0)
        return menu->DeleteMenu(int(lParam), 0) ? 1 : 0;
    if (id == 1) {
        // The list is only read here and not released. A null pointer counts as an empty list and
        // still answers 1.
        const auto *ids = reinterpret_cast<const QList<int> *>(lParam);
        for (const int item : ids ? *ids : QList<int>())
            menu->DeleteMenu(item, 0);
        return 1;
    }
    const auto *url = reinterpret_cast<const WinMsgCom::TalUrl *>(lParam);
    // ListClosedWindow tells closed windows from the submenu's own commands by this id range. An
    // item with an id outside it would be taken for a command and end the run of entries.
    if (!url || int(id) < ClosedWindowList::FirstId || int(id) > ClosedWindowList::LastId)
        return 0;
    ListClosedWindow(menu, *url, int(id));
    return 1;
}

// Without an address bar the records it would release are released here.
Platform::LResult CToolbarPanel::ToAddressBar(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (CAddressBar *address = GetAddressBar())
        return address->OnPanelMessage(msg, wParam, lParam);
    if (!lParam)
        return 0;
    // Of the messages that come through here, only AddUrl and the site-icon report are released as
    // records. For the others lParam is left untouched.
    if (msg == Message::Bars::AddUrl)
        WinMsgCom::DropRecord(Message::Bars::AddUrl, lParam);
    else if (msg == Message::Bars::BandState && wParam == Message::WParamOf(Message::Bars::BandReport::SiteIcon))
        WinMsgCom::DropRecord(Message::Bars::BandState.With<Message::Bars::BandReport::SiteIcon>(), lParam);
    return 0;
}

// Some commands are shown by a button with another id, which the table supplies. An id that is not
// in the table, or has no button of its own there, stands for itself.
int CToolbarPanel::ButtonOfCommand(int id)
{
    const std::optional<BarCommandRules::EnableTarget> target = BarCommandRules::EnableTargetOf(id);
    return target && target->button ? target->button : id;
}

bool CToolbarPanel::EnableCommandButton(int id, bool enable)
{
    return OnEnableCommand(id, enable);
}

// The enabling table: the id's button follows and the pair is remembered;
// an id the table does not know answers false.
bool CToolbarPanel::OnEnableCommand(int id, bool enable)
{
    const std::optional<BarCommandRules::EnableTarget> target = BarCommandRules::EnableTargetOf(id);
    // A button outside the table still greys while its command is not
    // built: a button that runs nothing is never shown enabled.
    const int button = target && target->button ? target->button : id;
    // Both ids are remembered whether or not there is a toolbar, because RestoreButtonStates reads
    // m_disabled after each rebuild. When command and button are the same id, the second pass
    // changes nothing.
    for (const int command : {id, button}) {
        if (enable)
            m_disabled.remove(command);
        else
            m_disabled.insert(command);
    }
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->EnableButton(button, enable);
    // The menu bar hears of the same change from the sender itself (2100).
    return target.has_value();
}

// Writes the present look, button lists and background into the parameter. ApplyCustomiseParameter
// reads the look and lists back, so the row numbers and style flags used here must keep the same
// meaning there.
void CToolbarPanel::FillCustomiseParameter(CustomizeToolbarParameter &parameter) const
{
    // Splits the style into the two flags. An unknown style leaves both flags as the caller set
    // them.
    switch (m_style) {
    case StyleModernLarge:
        parameter.classic = false;
        parameter.largeIcons = true;
        break;
    case StyleClassicLarge:
        parameter.classic = true;
        parameter.largeIcons = true;
        break;
    case StyleModern:
        parameter.classic = false;
        parameter.largeIcons = false;
        break;
    case StyleClassic:
        parameter.classic = true;
        parameter.largeIcons = false;
        break;
    default:
        break;
    }
    parameter.style = m_style;
    parameter.available.clear();
    parameter.toolbar.clear();
    parameter.icons.clear();
    parameter.labels.clear();
    if (CTalToolbar *toolbar = GetToolbar()) {
        CTalToolbar::ItemList available;
        CTalToolbar::ItemList shown;
        toolbar->GetItemLists(&available, &shown);
        for (const GUIitem &item : available)
            parameter.available.push_back({item, -1});
        for (const GUIitem &item : shown)
            parameter.toolbar.push_back({item, -1});
        for (const CTalToolbar::ItemList *list : {&available, &shown}) {
            for (const GUIitem &item : *list) {
                // Id 0 is a separator, which has neither a label nor a picture.
                if (item.GetId() == 0)
                    continue;
                const QString label = toolbar->GetButtonText(item.GetId());
                // A button for which the toolbar has no text is listed under the language text
                // with its own id.
                parameter.labels.insert(item.GetId(), label.isEmpty() ? GetLangString(item.GetId()) : label);
                // The entry is a copy that holds only until the next FindButton call, so its image
                // number is used at once. A command outside the table gets no icon.
                if (const CToolBarEx::TBBUTTONEX *entry = toolbar->FindButton(item.GetId()))
                    parameter.icons.insert(item.GetId(), QIcon(toolbar->GetNormalImages().GetPixmap(entry->button.image)));
            }
        }
    }
    parameter.colourOptions = {{ColorFull, GetLangString(Text::BlackAndWhiteItem)},
                               {ColorHot, GetLangString(Text::ColourWhenSelectedItem)},
                               {ColorGrey, GetLangString(Text::FullColourItem)}};
    parameter.textOptions = {{TextRight, GetLangString(Text::TextOnTheRightItem)},
                             {TextBelow, GetLangString(Text::TextBelowItem)},
                             {TextNone, GetLangString(Text::NoTextItem)}};
    // The row numbers do not follow the modes: none is row 0, below is row 1, and right, or
    // anything else, is row 2. For the colour, ColorFull is row 2, ColorHot row 1 and the rest row
    // 0.
    parameter.textRow = m_textLabel == TextBelow ? 1 : m_textLabel == TextNone ? 0 : 2;
    parameter.colourRow = m_color == ColorFull ? 2 : m_color == ColorHot ? 1 : 0;
    parameter.background.Copy(m_settings.background);
}

// Puts the toolbar back as the parameter describes it (a cancelled sheet
// after live edits).
void CToolbarPanel::ApplyCustomiseParameter(const CustomizeToolbarParameter &parameter)
{
    // The reverse of FillCustomiseParameter. Text row 2, colour row 0 and large icons without the
    // classic flag give TextRight, ColorGrey and StyleModernLarge. Any text row other than 0 and 1
    // counts as right.
    m_textLabel = parameter.textRow == 0 ? TextNone : parameter.textRow == 1 ? TextBelow : TextRight;
    m_color = parameter.colourRow == 0 ? ColorGrey : parameter.colourRow == 1 ? ColorHot : ColorFull;
    m_style = parameter.classic ? (parameter.largeIcons ? StyleClassicLarge : StyleClassic)
                                : (parameter.largeIcons ? StyleModernLarge : StyleModern);
    if (CTalToolbar *toolbar = GetToolbar()) {
        CTalToolbar::ItemList shown;
        CTalToolbar::ItemList available;
        for (const CustomizeToolbarParameter::ButtonItem &item : parameter.toolbar)
            shown.push_back(item.item);
        for (const CustomizeToolbarParameter::ButtonItem &item : parameter.available)
            available.push_back(item.item);
        // The saved lists must be back before SetStyle rebuilds the bar from them.
        toolbar->SetItemLists(shown, available, toolbar->GetTextMode());
        toolbar->SetStyle(m_textLabel, m_color, m_style);
    }
    RestoreButtonStates();
    ApplyAnimatedSize();
}

Platform::LResult CToolbarPanel::OnFillCustomise(Platform::WParam wParam, Platform::LParam lParam)
{
    CustomizeToolbarParameter *parameter = WinMsgCom::AskedOf(Message::Bars::FillCustomise, lParam);
    // The parameter is filled in place and not released here. A null pointer or a wParam other
    // than 0 is refused with 0.
    if (wParam != 0 || !parameter)
        return 0;
    FillCustomiseParameter(*parameter);
    return 1;
}

Platform::LResult CToolbarPanel::OnCustomiseChoice(Platform::WParam wParam, Platform::LParam lParam)
{
    using Message::Bars::ApplyCustomise;
    using Message::Bars::CustomiseChoice;
    const CustomiseChoice choice = Message::CodeOf<CustomiseChoice>(wParam);
    CustomizeToolbarParameter *parameter = nullptr;
    // Each choice asks for the parameter under its own message code. Any other code leaves the
    // pointer null and is answered with 0.
    switch (choice) {
    case CustomiseChoice::Apply:
        parameter = WinMsgCom::AskedOf(ApplyCustomise.With<CustomiseChoice::Apply>(), lParam);
        break;
    case CustomiseChoice::Cancel:
        parameter = WinMsgCom::AskedOf(ApplyCustomise.With<CustomiseChoice::Cancel>(), lParam);
        break;
    }
    if (!parameter)
        return 0;
    OnApplyCustomise(choice, parameter);
    return 1;
}

void CToolbarPanel::OnApplyCustomise(Message::Bars::CustomiseChoice choice, CustomizeToolbarParameter *parameter)
{
    if (choice == Message::Bars::CustomiseChoice::Cancel) {
        // Live edits have already changed the toolbar, so cancelling has to put the earlier state
        // back. Without a change there is nothing to undo.
        if (parameter->changed)
            ApplyCustomiseParameter(*parameter);
        return;
    }
    CTalToolbar *toolbar = GetToolbar();
    if (parameter->changed && toolbar) {
        CTalToolbar::ItemList shown;
        CTalToolbar::ItemList available;
        for (const CustomizeToolbarParameter::ButtonItem &item : parameter->toolbar)
            shown.push_back(item.item);
        for (const CustomizeToolbarParameter::ButtonItem &item : parameter->available)
            available.push_back(item.item);
        toolbar->SetItemLists(shown, available, toolbar->GetTextMode());
        toolbar->SetStyle(m_textLabel, m_color, m_style);
    }
    // The rebuild above still used the old style; a new one reaches all bars, the menu bar
    // included, through ApplyGuiStyle. Colour and labels are not read from the parameter here,
    // because Invoke turns those choices into bar commands as they are made.
    if (parameter->style != m_style)
        ApplyGuiStyle(parameter->style, m_color, true);
    if (parameter->changed) {
        m_settings.background.Copy(parameter->background);
        ApplyBackground();
    }
    CommitLook();
    // CommitLook saves the bars only; the background is part of the panel's settings and is
    // written here.
    m_settings.Save();
}

// The chosen picture behind every band and behind the task bar; none when
// it is off or does not load.
void CToolbarPanel::ApplyBackground()
{
    const QString path = m_settings.background.enabled ? m_settings.background.GetCurrentPath() : QString();
    const QPixmap picture = path.isEmpty() ? QPixmap() : QPixmap(path);
    // The maximize-all buttons and the busy icon sit in the menu row, so they need no turn of
    // their own.
    for (const int band : {MenuBand, ToolbarBand, AddressBand, QuickSearchBand}) {
        QToolBar *host = m_hosts[band];
        if (!host)
            continue;
        // A child widget paints the picture from its palette only with auto-fill on. Without a
        // picture both settings go back to their defaults.
        host->setAutoFillBackground(!picture.isNull());
        host->setPalette(picture.isNull() ? QPalette() : BackgroundPalette(host->palette(), picture));
    }
    // A picture that does not load leaves the task bar plain too, as the bands are.
    const Platform::Hwnd taskPanel = GetTaskPanelHwnd();
    if (picture.isNull()) {
        Platform::Messenger::sendMessage(taskPanel, Message::TaskPanel::ButtonBand,
                                         Message::WParamOf(Message::TaskPanel::Background::None), 0);
        return;
    }
    // The task bar is sent the path as a text record and not the loaded picture.
    WinMsgCom::SendRecord(taskPanel, Message::TaskPanel::ButtonBand.With<Message::TaskPanel::Background::Picture>(),
                          WinMsgCom::NewTextRecord(path));
}

// The callback through which the customise dialog and sheet make live edits. Codes 5 to 9 change
// the toolbar at once and answer 0. Codes 10 and 11 pass a colour or label choice on as a bar
// command and answer 1, as do an unknown code, missing data and a missing toolbar.
int CToolbarPanel::Invoke(int code, void *data)
{
    CTalToolbar *toolbar = GetToolbar();
    if (!toolbar)
        return 1;
    // The reset carries no data, so it has to be handled before the null test below.
    if (code == 9) {
        toolbar->ResetToDefault();
        RestoreButtonStates();
        return 0;
    }
    if (!data)
        return 1;
    // For codes 5 to 8 the data is a button, for 10 and 11 an option. Both pointers come from the
    // same address, so only the one that fits the code may be read.
    const auto *button = static_cast<const CustomizeToolbarParameter::ButtonItem *>(data);
    const auto *option = static_cast<const CustomizeToolbarParameter::Option *>(data);
    switch (code) {
    case 5:
    case 6:
        // Code 5 adds the button at the position, code 6 removes it.
        toolbar->AddOrRemoveButton(button->item.GetId(), button->position, code == 5);
        RestoreButtonStates();
        return 0;
    case 7:
    case 8:
        // Code 7 moves the button towards the start of the bar, code 8 towards its end.
        toolbar->MoveButton(button->position, code == 7);
        RestoreButtonStates();
        return 0;
    case 10:
        // Colour ids and colour commands must run in the same order: ColorFull gives
        // BlackAndWhite, and the id after it gives the next command.
        RequestBarCommand(Command::BlackAndWhite + option->id - ColorFull);
        return 1;
    case 11:
        // The same offset rule as in ExecuteBarCommand, run the other way from label mode to
        // command.
        RequestBarCommand(Command::TextOnTheRight + option->id - TextRight);
        return 1;
    default:
        return 1;
    }
}

// Takes the messages sent to the panel's handle. A message it does not know answers 0; for the
// others the result depends on the message, mostly 1 when it was carried out.
Platform::LResult CToolbarPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Bars::QueryBand:
        return IsBandVisible(int(lParam)) ? 1 : 0;
    case Message::Bars::ShowBand:
        // Band 6 with no show flag only lays the menu row out again.
        if (wParam == MaximizeAllBand && !lParam) {
            if (m_menuRow)
                m_menuRow->update();
            return 1;
        }
        ShowBand(int(wParam), lParam != 0, true);
        return 1;
    case Message::Bars::AddUrl:
    case Message::Bars::UrlList:
    case Message::Bars::BandState:
        return ToAddressBar(msg, wParam, lParam);
    case Message::CommandState:
        return OnEnableCommand(int(wParam), lParam != 0) ? 1 : 0;
    case Message::Bars::ClearLists:
        // The query history is cleared by itself. Any other code clears the typed addresses and
        // resets the background settings.
        if (Message::CodeOf<Message::Bars::ClearedList>(wParam) == Message::Bars::ClearedList::QueryHistory) {
            if (CQSearchBar *search = GetSearchBar())
                search->ClearHistory();
            return 1;
        }
        ClearTypedAddresses();
        m_settings.background.Reset(false);
        return 1;
    case Message::Bars::MenuStyle:
        if (CTalMenuBar2 *menuBar = GetMenuBar())
            return menuBar->messageProc(msg, wParam, lParam);
        // Without a menu bar to take the record, it has to be released here.
        WinMsgCom::DropRecord(Message::Bars::MenuStyle, lParam);
        return 0;
    case Message::Bars::FavouritesChanged:
        return OnFavouritesChanged(int(wParam), lParam);
    case Message::Bars::ContextMenu:
    case Message::Bars::BandMenu:
        // Opens at the mouse pointer; the message's own parameters are not used.
        ShowBandsMenu(QCursor::pos());
        return 1;
    case Message::Bars::ClosedWindow:
        return OnClosedWindow(wParam, lParam);
    case Message::Bars::FillCustomise:
        return OnFillCustomise(wParam, lParam);
    case Message::Bars::ApplyCustomise:
        // Posted, not called, so it is handled after the choice below has been carried out. With
        // no show flag it only has the menu row drawn again.
        Platform::Messenger::postMessage(handle(), Message::Bars::ShowBand, MaximizeAllBand, 0);
        return OnCustomiseChoice(wParam, lParam);
    case Message::Bars::Busy:
        // Kept for CreateAnimatedBar, which shows it on a bar made later.
        m_busy = lParam != 0;
        if (IAnimatedIconBar *bar = GetAnimatedBar())
            bar->ShowBusy(*m_busy);
        // What the pages' loads freed goes back to the system once they are done.
        if (*m_busy)
            Platform::HeapTrim::Busy();
        else
            Platform::HeapTrim::AtRest();
        return 1;
    case Platform::CommandMessage:
        // Icon ids are tried first, since RequestBarCommand accepts only LockBars and the range of
        // the bar commands.
        if (OnAnimatedIconCommand(int(wParam)))
            return 1;
        return RequestBarCommand(int(wParam)) ? 1 : 0;
    default:
        return 0;
    }
}
