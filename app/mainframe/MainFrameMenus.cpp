/*
 * Builds the main frame's window menu, bars menu and desktop menu, answers toolbar drop-downs and
 * keeps the window title in step with the active web window. ConnectCommandSources ties the
 * toolbar, the desktop and Alt+Space to this object. A chosen item ends as a command id: the
 * window menu goes through OnSysCommand, the bars menu posts to the frame, and the desktop and
 * toolbar menus call the frame's OnCommand directly. The window and desktop menus are kept once
 * made, so their changing items are set again from the frame's state, while the bars menu is made
 * anew from a snapshot.
 */
#include "app/mainframe/MainFrameMenus.h"

#include "app/lock/CLockController.h"
#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/CommandTable.h"
#include "app/mainframe/MainFrameApi.h"
#include "app/mainframe/MainFrameCommands.h"
#include "app/webwindow/CWebManager.h"
#include "core/messages/CommandIds.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebViewMessages.h"
#include "core/options/WindowsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "gui/CTalMenu.h"
#include "gui/CToolbarPanel.h"
#include "panels/CHistoryMenu.h"
#include "platform/Messenger.h"
#include "webview/CTalDesktop.h"
#include "webview/CTalView.h"
#include "webview/CTalWebPage.h"
#include "webview/PageEncoder.h"
#include "webview/PageEncoding.h"

#include <QAction>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <memory>

using Platform::WParam;

namespace {

// The Encoding drop-down: the encodings of the active web window's page,
// greyed when it cannot be shown again; the chosen one is applied to it.
void ShowEncodingMenu(QWidget *owner, const QRect &buttonRect)
{
    CWebManager::WebFrame frame;
    // A QPointer, because the window can close while the menu is open; the pointer then turns null
    // instead of dangling.
    QPointer<CTalView> view;
    if (CWebManager::Instance().FindFrame(IWebWindows::active(), frame) && frame.GetWindow())
        view = frame.GetWindow()->findChild<CTalView *>();
    const PageEncoder *encoder = view && view->Page() ? view->Page()->encoder() : nullptr;
    // Without a page the menu is still built, with empty encoding names and the last argument
    // false.
    const std::unique_ptr<QMenu> menu(PageEncoding::BuildMenu(nullptr, encoder ? encoder->Forced() : QString(),
                                                              encoder ? encoder->PageCharset() : QString(),
                                                              encoder && encoder->CanChange()));
    // The cast relies on BuildMenu returning a CTalMenu behind its QMenu pointer. The owner is
    // passed here because the menu itself was built without a parent.
    const int command = static_cast<CTalMenu *>(menu.get())->TrackPopupMenu(0, buttonRect.bottomLeft(), owner);
    // View and page are tested again after the menu closes, and the encoder is fetched afresh,
    // since the one read before the menu opened may be gone. Command 0 means nothing was chosen.
    if (command && view && view->Page())
        view->Page()->encoder()->Apply(PageEncoding::CharsetOf(command));
}

} // namespace

