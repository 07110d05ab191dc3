#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QEvent;

// How deep the main thread is in handling events, counted by the browser's
// application object: 1 inside a handler its own loop dispatched, more inside
// a loop or a pump such a handler runs (a message box, a modal dialog,
// processEvents). What tears down an object those handlers may still hold
// (the main frame) waits until they have all returned.
class EventNesting
{
public:
    // One event's delivery; the last one to end runs the work that waited.
    class Delivery
    {
    public:
        Delivery();
        ~Delivery();
        Delivery(const Delivery &) = delete;
        Delivery &operator=(const Delivery &) = delete;
    };

    // Inside a nested loop or pump of the main thread.
    static bool IsNested();
    // Runs the work now when nothing is nested, else once every handler has
    // returned; work whose context has gone by then is dropped.
    static void AtTopLevel(QObject *context, std::function<void()> work);
    // The work that waited for the top level, taken: the caller runs it.
    static QList<std::function<void()>> TakeWaiting();

    // Ends the open menus and the loops of the open modal dialogs, each as
    // its Cancel would, and while ending is set ends every modal dialog that
    // opens: the program is about to end, and nobody is there to answer.
    static void EndModalLoops();
    static void SetEnding(bool ending);
    static bool IsEnding();
    // Called for every event: a modal dialog that is shown is noted, and
    // ended while ending is set.
    static void NoteShown(QObject *receiver, const QEvent *event);
};
