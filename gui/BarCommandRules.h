#pragma once

#include <optional>

// The rules behind the bar commands, apart from the windows they change.
namespace BarCommandRules {

// The bars' icon style (10 classic, 11 classic large, 12 modern, 13 modern
// large) and colour mode (14 black and white, 15 colour when selected, 16
// full colour).
struct Look
{
    int style = 12;
    int colour = 14;
    bool operator==(const Look &) const = default;
};

// The look after a style command (Classic Icons ... Large Icons); none when
// the command changes nothing or is not a style command. A style that is
// already chosen stays: choosing it again never switches to the other one;
// switching between classic and modern keeps the size and the colour.
std::optional<Look> LookAfterCommand(int command, Look look);

bool IsModern(int style);
bool IsLarge(int style);
// The small variant of a style (11 to 10, 13 to 12); others stay.
int SmallVariant(int style);

// What the command-enabling message changes for an id: the toolbar button
// and the menu command (0 for none). None for an id the table does not know.
struct EnableTarget
{
    int button = 0;
    int menuCommand = 0;
    bool operator==(const EnableTarget &) const = default;
};
std::optional<EnableTarget> EnableTargetOf(int id);

} // namespace BarCommandRules
