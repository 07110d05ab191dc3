#include "gui/CToolbarPanel.h"

#include "core/CDatabaseManager.h"
#include "core/CFileProperties.h"
#include "core/CommandIds.h"
#include "core/PostErrorMsg.h"
#include "core/SiteIcon.h"
#include "core/TalUrl.h"
#include "core/TargetWindows.h"
#include "core/TextIds.h"
#include "gui/CAddressBar.h"
#include "gui/CGlobalHotKey.h"
#include "gui/CMMAPanel.h"
#include "gui/CMaximizeAllButtonsDlg.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalMenuStyle.h"
#include "gui/CTalToolbar.h"
#include "gui/GUIStyle.h"
#include "gui/IAnimatedIconBar.h"
#include "platform/Messenger.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QCursor>
#include <QHash>
#include <QMainWindow>

namespace {

// Entries of recently closed windows kept for the link commands.
constexpr int MaxLinks = Command::LastLink - Command::FirstLink + 1;

CToolbarPanel::AnimatedBarMaker animatedBarMaker = nullptr;

} // namespace

CToolbarPanel::CToolbarPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ToolbarPanel"));
    for (int band = MenuBand; band <= AnimatedBand; ++band)
        m_visible[band] = band != MaximizeAllBand;
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(1);
    m_menuRow = new QHBoxLayout;
    m_toolRow = new QHBoxLayout;
    m_addressRow = new QHBoxLayout;
    for (QHBoxLayout *row : {m_menuRow, m_toolRow, m_addressRow}) {
        row->setContentsMargins(2, 0, 2, 0);
        row->setSpacing(2);
        m_rows->addLayout(row);
    }
}

// Ending the container is the last chance to keep what its bars changed;
// the frame writes the databases after it.
CToolbarPanel::~CToolbarPanel()
{
    SaveSettings();
    CGlobalHotKey::SetMenuBarShown(false);
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetToolbarPanel, handle());
}

bool CToolbarPanel::Create(QMainWindow *frame)
{
    if (!frame)
        return false;
    frame->setMenuWidget(this);
    if (!createHandle())
        return false;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetToolbarPanel, handle());
    FillCheckImages();
    CreateBands();
    CGlobalHotKey::SetMenuBarShown(IsBandVisible(MenuBand));
    return true;
}

// The check mark and radio bullet every menu draws.
void CToolbarPanel::FillCheckImages()
{
    CTalMenu::GetLargeCheckImages() = CTalMenuStyle::MakeCheckImages(QSize(21, 21));
    CTalMenu::GetSmallCheckImages() = CTalMenuStyle::MakeCheckImages(QSize(16, 16));
}

// A bar that cannot be built leaves its band empty; the others still come.
void CToolbarPanel::CreateBands()
{
    auto *menuBar = new CTalMenuBar2(this);
    if (menuBar->Create(this) && menuBar->Rebuild()) {
        SetBand(MenuBand, menuBar);
    } else {
        delete menuBar;
        PostErrorMsg(GetLangString(Text::MenuBarFailed));
    }

    auto *toolbar = new CTalToolbar(this);
    if (toolbar->Create(this) && toolbar->Init(handle()) >= 0) {
        m_style = toolbar->GetStyle();
        m_color = toolbar->GetColor();
        m_textLabel = toolbar->GetTextLabel();
        m_locked = toolbar->IsLocked();
        connect(toolbar, &CToolBarEx::dropDownRequested, this, &CToolbarPanel::dropDownRequested);
        SetBand(ToolbarBand, toolbar);
    } else {
        delete toolbar;
        PostErrorMsg(GetLangString(Text::ToolbarFailed));
    }

    auto *maximizeAll = new CMMAPanel(this);
    auto *buttons = new CMaximizeAllButtonsDlg(maximizeAll);
    if (maximizeAll->Create(this) && buttons->Create(maximizeAll, m_style, m_color)) {
        maximizeAll->InsertBand(buttons);
        SetBand(MaximizeAllBand, maximizeAll);
    } else {
        delete maximizeAll;
    }
    m_toolRow->addStretch(1);
    CreateAnimatedBar();

    auto *address = new CAddressBar(this);
    if (address->Create(this, m_style, m_color))
        SetBand(AddressBand, address);
    else
        delete address;
}

