/*
 * Tracks how deeply event deliveries are nested on each thread and holds back work that must not
 * run under a handler still in progress. Delivery objects move the count, AtTopLevel runs work at
 * once or queues it by that count, and TakeWaiting hands the queue over once the count is back at
 * 0. The modal dialog functions help to get there, by rejecting dialogs whose loops keep
 * deliveries open.
 */
#include "app/shell/EventNesting.h"

#include "core/program/ProgramEnd.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>

Q_LOGGING_CATEGORY(lcNesting, "taliro.app.modal")

namespace {

struct Waiting
{
    QPointer<QObject> context;
    std::function<void()> work;
};

// Every thread's events pass the application's notify: each thread counts
// its own, and only the main thread's work waits.
thread_local int t_depth = 0;
QList<Waiting> g_waiting;

bool onMainThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// A menu's close never refuses, but a popup may open another as it closes.
constexpr int kMostPopups = 16;

QDialog *modalDialog(QObject *object)
{
    auto *dialog = qobject_cast<QDialog *>(object);
    return dialog && dialog->isWindow() && dialog->isModal() ? dialog : nullptr;
}

const char *nameOf(const QObject *object)
{
    return object->metaObject()->className();
}

} // namespace

EventNesting::Delivery::Delivery()
{
    ++t_depth;
}

EventNesting::Delivery::~Delivery()
{
    --t_depth;
}

bool EventNesting::IsNested()
{
    return t_depth > 1;
}

void EventNesting::AtTopLevel(QObject *context, std::function<void()> work)
{
    if (!IsNested()) {
        work();
        return;
    }
    g_waiting.append({context, std::move(work)});
}

QList<std::function<void()>> EventNesting::TakeWaiting()
{
    QList<std::function<void()>> due;
    // Work queued at depth 2 still waits when the inner delivery ends and the count drops to 1; it
    // is handed over at 0.
    if (t_depth != 0 || g_waiting.isEmpty() || !onMainThread())
        return due;
    // The list is swapped out before the walk, so work queued later starts a fresh list.
    for (Waiting &waiting : std::exchange(g_waiting, {})) {
        if (waiting.context)
            due.append(std::move(waiting.work));
    }
    return due;
}

void EventNesting::EndModalLoops()
{
    for (int i = 0; i < kMostPopups && QApplication::activePopupWidget(); ++i)
        QApplication::activePopupWidget()->close();
    // Weak pointers, because rejecting one dialog can run code that hides or deletes another
    // before its turn.
    QList<QPointer<QDialog>> open;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (QDialog *dialog = modalDialog(window); dialog && dialog->isVisible())
            open.append(dialog);
    }
    for (const QPointer<QDialog> &dialog : std::as_const(open)) {
        if (!dialog || !dialog->isVisible())
            continue;
        qCInfo(lcNesting, "the program ends: the open %s is closed", nameOf(dialog));
        dialog->reject();
    }
}

void EventNesting::NoteShown(QObject *receiver, const QEvent *event)
{
    if (event->type() != QEvent::Show || !onMainThread())
        return;
    QDialog *dialog = modalDialog(receiver);
    if (!dialog)
        return;
    if (!ProgramEnd::IsWaiting()) {
        qCDebug(lcNesting, "a modal %s opens", nameOf(dialog));
        return;
    }
    // Ended once its own loop runs, which exec() enters after the show.
    qCInfo(lcNesting, "the program ends: the %s that opens is closed", nameOf(dialog));
    // The queued call is dropped if the dialog is destroyed first.
    QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
}
