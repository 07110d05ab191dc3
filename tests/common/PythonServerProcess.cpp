/*
 * Writes a Python script to disk, runs it and learns its port from the first line it prints.
 * start() returns true only once that line has given a port, so the caller can connect at once.
 */
#include "PythonServerProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

PythonServerProcess::PythonServerProcess() = default;

PythonServerProcess::~PythonServerProcess()
{
    stop();
}

bool PythonServerProcess::start(const QString &serverName, const QString &scriptPath, const char *script,
                                const QStringList &arguments)
{
    stop();
    QFile file(scriptPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) < 0) {
        m_error = QStringLiteral("The server script could not be written.");
        return false;
    }
    // Closing flushes the script to disk before Python reads it.
    file.close();
    m_process = std::make_unique<QProcess>();
    m_process->start(QStringLiteral("/usr/bin/python3"), QStringList{scriptPath} + arguments);
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("python3 did not start.");
        return false;
    }
    QDeadlineTimer deadline(30000);
    // Output may come in pieces, so this waits for a whole line, and gives up early if the script
    // exits.
    while (!m_process->canReadLine() && !deadline.hasExpired() && m_process->state() == QProcess::Running)
        m_process->waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    bool ok = false;
    m_port = quint16(m_process->readLine().trimmed().toUInt(&ok));
    if (!ok || m_port == 0) {
        // The error output is read before stop(), which destroys the process object.
        m_error = QStringLiteral("The %1 did not start: ").arg(serverName)
                  + QString::fromLocal8Bit(m_process->readAllStandardError());
        stop();
        return false;
    }
    return true;
}

void PythonServerProcess::stop()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished(10000);
    m_process.reset();
    m_port = 0;
}

QByteArray PythonServerProcess::readStandardError()
{
    return m_process ? m_process->readAllStandardError() : QByteArray();
}
