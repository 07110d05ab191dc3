#pragma once

#include "controls/DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs act on the modal dialog once it is on screen.
inline void whenShown(const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

// Clicks the dialog's button of the id.
inline void click(QWidget *dialog, int id)
{
    auto *button = qobject_cast<QAbstractButton *>(DialogTemplate::item(dialog, id));
    QVERIFY(button);
    button->click();
}
