#include "core/security/DatabaseKey.h"

#include "core/security/CipherSettings.h"
#include "platform/DataFolder.h"
#include "platform/SecretStore.h"

#include <QFile>
#include <QLockFile>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDatabaseKey, "taliro.databasekey")

namespace {

enum class DatabaseKeyFile { Missing, Valid, Damaged };

const QString kLabel = QStringLiteral("Taliro Pro database key");

DatabaseKeyFile readKeyFile(const QString &path, QString &key)
{
    QFile file(path);
    if (!file.exists())
        return DatabaseKeyFile::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return DatabaseKeyFile::Damaged;
    key = QString::fromLatin1(file.read(128).trimmed());
    return CipherSettings::isKey(key) ? DatabaseKeyFile::Valid : DatabaseKeyFile::Damaged;
}

DatabaseKey::Result failure(const QString &text)
{
    return {QString(), text};
}

QString damagedFileText(const QString &path)
{
    return QStringLiteral("The database key file %1 cannot be read: it is damaged. Your databases are left "
                          "enciphered and untouched. Put back a good copy of the key file and start Taliro Pro again.")
        .arg(path);
}

QString lostKeyText(const QString &serviceError)
{
    QString text = QStringLiteral("The database key is missing, yet enciphered databases are in %1. Without their "
                                  "key they cannot be read, so they are left untouched. ")
                       .arg(Platform::dataFolder());
    if (!serviceError.isEmpty()) {
        return text
               + QStringLiteral("The key may be kept in the desktop's secret service, which cannot be reached (%1): "
                                "start Taliro Pro in your desktop session with the keyring unlocked.")
                     .arg(serviceError);
    }
    return text + QStringLiteral("Put the key back into the desktop's secret service, or put back the key file %1, "
                                 "and start Taliro Pro again.")
                      .arg(CipherSettings::databaseKeyPath());
}

// Kept short, as the error log keeps the first 255 characters.
QString lockedKeyringText()
{
    return QStringLiteral("The desktop's keyring that holds the database key is locked and was not unlocked. "
                          "Nothing was read or changed. Unlock the keyring (your desktop's passwords and keys) and "
                          "start Taliro Pro again.");
}

// Kept short: the error log keeps the first 255 characters, and the key and
// what to do come first.
QString notFittingText(const QString &key, const QString &putBack)
{
    return QStringLiteral("%1 does not fit your databases: not one of them or of their backups deciphers with it. "
                          "Nothing was changed. %2 and start Taliro Pro again.")
        .arg(key, putBack);
}

QString keyFileNotFittingText()
{
    return notFittingText(QStringLiteral("The database key file %1").arg(CipherSettings::databaseKeyPath()),
                          QStringLiteral("Put back the key file that belongs to them"));
}

QString serviceKeyNotFittingText()
{
    return notFittingText(QStringLiteral("The database key in the desktop's secret service"),
                          QStringLiteral("Put the key that belongs to them back into the secret service"));
}

// A new key kept in a file only the user can read; another process may
// have made it first, and then its key counts.
DatabaseKey::Result makeKeyFile()
{
    const QString path = CipherSettings::databaseKeyPath();
    const QString key = CipherSettings::makeKey();
    if (Platform::createPrivateFile(path, key.toLatin1() + '\n'))
        return {key, QString()};
    QString existing;
    if (readKeyFile(path, existing) == DatabaseKeyFile::Valid)
        return {existing, QString()};
    return failure(QStringLiteral("The database key file %1 cannot be made.").arg(path));
}

// Writes the key to the service and reads it back; a key that does not
// come back whole is taken out again, so the service never holds a key
// that differs from the one in use.
bool storeVerified(Platform::SecretStore &service, const QString &key)
{
    QString back;
    if (service.store(DatabaseKey::secretName, kLabel, key)
        && service.lookup(DatabaseKey::secretName, back) == Platform::SecretStore::Lookup::Found && back == key)
        return true;
    qCWarning(lcDatabaseKey, "the secret service did not keep the database key: %s", qPrintable(service.errorText()));
    service.remove(DatabaseKey::secretName);
    return false;
}

void removeKeyFile(const QString &path)
{
    if (!QFile::remove(path))
        qCWarning(lcDatabaseKey, "cannot remove the key file %s; the secret service holds its key", qPrintable(path));
}

DatabaseKey::Result fromService(const QString &stored, DatabaseKeyFile file, const QString &fileKey,
                                const DatabaseKey::FitCheck &fits)
{
    const QString path = CipherSettings::databaseKeyPath();
    if (!CipherSettings::isKey(stored)) {
        return failure(QStringLiteral("The database key kept in the desktop's secret service is damaged. Your "
                                      "databases are left enciphered and untouched."));
    }
    if (file == DatabaseKeyFile::Valid && fileKey != stored) {
        return failure(QStringLiteral("The desktop's secret service and the key file %1 hold two different database "
                                      "keys, and only one of them reads your databases. Nothing was changed. Move "
                                      "away the key file, or take the key out of the secret service, whichever is "
                                      "wrong, and start Taliro Pro again.")
                           .arg(path));
    }
    if (fits && !fits(stored))
        return failure(serviceKeyNotFittingText());
    // The same key in both: a move into the service that ended before the
    // file was removed.
    if (file == DatabaseKeyFile::Valid)
        removeKeyFile(path);
    return {stored, QString()};
}

DatabaseKey::Result moveIntoService(Platform::SecretStore &service, const QString &key)
{
    if (storeVerified(service, key)) {
        removeKeyFile(CipherSettings::databaseKeyPath());
        qCInfo(lcDatabaseKey, "the database key was moved into the secret service");
    }
    return {key, QString()};
}

DatabaseKey::Result makeKey(Platform::SecretStore &service, bool serviceRuns)
{
    if (!serviceRuns)
        return makeKeyFile();
    const QString key = CipherSettings::makeKey();
    if (storeVerified(service, key))
        return {key, QString()};
    return makeKeyFile();
}

} // namespace

