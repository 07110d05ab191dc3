#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

// Runs the action on the widget of the type that `active` answers, once it
// is shown: what WhenModal and WhenPopup wait for. The watch goes with the
// context.
template<typename Shown>
void WhenActive(QObject *context, QWidget *(*active)(), std::function<void(Shown *)> act)
{
    auto *poll = new QTimer(context);
    QObject::connect(poll, &QTimer::timeout, context, [poll, active, act] {
        auto *shown = qobject_cast<Shown *>(active());
        if (!shown || !shown->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        act(shown);
    });
    poll->start(5);
}
