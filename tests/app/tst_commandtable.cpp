#include "app/mainframe/CommandStates.h"
#include "app/mainframe/CommandTable.h"
#include "core/options/PopupControlOptions.h"
#include "gui/CToolbarPanel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <functional>

using Range = CommandTable::Range;

Q_DECLARE_METATYPE(CommandTable::Range)

namespace {

// The states as the menu bar and the toolbar end up showing them: later
// states of an id win, a radio choice unchecks the rest of its group.
struct Shown
{
    QHash<int, bool> enabled;
    QHash<int, bool> checked;
    QHash<int, bool> buttonChecked;
    QHash<int, bool> buttonEnabled;

    explicit Shown(const QList<CommandState> &states)
    {
        for (const CommandState &state : states) {
            switch (state.kind) {
            case CommandState::Enable:
                enabled[state.id] = state.on;
                break;
            case CommandState::Check:
                checked[state.id] = state.on;
                break;
            case CommandState::Radio:
                for (int id = state.first; id <= state.last; ++id)
                    checked[id] = id == state.id;
                break;
            case CommandState::ButtonCheck:
                buttonChecked[state.id] = state.on;
                break;
            case CommandState::ButtonEnable:
                buttonEnabled[state.id] = state.on;
                break;
            }
        }
    }
};

// A frame with its bars and task panel, no web window, everything off.
FrameSnapshot PlainFrame()
{
    FrameSnapshot frame;
    frame.hasBars = true;
    frame.textLabel = CToolbarPanel::TextNone;
    frame.toolbarColor = CToolbarPanel::ColorFull;
    frame.toolbarStyle = CToolbarPanel::StyleModern;
    frame.hasTaskPanel = true;
    frame.popupMode = PopupControlOptions::AllowAll;
    frame.content = QList<bool>(CommandTable::ContentSwitches().size(), true);
    return frame;
}

using Change = std::function<void(FrameSnapshot &)>;

// -1 when the id gets no state at all.
int StateOf(const QHash<int, bool> &states, int id)
{
    return states.contains(id) ? int(states.value(id)) : -1;
}

} // namespace

class CommandTableTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void rangeOfIds_data();
    void rangeOfIds();
    void menuCommandsHaveHandlers();
    void popupAndTextSizeCommands();
    void checks_data();
    void checks();
    void enables_data();
    void enables();
};

void CommandTableTest::rangeOfIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Range>("range");
    const QList<QPair<int, Range>> rows{
        {1999, Range::None},          {2000, Range::Window},
        {2008, Range::Window},        {2009, Range::None},
        {2027, Range::None},          {2028, Range::BarView},
        {2242, Range::BarView},       {2243, Range::None},
        {2254, Range::Favourites},    {2561, Range::Favourites},
        {2562, Range::Claimed},       {2564, Range::Claimed},
        {2565, Range::None},          {2570, Range::RecentHistory},
        {2671, Range::RecentHistory}, {2672, Range::RecentHistory}, {3010, Range::None},
        {3011, Range::Options},       {3441, Range::Options},
        {3442, Range::None},          {3443, Range::TaskBar},
        {3450, Range::TaskBar},       {3590, Range::None},
        {3591, Range::MaximizeAllPopup}, {3598, Range::MaximizeAllPopup},
        {3599, Range::None},          {3600, Range::Help},
        {3605, Range::Help},          {3606, Range::Help},
        {3607, Range::Claimed},       {3608, Range::Restart},
        {3619, Range::Repair},        {3620, Range::UpdateOptions},
        {3871, Range::DesktopProperties}, {4549, Range::None},
        {4550, Range::Tray},          {4600, Range::Tray},
        {5000, Range::ToolbarButton}, {5049, Range::ToolbarButton},
        {5050, Range::None},          {5100, Range::Claimed},
        {5150, Range::Claimed},       {5800, Range::LinkEntry},
        {5900, Range::LinkEntry},     {6999, Range::None},
        {7000, Range::FavouritesMenuItem}, {9000, Range::FavouritesMenuItem},
        {9001, Range::None},          {10942, Range::StartPage},
        {57664, Range::About},
    };
    for (const auto &[id, range] : rows)
        QTest::addRow("%d", id) << id << range;
}

