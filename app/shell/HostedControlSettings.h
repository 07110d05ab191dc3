#pragma once

#include "platform/Registry.h"
#include "webview/CWebProfile.h"

#include <QList>

// The display and script settings the web control sites hand to the web
// control, under the program's per-user registry key. Written at every
// start so that a user's edit never leaves the control in an odd state.
class HostedControlSettings
{
public:
    static QString RootKey();
    static QList<Platform::RegistryEntry> Entries();
    // Creates the keys and writes every value; false when the registry cannot be written.
    static bool Write();
    // The values the web engine has a setting for, as the registry holds
    // them: inline pictures and videos ("no" turns them off). The font names
    // the text-size section gets at exit are written for the control and
    // never read back: pages keep the engine's own fonts. The others (dialog
    // colours, image resizing, extensions, window reuse, the script
    // debugger and error dialogs, form suggestions, the colours and the
    // default script) have no counterpart.
    static CWebProfile::ControlSettings EngineSettings();
};
