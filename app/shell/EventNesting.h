#pragma once

#include <QList>
#include <QObject>

#include <functional>

class QEvent;

// Counts, on each thread, the events whose delivery has begun and not yet
// returned: the browser's application object adds one as it starts to
// deliver an event and takes it off as the delivery returns. Outside any
// handler the count is 0; a handler the main loop dispatched runs at 1. It
// is more where a delivery starts while another is under way: an event Qt
// passes on (a window's close to its widget, a key to its shortcut), or one
// that a loop or a pump inside a handler delivers (a message box, a modal
// dialog, processEvents). What tears down an object those handlers may
// still hold (the main frame) waits until the main thread's count is back
// at 0.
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

    // The main thread's count is above 1: a delivery under way may go on
    // with what this one would tear down.
    static bool IsNested();
    // Runs the work now when nothing is nested, else once every handler has
    // returned; work whose context has gone by then is dropped.
    static void AtTopLevel(QObject *context, std::function<void()> work);
    // The work that waited for the top level, taken: the caller runs it.
    static QList<std::function<void()>> TakeWaiting();

    // Ends the open menus and the loops of the open modal dialogs, each as
    // its Cancel would: the program is about to end, and nobody is there to
    // answer.
    static void EndModalLoops();
    // Called for every event: a modal dialog that is shown is noted, and
    // ended while the program's end waits (ProgramEnd::EndAsked).
    static void NoteShown(QObject *receiver, const QEvent *event);
};
