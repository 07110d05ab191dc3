/*
 * Runs a stored callable once on its own thread; an empty one just ends the thread.
 */
#include "transfer/CFileTransferThread.h"

CFileTransferThread::CFileTransferThread(std::function<void()> procedure, QObject *parent)
    : QThread(parent), m_procedure(std::move(procedure))
{
    setObjectName(QStringLiteral("CFileTransferThread"));
}

void CFileTransferThread::run()
{
    if (m_procedure)
        m_procedure();
}
