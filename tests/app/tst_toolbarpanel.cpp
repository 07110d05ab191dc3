#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "content/search/CSearchPanel.h"
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CToolbarListCtrl.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/net/HttpStatusText.h"
#include "core/options/GeneralOptions.h"
#include "core/options/WebSearchOptions.h"
#include "core/records/CFileProperties.h"
#include "core/records/TalUrl.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/windows/MainFrameState.h"
#include "core/windows/TargetWindows.h"
#include "gui/CCustomizeToolbarPage.h"
#include "gui/CCustomizeUISheet.h"
#include "gui/CPanelTab.h"
#include "gui/CQSearchBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolbarPanel.h"
#include "options/CTalOptionsDlg.h"
#include "options/CWindowsOptionsPage.h"
#include "platform/Messenger.h"
#include "platform/Shell.h"
#include "taskbar/CTaskPanel.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/RecordingSearchPanel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QAbstractButton>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolBar>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <initializer_list>

// The toolbar panel in the real main window: its bands in the window's
// toolbar area, shown and hidden by the frame's commands, the toolbar
// rebuilt from the customisation sheet, and a quick search.
class ToolbarPanelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void bandsHideAndShowByCommand_data();
    void bandsHideAndShowByCommand();
    void lockedBarsRefuseTheirCommands();
    void barHiddenFromTheRightClickMenuComesBackFromTheViewMenu_data();
    void barHiddenFromTheRightClickMenuComesBackFromTheViewMenu();
    void windowButtonsStandInForHiddenCaptions();
    void toolbarRebuiltFromTheSheetAndStored();
    void freshProfileSearchesWithTheFirstEngine();
    void quickSearchReachesTheSearchPanel();
    void searchesShowInTheRealPanel();
    void failedSearchTellsWhy();
    void closedWindowIsListedInTheMenu();
    void favoritesFolderShowsNamesAsTheyAre();
    void favoritesShowNamesAsTheyAre();

private:
    CToolbarPanel *Bars() const { return m_frame->GetToolbarPanel(); }
    void PostCommand(int id) { Platform::Messenger::postMessage(m_frame->handle(), Platform::CommandMessage, id, 0); }
    // What a bar command shows and hides.
    QWidget *BarOf(int command);
    // The View menu's item of a command.
    QAction *ViewItem(int command) const;
    // Enter in the quick-search bar with the words, the recording panel
    // standing in for the search panel meanwhile.
    void SearchFor(const QString &words, RecordingSearchPanel &panel);
    // Tools, Options, the check boxes of the Windows page clicked, OK.
    void OptionsOk(std::initializer_list<int> windowsPageClicks);
    // The Favorites menu opened with its key: the texts of the stored
    // favourites it lists, a folder's entries after its own.
    QStringList FavoriteTexts();

    MainFrameFixture m_fixture;
    CMainFrame *m_frame = nullptr;
};

void ToolbarPanelTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // What Favorites, Favorites Folder lists; no ".url" file, which the
    // favourites panel would offer to import at the first start.
    const QDir favorites(Platform::specialFolder(Platform::SpecialFolder::Favorites));
    QVERIFY(favorites.mkpath(QStringLiteral("A&B folder")));
    for (const char *name : {"notes.txt", "C&D.txt"}) {
        QFile file(favorites.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Stored favourites the Favorites menu reads when it first opens.
    CFavouritesStore &store = CFavouritesStore::Shared();
    QVERIFY(store.Load());
    WinMsgCom::CFileProperties folder;
    folder.SetName(QStringLiteral("Q&A"));
    folder.SetAttributes(WinMsgCom::CFileProperties::Folder);
    const QModelIndex inFolder = store.InsertRecord(folder, store.RootIndex());
    for (const auto &[name, parent] : {std::pair{"R&D notes", inFolder}, std::pair{"Tom & Jerry", QModelIndex()}}) {
        WinMsgCom::CFileProperties favorite;
        favorite.SetName(QString::fromLatin1(name));
        favorite.SetHref(m_fixture.url("/a"));
        QVERIFY(store.InsertRecord(favorite, parent.isValid() ? parent : store.RootIndex()).isValid());
    }
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

void ToolbarPanelTest::cleanupTestCase()
{
    QVERIFY(m_fixture.endFrame(10000));
}

void ToolbarPanelTest::init()
{
    TaliroTestCase::init();
    CToolbarPanel::SetAccessCheck({});
    m_frame->activateWindow();
}

void ToolbarPanelTest::bandsHideAndShowByCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("band");
    QTest::newRow("menu bar") << int(Command::MenuBar) << int(CToolbarPanel::MenuBand);
    QTest::newRow("address bar") << int(Command::AddressBar) << int(CToolbarPanel::AddressBand);
    QTest::newRow("quick-search bar") << int(Command::SearchBar) << int(CToolbarPanel::QuickSearchBand);
    QTest::newRow("toolbar") << int(Command::Toolbar) << int(CToolbarPanel::ToolbarBand);
}

void ToolbarPanelTest::bandsHideAndShowByCommand()
{
    QFETCH(int, command);
    QFETCH(int, band);
    QToolBar *host = Bars()->HostOf(band);
    QVERIFY(host);
    // The bands are the main window's own toolbars, at its top.
    QCOMPARE(m_frame->toolBarArea(host), Qt::TopToolBarArea);
    QVERIFY(host->isVisible());
    PostCommand(command);
    QTRY_VERIFY(!host->isVisible());
    QVERIFY(!Bars()->IsBandVisible(band));
    // The menu bar takes the busy icon with it.
    if (band == CToolbarPanel::MenuBand && Bars()->GetAnimatedBar())
        QVERIFY(!Bars()->IsBandVisible(CToolbarPanel::AnimatedBand));
    PostCommand(command);
    QTRY_VERIFY(host->isVisible());
    QVERIFY(Bars()->IsBandVisible(band));
}

void ToolbarPanelTest::lockedBarsRefuseTheirCommands()
{
    int asked = 0;
    CToolbarPanel::SetAccessCheck([&asked] {
        ++asked;
        return false;
    });
    QVERIFY(m_frame->OnCommand(Command::Toolbar));
    QCOMPARE(asked, 1);
    QVERIFY(Bars()->IsBandVisible(CToolbarPanel::ToolbarBand));
    const bool locked = Bars()->IsLocked();
    QVERIFY(m_frame->OnCommand(Command::LockBars));
    QCOMPARE(Bars()->IsLocked(), locked);
    CToolbarPanel::SetAccessCheck({});
    QVERIFY(m_frame->OnCommand(Command::LockBars));
    QCOMPARE(Bars()->IsLocked(), !locked);
    QCOMPARE(Bars()->HostOf(CToolbarPanel::AddressBand)->isMovable(), locked);
    QVERIFY(m_frame->OnCommand(Command::LockBars));
}

namespace {

// The text as a menu draws it: "&&" is an "&", a lone "&" marks the shortcut key.
QString DrawnText(const QString &text)
{
    QString drawn;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        drawn += text.at(i);
    }
    return drawn;
}

} // namespace

QWidget *ToolbarPanelTest::BarOf(int command)
{
    switch (command) {
    case Command::TaskBar:
        return m_frame->GetTaskPanel()->findChild<QWidget *>(QStringLiteral("TaskBarStrip"));
    case Command::Clock:
        return m_frame->GetTaskPanel()->ClockWidget();
    case Command::SidePanels:
        return m_frame->GetTalPanel();
    case Command::FileTransfers:
        return m_frame->GetFileTransferPanel();
    case Command::MenuBar:
        return Bars()->HostOf(CToolbarPanel::MenuBand);
    case Command::Toolbar:
        return Bars()->HostOf(CToolbarPanel::ToolbarBand);
    case Command::AddressBar:
        return Bars()->HostOf(CToolbarPanel::AddressBand);
    case Command::SearchBar:
        return Bars()->HostOf(CToolbarPanel::QuickSearchBand);
    default:
        return nullptr;
    }
}

QAction *ToolbarPanelTest::ViewItem(int command) const
{
    CTalMenu *view = Bars()->GetMenuBar()->MenuById(Command::ViewMenu);
    return view ? view->FindCommand(command) : nullptr;
}

