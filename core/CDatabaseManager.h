#pragma once

#include "core/CStringTable.h"
#include "core/CXmlFileStream.h"
#include "core/ILauncherLink.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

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

    explicit CDatabaseManager(CStringTable &langTable);

    // Not owned. Without a launcher the files are used as they are.
    void SetLauncher(ILauncherLink *launcher) { m_launcher = launcher; }
    // Receives what the user must be told (damaged databases set aside, a
    // file that cannot be read); never blocks the start-up.
    void SetNoticeHandler(NoticeHandler handler) { m_notice = std::move(handler); }
    // Where the files live; the data folder unless set.
    void SetFolder(const QString &folder) { m_folder = folder; }

    // Has the launcher decipher all databases, restores missing ones, loads
    // the ten documents and has the launcher delete the plain files. False
    // only when the launcher stopped answering; LastError says why.
    bool InitDatabases();
    QString LastError() const { return m_lastError; }
    // Names of the databases found damaged and replaced by their defaults.
    QStringList DamagedDatabases() const { return m_damaged; }

    // The document of database 1-5 or 7-10; null for 6 and other numbers.
    XmlObj::Lines *GetDatabase(int type);
    bool LoadDatabase(int type);
    bool LoadDatabaseFile(int type, const QString &path);
    // With save false nothing is written (callers pass their save-now
    // setting). 0 saves every database but the language one, unless the
    // language database was rebuilt from its defaults in this run.
    bool SaveDatabase(int type, bool save);
    bool SaveDatabaseFile(int type, const QString &path);
    // Replaces the database by its shipped default and writes it.
    bool CreateDefaultDatabase(int type);

    QString GetPath(int type) const;
    static QString GetName(int type);
    static int GetLauncherId(int type);
    // The shipped default document of a database.
    static XmlObj::Lines DefaultLines(int type);
    // A file that reads as a database: clean UTF-16 text of element lines.
    static bool IsReadableDatabase(const QString &path);

private:
    enum class FileState { Present, New, Undecipherable };

    int Send(int command, int argument, bool wait);
    bool Fail(const QString &text);
    bool FindFile(int type, FileState &state);
    bool LoadAtStartup(int type, FileState state);
    bool LoadFile(int type, const QString &path);
    void UseDefaults(int type);
    void SetAside(int type);
    void Notify(const QString &text);
    QString AtRestPath(int type) const;
    QString Folder() const;

    CStringTable &m_lang;
    std::array<CXmlFileStream, Count + 1> m_streams;
    ILauncherLink *m_launcher = nullptr;
    NoticeHandler m_notice;
    QString m_folder;
    QString m_lastError;
    QStringList m_damaged;
    bool m_langRebuilt = false;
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