void CommandTableTest::rangeOfIds()
{
    QFETCH(int, id);
    QFETCH(Range, range);
    QCOMPARE(int(CommandTable::RangeOf(id)), int(range));
}

// Every command the menus and bars offer reaches a handler of the frame,
// Task Bar Options among them; none is left for the web windows.
void CommandTableTest::menuCommandsHaveHandlers()
{
    for (const int id : {2000, 2002, 2003, 2004, 2005, 2044, 2104, 2255, 2256, 2257, 2258, 2259, 2671, 2672,
                         3012, 3596, 3597, 3598, 3603, 3606, 3620, 5003, 5004, 5013, 5021, 57664})
        QVERIFY2(CommandTable::RangeOf(id) != Range::None, qPrintable(QString::number(id)));
}

void CommandTableTest::popupAndTextSizeCommands()
{
    const QList<QPair<int, int>> popups{{3592, PopupControlOptions::AllowAll},
                                        {3593, PopupControlOptions::BlockAll},
                                        {3594, PopupControlOptions::BlockUnrequested}};
    for (const auto &[command, mode] : popups) {
        QCOMPARE(CommandTable::PopupModeOf(command), mode);
        QCOMPARE(CommandTable::PopupCommandOf(mode), command);
    }
    const QList<QPair<int, int>> sizes{{1, 2244}, {2, 2245}, {3, 2246}, {4, 2247}, {5, 2248}, {0, 2246}, {9, 2246}};
    for (const auto &[size, command] : sizes)
        QCOMPARE(CommandTable::TextSizeCommandOf(size), command);
}

void CommandTableTest::checks_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("buttonChecked");

    const Change none = [](FrameSnapshot &) {};
    QTest::newRow("menu band hidden") << none << 2035 << 0 << -1;
    QTest::newRow("menu band shown") << Change([](FrameSnapshot &f) { f.menuBand = true; }) << 2035 << 1 << -1;
    QTest::newRow("no bars: no band state") << Change([](FrameSnapshot &f) { f.hasBars = false; }) << 2035 << -1 << -1;
    QTest::newRow("no text labels") << none << 2041 << 1 << -1;
    QTest::newRow("text on the right") << Change([](FrameSnapshot &f) { f.textLabel = CToolbarPanel::TextRight; })
                                       << 2041 << 0 << -1;
    // The colour radio follows the bar's colour order from its first item.
    QTest::newRow("first colour") << none << 2030 << 1 << -1;
    QTest::newRow("third colour") << Change([](FrameSnapshot &f) { f.toolbarColor = CToolbarPanel::ColorGrey; })
                                  << 2032 << 1 << -1;
    QTest::newRow("classic large icons")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassicLarge; }) << 2034 << 1 << -1;
    QTest::newRow("modern icons are not classic") << none << 2028 << 0 << -1;
    // The style in force is marked in both of its pairs.
    QTest::newRow("modern icons marked") << none << 2029 << 1 << -1;
    QTest::newRow("small icons marked") << none << 2033 << 1 << -1;
    QTest::newRow("large icons unmarked") << none << 2034 << 0 << -1;
    QTest::newRow("classic icons marked")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassic; }) << 2028 << 1 << -1;
    QTest::newRow("modern icons unmarked then")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassicLarge; }) << 2029 << 0 << -1;
    QTest::newRow("side panels, their button")
        << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << 2043 << 1 << -1;
    QTest::newRow("panels button") << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << 5002 << -1 << 1;
    QTest::newRow("no task panel: no task bar state")
        << Change([](FrameSnapshot &f) { f.hasTaskPanel = false; }) << 2102 << -1 << -1;
    QTest::newRow("clock") << Change([](FrameSnapshot &f) { f.clock = true; }) << 2103 << 1 << -1;
    QTest::newRow("full screen and its button")
        << Change([](FrameSnapshot &f) { f.fullScreen = true; }) << 2242 << 1 << -1;
    QTest::newRow("maximize-all button") << Change([](FrameSnapshot &f) { f.maximizeAll = true; }) << 5016 << -1 << 1;
    QTest::newRow("lock button") << Change([](FrameSnapshot &f) { f.locked = true; }) << 5017 << -1 << 1;
    QTest::newRow("history button stays unchecked")
        << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << 5004 << -1 << 0;
    QTest::newRow("block unrequested popups")
        << Change([](FrameSnapshot &f) { f.popupMode = PopupControlOptions::BlockUnrequested; }) << 3594 << 1 << -1;
    QTest::newRow("allow popups unchecked then")
        << Change([](FrameSnapshot &f) { f.popupMode = PopupControlOptions::BlockUnrequested; }) << 3592 << 0 << -1;
    QTest::newRow("pictures off") << Change([](FrameSnapshot &f) { f.content[3] = false; }) << 3041 << 1 << -1;
    QTest::newRow("scripts on") << none << 3022 << 1 << -1;
    QTest::newRow("online") << none << 2006 << 0 << -1;
    QTest::newRow("working offline") << Change([](FrameSnapshot &f) { f.offline = true; }) << 2006 << 1 << -1;
}

