#pragma once

#include <QString>

typedef struct _GCancellable GCancellable;
typedef struct _GList GList;
typedef struct _SecretItem SecretItem;
typedef struct _SecretService SecretService;

namespace Platform {

// Secrets kept in the desktop's secret service (the Secret Service API), each
// found by its name and the data folder it belongs to. Every call is bounded
// in time: a service that does not answer counts as unavailable.
class SecretStore
{
public:
    // Locked: the secret is there, in a keyring that stayed locked.
    enum class Lookup { Found, Missing, Locked, Unavailable };

    explicit SecretStore(const QString &folder);

    // A secret in a locked keyring is asked to be unlocked first, which
    // shows the desktop's own unlock prompt; a prompt refused, unanswered
    // or that the desktop cannot show leaves it Locked.
    Lookup lookup(const QString &name, QString &secret);
    // Stores or replaces the secret in the default collection.
    bool store(const QString &name, const QString &label, const QString &secret);
    bool remove(const QString &name);

    // Why the last call failed, as the service said.
    QString errorText() const { return m_error; }

private:
    Lookup secretOf(SecretService *service, GList *items, GCancellable *cancellable, QString &secret);
    static bool readSecret(SecretItem *item, QString &secret);

    QString m_folder;
    QString m_error;
};

} // namespace Platform
