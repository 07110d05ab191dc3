#pragma once

#include <QList>
#include <QPair>

// Where each command id of the menus, bars, shortcuts and tray goes: the
// handler group (range) that claims it, whether its handler exists yet,
// whether it needs an open web window, and the radio pairs and groups whose
// members the handlers compute. Plain values only, no widgets.
class CommandTable
{
public:
    // The handler groups the command ids fall into.
    enum class Range {
        None,
        Window,
        BarView,
        Favourites,
        Claimed,
        RecentHistory,
        Options,
        TaskBar,
        MaximizeAllPopup,
        Help,
        Restart,
        Repair,
        UpdateOptions,
        DesktopProperties,
        Tray,
        ToolbarButton,
        LinkEntry,
        FavouritesMenuItem,
        StartPage,
        About,
    };

    // A page-content switch: the "on" command of a radio pair (the "off"
    // command follows it) and the flag it sets.
    struct ContentSwitch
    {
        int onCommand;
        bool (*get)();
        void (*set)(bool);
    };

    // The range that claims the id; None for the page commands that go to
    // the active web window.
    static Range RangeOf(int id);
    // The first and last ids of each range that needs an open web window.
    static const QList<QPair<int, int>> &PageRanges();
    static const QList<ContentSwitch> &ContentSwitches();
    // The arrangements that only apply without the web windows' own captions.
    static const QList<int> &CaptionlessCommands();

    // The popup mode of a popup radio command, and the command of a mode.
    static int PopupModeOf(int command);
    static int PopupCommandOf(int mode);
    // The text-size radio command of a size (1 smallest to 5 largest).
    static int TextSizeCommandOf(int size);
};