bool MainFrameMenus::IsAlwaysOnTop() const
{
    // Read from the window flag itself, so there is no second copy of the state to keep in step.
    return m_frame.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

QMenu *MainFrameMenus::SystemMenu()
{
    // A menu already made is returned as it stands; SyncSystemMenu is what brings its items up to
    // date.
    if (m_systemMenu)
        return m_systemMenu;
    auto *menu = new CTalMenu(false, &m_frame);
    // Stored before the items are added, because SyncSystemMenu does nothing while this pointer is
    // null.
    m_systemMenu = menu;
    m_topmostAction = menu->InsertItem(-1, GetLangString(Text::AlwaysOnTop), Command::AlwaysOnTop);
    // Checked through the menu, which then draws its check mark.
    menu->CheckItem(Command::AlwaysOnTop, false);
    // The triggered signal comes from the user's choice and not from setChecked, so SyncSystemMenu
    // can set the check mark without running the command again.
    connect(m_topmostAction, &QAction::triggered, this, [this] { OnSysCommand(Command::AlwaysOnTop); });
    // Without a notification area the window could not be brought back.
    if (CLockController::DefaultTrayAvailable()) {
        m_trayAction = m_systemMenu->addAction(GetLangString(Text::HideInNotificationArea));
        connect(m_trayAction, &QAction::triggered, this, [this] { OnSysCommand(Command::HideInTray); });
    }
    m_showMenuBarAction = m_systemMenu->addAction(GetLangString(Text::ShowMenuBar));
    connect(m_showMenuBarAction, &QAction::triggered, this, [this] { OnSysCommand(Command::MenuBar); });
    SyncSystemMenu();
    return m_systemMenu;
}

// The menu's show-menu-bar item is there only while every top band is hidden.
void MainFrameMenus::SyncSystemMenu()
{
    if (!m_systemMenu)
        return;
    // Both actions exist whenever m_systemMenu is set here, as SystemMenu creates them before its
    // first call to this method. The tray action may be missing and is therefore left out.
    m_showMenuBarAction->setVisible(EveryTopBandHidden());
    m_topmostAction->setChecked(IsAlwaysOnTop());
}

bool MainFrameMenus::EveryTopBandHidden() const
{
    // With no toolbar panel there is no band to show, which counts as all hidden.
    if (!m_frame.m_toolbarPanel)
        return true;
    // One visible band among these four is enough for false. The task bar and the side panels are
    // not considered.
    for (const int band : {CToolbarPanel::MenuBand, CToolbarPanel::ToolbarBand, CToolbarPanel::AddressBand,
                           CToolbarPanel::QuickSearchBand}) {
        if (m_frame.m_toolbarPanel->IsBandVisible(band))
            return false;
    }
    return true;
}

void MainFrameMenus::SetSystemMenu(bool fill)
{
    // With fill false a menu that was never made stays unmade, and the sync below then does
    // nothing.
    if (fill)
        SystemMenu();
    SyncSystemMenu();
}

bool MainFrameMenus::OnSysCommand(int id)
{
    switch (id) {
    case Command::AlwaysOnTop: {
        // Qt hides a window when its flags change, so the visibility is read first. The window is
        // shown again only if it was visible before; a frame hidden in the notification area stays
        // there.
        const bool visible = m_frame.isVisible();
        m_frame.setWindowFlag(Qt::WindowStaysOnTopHint, !IsAlwaysOnTop());
        if (visible)
            m_frame.show();
        // After the flag has changed, since the check mark is taken from the flag.
        SyncSystemMenu();
        return true;
    }
    case Command::HideInTray:
        m_frame.MinimizeToTray();
        return true;
    case Command::MenuBar:
        // The id counts as handled whatever OnCommand answers; false is kept for ids that are not
        // in this switch.
        m_frame.OnCommand(Command::MenuBar);
        return true;
    default:
        return false;
    }
}

QMenu *MainFrameMenus::BarsMenu()
{
    auto *menu = new CTalMenu(false, &m_frame);
    menu->Create(QSize(16, 16), QSize(16, 16), QSize(16, 16));
    // Taken once, so that all ticks and the choice of items describe the same moment.
    const FrameSnapshot now = m_frame.Snapshot();
    // Each item reads as its View menu item does.
    const auto add = [menu](int command, bool shown) {
        // The command id also serves as the text id. The item must be inserted before CheckItem,
        // which finds it by that id.
        menu->InsertItem(-1, GetLangString(command, 0), command);
        menu->CheckItem(command, shown);
    };
    if (now.hasBars) {
        add(Command::MenuBar, now.menuBand);
        add(Command::Toolbar, now.toolbarBand);
        add(Command::AddressBar, now.addressBand);
        add(Command::SearchBar, now.searchBand);
        menu->AddSeparator();
    }
    add(Command::SidePanels, now.sidePanels);
    add(Command::FileTransfers, now.transferPanel);
    if (now.hasTaskPanel) {
        add(Command::TaskBar, now.taskBar);
        add(Command::Clock, now.clock);
        // The clock shows only on the task bar.
        menu->EnableItem(Command::Clock, now.taskBar);
    }
    if (now.hasBars) {
        menu->AddSeparator();
        add(Command::LockBars, now.barsLocked);
    }
    // The command is posted, not called, so it runs from the frame's message handling after the
    // menu has finished with the choice.
    connect(menu, &CTalMenu::commandChosen, this, [this](int command) {
        Platform::Messenger::postMessage(m_frame.handle(), Platform::CommandMessage, WParam(command), 0);
    });
    return menu;
}

QMenu *MainFrameMenus::ClientMenu()
{
    if (!m_clientMenu) {
        // Built once: the texts stay as they were until the program starts again.
        m_clientMenu = new CTalMenu(false, &m_frame);
        // Pairs of text id and command id; the order here is the order in the menu.
        const std::array<std::pair<int, int>, 4> windows{{{Text::CascadeVertically, Command::CascadeVertically},
                                                          {Text::Cascade, Command::Cascade},
                                                          {Text::TileHorizontally, Command::TileHorizontally},
                                                          {Text::TileVertically, Command::TileVertically}}};
        const std::array<std::pair<int, int>, 4> states{{{Text::RestoreAll, Command::RestoreAll},
                                                         {Text::MinimizeAll, Command::MinimizeAll},
                                                         {Text::MaximizeAll, Command::MaximizeAll},
                                                         {Text::CloseAllWindows, Command::CloseAllWindows}}};
        // The command travels in the action's data, where ShowClientMenu and the enabling loop
        // below read it.
        for (const auto &[text, command] : windows)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        for (const auto &[text, command] : states)
            m_clientMenu->addAction(GetLangString(text))->setData(command);
        m_clientMenu->addSeparator();
        m_clientMenu->addAction(GetLangString(Text::DesktopPropertiesMenuItem))->setData(Command::DesktopProperties);
        // The window menu's way back to the bars, which window managers
        // commonly keep Alt+Space from reaching.
        m_clientMenuBarSeparator = m_clientMenu->addSeparator();
        m_clientShowMenuBar = m_clientMenu->addAction(GetLangString(Text::ShowMenuBar));
        m_clientShowMenuBar->setData(Command::MenuBar);
    }
    // Runs at each call, because the caption option can change while the menu is kept. Commands in
    // the captionless set are enabled only while captions are off; the other items are not
    // touched.
    for (QAction *action : m_clientMenu->actions()) {
        const int command = action->data().toInt();
        if (CommandTable::CaptionlessCommands().contains(command))
            action->setEnabled(!GetWindowsOptions().IsCaptionEnabled());
    }
    const bool barsHidden = EveryTopBandHidden();
    // The separator is shown and hidden with its item, so no stray line is left at the menu's end.
    m_clientMenuBarSeparator->setVisible(barsHidden);
    m_clientShowMenuBar->setVisible(barsHidden);
    return m_clientMenu;
}

void MainFrameMenus::ShowClientMenu(const QPoint &globalPos)
{
    // exec waits for the choice and gives null when the menu is dismissed.
    if (QAction *chosen = ClientMenu()->exec(globalPos))
        m_frame.OnCommand(chosen->data().toInt());
}

void MainFrameMenus::OnToolbarDropDown(int button, const QRect &buttonRect)
{
    // Toolbar button to the id of the menu it drops. Back, forward, history, favourites and
    // encoding are missing here because they are handled by their own branches below.
    static const QMap<int, int> menus{{Command::OpenButton, Command::OpenMenu},
                                      {Command::ToolsButton, Command::ToolsMenu},
                                      {Command::MenuButton, Command::BarsMenu},
                                      {Command::WindowButton, Command::WindowMenu},
                                      {Command::ArrangeButton, Command::ArrangeMenu},
                                      {Command::WindowsButton, Command::AllWindowsMenu},
                                      {Command::TextSizeButton, Command::TextSizeMenu},
                                      {Command::SavePageButton, Command::SaveAndPrintMenu},
                                      {Command::RefreshButton, Command::RefreshMenu},
                                      {Command::StopButton, Command::StopMenu}};
    if (button == Command::BackButton || button == Command::ForwardButton) {
        // Each direction has its own flag, held by reference so that the same one is cleared at
        // the end. A second click on the button while its menu is being handled returns at once.
        bool &busy = button == Command::BackButton ? m_dropDownBack : m_dropDownForward;
        if (busy)
            return;
        busy = true;
        // The view reads the point as a rectangle's top left.
        auto *point = new ObjectWrapperEx::CRectEx(true);
        // The menu starts at the button's lower left corner. For a button at (100, 50) of 24 by 24
        // pixels, QRect's bottom is 50 + 24 - 1, so left is 100 and top is 73.
        point->left = buttonRect.bottomLeft().x();
        point->top = buttonRect.bottomLeft().y();
        const WParam back = button == Command::BackButton ? 1 : 0;
        WinMsgCom::SendRecord(MainFrameCommands::ActiveWebFrameHwnd(), Message::WebView::HistoryMenu, back, point);
        // Waiting messages are handled while the flag is still set, so repeated clicks on the same
        // button queued meanwhile are dropped instead of opening the menu again.
        m_frame.PumpPendingMessages();
        busy = false;
        return;
    }
    if (!m_frame.m_toolbarPanel)
        return;
    // The strip under the button as the toolbar measures it; a request for a
    // button the toolbar does not hold keeps the place it came with.
    QRect strip = buttonRect;
    m_frame.m_toolbarPanel->GetToolbarButtonRect(button, &strip);
    if (button == Command::HistoryButton) {
        if (const int command = CHistoryMenu::Shared().Show(strip, &m_frame))
            m_frame.OnCommand(command);
        return;
    }
    if (button == Command::FavoritesButton) {
        m_frame.m_toolbarPanel->ShowFavouritesMenu(strip);
        return;
    }
    if (button == Command::EncodingButton) {
        ShowEncodingMenu(&m_frame, strip);
        return;
    }
    // A button without an entry gives 0 and nothing opens.
    const int menu = menus.value(button, 0);
    if (menu == 0)
        return;
    if (const int command = m_frame.m_toolbarPanel->ShowDropDownMenu(menu, strip))
        m_frame.OnCommand(command);
}

void MainFrameMenus::ConnectCommandSources()
{
    // The unique connection lets this method be called again without OnToolbarDropDown running
    // twice for one click. Qt offers that only for member functions, not lambdas, so the shortcut
    // below is guarded by its pointer instead.
    connect(m_frame.m_toolbarPanel.get(), &CToolbarPanel::dropDownRequested, this, &MainFrameMenus::OnToolbarDropDown,
            Qt::UniqueConnection);
    if (m_frame.m_desktop)
        connect(m_frame.m_desktop, &QMdiArea::subWindowActivated, this, &MainFrameMenus::ShowTitleOf,
                Qt::UniqueConnection);
    // The window menu opens with its usual key, also while every bar is hidden.
    if (!m_systemMenuKey) {
        m_systemMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), &m_frame);
        // The menu is fetched when the key is pressed, which makes it on first use, and opens at
        // the top left of the frame's client area.
        connect(m_systemMenuKey, &QShortcut::activated, this,
                [this] { SystemMenu()->popup(m_frame.mapToGlobal(QPoint(0, 0))); });
    }
}

