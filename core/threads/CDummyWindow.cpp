/*
 * Creates and destroys a message receiver's handle and forwards its messages to a stored
 * procedure, answering 0 without one.
 */
#include "core/threads/CDummyWindow.h"

bool CDummyWindow::Create(const QString &title)
{
    m_title = title;
    return createHandle() != 0;
}

void CDummyWindow::Close()
{
    destroyHandle();
}

Platform::LResult CDummyWindow::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    return m_procedure ? m_procedure(msg, wParam, lParam) : 0;
}
