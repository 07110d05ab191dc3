#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

// The pictures of the shell's small windows, drawn here so none is blank:
// the splash picture, the exit question's heading band and the program icon
// (the application's window icon when one is set).
class ShellPictures
{
public:
    static QPixmap Splash(const QSize &size);
    static QPixmap Heading(const QSize &size);
    static QIcon ProgramIcon();
};
