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

const SecretSchema *schema()
{
    static const SecretSchema taliro = {
        "com.moravel.TaliroPro.Secret",
        SECRET_SCHEMA_NONE,
        {{"folder", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"name", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &taliro;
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
    const Deadline deadline(kCallLimit);
    GError *error = nullptr;
    gchar *value = secret_password_lookup_sync(schema(), deadline.cancellable(), &error, "folder",
                                               m_folder.toUtf8().constData(), "name", name.toUtf8().constData(),
                                               nullptr);
    if (error) {
        m_error = takeError(error);
        return Lookup::Unavailable;
    }
    if (!value)
        return Lookup::Missing;
    secret = QString::fromUtf8(value);
    secret_password_free(value);
    return Lookup::Found;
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
    secret_password_clear_sync(schema(), deadline.cancellable(), &error, "folder", m_folder.toUtf8().constData(),
                               "name", name.toUtf8().constData(), nullptr);
    if (!error)
        return true;
    m_error = takeError(error);
    return false;
}

} // namespace Platform
