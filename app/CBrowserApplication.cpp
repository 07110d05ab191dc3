#include "app/CBrowserApplication.h"

#include "gui/CGlobalHotKey.h"

#include <QEvent>

CBrowserApplication::CBrowserApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool CBrowserApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        if (event->type() == QEvent::KeyPress && TranslateGlobalHotKey(event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (...) {
        if (!m_handler)
            throw;
        m_handler(std::current_exception());
        return false;
    }
}