const QString DatabaseKey::secretName = QStringLiteral("cipher.key");

DatabaseKey::Result DatabaseKey::load(bool encipheredDataExists, const FitCheck &fits)
{
    // Two starts at once must not each make a key of their own.
    QLockFile lock(Platform::dataPath(QStringLiteral("cipher.key.lock")));
    lock.lock();

    const QString path = CipherSettings::databaseKeyPath();
    QString fileKey;
    const DatabaseKeyFile file = readKeyFile(path, fileKey);
    if (file == DatabaseKeyFile::Damaged)
        return failure(damagedFileText(path));

    Platform::SecretStore service(Platform::dataFolder());
    QString stored;
    const Platform::SecretStore::Lookup found = service.lookup(secretName, stored);
    const FitCheck check = encipheredDataExists ? fits : FitCheck();
    if (found == Platform::SecretStore::Lookup::Found)
        return fromService(stored, file, fileKey, check);
    // The key is there, out of reach: no other key may take its place.
    if (found == Platform::SecretStore::Lookup::Locked) {
        qCWarning(lcDatabaseKey, "the keyring stays locked: %s", qPrintable(service.errorText()));
        return failure(lockedKeyringText());
    }
    const bool serviceRuns = found == Platform::SecretStore::Lookup::Missing;
    // Checked before it moves: a key that does not fit stays where it was.
    if (file == DatabaseKeyFile::Valid && check && !check(fileKey))
        return failure(keyFileNotFittingText());
    if (file == DatabaseKeyFile::Valid)
        return serviceRuns ? moveIntoService(service, fileKey) : Result{fileKey, QString()};
    if (encipheredDataExists)
        return failure(lostKeyText(serviceRuns ? QString() : service.errorText()));
    return makeKey(service, serviceRuns);
}
