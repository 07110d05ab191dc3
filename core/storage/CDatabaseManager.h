#pragma once

#include "core/program/ILauncherLink.h"
#include "core/storage/CXmlFileStream.h"
#include "platform/DiskError.h"
#include "core/storage/FileStamp.h"
#include "core/storage/LinesSnapshot.h"
#include "core/text/CStringTable.h"

#include <QString>
#include <QStringList>

#include <QList>
#include <QMap>
#include <QSet>

#include <array>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <vector>

// The ten database files: their paths in the data folder, the start-up that
// has the launcher decipher them and loads them once, the in-memory
// documents every feature edits, and saving them back.
class CDatabaseManager
{
public:
    enum Type {
        All = 0,
        Gui = 1,
        Components = 2,
        Favorites = 3,
        History = 4,
        Util = 5,
        Lang = 6,
        Address = 7,
        Query = 8,
        Rss = 9,
        Url = 10,
    };
    static constexpr int Count = 10;

    using NoticeHandler = std::function<void(const QString &text)>;

    // Where a database's data came from at start-up, and what was wrong
    // with what came before it.
    struct LoadOutcome
    {
        enum Source { NotLoaded, AtRest, Recovered, Backup, Defaults };
        Source source = NotLoaded;
        // The backup generation (1 newest) for Backup.
        int generation = 0;
        // Why the database's own data was not used; empty when it was.
        QString problem;
        // Neither its enciphered file nor a working file was there.
        bool missing = false;
        // Why a plain file left by an earlier run was not used.
        QString recoveredProblem;
        // Sections that were missing and were added from the defaults.
        QStringList repairedSections;
        // Unusable files, renamed aside.
        QStringList setAside;
        // Its enciphered file ended in changes cut short (a write torn by a
        // power loss, a file cut), which were left out.
        bool tornEndLeftOut = false;
    };

    explicit CDatabaseManager(CStringTable &langTable);

    // Not owned. Without a launcher the files are used as they are.
    void SetLauncher(ILauncherLink *launcher) { m_launcher = launcher; }
    ILauncherLink *Launcher() const { return m_launcher; }
    // Receives what the user must be told (databases restored, repaired or
    // replaced, files set aside); never blocks the start-up.
    void SetNoticeHandler(NoticeHandler handler) { m_notice = std::move(handler); }
    // Where the files live; the data folder unless set.
    void SetFolder(const QString &folder) { m_folder = folder; }

    // Has the launcher decipher all databases and loads each from the first
    // source that reads: a plain file an earlier run left (newer than its
    // enciphered copy), the enciphered file, its backups from the newest,
    // the defaults. Then has the launcher delete the plain files, which it
    // enciphers first where they hold data that is not at rest. False only
    // when the launcher stopped answering or ended; LastError says why.
    bool InitDatabases();
    // The same, but the databases named are left for LoadDeferred, and the
    // plain files stay until then; a history left for later is not waited
    // for (the launcher deciphers it after the rest). Until a database is
    // loaded it is empty and never saved.
    bool InitDatabases(const QList<int> &later);
    // The same, and the databases in onFirstUse are read on a worker thread
    // at once and loaded when first asked for (GetDatabase), so the read of a
    // large one overlaps what the start does meanwhile. Until then they are
    // not loaded and never saved.
    bool InitDatabases(const QList<int> &later, const QList<int> &onFirstUse);
    // Has the launcher decipher, on a worker thread, what InitDatabases with
    // the same lists asks for, so the decipher runs while the start does
    // other work; InitDatabases then waits for it instead of asking again.
    void DecipherAhead(const QList<int> &later, const QList<int> &onFirstUse);
    // Starts reading the files of the databases left for later on a worker
    // thread, which has the launcher decipher them first (a history left for
    // later is deciphered after the rest) and calls whenRead (on that
    // thread) once done; LoadDeferred takes what it read while the files are
    // unchanged.
    void ReadDeferredAhead(std::function<void()> whenRead = {});
    // Loads the databases left for later (and those for first use not asked
    // for yet), tells what was wrong with any database, and has the launcher
    // delete the plain files. False when one of them could not be loaded;
    // nothing is left for later afterwards.
    bool LoadDeferred();
    // Ends without loading what was left for later: the plain files go.
    void DropDeferred();
    // The end of the program, the database written: its lines are left to
    // the system, which takes a process's memory back at once, and it counts
    // as not loaded, so nothing writes it again.
    void LeaveAtExit(int type);
    // False while the database is left for later, or could not be loaded.
    bool IsLoaded(int type) const;
    // The item lines of the typed-address list that stay when its stored
    // lines are added in turn, as the worker that read the file found them.
    // Only right after GetDatabase loaded the addresses from that read (any
    // later access drops them); taken once.
    std::optional<QStringList> TakeTypedAddressesThatStay();
    QString LastError() const { return m_lastError; }
    // Names of the databases whose own data, or part of it, could not be used.
    QStringList DamagedDatabases() const;
    LoadOutcome Outcome(int type) const;