void ToolbarPanelTest::barHiddenFromTheRightClickMenuComesBackFromTheViewMenu_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("task bar") << int(Command::TaskBar);
    QTest::newRow("clock") << int(Command::Clock);
    QTest::newRow("menu bar") << int(Command::MenuBar);
    QTest::newRow("toolbar") << int(Command::Toolbar);
    QTest::newRow("address bar") << int(Command::AddressBar);
    QTest::newRow("quick-search bar") << int(Command::SearchBar);
    QTest::newRow("side panels") << int(Command::SidePanels);
    QTest::newRow("file transfers") << int(Command::FileTransfers);
}

// A right click on the clock opens the main window's menu of its bars: a
// bar hidden there is unticked in the View menu, and the View menu brings
// it back; the two menus always tell the same.
void ToolbarPanelTest::barHiddenFromTheRightClickMenuComesBackFromTheViewMenu()
{
    QFETCH(int, command);
    QWidget *bar = BarOf(command);
    QAction *viewItem = ViewItem(command);
    QVERIFY(bar && viewItem);
    if (!bar->isVisible())
        viewItem->trigger();
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(viewItem->isChecked());

    QWidget *clock = m_frame->GetTaskPanel()->ClockWidget();
    QVERIFY(clock && clock->isVisible());
    const QPoint at = clock->rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, at, clock->mapToGlobal(at));
    QApplication::sendEvent(clock, &rightClick);
    QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
    QPointer<QMenu> menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    const QString label = DrawnText(viewItem->text().section(u'\t', 0, 0));
    QAction *item = nullptr;
    QStringList listed;
    for (QAction *each : menu->actions()) {
        const QString text = DrawnText(each->text().section(u'\t', 0, 0));
        listed << text;
        if (text == label)
            item = each;
    }
    const auto closeMenu = qScopeGuard([&menu] {
        if (menu)
            menu->close();
    });
    QVERIFY2(item, qPrintable(label + QStringLiteral(" not in: ") + listed.join(QStringLiteral(", "))));
    QVERIFY(item->isChecked());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    QTRY_VERIFY(menu.isNull() || !menu->isVisible());

    QTRY_VERIFY(!bar->isVisible());
    QTRY_VERIFY(!viewItem->isChecked());
    viewItem->trigger();
    QTRY_VERIFY(bar->isVisible());
    QTRY_VERIFY(viewItem->isChecked());
}

