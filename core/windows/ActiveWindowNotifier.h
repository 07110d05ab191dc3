#pragma once

#include <QObject>

// Tells those who follow the active web window that another one became
// active. The web windows' owner holds one and emits on the thread that made
// the change; a follower on another thread takes care of its own hand-over.
class ActiveWindowNotifier : public QObject
{
    Q_OBJECT

signals:
    // id is the new active window, 0 when there is none.
    void changed(quint32 id);
};