    // The document of database 1-5 or 7-10; null for 6 and other numbers.
    XmlObj::Lines *GetDatabase(int type);
    bool LoadDatabase(int type);
    bool LoadDatabaseFile(int type, const QString &path);
    // With save false nothing is written (callers pass their save-now
    // setting). 0 saves every database but the language one, unless the
    // language database was rebuilt or repaired in this run. A database
    // whose lines are those it last read or wrote is not written again
    // while its file still holds them.
    bool SaveDatabase(int type, bool save);
    bool SaveDatabaseFile(int type, const QString &path);
    // Writes the database's working file from its lines as they are now on a
    // worker thread, and has the launcher put it at rest as soon as it is
    // complete on disk. Meanwhile a save of the same lines counts as done,
    // and anything else that reads or writes the database waits for it.
    void SaveInBackground(int type);
    // Waits for the write in the background; one that failed is made again
    // here. False when it still fails.
    bool FinishBackgroundSave();
    // Replaces the database by its shipped default and writes it.
    bool CreateDefaultDatabase(int type);

    // The journal lines that followed the document in the database's file,
    // in file order: each replaces what came before it for its key. Never
    // part of the document's lines; taken once, by the store that applies
    // them.
    QStringList TakeJournal(int type);
    bool HasJournal(int type) const;
    // The lines now hold what the journals at rest held: the next save
    // writes them whole, even where they read as the lines loaded, whose
    // file also holds those journals.
    void EndJournalsAtRest(int type);
    // Whether a journal of changed lines may stand in for a whole write now:
    // a launcher appends it, the database was loaded from its own stored data,
    // its lines are those its at-rest file holds, and no working file is
    // there that the journal would replace.
    bool CanAppendJournal(int type);
    // Writes the lines as the database's journal working file on a worker
    // thread (complete and synced before it takes the name) and has the
    // launcher append it to the at-rest file. False, writing nothing, when a
    // journal may not stand in (CanAppendJournal). Should the write fail,
    // FinishBackgroundSave calls whole, which must make the whole write.
    bool SaveJournalInBackground(int type, const QStringList &lines, std::function<bool()> whole);
    // The databases whose last save the disk refused, with how it refused:
    // their files keep what was saved before. A save that goes through
    // takes a database off.
    QMap<int, Platform::DiskError::Kind> RefusedSaves() const { return m_refusedSaves; }
    // The close tells the saves the disk refuses in its own words, with a
    // choice: none is told on its own any more.
    void LeaveSaveRefusalsToTheClose() { m_saveRefusalTold = true; }
    // The close tells it the program ends: the lines a save replaces, and
    // those a section's replace cuts out, go with the process rather than
    // being freed one by one. They are written wherever they had to go.
    void LeaveReplacedLinesToProcessEnd();

    QString GetPath(int type) const;
    // The backup of the database's enciphered file, generation 1 the newest.
    QString BackupPath(int type, int generation) const;
    static QString GetName(int type);
    static int GetLauncherId(int type);
    // The shipped default document of a database.
    static XmlObj::Lines DefaultLines(int type);
    // The begin tags of the sections the database must hold.
    static QStringList RequiredSections(int type);
    // A file that reads as a database: clean UTF-16 text of element lines.
    static bool IsReadableDatabase(const QString &path);
    // Why a file does not read as a database; empty when it does.
    static QString UnreadableReason(const QString &path);
    // Loads the file into the stream when it reads as a database, checking
    // each line as it is read; otherwise the stream is left empty and the
    // reason is returned. sections, when given, receives the begin lines of
    // the sections it holds (trimmed).
    // whole, when given, receives whether the document's end line came: a
    // file cut short lacks it.
    static QString ReadDatabase(const QString &path, CXmlFileStream &stream, QStringList *sections = nullptr,
                                bool *whole = nullptr);

private:
    // A file read ahead on the worker thread, with its stamp when read.
    struct ReadAhead
    {
        QString path;
        // The launcher's reply to the decipher of this file asked for just
        // before the read; 0 when none was asked for.
        int deciphered = 0;
        std::optional<FileStamp> stamp;
        QString reason;
        CXmlFileStream stream;
        QStringList sections;
        bool whole = false;
        std::optional<QStringList> addressesThatStay;
    };

    // A database's lines as last read from or written to its working file,
    // the document's revision when they were last found the same, and that
    // file then.
    struct Written
    {
        LinesSnapshot lines;
        quint64 revision = 0;
        std::optional<FileStamp> file;
    };

    // A working file written on a worker thread from a copy of its lines,
    // or a journal (no copy; whole makes the whole write should it fail).
    struct BackgroundSave
    {
        int type = 0;
        quint64 revision = 0;
        std::shared_ptr<LinesSnapshot> lines;
        std::future<std::optional<FileStamp>> written;
        std::function<bool()> whole;
    };

