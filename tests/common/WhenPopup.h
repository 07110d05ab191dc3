#pragma once

#include "tests/common/WhenActive.h"

#include <QApplication>

#include <type_traits>

// Runs the action on the next popup of the type once it is shown, so a test
// can read or answer a menu that a call it makes runs in its own loop. The
// watch goes with the context: a test gives one that lives no longer than
// what the action touches, so a popup that never shows leaves nothing behind.
template<typename Popup = QWidget>
void WhenPopup(QObject *context, std::type_identity_t<std::function<void(Popup *)>> act)
{
    WhenActive<Popup>(context, &QApplication::activePopupWidget, std::move(act));
}