void CommandTableTest::checks()
{
    QFETCH(Change, change);
    QFETCH(int, id);
    QFETCH(int, checked);
    QFETCH(int, buttonChecked);
    FrameSnapshot frame = PlainFrame();
    change(frame);
    const Shown shown(CommandStates::Checks(frame));
    QCOMPARE(StateOf(shown.checked, id), checked);
    QCOMPARE(StateOf(shown.buttonChecked, id), buttonChecked);
    QCOMPARE(Shown(CommandStates::ButtonChecks(frame)).buttonChecked, shown.buttonChecked);
}

void CommandTableTest::enables_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("checked");

    const Change none = [](FrameSnapshot &) {};
    const Change window = [](FrameSnapshot &f) { f.windows = true; };
    QTest::newRow("duplicate window needs a window") << none << 2009 << 0 << -1;
    QTest::newRow("duplicate window with one") << window << 2009 << 1 << -1;
    QTest::newRow("page button needs a window") << none << 5099 << 0 << -1;
    QTest::newRow("stop all with a window") << window << 3010 << 1 << -1;
    QTest::newRow("outside the page ranges") << none << 2008 << -1 << -1;
    QTest::newRow("page errors with a window") << window << 2249 << 1 << -1;
    QTest::newRow("ftp login is built") << window << 2005 << -1 << -1;
    QTest::newRow("open session is built") << window << 2004 << -1 << -1;
    QTest::newRow("task bar options is offered") << none << 2104 << -1 << -1;
    QTest::newRow("tile without captions") << none << 3449 << 1 << -1;
    QTest::newRow("no tile with captions") << Change([](FrameSnapshot &f) { f.captionsEnabled = true; }) << 3449 << 0
                                           << -1;
    QTest::newRow("no text size without a window")
        << Change([](FrameSnapshot &f) { f.synchText = true; }) << 2243 << 0 << -1;
    QTest::newRow("same text size in every window") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.synchText = true;
    }) << 2243 << 1 << 1;
    QTest::newRow("larger text") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.textSize = 4;
    }) << 2247 << 1 << 1;
    QTest::newRow("medium text unchecked then") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.textSize = 4;
    }) << 2246 << 1 << 0;
}

void CommandTableTest::enables()
{
    QFETCH(Change, change);
    QFETCH(int, id);
    QFETCH(int, enabled);
    QFETCH(int, checked);
    FrameSnapshot frame = PlainFrame();
    change(frame);
    const Shown shown(CommandStates::Enables(frame));
    QCOMPARE(StateOf(shown.enabled, id), enabled);
    QCOMPARE(StateOf(shown.checked, id), checked);
    // The Open button keeps its menu of the ways to open.
    QCOMPARE(StateOf(shown.buttonEnabled, 5001), 1);
}

TALIRO_TEST_GUILESS_MAIN(CommandTableTest)
#include "tst_commandtable.moc"
