#pragma once

#include <QString>

namespace Platform {

// Secrets kept in the desktop's secret service (the Secret Service API), each
// found by its name and the data folder it belongs to. Every call is bounded
// in time: a service that does not answer, or waits on a prompt nobody
// answers, counts as unavailable.
class SecretStore
{
public:
    enum class Lookup { Found, Missing, Unavailable };

    explicit SecretStore(const QString &folder);

    Lookup lookup(const QString &name, QString &secret);
    // Stores or replaces the secret in the default collection.
    bool store(const QString &name, const QString &label, const QString &secret);
    bool remove(const QString &name);

    // Why the last call failed, as the service said.
    QString errorText() const { return m_error; }

private:
    QString m_folder;
    QString m_error;
};

} // namespace Platform