void CToolbarPanel::SetAnimatedBarMaker(AnimatedBarMaker maker)
{
    animatedBarMaker = maker;
}

// Without its database section the bar is not made and the band stays empty.
void CToolbarPanel::CreateAnimatedBar()
{
    if (!animatedBarMaker || GetBand(AnimatedBand))
        return;
    IAnimatedIconBar *bar = animatedBarMaker();
    if (!bar->Create(this, 0)) {
        delete bar->Widget();
        return;
    }
    SetBand(AnimatedBand, bar->Widget());
    ApplyAnimatedSize();
    if (m_busy)
        bar->ShowBusy(*m_busy);
}

IAnimatedIconBar *CToolbarPanel::GetAnimatedBar() const
{
    return dynamic_cast<IAnimatedIconBar *>(GetBand(AnimatedBand));
}

void CToolbarPanel::ApplyAnimatedSize()
{
    IAnimatedIconBar *bar = GetAnimatedBar();
    if (!bar)
        return;
    const int mode = bar->GetSizeMode();
    if (mode == IAnimatedIconBar::SizeHidden) {
        ShowBand(AnimatedBand, false, false);
        return;
    }
    const int side = mode == IAnimatedIconBar::SizeLarge ? LargeAnimatedSide : SmallAnimatedSide;
    bar->Widget()->setFixedSize(side, side);
}

bool CToolbarPanel::OnAnimatedIconCommand(int id)
{
    if (id < Command::FirstAnimatedIcon || id > Command::LastAnimatedIcon)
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

QHBoxLayout *CToolbarPanel::RowOf(int band) const
{
    switch (band) {
    case MenuBand:
        return m_menuRow;
    case AddressBand:
    case QuickSearchBand:
        return m_addressRow;
    default:
        return m_toolRow;
    }
}

QWidget *CToolbarPanel::GetBand(int band) const
{
    return IsBand(band) ? m_bands[band].data() : nullptr;
}

void CToolbarPanel::SetBand(int band, QWidget *bar)
{
    if (!IsBand(band))
        return;
    if (QWidget *old = m_bands[band]) {
        RowOf(band)->removeWidget(old);
        old->deleteLater();
    }
    m_bands[band] = bar;
    if (!bar)
        return;
    // The address bar stretches over the free width of its row.
    RowOf(band)->addWidget(bar, band == AddressBand ? 1 : 0);
    ApplyVisibility(band);
}

void CToolbarPanel::ApplyVisibility(int band)
{
    if (QWidget *bar = m_bands[band])
        bar->setVisible(m_visible[band]);
}

void CToolbarPanel::ShowBand(int band, bool show, bool)
{
    if (!IsBand(band))
        return;
    m_visible[band] = show;
    ApplyVisibility(band);
    if (band == MenuBand)
        CGlobalHotKey::SetMenuBarShown(show);
    emit bandsChanged();
}

bool CToolbarPanel::IsBandVisible(int band) const
{
    return IsBand(band) && m_visible[band];
}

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
    if (QWidget *bar = GetBand(band); bar && bar->isVisible()) {
        bar->activateWindow();
        bar->setFocus(Qt::ShortcutFocusReason);
    }
}

void CToolbarPanel::ShowMaximizeAllButtons(bool show)
{
    ShowBand(MaximizeAllBand, show, false);
}

bool CToolbarPanel::OnStyleCommand(int id)
{
    switch (id) {
    case Command::ClassicIcons:
        m_style = StyleClassic;
        break;
    case Command::ModernIcons:
        m_style = StyleModern;
        break;
    case Command::BlackAndWhite:
    case Command::ColourWhenSelected:
    case Command::FullColour:
        m_color = ColorFull + (id - Command::BlackAndWhite);
        break;
    case Command::SmallIcons:
        m_style = (m_style == StyleClassicLarge) ? StyleClassic : (m_style == StyleModernLarge ? StyleModern : m_style);
        break;
    case Command::LargeIcons:
        m_style = (m_style == StyleClassic) ? StyleClassicLarge : (m_style == StyleModern ? StyleModernLarge : m_style);
        break;
    case Command::TextOnTheRight:
    case Command::TextBelow:
    case Command::NoText:
        m_textLabel = TextRight + (id - Command::TextOnTheRight);
        break;
    case Command::LockToolbars:
        m_locked = !m_locked;
        break;
    default:
        return false;
    }
    if (CTalToolbar *toolbar = GetToolbar()) {
        toolbar->SetLocked(m_locked);
        toolbar->SetStyle(m_textLabel, m_color, m_style);
    }
    if (CTalMenuBar2 *menuBar = GetMenuBar())
        menuBar->SetStyle(menuBar->GetStyle().GetLanguage(), m_style, m_color);
    if (CAddressBar *address = GetAddressBar())
        address->SetIconStyle(m_style, m_color);
    return true;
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
    return m_links.value(id);
}

