/*
 * Exercises the menus from stored lines to pixels: the bar built from the menu section, the
 * favourites read from the database or a folder, the commands sent when an item is chosen, and the
 * placement, icons, checks and drawing of a single menu. Bar tests write the stored sections first
 * where they need their own, then MakeBar reads them and the test looks items up through the bar.
 * Before each test, init restores the stored lines, a recorder acting as main frame and a coloured
 * picture source; cleanup then takes the hooks away. The later tests use a bare CTalMenu without a
 * bar.
 */
#include "controls/DialogHelpers.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/records/CFileProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/threads/SiteIcon.h"
#include "core/windows/TargetWindows.h"
#include "gui/CFavouritesMenu.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CTalMenuStyle.h"
#include "platform/MessageReceiver.h"
#include "platform/Messenger.h"
#include "tests/common/PictureShape.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"

#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the main frame: records every message posted to it.
class MenuRecorder : public Platform::MessageReceiver
{
public:
    // The handle is what init registers as the main frame's target, so the recorder needs one
    // before any message can reach it.
    MenuRecorder() { createHandle(); }
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam) override
    {
        // The command id travels in wParam; the last parameter is not kept.
        messages.append({msg, int(wParam)});
        return 1;
    }
    // Pairs of message number and wParam, in order of arrival.
    QList<QPair<quint32, int>> messages;
};

// The closing bracket is left out, so the line matches whatever attributes follow the id.
const QString kBegin = QStringLiteral("<menu id=\"100\"");
const QString kEnd = QStringLiteral("</menu>");

// Replaces the lines between the menu section's begin and end lines.
void SetMenuSection(const QStringList &lines)
{
    // The database's own lines are edited in place, so this has to run before MakeBar reads them.
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Gui);
    auto &list = document->GetList();
    // Stored lines are indented, hence the trimming before the comparison.
    auto begin = std::find_if(list.begin(), list.end(), [](const QString &l) { return l.trimmed().startsWith(kBegin); });
    // A failed QVERIFY leaves only this helper. The test is marked as failed, but its caller
    // carries on.
    QVERIFY(begin != list.end());
    // The search starts at the section's first line, so a closing tag further up cannot be taken
    // for this one.
    auto end = std::find_if(begin, list.end(), [](const QString &l) { return l.trimmed().startsWith(kEnd); });
    QVERIFY(end != list.end());
    // The begin and end lines themselves stay. The iterator to the end line is used again for each
    // insertion, so the container must keep it valid across erase and insert, as a linked list
    // does.
    list.erase(std::next(begin), end);
    for (const QString &line : lines)
        list.insert(end, QLatin1String("\t\t") + line);
}

void SetFavoritesSection(const QStringList &lines)
{
    // The whole document is replaced, including the enclosing tags. An empty list leaves the four
    // wrapper lines, a database with no favourites.
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Favorites);
    QStringList all{QStringLiteral("<program>"), QStringLiteral("\t<database id=\"102\">")};
    for (const QString &line : lines)
        all.append(QLatin1String("\t\t") + line);
    all.append(QStringLiteral("\t</database>"));
    all.append(QStringLiteral("</program>"));
    document->Assign({all.begin(), all.end()});
}

QPixmap Picture(int side, QColor colour)
{
    // One flat colour, so that a single pixel is enough to tell which picture is shown.
    QPixmap picture(side, side);
    picture.fill(colour);
    return picture;
}

QString LabelOf(const QAction *action)
{
    // The part before the first tab: "Save As...\tCtrl+S" gives "Save As...".
    return action->text().section(QLatin1Char('\t'), 0, 0);
}

QString ShortcutOf(const QAction *action)
{
    // Everything after the first tab, or an empty string when the text has none.
    return action->text().section(QLatin1Char('\t'), 1);
}

void WriteFile(const QString &path, const QByteArray &bytes, bool executable = false)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // The permission is added to the existing ones after the file is written and closed.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

} // namespace

// QtTest calls init and cleanup around each test and each data row, so a row sees nothing an
// earlier row did to the hooks or the stored lines that init resets.
class MenusTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void defaultMenuBar_data();
    void defaultMenuBar();
    void defaultItemsTextAndShortcut_data();
    void defaultItemsTextAndShortcut();
    void defaultMenuHasEveryTextAndHidesForeignCommands();
    void sectionWrittenAndReadBackUnchanged();
    void sectionStructure();
    void favouritesFromDatabase();
    void favouritesOverflowIntoMore();
    void favouriteIdsEndAt8999();
    void favouritesFollowThePanel();
    void favouritesFillTheMenuWhenItFirstShows();
    void favouritesShowFolderAndPagePictures();
    void favouritesMenuFromFolder();
    void favouriteEntryOpening_data();
    void favouriteEntryOpening();
    void chosenItemPostsCommand_data();
    void chosenItemPostsCommand();
    void commandStates_data();
    void commandStates();
    void menuStyleMessage();
    void accessKeyOpensMenu();
    void arrowTargetsWrap_data();
    void arrowTargetsWrap();
    void arrowsOpenAndCloseSubmenusFirst();
    void menuAwayFromTheBar_data();
    void menuAwayFromTheBar();
    void menuAwayOpensAwayFromTheRightEdge_data();
    void menuAwayOpensAwayFromTheRightEdge();
    void trackingAnswersTheChoice();
    void popupPlacement_data();
    void popupPlacement();
    void labelAndAccelerator_data();
    void labelAndAccelerator();
    void alignedLabelsNeverGrow();
    void menuCursor_data();
    void menuCursor();
    void iconMap_data();
    void iconMap();
    void sharedIconRecord();
    void itemsByIdPositionAndData();
    void checksAndRadios();
    void nestedMenuShownWithItsLook();
    void drawStateRules_data();
    void drawStateRules();
    void menusUseTheProgramFont();

private:
    CTalMenuBar2 *MakeBar();

    // Made once for the whole run, so folders the tests create under it remain until the end and
    // need names of their own.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<MenuRecorder> m_frame;
    // Given to the bars as their parent widget.
    std::unique_ptr<QWidget> m_host;
    // The menu document as it was right after the databases were set up. Tests rewrite the live
    // one, and init copies this back.
    XmlObj::Lines m_defaultGui;
    // Counts the requests to the picture source, which lets menuStyleMessage show that an
    // unchanged style loads nothing again.
    int m_imageCalls = 0;
};

void MenusTest::initTestCase()
{
    // The home comes first, then the databases, and the default lines are copied before any test
    // can change them.
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
    m_defaultGui = *GetDatabase(CDatabaseManager::Gui);
}

void MenusTest::init()
{
    // QtTest runs this init in place of the base class's, so the base one has to be called here.
    TaliroTestCase::init();
    *GetDatabase(CDatabaseManager::Gui) = m_defaultGui;
    // Starts with no favourites, so the menu holds just its fixed items unless a test adds some.
    SetFavoritesSection({});
    m_imageCalls = 0;
    // Large styles give 24-pixel pictures, small ones 16.
    CTalMenuBar2::SetImageSource([this](int icon, const GUIStyle &style) -> QList<QPixmap> {
        // The lambda captures this object, which is why cleanup takes it out of the static hook
        // again.
        ++m_imageCalls;
        const int side = (style.GetStyle() == GUIStyle::ClassicLarge || style.GetStyle() == GUIStyle::ModernLarge) ? 24 : 16;
        // The hue comes from the icon number, so different icons usually differ in colour: 19
        // gives hue 19, and 485 wraps to 125. The second picture, white, is the hot one.
        return {Picture(side, QColor::fromHsv(icon % 360, 200, 200)), Picture(side, Qt::white)};
    });
    // A folder that does not exist keeps favourites of the machine running the tests out of the
    // menus.
    CTalMenuBar2::SetShellFavoritesFolder(m_home->path() + QStringLiteral("/no-such-folder"));
    // A new recorder for each row, so its message list starts empty. It must exist before its
    // handle is registered.
    m_frame = std::make_unique<MenuRecorder>();
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, m_frame->handle());
    m_host = std::make_unique<QWidget>();
}

void MenusTest::cleanup()
{
    // The host goes first, and the bars parented to it go with it, while the frame target and the
    // picture source are still in place.
    m_host.reset();
    // The recorder lives on until the next init replaces it; clearing the target makes sure that
    // nothing is sent to its old handle meanwhile.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    // An empty source means the shipped pictures, which two tests choose on purpose.
    CTalMenuBar2::SetImageSource({});
    CTalMenuBar2::SetShellFavoritesFolder({});
    CFavouritesMenu::SetQuestion({});
    CFavouritesMenu::SetDocumentOpener({});
}

// Builds a bar from the sections as they are stored at this moment, so they must be set
// beforehand. Creating comes before Rebuild, and a failure of either gives nullptr, which callers
// check before use. A second call makes another bar next to the first.
CTalMenuBar2 *MenusTest::MakeBar()
{
    auto *bar = new CTalMenuBar2(m_host.get());
    if (!bar->Create(m_host.get()) || !bar->Rebuild())
        return nullptr;
    return bar;
}

void MenusTest::defaultMenuBar_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("accessKey");
    // The access key is the letter after the ampersand. Favorites uses O, since F already belongs
    // to File.
    QTest::newRow("file") << 0 << int(Command::FileMenu) << "&File" << int('F');
    QTest::newRow("edit") << 1 << int(Command::EditMenu) << "&Edit" << int('E');
    QTest::newRow("view") << 2 << int(Command::ViewMenu) << "&View" << int('V');
    QTest::newRow("go") << 3 << int(Command::GoMenu) << "&Go" << int('G');
    QTest::newRow("favorites") << 4 << int(Command::FavoritesMenu) << "Fav&orites" << int('O');
    QTest::newRow("tools") << 5 << int(Command::ToolsMenu) << "&Tools" << int('T');
    QTest::newRow("window") << 6 << int(Command::WindowMenu) << "&Window" << int('W');
    QTest::newRow("help") << 7 << int(Command::HelpMenu) << "&Help" << int('H');
}

void MenusTest::defaultMenuBar()
{
    QFETCH(int, index);
    QFETCH(int, id);
    QFETCH(QString, label);
    QFETCH(int, accessKey);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // Checked in each row, so that the index used below is known to be in range.
    QCOMPARE(bar->MenuCount(), 8);
    QCOMPARE(bar->MenuAt(index)->id, id);
    QCOMPARE(bar->MenuAt(index)->label, label);
    QCOMPARE(bar->MenuAt(index)->accessKey, accessKey);
    // The label keeps its ampersand in all three places: the stored menu, the button and the
    // action.
    QCOMPARE(bar->ButtonText(id), label);
    QCOMPARE(bar->actions().at(index)->text(), label);
    // The bar registers itself as the target for menu messages; no test does it.
    QCOMPARE(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMenuBar), bar->handle());
}

void MenusTest::defaultItemsTextAndShortcut_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("shortcut");
    // Shortcuts are listed in portable form here and turned into the platform's own form before
    // comparing.
    QTest::newRow("new window") << int(Command::NewWindow) << "New Window" << "Ctrl+N";
    QTest::newRow("open address, in a submenu") << int(Command::OpenAddress) << "Open Address..." << "F2";
    QTest::newRow("open file") << int(Command::OpenFile) << "Open File..." << "Ctrl+O";
    QTest::newRow("ftp") << int(Command::FtpLogin) << "FTP Login..." << "F3";
    QTest::newRow("save") << int(Command::SaveAs) << "Save As..." << "Ctrl+S";
    QTest::newRow("print") << int(Command::Print) << "Print..." << "Ctrl+P";
    QTest::newRow("find") << int(Command::FindInPage) << "Find in Page..." << "Ctrl+F";
    QTest::newRow("lock") << int(Command::Lock) << "Lock Taliro Pro" << "Alt+L";
    QTest::newRow("back: alt with a named key") << int(Command::Back) << "Back" << "Alt+Left";
    QTest::newRow("home") << int(Command::HomePage) << "Home Page" << "Alt+Home";
    QTest::newRow("refresh") << int(Command::Refresh) << "Refresh" << "F5";
    QTest::newRow("refresh all") << int(Command::RefreshAllWindows) << "Refresh All Windows" << "Shift+F5";
    QTest::newRow("stop") << int(Command::Stop) << "Stop" << "Esc";
    QTest::newRow("stop all") << int(Command::StopAllWindows) << "Stop All Windows" << "Shift+Esc";
    QTest::newRow("largest text") << int(Command::TextLargest) << "Largest" << "Ctrl+5";
    QTest::newRow("full screen") << int(Command::FullScreen) << "Full Screen" << "F11";
    QTest::newRow("add favourite") << int(Command::AddToFavorites) << "Add to Favorites..." << "Ctrl+D";
    QTest::newRow("organise favourites") << int(Command::OrganizeFavorites) << "Organize Favorites..." << "Ctrl+B";
    QTest::newRow("close all") << int(Command::CloseAllWindows) << "Close All Windows" << "Alt+X";
    QTest::newRow("help") << int(Command::Help) << "Help" << "F1";
    QTest::newRow("exit has no key") << int(Command::Exit) << "Exit" << "";
    // These two ids are given as bare numbers. 16 is also the command that goes out under a
    // message of its own, and 19 depends on the notification area.
    QTest::newRow("always on top") << 16 << "Always on Top" << "";
    QTest::newRow("to the tray") << 19 << "Hide in the Notification Area" << "";
}

