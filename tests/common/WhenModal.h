#pragma once

#include <QApplication>
#include <QTimer>

#include <functional>

// Runs the action on the next modal dialog of the type once it is shown,
// so a test can answer a dialog that a call it makes runs modally.
template<typename Dialog>
void WhenModal(QObject *context, std::function<void(Dialog *)> act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, act] {
        auto *dialog = qobject_cast<Dialog *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(dialog);
    });
    poll->start(5);
}
