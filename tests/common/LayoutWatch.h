#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the layout requests the watched widgets receive: each is a layout
// of the widget, and from there of the widgets above it.
class LayoutWatch : public QObject
{
public:
    int count = 0;

    void Watch(QWidget *widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};
