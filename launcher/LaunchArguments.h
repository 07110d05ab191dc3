#pragma once

#include <QString>
#include <QStringList>

// The launcher's own command line: the switches it hands on to the browser
// and the one URL or file it was asked to open. A URL is data: it reaches
// the browser only after "--", never as a switch.
struct LaunchArguments
{
    QStringList switches;
    QString url;

    // Known switches ("-tray", "-lockapp", and "-ftp", "-http" and "-open"
    // with the element that follows them) count only before "--"; the first
    // other argument is the URL. Leading white space of the URL is dropped.
    static LaunchArguments parse(const QStringList &arguments);
};
