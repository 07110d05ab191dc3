#pragma once

#include "core/windows/OpenAddressRequest.h"

#include <QtGlobal>

class ActiveWindowNotifier;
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

    // The active web window's id, 0 when there is none.
    virtual quint32 activeWindow() const = 0;
    // Makes the window active (0: none) and tells the followers.
    virtual void setActiveWindow(quint32 id) = 0;
    // Stores the id and tells no one (the last window closed by the task bar).
    virtual void resetActiveWindow(quint32 id) = 0;
    // Emits changed() at each setActiveWindow.
    virtual ActiveWindowNotifier &activeWindowNotifier() = 0;

    // Hands the owner in (not owned); null takes it away.
    static void install(IWebWindows *owner);
    static IWebWindows *installed();
    // The installed owner's active window; 0 while none is installed.
    static quint32 active();

    // Opens through the owner on the main thread. From another thread, or
    // before an owner is installed, the request goes to the main frame as a
    // posted text: 2029 for the active window, 2086 for a new one; a page
    // with its login as 2034, an FTP site's login as 2086.
    static bool request(const OpenAddressRequest &request);
    // Looks the handle up through the owner on the main thread; from another
    // thread, or before an owner is installed, the main frame is asked (2075).
    static bool find(CWebHandle &handle);
    // The message roads those calls take without a callable owner.
    static bool postToMainFrame(const OpenAddressRequest &request);
    static bool askMainFrame(CWebHandle &handle);
};
