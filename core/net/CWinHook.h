#pragma once

// Which windows a page may open beside new browser windows. Script message
// boxes (alert, confirm, prompt) are not web-page dialogs: the program shows
// them in its own message box and this rule never refuses them.
class CWinHook
{
public:
    enum class WindowKind {
        // alert, confirm and prompt.
        ScriptMessage,
        // A modal HTML dialog window that the page opens by script.
        WebPageDialog,
        // A plug-in player's window (Flash).
        PluginWindow,
        Other,
    };

    // True when the window must not open. A refused web-page dialog (only
    // refused when notify is set) is announced in the page's information
    // bar (message 10940); a refused plug-in window silently.
    static bool isBlock(WindowKind kind, bool notify, bool blockWebpageDialog, bool flashOn);
    // The same on the program-wide popup options and Flash switch.
    static bool isBlock(WindowKind kind, bool notify);
};
