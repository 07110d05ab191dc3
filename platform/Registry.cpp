/*
 * Keeps named, typed values in one JSON file and mirrors that file in memory for the whole
 * process. Key paths are brought to one canonical form, and the work is done with the store's
 * mutex held, either as a read of keys() or as a change function handed to modify(). A read
 * compares the file's stamp with the remembered one and reloads when they differ, while a write
 * also holds a lock file, edits a copy of the map and saves it. Changes whose save failed are
 * queued as functions and replayed after each reload until a save succeeds. The keys form one flat
 * map, so parents and children are found by comparing paths.
 */
#include "platform/Registry.h"

#include "platform/AtomicFile.h"
#include "platform/DataFolder.h"
#include "platform/WriteRefusal.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QMutex>
#include <QDir>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <sys/stat.h>

namespace Platform {

namespace {

const QString kFileName = QStringLiteral("registry.json");

// The map that holds this is keyed by the folded name, so the name here keeps the spelling to show
// and to write to the file.
struct NamedValue
{
    QString name;
    RegistryValue value;

    bool operator==(const NamedValue &other) const
    {
        // Compares the payloads that the type does not use as well, so storeValue clears those
        // first. Otherwise a number 5 with leftover text would differ from the same 5 read back
        // from the file and cause a needless write.
        return name == other.name && value.type == other.value.type && value.text == other.value.text
               && value.number == other.value.number && value.bytes == other.value.bytes;
    }
};

struct Key
{
    // The canonical path in its stored case. While it is empty, ensureKey takes the entry for a
    // new one.
    QString path;
    QMap<QString, NamedValue> values; // by case-folded name

    bool operator==(const Key &other) const { return path == other.path && values == other.values; }
};

using KeyMap = QMap<QString, Key>; // by case-folded path

// Every lookup, in either map, must go through this, because the maps are ordered and searched by
// the folded text alone.
QString fold(const QString &text)
{
    return text.toCaseFolded();
}

// Canonical path with the root's long name, or nothing for a bad path.
std::optional<QString> canonicalKey(const QString &key)
{
    static const QList<QPair<QString, QString>> roots = {
        {QStringLiteral("HKEY_CURRENT_USER"), QStringLiteral("HKCU")},
        {QStringLiteral("HKEY_CLASSES_ROOT"), QStringLiteral("HKCR")},
        {QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("HKLM")},
        {QStringLiteral("HKEY_USERS"), QStringLiteral("HKU")},
    };
    // Empty parts are dropped, so doubled or trailing backslashes do no harm: "hkcu\Software\\App"
    // becomes "HKEY_CURRENT_USER\Software\App". Only the root's spelling is changed, the other
    // parts keep their case.
    QStringList parts = key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    const QString root = parts.first();
    for (const auto &[longName, shortName] : roots) {
        if (root.compare(longName, Qt::CaseInsensitive) == 0 || root.compare(shortName, Qt::CaseInsensitive) == 0) {
            parts.first() = longName;
            return parts.join(QLatin1Char('\\'));
        }
    }
    // An unknown root is a bad path, and so is a path that leaves the root out.
    return std::nullopt;
}

// "HKEY_CURRENT_USER\Software" gives "HKEY_CURRENT_USER", and a bare root gives an empty string,
// which ends the climb in ensureKey.
QString parentOf(const QString &path)
{
    const qsizetype cut = path.lastIndexOf(QLatin1Char('\\'));
    return cut < 0 ? QString() : path.left(cut);
}

QJsonObject toJson(const RegistryValue &value)
{
    QJsonObject object{{QStringLiteral("type"), qint64(value.type)}};
    switch (value.type) {
    case RegistryValue::Number:
        // The cast to qint64 picks one of QJsonValue's number constructors, since a quint32 would
        // be ambiguous, and it keeps values above 2147483647 positive.
        object.insert(QStringLiteral("data"), qint64(value.number));
        break;
    case RegistryValue::Bytes:
        // JSON strings hold text, not raw bytes, so the bytes travel as Base64 and fromJson
        // decodes them.
        object.insert(QStringLiteral("data"), QString::fromLatin1(value.bytes.toBase64()));
        break;
    default:
        object.insert(QStringLiteral("data"), value.text);
    }
    return object;
}

// The reverse of toJson. It fills only the payload that belongs to the type, and gives nothing
// when the data does not fit the type, so one bad value can be skipped without losing the others.
std::optional<RegistryValue> fromJson(const QJsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QJsonValue data = object.value(QStringLiteral("data"));
    RegistryValue value;
    // A missing or non-numeric type reads as 0, which is None and ends in the default branch.
    switch (object.value(QStringLiteral("type")).toInt()) {
    case RegistryValue::Text:
        if (!data.isString())
            return std::nullopt;
        value.type = RegistryValue::Text;
        value.text = data.toString();
        return value;
    case RegistryValue::Number:
        // The range is checked before the narrowing cast: 4294967295 passes, while 4294967296
        // would otherwise wrap to 0.
        if (!data.isDouble() || data.toDouble() < 0 || data.toDouble() > 4294967295.0)
            return std::nullopt;
        value.type = RegistryValue::Number;
        value.number = quint32(data.toInteger());
        return value;
    case RegistryValue::Bytes:
        if (!data.isString())
            return std::nullopt;
        value.type = RegistryValue::Bytes;
        value.bytes = QByteArray::fromBase64(data.toString().toLatin1());
        return value;
    default:
        return std::nullopt;
    }
}

// Identifies one version of the file: every atomic replace gives a new inode
// and change time, so another process's write is always noticed.
struct FileStamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileStamp of(const QString &path)
    {
        FileStamp stamp;
        struct stat info;
        // When stat fails the stamp keeps its defaults, so two stamps of a missing file are equal
        // and do not cause a reload each time.
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            return stamp;
        stamp.exists = true;
        stamp.device = info.st_dev;
        stamp.inode = info.st_ino;
        stamp.size = info.st_size;
        stamp.modified = info.st_mtim;
        stamp.changed = info.st_ctim;
        return stamp;
    }

