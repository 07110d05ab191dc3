#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

// Notes whether a widget has painted since the watch was last cleared.
// Settle() lets the updates already asked for paint now, without a wait:
// a widget's update is a posted request to its window.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }

    bool painted = false;

    static void Settle() { QCoreApplication::sendPostedEvents(); }
    // Lets what is pending paint, then starts watching afresh.
    void Clear()
    {
        Settle();
        painted = false;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(watched, event);
    }
};
