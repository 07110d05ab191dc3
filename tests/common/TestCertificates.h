#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

// A test CA and a server certificate for 127.0.0.1 (and localhost) that it
// signed, made with the openssl tool in a temporary folder. A client trusts
// the server only when it is given caFile().
class TestCertificates
{
public:
    // False (with errorText) when the openssl tool could not make them.
    bool make();

    QString caFile() const { return m_dir.filePath(QStringLiteral("ca.pem")); }
    QString certificateFile() const { return m_dir.filePath(QStringLiteral("server.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("server.key")); }
    QSslCertificate certificate() const;
    QSslKey key() const;
    QString errorText() const { return m_error; }

private:
    // Arguments separated by single blanks.
    bool runOpenssl(const char *arguments);

    QTemporaryDir m_dir;
    QString m_error;
};
