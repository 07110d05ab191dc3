#pragma once

#include <QRect>

class QWidget;

// Where a favourites dialog comes up: at the target's top-left corner when
// the target has a size, else at its last place when that lies on a screen,
// else centred over its parent.
void PlaceFavoritesDialog(QWidget *dialog, const QRect &target, const QRect &last, bool keepLastSize);
