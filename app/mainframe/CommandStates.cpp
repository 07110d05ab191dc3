/*
 * Turns a frame snapshot into lists of command states, without touching a menu or toolbar itself.
 * Checks and SidePanelChecks both end with the result of ButtonChecks, so menu marks and pressed
 * buttons come from the same snapshot. Enables is separate and covers availability, plus the marks
 * that make sense only with windows. All results depend on the snapshot and the command tables
 * alone.
 */
#include "app/mainframe/CommandStates.h"

#include "app/mainframe/CommandTable.h"
#include "core/messages/CommandIds.h"
#include "gui/CToolbarPanel.h"

namespace {

CommandState Check(int id, bool on)
{
    return {CommandState::Check, id, on};
}

CommandState Enable(int id, bool on)
{
    return {CommandState::Enable, id, on};
}

// The chosen command travels in id, between the group's bounds in first and last; the flag is
// fixed at true because the choice itself says what is marked.
CommandState Radio(int first, int last, int chosen)
{
    return {CommandState::Radio, chosen, true, first, last};
}

// A panel's button is pressed while its page shows: in front, with the
// side panels out and not folded to their strip. Pressed, the button goes
// back to the favourites; on the strip it brings the bar out on its page.
bool Showing(const FrameSnapshot &frame, bool inFront)
{
    return frame.sidePanels && !frame.sidePanelsFolded && inFront;
}

} // namespace

QList<CommandState> CommandStates::Checks(const FrameSnapshot &frame)
{
    QList<CommandState> states;
    // Without bars these marks are left out of the list altogether, not sent as unchecked.
    if (frame.hasBars) {
        states << Check(Command::MenuBar, frame.menuBand) << Check(Command::Toolbar, frame.toolbarBand)
               << Check(Command::AddressBar, frame.addressBand) << Check(Command::SearchBar, frame.searchBand)
               << Check(Command::LockBars, frame.barsLocked)
               << Radio(Command::TextOnTheRight, Command::NoText,
                        Command::TextOnTheRight + frame.textLabel - CToolbarPanel::TextRight)
               << Radio(Command::BlackAndWhite, Command::FullColour,
                        Command::BlackAndWhite + frame.toolbarColor - CToolbarPanel::ColorFull);
        // The style in force carries the mark in both pairs: classic or
        // modern, small or large.
        const int style = frame.toolbarStyle;
        // Two independent tests split one style value: StyleClassicLarge marks ClassicIcons and
        // LargeIcons. A value matching none of the named styles counts as modern and small.
        const bool classic = style == CToolbarPanel::StyleClassic || style == CToolbarPanel::StyleClassicLarge;
        const bool large = style == CToolbarPanel::StyleClassicLarge || style == CToolbarPanel::StyleModernLarge;
        states << Radio(Command::ClassicIcons, Command::ModernIcons, classic ? Command::ClassicIcons : Command::ModernIcons)
               << Radio(Command::SmallIcons, Command::LargeIcons, large ? Command::LargeIcons : Command::SmallIcons);
    }
    states << Check(Command::WorkOffline, frame.offline) << Check(Command::SidePanels, frame.sidePanels)
           << Check(Command::HistoryButton, Showing(frame, frame.historyInFront))
           << Check(Command::FeedsPanel, Showing(frame, frame.feedsInFront))
           << Check(Command::FileTransfers, frame.transferPanel);
    if (frame.hasTaskPanel)
        states << Check(Command::TaskBar, frame.taskBar) << Check(Command::Clock, frame.clock);
    states << Check(Command::FullScreen, frame.fullScreen) << Check(Command::MaximizeAll, frame.maximizeAll)
           << Radio(Command::AllowAllPopups, Command::BlockUnrequestedPopups,
                    CommandTable::PopupCommandOf(frame.popupMode))
           << Check(Command::BlockPageDialogs, frame.blockPageDialogs);
    const QList<CommandTable::ContentSwitch> &switches = CommandTable::ContentSwitches();
    // Switches and snapshot values are paired by position, so both lists must keep the same order;
    // the shorter one ends the loop.
    for (int i = 0; i < switches.size() && i < frame.content.size(); ++i) {
        // The off command must have the id right after the on command: with on at 500, a false
        // value marks 501 in the group 500 to 501.
        const int on = switches.at(i).onCommand;
        states << Radio(on, on + 1, frame.content.at(i) ? on : on + 1);
    }
    // The flag is inverted: these commands are available only while captions are off.
    for (const int id : CommandTable::CaptionlessCommands())
        states << Enable(id, !frame.captionsEnabled);
    return states + ButtonChecks(frame);
}

QList<CommandState> CommandStates::ButtonChecks(const FrameSnapshot &frame)
{
    // With no bars there are no buttons to press, and callers can append the empty list as it is.
    if (!frame.hasBars)
        return {};
    return {
        {CommandState::ButtonCheck, Command::PanelsButton, frame.sidePanels},
        {CommandState::ButtonCheck, Command::HistoryButton, Showing(frame, frame.historyInFront)},
        {CommandState::ButtonCheck, Command::FullScreenButton, frame.fullScreen},
        {CommandState::ButtonCheck, Command::MaximizeAllButton, frame.maximizeAll},
        {CommandState::ButtonCheck, Command::LockButton, frame.locked},
        {CommandState::ButtonCheck, Command::FeedsButton, Showing(frame, frame.feedsInFront)},
    };
}

// A shorter list for when only the panel in front or its folding changes. It omits the SidePanels
// menu mark, which only Checks supplies.
QList<CommandState> CommandStates::SidePanelChecks(const FrameSnapshot &frame)
{
    return QList<CommandState>{Check(Command::HistoryButton, Showing(frame, frame.historyInFront)),
                               Check(Command::FeedsPanel, Showing(frame, frame.feedsInFront))}
           + ButtonChecks(frame);
}

QList<CommandState> CommandStates::Enables(const FrameSnapshot &frame)
{
    QList<CommandState> states;
    for (const auto &[first, last] : CommandTable::PageRanges()) {
        // Both ends belong to the range, so 10 to 12 yields three states.
        for (int id = first; id <= last; ++id)
            states << Enable(id, frame.windows);
    }
    // These follow the page ranges, so an id found in both gets this state last.
    for (const int id : CommandTable::CaptionlessCommands())
        states << Enable(id, !frame.captionsEnabled);
    // The Open button shares Open Address's id but still offers its menu.
    if (frame.hasBars)
        states << CommandState{CommandState::ButtonEnable, Command::OpenButton, true};
    // With no windows the page commands above are already listed as disabled; the text marks are
    // not sent, so nothing here changes them.
    if (!frame.windows)
        return states;
    states << Check(Command::SynchTextSize, frame.synchText)
           << Radio(Command::TextSmallest, Command::TextLargest, CommandTable::TextSizeCommandOf(frame.textSize));
    return states;
}
