/*
 * Checks which range each listed command id falls into and which menu and toolbar states are
 * worked out for a given frame. No frame window is built: a row carries a function that alters a
 * plain FrameSnapshot, and the test slot hands the result to CommandStates. The returned list of
 * states is folded into a Shown, whose maps hold the final state per id, and StateOf turns a
 * lookup into 1, 0 or -1 for comparison with the row. The snapshot is rebuilt for every row, so
 * rows do not depend on one another.
 */
#include "app/mainframe/CommandStates.h"
#include "app/mainframe/CommandTable.h"
#include "core/messages/CommandIds.h"
#include "core/options/PopupControlOptions.h"
#include "gui/CToolbarPanel.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

#include <functional>

using Range = CommandTable::Range;

// Lets the enum travel through QVariant, which is how addColumn and QFETCH pass it from the data
// slot to the test. The macro has to stand at global scope, so it cannot move into the unnamed
// namespace below.
Q_DECLARE_METATYPE(CommandTable::Range)

namespace {

// The states as the menu bar and the toolbar end up showing them: later
// states of an id win, a radio choice unchecks the rest of its group.
struct Shown
{
    // An id gets an entry in these maps only when some state names it. "Off" and "never mentioned"
    // therefore stay different, and many rows below depend on that difference.
    QHash<int, bool> enabled;
    QHash<int, bool> checked;
    QHash<int, bool> buttonChecked;
    QHash<int, bool> buttonEnabled;

    // Replays the list from front to back, so its order matters: a Check that comes after a Radio
    // on the same id overrides it, and the other way round.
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
                // Both ends of the group are included. With first 10, last 12 and id 11, the
                // entries become 10 off, 11 on and 12 off. An id outside first to last would leave
                // the whole group unchecked.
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
    // Rows that change nothing rely on these values. No text, the first colour and the modern
    // style are what make NoText, BlackAndWhite, ModernIcons and SmallIcons come out checked, so a
    // new default here shifts the expected results of those rows.
    FrameSnapshot frame;
    frame.hasBars = true;
    frame.textLabel = CToolbarPanel::TextNone;
    frame.toolbarColor = CToolbarPanel::ColorFull;
    frame.toolbarStyle = CToolbarPanel::StyleModern;
    frame.hasTaskPanel = true;
    frame.popupMode = PopupControlOptions::AllowAll;
    // One entry per content switch, all on. The size is taken from the table, so the list grows
    // with it and the row that turns off entry 3 has an entry to write to.
    frame.content = QList<bool>(CommandTable::ContentSwitches().size(), true);
    return frame;
}

using Change = std::function<void(FrameSnapshot &)>;

// -1 when the id gets no state at all.
int StateOf(const QHash<int, bool> &states, int id)
{
    // The contains test comes first because value() returns false for a missing key, which would
    // read as 0, an explicit "off", instead of -1.
    return states.contains(id) ? int(states.value(id)) : -1;
}

} // namespace

// Qt Test runs these slots in the order of declaration and calls the slot with the same name plus
// _data first to fill the rows. Rename both together, or QFETCH finds no columns.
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

