/*
 * Checks the toolbar rules that work without a window. Tables filled by the _data methods drive
 * the look after a command, the button and menu entry that belong to a command id, and the reading
 * of one settings line; Qt Test runs the method of the same name once for each row. The
 * closed-window list is driven directly through its own calls. The settings tests work on a
 * document built in memory, and the round trip also sets up a home and the program paths, since
 * stored pictures depend on the program folder.
 */
#include "core/messages/CommandIds.h"
#include "core/program/CRegistry.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "gui/BarCommandRules.h"
#include "gui/ClosedWindowList.h"
#include "gui/ToolbarPanelSettings.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <memory>
#include <set>

using BarCommandRules::Look;

// Lets a Look travel in a QVariant, which is how addColumn and QFETCH store and fetch the cells.
// The macro has to stand outside any namespace and before the first use of the type.
Q_DECLARE_METATYPE(Look)

namespace {

// Sets only the address; the id of an entry is handed out by the list on Add.
WinMsgCom::TalUrl Url(const QString &href)
{
    WinMsgCom::TalUrl url;
    url.SetHref(href);
    return url;
}

XmlObj::Lines Section(const QStringList &items)
{
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program>"), -1);
    lines.Insert(QStringLiteral("<toolbar id=\"107\">"), -1);
    for (const QString &item : items)
        lines.Insert(item, -1);
    lines.Insert(QStringLiteral("</toolbar>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

} // namespace

// The bars' rules apart from their windows: the look after each command,
// the command-enabling table, the closed-window list and the panel's section.
class ToolbarRulesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void lookAfterCommand_data();
    void lookAfterCommand();
    void enableTarget_data();
    void enableTarget();
    void closedWindowsListAnAddressOnce();
    void closedWindowIdsStayInTheirRun();
    void settingsLineReads_data();
    void settingsLineReads();
    void settingsRoundTrip();
};

// The first number of a Look holds style and size together: 10 and 11 are classic small and large,
// 12 and 13 modern small and large. The second is the colour, 14 being black and white. A change
// of style thus moves the first number by 2 (13 to 11), a change of size by 1 (12 to 13), and
// neither touches the second.
void ToolbarRulesTest::lookAfterCommand_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<Look>("before");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<Look>("after");
    // Where nothing changes, the last cell is a filler that the test does not compare.
    QTest::newRow("classic on classic stays") << int(Command::ClassicIcons) << Look{11, 15} << false << Look{};
    QTest::newRow("classic on modern keeps size and colour") << int(Command::ClassicIcons) << Look{13, 16} << true << Look{11, 16};
    QTest::newRow("modern on modern stays") << int(Command::ModernIcons) << Look{12, 14} << false << Look{};
    QTest::newRow("modern on classic small") << int(Command::ModernIcons) << Look{10, 15} << true << Look{12, 15};
    QTest::newRow("black and white") << int(Command::BlackAndWhite) << Look{12, 16} << true << Look{12, 14};
    QTest::newRow("full colour again") << int(Command::FullColour) << Look{12, 16} << false << Look{};
    QTest::newRow("small on 13 keeps colour") << int(Command::SmallIcons) << Look{13, 15} << true << Look{12, 15};
    QTest::newRow("small on small") << int(Command::SmallIcons) << Look{10, 15} << false << Look{};
    QTest::newRow("large on 12") << int(Command::LargeIcons) << Look{12, 14} << true << Look{13, 14};
    QTest::newRow("large on 10") << int(Command::LargeIcons) << Look{10, 14} << true << Look{11, 14};
    // Large on large is a toggle back to small, 11 to 10, whereas small on small leaves the look
    // alone.
    QTest::newRow("large on large turns small") << int(Command::LargeIcons) << Look{11, 16} << true << Look{10, 16};
    QTest::newRow("band command is no look") << int(Command::MenuBar) << Look{12, 14} << false << Look{};
}

void ToolbarRulesTest::lookAfterCommand()
{
    QFETCH(int, command);
    QFETCH(Look, before);
    QFETCH(bool, changes);
    QFETCH(Look, after);
    const std::optional<Look> look = BarCommandRules::LookAfterCommand(command, before);
    // An empty result means that the look stays. This check comes first because a failed QCOMPARE
    // leaves the method, so an empty result is not dereferenced below.
    QCOMPARE(look.has_value(), changes);
    if (changes)
        QCOMPARE(*look, after);
}

// A target names the toolbar button and the menu command to switch together; 0 stands for none.
// Either id of a pair may be asked for: BackButton gives itself and Back, NewWindow gives
// NewWindowButton and itself.
void ToolbarRulesTest::enableTarget_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("known");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("menuCommand");
    QTest::newRow("menu id with button") << int(Command::NewWindow) << true << int(Command::NewWindowButton) << int(Command::NewWindow);
    QTest::newRow("button id") << int(Command::BackButton) << true << int(Command::BackButton) << int(Command::Back);
    QTest::newRow("stop") << int(Command::Stop) << true << int(Command::StopButton) << int(Command::Stop);
    QTest::newRow("menu only") << int(Command::SynchTextSize) << true << 0 << int(Command::SynchTextSize);
    QTest::newRow("auto refresh") << int(Command::AutoRefresh) << true << 0 << int(Command::AutoRefresh);
    // Two zeros on a known id differ from an unknown one: the id is accepted with nothing to
    // switch, while 4242 yields no target at all.
    QTest::newRow("accepted, changes nothing") << int(Command::HomeButton) << true << 0 << 0;
    QTest::newRow("tools button") << int(Command::ToolsButton) << true << 0 << 0;
    QTest::newRow("unknown") << 4242 << false << 0 << 0;
    // This id has a target of its own although its neighbours change nothing, so a check for the
    // whole run must let it through.
    QTest::newRow("full screen button inside the inert run") << int(Command::FullScreenButton) << true << int(Command::FullScreenButton) << int(Command::FullScreen);
}