void MainFrameMenus::ShowTitleOf(QMdiSubWindow *window)
{
    // The former window is let go first; otherwise a title change in a background window would
    // overwrite the active one's.
    disconnect(m_titleConnection);
    // With the program name "Prog", the title " News " gives "News - Prog" and a blank title gives
    // "Prog". The caption is set first because the window title is read back from it.
    const auto showTitle = [this](const QString &title) {
        const QString program = GetProgramCaption();
        const QString text = title.trimmed();
        m_frame.SetCaption(text.isEmpty() ? program : text + QStringLiteral(" - ") + program);
        m_frame.setWindowTitle(m_frame.GetCaption());
    };
    if (!window) {
        // Activation moving outside the desktop keeps the last web window's title.
        const QList<QMdiSubWindow *> windows =
            m_frame.m_desktop ? m_frame.m_desktop->subWindowList() : QList<QMdiSubWindow *>();
        // The program name alone is shown once no window is visible, which includes an empty list
        // and a frame without a desktop.
        if (std::none_of(windows.cbegin(), windows.cend(), [](const QMdiSubWindow *w) { return w->isVisible(); }))
            showTitle(QString());
        return;
    }
    // The signal covers later changes only, so the present title is shown by the direct call that
    // follows.
    m_titleConnection = connect(window, &QWidget::windowTitleChanged, this, showTitle);
    showTitle(window->windowTitle());
}