void MenusTest::defaultItemsTextAndShortcut()
{
    QFETCH(int, command);
    QFETCH(QString, label);
    QFETCH(QString, shortcut);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    QAction *action = nullptr;
    // Stops at the first menu that holds the command. FindCommand also looks into submenus, which
    // the Open Address row relies on.
    for (int i = 0; i < bar->MenuCount() && !action; ++i)
        action = bar->MenuAt(i)->menu->FindCommand(command);
    QVERIFY(action);
    QCOMPARE(LabelOf(action), label);
    // Building the expected text through QKeySequence keeps the test independent of how the
    // platform spells its keys. An empty shortcut stays empty.
    QCOMPARE(ShortcutOf(action), QKeySequence::fromString(shortcut).toString(QKeySequence::NativeText));
    // For any id but 19 the first half is true, so the item must be visible whether or not there
    // is a tray.
    QCOMPARE(action->isVisible(), command != 19 || QSystemTrayIcon::isSystemTrayAvailable());
}

void MenusTest::defaultMenuHasEveryTextAndHidesForeignCommands()
{
    // The shipped pictures, as the program shows them.
    CTalMenuBar2::SetImageSource({});
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // A set, so a command that appears in more than one menu counts once in the size check further
    // down.
    QSet<int> hidden;
    int commands = 0;
    for (int i = 0; i < bar->MenuCount(); ++i) {
        // AllItems goes down into submenus and also gives the entries that open them, which is why
        // those are told apart by menu() below.
        for (QAction *action : bar->MenuAt(i)->menu->AllItems()) {
            // Separators carry no text and would fail the label check.
            if (action->isSeparator())
                continue;
            QVERIFY2(!LabelOf(action).isEmpty(), qPrintable(QString::number(CTalMenu::Command(action))));
            if (!action->isVisible())
                hidden.insert(CTalMenu::Command(action));
            // Entries that open a submenu are not commands and are left out of the count.
            if (!action->menu())
                ++commands;
        }
    }
    // Without this, a bar with no items would pass the loop above unnoticed.
    QVERIFY(commands > 0);
    // Items with no counterpart on this system: the maker's tool and the
    // system's internet options; plug-in kinds the engine does not have; an
    // inner bar the transfer panel does not have.
    for (int command : {Command::TaliroTools, Command::InternetOptions, Command::PrivacyOptions, Command::ActiveXOn, Command::ActiveXOff, Command::JavaOn, Command::JavaOff, Command::FlashOn, Command::FlashOff, Command::TransferBar})
        QVERIFY2(hidden.contains(command), qPrintable(QString::number(command)));
    // Hiding to the tray is offered only where there is a notification area.
    QCOMPARE(hidden.contains(19), !QSystemTrayIcon::isSystemTrayAvailable());
    // The ten commands listed above, plus number 19 where there is no tray. The exact size shows
    // that nothing else is hidden.
    QCOMPARE(hidden.size(), QSystemTrayIcon::isSystemTrayAvailable() ? 10 : 11);
    // Items with an icon number show its picture; others show none.
    const auto find = [bar](int command) -> QAction * {
        // Goes through the menus in bar order and gives nullptr when none of them holds the
        // command.
        for (int i = 0; i < bar->MenuCount(); ++i) {
            if (QAction *action = bar->MenuAt(i)->menu->FindCommand(command))
                return action;
        }
        return nullptr;
    };
    for (int command : {Command::NewWindow, Command::OpenFile, Command::SaveAs, Command::Back, Command::Refresh, Command::FullScreen})
        QVERIFY2(!find(command)->icon().isNull(), qPrintable(QString::number(command)));
    QVERIFY(find(Command::NewBlankWindow)->icon().isNull());
    // Every submenu a toolbar button drops down is there.
    for (int id : {Command::OpenMenu, Command::SaveAndPrintMenu, Command::WindowMenu, Command::RefreshMenu, Command::StopMenu, Command::ToolsMenu, Command::BarsMenu, Command::AllWindowsMenu, Command::ArrangeMenu, Command::TextSizeMenu})
        QVERIFY2(bar->MenuById(id), qPrintable(QString::number(id)));
}

void MenusTest::sectionWrittenAndReadBackUnchanged()
{
    // A copy, because SaveStyle writes into the live document and the comparison needs the earlier
    // lines.
    const XmlObj::Lines before = *GetDatabase(CDatabaseManager::Gui);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    QVERIFY(bar->SaveStyle());
    // Saving without a change has to give the same lines down to the indentation.
    QCOMPARE(GetDatabase(CDatabaseManager::Gui)->GetList(), before.GetList());

    QVERIFY(bar->SetStyle(QStringLiteral("de"), GUIStyle::ModernSmall, GUIStyle::ColorBlackWhite));
    QVERIFY(bar->SaveStyle());
    const auto &after = GetDatabase(CDatabaseManager::Gui)->GetList();
    // Equal sizes are a precondition of the loop below, which moves two iterators but tests only
    // one for the end.
    QCOMPARE(after.size(), before.GetList().size());
    QStringList changed;
    for (auto a = after.begin(), b = before.GetList().begin(); a != after.end(); ++a, ++b) {
        if (*a != *b)
            changed.append(*a);
    }
    // Just the option line may differ; the menus themselves must come out as they went in.
    QCOMPARE(changed, QStringList{QStringLiteral("\t\t<option language=\"de\" style=\"modernsmall\" color=\"bw\"/>")});

    // A new bar reads the saved style and the same menus.
    CTalMenuBar2 *again = MakeBar();
    QVERIFY(again);
    QCOMPARE(again->GetStyle().GetLanguage(), QStringLiteral("de"));
    QCOMPARE(again->GetStyle().GetStyle(), int(GUIStyle::ModernSmall));
    QCOMPARE(again->GetStyle().GetColor(), int(GUIStyle::ColorBlackWhite));
    // The sizes must match before the loop may use one bar's index on the other.
    QCOMPARE(again->GetItems().size(), bar->GetItems().size());
    for (int i = 0; i < bar->GetItems().size(); ++i)
        QCOMPARE(again->GetItems().at(i).GetId(), bar->GetItems().at(i).GetId());
}

