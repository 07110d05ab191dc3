#pragma once

#include <QEvent>
#include <QObject>

// Counts the events of one type that the watched objects receive: layout
// requests (each a layout of the widget, and from there of those above it),
// paints, menu events.
class EventCount : public QObject
{
public:
    explicit EventCount(QEvent::Type type) : m_type(type) {}

    int count = 0;

    void Watch(QObject *object) { object->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == m_type)
            ++count;
        return QObject::eventFilter(watched, event);
    }

private:
    QEvent::Type m_type;
};
