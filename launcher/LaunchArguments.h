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

    bool isEmpty() const { return switches.isEmpty() && url.isEmpty(); }

    // The browser's switches count only before "--": "-tray" and
    // "-lockapp", and "-autoexit", "-ftp", "-http" and "-open" with the
    // element that follows them. Any other argument that begins with "-" is
    // dropped, as is a switch whose element is missing or breaks the line;
    // the first other argument is the URL, without its leading white space
    // and cut at a line break.
    static LaunchArguments parse(const QStringList &arguments);

    // The hand-over file's text: the URL on the first line, where every
    // reader of the file takes it, then the switches, one to a line.
    QString handOverText() const;
    // The hand-over file read back: its switch lines pass the same checks as
    // a command line.
    static LaunchArguments fromHandOverText(const QString &text);
};
