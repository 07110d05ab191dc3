#include "core/CDatabaseManager.h"

#include "core/LauncherLink.h"
#include "core/ObjTag.h"

#include "platform/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

static void InitDatabaseResources()
{
    Q_INIT_RESOURCE(databases);
}

namespace {

struct DatabaseInfo
{
    const char *name;
    int launcherId;
};

// By database number; 0 is unused.
constexpr DatabaseInfo kDatabases[CDatabaseManager::Count + 1] = {
    {"", 0},
    {"gui-dbu", 1228},
    {"components-dbu", 1226},
    {"favorites-dbu", 1227},
    {"history-dbu", 1229},
    {"util-dbu", 1232},
    {"lang-dbu", 1230},
    {"address-dbu", 1225},
    {"query-dbu", 1231},
    {"rss-dbu", 1233},
    {"url-dbu", 1234},
};

// The language database is checked first, then the others in number order.
constexpr int kCheckOrder[] = {6, 1, 2, 3, 4, 5, 7, 8, 9, 10};
// Saving all leaves the language database for last and alone.
constexpr int kSaveOrder[] = {1, 2, 3, 4, 5, 7, 8, 9, 10};

bool IsDatabase(int type)
{
    return type >= 1 && type <= CDatabaseManager::Count;
}

bool IsTextChar(QChar c)
{
    return c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() >= 0x20;
}

} // namespace

CDatabaseManager::CDatabaseManager(CStringTable &langTable) : m_lang(langTable)
{
    for (auto &stream : m_streams)
        stream.SetUnicode(true);
}

QString CDatabaseManager::GetName(int type)
{
    return IsDatabase(type) ? QLatin1String(kDatabases[type].name) : QString();
}

int CDatabaseManager::GetLauncherId(int type)
{
    if (type == All)
        return ILauncherLink::AllDatabases;
    return IsDatabase(type) ? kDatabases[type].launcherId : 0;
}

QString CDatabaseManager::Folder() const
{
    return m_folder.isEmpty() ? Platform::dataFolder() : m_folder;
}

QString CDatabaseManager::GetPath(int type) const
{
    if (!IsDatabase(type))
        return {};
    return Folder() + QLatin1Char('/') + GetName(type) + QLatin1String(".taldb");
}

QString CDatabaseManager::AtRestPath(int type) const
{
    return Folder() + QLatin1Char('/') + GetName(type);
}

XmlObj::Lines CDatabaseManager::DefaultLines(int type)
{
    XmlObj::Lines lines;
    if (!IsDatabase(type))
        return lines;
    InitDatabaseResources();
    QFile file(QStringLiteral(":/databases/") + GetName(type) + QLatin1String(".xml"));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    QStringList text = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    if (!text.isEmpty() && text.last().isEmpty())
        text.removeLast();
    lines.Assign(std::list<QString>(text.begin(), text.end()));
    return lines;
}

bool CDatabaseManager::IsReadableDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty() || bytes.size() % 2 != 0)
        return false;
    QStringDecoder decoder(QStringDecoder::Utf16LE);
    const QString text = decoder(bytes);
    if (decoder.hasError())
        return false;
    if (!std::all_of(text.cbegin(), text.cend(), IsTextChar))
        return false;
    // Every database line is blank or one element (a default document may
    // hold a bare "/>" where its item text was empty).
    const QStringList lines = text.split(QLatin1Char('\n'));
    bool anyElement = false;
    for (const QString &raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (!line.startsWith(QLatin1Char('<')) && !line.endsWith(QLatin1Char('>')))
            return false;
        anyElement = true;
    }
    return anyElement;
}

int CDatabaseManager::Send(int command, int argument, bool wait)
{
    if (!m_launcher)
        return ILauncherLink::NoLauncher;
    return m_launcher->SendCommand(command, argument, wait);
}

bool CDatabaseManager::Fail(const QString &text)
{
    m_lastError = text;
    return false;
}

void CDatabaseManager::Notify(const QString &text)
{
    if (m_notice)
        m_notice(text);
}

