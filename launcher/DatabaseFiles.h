#pragma once

#include "core/security/CCryptoInterface.h"
#include "core/storage/FileStamp.h"
#include "platform/DiskError.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The browser's database files at rest (enciphered) and at work (plain), and
// the backup folder "db-bk" of the at-rest files, all in one folder.
// Results: 1 done, 3 a database operation failed, 2 a bad kind.
//
// Plain data is deleted only once it is at rest: a working file that holds
// more than what this launcher deciphered into it (changes of a browser that
// ended before it enciphered them, or a file the browser rewrote) is
// enciphered before it goes. Only at-rest files this launcher checked, by
// deciphering or enciphering them, are backed up, in three generations; a
// file a backup already holds is not copied again, and a database the browser
// loads after its start-up backup is backed up once it asks, having read it.
//
// A journal working file (only the lines changed since the last whole write)
// is appended, enciphered, to its at-rest file rather than replacing it; a
// decipher yields the whole database followed by its journals.
class DatabaseFiles
{
public:
    enum Result { Done = 1, Refused = 2, Failed = 3 };
    enum Mode { Decipher = 0, Encipher = 1 };
    enum Direction { ToBackup, FromBackup };

    static constexpr int AllDatabases = 1224;
    static constexpr int FirstDatabase = 1225;
    static constexpr int AddressDatabase = 1225;
    static constexpr int HistoryDatabase = 1229;
    static constexpr int LastDatabase = 1234;
    // Every database but the history, and the session: a browser that loads
    // the history later has it deciphered after the rest.
    static constexpr int AllButHistory = 1235;
    // The same without the typed addresses, which such a browser reads on a
    // worker: they are deciphered after the rest too.
    static constexpr int AllButHistoryAndAddresses = 1236;

    DatabaseFiles(const QString &folder, CCryptoInterface &crypto, const QString &key);

    // The databases a decipher of id leaves at rest, in the order they follow.
    static QList<int> LeftBy(int id);

    // Always Done; ids outside 1224-1236 do nothing. A decipher leaves a
    // working file alone that is still as it deciphered it from an at-rest
    // file that has not changed since.
    int CryptDatabases(int id, int mode);
    // Whether a decipher of the database left out the torn last segment of
    // its at-rest file, with changes nothing else holds; told once.
    bool TakeTornEndLeftOut(int id);
    // Whether the disk refused a decipher of id (or of any of those a
    // decipher of all takes) since it was last asked: the at-rest file
    // deciphers and only could not be written out, or the disk could not
    // read it, and it was left exactly as it is. Told once.
    std::optional<Platform::DiskError::Kind> TakeDiskRefusal(int id);
    int CryptDatabaseFile(const QString &workingName, const QString &atRestName, int mode);
    // The database's plain working file, which the browser found does not
    // read whole, goes: enciphered beside its at-rest file as
    // "<name>.damaged" (".damaged.2", ... when taken) when the disk takes
    // it, else not kept. Done when kept, Refused when not.
    int SetAsideWorkingFile(int id);
    // The id's at-rest files that were checked become the newest backup
    // generation; a database restored since the browser's start is left out,
    // and the backup of all leaves out those the browser loads later.
    int BackupDatabases(int id);
    // A database id (its newest backup), a generation of one
    // (BackupGenerations::restoreArgument), or 1224 for the newest of all.
    int RestoreDatabases(int argument);
    int CopyDatabasePair(const QString &first, const QString &second, Direction direction, int generation = 1);
    // Kind 1 deletes the Unicode build's working files, kind 0 the narrow
    // build's; anything else is Refused.
    int DeleteDatabaseFiles(int kind);

    // What a program that was killed at work left behind: unfinished files
    // of the cipher library, of backups and of saved databases go, backups
    // left moving take their generations' names, and a plain session copy
    // in the backup folder and plain databases an earlier version set aside
    // ("<name>.taldb.damaged") are enciphered.
    void RemoveLeftovers();

