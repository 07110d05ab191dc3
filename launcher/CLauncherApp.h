#pragma once

#include "launcher/LaunchArguments.h"

#include <QString>
#include <QStringList>

// The launcher program: one instance per data folder. A second start hands
// its URL (or a plain start request) to the running one and ends, once that
// one has taken it; when the running one is ending, the new start becomes
// the launcher. The first loads the cipher library and the database key,
// takes the link window's title, starts the browser, writes the
// feature-control values and serves the link until the exit command.
// It runs on a core application: it shows no window, so it does not wait
// for the display before it starts the browser.
class CLauncherApp
{
public:
    // The process's exit code.
    int run(const QStringList &arguments);
    // Tells the user why the start could not go on, if it could not; the
    // message box needs a GUI application, made here once the core
    // application that ran the launcher is gone.
    void showStartError(int &argc, char **argv) const;

    // Passes the start on to the running launcher, or wakes the browser.
    // False when no launcher took it.
    static bool handOver(const LaunchArguments &arguments);
    static void writeFeatureControls();

    static QString featureControlKey(const QString &feature);
    static const QString featureValueName;

private:
    int stopStart(const QString &text, const QString &detail = QString());

    QString m_startError;
};
