#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Platform {

// One stored value. The type numbers are the classic registry's, so callers
// that carry a numeric type (1 text, 3 bytes, 4 32-bit number) keep working.
struct RegistryValue
{
    enum Type : quint32 { None = 0, Text = 1, Bytes = 3, Number = 4 };

    Type type = None;
    QString text;
    quint32 number = 0;
    QByteArray bytes;

    bool exists() const { return type != None; }
};

// One value to write with Registry::setValues.
struct RegistryEntry
{
    QString key;
    QString name;
    RegistryValue value;
};

// The per-user registry: keys under a root ("HKEY_CURRENT_USER",
// "HKEY_CLASSES_ROOT", "HKEY_LOCAL_MACHINE", "HKEY_USERS" or their short
// forms HKCU, HKCR, HKLM, HKU), separated by backslashes, e.g.
// "HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\Window\\Find".
// Key and value names are compared without regard to case; the empty name
// is the key's default value. Everything lives in one file of the data
// folder; every write re-reads it under a lock file and replaces it
// atomically, and every read notices another process's latest write.
// All functions are thread-safe. Writers return false on a bad key path or
// when the file cannot be written; a refused write is told (WriteRefusal),
// and its change is kept and written with the next write the disk takes.
class Registry
{
public:
    static bool setText(const QString &key, const QString &name, const QString &value);
    static bool setNumber(const QString &key, const QString &name, quint32 value);
    static bool setBytes(const QString &key, const QString &name, const QByteArray &value);
    static bool setValue(const QString &key, const QString &name, const RegistryValue &value);
    // Many values in one replace of the file, in order. An entry whose key
    // cannot take it is skipped and makes the result false.
    static bool setValues(const QList<RegistryEntry> &entries);
    static RegistryEntry textEntry(const QString &key, const QString &name, const QString &value);

    // A missing key or value gives a value of type None.
    static RegistryValue value(const QString &key, const QString &name);
    static QString text(const QString &key, const QString &name, const QString &fallback = {});
    static quint32 number(const QString &key, const QString &name, quint32 fallback = 0);

    // Creates the key and its parents (no values).
    static bool createKey(const QString &key);
    static bool keyExists(const QString &key);
    static bool removeValue(const QString &key, const QString &name);
    // Removes the key with all its sub-keys and values.
    static bool removeKey(const QString &key);

    // Direct children, and value names, with the case they were created in.
    static QStringList subKeys(const QString &key);
    static QStringList valueNames(const QString &key);

    // The file that holds the registry.
    static QString filePath();
    // Writes the changes the disk refused before (they are kept in memory
    // and read back meanwhile); false while it still refuses them.
    static bool flush();
    // Removes what writes killed before their rename left beside the file.
    static QStringList removeTemporaries();
};

} // namespace Platform