// The rows probe mostly the ends of the ranges, plus ids that must belong to none. A named command
// can be among the latter: DuplicateWindow and StopAllWindows are expected to give Range::None.
void CommandTableTest::rangeOfIds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Range>("range");
    // One range may cover several separate blocks of ids. Claimed is expected for FirstClaimed and
    // LastClaimed, for HelpClaimed and again for the menus from FileMenu to LastMenuBarMenu.
    const QList<QPair<int, Range>> rows{
        {1999, Range::None},
        {Command::NewWindow, Range::Window},
        {Command::Exit, Range::Window},
        {Command::DuplicateWindow, Range::None},
        {2027, Range::None},
        {Command::ClassicIcons, Range::BarView},
        {Command::FullScreen, Range::BarView},
        {Command::SynchTextSize, Range::None},
        {Command::FirstFavoritesCommand, Range::Favourites},
        {Command::LastFavoritesCommand, Range::Favourites},
        {Command::FirstClaimed, Range::Claimed},
        {Command::LastClaimed, Range::Claimed},
        {2565, Range::None},
        {Command::FirstRecentUrl, Range::RecentHistory},
        {Command::HistoryPanel, Range::RecentHistory},
        {Command::History, Range::RecentHistory},
        {Command::StopAllWindows, Range::None},
        {Command::InternetOptions, Range::Options},
        {Command::LastOptionsCommand, Range::Options},
        {Command::OpenPageInNewWindow, Range::None},
        {Command::MinimizeAll, Range::TaskBar},
        {Command::TileHorizontally, Range::TaskBar},
        {Command::LastWindowCommand, Range::None},
        {Command::MaximizeAll, Range::MaximizeAllPopup},
        {Command::BlockedAddresses, Range::MaximizeAllPopup},
        {3599, Range::None},
        {Command::Help, Range::Help},
        {Command::CheckForUpdates, Range::Help},
        {Command::AboutTaliro, Range::Help},
        {Command::HelpClaimed, Range::Claimed},
        {Command::Restart, Range::Restart},
        {Command::RepairAndRestart, Range::Repair},
        {Command::UpdateOptions, Range::UpdateOptions},
        {Command::DesktopProperties, Range::DesktopProperties},
        {4549, Range::None},
        {Command::TrayRestoreDefault, Range::Tray},
        {Command::LastTrayCommand, Range::Tray},
        {Command::NewWindowButton, Range::ToolbarButton},
        {Command::LastToolbarButton, Range::ToolbarButton},
        {Command::SavePageButton, Range::None},
        {Command::FileMenu, Range::Claimed},
        {Command::LastMenuBarMenu, Range::Claimed},
        {Command::FirstLink, Range::LinkEntry},
        {Command::LastLinkCommand, Range::LinkEntry},
        {6999, Range::None},
        {Command::FirstFavoriteItem, Range::FavouritesMenuItem},
        {Command::MoreFavorites, Range::FavouritesMenuItem},
        {9001, Range::None},
        {Command::StartPage, Range::StartPage},
        {Command::About, Range::About},
    };
    // The row is named after the number, so a failure shows the id itself even where the table
    // above uses a constant.
    for (const auto &[id, range] : rows)
        QTest::addRow("%d", id) << id << range;
}

void CommandTableTest::rangeOfIds()
{
    QFETCH(int, id);
    QFETCH(Range, range);
    // Compared as plain integers, so a mismatch is printed with both numeric values.
    QCOMPARE(int(CommandTable::RangeOf(id)), int(range));
}

// Every command the menus and bars offer reaches a handler of the frame,
// Task Bar Options among them; none is left for the web windows.
void CommandTableTest::menuCommandsHaveHandlers()
{
    // Kept by hand: a command newly offered in a menu or on a bar is covered only once it is added
    // here. The test asks that a range exists, not which one; the table of rangeOfIds pins that
    // for some of these ids.
    const QList<int> offered{Command::NewWindow, Command::OpenAddress, Command::OpenFile, Command::OpenSession,
                             Command::FtpLogin, Command::CustomizePanels, Command::TaskBarOptions,
                             Command::FavoritesPanel, Command::AddToFavorites, Command::AddOpenWindowsToFavorites,
                             Command::OpenAllFavorites, Command::OrganizeFavorites, Command::HistoryPanel,
                             Command::History, Command::Options, Command::PopupOptions, Command::AllowPopupsFromSite,
                             Command::BlockedAddresses, Command::SendFeedback, Command::AboutTaliro,
                             Command::UpdateOptions, Command::FavoritesButton, Command::HistoryButton,
                             Command::FtpButton, Command::FeedsButton, Command::About};
    // The message carries the id because the loop would otherwise fail without telling which entry
    // was at fault. QVERIFY2 returns at the first failure, so later ids are not looked at in that
    // run.
    for (const int id : offered)
        QVERIFY2(CommandTable::RangeOf(id) != Range::None, qPrintable(QString::number(id)));
}

void CommandTableTest::popupAndTextSizeCommands()
{
    const QList<QPair<int, int>> popups{{Command::AllowAllPopups, PopupControlOptions::AllowAll},
                                        {Command::BlockAllPopups, PopupControlOptions::BlockAll},
                                        {Command::BlockUnrequestedPopups, PopupControlOptions::BlockUnrequested}};
    // Tested in both directions, so the two functions must stay each other's inverse for these
    // three modes.
    for (const auto &[command, mode] : popups) {
        QCOMPARE(CommandTable::PopupModeOf(command), mode);
        QCOMPARE(CommandTable::PopupCommandOf(mode), command);
    }
    // Sizes 1 to 5 map to the five commands in rising order. Values outside that span, here 0 and
    // 9, fall back to medium, so an odd size still gives a valid command.
    const QList<QPair<int, int>> sizes{{1, Command::TextSmallest}, {2, Command::TextSmaller}, {3, Command::TextMedium},
                                       {4, Command::TextLarger},   {5, Command::TextLargest}, {0, Command::TextMedium},
                                       {9, Command::TextMedium}};
    for (const auto &[size, command] : sizes)
        QCOMPARE(CommandTable::TextSizeCommandOf(size), command);
}