void ToolbarRulesTest::enableTarget()
{
    QFETCH(int, id);
    QFETCH(bool, known);
    QFETCH(int, button);
    QFETCH(int, menuCommand);
    const std::optional<BarCommandRules::EnableTarget> target = BarCommandRules::EnableTargetOf(id);
    QCOMPARE(target.has_value(), known);
    // The parentheses around the braces keep their comma from splitting the macro's arguments.
    if (known)
        QCOMPARE(*target, (BarCommandRules::EnableTarget{button, menuCommand}));
}

// An address that differs only in the case of its scheme and host counts as the same one. Adding
// it again drops the old entry and makes a new one with a new id.
void ToolbarRulesTest::closedWindowsListAnAddressOnce()
{
    ClosedWindowList list;
    const int first = list.Add(Url(QStringLiteral("http://a.example/"))).added;
    list.Add(Url(QStringLiteral("http://b.example/")));
    const ClosedWindowList::Change again = list.Add(Url(QStringLiteral("HTTP://A.example/")));
    // The dropped id is reported along with the new one, so that a caller can take out whatever it
    // keeps under the old id.
    QCOMPARE(again.removed, QList<int>{first});
    QVERIFY(again.added != first);
    QCOMPARE(int(list.Entries().size()), 2);
    QCOMPARE(list.Entries().front().GetId(), again.added);
    QVERIFY(!list.Find(first));
    // The spelling of the latest add is the one kept, not that of the first.
    QCOMPARE(list.Find(again.added)->GetHref(), QStringLiteral("HTTP://A.example/"));
}

// Ids double as command ids, so they must stay between FirstLink and LastLinkCommand however many
// windows are closed.
void ToolbarRulesTest::closedWindowIdsStayInTheirRun()
{
    ClosedWindowList list;
    int oldest = 0;
    for (int i = 0; i < 300; ++i) {
        const ClosedWindowList::Change change = list.Add(Url(QStringLiteral("http://h%1.example/").arg(i)));
        QVERIFY(change.added >= int(Command::FirstLink) && change.added <= int(Command::LastLinkCommand));
        if (i == 0)
            oldest = change.added;
        // The 91st window pushes the oldest out.
        if (i == ClosedWindowList::MaxEntries)
            QCOMPARE(change.removed, QList<int>{oldest});
    }
    QCOMPARE(int(list.Entries().size()), ClosedWindowList::MaxEntries);
    // A set drops repeats, so a full count shows that no two listed entries share an id.
    std::set<int> ids;
    for (const WinMsgCom::TalUrl &entry : list.Entries())
        ids.insert(entry.GetId());
    QCOMPARE(int(ids.size()), ClosedWindowList::MaxEntries);
    // Newest first: of h0 to h299 the last 90 remain, so h299 leads and h210 (299 - 90 + 1) ends
    // the list.
    QCOMPARE(list.Entries().front().GetHref(), QStringLiteral("http://h299.example/"));
    QCOMPARE(list.Entries().back().GetHref(), QStringLiteral("http://h210.example/"));
}

// The flags fall to different sides. A bar is hidden only by the exact word "false", so "no" or a
// left-out attribute shows it; the background is on only for the exact "true", so "TRUE" leaves it
// off. A missing m_ImgCurSel reads as 0.
void ToolbarRulesTest::settingsLineReads_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("menu");
    QTest::addColumn<bool>("address");
    QTest::addColumn<bool>("background");
    QTest::addColumn<int>("current");
    QTest::newRow("shipped") << "<gui_item id=\"settings\" _isMenuVisible=\"true\" _isTalIconVisible=\"true\" "
                                "_isToolbarVisible=\"true\" _isAddressbarVisble=\"true\" _isSearchbarVisible=\"true\" "
                                "m_isSetBKImg=\"false\" m_ImgCurSel=\"0\"/>"
                             << true << true << false << 0;
    QTest::newRow("no is not false") << "<gui_item id=\"settings\" _isMenuVisible=\"no\" _isAddressbarVisble=\"false\" "
                                        "m_isSetBKImg=\"true\" m_ImgCurSel=\"2\"/>"
                                     << true << false << true << 2;
    QTest::newRow("TRUE is not true") << "<gui_item id=\"settings\" _isMenuVisible=\"false\" m_isSetBKImg=\"TRUE\"/>"
                                      << false << true << false << 0;
}

