#include "controls/CUxTheme.h"

#include <QWidget>

CUxTheme &CUxTheme::instance()
{
    static CUxTheme theme;
    return theme;
}

int CUxTheme::SetWindowTheme(QWidget *window, const QString &subAppName, const QString &subIdList)
{
    if (!IsThemeActive())
        return 1;
    if (!window)
        return 0x80004005;
    // A blank name asks for the plain look: the widget then paints itself.
    const bool plain = subAppName.trimmed().isEmpty() && subIdList.trimmed().isEmpty();
    window->setProperty("talPlainLook", plain);
    return 0;
}