void ToolbarPanelTest::OptionsOk(std::initializer_list<int> windowsPageClicks)
{
    QVERIFY(m_frame->OnCommand(Command::Options));
    CTalOptionsDlg *sheet = m_frame->GetOptionsDlg();
    QTRY_VERIFY(sheet->IsOpen());
    sheet->SelectPage(CTalOptionsDlg::WindowsPage);
    QWidget *page = sheet->PageWidget(CTalOptionsDlg::WindowsPage);
    for (const int id : windowsPageClicks)
        QTest::mouseClick(qobject_cast<QAbstractButton *>(DialogTemplate::item(page, id)), Qt::LeftButton, {},
                          QPoint(4, 4));
    QTest::mouseClick(sheet->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    QTRY_VERIFY(!sheet->IsOpen());
}

// The window buttons beside the menu bar stand in for the web windows'
// captions: they show while the captions are hidden, never beside them,
// also after an OK on the Windows page that leaves the captions as they are.
void ToolbarPanelTest::windowButtonsStandInForHiddenCaptions()
{
    QWidget *buttons = Bars()->GetBand(CToolbarPanel::MaximizeAllBand);
    QVERIFY(buttons);
    QVERIFY(!buttons->isVisible());
    OptionsOk({CWindowsOptionsPage::IDC_LIMIT});
    QVERIFY(!buttons->isVisible());
    QVERIFY(!Bars()->IsMaximizeAllButtonsShown());
    OptionsOk({CWindowsOptionsPage::IDC_HIDE_CAPTION});
    QTRY_VERIFY(buttons->isVisible());
    OptionsOk({CWindowsOptionsPage::IDC_HIDE_CAPTION, CWindowsOptionsPage::IDC_LIMIT});
    QTRY_VERIFY(!buttons->isVisible());
    QVERIFY(!Bars()->IsMaximizeAllButtonsShown());
}

// Customize... opens the sheet; a button added there is on the toolbar
// after OK and in the toolbar section the next start reads.
void ToolbarPanelTest::toolbarRebuiltFromTheSheetAndStored()
{
    CTalToolbar *toolbar = Bars()->GetToolbar();
    QVERIFY(toolbar);
    int added = 0;
    bool applyWasOff = false;
    WhenModal<CCustomizeUISheet>(this, [&](CCustomizeUISheet *sheet) {
        CCustomizeToolbarPage *page = sheet->ToolbarPage();
        const auto &available = page->GetButtonList(0);
        const auto first = std::find_if(available.begin(), available.end(),
                                        [](const auto &button) { return button.item.GetId() != 0; });
        if (first == available.end()) {
            sheet->reject();
            return;
        }
        added = first->item.GetId();
        applyWasOff = !sheet->ApplyButtonWidget()->isEnabled();
        qobject_cast<QListWidget *>(DialogTemplate::item(page, CCustomizeToolbarPage::AvailableList))->setCurrentRow(1);
        page->ToolbarListCtrl()->Model().ClearSelection();
        page->Add();
        sheet->accept();
    });
    PostCommand(Command::CustomizeToolbar);
    QTRY_VERIFY(added != 0);
    QVERIFY(applyWasOff);
    QTRY_VERIFY(toolbar->CommandToIndex(added) >= 0);
    // The rebuilt bar keeps the states the frame reported: Back stays grey without a window.
    QVERIFY(!Bars()->IsCommandEnabled(Command::BackButton));
    QVERIFY(!toolbar->IsButtonEnabled(Command::BackButton));
    CTalToolbar stored;
    QVERIFY(stored.Load());
    const CTalToolbar::ItemList *shown = stored.GetItemList(1);
    QVERIFY(std::any_of(shown->begin(), shown->end(), [added](const GUIitem &item) { return item.GetId() == added; }));
}

// Favorites (Alt+O), Favorites Folder: each entry shows its name as it is on
// disk, an "&" too, without giving the entry a shortcut key, and a file's
// name without its extension.
void ToolbarPanelTest::favoritesFolderShowsNamesAsTheyAre()
{
    CTalMenuBar2 *menuBar = Bars()->GetMenuBar();
    QVERIFY(menuBar);
    // The label the menu section gives the folder's submenu.
    const QString folderTitle = QStringLiteral("Favorites Folder");
    QStringList drawn;
    QStringList shortcuts;
    bool read = false;
    QObject watch;
    WhenPopup<QMenu>(&watch, [&](QMenu *favorites) {
        // The Favorites menu: step onto Favorites Folder and open it.
        for (QAction *item : favorites->actions()) {
            if (item->menu() && DrawnText(item->text()) == folderTitle)
                favorites->setActiveAction(item);
        }
        QTest::keyClick(favorites, Qt::Key_Right);
        WhenPopup<QMenu>(&watch, [&](QMenu *folder) {
            for (const QAction *item : folder->actions()) {
                drawn.append(DrawnText(item->text()));
                if (!QKeySequence::mnemonic(item->text()).isEmpty())
                    shortcuts.append(item->text());
            }
            read = true;
            while (QWidget *open = QApplication::activePopupWidget())
                open->close();
        });
    });
    QTest::keyClick(m_frame, Qt::Key_O, Qt::AltModifier);
    QTRY_VERIFY(read);
    QCOMPARE(drawn, (QStringList{QStringLiteral("A&B folder"), QStringLiteral("C&D"), QStringLiteral("notes")}));
    QCOMPARE(shortcuts, QStringList());
}

QStringList ToolbarPanelTest::FavoriteTexts()
{
    CTalMenuBar2 *menuBar = Bars()->GetMenuBar();
    QStringList texts;
    bool opened = false;
    QObject watch;
    WhenPopup<QMenu>(&watch, [&](QMenu *popup) {
        opened = true;
        const QList<QAction *> items = popup->actions();
        for (qsizetype i = menuBar->GetFavoritesStart(); i < items.size(); ++i) {
            if (items.at(i)->isSeparator())
                continue;
            texts.append(items.at(i)->text());
            if (QMenu *folder = items.at(i)->menu()) {
                for (const QAction *item : folder->actions())
                    texts.append(item->text());
            }
        }
        popup->close();
    });
    QTest::keyClick(m_frame, Qt::Key_O, Qt::AltModifier);
    if (!QTest::qWaitFor([&] { return opened; }))
        return {QStringLiteral("the menu did not open")};
    return texts;
}

// Favorites (Alt+O): a stored favourite or folder, and one added while the
// program runs, shows its name with its "&" as it is, and none takes a
// shortcut key from it; the menu's own commands keep their keys.
void ToolbarPanelTest::favoritesShowNamesAsTheyAre()
{
    const auto drawnAndKeys = [](const QStringList &texts) {
        QStringList drawn;
        for (const QString &text : texts)
            drawn.append(DrawnText(text) + (QKeySequence::mnemonic(text).isEmpty() ? QString() : QStringLiteral(" (has a key)")));
        return drawn;
    };
    QCOMPARE(drawnAndKeys(FavoriteTexts()),
             (QStringList{QStringLiteral("Q&A"), QStringLiteral("R&D notes"), QStringLiteral("Tom & Jerry")}));

    CFavouritesStore &store = CFavouritesStore::Shared();
    WinMsgCom::CFileProperties added;
    added.SetName(QStringLiteral("Rock & Roll"));
    added.SetHref(m_fixture.url("/b"));
    const QModelIndex rock = store.InsertRecord(added, store.RootIndex());
    QVERIFY(rock.isValid());
    QCOMPARE(drawnAndKeys(FavoriteTexts()), (QStringList{QStringLiteral("Q&A"), QStringLiteral("R&D notes"),
                                                         QStringLiteral("Tom & Jerry"), QStringLiteral("Rock & Roll")}));
    QVERIFY(store.Rename(rock, QStringLiteral("Rock & Pop")));
    QCOMPARE(drawnAndKeys(FavoriteTexts()).constLast(), QStringLiteral("Rock & Pop"));
    CTalMenu *favorites = Bars()->GetMenuBar()->MenuById(Command::FavoritesMenu);
    QVERIFY(favorites);
    QCOMPARE(favorites->FindCommand(Command::AddToFavorites)->text(), QStringLiteral("Add to Favorites...\tCtrl+D"));
}

void ToolbarPanelTest::SearchFor(const QString &words, RecordingSearchPanel &panel)
{
    CQSearchBar *bar = Bars()->GetSearchBar();
    const Platform::Hwnd real = GetSearchPanelHwnd();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetSearchPanel, panel.handle());
    bar->Combo()->SetEditText(words);
    QTest::keyClick(bar->Combo()->Edit(), Qt::Key_Return);
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetSearchPanel, real);
}

