#pragma once

#include "core/program/LauncherLink.h"

#include <functional>

// The start-up check of the general options: whether Taliro Pro is still
// the default browser (asking the user when it is not and the check is on)
// and whether starting with the desktop is still registered. The main
// frame runs it once it is on screen, so that nothing waits on it before
// the window is there; a new data folder, whose options no run has
// written yet, skips it.
class GeneralStartupCheck
{
public:
    using AskLauncher = std::function<int(int command, int argument)>;
    using PostLauncher = std::function<void(int command, int argument)>;
    // Asks whether to become the default browser: 1 for yes; the box for
    // checking at each start comes back in alwaysCheck.
    using AskDefault = std::function<int(bool &alwaysCheck)>;

    static void Run(const AskLauncher &ask, const PostLauncher &post, const AskDefault &askDefault);
};
