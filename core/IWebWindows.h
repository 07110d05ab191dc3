#pragma once

#include "core/OpenAddressRequest.h"

class CWebHandle;

// The program's web windows as the bars, panels and views reach them. One
// owner, in the browser's shell, is handed in at start-up; the libraries
// below the shell call it and never name it.
class IWebWindows
{
public:
    virtual ~IWebWindows() = default;

    // Opens the address where the request says; false when nothing opened.
    virtual bool open(const OpenAddressRequest &request) = 0;
    // Fills the handle's windows from the registered view of its id; false when unknown.
    virtual bool lookUp(CWebHandle &handle) const = 0;
    // True when the windows options refuse one window more; the refusal is shown once.
    virtual bool windowLimitReached() = 0;

    // Hands the owner in (not owned); null takes it away.
    static void install(IWebWindows *owner);
    static IWebWindows *installed();

    // Opens through the owner on the main thread. From another thread, or
    // before an owner is installed, the request goes to the main frame as a
    // posted text: 2029 for the active window, 2086 for a new one.
    static bool request(const OpenAddressRequest &request);
    // Looks the handle up through the owner on the main thread; from another
    // thread, or before an owner is installed, the main frame is asked (2075).
    static bool find(CWebHandle &handle);
};
