#pragma once

#include "webview/CWebPopupMenu.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <functional>

// Right-clicks the page's input widget at point until the page menu comes (a
// page just loaded may not take input yet); the chooser picks from the built
// menu instead of a user. False when no menu came in the given attempts.
inline bool RightClickChoosing(CWebPopupMenu &menu, QWidget *input, const QPoint &point,
                               const std::function<int(QMenu *)> &choose, int attempts = 10)
{
    menu.SetChooser(choose);
    QSignalSpy chosen(&menu, &CWebPopupMenu::commandChosen);
    for (int attempt = 0; input && attempt < attempts; ++attempt) {
        QTest::mouseMove(input, point);
        QTest::mouseClick(input, Qt::RightButton, {}, point);
        if (chosen.wait(2000))
            return true;
    }
    return false;
}