// On a fresh profile Enter searches at once with the first shipped engine,
// rather than asking which engine to use.
void ToolbarPanelTest::freshProfileSearchesWithTheFirstEngine()
{
    QVERIFY(Bars()->GetSearchBar());
    // As the program's start loads them from the shipped query database.
    QVERIFY(GetWebSearchOptions().Load());
    const WebSearchOptions::Providers &providers = GetWebSearchOptions().GetProviders();
    QVERIFY(!providers.empty());
    bool menuShown = false;
    QObject watch;
    WhenPopup(&watch, [&menuShown](QWidget *menu) {
        menuShown = true;
        menu->close();
    });
    RecordingSearchPanel panel;
    SearchFor(QStringLiteral("tea"), panel);
    QVERIFY(!menuShown);
    QCOMPARE(panel.pages.size(), 1);
    QCOMPARE(panel.pages.at(0).href, providers.front().BuildUrl(QStringLiteral("tea")));
}

void ToolbarPanelTest::quickSearchReachesTheSearchPanel()
{
    QVERIFY(Bars()->GetSearchBar());
    GetWebSearchOptions().AddProvider(QStringLiteral("Find"), QStringLiteral("http://find.example/?q=<?>"));
    WebSearchOptions::Providers &providers = GetWebSearchOptions().GetProviders();
    for (TalQueryEx &provider : providers)
        provider.SetNewWindow(&provider == &providers.back());
    const QString expected = QStringLiteral("http://find.example/?q=Z%c3%bcrich+caf%c3%a9");
    RecordingSearchPanel panel;
    SearchFor(QStringLiteral("Zürich café"), panel);
    QCOMPARE(panel.pages.size(), 1);
    QCOMPARE(panel.pages.at(0).href, expected);
    QVERIFY(panel.count(Message::SearchPanel::Show) >= 1);
    QCOMPARE(QueryHistory::Instance().Queries().value(0), QStringLiteral("zürich café"));
}

