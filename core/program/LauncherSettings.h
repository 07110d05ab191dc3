#pragma once

#include <QString>

// The launcher's settings, in the registry of the data folder. The browser
// reads them too: it offers a repair only where there is a program to run.
class LauncherSettings
{
public:
    static QString key();

    // A program to run in place of "taliroweb" beside the launcher.
    static QString browserProgram();
    // The program that repairs the installation; empty when there is none.
    static QString repairCommand();

    static void setBrowserProgram(const QString &path);
    static void setRepairCommand(const QString &path);
};