void CommandTableTest::checks_data()
{
    // The column "checked" is the menu state of the id and "buttonChecked" its toolbar state; both
    // use 1, 0 and -1 as StateOf returns them. A -1 is a real expectation: the update must not
    // mention the id on that side at all.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("checked");
    QTest::addColumn<int>("buttonChecked");

    const Change none = [](FrameSnapshot &) {};
    // The plain frame has bars, so a hidden band must give an explicit "off". In the row without
    // bars the same id gets no state instead.
    QTest::newRow("menu band hidden") << none << int(Command::MenuBar) << 0 << -1;
    QTest::newRow("menu band shown") << Change([](FrameSnapshot &f) { f.menuBand = true; }) << int(Command::MenuBar) << 1 << -1;
    QTest::newRow("no bars: no band state") << Change([](FrameSnapshot &f) { f.hasBars = false; }) << int(Command::MenuBar) << -1 << -1;
    QTest::newRow("no text labels") << none << int(Command::NoText) << 1 << -1;
    QTest::newRow("text on the right") << Change([](FrameSnapshot &f) { f.textLabel = CToolbarPanel::TextRight; })
                                       << int(Command::NoText) << 0 << -1;
    // The colour radio follows the bar's colour order from its first item.
    QTest::newRow("first colour") << none << int(Command::BlackAndWhite) << 1 << -1;
    // The pairing goes by position, not by name: ColorFull marks the first item of the group and
    // ColorGrey the third.
    QTest::newRow("third colour") << Change([](FrameSnapshot &f) { f.toolbarColor = CToolbarPanel::ColorGrey; })
                                  << int(Command::FullColour) << 1 << -1;
    QTest::newRow("classic large icons")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassicLarge; }) << int(Command::LargeIcons) << 1 << -1;
    QTest::newRow("modern icons are not classic") << none << int(Command::ClassicIcons) << 0 << -1;
    // The style in force is marked in both of its pairs.
    QTest::newRow("modern icons marked") << none << int(Command::ModernIcons) << 1 << -1;
    // Modern counts as a small style: with it in force SmallIcons is checked and LargeIcons is
    // explicitly unchecked. StyleClassicLarge is the one that marks LargeIcons.
    QTest::newRow("small icons marked") << none << int(Command::SmallIcons) << 1 << -1;
    QTest::newRow("large icons unmarked") << none << int(Command::LargeIcons) << 0 << -1;
    QTest::newRow("classic icons marked")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassic; }) << int(Command::ClassicIcons) << 1 << -1;
    QTest::newRow("modern icons unmarked then")
        << Change([](FrameSnapshot &f) { f.toolbarStyle = CToolbarPanel::StyleClassicLarge; }) << int(Command::ModernIcons) << 0 << -1;
    QTest::newRow("bars unlocked") << none << int(Command::LockBars) << 0 << -1;
    QTest::newRow("bars locked") << Change([](FrameSnapshot &f) { f.barsLocked = true; }) << int(Command::LockBars) << 1 << -1;
    // The flag sidePanels feeds two ids. SidePanels has a menu state and no button state,
    // PanelsButton in the next row the reverse.
    QTest::newRow("side panels, their button")
        << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << int(Command::SidePanels) << 1 << -1;
    QTest::newRow("panels button") << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << int(Command::PanelsButton) << -1 << 1;
    QTest::newRow("no task panel: no task bar state")
        << Change([](FrameSnapshot &f) { f.hasTaskPanel = false; }) << int(Command::TaskBar) << -1 << -1;
    QTest::newRow("clock") << Change([](FrameSnapshot &f) { f.clock = true; }) << int(Command::Clock) << 1 << -1;
    QTest::newRow("full screen and its button")
        << Change([](FrameSnapshot &f) { f.fullScreen = true; }) << int(Command::FullScreen) << 1 << -1;
    QTest::newRow("maximize-all button") << Change([](FrameSnapshot &f) { f.maximizeAll = true; }) << int(Command::MaximizeAllButton) << -1 << 1;
    QTest::newRow("lock button") << Change([](FrameSnapshot &f) { f.locked = true; }) << int(Command::LockButton) << -1 << 1;
    // History uses one id for both its menu item and its button, so both columns are filled here.
    // Feeds has two ids, FeedsPanel for the item and FeedsButton for the button, and each shows -1
    // on the other side.
    QTest::newRow("history button, another page in front")
        << Change([](FrameSnapshot &f) { f.sidePanels = true; }) << int(Command::HistoryButton) << 0 << 0;
    QTest::newRow("history item, history in front") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.historyInFront = true;
    }) << int(Command::HistoryButton) << 1 << 1;
    // History and feeds count as shown only when three things hold together: the side panels are
    // on, they are not folded, and the page is in front. This row breaks the second condition; the
    // hidden-panels rows further down break the first.
    QTest::newRow("history button, history in front of the folded panels") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.sidePanelsFolded = true;
        f.historyInFront = true;
    }) << int(Command::HistoryButton) << 0 << 0;
    QTest::newRow("feeds button, feeds in front of the folded panels") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.sidePanelsFolded = true;
        f.feedsInFront = true;
    }) << int(Command::FeedsButton) << -1 << 0;
    QTest::newRow("feeds item, feeds in front of the folded panels") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.sidePanelsFolded = true;
        f.feedsInFront = true;
    }) << int(Command::FeedsPanel) << 0 << -1;
    // Unlike the page buttons, the panels button ignores folding and follows sidePanels alone.
    QTest::newRow("panels button on the folded panels") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.sidePanelsFolded = true;
    }) << int(Command::PanelsButton) << -1 << 1;
    QTest::newRow("history button, history in front of hidden panels")
        << Change([](FrameSnapshot &f) { f.historyInFront = true; }) << int(Command::HistoryButton) << 0 << 0;
    QTest::newRow("feeds button, history in front") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.historyInFront = true;
    }) << int(Command::FeedsButton) << -1 << 0;
    QTest::newRow("feeds button, feeds in front") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.feedsInFront = true;
    }) << int(Command::FeedsButton) << -1 << 1;
    QTest::newRow("feeds button, feeds in front of hidden panels")
        << Change([](FrameSnapshot &f) { f.feedsInFront = true; }) << int(Command::FeedsButton) << -1 << 0;
    QTest::newRow("feeds item, feeds in front") << Change([](FrameSnapshot &f) {
        f.sidePanels = true;
        f.feedsInFront = true;
    }) << int(Command::FeedsPanel) << 1 << -1;
    QTest::newRow("feeds item, feeds in front of hidden panels")
        << Change([](FrameSnapshot &f) { f.feedsInFront = true; }) << int(Command::FeedsPanel) << 0 << -1;
    // The feeds item does not depend on the bars, whereas MenuBar loses its state without them.
    QTest::newRow("feeds item without bars") << Change([](FrameSnapshot &f) {
        f.hasBars = false;
        f.sidePanels = true;
        f.feedsInFront = true;
    }) << int(Command::FeedsPanel) << 1 << -1;
    QTest::newRow("block unrequested popups")
        << Change([](FrameSnapshot &f) { f.popupMode = PopupControlOptions::BlockUnrequested; }) << int(Command::BlockUnrequestedPopups) << 1 << -1;
    QTest::newRow("allow popups unchecked then")
        << Change([](FrameSnapshot &f) { f.popupMode = PopupControlOptions::BlockUnrequested; }) << int(Command::AllowAllPopups) << 0 << -1;
    // The "off" item is checked when its switch is false. Entry 3 is the pictures switch, so
    // reordering the content switches means changing this index as well.
    QTest::newRow("pictures off") << Change([](FrameSnapshot &f) { f.content[3] = false; }) << int(Command::PicturesOff) << 1 << -1;
    QTest::newRow("scripts on") << none << int(Command::ScriptsOn) << 1 << -1;
    QTest::newRow("online") << none << int(Command::WorkOffline) << 0 << -1;
    QTest::newRow("working offline") << Change([](FrameSnapshot &f) { f.offline = true; }) << int(Command::WorkOffline) << 1 << -1;
}