void CToolbarPanel::CheckButton(int id, bool check)
{
    if (check)
        m_checked.insert(id);
    else
        m_checked.remove(id);
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->CheckButton(id, check);
}

void CToolbarPanel::SaveSettings()
{
    if (CAddressBar *address = GetAddressBar())
        address->SaveUrls();
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->Save();
    if (CTalMenuBar2 *menuBar = GetMenuBar())
        menuBar->SaveStyle();
    if (IAnimatedIconBar *bar = GetAnimatedBar())
        bar->Save();
}

void CToolbarPanel::contextMenuEvent(QContextMenuEvent *event)
{
    event->accept();
    ShowBandsMenu(event->globalPos());
}

// The bands' menu: each item is the frame's command that shows or hides a band.
void CToolbarPanel::ShowBandsMenu(const QPoint &globalPos)
{
    CTalMenu menu(false, this);
    menu.Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    const std::array<std::pair<int, int>, 4> bands{
        {{MenuBand, Command::MenuBar},
         {ToolbarBand, Command::Toolbar},
         {AddressBand, Command::AddressBar},
         {QuickSearchBand, Command::SearchBar}}};
    const std::array<int, 4> texts{Text::MenuBar, Text::Toolbar, Text::AddressBar, Text::QuickSearchBar};
    for (std::size_t i = 0; i < bands.size(); ++i) {
        menu.InsertItem(-1, GetLangString(texts[i]), bands[i].second);
        menu.CheckItem(bands[i].second, IsBandVisible(bands[i].first));
    }
    menu.AddSeparator();
    menu.InsertItem(-1, GetLangString(Text::LockToolbars), Command::LockToolbars);
    menu.CheckItem(Command::LockToolbars, m_locked);
    AddIconMenu(menu);
    const int command = menu.TrackPopupMenu(CTalMenu::RightButton, globalPos, this);
    if (command == 0)
        return;
    // The icon commands are the panel's own; the others are the frame's.
    if (OnAnimatedIconCommand(command))
        return;
    if (const Platform::Hwnd frame = GetMainFrameHwnd())
        Platform::Messenger::postMessage(frame, Platform::CommandMessage, Platform::WParam(command), 0);
}

// The animated icons, each the command that chooses it.
void CToolbarPanel::AddIconMenu(CTalMenu &menu)
{
    IAnimatedIconBar *bar = GetAnimatedBar();
    if (!bar)
        return;
    const QStringList labels = bar->IconLabels();
    const int chosen = bar->ChosenPosition();
    const int count = int(qMin<qsizetype>(labels.size(), Command::LastAnimatedIcon - Command::FirstAnimatedIcon + 1));
    if (count == 0)
        return;
    CTalMenu *icons = menu.InsertPopup(GetLangString(Text::BusyIcons), -1);
    for (int i = 0; i < count; ++i)
        icons->InsertItem(-1, labels.at(i), Command::FirstAnimatedIcon + i);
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
    bool done = false;
    if (code == SiteIconChange) {
        auto *icon = reinterpret_cast<IconObjectEx::SiteIcon *>(lParam);
        done = menuBar && menuBar->SetFavoriteIcon(icon);
        icon->Release();
        return done ? 1 : 0;
    }
    auto *record = reinterpret_cast<WinMsgCom::CFileProperties *>(lParam);
    if (menuBar && code == 0)
        done = menuBar->AddFavorite(record);
    else if (menuBar && code == 1)
        done = menuBar->RenameFavorite(record);
    else if (menuBar && code == 2)
        done = menuBar->RemoveFavorite(record);
    record->Release();
    return done ? 1 : 0;
}