    // The database's name ("address" ... "url"); empty outside 1225-1234.
    static QString name(int id);
    static bool isDatabaseId(int id) { return id >= FirstDatabase && id <= LastDatabase; }
    // Whether an enciphered file lies in the folder or its backup folder.
    static bool hasAtRestFiles(const QString &folder);
    // Whether the key deciphers one of those files at least, checked without
    // writing anything. A key that deciphers none of them belongs to other
    // data: used, it would have every database replaced by its defaults.
    // Files that are no enciphered files at all say nothing about the key.
    static bool keyFits(const QString &folder, CCryptoInterface &crypto, const QString &key);

    QString folder() const { return m_folder; }
    QString backupFolder() const;

private:
    QString path(const QString &name) const;
    QString backupPath(const QString &name) const;
    bool ensureBackupFolder() const;
    bool backUp(const QString &atRestName);
    QStringList backupPlaces(const QString &atRestName) const;
    bool settleBackups(const QString &atRestName);
    CCryptoInterface::Digest plainDigest(const QString &file);
    void noteRefused(const QString &atRestName, Platform::DiskError::Kind kind, int error, bool unread);
    void noteUnread(const QString &atRestName, int error);
    bool keepAside(const QString &atRestName);
    // What the next start tells of the refusals of one kind of write: one
    // paragraph, which names every database refused since that start.
    struct RefusalReport
    {
        QString text;
        QStringList what;
    };
    using ReportWords = QString (*)(Platform::DiskError::Kind kind, const QString &folder, const QString &what);
    static void tellRefused(RefusalReport &report, const QString &fileName, ReportWords words,
                            Platform::DiskError::Kind kind, const QString &folder);
    int encipherRefused(const QString &workingName, int error);
    bool refusedByDisk(const QString &atRestName, int error);
    QString freeSetAsideName(const QString &atRestName) const;
    void encipherPlainSetAsides();
    bool isChecked(const QString &atRestName) const;
    enum class InBackup { Yes, No, Unread };
    InBackup inBackup(const QString &atRestName, QString &unread, int &error);
    void backupUnread(const QString &atRestName, const QString &backup, int error);
    bool isDeciphered(const QString &workingName, const QString &atRestName) const;
    void markChecked(const QString &atRestName);
    int decipher(const QString &workingName, const QString &atRestName);
    int decipherAfterJournal(const QString &workingName, const QString &atRestName);
    bool appendAndDecipher(const QString &workingName, const QString &atRestName);
    int keepJournal(const QString &workingName, const QString &atRestName, int error);
    bool leaveOutTornEnd(const QString &atRestName, const QString &plain);
    void markDeciphered(const QString &workingName, const QString &atRestName);
    bool deleteWorkingFile(const QString &workingName, const QString &atRestName);
    void encipherPlainSessionBackup();
    static QStringList atRestNames();
    static QSet<QString> dataFileNames();
    static QSet<QString> backupFileNames();
    static bool isUnfinished(const QString &fileName, const QSet<QString> &files);
    static QStringList atRestFiles(const QString &folder);

    QString m_folder;
    CCryptoInterface &m_crypto;
    QString m_key;
    // At-rest files known to decipher, as they were then.
    QHash<QString, FileStamp> m_checked;
    // Working files as this launcher deciphered them.
    QHash<QString, FileStamp> m_deciphered;
    // Databases restored from a backup since the browser's start.
    QSet<int> m_restored;
    // Databases the browser loads after its start-up backup: left out of
    // the backup of all until it asks for each.
    QSet<int> m_loadedLater;
    // At-rest files whose torn last segment was left out, with what it held.
    QSet<QString> m_tornEndLeftOut;
    // At-rest files that deciphered but whose plain copy the disk refused,
    // or that the disk could not read.
    QHash<QString, Platform::DiskError::Kind> m_refused;
    // The next start's report of the encipherings and the backups refused.
    RefusalReport m_encipherRefusals;
    RefusalReport m_backupRefusals;
    // What files deciphered to, as they were when their digest was taken.
    QHash<QString, std::pair<FileStamp, QByteArray>> m_digests;
};
