#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QProcess;

// A test server written as a Python script, run by the system's
// /usr/bin/python3 (where Debian's python3 server packages live). The script
// prints the port it listens on as its first line.
class PythonServerProcess
{
public:
    PythonServerProcess();
    ~PythonServerProcess();

    // Writes script to scriptPath, runs it with the arguments and reads its
    // port. False (with errorText, which names the server as serverName) when
    // it did not come up.
    bool start(const QString &serverName, const QString &scriptPath, const char *script,
               const QStringList &arguments);
    void stop();

    quint16 port() const { return m_port; }
    QString errorText() const { return m_error; }
    // What the script wrote to its standard error since the last call.
    QByteArray readStandardError();

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