Platform::LResult CToolbarPanel::OnClosedWindow(Platform::WParam id, Platform::LParam lParam)
{
    const auto *url = reinterpret_cast<const WinMsgCom::TalUrl *>(lParam);
    if (!url || int(id) < Command::FirstLink || int(id) > Command::LastLink)
        return 0;
    m_links.insert(int(id), url->GetHref());
    while (m_links.size() > MaxLinks)
        m_links.erase(m_links.begin());
    return 1;
}

// Without an address bar the records it would release are released here.
Platform::LResult CToolbarPanel::ToAddressBar(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (CAddressBar *address = GetAddressBar())
        return address->OnPanelMessage(msg, wParam, lParam);
    if (!lParam)
        return 0;
    if (msg == Message::Bars::AddUrl)
        reinterpret_cast<WinMsgCom::TalUrl *>(lParam)->Release();
    else if (msg == Message::Bars::BandState && wParam == SiteIconReport)
        reinterpret_cast<IconObjectEx::SiteIcon *>(lParam)->Release();
    return 0;
}

int CToolbarPanel::ButtonOfCommand(int id)
{
    // Menu commands that have a button of their own, and the button.
    static const QHash<int, int> buttons{{Command::NewWindow, Command::NewWindowButton},
                                         {Command::OpenAddress, Command::OpenButton},
                                         {Command::Print, Command::PrintPageButton},
                                         {Command::Cut, Command::CutButton},
                                         {Command::Copy, Command::CopyButton},
                                         {Command::Paste, Command::PasteButton},
                                         {Command::FindInPage, Command::PropertiesButton},
                                         {Command::SidePanels, Command::PanelsButton},
                                         {Command::FullScreen, Command::FullScreenButton},
                                         {Command::AddToFavorites, Command::FavoritesButton},
                                         {Command::History, Command::HistoryButton},
                                         {Command::HomePage, Command::HomeButton},
                                         {Command::Back, Command::BackButton},
                                         {Command::Forward, Command::ForwardButton},
                                         {Command::Refresh, Command::RefreshButton},
                                         {Command::Stop, Command::StopButton}};
    return buttons.value(id, id);
}

bool CToolbarPanel::EnableCommandButton(int id, bool enable)
{
    const int button = ButtonOfCommand(id);
    for (const int command : {id, button}) {
        if (enable)
            m_disabled.remove(command);
        else
            m_disabled.insert(command);
    }
    if (CTalToolbar *toolbar = GetToolbar())
        toolbar->EnableButton(button, enable);
    return true;
}

Platform::LResult CToolbarPanel::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Bars::QueryBand:
        return IsBandVisible(int(lParam)) ? 1 : 0;
    case Message::Bars::ShowBand:
        if (wParam != MaximizeAllBand || lParam)
            ShowBand(int(wParam), lParam != 0, false);
        return 1;
    case Message::Bars::AddUrl:
    case Message::Bars::UrlList:
    case Message::Bars::BandState:
        return ToAddressBar(msg, wParam, lParam);
    case Message::CommandState:
        return EnableCommandButton(int(wParam), lParam != 0) ? 1 : 0;
    case Message::Bars::MenuStyle:
        if (CTalMenuBar2 *menuBar = GetMenuBar())
            return menuBar->messageProc(msg, wParam, lParam);
        if (lParam)
            reinterpret_cast<GUIStyle *>(lParam)->Release();
        return 0;
    case Message::Bars::FavouritesChanged:
        return OnFavouritesChanged(int(wParam), lParam);
    case Message::Bars::ContextMenu:
    case Message::Bars::BandMenu:
        ShowBandsMenu(QCursor::pos());
        return 1;
    case Message::Bars::ClosedWindow:
        return OnClosedWindow(wParam, lParam);
    case Message::Bars::Busy:
        m_busy = lParam != 0;
        if (IAnimatedIconBar *bar = GetAnimatedBar())
            bar->ShowBusy(*m_busy);
        return 1;
    default:
        return 0;
    }
}