bool CDatabaseManager::InitDatabases()
{
    m_lastError.clear();
    m_damaged.clear();
    m_langRebuilt = false;
    SetLangDatabaseTags(m_lang);
    m_lang.Reset();

    const int deciphered = Send(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true);
    if (deciphered == ILauncherLink::TimedOut)
        return Fail(QStringLiteral("Taliro Pro cannot start: the launcher did not open the databases in time. "
                                   "Close Taliro Pro and its launcher, then start it again."));

    std::array<FileState, Count + 1> states{};
    for (int type : kCheckOrder) {
        if (!FindFile(type, states[type]))
            return false;
    }
    if (!LoadAtStartup(Lang, states[Lang]))
        return false;
    for (int type : kSaveOrder) {
        if (!LoadAtStartup(type, states[type]))
            return false;
    }

    if (!m_damaged.isEmpty()) {
        Notify(QStringLiteral("Some Taliro Pro databases could not be read and were replaced by their "
                              "defaults: %1.\n\nThe damaged files were kept beside them with the "
                              "extension \".damaged\" in:\n%2")
                   .arg(m_damaged.join(QStringLiteral(", ")), QDir::toNativeSeparators(Folder())));
    }

    // The plain working files of both name forms go; they return only when
    // a database is saved.
    Send(ILauncherLink::DeleteDatabaseFiles, 1, false);
    Send(ILauncherLink::DeleteDatabaseFiles, 0, false);
    return true;
}

bool CDatabaseManager::FindFile(int type, FileState &state)
{
    state = FileState::Present;
    if (QFileInfo::exists(GetPath(type)))
        return true;

    const int id = GetLauncherId(type);
    const QString timeout = QStringLiteral("Taliro Pro cannot start: the launcher did not restore the database "
                                           "\"%1\" in time. Close Taliro Pro and its launcher, then start it again.")
                                .arg(GetName(type));
    // An enciphered copy that did not turn into a working file is kept
    // aside before the backup is put in its place.
    const bool hadAtRest = QFileInfo::exists(AtRestPath(type));
    if (hadAtRest && Send(ILauncherLink::DecipherDatabases, id, true) == ILauncherLink::TimedOut)
        return Fail(timeout);
    if (QFileInfo::exists(GetPath(type)))
        return true;
    if (hadAtRest)
        SetAside(type);

    // The restore brings back only the enciphered copy; decipher it too so
    // this run works with the restored data and never saves over it.
    if (Send(ILauncherLink::RestoreDatabases, id, true) == ILauncherLink::TimedOut)
        return Fail(timeout);
    if (QFileInfo::exists(AtRestPath(type)) && Send(ILauncherLink::DecipherDatabases, id, true) == ILauncherLink::TimedOut)
        return Fail(timeout);
    if (QFileInfo::exists(GetPath(type)))
        return true;
    state = hadAtRest ? FileState::Undecipherable : FileState::New;
    return true;
}

bool CDatabaseManager::LoadAtStartup(int type, FileState state)
{
    if (state == FileState::Present) {
        if (IsReadableDatabase(GetPath(type)) && LoadFile(type, GetPath(type)))
            return true;
        SetAside(type);
        state = FileState::Undecipherable;
    }
    if (state == FileState::Undecipherable && !m_damaged.contains(GetName(type)))
        m_damaged.append(GetName(type));
    UseDefaults(type);
    return true;
}

void CDatabaseManager::UseDefaults(int type)
{
    const XmlObj::Lines lines = DefaultLines(type);
    if (type == Lang) {
        m_lang.LoadLines(lines, GetPath(type));
        m_langRebuilt = true;
        m_lang.Save(GetPath(type));
        return;
    }
    m_streams[type].SetLines(lines);
    m_streams[type].Save(GetPath(type), true);
}

void CDatabaseManager::SetAside(int type)
{
    for (const QString &path : {GetPath(type), AtRestPath(type)}) {
        if (!QFileInfo::exists(path))
            continue;
        QString target = path + QLatin1String(".damaged");
        for (int n = 2; QFileInfo::exists(target); ++n)
            target = path + QStringLiteral(".damaged.%1").arg(n);
        QFile::rename(path, target);
    }
}