    // All fields count, because an inode number can be used again once the old file is gone and
    // two versions can have the same size. The nanoseconds tell apart writes made within one
    // second.
    bool operator==(const FileStamp &other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size
               && modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec
               && changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
    }
};

// The process-wide copy of the registry file.
class Store
{
public:
    static Store &instance()
    {
        // Built on first use, and the language makes that construction thread-safe. The mutex
        // inside guards everything after it.
        static Store store;
        return store;
    }

    // Callers lock this before they call any method below, as the methods do not lock it
    // themselves. It is not recursive, so code that holds it must not call a Registry function
    // that locks it again. The map returned by keys() may be used only while it is held, since a
    // later reload rewrites that map.
    QMutex mutex;

    // Brings the copy up to the file's latest version.
    const KeyMap &keys()
    {
        const QString path = Registry::filePath();
        // The stamp is taken before the file is read. If another process replaces the file in
        // between, the remembered stamp is the older one, so the next call sees a difference and
        // reloads.
        const FileStamp stamp = FileStamp::of(path);
        if (path != m_path || !(stamp == m_stamp))
            load(path, stamp);
        return m_keys;
    }

    // A change made while the file could not be written: kept in this copy
    // and written with the next change (or flush) that the disk takes.
    using Change = std::function<bool(KeyMap &)>;

    // Re-reads the file under the lock, applies the change and replaces the
    // file. A change that reports false, or that changes nothing, leaves the
    // file untouched. A change the disk refuses stays in this copy, is
    // applied again over another process's later writes, and goes with the
    // next write that succeeds. The change must own what it uses.
    bool modify(const Change &change)
    {
        const QString path = Registry::filePath();
        // The mutex covers only this process's threads, the lock file covers other processes. It
        // is held until the function returns, so no other writer that takes it can come between
        // the re-read and the replace.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(10000)) {
            qWarning("Registry: cannot lock %s", qPrintable(path));
            return false;
        }
        const FileStamp stamp = FileStamp::of(path);
        if (path != m_path || !(stamp == m_stamp))
            load(path, stamp);
        // The change works on a copy, so one that reports false leaves the map in memory as it
        // was.
        KeyMap updated = m_keys;
        if (!change(updated))
            return false;
        // Unsaved changes are already part of m_keys, so an equal map does not prove that the file
        // is up to date. With changes waiting, or a damaged file, the write goes ahead even when
        // this change altered nothing.
        if (!m_damaged && m_unsaved.empty() && updated == m_keys)
            return true;
        const QString aside = m_damaged ? setDamagedCopyAside(path) : QString();
        const int error = save(path, updated);
        // Assigned before the error is looked at, so reads in this process see the new value even
        // when the disk refused it.
        m_keys = updated;
        if (error) {
            if (!aside.isEmpty())
                QFile::rename(aside, path);
            // The function is kept rather than the resulting map, so that it can be applied to
            // whatever the file holds later.
            m_unsaved.push_back(change);
            WriteRefusal::report(path, error, QStringLiteral("The settings changed are kept and written with the next change."));
            return false;
        }
        WriteRefusal::written(path);
        m_unsaved.clear();
        // Read while the lock file is still held, so it describes the file just written and the
        // next read does not load it again.
        m_stamp = FileStamp::of(path);
        m_damaged = false;
        return true;
    }

