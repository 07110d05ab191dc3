/*
 * Decides what a bar command changes, without touching a window. LookAfterCommand maps a style or
 * colour command and the current look to the new look, and returns nothing when there is nothing
 * to apply. EnableTargetOf maps a command or button id to the toolbar button and menu command that
 * are enabled together. Both work on their arguments alone and keep no state.
 */
#include "gui/BarCommandRules.h"

#include "core/messages/CommandIds.h"
#include "gui/GUIStyle.h"

#include <array>
#include <utility>

namespace BarCommandRules {

namespace {

bool IsClassic(int style)
{
    return style == GUIStyle::ClassicSmall || style == GUIStyle::ClassicLarge;
}

// Turns an unchanged look into no result, so callers can take a returned look as a real change.
std::optional<Look> Changed(Look before, Look after)
{
    if (after == before)
        return std::nullopt;
    return after;
}

} // namespace

bool IsModern(int style)
{
    return style == GUIStyle::ModernSmall || style == GUIStyle::ModernLarge;
}

bool IsLarge(int style)
{
    return style == GUIStyle::ClassicLarge || style == GUIStyle::ModernLarge;
}

int SmallVariant(int style)
{
    if (style == GUIStyle::ClassicLarge)
        return GUIStyle::ClassicSmall;
    if (style == GUIStyle::ModernLarge)
        return GUIStyle::ModernSmall;
    return style;
}

std::optional<Look> LookAfterCommand(int command, Look look)
{
    switch (command) {
    // Switching between classic and modern keeps the size and the colour.
    case Command::ClassicIcons:
        if (IsClassic(look.style))
            return std::nullopt;
        // Modern large becomes classic large, and modern small becomes classic small.
        return Look{IsLarge(look.style) ? GUIStyle::ClassicLarge : GUIStyle::ClassicSmall, look.colour};
    case Command::ModernIcons:
        if (IsModern(look.style))
            return std::nullopt;
        return Look{IsLarge(look.style) ? GUIStyle::ModernLarge : GUIStyle::ModernSmall, look.colour};
    case Command::BlackAndWhite:
    case Command::ColourWhenSelected:
    case Command::FullColour:
        // The colour mode is 14 plus the command's distance from Black and White. This needs the
        // three command ids to be consecutive in the order of the cases, giving 14, 15 and 16.
        return Changed(look, Look{look.style, 14 + command - int(Command::BlackAndWhite)});
    case Command::SmallIcons:
        return Changed(look, Look{IsModern(look.style) ? GUIStyle::ModernSmall : GUIStyle::ClassicSmall, look.colour});
    case Command::LargeIcons:
        // Large Icons works as a toggle: on a large style it hands over to Small Icons, so modern
        // large becomes modern small. Small Icons has no such way back; on a small style it
        // returns nothing.
        if (IsLarge(look.style))
            return LookAfterCommand(Command::SmallIcons, look);
        // Large styles have left above, so a style other than modern small counts as classic here.
        return Look{look.style == GUIStyle::ModernSmall ? GUIStyle::ModernLarge : GUIStyle::ClassicLarge, look.colour};
    default:
        return std::nullopt;
    }
}

// Tells three kinds of known id apart from an unknown one: a pair, a menu command alone with
// button 0, and an id that changes nothing.
std::optional<EnableTarget> EnableTargetOf(int id)
{
    // Menu commands with a toolbar button, and the button.
    static constexpr std::array<std::pair<int, int>, 15> paired{{
        {Command::NewWindow, Command::NewWindowButton},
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
        {Command::Back, Command::BackButton},
        {Command::Forward, Command::ForwardButton},
        {Command::Refresh, Command::RefreshButton},
        {Command::Stop, Command::StopButton},
    }};
    // Either id of a pair finds both halves. This search must run before the range test below,
    // which also covers the Full Screen button and would give it an empty target.
    for (const auto &[menu, button] : paired) {
        if (id == menu || id == button)
            return EnableTarget{button, menu};
    }
    // Menu commands without a button.
    static constexpr std::array<int, 14> menuOnly{
        Command::SaveAs,       Command::PageSetup,   Command::PageProperties, Command::PrintPreview, Command::Undo,
        Command::SelectAll,    Command::SynchTextSize, Command::TextSmallest, Command::TextSmaller, Command::TextMedium,
        Command::TextLarger,   Command::TextLargest, Command::PageErrors,     Command::AutoRefresh};
    for (const int menu : menuOnly) {
        if (id == menu)
            return EnableTarget{0, menu};
    }
    // Buttons the frame reports although nothing of the bars follows them.
    // (Full Screen's button, inside this run, is paired above.)
    const bool inert = (id >= int(Command::ToolsButton) && id <= int(Command::FavoritesPanelButton)) || id == int(Command::SavePageButton)
        || id == Command::HomeButton || id == Command::FindButton || id == Command::SourceButton;
    // An empty target is still a result: the id is known but has nothing to enable. Only an id
    // found nowhere gives nullopt.
    if (inert)
        return EnableTarget{};
    return std::nullopt;
}

} // namespace BarCommandRules