XmlObj::Lines *CDatabaseManager::GetDatabase(int type)
{
    if (!IsDatabase(type) || type == Lang)
        return nullptr;
    return &m_streams[type].GetLines();
}

bool CDatabaseManager::LoadFile(int type, const QString &path)
{
    if (type == Lang)
        return m_lang.Load(path);
    return IsDatabase(type) && m_streams[type].Load(path, true);
}

bool CDatabaseManager::LoadDatabaseFile(int type, const QString &path)
{
    const bool loaded = LoadFile(type, path);
    if (!loaded)
        Notify(QStringLiteral("Taliro Pro cannot locate the database:\n\n") + QDir::toNativeSeparators(path));
    return loaded;
}

bool CDatabaseManager::LoadDatabase(int type)
{
    if (type == All) {
        for (int each : {1, 2, 3, 4, 5, 7, 8, 6, 9, 10})
            LoadDatabaseFile(each, GetPath(each));
        return true;
    }
    if (!IsDatabase(type))
        return false;
    return LoadDatabaseFile(type, GetPath(type));
}

bool CDatabaseManager::SaveDatabaseFile(int type, const QString &path)
{
    if (type == Lang)
        return m_lang.Save(path);
    if (!IsDatabase(type))
        return false;
    return m_streams[type].Save(path, true);
}

bool CDatabaseManager::SaveDatabase(int type, bool save)
{
    if (!save)
        return true;
    if (type == All) {
        for (int each : kSaveOrder)
            SaveDatabaseFile(each, GetPath(each));
        // A language database rebuilt from its defaults is kept, so the
        // next start finds it.
        if (m_langRebuilt)
            SaveDatabaseFile(Lang, GetPath(Lang));
        return true;
    }
    if (!IsDatabase(type))
        return false;
    return SaveDatabaseFile(type, GetPath(type));
}

bool CDatabaseManager::CreateDefaultDatabase(int type)
{
    if (!IsDatabase(type))
        return false;
    const XmlObj::Lines lines = DefaultLines(type);
    if (type == Lang) {
        CStringTable table;
        SetLangDatabaseTags(table);
        table.LoadLines(lines, GetPath(type));
        if (!table.Save(GetPath(type)))
            return false;
        m_lang.Copy(table);
        return m_lang.LoadLines(lines, GetPath(type));
    }
    CXmlFileStream stream;
    stream.SetLines(lines);
    if (!stream.Save(GetPath(type), true))
        return false;
    m_streams[type].SetLines(lines);
    return true;
}

CStringTable &GetStringTable()
{
    static CStringTable table;
    return table;
}

CDatabaseManager &Databases()
{
    static CLauncherLink launcher;
    static CDatabaseManager manager(GetStringTable());
    static const bool linked = [] {
        manager.SetLauncher(&launcher);
        // Stored items take their labels from the language table once it exists.
        XmlObj::ObjTag::SetLabelLookup([](int id) { return GetLangString(id, 0); });
        return true;
    }();
    Q_UNUSED(linked);
    return manager;
}

void SetLangDatabaseTags(CStringTable &table)
{
    table.SetBeginTag(QStringLiteral("<database id=\"101\""));
    table.SetEndTag(QStringLiteral("</database>"));
    table.SetItemPrefix(QStringLiteral("<obj"));
}

bool InitDatabases()
{
    return Databases().InitDatabases();
}

XmlObj::Lines *GetDatabase(int type)
{
    return Databases().GetDatabase(type);
}

bool LoadDatabase(int type)
{
    return Databases().LoadDatabase(type);
}

bool SaveDatabase(int type, bool save)
{
    return Databases().SaveDatabase(type, save);
}

bool CreateDefaultDatabase(int type)
{
    return Databases().CreateDefaultDatabase(type);
}

QString GetLangString(int id, int part)
{
    return GetStringTable().GetString(id, part);
}

QString GetLanguageGuid()
{
    return GetStringTable().GetGuid();
}

QString GetProgramCaption()
{
    const QString language = GetLangString(10941, 0);
    if (language.isEmpty())
        return QStringLiteral("Taliro Pro");
    return QStringLiteral("Taliro Pro (") + language + QLatin1Char(')');
}