    static std::vector<ReadAhead> ReadFiles(const QStringList &paths);
    bool IsSavingInBackground(int type) const;
    bool BackgroundHoldsLines(int type) const;
    // Writes the database's working file with write on a worker thread and
    // has the launcher put it at rest once it is there; the file's stamp, or
    // nothing when the write failed.
    std::future<std::optional<FileStamp>> WriteAndPutAtRest(int type, std::function<bool(const QString &path)> write);
    bool FinishJournal(BackgroundSave &save, const std::optional<FileStamp> &stamp);
    void ReadOnFirstUseAhead(const QList<int> &types, const QList<int> &decipheredLater);
    static std::vector<ReadAhead> ReadFirstUse(const QStringList &paths, const QString &addresses);
    bool TakeReadAhead(const QString &path, ReadAhead &taken);
    void WaitForReadAhead();
    static QList<int> FirstUseOf(const QList<int> &later, const QList<int> &onFirstUse);
    static int DecipherAllArgument(const QList<int> &later, const QList<int> &firstUse);
    void BeginInit(const QList<int> &later, const QList<int> &onFirstUse, std::launch policy);
    void WaitForFirstUseRead();
    bool LoadOnFirstUse(int type);
    bool LoadLeft(const QList<int> &types);
    void BackUpWhenRead(int type);
    void EndStartupWhenAllLoaded();
    void EndStartup();
    int Send(int command, int argument, bool wait);
    bool Fail(const QString &text);
    // What could not be opened is said as the person knows it.
    bool FailByDisk(int reply, const QString &what);
    QString NotDeciphered(const QList<int> &later, const QList<int> &firstUse) const;
    bool SaveRefused(int type, int error);
    bool Decipher(int type);
    void NoteDecipher(int type, int reply);
    int DecipherReply(int type) const;
    bool LoadAtStartup(int type);
    bool LoadBesideLeftJournal(int type);
    std::optional<FileStamp> LeftJournal(int type) const;
    bool TryBackups(int type);
    void RestoreSessionFromBackup(int decipherId);
    QString SessionBackupPath(int generation) const;
    QString BackupPathOf(const QString &atRestName, int generation) const;
    bool TryLoad(int type, LoadOutcome::Source source, QString &reason);
    bool LoadFile(int type, const QString &path);
    bool Loaded(int type, LoadOutcome::Source source);
    void Use(int type, XmlObj::Lines &&lines);
    void UseDefaults(int type);
    bool IsWritten(int type);
    void RememberWritten(int type, const std::optional<FileStamp> &file);
    QString SetAside(const QString &path);
    QString SetAsideWorkingFile(int type);
    void Notify(const QString &text);
    void NotifyOutcomes(const QList<int> &types, bool withSession = false);
    QString AtRestPath(int type) const;
    QString Folder() const;

    CStringTable &m_lang;
    std::array<CXmlFileStream, Count + 1> m_streams;
    ILauncherLink *m_launcher = nullptr;
    NoticeHandler m_notice;
    QString m_folder;
    QString m_lastError;
    // The start is over: what fails now leaves the rest in use.
    bool m_started = false;
    std::array<LoadOutcome, Count + 1> m_outcomes;
    // The previous session's: Backup when a backup of it took the place of
    // a file that did not decipher, Defaults when none did.
    LoadOutcome m_sessionOutcome;
    // Working files that were there before the decipher, as they were then.
    std::array<std::optional<FileStamp>, Count + 1> m_before;
    // The launcher's reply to the decipher of all, and the lists it was asked for.
    std::future<int> m_decipheringAll;
    QList<int> m_initLater;
    QList<int> m_initOnFirstUse;
    // The launcher's reply to the decipher of all at the start, for those it
    // took in; 0 for those left out of it.
    std::array<int, Count + 1> m_deciphered{};
    std::array<std::optional<Written>, Count + 1> m_written;
    std::array<QStringList, Count + 1> m_journal;
    bool m_langChanged = false;
    // A save the disk refused was told in this run.
    bool m_saveRefusalTold = false;
    QMap<int, Platform::DiskError::Kind> m_refusedSaves;
    QList<int> m_later;
    QSet<int> m_unloaded;
    std::future<std::vector<ReadAhead>> m_readingAhead;
    std::vector<ReadAhead> m_readAhead;
    QList<int> m_onFirstUse;
    std::future<std::vector<ReadAhead>> m_readingFirstUse;
    std::vector<ReadAhead> m_readFirstUse;
    std::optional<QStringList> m_addressesThatStay;
    std::optional<BackgroundSave> m_background;
};

// The program-wide manager and language table, and the calls every feature
// uses on them.
CDatabaseManager &Databases();
CStringTable &GetStringTable();
void SetLangDatabaseTags(CStringTable &table);
bool InitDatabases();
XmlObj::Lines *GetDatabase(int type);
bool LoadDatabase(int type);
bool SaveDatabase(int type, bool save);
bool CreateDefaultDatabase(int type);
QString GetLangString(int id, int part = 0);
QString GetLanguageGuid();
QString GetProgramCaption();