    // Writes the changes a refused write kept, if any; false when there are
    // some and the disk still refuses them.
    bool flush()
    {
        if (m_unsaved.empty())
            return true;
        // The change does nothing by itself. The waiting changes are already in the map, and
        // because the queue is not empty modify() does not take its early return and writes them.
        return modify([](KeyMap &) { return true; });
    }

    // The temporaries of writes killed before their rename, removed under the lock.
    QStringList removeTemporaries()
    {
        const QString path = Registry::filePath();
        // Under the lock, no other process that writes through modify() can be in the middle of a
        // write whose temporary would be removed here.
        QLockFile lock(path + QStringLiteral(".lock"));
        if (!lock.tryLock(10000))
            return {};
        const QFileInfo file(path);
        return AtomicFile::removeTemporaries(file.absolutePath(), {kFileName, QByteArrayLiteral("{")}, 0);
    }

private:
    // Starts again from an empty map, so keys that another process removed do not linger. Each way
    // out replays the unsaved changes, or they would vanish from reads after a reload.
    void load(const QString &path, const FileStamp &stamp)
    {
        m_path = path;
        m_stamp = stamp;
        m_keys.clear();
        m_damaged = false;
        if (!stamp.exists) {
            replayUnsaved();
            return;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Registry: cannot read %s", qPrintable(path));
            replayUnsaved();
            return;
        }
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            qWarning("Registry: %s is damaged; it is set aside on the next write", qPrintable(path));
            m_damaged = true;
            replayUnsaved();
            return;
        }
        const QJsonObject keys = document.object().value(QStringLiteral("keys")).toObject();
        for (auto it = keys.begin(); it != keys.end(); ++it)
            loadKey(it.key(), it.value().toObject());
        replayUnsaved();
    }

    // Runs in the order the changes were made, so the latest wins. If setting A was refused and
    // another process then wrote B, the reload brings in B and this puts A back on top. The
    // results are ignored, because a change may no longer apply, such as removing a value that is
    // already gone.
    void replayUnsaved()
    {
        for (const Change &change : m_unsaved)
            change(m_keys);
    }

    void loadKey(const QString &keyPath, const QJsonObject &values)
    {
        const std::optional<QString> path = canonicalKey(keyPath);
        if (!path)
            return;
        // Two spellings of one path, such as "HKCU\App" and "HKEY_CURRENT_USER\app", end up in one
        // key with the values of both.
        Key &key = m_keys[fold(*path)];
        key.path = *path;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (const std::optional<RegistryValue> value = fromJson(it.value()))
                key.values.insert(fold(it.key()), NamedValue{it.key(), *value});
        }
    }

    // The damaged file is moved aside before the write that replaces it and
    // moved back when that write is refused; the copy's path.
    static QString setDamagedCopyAside(const QString &path)
    {
        const QString aside = path + QStringLiteral(".damaged-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        // The name is exact only to the second and QFile::rename does not replace an existing
        // file, so a copy set aside in the same second has to go first.
        QFile::remove(aside);
        return QFile::rename(path, aside) ? aside : QString();
    }

    // 0, or the error number of the refused write.
    static int save(const QString &path, const KeyMap &keys)
    {
        QJsonObject keysJson;
        for (const Key &key : keys) {
            QJsonObject values;
            // Written under the shown name, not the folded one, so the case survives a reload. The
            // folded map keys ensure that no two names here differ in case alone.
            for (const NamedValue &named : key.values)
                values.insert(named.name, toJson(named.value));
            keysJson.insert(key.path, values);
        }
        return AtomicFile::write(path, QJsonDocument(QJsonObject{{QStringLiteral("keys"), keysJson}}).toJson());
    }

    QString m_path;
    FileStamp m_stamp;
    KeyMap m_keys;
    std::vector<Change> m_unsaved;
    bool m_damaged = false;
};