void CommandTableTest::checks()
{
    QFETCH(Change, change);
    QFETCH(int, id);
    QFETCH(int, checked);
    QFETCH(int, buttonChecked);
    FrameSnapshot frame = PlainFrame();
    change(frame);
    // The full update is the reference; the two narrower updates below are measured against it for
    // the same snapshot.
    const Shown shown(CommandStates::Checks(frame));
    QCOMPARE(StateOf(shown.checked, id), checked);
    QCOMPARE(StateOf(shown.buttonChecked, id), buttonChecked);
    // Whole maps are compared, not just the id of the row, so a button that one function reports
    // and the other leaves out fails the test in any row.
    QCOMPARE(Shown(CommandStates::ButtonChecks(frame)).buttonChecked, shown.buttonChecked);
    // What the side panels refresh on their own agrees with the full update.
    const Shown panels(CommandStates::SidePanelChecks(frame));
    // The button states must match completely here too, including buttons that have nothing to do
    // with the panels, such as MaximizeAllButton and LockButton.
    QCOMPARE(panels.buttonChecked, shown.buttonChecked);
    // Menu checks need only be a subset: the loop visits just the ids the side panels report. An
    // id missing from the full update reads as -1 there and fails.
    for (auto it = panels.checked.cbegin(); it != panels.checked.cend(); ++it)
        QCOMPARE(StateOf(shown.checked, it.key()), int(it.value()));
}