// The panel shows itself with the engine's page; the next query for the
// same engine loads in that page instead of a new tab.
void ToolbarPanelTest::searchesShowInTheRealPanel()
{
    LocalHttpServer &server = m_fixture.server();
    for (const QByteArray query : {"/find?q=first", "/find?q=second"})
        server.setResponse(query, 200, "<html><head><title>Found</title></head><body>found</body></html>");
    WebSearchOptions::Providers &providers = GetWebSearchOptions().GetProviders();
    providers.clear();
    GetWebSearchOptions().AddProvider(QStringLiteral("Local"),
                                                    server.url(QStringLiteral("/find")).toString() + QStringLiteral("?q=<?>"));
    providers.back().SetNewWindow(true);
    CSearchPanel *panel = m_frame->GetSearchPanel();
    QVERIFY(panel);
    CQSearchBar *bar = Bars()->GetSearchBar();
    for (const QString &words : {QStringLiteral("first"), QStringLiteral("second")}) {
        bar->Combo()->SetEditText(words);
        QTest::keyClick(bar->Combo()->Edit(), Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!server.requestsFor("/find?q=" + words.toLatin1()).isEmpty(), 15000);
    }
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->PanelCount(), 1);
}

// An engine that answers "not found" ends the search: the engine's tab
// says why in place of the share loaded, and the error list names the
// address.
void ToolbarPanelTest::failedSearchTellsWhy()
{
    LocalHttpServer &server = m_fixture.server();
    server.setResponse("/gone?q=tea", 404,
                       "<html><head><title>Gone</title></head><body>" + QByteArray(200000, 'x') + "</body></html>");
    QStringList errors;
    SetErrorMsgHandler([&errors](const QString &text, void *) { errors.append(text); });
    const auto restoreHandler = qScopeGuard([] { InstallMessageBoxHandlers(); });
    WebSearchOptions::Providers &providers = GetWebSearchOptions().GetProviders();
    providers.clear();
    GetWebSearchOptions().AddProvider(QStringLiteral("Gone"),
                                      server.url(QStringLiteral("/gone")).toString() + QStringLiteral("?q=<?>"));
    providers.back().SetNewWindow(true);
    CSearchPanel *panel = m_frame->GetSearchPanel();
    QVERIFY(panel);
    CQSearchBar *bar = Bars()->GetSearchBar();
    bar->Combo()->SetEditText(QStringLiteral("tea"));
    QTest::keyClick(bar->Combo()->Edit(), Qt::Key_Return);

    const QString address = server.url(QStringLiteral("/gone?q=tea")).toString();
    QTRY_VERIFY_WITH_TIMEOUT(!errors.filter(address).isEmpty(), 15000);
    QVERIFY(errors.filter(address).first().startsWith(HttpStatusText::Text(404)));
    QTRY_COMPARE(panel->Tabs()->tabText(panel->Selected()), HttpStatusText::Text(404));
}

void ToolbarPanelTest::closedWindowIsListedInTheMenu()
{
    WinMsgCom::TalUrl url;
    url.SetHref(QStringLiteral("http://closed.example/"));
    url.GetLabel() = QStringLiteral("Closed page");
    QVERIFY(CToolbarPanel::RegisterClosedUrl(&url));
    const int id = CToolbarPanel::ClosedWindows().Entries().front().GetId();
    QCOMPARE(Bars()->GetLinkUrl(id), QStringLiteral("http://closed.example/"));
    CTalMenu *menu = Bars()->GetMenuBar()->MenuById(Command::PopupWindowsMenu);
    QVERIFY(menu);
    QCOMPARE(CTalMenu::Command(menu->actions().first()), id);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("Closed page"));
    // The submenu's own commands follow after a separator.
    QVERIFY(menu->actions().at(int(CToolbarPanel::ClosedWindows().Entries().size()))->isSeparator());
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, ToolbarPanelTest)

#include "tst_toolbarpanel.moc"
