#include "app/shell/CBrowserApplication.h"

#include "app/shell/EventNesting.h"
#include "gui/CGlobalHotKey.h"
#include "gui/CToolbarPanel.h"

#include <QEvent>
#include <QMainWindow>
#include <QWidget>

namespace {

// The program's shortcuts belong to the main window: keys typed into a
// dialog or any other window of ours (Esc closing it, F-keys) stay theirs.
bool IsForMainWindow(QObject *receiver)
{
    const auto *widget = qobject_cast<QWidget *>(receiver);
    return widget && qobject_cast<const QMainWindow *>(widget->window())
        && !QApplication::activeModalWidget();
}

// The global shortcuts work while the main window's menu bar band is shown.
bool MenuBarShown(QObject *receiver)
{
    const auto *bars = static_cast<QWidget *>(receiver)->window()->findChild<CToolbarPanel *>();
    return bars && bars->IsMenuBarShown();
}

} // namespace

CBrowserApplication::CBrowserApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool CBrowserApplication::notify(QObject *receiver, QEvent *event)
{
    bool result = false;
    {
        const EventNesting::Delivery delivery;
        result = Deliver(receiver, event);
    }
    // Back at the top level: what waited for every handler to return runs now.
    for (const std::function<void()> &work : EventNesting::TakeWaiting())
        Run(work);
    return result;
}

bool CBrowserApplication::Deliver(QObject *receiver, QEvent *event)
{
    try {
        EventNesting::NoteShown(receiver, event);
        if (event->type() == QEvent::KeyPress && IsForMainWindow(receiver)
            && TranslateGlobalHotKey(event, MenuBarShown(receiver)))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_handler)
            throw;
        m_handler(std::current_exception());
        return false;
    }
}

void CBrowserApplication::Run(const std::function<void()> &work)
{
    try {
        work();
    } catch (...) {
        if (!m_handler)
            throw;
        m_handler(std::current_exception());
    }
}
