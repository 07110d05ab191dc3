#pragma once

#include "platform/Registry.h"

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
};