void MenusTest::sectionStructure()
{
    // Nested submenus, a separator, one closing line too many, and two top menus whose ids run
    // against their order. The items 2021, 2022 and 2023 test on which level each one lands.
    SetMenuSection({
        QStringLiteral("<option language=\"en\" style=\"classiclarge\" color=\"full\"/>"),
        QStringLiteral("<popup_menu id=\"5101\">"),
        QStringLiteral("<gui_item id=\"2020\" icon=\"19\"/>"),
        QStringLiteral("<gui_item id=\"0\"/>"),
        QStringLiteral("<sub_menu id=\"5301\" label=\"Outer\">"),
        QStringLiteral("<gui_item id=\"2021\"/>"),
        QStringLiteral("<sub_menu id=\"5302\" label=\"Inner\">"),
        QStringLiteral("<gui_item id=\"2022\"/>"),
        QStringLiteral("</sub_menu>"),
        QStringLiteral("<gui_item id=\"2023\"/>"),
        QStringLiteral("</sub_menu>"),
        QStringLiteral("</sub_menu>"),
        QStringLiteral("<gui_item id=\"2024\"/>"),
        QStringLiteral("</popup_menu>"),
        QStringLiteral("<popup_menu id=\"5100\">"),
        QStringLiteral("<gui_item id=\"2000\"/>"),
        QStringLiteral("</popup_menu>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    QCOMPARE(bar->MenuCount(), 2);
    // Menus keep the order of the section, not of their ids, so 5101 stays ahead of 5100.
    QCOMPARE(bar->MenuAt(0)->id, 5101);
    QCOMPARE(bar->MenuAt(1)->id, 5100);
    QCOMPARE(bar->GetStyle().GetStyle(), int(GUIStyle::ClassicLarge));

    // Separators are not items; submenus are, by their id.
    QList<int> ids;
    for (const GUIitem &item : bar->GetItems())
        ids.append(item.GetId());
    // Depth first, a submenu's id before those of its items: 5301, then 2021, then 5302 with 2022,
    // then back to 2023. The item with id 0 is the separator and does not appear.
    QCOMPARE(ids, (QList<int>{2020, 5301, 2021, 5302, 2022, 2023, 2024, 2000}));

    int position = -1;
    // Gives the menu that directly holds the command, however deep, and the position inside that
    // menu.
    QCOMPARE(bar->MenuAt(0)->menu->FindCommandMenu(2022, &position), bar->MenuById(5302));
    QCOMPARE(position, 0);
    QCOMPARE(bar->MenuAt(0)->menu->FindCommandMenu(2023, &position), bar->MenuById(5301));
    // Position 2, because item 2021 and the inner submenu come before it.
    QCOMPARE(position, 2);
    // The stray closing line changed nothing: 2024 is in the top-level menu.
    QCOMPARE(bar->MenuAt(0)->menu->FindCommandMenu(2024, &position), bar->MenuAt(0)->menu);
    // Position 3, after item 2020, the separator and the outer submenu. Separators do take up a
    // position.
    QCOMPARE(position, 3);
    QVERIFY(bar->MenuAt(0)->menu->actions().at(1)->isSeparator());
    // Pictures of a large style go into the large list; an item without an icon has none.
    QVERIFY(bar->MenuAt(0)->menu->IsLargeIcons());
    QVERIFY(CTalMenu::IsLargeImage(bar->MenuAt(0)->menu->FindCommand(2020)));
    // An index of -1 stands for no picture; 2021 has no icon attribute in the section.
    QCOMPARE(CTalMenu::ImageIndex(bar->MenuAt(0)->menu->FindCommand(2021)), -1);
}

void MenusTest::favouritesFromDatabase()
{
    // One favourite, a folder with another inside, a separator and a favourite with a long title.
    // Their icon numbers differ on purpose for the picture check at the end.
    SetFavoritesSection({
        QStringLiteral("<obj id=\"favorites.item\" label=\"First\" icon=\"486\" href=\"http://one.example/\" serial=\"11\"/>"),
        QStringLiteral("<obj id=\"folder\" label=\"News\" icon=\"485\" serial=\"20\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Inner\" icon=\"600\" href=\"http://inner.example/\" serial=\"21\"/>"),
        QStringLiteral("</obj>"),
        QStringLiteral("<obj id=\"separator\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"A very long favourite title that goes on and on\" icon=\"700\" href=\"http://two.example/\" serial=\"12\"/>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // Asking for this menu also fills it, so it comes before the address lookups.
    CTalMenu *favorites = bar->FavoritesMenu();
    QVERIFY(favorites);
    // Ids are handed out in document order, straight through folders: First gets +0, Inner +1 and
    // the long title +2. The folder and the separator use none.
    QCOMPARE(bar->GetCommandUrl(Command::FirstFavoriteItem), QStringLiteral("http://one.example/"));
    QCOMPARE(bar->GetCommandUrl(Command::FirstFavoriteItem + 1), QStringLiteral("http://inner.example/"));
    QCOMPARE(bar->GetCommandUrl(Command::FirstFavoriteItem + 2), QStringLiteral("http://two.example/"));
    // An id not handed out, the overflow item and an ordinary command have no address, and each
    // gives an empty string instead of an error.
    QCOMPARE(bar->GetCommandUrl(Command::FirstFavoriteItem + 3), QString());
    QCOMPARE(bar->GetCommandUrl(Command::MoreFavorites), QString());
    QCOMPARE(bar->GetCommandUrl(Command::NewWindow), QString());

    // The favourites start after the fixed items and the folder is registered by its serial.
    QCOMPARE(bar->GetFavoritesStart(), 6);
    CTalMenu *folder = bar->MenuById(20);
    QVERIFY(folder);
    QCOMPARE(folder->title(), QStringLiteral("News"));
    QCOMPARE(CTalMenu::Command(folder->actions().at(0)), int(Command::FirstFavoriteItem) + 1);
    // The closing tag ended the folder, so the last favourite is back in the top menu.
    QCOMPARE(favorites->FindCommandMenu(Command::FirstFavoriteItem + 2), favorites);
    // The title has 47 characters; the first 40 are kept and three dots follow.
    QCOMPARE(favorites->FindCommand(Command::FirstFavoriteItem + 2)->text(),
             QStringLiteral("A very long favourite title that goes on..."));

    // Every favourite read shows the first one's picture, whatever its own icon.
    const QImage first = favorites->FindCommand(Command::FirstFavoriteItem)->icon().pixmap(16).toImage();
    // With their own icons 486, 600 and 700 the source would give hues 126, 240 and 340, so equal
    // images mean that the first picture was used again.
    QCOMPARE(folder->actions().at(0)->icon().pixmap(16).toImage(), first);
    QCOMPARE(favorites->FindCommand(Command::FirstFavoriteItem + 2)->icon().pixmap(16).toImage(), first);
}

void MenusTest::favouritesOverflowIntoMore()
{
    QStringList section;
    // Twenty items and, below, one separator make 21 entries before the favourites are appended.
    // The overflow entry becomes the 22nd.
    for (int i = 0; i < 20; ++i)
        section.append(QStringLiteral("<gui_item id=\"%1\"/>").arg(2000 + i));
    // The opening line is put in front only after the items have been collected; the separator,
    // the append line and the closing line follow at the end.
    section.prepend(QStringLiteral("<popup_menu id=\"5103\">"));
    section.append(QStringLiteral("<gui_item id=\"0\"/>"));
    section.append(QStringLiteral("<append id=\"append.tal.favorites\"/>"));
    section.append(QStringLiteral("</popup_menu>"));
    SetMenuSection(section);
    SetFavoritesSection({
        QStringLiteral("<obj id=\"folder\" label=\"Folder\" serial=\"30\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"In folder\" href=\"http://f.example/\"/>"),
        QStringLiteral("</obj>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Later\" href=\"http://l.example/\"/>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    CTalMenu *favorites = bar->FavoritesMenu();
    // Neither the folder nor the later favourite stays in the menu itself; both move into the
    // submenu that is the last entry.
    QCOMPARE(favorites->ItemCount(), 22);
    // The action knows its submenu as a QMenu, so a cast is needed, and it gives nullptr if the
    // last entry opens no CTalMenu.
    auto *more = qobject_cast<CTalMenu *>(favorites->actions().last()->menu());
    QVERIFY(more);
    QCOMPARE(more->title(), GetLangString(10303));
    // The folder counts as one entry here and the favourite after it as the other.
    QCOMPARE(more->ItemCount(), 2);
    // Folders are still found by their serial after moving, and belong to the overflow submenu.
    QCOMPARE(bar->MenuById(30)->parentWidget(), static_cast<QWidget *>(more));
    // The favourite inside the folder took +0, so the later one has +1.
    QCOMPARE(more->FindCommandMenu(Command::FirstFavoriteItem + 1), more);
}

void MenusTest::favouriteIdsEndAt8999()
{
    QStringList favourites;
    // One favourite more than there are ids for: 2000 fit, F0 to F1999, and F2000 is left over.
    for (int i = 0; i < 2001; ++i)
        favourites.append(QStringLiteral("<obj id=\"favorites.item\" label=\"F%1\" href=\"http://f%1.example/\"/>").arg(i));
    // The append line sits inside a submenu, where the favourites stay together and do not spill
    // over as in the test before, so the id range is what ends the list.
    SetMenuSection({QStringLiteral("<popup_menu id=\"5103\">"), QStringLiteral("<sub_menu id=\"5400\" label=\"All\">"),
                    QStringLiteral("<append id=\"append.tal.favorites\"/>"), QStringLiteral("</sub_menu>"),
                    QStringLiteral("</popup_menu>")});
    SetFavoritesSection(favourites);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    CTalMenu *all = bar->MenuById(5400);
    QCOMPARE(all->ItemCount(), 2000);
    // The 2000th favourite takes the last id of the range, which shows that the upper end is
    // included.
    QCOMPARE(CTalMenu::Command(all->actions().last()), int(Command::LastFavoriteItem));
    QCOMPARE(bar->GetCommandUrl(Command::LastFavoriteItem), QStringLiteral("http://f1999.example/"));
    // The overflow item goes to the top-level menu; the 2001st favourite is not shown.
    QAction *more = bar->FavoritesMenu()->actions().last();
    // Here the overflow entry is a command with an id and three dots after its text, not a
    // submenu, and it has no address.
    QCOMPARE(CTalMenu::Command(more), int(Command::MoreFavorites));
    QCOMPARE(more->text(), GetLangString(10303) + QStringLiteral("..."));
    QCOMPARE(bar->GetCommandUrl(Command::MoreFavorites), QString());
    QVERIFY(!bar->FavoritesMenu()->FindCommand(Command::MoreFavorites + 1));
}

// The stored favourites go into the menu when it first shows, not when the
// bar is built; a site icon that came before waits for its item.
void MenusTest::favouritesFillTheMenuWhenItFirstShows()
{
    // Serial 83 lies inside a folder, so its item can exist only once the folder has been built.
    SetFavoritesSection({
        QStringLiteral("<obj id=\"favorites.item\" label=\"One\" href=\"http://one.example/\" serial=\"81\"/>"),
        QStringLiteral("<obj id=\"folder\" label=\"Folder\" serial=\"82\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Two\" href=\"http://two.example/\" serial=\"83\"/>"),
        QStringLiteral("</obj>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // Taken through MenuAt and not through FavoritesMenu(), because the latter would fill the menu
    // and leave nothing to check.
    CTalMenu *menu = bar->MenuAt(bar->IndexOfId(Command::FavoritesMenu))->menu;
    const int start = bar->GetFavoritesStart();
    // Just the fixed items so far.
    QCOMPARE(menu->ItemCount(), start);
    IconObjectEx::SiteIcon site;
    // The icon is meant for the favourite called Two, which has no item yet. The bar accepts it
    // all the same, and the count afterwards shows that this did not fill the menu.
    site.SetItem(83);
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    site.SetIcon(red);
    QVERIFY(bar->SetFavoriteIcon(&site));
    QCOMPARE(menu->ItemCount(), start);

    menu->popup(QPoint(0, 0));
    // Waits with the event loop running, since the popup may take a moment to appear.
    QTRY_VERIFY(menu->isVisible());
    // Two more entries: the favourite One and the folder. Two counts inside the folder.
    QCOMPARE(menu->ItemCount(), start + 2);
    QCOMPARE(CTalMenu::Command(menu->actions().at(start)), int(Command::FirstFavoriteItem));
    CTalMenu *folder = bar->MenuById(82);
    QVERIFY(folder);
    QCOMPARE(folder->actions().at(0)->text(), QStringLiteral("Two"));
    // The waiting icon has reached its item; the point looked at is in the middle of the 16 by 16
    // picture.
    QCOMPARE(QColor(folder->actions().at(0)->icon().pixmap(16).toImage().pixel(8, 8)), QColor(Qt::red));
    menu->hide();
    // Shown again, it holds them once.
    menu->popup(QPoint(0, 0));
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->ItemCount(), start + 2);
    menu->hide();
}

void MenusTest::favouritesFollowThePanel()
{
    // Old gets the first favourite id and Top the second, so the next one free is +2.
    SetFavoritesSection({
        QStringLiteral("<obj id=\"folder\" label=\"Read\" serial=\"40\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Old\" href=\"http://old.example/\" serial=\"41\"/>"),
        QStringLiteral("</obj>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Top\" href=\"http://top.example/\" serial=\"42\"/>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    CTalMenu *favorites = bar->FavoritesMenu();
    const int start = bar->GetFavoritesStart();

    WinMsgCom::CFileProperties added;
    added.SetName(QStringLiteral("Added"));
    added.SetHref(QStringLiteral("http://added.example/"));
    added.SetSerial(50);
    // The id names the parent folder by its serial. A record without one goes into the top menu,
    // as the next folder does.
    added.SetId(QStringLiteral("40"));
    QVERIFY(bar->AddFavorite(&added));
    CTalMenu *read = bar->MenuById(40);
    // The new favourite takes the next free id although it stands before Top in the menu, so ids
    // already given out do not move.
    QCOMPARE(CTalMenu::Command(read->actions().last()), int(Command::FirstFavoriteItem) + 2);
    QCOMPARE(bar->GetCommandUrl(Command::FirstFavoriteItem + 2), QStringLiteral("http://added.example/"));

    WinMsgCom::CFileProperties folder;
    folder.SetName(QStringLiteral("New folder"));
    folder.SetAttributes(WinMsgCom::CFileProperties::Folder);
    folder.SetSerial(60);
    QVERIFY(bar->AddFavorite(&folder));
    // A new top-level folder goes in front of the favourites, right after the fixed items.
    QCOMPARE(favorites->actions().at(start)->menu(), static_cast<QMenu *>(bar->MenuById(60)));

    WinMsgCom::CFileProperties renamed;
    renamed.SetName(QStringLiteral("Renamed"));
    // The serial alone finds the item; the new name is the only other thing set in the record.
    renamed.SetSerial(42);
    QVERIFY(bar->RenameFavorite(&renamed));
    QCOMPARE(favorites->FindCommand(Command::FirstFavoriteItem + 1)->text(), QStringLiteral("Renamed"));
    // A name is data: a backslash and a t in it stay as they are.
    WinMsgCom::CFileProperties tools;
    tools.SetName(QStringLiteral("C:\\tools"));
    tools.SetHref(QStringLiteral("http://tools.example/"));
    tools.SetSerial(70);
    QVERIFY(bar->AddFavorite(&tools));
    QCOMPARE(favorites->FindItemByData(70)->text(), QStringLiteral("C:\\tools"));

    // A site icon reaches the item of its serial, at 16 by 16.
    IconObjectEx::SiteIcon site;
    site.SetItem(42);
    // Twice the size of a menu picture, so that scaling down is tested too.
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    site.SetIcon(red);
    QVERIFY(bar->SetFavoriteIcon(&site));
    const QImage shown = favorites->FindCommand(Command::FirstFavoriteItem + 1)->icon().pixmap(16).toImage();
    QCOMPARE(shown.size(), QSize(16, 16));
    QCOMPARE(QColor(shown.pixel(8, 8)), QColor(Qt::red));
    // No favourite has this serial, so the answer is false.
    site.SetItem(998);
    QVERIFY(!bar->SetFavoriteIcon(&site));
    // The record still has serial 42, which is enough to remove the item.
    QVERIFY(bar->RemoveFavorite(&renamed));
    QVERIFY(!favorites->FindCommand(Command::FirstFavoriteItem + 1));

    // Removing a folder forgets its registration; unknown serials change nothing.
    folder.SetSerial(40);
    // Serial 40 is the folder Read, with two favourites in it. The pointer taken for it earlier is
    // not used after this.
    QVERIFY(bar->RemoveFavorite(&folder));
    QVERIFY(!bar->MenuById(40));
    renamed.SetSerial(999);
    QVERIFY(!bar->RenameFavorite(&renamed));
    QVERIFY(!bar->RemoveFavorite(&renamed));
    // A null record is refused.
    QVERIFY(!bar->AddFavorite(nullptr));
}

// A folder of the Favorites menu shows the folder picture and a favourite
// the page picture, read from the database or added while running.
void MenusTest::favouritesShowFolderAndPagePictures()
{
    // Without the coloured source the shipped pictures are shown, and their shapes are what this
    // test tells apart.
    CTalMenuBar2::SetImageSource({});
    SetFavoritesSection({
        QStringLiteral("<obj id=\"folder\" label=\"News\" icon=\"485\" serial=\"20\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Inner\" icon=\"486\" href=\"http://inner.example/\" serial=\"21\"/>"),
        QStringLiteral("</obj>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    WinMsgCom::CFileProperties folder;
    folder.SetName(QStringLiteral("Added folder"));
    folder.SetAttributes(WinMsgCom::CFileProperties::Folder);
    folder.SetSerial(60);
    QVERIFY(bar->AddFavorite(&folder));
    WinMsgCom::CFileProperties page;
    page.SetName(QStringLiteral("Added page"));
    page.SetHref(QStringLiteral("http://added.example/"));
    page.SetSerial(61);
    QVERIFY(bar->AddFavorite(&page));

    // The two reference shapes come straight from the resources. If one failed to load, the
    // distances below would mean nothing.
    const QImage folderShape(QStringLiteral(":/gui/pictures/16/folder-open.png"));
    const QImage pageShape(QStringLiteral(":/gui/pictures/16/web-browser.png"));
    QVERIFY(!folderShape.isNull() && !pageShape.isNull());
    // Decides by which of the two shapes is nearer, so the shown picture need not match pixel for
    // pixel. An item without a picture counts as neither.
    const auto showsFolder = [&](const QAction *action) {
        const QImage shown = action->icon().pixmap(16).toImage();
        return !shown.isNull() && ShapeDistance(shown, folderShape) < ShapeDistance(shown, pageShape);
    };
    const auto showsPage = [&](const QAction *action) {
        const QImage shown = action->icon().pixmap(16).toImage();
        return !shown.isNull() && ShapeDistance(shown, pageShape) < ShapeDistance(shown, folderShape);
    };
    CTalMenu *favorites = bar->FavoritesMenu();
    // A submenu's picture sits on the action that opens it.
    QVERIFY(showsFolder(bar->MenuById(20)->menuAction()));
    QVERIFY(showsPage(bar->MenuById(20)->actions().at(0)));
    QVERIFY(showsFolder(bar->MenuById(60)->menuAction()));
    QVERIFY(showsPage(favorites->FindItemByData(61)));
}

void MenusTest::favouritesMenuFromFolder()
{
    // The tree holds a shortcut, a text file and a subfolder with a shortcut whose extension is in
    // capitals.
    const QString root = m_home->path() + QStringLiteral("/Favorites");
    QVERIFY(QDir().mkpath(root + QStringLiteral("/Sub")));
    WriteFile(root + QStringLiteral("/Alpha.url"), "[InternetShortcut]\r\nURL=http://alpha.example/\r\n");
    WriteFile(root + QStringLiteral("/Sub/Beta.URL"), "[InternetShortcut]\r\nURL=http://beta.example/\r\n");
    WriteFile(root + QStringLiteral("/notes.txt"), "text");
    // Set before MakeBar, since the bar reads the folder while it is being built.
    CTalMenuBar2::SetShellFavoritesFolder(root);
    // Both lines ask for the same folder under different labels. The first label is the one that
    // stays.
    SetMenuSection({QStringLiteral("<popup_menu id=\"5103\">"),
                    QStringLiteral("<append id=\"append.ie.favorites\" label=\"Shell\"/>"),
                    QStringLiteral("<append id=\"append.ie.favorites\" label=\"Again\"/>"),
                    QStringLiteral("</popup_menu>")});
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // Met twice, the folder makes one submenu.
    CTalMenu *favorites = bar->FavoritesMenu();
    // The second append line added nothing.
    QCOMPARE(favorites->ItemCount(), 1);
    auto *shell = qobject_cast<CTalMenu *>(favorites->actions().at(0)->menu());
    QCOMPARE(shell->title(), QStringLiteral("Shell"));

    // Folders first, then files by name, each without its extension.
    QStringList texts;
    // Writes each entry as text=command, so order, name and id are checked in one comparison.
    for (QAction *action : shell->AllItems())
        texts.append(action->text() + QLatin1Char('=') + QString::number(CTalMenu::Command(action)));
    const int first = Command::FirstListEntry;
    // The subfolder opens a menu and has no command, so it shows 0. Its shortcut is numbered
    // before the files beside the folder: Beta first, Alpha +1, notes +2.
    QCOMPARE(texts, (QStringList{QStringLiteral("Sub=0"), QStringLiteral("Beta=%1").arg(first),
                                 QStringLiteral("Alpha=%1").arg(first + 1), QStringLiteral("notes=%1").arg(first + 2)}));
    WinMsgCom::CFileProperties record;
    // For a folder entry this gives the path of the file, not the web address in it. The record
    // receives the file name with its extension, which the menu text leaves out.
    QCOMPARE(bar->GetCommandUrl(Command::FirstListEntry + 1, &record), root + QStringLiteral("/Alpha.url"));
    QCOMPARE(record.GetName(), QStringLiteral("Alpha.url"));
    // The address is read from the shortcut file in a separate step.
    QCOMPARE(CFavouritesMenu::ReadShortcutAddress(bar->GetCommandUrl(Command::FirstListEntry)), QStringLiteral("http://beta.example/"));
    QCOMPARE(bar->GetCommandUrl(Command::FirstListEntry + 3), QString());

    // Ids past the range are left out.
    CFavouritesMenu narrow;
    // The range 10 to 11 has two ids, both ends included.
    QVERIFY(narrow.Fill(root, 10, 11, 0));
    QCOMPARE(narrow.ItemCount(), 2);
    // A folder that is not there makes Fill answer false.
    QVERIFY(!narrow.Fill(root + QStringLiteral("/missing"), 10, 11, 0));
}

void MenusTest::favouriteEntryOpening_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    // The answer is what the replaced question will give; the last two columns say whether it may
    // be asked at all and whether the file may be opened.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("opened");

    const QByteArray shortcut("[InternetShortcut]\r\nURL=http://site.example/page\r\n");
    using R = CFavouritesMenu::OpenResult;
    QTest::newRow("url gives its address, no question") << "site.url" << shortcut << false << false << int(R::Address)
                                                       << "http://site.example/page" << false << false;
    QTest::newRow("url in capitals") << "SITE.URL" << shortcut << false << false << int(R::Address)
                                     << "http://site.example/page" << false << false;
    // The user would agree here, so the refusal has to come from the missing address and not from
    // the answer.
    QTest::newRow("url without address") << "empty.url" << QByteArray("[InternetShortcut]\r\n") << false << true
                                         << int(R::Refused) << "" << false << false;
    QTest::newRow("document, user says no") << "notes.txt" << QByteArray("x") << false << false << int(R::Declined) << ""
                                            << true << false;
    QTest::newRow("document, user says yes") << "notes.txt" << QByteArray("x") << false << true << int(R::Opened) << ""
                                             << true << true;
    // The answer is yes in both program rows, so a question asked by mistake would let the file
    // through and the row would fail.
    QTest::newRow("program is never run") << "tool.sh" << QByteArray("#!/bin/sh\ntouch ran\n") << true << true
                                          << int(R::Refused) << "" << false << false;
    // This file has no execute permission, so the refusal cannot rest on that permission alone.
    QTest::newRow("launcher is never run") << "app.desktop" << QByteArray("[Desktop Entry]\nExec=touch ran\n") << false
                                           << true << int(R::Refused) << "" << false << false;
}

void MenusTest::favouriteEntryOpening()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(bool, answer);
    QFETCH(int, result);
    QFETCH(QString, address);
    QFETCH(bool, asked);
    QFETCH(bool, opened);

    // A folder of its own for each row, since the home lasts for the whole run. With one file in
    // it, the entry is sure to get the first id.
    static int row = 0;
    const QString folder = m_home->path() + QStringLiteral("/entries-") + QString::number(++row);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QLatin1Char('/') + name;
    WriteFile(path, content, executable);

    QStringList questions;
    QList<QUrl> documents;
    // Stands in for the message box and notes its text, so no row waits for a user.
    CFavouritesMenu::SetQuestion([&](const QString &text) {
        questions.append(text);
        return answer;
    });
    // Records the document instead of starting a program for it. Both hooks refer to locals of
    // this function, and cleanup removes them.
    CFavouritesMenu::SetDocumentOpener([&](const QUrl &url) {
        documents.append(url);
        return true;
    });
    CFavouritesMenu menu;
    QVERIFY(menu.Fill(folder, Command::FirstListEntry, Command::LastListEntry, CFavouritesMenu::WithSubfolders));
    QString given;
    // The callback receives an address only when the entry is a shortcut that has one; otherwise
    // the string stays empty and matches the empty column.
    const auto outcome = menu.OpenEntry(Command::FirstListEntry, [&](const QString &url) { given = url; });
    QCOMPARE(int(outcome), result);
    QCOMPARE(given, address);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    if (asked)
        QCOMPARE(questions.first(), GetLangString(Text::OpenFileQuestion));
    // Documents go to the opener as local file URLs.
    QCOMPARE(documents, opened ? QList<QUrl>{QUrl::fromLocalFile(path)} : QList<QUrl>{});
    QVERIFY(!QFile::exists(folder + QStringLiteral("/ran")));
    // The id after the last entry is refused, not treated as an error.
    QCOMPARE(int(menu.OpenEntry(Command::FirstListEntry + 1, [](const QString &) {})), int(CFavouritesMenu::OpenResult::Refused));
}

void MenusTest::chosenItemPostsCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("message");
    // Ordinary commands are expected under 0x0111; the last row is the one case with a different
    // number.
    QTest::newRow("top-level item") << int(Command::NewWindow) << 0x0111;
    QTest::newRow("submenu item") << int(Command::OpenAddress) << 0x0111;
    // The favourite One takes the first id, so Two, inside the folder, has +1.
    QTest::newRow("nested favourites item") << int(Command::FirstFavoriteItem) + 1 << 0x0111;
    QTest::newRow("always on top is the window's own command") << 16 << 0x0112;
}

void MenusTest::chosenItemPostsCommand()
{
    QFETCH(int, command);
    QFETCH(int, message);
    SetFavoritesSection({
        QStringLiteral("<obj id=\"favorites.item\" label=\"One\" href=\"http://one.example/\"/>"),
        QStringLiteral("<obj id=\"folder\" label=\"Folder\" serial=\"5\"/>"),
        QStringLiteral("<obj id=\"favorites.item\" label=\"Two\" href=\"http://two.example/\"/>"),
        QStringLiteral("</obj>"),
    });
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // The favourites are in their menu once it is asked for.
    QVERIFY(bar->FavoritesMenu());
    // Has to be set up before the item is triggered, or the signal would be missed.
    QSignalSpy chosen(bar, &CTalMenuBar::commandChosen);
    QAction *action = nullptr;
    for (int i = 0; i < bar->MenuCount() && !action; ++i)
        action = bar->MenuAt(i)->menu->FindCommand(command);
    QVERIFY(action);
    action->trigger();
    // The command is posted, not sent directly, so it arrives only when the event loop runs.
    QTRY_COMPARE(m_frame->messages.size(), 1);
    QCOMPARE(m_frame->messages.first().first, quint32(message));
    QCOMPARE(m_frame->messages.first().second, command);
    // A choice in a nested menu must reach the bar as one signal, not as one for each level it
    // passes through.
    QCOMPARE(chosen.size(), 1);
}

void MenusTest::commandStates_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("state");
    // The range is used by the radio rows; the others leave it at 0.
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<bool>("applied");
    const int enable = Message::MenuEnable;
    const int check = Message::MenuCheck;
    const int radio = Message::MenuRadio;
    QTest::newRow("disable") << enable << int(Command::SaveAs) << false << 0 << 0 << true;
    QTest::newRow("enable") << enable << int(Command::SaveAs) << true << 0 << 0 << true;
    QTest::newRow("check in a submenu") << check << int(Command::MenuBar) << true << 0 << 0 << true;
    QTest::newRow("uncheck") << check << int(Command::CustomizeToolbar) << false << 0 << 0 << true;
    QTest::newRow("radio") << radio << int(Command::TextLarger) << true << int(Command::TextSmallest) << int(Command::TextLargest) << true;
    // An id that no menu holds, for which the bar must answer 0.
    QTest::newRow("id no menu holds") << enable << 4242 << false << 0 << 0 << false;
    // The command exists, but lies outside the given range, and that alone has to stop the change.
    QTest::newRow("radio id outside its range") << radio << int(Command::NewWindow) << true << int(Command::TextSmallest) << int(Command::TextLargest) << false;
}

void MenusTest::commandStates()
{
    QFETCH(int, message);
    QFETCH(int, id);
    QFETCH(bool, state);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(bool, applied);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // The sender keeps the state it lends, as the mailbox does.
    CTalMenuBar::ItemState record;
    record.SetId(id);
    record.SetState(state);
    record.SetFirst(first);
    record.SetLast(last);
    // The three messages lend the same record.
    const decltype(Message::MenuEnable) lending{quint32(message)};
    const auto answer = WinMsgCom::Ask(bar->handle(), lending, 0, record);
    // 1 means that the bar applied the state, 0 that it did not.
    QCOMPARE(answer, Platform::LResult(applied ? 1 : 0));
    // Nothing changed in the refused rows, and the unknown id has no action to look at.
    if (!applied)
        return;
    QAction *action = nullptr;
    for (int i = 0; i < bar->MenuCount() && !action; ++i)
        action = bar->MenuAt(i)->menu->FindCommand(id);
    if (quint32(message) == Message::MenuEnable) {
        QCOMPARE(action->isEnabled(), state);
        return;
    }
    // A check or radio message also makes the item checkable.
    QVERIFY(action->isCheckable());
    QCOMPARE(action->isChecked(), state);
    if (quint32(message) != Message::MenuRadio)
        return;
    // Goes over the whole range: exactly the chosen id may be checked, and the items must share an
    // exclusive group.
    for (int other = first; other <= last; ++other) {
        QAction *radio = bar->MenuById(Command::TextSizeMenu)->FindCommand(other);
        QCOMPARE(radio->isChecked(), other == id);
        QVERIFY(radio->actionGroup() && radio->actionGroup()->isExclusive());
    }
}

void MenusTest::menuStyleMessage()
{
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // The default section asks for the small classic style, which makes the change below visible.
    QCOMPARE(bar->GetStyle().GetStyle(), int(GUIStyle::ClassicSmall));
    CTalMenu *file = bar->MenuAt(0)->menu;
    QVERIFY(!file->LargeImages().isEmpty() || !file->SmallImages().isEmpty());

    // The record travels as a bare pointer in the last parameter. It is not touched or deleted
    // here after sending, and the second message gets a new one.
    auto *style = new GUIStyle(true);
    style->SetLanguage(QStringLiteral("en"));
    style->SetStyle(GUIStyle::ModernLarge);
    style->SetColor(GUIStyle::ColorFull);
    QCOMPARE(Platform::Messenger::sendMessage(bar->handle(), Message::Bars::MenuStyle, 0,
                                              reinterpret_cast<Platform::LParam>(style)),
             Platform::LResult(1));
    // The large style asked for becomes its small counterpart in the menu bar.
    QCOMPARE(bar->GetStyle().GetStyle(), int(GUIStyle::ModernSmall));
    QCOMPARE(bar->GetIconSize(), GetGuiIconSize(bar->GetStyle()).ToSize());
    QAction *newWindow = file->FindCommand(Command::NewWindow);
    QVERIFY(CTalMenu::ImageIndex(newWindow) >= 0);
    // The pictures must land in the small list, in line with the style the bar really uses.
    QVERIFY(!CTalMenu::IsLargeImage(newWindow));

    // Sending the same request again must not load any picture, even though the bar holds
    // ModernSmall and the request says ModernLarge.
    const int calls = m_imageCalls;
    auto *same = new GUIStyle(true);
    same->SetLanguage(QStringLiteral("en"));
    same->SetStyle(GUIStyle::ModernLarge);
    same->SetColor(GUIStyle::ColorFull);
    Platform::Messenger::sendMessage(bar->handle(), Message::Bars::MenuStyle, 0,
                                     reinterpret_cast<Platform::LParam>(same));
    QCOMPARE(m_imageCalls, calls);

    // Once restyled, a rebuild keeps the chosen style over the section's line.
    QVERIFY(bar->Rebuild());
    QCOMPARE(bar->GetStyle().GetStyle(), int(GUIStyle::ModernSmall));
    // The colour is kept too; just the size was reduced before.
    QCOMPARE(bar->GetStyle().GetColor(), int(GUIStyle::ColorFull));
}

void MenusTest::accessKeyOpensMenu()
{
    m_host->resize(400, 100);
    m_host->show();
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // No menu has Q as its access key, and 0 is no key. Neither may open anything.
    QVERIFY(!bar->OpenByAccessKey('Q'));
    QVERIFY(!bar->OpenByAccessKey(0));
    QVERIFY(bar->OpenByAccessKey('V'));
    // V belongs to View, the third menu, hence index 2.
    QTRY_COMPARE(bar->GetOpenIndex(), 2);
    QTRY_VERIFY(bar->MenuAt(2)->menu->isVisible());
    // The bar tracks for itself, and CTalMenu keeps a flag for all menus; both are checked while
    // open and after closing.
    QVERIFY(bar->IsTracking());
    // A menu the bar opens is a program menu like any other.
    QVERIFY(CTalMenu::IsTracking());
    bar->MenuAt(2)->menu->hide();
    QTRY_VERIFY(!bar->IsTracking());
    QVERIFY(!CTalMenu::IsTracking());
}

void MenusTest::arrowTargetsWrap_data()
{
    QTest::addColumn<int>("open");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("target");
    // With eight menus the indexes run from 0 to 7, and stepping past one end must lead to the
    // other.
    QTest::newRow("left on the first opens the last") << 0 << int(Qt::Key_Left) << 7;
    QTest::newRow("right on the last opens the first") << 7 << int(Qt::Key_Right) << 0;
    QTest::newRow("right in the middle") << 3 << int(Qt::Key_Right) << 4;
    QTest::newRow("left in the middle") << 3 << int(Qt::Key_Left) << 2;
}

void MenusTest::arrowTargetsWrap()
{
    QFETCH(int, open);
    QFETCH(int, key);
    QFETCH(int, target);
    m_host->resize(800, 100);
    m_host->show();
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    bar->OpenPopup(open);
    QTRY_VERIFY(bar->MenuAt(open)->menu->isVisible());
    // The key goes to the open menu, which has the keyboard while it is shown, and the change of
    // menu has to start from there.
    QTest::keyClick(bar->MenuAt(open)->menu, Qt::Key(key));
    QTRY_VERIFY(bar->MenuAt(target)->menu->isVisible());
    QTRY_COMPARE(bar->GetOpenIndex(), target);
    // The old menu must be gone once the next one is open.
    QVERIFY(!bar->MenuAt(open)->menu->isVisible());
    // Closed here so that the next row does not begin with a popup on the screen.
    bar->MenuAt(target)->menu->hide();
}

void MenusTest::arrowsOpenAndCloseSubmenusFirst()
{
    m_host->resize(800, 100);
    m_host->show();
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // Index 2 is the View menu.
    bar->OpenPopup(2);
    CTalMenu *view = bar->MenuAt(2)->menu;
    QTRY_VERIFY(view->isVisible());
    // The first item of View opens the Bars submenu.
    QTest::keyClick(view, Qt::Key_Down);
    // The highlighted item has a submenu, so Right opens that and does not move on to the next
    // menu of the bar.
    QTest::keyClick(view, Qt::Key_Right);
    CTalMenu *bars = bar->MenuById(Command::BarsMenu);
    QTRY_VERIFY(bars->isVisible());
    QCOMPARE(bar->GetOpenIndex(), 2);
    // Inside the submenu Left closes just that one level; View stays open and the bar does not
    // move to the menu before it.
    QTest::keyClick(bars, Qt::Key_Left);
    QTRY_VERIFY(!bars->isVisible());
    QVERIFY(view->isVisible());
    QCOMPARE(bar->GetOpenIndex(), 2);
    view->hide();
}

// Chooses the first item (or dismisses) the popup that opens next.
static void ChooseFirstOfNextPopup(QObject *context, bool choose, bool *sawTracking = nullptr)
{
    // Arranged before the menu is opened, because the call that opens it does not return until the
    // popup has closed.
    WhenPopup(context, [choose, sawTracking](QWidget *popup) {
        // Read while the popup is still open; by the time the opening call returns, the flag has
        // been cleared.
        if (sawTracking)
            *sawTracking = CTalMenu::IsTracking();
        if (!choose) {
            popup->close();
            return;
        }
        // Down highlights the first item and Return chooses it.
        QTest::keyClick(popup, Qt::Key_Down);
        QTest::keyClick(popup, Qt::Key_Return);
    });
}

void MenusTest::menuAwayFromTheBar_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("command");
    // The command column holds the first item of each menu, as that is the one the helper picks.
    QTest::newRow("favourites menu") << int(Command::FavoritesMenu) << int(Command::AddToFavorites);
    QTest::newRow("toolbar drop-down submenu") << int(Command::TextSizeMenu) << int(Command::TextLargest);
    // Command 0 marks the row in which no menu may appear.
    QTest::newRow("unregistered id") << 4999 << 0;
}

void MenusTest::menuAwayFromTheBar()
{
    QFETCH(int, id);
    QFETCH(int, command);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    // No popup will come for the unknown id, so none is waited for.
    if (command != 0)
        ChooseFirstOfNextPopup(bar, true);
    // The favourites menu has its own call, with the two edges of its button; the others are shown
    // at a point by their id.
    const bool shown = id == Command::FavoritesMenu ? bar->ShowFavoritesMenu(10, 10, 200)
                                                           : bar->TrackPopupById(id, QPoint(10, 10));
    QCOMPARE(shown, command != 0);
    if (!shown)
        return;
    // Chosen away from the bar, the command still reaches the frame once.
    QTRY_COMPARE(m_frame->messages.size(), 1);
    QCOMPARE(m_frame->messages.first().second, command);
    // Lets any message still waiting arrive, so a command sent twice would show up in the next
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(m_frame->messages.size(), 1);
}

void MenusTest::menuAwayOpensAwayFromTheRightEdge_data()
{
    // Pointer position in eighths of the desktop's width.
    QTest::addColumn<int>("eighths");
    QTest::addColumn<bool>("towardsLeft");
    QTest::newRow("pointer in the left half") << 2 << false;
    // The exact middle still counts as the left half.
    QTest::newRow("pointer at the middle") << 4 << false;
    QTest::newRow("pointer in the right half") << 6 << true;
}

// The favourites menu shown from its button opens from the button's left
// edge, or, with the pointer in the desktop's right half, towards the left
// from the button's right edge.
void MenusTest::menuAwayOpensAwayFromTheRightEdge()
{
    QFETCH(int, eighths);
    QFETCH(bool, towardsLeft);
    CTalMenuBar2 *bar = MakeBar();
    QVERIFY(bar);
    const QRect desktop = QGuiApplication::primaryScreen()->geometry();
    // The real pointer is moved, because the side is chosen by where it stands and not by the
    // button. On a desktop 1000 wide, 6 eighths put it at 750.
    QCursor::setPos(desktop.left() + desktop.width() * eighths / 8, desktop.top() + 5);
    // A button 80 pixels wide round the middle, the same in all rows, so that only the pointer
    // makes the difference.
    const int leftX = desktop.left() + desktop.width() / 2 - 40;
    const int rightX = leftX + 80;
    QRect shown;
    WhenPopup(this, [&shown](QWidget *popup) {
        // Taken while the popup is open; closing it then lets the call below return.
        shown = popup->geometry();
        popup->close();
    });
    QVERIFY(bar->ShowFavoritesMenu(leftX, desktop.top() + 10, rightX));
    QVERIFY(shown.isValid());
    if (towardsLeft)
        QVERIFY2(qAbs(shown.left() + shown.width() - rightX) <= 1, qPrintable(QString::number(shown.right())));
    else
        QCOMPARE(shown.left(), leftX);
}

void MenusTest::trackingAnswersTheChoice()
{
    CTalMenu menu;
    // Position -1 appends the item at the end.
    menu.InsertItem(-1, QStringLiteral("First"), 41);
    menu.InsertItem(-1, QStringLiteral("Second"), 42);
    bool sawTracking = false;
    ChooseFirstOfNextPopup(&menu, true, &sawTracking);
    // The choice comes back as the return value, the id of the first item.
    QCOMPARE(menu.TrackPopupMenu(CTalMenu::RightButton, QPoint(20, 20)), 41);
    QVERIFY(sawTracking);
    QVERIFY(!CTalMenu::IsTracking());
    // Placed round a rectangle, the choice comes as a signal.
    QSignalSpy chosen(&menu, &CTalMenu::commandChosen);
    ChooseFirstOfNextPopup(&menu, true);
    const QRect rect(0, 0, 50, 20);
    // Here the return value says that the menu was shown, and the chosen id is in the signal.
    QVERIFY(CTalMenu::TrackPopupAt(&menu, CTalMenu::RightFromTop, &rect));
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.first().first().toInt(), 41);
    ChooseFirstOfNextPopup(&menu, false);
    // Closing without a choice still counts as shown but sends no signal, so the spy stays at one.
    // The rectangle may be null.
    QVERIFY(CTalMenu::TrackPopupAt(&menu, CTalMenu::BelowFromLeft, nullptr));
    QCOMPARE(chosen.size(), 1);
    QVERIFY(!CTalMenu::IsTracking());
    // Without a menu there is nothing to show, and the answer is false.
    QVERIFY(!CTalMenu::TrackPopupAt(nullptr, CTalMenu::BelowFromLeft, &rect));

    // A rectangle in the owner's coordinates is taken to the screen first.
    QWidget owner;
    owner.setGeometry(100, 120, 300, 200);
    owner.show();
    // The window needs its final place on the screen before its coordinates can be turned into
    // global ones.
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QPoint shownAt;
    WhenPopup(&owner, [&shownAt](QWidget *popup) {
        shownAt = popup->pos();
        popup->close();
    });
    const QRect client(10, 20, 50, 20);
    QVERIFY(CTalMenu::TrackPopupAt(&menu, CTalMenu::RightFromTop, &client, &owner, true));
    // The rectangle ends at 10 + 50 = 60, and the menu starts one pixel further, at 61, level with
    // its top at 20.
    QCOMPARE(shownAt, owner.mapToGlobal(QPoint(61, 20)));
}

void MenusTest::popupPlacement_data()
{
    QTest::addColumn<int>("placement");
    QTest::addColumn<bool>("withRect");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("flags");
    // The rectangle (100, 200) to (160, 230), on a 1000 by 800 desktop.
    const int right = CTalMenu::AlignRight;
    const int bottom = CTalMenu::AlignBottom;
    const QPoint leftHalf(300, 10);
    const QPoint rightHalf(700, 10);
    // Below starts one pixel past the lower edge, at 231, while above uses 201, one pixel under
    // the top edge. To the sides the points are 99 and 161.
    QTest::newRow("0 below, from the left") << 0 << true << leftHalf << QPoint(100, 231) << 0;
    QTest::newRow("1 below, from the right") << 1 << true << leftHalf << QPoint(160, 231) << right;
    QTest::newRow("2 above, from the left") << 2 << true << leftHalf << QPoint(100, 201) << bottom;
    QTest::newRow("3 above, from the right") << 3 << true << leftHalf << QPoint(160, 201) << (right | bottom);
    QTest::newRow("4 left, from the top") << 4 << true << leftHalf << QPoint(99, 200) << right;
    QTest::newRow("5 left, from the bottom") << 5 << true << leftHalf << QPoint(99, 230) << (right | bottom);
    QTest::newRow("6 right, from the top") << 6 << true << leftHalf << QPoint(161, 200) << 0;
    QTest::newRow("7 right, from the bottom") << 7 << true << leftHalf << QPoint(161, 230) << bottom;
    QTest::newRow("8, cursor in the left half: as 2") << 8 << true << leftHalf << QPoint(100, 201) << bottom;
    QTest::newRow("8, cursor in the right half: as 3") << 8 << true << rightHalf << QPoint(160, 201)
                                                       << (right | bottom);
    // The middle of a 1000 wide desktop is 500, and the pointer must be past it to count as right.
    QTest::newRow("8, cursor on the middle is left") << 8 << true << QPoint(500, 10) << QPoint(100, 201) << bottom;
    // A pointer beyond the desktop, at 1001, is treated as being on the left, not on the right.
    QTest::newRow("8, cursor past the desktop is left") << 8 << true << QPoint(1001, 10) << QPoint(100, 201)
                                                        << bottom;
    QTest::newRow("9, cursor in the left half: as 4") << 9 << true << leftHalf << QPoint(99, 200) << right;
    QTest::newRow("9, cursor in the right half: as 6") << 9 << true << rightHalf << QPoint(161, 200) << 0;
    QTest::newRow("unknown placement: at the cursor") << 10 << true << leftHalf << leftHalf << 0;
    QTest::newRow("negative placement: at the cursor") << -1 << true << leftHalf << leftHalf << 0;
    // Without a rectangle the point is the pointer itself, yet the alignment still follows the
    // placement.
    QTest::newRow("no rectangle: at the cursor, placement's flags") << 3 << false << leftHalf << leftHalf
                                                                    << (right | bottom);
    QTest::newRow("no rectangle, 9 in the right half") << 9 << false << rightHalf << rightHalf << 0;
}

void MenusTest::popupPlacement()
{
    QFETCH(int, placement);
    QFETCH(bool, withRect);
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, point);
    QFETCH(int, flags);
    // Right and bottom edges are expected at 100 + 60 = 160 and 200 + 30 = 230. QRect::right() and
    // bottom() would give one less.
    const QRect rect(100, 200, 60, 30);
    const CTalMenu::PopupPlace place =
        CTalMenu::PlacePopup(placement, withRect ? &rect : nullptr, cursor, QRect(0, 0, 1000, 800));
    QCOMPARE(place.point, point);
    // The right-button flag is part of each result, so it is added to the expected flags here.
    QCOMPARE(place.flags, flags | CTalMenu::RightButton);
    // The flags say which corner of the menu lies on the point.
    const QSize size(80, 40);
    const QPoint topLeft = CTalMenu::TopLeftFor(place.point, place.flags, size);
    // With right alignment the menu lies left of the point: for placement 1 and a width of 80 its
    // left edge is 160 - 80 = 80.
    QCOMPARE(topLeft.x() + ((flags & CTalMenu::AlignRight) ? size.width() : 0), point.x());
    QCOMPARE(topLeft.y() + ((flags & CTalMenu::AlignBottom) ? size.height() : 0), point.y());
}

void MenusTest::labelAndAccelerator_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("accelerator");
    QTest::addColumn<QString>("shown");
    // The stored text holds a backslash and the letter t, two characters; the shown text holds one
    // real tab.
    QTest::newRow("escaped tab") << "&Open\\tCtrl+O" << "&Open" << "Ctrl+O" << "&Open\tCtrl+O";
    QTest::newRow("real tab") << "Save\tCtrl+S" << "Save" << "Ctrl+S" << "Save\tCtrl+S";
    QTest::newRow("no tab: all label") << "Exit" << "Exit" << "" << "Exit";
    // The middle part is dropped, so just one tab is left in the shown text.
    QTest::newRow("label before the first tab, accelerator after the last") << "A\\tmiddle\\tF2" << "A" << "F2"
                                                                           << "A\tF2";
    // The tab stays in the shown text although nothing follows it.
    QTest::newRow("tab at the end: no accelerator") << "Stop\\t" << "Stop" << "" << "Stop\t";
    QTest::newRow("tab first: no label") << "\\tF5" << "" << "F5" << "\tF5";
    QTest::newRow("backslash with another letter stays") << "a\\b" << "a\\b" << "" << "a\\b";
    // The text has two backslashes before the t. The second one forms the tab and the first stays
    // in the label.
    QTest::newRow("escaped backslash before t is still a tab") << "x\\\\ty" << "x\\" << "y" << "x\\\ty";
    QTest::newRow("empty") << "" << "" << "" << "";
}

void MenusTest::labelAndAccelerator()
{
    QFETCH(QString, stored);
    QFETCH(QString, label);
    QFETCH(QString, accelerator);
    QFETCH(QString, shown);
    CMenuObj::CTalMenuItem item;
    item.SetText(stored);
    QCOMPARE(item.GetLabel(), label);
    QCOMPARE(item.GetAccelerator(), accelerator);

    // The menu shows one tab between them, and aligning changes nothing.
    if (stored.isEmpty())
        return;
    CTalMenu menu;
    QAction *action = menu.InsertItem(-1, stored, 7);
    QCOMPARE(action->text(), shown);
    // Called twice, since aligning an already aligned text must not add anything to it.
    menu.AlignAccelerators();
    menu.AlignAccelerators();
    QCOMPARE(action->text(), shown);
}

void MenusTest::alignedLabelsNeverGrow()
{
    CTalMenu menu;
    // The three blanks before the tab must go, so that the label does not carry padding of its
    // own.
    QAction *padded = menu.InsertItem(-1, QStringLiteral("Open   \\tCtrl+O"), 1);
    QAction *plain = menu.InsertItem(-1, QStringLiteral("A much longer label"), 2);
    for (int i = 0; i < 3; ++i)
        menu.InsertPopup(QStringLiteral("Sub %1").arg(i), -1);
    // Checked after further insertions, which must not pad or change the texts that are already
    // there.
    QCOMPARE(padded->text(), QStringLiteral("Open\tCtrl+O"));
    QCOMPARE(plain->text(), QStringLiteral("A much longer label"));
}

void MenusTest::menuCursor_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("menu");
    // The result of the last Pop in the row, or false when there was none.
    QTest::addColumn<bool>("popped");
    // a, b, c, null push that menu; "pop", "reset", "menu x" sets the menu to x.
    QTest::newRow("push makes current") << QStringList{u"a"_s, u"b"_s} << "b" << "" << false;
    // Pop takes b off and makes a current, and answers true because there was an entry below.
    QTest::newRow("pop returns to the one below") << QStringList{u"a"_s, u"b"_s, u"pop"_s} << "a" << "" << true;
    QTest::newRow("the last entry stays") << QStringList{u"a"_s, u"pop"_s} << "a" << "" << false;
    // The first Pop leaves a alone on the stack; the second has nothing below to go to, keeps a
    // and answers false.
    QTest::newRow("popping past the bottom") << QStringList{u"a"_s, u"b"_s, u"pop"_s, u"pop"_s} << "a" << ""
                                             << false;
    QTest::newRow("deeper") << QStringList{u"a"_s, u"b"_s, u"c"_s, u"pop"_s} << "b" << "" << true;
    // The menu set with SetMenu is kept beside the stack, so Push and Pop leave c in place.
    QTest::newRow("the menu is apart from the stack") << QStringList{u"a"_s, u"menu c"_s, u"b"_s, u"pop"_s} << "a"
                                                      << "c" << true;
    QTest::newRow("reset clears current and menu") << QStringList{u"a"_s, u"b"_s, u"menu a"_s, u"reset"_s} << ""
                                                   << "" << false;
    // After Reset nothing is current, but a and b are still stacked, so Pop removes b and a is
    // current again.
    QTest::newRow("reset keeps the stack") << QStringList{u"a"_s, u"b"_s, u"reset"_s, u"pop"_s} << "a" << "" << true;
    // Popping b uncovers the null entry. It cannot become current, so b remains and the answer is
    // false.
    QTest::newRow("a null entry is not made current") << QStringList{u"a"_s, u"null"_s, u"b"_s, u"pop"_s} << "b"
                                                      << "" << false;
}

void MenusTest::menuCursor()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, current);
    QFETCH(QString, menu);
    QFETCH(bool, popped);
    CTalMenu a, b, c;
    // Names stand for the menus so that a row can be written as plain text; nameOf goes the other
    // way and gives an empty name for a null pointer.
    const QHash<QString, CTalMenu *> menus{{u"a"_s, &a}, {u"b"_s, &b}, {u"c"_s, &c}, {u"null"_s, nullptr}};
    const auto nameOf = [&menus](CTalMenu *m) { return m ? menus.key(m) : QString(); };
    CTalMenu::MenuPtr cursor;
    bool lastPop = false;
    // Any step that is not pop, reset or a menu name with its prefix is taken as the name of a
    // menu to push.
    for (const QString &step : steps) {
        if (step == QLatin1String("pop"))
            lastPop = cursor.Pop();
        else if (step == QLatin1String("reset"))
            cursor.Reset();
        else if (step.startsWith(QLatin1String("menu ")))
            cursor.SetMenu(menus.value(step.mid(5)));
        else
            cursor.Push(menus.value(step));
    }
    QCOMPARE(nameOf(cursor.GetCurrent()), current);
    QCOMPARE(nameOf(cursor.GetMenu()), menu);
    QCOMPARE(lastPop, popped);
}

void MenusTest::iconMap_data()
{
    QTest::addColumn<QList<int>>("sides");
    QTest::addColumn<QList<bool>>("hots");
    QTest::addColumn<bool>("large");
    QTest::addColumn<int>("smallCount");
    QTest::addColumn<int>("largeCount");
    QTest::addColumn<int>("image");
    QTest::addColumn<int>("hotImage");
    // Successive registrations of one command's pictures.
    QTest::newRow("small picture") << QList<int>{16} << QList<bool>{false} << false << 1 << 0 << 0 << 0;
    // The hot picture takes the next place in the same list, so the pair has indexes 0 and 1.
    QTest::newRow("with a hot picture") << QList<int>{16} << QList<bool>{true} << false << 2 << 0 << 0 << 1;
    // A picture of 24 pixels goes into the large list, and its hot picture with it.
    QTest::newRow("over 16 pixels is large") << QList<int>{24} << QList<bool>{true} << true << 0 << 2 << 0 << 1;
    QTest::newRow("17 wide is large") << QList<int>{17} << QList<bool>{false} << true << 0 << 1 << 0 << 0;
    // Registering the command again overwrites both places, so the count stays 2 and does not
    // become 4.
    QTest::newRow("again: replaced in place") << QList<int>{16, 16} << QList<bool>{true, true} << false << 2 << 0
                                              << 0 << 1;
    // The list is decided by the first registration. The 24-pixel picture replaces the small one
    // and does not move to the large list.
    QTest::newRow("again, larger: stays in the first list") << QList<int>{16, 24} << QList<bool>{false, false}
                                                            << false << 1 << 0 << 0 << 0;
    QTest::newRow("again, smaller: stays large") << QList<int>{24, 16} << QList<bool>{true, true} << true << 0 << 2
                                                 << 0 << 1;
    // At first there is no hot picture and its index equals the normal one, 0. The second
    // registration appends it at 1.
    QTest::newRow("a hot picture added later gets its own place") << QList<int>{16, 16}
                                                                   << QList<bool>{false, true} << false << 2 << 0
                                                                   << 0 << 1;
    QTest::newRow("three times") << QList<int>{16, 16, 16} << QList<bool>{true, true, true} << false << 2 << 0 << 0
                                 << 1;
}

void MenusTest::iconMap()
{
    QFETCH(QList<int>, sides);
    QFETCH(QList<bool>, hots);
    QFETCH(bool, large);
    QFETCH(int, smallCount);
    QFETCH(int, largeCount);
    QFETCH(int, image);
    QFETCH(int, hotImage);
    CTalMenu menu;
    QVERIFY(menu.Create(QSize(24, 24), QSize(16, 16), QSize(16, 16)));
    QAction *action = menu.InsertItem(-1, QStringLiteral("Item"), 5);
    QColor last;
    for (int i = 0; i < sides.size(); ++i) {
        // A different hue for each registration, 0, 100 and 200, so the last check can tell which
        // one the item shows.
        last = QColor::fromHsv(i * 100, 255, 255);
        QList<QPixmap> pictures{Picture(sides.at(i), last)};
        if (hots.at(i))
            pictures.append(Picture(sides.at(i), Qt::white));
        menu.SetItemIcon(5, pictures);
    }
    // The record kept for the command: which list it uses and where its two pictures are.
    const CMenuObj::IconID entry = menu.GetIconID(5);
    QCOMPARE(entry.key, qint64(5));
    QCOMPARE(entry.large, large);
    QCOMPARE(entry.image, image);
    QCOMPARE(entry.hotImage, hotImage);
    QCOMPARE(int(menu.SmallImages().size()), smallCount);
    QCOMPARE(int(menu.LargeImages().size()), largeCount);
    // The item shows the last pictures given.
    QCOMPARE(CTalMenu::ImageIndex(action), image);
    // Asked for at the size of the last picture, so that the colour is read from an unscaled
    // image.
    QCOMPARE(action->icon().pixmap(sides.last()).toImage().pixel(2, 2), last.rgb());
}

void MenusTest::sharedIconRecord()
{
    CTalMenu menu;
    QVERIFY(menu.Create(QSize(24, 24), QSize(16, 16), QSize(21, 21)));
    // Passed to the first two items, so that both use one place in the picture list. The third
    // item gets no such record.
    CMenuObj::IconID shared;
    menu.InsertItem(-1, QStringLiteral("One"), 1, {Picture(16, Qt::red)}, &shared);
    menu.InsertItem(-1, QStringLiteral("Two"), 2, {Picture(16, Qt::blue)}, &shared);
    menu.InsertItem(-1, QStringLiteral("Big"), 3, {Picture(24, Qt::green), Picture(24, Qt::yellow)});
    QVERIFY(shared.IsSet());
    // The key follows the item inserted last with this record.
    QCOMPARE(shared.key, 2);
    // The blue picture was not added, because the record already pointed to the red one. The large
    // list has two entries, the normal and the hot picture of Big.
    QCOMPARE(menu.SmallImages().size(), 1);
    QCOMPARE(menu.LargeImages().size(), 2);
    QCOMPARE(CTalMenu::ImageIndex(menu.FindCommand(2)), CTalMenu::ImageIndex(menu.FindCommand(1)));
    QVERIFY(CTalMenu::IsLargeImage(menu.FindCommand(3)));

    // New pictures for one of the sharing items leave the other's alone.
    menu.SetItemIcon(2, {Picture(16, Qt::cyan)});
    // The new picture gets a place of its own. Overwriting the shared one would have changed the
    // first item too.
    QCOMPARE(menu.SmallImages().size(), 2);
    QCOMPARE(QColor(menu.FindCommand(1)->icon().pixmap(16).toImage().pixel(1, 1)), QColor(Qt::red));
    QCOMPARE(QColor(menu.FindCommand(2)->icon().pixmap(16).toImage().pixel(1, 1)), QColor(Qt::cyan));

    // Marks, and a submenu shares its parent's lists.
    QVERIFY(menu.MarkItemChecked(2));
    QVERIFY(menu.IsItemMarked(2));
    // A marked item is shown in bold.
    QVERIFY(menu.FindCommand(2)->font().bold());
    QVERIFY(!menu.MarkItemChecked(99));
    // With true as second argument the number is a position, so 0 means the item with id 1.
    QVERIFY(menu.MarkItemChecked(0, true));
    QVERIFY(menu.IsItemMarked(1));
    // There are three items, at 0 to 2, so 3 is just past the end.
    QVERIFY(!menu.MarkItemChecked(3, true));
    QVERIFY(!menu.MarkItemChecked(-1, true));
    CTalMenu *sub = menu.InsertPopup(QStringLiteral("Sub"), 0, {Picture(16, Qt::black)});
    // The submenu's own picture is stored in the parent's small list.
    QCOMPARE(menu.SmallImages().size(), 3);
    sub->InsertItem(-1, QStringLiteral("Deep"), 4);
    QCOMPARE(menu.FindCommandMenu(4), sub);
    // Flag 0 means that the number is a command id, and the item is found although it is inside
    // the submenu.
    QVERIFY(menu.DeleteMenu(4, 0));
    QVERIFY(!menu.FindCommand(4));
    QVERIFY(menu.InsertBeforeCommand(3, QStringLiteral("Before"), 5));
    // The order is now Sub, One, Two, Before, Big, which puts the new item at position 3.
    QCOMPARE(CTalMenu::Command(menu.actions().at(3)), 5);
}

void MenusTest::itemsByIdPositionAndData()
{
    CTalMenu menu;
    QVERIFY(menu.Create(QSize(24, 24), QSize(16, 16), QSize(16, 16)));
    CMenuObj::CTalMenuItem record;
    record.SetText(QStringLiteral("Site\\tAlt+S"));
    record.SetId(10);
    // The data value is a second key beside the id. Folders have no command id and are found by
    // it.
    record.SetData(500);
    menu.InsertItemRecord(-1, record);
    // An id of 0 is a separator, whatever its text.
    QVERIFY(menu.InsertItem(-1, QStringLiteral("Not an item"), 0)->isSeparator());
    CMenuObj::CTalMenuItem folder;
    folder.SetText(QStringLiteral("Folder"));
    folder.SetData(600);
    CTalMenu *sub = menu.InsertPopupItem(-1, folder);
    CMenuObj::CTalMenuItem inner;
    inner.SetText(QStringLiteral("Inner"));
    inner.SetId(11);
    inner.SetData(700);
    sub->InsertItemRecord(-1, inner);
    // The same id as the item inside the folder, so the lookups below have two candidates.
    menu.InsertItem(-1, QStringLiteral("Last"), 11);

    // A command in an earlier submenu wins over a later position.
    int position = -1;
    // The folder stands at position 2 and Last at 3. The search enters the folder on the way and
    // stops at its inner item.
    QCOMPARE(menu.FindCommandMenu(11, &position), sub);
    QCOMPARE(position, 0);
    // Only this menu's own items by id and text.
    int index = -1;
    // Unlike the command search, this one does not enter submenus, so it finds Last.
    QVERIFY(menu.FindItemById(11, &index));
    QCOMPARE(index, 3);
    QVERIFY(!sub->FindItemById(10));
    // Upper and lower case make no difference to the text search.
    QVERIFY(menu.FindItemByText(QStringLiteral("LAST"), &index));
    QCOMPARE(index, 3);
    QVERIFY(!menu.FindItemByText(QStringLiteral("Inner")));

    QString text;
    QVERIFY(menu.GetItemText(0, &text, CTalMenu::ByPosition));
    // The escaped tab in the record has become a real one.
    QCOMPARE(text, QStringLiteral("Site\tAlt+S"));
    QVERIFY(menu.GetItemText(11, &text, 0));
    // Looking a text up by id follows the command search, so the inner item comes before Last.
    QCOMPARE(text, QStringLiteral("Inner"));
    // Position 4 is past the end, and position 1 is the separator, which has no text.
    QVERIFY(!menu.GetItemText(4, &text, CTalMenu::ByPosition));
    QVERIFY(!menu.GetItemText(1, &text, CTalMenu::ByPosition));
    QVERIFY(!menu.GetItemText(99, &text, 0));

    // By data, searching submenus.
    QCOMPARE(menu.FindItemByData(700), sub->actions().at(0));
    QVERIFY(menu.SetItemTextByData(700, QStringLiteral("Renamed")));
    QCOMPARE(sub->actions().at(0)->text(), QStringLiteral("Renamed"));
    // Renaming a folder changes the title of its submenu.
    QVERIFY(menu.SetItemTextByData(600, QStringLiteral("Folder 2")));
    QCOMPARE(sub->title(), QStringLiteral("Folder 2"));
    QVERIFY(menu.SetItemIconByData(500, Picture(32, Qt::red)));
    // A 32-pixel picture is brought down to the menu's 16.
    QCOMPARE(menu.FindItemByData(500)->icon().pixmap(16).size(), QSize(16, 16));
    QVERIFY(menu.DeleteItemByData(700));
    QVERIFY(!menu.FindItemByData(700));
    QVERIFY(!menu.SetItemTextByData(700, QStringLiteral("x")));
    // Data 0 means that none was given. Items without data must not be found by it.
    QVERIFY(!menu.FindItemByData(0));
    QVERIFY(menu.DeleteItemByData(600));
    // With the folder gone, the first item, the separator and Last remain.
    QCOMPARE(menu.ItemCount(), 3);
    // Position 1 is the separator, which can be deleted only this way, having no id of its own.
    QVERIFY(menu.DeleteMenu(1, CTalMenu::ByPosition));
    QCOMPARE(menu.ItemCount(), 2);
    QVERIFY(!menu.DeleteMenu(5, CTalMenu::ByPosition));

    // A plain separator at the top shifts every position.
    menu.AddSeparator(false);
    QVERIFY(menu.actions().first()->isSeparator());
    QVERIFY(menu.FindItemById(10, &index));
    QCOMPARE(index, 1);
    menu.DestroyItems();
    QCOMPARE(menu.ItemCount(), 0);
}

void MenusTest::checksAndRadios()
{
    CTalMenu menu;
    QVERIFY(menu.Create(QSize(24, 24), QSize(16, 16), QSize(16, 16)));
    CTalMenu *sub = menu.InsertPopup(QStringLiteral("Size"), -1);
    // The radio items live in a submenu, while the calls below go to the parent, so its search has
    // to reach them.
    for (int id = 20; id <= 23; ++id)
        sub->InsertItem(-1, QStringLiteral("Size %1").arg(id), id);
    menu.InsertItem(-1, QStringLiteral("Status bar"), 30);

    QVERIFY(menu.CheckItem(30, true));
    // An item first checked this way gets a check mark, one first set by the radio call a bullet.
    QCOMPARE(menu.CheckKindOf(menu.FindCommand(30)), CTalMenu::CheckMark);
    QVERIFY(menu.CheckRadioItem(20, 23, 22));
    QCOMPARE(sub->CheckKindOf(sub->FindCommand(22)), CTalMenu::RadioBullet);
    for (int id = 20; id <= 23; ++id)
        QCOMPARE(sub->FindCommand(id)->isChecked(), id == 22);
    // Each keeps the kind it was first given.
    QVERIFY(menu.CheckItem(22, true));
    QCOMPARE(sub->CheckKindOf(sub->FindCommand(22)), CTalMenu::RadioBullet);
    QVERIFY(menu.CheckRadioItem(30, 30, 30));
    QCOMPARE(menu.CheckKindOf(menu.FindCommand(30)), CTalMenu::CheckMark);
    // Another choice moves the bullet.
    QVERIFY(menu.CheckRadioItem(20, 23, 21));
    QVERIFY(sub->FindCommand(21)->isChecked());
    QVERIFY(!sub->FindCommand(22)->isChecked());
    // Id 30 exists in the menu but lies outside 20 to 23, so nothing is chosen.
    QVERIFY(!menu.CheckRadioItem(20, 23, 30));
    QVERIFY(!menu.CheckItem(99, true));
    QVERIFY(menu.EnableItem(21, false));
    QVERIFY(!sub->FindCommand(21)->isEnabled());
}

// The dark pixels of an item's icon cell.
static int DarkPixelsInCell(const QImage &image, const QRect &item, const QSize &cell)
{
    int dark = 0;
    for (int y = item.top(); y <= item.bottom(); ++y) {
        // Three pixels more than the cell's width are scanned, which must still end before the
        // label's text begins.
        for (int x = item.left(); x < item.left() + cell.width() + 3; ++x) {
            // Black strokes of a mark fall under this limit. Pure red has a grey value of 87 and
            // does not count, but pure blue, with 39, would.
            if (qGray(image.pixel(x, y)) < 80)
                ++dark;
        }
    }
    return dark;
}

void MenusTest::nestedMenuShownWithItsLook()
{
    // These images are shared by all menus, so they are set before the menu is shown and cleared
    // at the end of the test.
    CTalMenu::GetSmallCheckImages() = CTalMenuStyle::MakeCheckImages(QSize(16, 16));
    CTalMenu menu;
    QVERIFY(menu.Create(QSize(24, 24), QSize(16, 16), QSize(16, 16)));
    // Each row of this menu stands for one way of drawing: picture, check mark, check set
    // elsewhere, bold mark, disabled text, hot picture and disabled picture.
    QAction *withIcon = menu.InsertItem(-1, QStringLiteral("&Open\\tCtrl+O"), 1, {Picture(16, Qt::red)});
    QAction *checked = menu.InsertItem(-1, QStringLiteral("Status bar"), 2);
    QAction *bare = menu.InsertItem(-1, QStringLiteral("Checked elsewhere"), 3);
    menu.InsertItem(-1, QStringLiteral("Marked"), 4);
    QAction *grayed = menu.InsertItem(-1, QStringLiteral("Grayed"), 5);
    QAction *current =
        menu.InsertItem(-1, QStringLiteral("Current"), 6, {Picture(16, Qt::red), Picture(16, Qt::green)});
    QAction *grayedIcon = menu.InsertItem(-1, QStringLiteral("Grayed picture"), 7, {Picture(16, Qt::red)});
    QAction *separator = menu.AddSeparator();
    CTalMenu *sub = menu.InsertPopup(QStringLiteral("Text size"), -1, {Picture(16, Qt::blue)});
    for (int id = 10; id <= 12; ++id)
        sub->InsertItem(-1, QStringLiteral("Size %1").arg(id), id);
    QVERIFY(menu.CheckItem(2, true));
    // Checked on the action itself, past CheckItem, so the menu has had no chance to note a kind
    // for it.
    bare->setCheckable(true);
    bare->setChecked(true);
    QVERIFY(menu.MarkItemChecked(4));
    QVERIFY(menu.EnableItem(5, false));
    // Marking this one has to bring out its second picture, the green one.
    QVERIFY(menu.MarkItemChecked(6));
    QVERIFY(menu.EnableItem(7, false));
    QVERIFY(menu.CheckRadioItem(10, 12, 11));

    QVERIFY(!CTalMenu::IsTracking());
    // popup() returns at once, unlike TrackPopupMenu, so the test can look at the menu while it is
    // open.
    menu.popup(QPoint(40, 40));
    QTRY_VERIFY(menu.isVisible());
    QVERIFY(CTalMenu::IsTracking());

    // Items are as high as their cell, a separator half a menu bar.
    const QSize cell = menu.GetItemSize();
    // Four pixels of margin are needed on top of the cell.
    QVERIFY(menu.actionGeometry(withIcon).height() >= cell.height() + 4);
    // Half of the font's height plus 8: a font 16 high gives a separator of 12.
    QCOMPARE(menu.actionGeometry(separator).height(), (QFontMetrics(menu.font()).height() + 8) / 2);
    // The accelerator has a column of its own, past the longest label.
    QVERIFY(menu.actionGeometry(withIcon).width()
            > QFontMetrics(menu.font()).horizontalAdvance(QStringLiteral("Checked elsewhere Ctrl+O")));

    // Grabbed once the menu is visible, with its final layout, because the positions below come
    // from actionGeometry.
    const QImage shown = menu.grab().toImage();
    // The picture sits in the icon cell; a check made through the menu shows
    // its mark, and so does one made straight on the item.
    const QRect iconRow = menu.actionGeometry(withIcon);
    // Four pixels from the left, at mid-height, lies well inside a 16-pixel picture.
    QCOMPARE(QColor(shown.pixel(iconRow.left() + 4, iconRow.top() + iconRow.height() / 2)), QColor(Qt::red));
    QVERIFY(DarkPixelsInCell(shown, menu.actionGeometry(checked), cell) > 0);
    QVERIFY(DarkPixelsInCell(shown, menu.actionGeometry(bare), cell) > 0);
    // This item has neither picture nor check, so any dark pixel here would mean that the text
    // runs into the cell.
    QCOMPARE(DarkPixelsInCell(shown, menu.actionGeometry(grayed), cell), 0);
    // The current choice shows its hot picture; a disabled item none.
    const QRect currentRow = menu.actionGeometry(current);
    QCOMPARE(QColor(shown.pixel(currentRow.left() + 4, currentRow.top() + currentRow.height() / 2)),
             QColor(Qt::green));
    const QRect grayedRow = menu.actionGeometry(grayedIcon);
    // Where the picture would be, just the menu's background may show.
    QCOMPARE(QColor(shown.pixel(grayedRow.left() + 4, grayedRow.top() + grayedRow.height() / 2)),
             menu.palette().color(QPalette::Window));

    // Open the submenu; the flag stays while either is open.
    menu.setActiveAction(sub->menuAction());
    // The key is sent to the parent, whose active item is the one that opens the submenu.
    QTest::keyClick(&menu, Qt::Key_Right);
    QTRY_VERIFY(sub->isVisible());
    QVERIFY(CTalMenu::IsTracking());
    const QImage radios = sub->grab().toImage();
    // The chosen radio item has its bullet in the cell and its neighbour has nothing there.
    QVERIFY(DarkPixelsInCell(radios, sub->actionGeometry(sub->FindCommand(11)), cell) > 0);
    QCOMPARE(DarkPixelsInCell(radios, sub->actionGeometry(sub->FindCommand(10)), cell), 0);
    QTest::keyClick(sub, Qt::Key_Left);
    QTRY_VERIFY(!sub->isVisible());
    // The submenu has closed, but the parent is still open, so the flag must not be dropped yet.
    QVERIFY(CTalMenu::IsTracking());
    menu.hide();
    QTRY_VERIFY(!CTalMenu::IsTracking());

    // A menu deleted while open lets the flag go too.
    auto *doomed = new CTalMenu;
    doomed->InsertItem(-1, QStringLiteral("Gone"), 1);
    doomed->popup(QPoint(10, 10));
    QTRY_VERIFY(CTalMenu::IsTracking());
    // No hide comes before this, so the destructor has to release the flag, and the check below
    // does not wait for it.
    delete doomed;
    QVERIFY(!CTalMenu::IsTracking());
    // Leaves the shared list empty for the tests that follow.
    CTalMenu::GetSmallCheckImages().clear();
}

void MenusTest::drawStateRules_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("disabled");
    QTest::addColumn<bool>("hasIcon");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("flags");
    // Without a picture a check is drawn plainly, and being disabled does not change that.
    QTest::newRow("checked without picture") << true << false << false << true << "plainCheck";
    QTest::newRow("checked and disabled without picture") << true << true << false << false << "plainCheck";
    // With a picture, disabled wins over checked and selected, and no other flag is set beside it.
    QTest::newRow("disabled with picture") << false << true << true << true << "disabled";
    QTest::newRow("checked, disabled, with picture") << true << true << true << false << "disabled";
    // Selection counts only together with a picture, so this row has no flags.
    QTest::newRow("plain") << false << false << false << true << "";
    QTest::newRow("picture under the pointer") << false << false << true << true << "hasIcon selectedIcon";
    QTest::newRow("picture") << false << false << true << false << "hasIcon";
    QTest::newRow("checked picture") << true << false << true << false << "hasIcon";
}

void MenusTest::drawStateRules()
{
    QFETCH(bool, checked);
    QFETCH(bool, disabled);
    QFETCH(bool, hasIcon);
    QFETCH(bool, selected);
    QFETCH(QString, flags);
    const CTalMenuStyle::DrawState state = CTalMenuStyle::GetDrawState(checked, disabled, hasIcon, selected);
    // The flags are collected in a fixed order, and the strings in the table have to name them in
    // the same order.
    QStringList set;
    if (state.plainCheck)
        set << QStringLiteral("plainCheck");
    if (state.disabled)
        set << QStringLiteral("disabled");
    if (state.hasIcon)
        set << QStringLiteral("hasIcon");
    if (state.selectedIcon)
        set << QStringLiteral("selectedIcon");
    QCOMPARE(set.join(QLatin1Char(' ')), flags);
}

// A menu and its submenus take the program's dialog font, whatever font the
// desktop gives menus.
void MenusTest::menusUseTheProgramFont()
{
    // Seven points larger and italic, so that this font cannot pass for the dialog font.
    QFont desktopMenus = QApplication::font();
    desktopMenus.setPointSize(desktopMenus.pointSize() + 7);
    desktopMenus.setItalic(true);
    // Applies to the QMenu class only, and is set before the menus are made so that they meet it
    // when created.
    QApplication::setFont(desktopMenus, "QMenu");
    CTalMenu menu;
    CTalMenu *submenu = menu.InsertPopup(QStringLiteral("Sub"), -1);
    // Put back before the checks, because a failed one leaves the function at once and the changed
    // font would stay for later tests.
    QApplication::setFont(QApplication::font(), "QMenu");
    QCOMPARE(menu.font(), DialogHelpers::DefaultFont());
    QVERIFY(submenu);
    QCOMPARE(submenu->font(), DialogHelpers::DefaultFont());
}

// The class has Q_OBJECT and is declared in this source file, so its moc output has to be included
// here too.
TALIRO_TEST_MAIN(MenusTest)
#include "tst_menus.moc"
