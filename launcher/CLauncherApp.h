#pragma once

#include "launcher/LaunchArguments.h"

#include <QStringList>

// The launcher program: one instance per data folder. A second start hands
// its URL (or a plain start request) to the running one and ends, once that
// one has taken it; when the running one is ending, the new start becomes
// the launcher. The first loads the cipher library, writes the
// feature-control values and runs the link window until the exit command.
class CLauncherApp
{
public:
    // The process's exit code.
    int run(const QStringList &arguments);

    // Passes the start on to the running launcher, or wakes the browser.
    // False when no launcher took it.
    static bool handOver(const LaunchArguments &arguments);
    static void writeFeatureControls();

    static QString featureControlKey(const QString &feature);
    static const QString featureValueName;
};
