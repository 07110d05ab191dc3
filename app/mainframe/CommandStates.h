#pragma once

#include <QList>

// What the main frame's command states are computed from: the bars, panels
// and modes as they stand. Plain values, so the states are a pure function
// of it.
struct FrameSnapshot
{
    // The bar container, with its bands and style.
    bool hasBars = false;
    bool menuBand = false;
    bool toolbarBand = false;
    bool addressBand = false;
    bool searchBand = false;
    int textLabel = 0;
    int toolbarColor = 0;
    int toolbarStyle = 0;
    bool barsLocked = false;
    bool sidePanels = false;
    // The side panels are folded to their strip: no page shows.
    bool sidePanelsFolded = false;
    // The page on the side panels' front tab is the history or the feeds,
    // shown or not.
    bool historyInFront = false;
    bool feedsInFront = false;
    bool transferPanel = false;
    // The task panel, with its task bar and clock bands.
    bool hasTaskPanel = false;
    bool taskBar = false;
    bool clock = false;
    bool fullScreen = false;
    bool maximizeAll = false;
    // The program works offline.
    bool offline = false;
    int popupMode = 0;
    bool blockPageDialogs = false;
    // The page-content switches in CommandTable::ContentSwitches() order.
    QList<bool> content;
    bool captionsEnabled = false;
    bool locked = false;
    // At least one web window is open.
    bool windows = false;
    bool synchText = false;
    int textSize = 3;
};

// One state for the menus (enable, check, a radio group's choice) or for a
// toolbar button (check, enable).
struct CommandState
{
    enum Kind { Enable, Check, Radio, ButtonCheck, ButtonEnable };
    Kind kind;
    int id;
    bool on = false;
    // The radio group's ids; the chosen one is id.
    int first = 0;
    int last = 0;

    bool operator==(const CommandState &other) const = default;
};

// The command states of the frame, in the order they are applied: later
// states of the same id win.
class CommandStates
{
public:
    // The checks of the View, Tools and Window menus and the toolbar's own.
    static QList<CommandState> Checks(const FrameSnapshot &frame);
    // The toolbar's own checks.
    static QList<CommandState> ButtonChecks(const FrameSnapshot &frame);
    // What follows the side panels: the menu's history and feeds items and
    // the toolbar's own checks.
    static QList<CommandState> SidePanelChecks(const FrameSnapshot &frame);
    // What needs a web window, what waits for its handler, and the
    // window's text size.
    static QList<CommandState> Enables(const FrameSnapshot &frame);
};