void CommandTableTest::enables_data()
{
    // The column "checked" is here because the list from Enables also carries check states, for
    // the text size commands. For rows about enabling alone it is -1.
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("enabled");
    QTest::addColumn<int>("checked");

    const Change none = [](FrameSnapshot &) {};
    const Change window = [](FrameSnapshot &f) { f.windows = true; };
    QTest::newRow("duplicate window needs a window") << none << int(Command::DuplicateWindow) << 0 << -1;
    QTest::newRow("duplicate window with one") << window << int(Command::DuplicateWindow) << 1 << -1;
    QTest::newRow("page button needs a window") << none << int(Command::LastPageButton) << 0 << -1;
    QTest::newRow("stop all with a window") << window << int(Command::StopAllWindows) << 1 << -1;
    // Exit lies outside the ids this update deals with, so it must get no state rather than an
    // enabled one.
    QTest::newRow("outside the page ranges") << none << int(Command::Exit) << -1 << -1;
    QTest::newRow("page errors with a window") << window << int(Command::PageErrors) << 1 << -1;
    // These commands must not be mentioned even with a window open. A stray disabling state would
    // give 0 and fail the row.
    QTest::newRow("ftp login is built") << window << int(Command::FtpLogin) << -1 << -1;
    QTest::newRow("open session is built") << window << int(Command::OpenSession) << -1 << -1;
    QTest::newRow("task bar options is offered") << none << int(Command::TaskBarOptions) << -1 << -1;
    // Tiling depends on the captions and not on a window: it is enabled in the plain frame, which
    // has none, and disabled once captionsEnabled is set.
    QTest::newRow("tile without captions") << none << int(Command::TileVertically) << 1 << -1;
    QTest::newRow("no tile with captions") << Change([](FrameSnapshot &f) { f.captionsEnabled = true; }) << int(Command::TileVertically) << 0
                                           << -1;
    // Without a window the command is disabled and its check is left out altogether, although
    // synchText is set. With a window, as in the next row, both are reported.
    QTest::newRow("no text size without a window")
        << Change([](FrameSnapshot &f) { f.synchText = true; }) << int(Command::SynchTextSize) << 0 << -1;
    QTest::newRow("same text size in every window") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.synchText = true;
    }) << int(Command::SynchTextSize) << 1 << 1;
    // Size 4 goes to TextLarger, as in popupAndTextSizeCommands. The next row uses the same
    // snapshot to make sure that medium, a member of the same group, ends up unchecked.
    QTest::newRow("larger text") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.textSize = 4;
    }) << int(Command::TextLarger) << 1 << 1;
    QTest::newRow("medium text unchecked then") << Change([](FrameSnapshot &f) {
        f.windows = true;
        f.textSize = 4;
    }) << int(Command::TextMedium) << 1 << 0;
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
    QCOMPARE(StateOf(shown.buttonEnabled, Command::OpenButton), 1);
}

// The moc file is included after this because the class with Q_OBJECT is defined in this source
// file and not in a header.
TALIRO_TEST_GUILESS_MAIN(CommandTableTest)
#include "tst_commandtable.moc"
