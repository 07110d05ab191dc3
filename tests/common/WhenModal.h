#pragma once

#include "tests/common/WhenActive.h"

#include <QApplication>

// Runs the action on the next modal dialog of the type once it is shown,
// so a test can answer a dialog that a call it makes runs modally.
template<typename Dialog>
void WhenModal(QObject *context, std::function<void(Dialog *)> act)
{
    WhenActive<Dialog>(context, &QApplication::activeModalWidget, std::move(act));
}