void ToolbarRulesTest::settingsLineReads()
{
    QFETCH(QString, line);
    QFETCH(bool, menu);
    QFETCH(bool, address);
    QFETCH(bool, background);
    QFETCH(int, current);
    XmlObj::Lines document = Section({line});
    ToolbarPanelSettings settings;
    QVERIFY(settings.Load(&document));
    QCOMPARE(settings.menuVisible, menu);
    QCOMPARE(settings.addressVisible, address);
    // No row hides the toolbar and two leave its attribute out, so shown is expected throughout.
    QCOMPARE(settings.toolbarVisible, true);
    QCOMPARE(settings.background.enabled, background);
    QCOMPARE(settings.background.current, current);
}

// Pictures under the program folder are stored as "<appdir>..." and come
// back under the folder of the day; other and old paths read as they are.
void ToolbarRulesTest::settingsRoundTrip()
{
    TestHome home;
    CRegistry::LoadPaths();
    const QString folder = CRegistry::GetAppFolder();
    // An empty folder would turn the first picture into a relative path, and the prefix checks
    // below would prove nothing.
    QVERIFY(!folder.isEmpty());
    ToolbarPanelSettings settings;
    settings.searchVisible = false;
    settings.background.enabled = true;
    settings.background.current = 1;
    settings.background.paths = {folder + QStringLiteral("pictures/sky.bmp"), QStringLiteral("/srv/art/sea.bmp")};
    // Makes 42 paths with the two above, more than the 32 that are stored, so that Save has to cut
    // the list.
    for (int i = 0; i < 40; ++i)
        settings.background.paths << QStringLiteral("/srv/art/%1.bmp").arg(i);
    XmlObj::Lines document = Section({});
    QVERIFY(settings.Save(&document));

    QStringList lines;
    // Trimmed, so that the comparisons do not hang on the indentation Save uses.
    for (const QString &line : document.GetList())
        lines << line.trimmed();
    QCOMPARE(lines.at(2), QStringLiteral("<gui_item id=\"settings\" _isMenuVisible=\"true\" _isTalIconVisible=\"true\" "
                                         "_isToolbarVisible=\"true\" _isAddressbarVisble=\"true\" "
                                         "_isSearchbarVisible=\"false\" m_isSetBKImg=\"true\" m_ImgCurSel=\"1\"/>"));
    // The placeholder's angle brackets are escaped, as a bare "<" is not allowed in an XML
    // attribute value.
    QCOMPARE(lines.at(3), QStringLiteral("<gui_item id=\"bmp\" path=\"&lt;appdir&gt;pictures/sky.bmp\"/>"));
    QCOMPARE(lines.at(4), QStringLiteral("<gui_item id=\"bmp\" path=\"/srv/art/sea.bmp\"/>"));
    // The settings line and 32 pictures.
    QCOMPARE(int(lines.size()), 2 + 1 + ToolbarPanelSettings::MaxStoredPaths + 2);

    // A fresh object, so that the values checked can come only from the document.
    ToolbarPanelSettings read;
    QVERIFY(read.Load(&document));
    QVERIFY(!read.searchVisible);
    QVERIFY(read.background.enabled);
    QCOMPARE(read.background.current, 1);
    QCOMPARE(read.background.paths.size(), ToolbarPanelSettings::MaxStoredPaths);
    QCOMPARE(read.background.paths.first(), folder + QStringLiteral("pictures/sky.bmp"));

    // A line written before the placeholder was escaped, and an old absolute path.
    XmlObj::Lines old = Section({QStringLiteral("<gui_item id=\"bmp\" path=\"<appdir>res\\back.bmp\"/>"),
                                 QStringLiteral("<gui_item id=\"bmp\" path=\"/home/me/old.bmp\"/>")});
    // The object still holds 32 paths here; only the two of this document may be left, so Load has
    // to replace the list and not add to it.
    QVERIFY(read.Load(&old));
    // The unescaped placeholder is still resolved, and the backslash after it becomes a slash.
    QCOMPARE(read.background.paths,
             QStringList({folder + QStringLiteral("res/back.bmp"), QStringLiteral("/home/me/old.bmp")}));
}

// The moc output is included after the class because a Q_OBJECT class in a source file has no
// header for moc to work from.
TALIRO_TEST_MAIN(ToolbarRulesTest)
#include "tst_toolbarrules.moc"
