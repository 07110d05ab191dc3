#pragma once

#include <QString>
#include <QStringList>

class CCryptoInterface;

// The browser's database files at rest (enciphered) and at work (plain), and
// the backup folder "db-bk" of the at-rest files, all in one folder.
// Results: 1 done, 3 a database operation failed, 2 a bad kind.
class DatabaseFiles
{
public:
    enum Result { Done = 1, Refused = 2, Failed = 3 };
    enum Mode { Decipher = 0, Encipher = 1 };
    enum Direction { ToBackup, FromBackup };

    static constexpr int AllDatabases = 1224;
    static constexpr int FirstDatabase = 1225;
    static constexpr int LastDatabase = 1234;

    DatabaseFiles(const QString &folder, CCryptoInterface &crypto, const QString &key);

    // Always Done; ids outside 1224-1234 do nothing.
    int CryptDatabases(int id, int mode);
    int CryptDatabaseFile(const QString &workingName, const QString &atRestName, int mode);
    int BackupDatabases(int id);
    int RestoreDatabases(int id);
    int CopyDatabasePair(const QString &first, const QString &second, Direction direction);
    // Kind 1 deletes the Unicode build's working files, kind 0 the narrow
    // build's; anything else is Refused.
    int DeleteDatabaseFiles(int kind);

    // The database's name ("address" ... "url"); empty outside 1225-1234.
    static QString name(int id);
    static bool isDatabaseId(int id) { return id >= FirstDatabase && id <= LastDatabase; }

    QString folder() const { return m_folder; }
    QString backupFolder() const;

private:
    QString path(const QString &name) const;
    QString backupPath(const QString &name) const;
    bool ensureBackupFolder() const;

    QString m_folder;
    CCryptoInterface &m_crypto;
    QString m_key;
};