// Adds the key and every missing parent below the root.
Key &ensureKey(KeyMap &keys, const QString &path)
{
    // Parents are added first, from the top down. For "HKEY_CURRENT_USER\A\B" the call for
    // "HKEY_CURRENT_USER\A" finds a parent without a backslash and stops there, so the root itself
    // is not stored.
    const QString parent = parentOf(path);
    if (!parent.isEmpty() && parent.contains(QLatin1Char('\\')))
        ensureKey(keys, parent);
    Key &key = keys[fold(path)];
    // Only a new entry has an empty path, so a key that exists keeps the case it was created in.
    if (key.path.isEmpty())
        key.path = path;
    return key;
}

// Values live in keys below a root; the classic registry takes no new keys
// directly under HKEY_USERS, only inside the ones it already has.
bool acceptsNewKey(const KeyMap &keys, const QString &path)
{
    // Expects a canonical path, since the root is compared by its long name and exact case. A bare
    // root has one part and is refused. "HKEY_USERS\X\Y" is accepted only when "HKEY_USERS\X" is
    // already stored.
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (parts.size() < 2)
        return false;
    if (parts.first() != QLatin1String("HKEY_USERS"))
        return true;
    return keys.contains(fold(parts.first() + QLatin1Char('\\') + parts.at(1)));
}

bool isBelow(const QString &foldedPath, const QString &foldedParent)
{
    // The length test requires at least one character after the separator and keeps at() in range.
    // The separator test stops "hkey_users\abc" from counting as below "hkey_users\ab". Both paths
    // must be folded already.
    return foldedPath.size() > foldedParent.size() + 1 && foldedPath.startsWith(foldedParent)
           && foldedPath.at(foldedParent.size()) == QLatin1Char('\\');
}

// What `read` makes of the stored key, read under the store's lock; an empty
// result when the path is bad or no such key is stored.
template<typename Read>
auto readKey(const QString &key, Read read) -> decltype(read(std::declval<const Key &>()))
{
    const std::optional<QString> path = canonicalKey(key);
    if (!path)
        return {};
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    const KeyMap &keys = store.keys();
    const auto found = keys.constFind(fold(*path));
    if (found == keys.cend())
        return {};
    // Runs with the mutex still held, so the callback must return its own copy and no reference
    // into the map.
    return read(*found);
}

} // namespace

QString Registry::filePath()
{
    return dataPath(kFileName);
}

bool Registry::flush()
{
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    return store.flush();
}

QStringList Registry::removeTemporaries()
{
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    return store.removeTemporaries();
}

namespace {

// Stores the value; false when the key path is bad or the key cannot be made.
bool storeValue(KeyMap &keys, const RegistryEntry &entry)
{
    // All checks come before the first edit, so a refused entry leaves the map unchanged, with no
    // half-made parent keys. A value of type None is refused, which leaves None free to mean a
    // missing value.
    const std::optional<QString> path = canonicalKey(entry.key);
    if (!path || !entry.value.exists() || !acceptsNewKey(keys, *path))
        return false;
    Key &target = ensureKey(keys, *path);
    RegistryValue stored = entry.value;
    if (stored.type != RegistryValue::Text)
        stored.text.clear();
    if (stored.type != RegistryValue::Number)
        stored.number = 0;
    if (stored.type != RegistryValue::Bytes)
        stored.bytes.clear();
    const QString folded = fold(entry.name);
    // An existing value keeps its first spelling: setting "WIDTH" over "Width" changes the data
    // and still shows "Width".
    const QString shownName = target.values.contains(folded) ? target.values.value(folded).name : entry.name;
    target.values.insert(folded, NamedValue{shownName, stored});
    return true;
}

} // namespace

bool Registry::setValue(const QString &key, const QString &name, const RegistryValue &value)
{
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    // The lambda owns a copy of the entry because it may be queued and run again long after this
    // call has returned.
    return store.modify([entry = RegistryEntry{key, name, value}](KeyMap &keys) { return storeValue(keys, entry); });
}

bool Registry::setValues(const QList<RegistryEntry> &entries)
{
    // Shared rather than a local taken by reference, because a queued change can write to it again
    // after this function has returned.
    const auto all = std::make_shared<bool>(true);
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    const bool written = store.modify([entries, all](KeyMap &keys) {
        for (const RegistryEntry &entry : entries)
            *all = storeValue(keys, entry) && *all;
        return true;
    });
    return written && *all;
}

