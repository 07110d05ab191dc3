#include "panels/FavoritesDlgPlacement.h"

#include "controls/DialogHelpers.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void PlaceFavoritesDialog(QWidget *dialog, const QRect &target, const QRect &last, bool keepLastSize)
{
    if (keepLastSize && last.isValid())
        dialog->resize(last.size());
    if (target.width() > 0 && target.height() > 0) {
        dialog->move(target.topLeft());
        return;
    }
    if (last.isValid() && DialogHelpers::IsRectOnDesktop(last)) {
        dialog->move(last.topLeft());
        return;
    }
    const QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect area = over ? over->frameGeometry() : (screen ? screen->availableGeometry() : QRect());
    if (area.isValid())
        dialog->move(area.center() - QRect(QPoint(), dialog->size()).center());
}
