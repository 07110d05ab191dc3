#pragma once

#include <QString>

class QMenu;
class QWidget;

// The encodings a page can be shown again in, and their commands: the
// Encoding submenu of the page menu and the toolbar's Encoding drop-down.
class PageEncoding
{
public:
    // Shows the page as it says (or as the engine guesses).
    static constexpr int AutoCommand = 6400;
    static constexpr int FirstCharsetCommand = 6401;

    static int Count();
    // The charset name the engine knows, and the name shown.
    static QString Charset(int index);
    static QString Label(int index);
    // The command of a charset: AutoCommand for an empty one, 0 when it is
    // not listed (names compared without regard to case).
    static int CommandOf(const QString &charset);
    static bool IsCommand(int command);
    // The charset of an encoding command; empty for AutoCommand.
    static QString CharsetOf(int command);

    // The menu of encodings as a program menu: the one in force (empty when
    // the page's own) is checked; every item is greyed when enabled is false.
    static QMenu *BuildMenu(QWidget *parent, const QString &forced, const QString &pageCharset, bool enabled);
};
