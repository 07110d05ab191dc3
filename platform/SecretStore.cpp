#include "platform/SecretStore.h"

// glib names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <libsecret/secret.h>
#pragma pop_macro("signals")

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace Platform {
namespace {

// Long enough for a person to answer the desktop's unlock prompt.
constexpr std::chrono::seconds kCallLimit{60};

// The program's schema with the given flags.
SecretSchema taliroSchema(SecretSchemaFlags flags)
{
    return {"com.moravel.TaliroPro.Secret",
            flags,
            {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
             {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
             {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
            0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
}

// What a secret is stored under: the schema's name as well as its folder
// and name.
const SecretSchema *schema()
{
    static const SecretSchema stored = taliroSchema(SECRET_SCHEMA_NONE);
    return &stored;
}

// What a secret is found by: its folder and name alone. A keyring loaded
// locked from its file, as a new login finds it, shows its items under a
// generic schema name until it is unlocked, so a search by the schema's
// name would miss the secret and never ask for the unlock.
const SecretSchema *searchSchema()
{
    static const SecretSchema found = taliroSchema(SECRET_SCHEMA_DONT_MATCH_NAME);
    return &found;
}

// Cancels the call it is handed to when the call outlives the limit.
class Deadline
{
public:
    explicit Deadline(std::chrono::seconds limit)
        : m_cancellable(g_cancellable_new())
        , m_watch([this, limit] {
            std::unique_lock lock(m_mutex);
            if (!m_finishedChanged.wait_for(lock, limit, [this] { return m_finished; }))
                g_cancellable_cancel(m_cancellable);
        })
    {
    }

    ~Deadline()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_finishedChanged.notify_one();
        m_watch.join();
        g_object_unref(m_cancellable);
    }

    GCancellable *cancellable() const { return m_cancellable; }

private:
    std::mutex m_mutex;
    std::condition_variable m_finishedChanged;
    bool m_finished = false;
    GCancellable *m_cancellable;
    std::thread m_watch;
};

// Takes the error's text and frees it.
QString takeError(GError *error)
{
    const QString text = QString::fromUtf8(error->message);
    g_error_free(error);
    return text;
}

} // namespace

SecretStore::SecretStore(const QString &folder) : m_folder(folder)
{
}

SecretStore::Lookup SecretStore::lookup(const QString &name, QString &secret)
{
    m_error.clear();
    const Deadline deadline(kCallLimit);
    GError *error = nullptr;
    SecretService *service = secret_service_get_sync(SECRET_SERVICE_NONE, deadline.cancellable(), &error);
    if (error) {
        m_error = takeError(error);
        return Lookup::Unavailable;
    }
    GHashTable *attributes = secret_attributes_build(searchSchema(), "folder", m_folder.toUtf8().constData(), "name",
                                                     name.toUtf8().constData(), nullptr);
    // Items of a locked keyring are found too, without their secrets.
    GList *items = secret_service_search_sync(service, searchSchema(), attributes,
                                              SecretSearchFlags(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS),
                                              deadline.cancellable(), &error);
    g_hash_table_unref(attributes);
    Lookup found = Lookup::Unavailable;
    if (error)
        m_error = takeError(error);
    else if (!items)
        found = Lookup::Missing;
    else
        found = secretOf(service, items, deadline.cancellable(), secret);
    g_list_free_full(items, g_object_unref);
    g_object_unref(service);
    return found;
}

// The first item's secret, after the desktop's prompt unlocked it when no
// item was unlocked already.
SecretStore::Lookup SecretStore::secretOf(SecretService *service, GList *items, GCancellable *cancellable,
                                          QString &secret)
{
    for (GList *item = items; item; item = item->next) {
        if (readSecret(SECRET_ITEM(item->data), secret))
            return Lookup::Found;
    }
    GError *error = nullptr;
    GList *unlocked = nullptr;
    secret_service_unlock_sync(service, items, cancellable, &unlocked, &error);
    if (error)
        m_error = takeError(error);
    Lookup found = Lookup::Locked;
    for (GList *item = unlocked; item && found == Lookup::Locked; item = item->next) {
        SecretItem *unlockedItem = SECRET_ITEM(item->data);
        if (secret_item_load_secret_sync(unlockedItem, cancellable, nullptr) && readSecret(unlockedItem, secret))
            found = Lookup::Found;
    }
    g_list_free_full(unlocked, g_object_unref);
    if (found == Lookup::Locked && m_error.isEmpty())
        m_error = QStringLiteral("the keyring was not unlocked");
    return found;
}

bool SecretStore::readSecret(SecretItem *item, QString &secret)
{
    if (secret_item_get_locked(item))
        return false;
    SecretValue *value = secret_item_get_secret(item);
    if (!value)
        return false;
    secret = QString::fromUtf8(secret_value_get_text(value));
    secret_value_unref(value);
    return true;
}

bool SecretStore::store(const QString &name, const QString &label, const QString &secret)
{
    const Deadline deadline(kCallLimit);
    GError *error = nullptr;
    const gboolean stored = secret_password_store_sync(
        schema(), SECRET_COLLECTION_DEFAULT, label.toUtf8().constData(), secret.toUtf8().constData(),
        deadline.cancellable(), &error, "folder", m_folder.toUtf8().constData(), "name", name.toUtf8().constData(),
        nullptr);
    if (error)
        m_error = takeError(error);
    return stored;
}

bool SecretStore::remove(const QString &name)
{
    const Deadline deadline(kCallLimit);
    GError *error = nullptr;
    secret_password_clear_sync(searchSchema(), deadline.cancellable(), &error, "folder", m_folder.toUtf8().constData(),
                               "name", name.toUtf8().constData(), nullptr);
    if (!error)
        return true;
    m_error = takeError(error);
    return false;
}

} // namespace Platform