RegistryEntry Registry::textEntry(const QString &key, const QString &name, const QString &value)
{
    RegistryEntry entry{key, name, {}};
    entry.value.type = RegistryValue::Text;
    entry.value.text = value;
    return entry;
}

bool Registry::setText(const QString &key, const QString &name, const QString &value)
{
    RegistryValue stored;
    stored.type = RegistryValue::Text;
    stored.text = value;
    return setValue(key, name, stored);
}

bool Registry::setNumber(const QString &key, const QString &name, quint32 value)
{
    RegistryValue stored;
    stored.type = RegistryValue::Number;
    stored.number = value;
    return setValue(key, name, stored);
}

bool Registry::setBytes(const QString &key, const QString &name, const QByteArray &value)
{
    RegistryValue stored;
    stored.type = RegistryValue::Bytes;
    stored.bytes = value;
    return setValue(key, name, stored);
}

RegistryValue Registry::value(const QString &key, const QString &name)
{
    // An unknown name gives a default NamedValue, whose type is None. Capturing the name by
    // reference is fine here, as readKey runs the lambda before it returns.
    return readKey(key, [&name](const Key &stored) { return stored.values.value(fold(name)).value; });
}

QString Registry::text(const QString &key, const QString &name, const QString &fallback)
{
    const RegistryValue stored = value(key, name);
    // Nothing is converted between types: a stored number 5 gives the fallback here. A stored
    // empty text is returned as it is, not replaced by the fallback.
    return stored.type == RegistryValue::Text ? stored.text : fallback;
}

quint32 Registry::number(const QString &key, const QString &name, quint32 fallback)
{
    const RegistryValue stored = value(key, name);
    return stored.type == RegistryValue::Number ? stored.number : fallback;
}

bool Registry::createKey(const QString &key)
{
    const std::optional<QString> path = canonicalKey(key);
    if (!path)
        return false;
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    // An existing key is answered from memory, without the lock file or a write.
    if (store.keys().contains(fold(*path)))
        return true;
    return store.modify([path = *path](KeyMap &keys) {
        if (!acceptsNewKey(keys, path))
            return false;
        ensureKey(keys, path);
        return true;
    });
}

bool Registry::keyExists(const QString &key)
{
    const std::optional<QString> path = canonicalKey(key);
    if (!path)
        return false;
    // Roots are not stored by the writers here, yet they count as present.
    if (!path->contains(QLatin1Char('\\')))
        return true;
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    return store.keys().contains(fold(*path));
}

bool Registry::removeValue(const QString &key, const QString &name)
{
    const std::optional<QString> path = canonicalKey(key);
    if (!path)
        return false;
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    return store.modify([folded = fold(*path), value = fold(name)](KeyMap &keys) {
        const auto found = keys.find(folded);
        // A missing key or value reports false, so modify() leaves the file alone.
        return found != keys.end() && found->values.remove(value) > 0;
    });
}

bool Registry::removeKey(const QString &key)
{
    const std::optional<QString> path = canonicalKey(key);
    // A bare root is refused, so a whole root cannot be removed in one call.
    if (!path || !path->contains(QLatin1Char('\\')))
        return false;
    const QString folded = fold(*path);
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    return store.modify([folded](KeyMap &keys) {
        if (!keys.remove(folded))
            return false;
        // Sub-keys are separate entries in the flat map, so they must be removed one by one or
        // they would stay behind without their parent.
        keys.removeIf([&folded](const KeyMap::iterator &it) { return isBelow(it.key(), folded); });
        return true;
    });
}

QStringList Registry::subKeys(const QString &key)
{
    const std::optional<QString> path = canonicalKey(key);
    if (!path)
        return {};
    const QString folded = fold(*path);
    Store &store = Store::instance();
    QMutexLocker locker(&store.mutex);
    QStringList children;
    for (auto it = store.keys().cbegin(); it != store.keys().cend(); ++it) {
        // A direct child has no further backslash after the parent's prefix. Only stored keys are
        // listed, which is why ensureKey adds every parent.
        if (isBelow(it.key(), folded) && !it.key().mid(folded.size() + 1).contains(QLatin1Char('\\')))
            children.append(it->path.mid(path->size() + 1));
    }
    return children;
}

QStringList Registry::valueNames(const QString &key)
{
    return readKey(key, [](const Key &stored) {
        QStringList names;
        // The names come in the order of their folded form, not in the order they were added.
        for (const NamedValue &named : stored.values)
            names.append(named.name);
        return names;
    });
}

} // namespace Platform
