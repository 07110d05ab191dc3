/*
 * Translates between command ids and what they stand for, using constant tables and switches
 * alone. RangeOf walks one ordered table to find the handler group of an id, while the other
 * functions return fixed lists of ids or convert between a radio command and the mode or size it
 * selects. The lists are function-local statics, built at the first call and returned by
 * reference, so callers share one copy. An id, mode or size without an entry gives a default
 * result, not an error.
 */
#include "app/mainframe/CommandTable.h"

#include "core/messages/CommandIds.h"
#include "core/net/PageContent.h"
#include "core/options/PopupControlOptions.h"

#include <array>

using Range = CommandTable::Range;

namespace {

// Both ends belong to the entry, so a single id is written with first equal to last.
struct RangeEntry
{
    int first;
    int last;
    Range range;
};

// Single ids before the ranges that hold them: 3605 is its own handler
// inside the help range but runs as one of it.
constexpr std::array<RangeEntry, 22> Ranges{{
    {Command::NewWindow, Command::Exit, Range::Window},
    {Command::ClassicIcons, Command::FullScreen, Range::BarView},
    {Command::FirstFavoritesCommand, Command::LastFavoritesCommand, Range::Favourites},
    {Command::FirstClaimed, Command::LastClaimed, Range::Claimed},
    {Command::FirstRecentUrl, Command::History, Range::RecentHistory},
    {Command::InternetOptions, Command::LastOptionsCommand, Range::Options},
    {Command::MinimizeAll, Command::TileHorizontally, Range::TaskBar},
    {Command::MaximizeAll, Command::BlockedAddresses, Range::MaximizeAllPopup},
    {Command::Help, Command::AboutTaliro, Range::Help},
    {Command::HelpClaimed, Command::HelpClaimed, Range::Claimed},
    {Command::Restart, Command::Restart, Range::Restart},
    {Command::RepairAndRestart, Command::RepairAndRestart, Range::Repair},
    {Command::UpdateOptions, Command::UpdateOptions, Range::UpdateOptions},
    {Command::DesktopProperties, Command::DesktopProperties, Range::DesktopProperties},
    {Command::LockBars, Command::LockBars, Range::BarView},
    {Command::TrayRestoreDefault, Command::LastTrayCommand, Range::Tray},
    {Command::NewWindowButton, Command::LastToolbarButton, Range::ToolbarButton},
    {Command::FileMenu, Command::LastMenuBarMenu, Range::Claimed},
    {Command::FirstLink, Command::LastLinkCommand, Range::LinkEntry},
    {Command::FirstFavoriteItem, Command::MoreFavorites, Range::FavouritesMenuItem},
    {Command::StartPage, Command::StartPage, Range::StartPage},
    {Command::About, Command::About, Range::About},
}};

} // namespace

Range CommandTable::RangeOf(int id)
{
    // The first entry that holds the id decides, so where two entries overlap the earlier one
    // wins, and moving an entry can change which handler group gets an id.
    for (const RangeEntry &entry : Ranges) {
        if (id >= entry.first && id <= entry.last)
            return entry.range;
    }
    return Range::None;
}

const QList<QPair<int, int>> &CommandTable::PageRanges()
{
    static const QList<QPair<int, int>> ranges{
        {Command::DuplicateWindow, Command::CloseAll},
        {Command::Undo, Command::FindInPage},
        {Command::SynchTextSize, Command::PageErrors},
        {Command::HomePage, Command::StopAllWindows},
        {Command::OpenPageInNewWindow, Command::LastWindowCommand},
        {Command::SavePageButton, Command::LastPageButton},
    };
    return ranges;
}

// FrameSnapshot::content holds its flags in this order, so moving a row without filling that list
// the same way would pair a flag with the wrong command. The rows hold function pointers: an
// option is read or written when a caller calls them, not when the list is built.
const QList<CommandTable::ContentSwitch> &CommandTable::ContentSwitches()
{
    static const QList<ContentSwitch> switches{
        {Command::ActiveXOn, GetPageActiveXOption, SetPageActiveXOption},
        {Command::JavaOn, GetPageJavaOption, SetPageJavaOption},
        {Command::ScriptsOn, GetPageScriptsOption, SetPageScriptsOption},
        {Command::PicturesOn, GetPageImagesOption, SetPageImagesOption},
        {Command::VideosOn, GetPageVideoOption, SetPageVideoOption},
        {Command::SoundsOn, GetPageBgSoundOption, SetPageBgSoundOption},
        {Command::FlashOn, GetPageFlashOption, SetPageFlashOption},
    };
    return switches;
}

const QList<int> &CommandTable::CaptionlessCommands()
{
    static const QList<int> commands{Command::TileVertically, Command::TileHorizontally, Command::Cascade};
    return commands;
}

int CommandTable::PopupModeOf(int command)
{
    switch (command) {
    case Command::BlockAllPopups:
        return PopupControlOptions::BlockAll;
    case Command::BlockUnrequestedPopups:
        return PopupControlOptions::BlockUnrequested;
    // Any command other than the two blocking ones, not just AllowAllPopups, gives AllowAll.
    default:
        return PopupControlOptions::AllowAll;
    }
}

int CommandTable::PopupCommandOf(int mode)
{
    switch (mode) {
    case PopupControlOptions::BlockAll:
        return Command::BlockAllPopups;
    case PopupControlOptions::BlockUnrequested:
        return Command::BlockUnrequestedPopups;
    default:
        return Command::AllowAllPopups;
    }
}

int CommandTable::TextSizeCommandOf(int size)
{
    switch (size) {
    case 1:
        return Command::TextSmallest;
    case 2:
        return Command::TextSmaller;
    case 4:
        return Command::TextLarger;
    case 5:
        return Command::TextLargest;
    // Size 3 shares the default with sizes outside 1 to 5, so 3, 0 and 9 all give TextMedium.
    default:
        return Command::TextMedium;
    }
}
