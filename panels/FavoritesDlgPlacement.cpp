#include "panels/FavoritesDlgPlacement.h"

#include "controls/DialogHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceFavoritesDialog(QWidget *dialog, const QRect &target, const QRect &last, bool keepLastSize)
{
    if (keepLastSize && last.isValid())
        dialog->resize(last.size());
    // The rectangles are the windows' own, without the frame: the window's
    // own corner goes back to the same pixel (moving the frame there would
    // bring it back a caption lower each time).
    if (target.width() > 0 && target.height() > 0) {
        dialog->setGeometry(QRect(target.topLeft(), dialog->size()));
        return;
    }
    if (last.isValid() && DialogHelpers::IsRectOnDesktop(last)) {
        dialog->setGeometry(QRect(last.topLeft(), dialog->size()));
        return;
    }
    const QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = over ? over->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    if (area.isValid())
        dialog->move(area.center() - QRect(QPoint(), dialog->size()).center());
}
