#include "core/storage/CDatabaseManager.h"

#include "core/program/ErrorLog.h"
#include "core/program/LauncherLink.h"
#include "core/program/LeftToProcessEnd.h"
#include "core/records/ObjTag.h"
#include "core/storage/BackupGenerations.h"
#include "core/storage/DatabaseJournal.h"
#include "core/storage/DatabaseWords.h"
#include "core/stores/typed/StoredAddressList.h"

#include "core/text/TextIds.h"
#include "platform/DataFolder.h"
#include "platform/DiskError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <future>
#include <list>
#include <utility>
#include <vector>

using Platform::DiskError;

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

// The previous session's enciphered file, which the launcher deciphers with
// the databases.
const QLatin1String kPreviousSessionAtRest("default");

bool IsDatabase(int type)
{
    return type >= 1 && type <= CDatabaseManager::Count;
}

// Checks a database's lines as they are read: clean text, and every line
// blank or one element. Keeps the begin lines of its sections, so the lines
// are not searched again for them.
class LineCheck
{
public:
    void Add(QStringView raw)
    {
        ScanChars(raw);
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            return;
        // A default document may hold a bare "/>" where its item text was empty.
        if (!line.startsWith(QLatin1Char('<')) && !line.endsWith(QLatin1Char('>'))) {
            m_notElement = true;
            return;
        }
        m_anyElement = true;
        if (line.startsWith(QLatin1String("<database")))
            m_sections.append(line.toString());
        m_ended = m_ended || line == QLatin1String("</program>");
    }

    // Whether the document's end line came: a file cut short lacks it.
    bool Ended() const { return m_ended; }

    // A file of journals only may hold no element before them.
    QString Reason(bool elementNeeded) const
    {
        if (m_broken)
            return QStringLiteral("it holds a broken character");
        if (m_notText)
            return QStringLiteral("it holds characters that are not text");
        if (m_notElement)
            return QStringLiteral("a line of it is not an element");
        return m_anyElement || !elementNeeded ? QString() : QStringLiteral("it holds no element");
    }

    const QStringList &Sections() const { return m_sections; }

private:
    // A surrogate without its partner (the decoder lets it through) and
    // characters below blank other than tab, CR and LF.
    void ScanChars(QStringView text)
    {
        const qsizetype n = text.size();
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t c = text[i].unicode();
            if (c < 0x20) {
                m_notText = m_notText || (c != u'\t' && c != u'\r' && c != u'\n');
                continue;
            }
            if (!QChar::isSurrogate(c))
                continue;
            if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode()))
                ++i;
            else
                m_broken = true;
        }
    }

    bool m_broken = false;
    bool m_notText = false;
    bool m_notElement = false;
    bool m_anyElement = false;
    bool m_ended = false;
    QStringList m_sections;
};

// Said when a launcher command was not done. During the start the start
// ends; later only the database in question stays out of use, and unsaved.
QString LauncherFailure(int reply, const QString &task, bool started)
{
    const bool ended = reply == ILauncherLink::Lost || reply == ILauncherLink::NoLauncher;
    if (started && ended)
        return QStringLiteral("The launcher of Taliro Pro ended while %1. Nothing was lost: it stays as it was saved "
                              "and is not used until Taliro Pro starts again. Close Taliro Pro and start it again.")
            .arg(task);
    if (started)
        return QStringLiteral("The launcher of Taliro Pro did not finish %1 in time. Nothing was lost: it stays as it "
                              "was saved and is not used until Taliro Pro starts again. Close Taliro Pro and its "
                              "launcher, then start it again.")
            .arg(task);
    if (ended)
        return QStringLiteral("Taliro Pro cannot start: its launcher ended while %1. Nothing was lost: "
                              "start Taliro Pro again.")
            .arg(task);
    return QStringLiteral("Taliro Pro cannot start: the launcher did not finish %1 in time. Close Taliro Pro and "
                          "its launcher, then start it again.")
        .arg(task);
}

// Said when the disk refused to write a database's plain copy, or could not
// read its enciphered file: the files stay as they are; nothing is replaced.
// What could not be opened is said as the person knows it (the history, the
// favourites...); empty when it is not known.
QString DiskRefusalText(int reply, const QString &folder, const QString &what, bool started)
{
    const DiskError::Kind kind = ILauncherLink::DiskErrorOf(reply).value_or(DiskError::Failed);
    const QString why = DiskError::describe(kind, folder);
    if (started)
        return QStringLiteral("The file that holds %1 cannot be opened: %2. Nothing was lost: it stays as it was saved "
                              "and is not used until Taliro Pro starts again. %3, then close Taliro Pro and start it "
                              "again.")
            .arg(what, why, DiskError::remedy(kind));
    return QStringLiteral("Taliro Pro cannot open %1: %2. Nothing was lost: your data stays as it was saved, and "
                          "none of it was replaced. %3, then start Taliro Pro again.")
        .arg(what.isEmpty() ? QStringLiteral("its data") : what, why, DiskError::remedy(kind));
}

// The begin tags none of the section begin lines starts with.
QStringList MissingSections(const QStringList &sections, const QStringList &beginTags)
{
    QStringList missing;
    for (const QString &tag : beginTags) {
        const auto begins = [&tag](const QString &line) { return line.startsWith(tag); };
        if (std::none_of(sections.begin(), sections.end(), begins))
            missing.append(tag);
    }
    return missing;
}

// The default document's lines of the section that begins with the tag,
// its end line included.
QStringList DefaultSection(const XmlObj::Lines &defaults, const QString &beginTag)
{
    QStringList section;
    for (const QString &line : defaults.GetList()) {
        const QString trimmed = line.trimmed();
        if (section.isEmpty() && !trimmed.startsWith(beginTag))
            continue;
        section.append(line);
        if (trimmed.startsWith(QLatin1String("</database")))
            break;
    }
    return section;
}

// Adds the missing sections before the document's end line, or at its end.
void AddDefaultSections(XmlObj::Lines &lines, const XmlObj::Lines &defaults, const QStringList &missing)
{
    std::list<QString> &list = lines.GetList();
    auto at = list.end();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->trimmed().startsWith(QLatin1String("</program")))
            at = it;
    }
    for (const QString &tag : missing) {
        for (const QString &line : DefaultSection(defaults, tag))
            list.insert(at, line);
    }
}

bool HoldsNoElement(const XmlObj::Lines &lines)
{
    const std::list<QString> &list = lines.GetList();
    return std::all_of(list.begin(), list.end(), [](const QString &line) { return line.trimmed().isEmpty(); });
}

// "db-bk/<file>", as the user finds it in the data folder.
QString BackupName(const QFileInfo &backup)
{
    return QDir::toNativeSeparators(QDir(backup.absolutePath()).dirName() + QLatin1Char('/') + backup.fileName());
}

// Of one database, said as the person knows it (the history, the favourites...).
QString DescribeOutcome(const QString &what, const CDatabaseManager::LoadOutcome &outcome, const QString &backup)
{
    using Outcome = CDatabaseManager::LoadOutcome;
    QStringList sentences;
    if (!outcome.recoveredProblem.isEmpty()) {
        sentences.append(QStringLiteral("Changes to %1 that were not saved at the end of the last session could not "
                                        "be read (%2).")
                             .arg(what, outcome.recoveredProblem));
    }
    const QString why = outcome.missing ? QStringLiteral("was missing")
                                        : QStringLiteral("could not be read (%1)").arg(outcome.problem);
    if (outcome.source == Outcome::Backup) {
        const QFileInfo file(backup);
        sentences.append(QStringLiteral("The file that holds %1 %2 and was restored from its backup of %3 (%4). "
                                        "Changes made after that backup are not in it.")
                             .arg(what, why, QLocale().toString(file.lastModified(), QLocale::ShortFormat),
                                  BackupName(file)));
    } else if (outcome.source == Outcome::Defaults && !outcome.problem.isEmpty()) {
        sentences.append(QStringLiteral("The file that holds %1 %2, and no backup of it could be read: it was "
                                        "replaced by its defaults.")
                             .arg(what, why));
    } else if (!outcome.recoveredProblem.isEmpty()) {
        sentences.append(outcome.source == Outcome::AtRest
                             ? QStringLiteral("Its last saved state is in use.")
                             : QStringLiteral("No saved state of it was left: its defaults are in use."));
    }
    if (outcome.tornEndLeftOut && outcome.source == Outcome::AtRest) {
        sentences.append(QStringLiteral("The last changes saved to the file that holds %1 were cut short on the disk "
                                        "(a write that did not finish) and could not be read: they were left out, and "
                                        "the rest of it is in use. The file as it was is kept beside it, enciphered, "
                                        "under a name that ends in \".damaged\".")
                             .arg(what));
    }
    if (!outcome.repairedSections.isEmpty()) {
        sentences.append(QStringLiteral("The file that holds %1 lacked the sections %2; they were added back empty.")
                             .arg(what, outcome.repairedSections.join(QStringLiteral(", "))));
    }
    return sentences.join(QLatin1Char(' '));
}

QString DescribeSessionOutcome(const CDatabaseManager::LoadOutcome &outcome, const QString &backup)
{
    if (outcome.source != CDatabaseManager::LoadOutcome::Backup) {
        return QStringLiteral("The previous session (\"%1\") could not be read (%2), and no backup of it could be "
                              "read: its windows cannot be opened again.")
            .arg(kPreviousSessionAtRest, outcome.problem);
    }
    const QFileInfo file(backup);
    return QStringLiteral("The previous session (\"%1\") could not be read (%2) and was restored from its backup of "
                          "%3 (%4). Windows opened after that backup are not in it.")
        .arg(kPreviousSessionAtRest, outcome.problem, QLocale().toString(file.lastModified(), QLocale::ShortFormat),
             BackupName(file));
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

QString CDatabaseManager::BackupPath(int type, int generation) const
{
    return IsDatabase(type) ? BackupPathOf(GetName(type), generation) : QString();
}

QString CDatabaseManager::BackupPathOf(const QString &atRestName, int generation) const
{
    return Folder() + QLatin1Char('/') + BackupGenerations::folderName() + QLatin1Char('/')
           + BackupGenerations::fileName(atRestName, generation);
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

QStringList CDatabaseManager::RequiredSections(int type)
{
    // Every section of the shipped document, named by its begin tag up to
    // the end of its id, so that other attributes may follow.
    static const std::array<QStringList, Count + 1> required = [] {
        static const QRegularExpression beginTag(QStringLiteral("^<database id=\"[^\"]*\""));
        std::array<QStringList, Count + 1> tags;
        for (int each = 1; each <= Count; ++each) {
            const XmlObj::Lines defaults = DefaultLines(each);
            for (const QString &line : defaults.GetList()) {
                const QRegularExpressionMatch match = beginTag.match(line.trimmed());
                if (match.hasMatch())
                    tags[each].append(match.captured());
            }
        }
        return tags;
    }();
    return IsDatabase(type) ? required[type] : QStringList();
}

bool CDatabaseManager::IsReadableDatabase(const QString &path)
{
    return UnreadableReason(path).isEmpty();
}

QString CDatabaseManager::UnreadableReason(const QString &path)
{
    CXmlFileStream stream;
    return ReadDatabase(path, stream);
}

// Each line is checked as it is read, so the file is read and split once
// whether it turns out usable or not.
QString CDatabaseManager::ReadDatabase(const QString &path, CXmlFileStream &stream, QStringList *sections,
                                       bool *whole)
{
    if (whole)
        *whole = false;
    stream.Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be opened");
    const qint64 size = file.size();
    file.close();
    if (size == 0)
        return QStringLiteral("it is empty");
    if (size % 2 != 0)
        return QStringLiteral("it is not 16-bit text");
    // Journal lines are the history store's to read, never document lines.
    LineCheck check;
    if (!stream.Load(path, true, [&check](QStringView line) { check.Add(line); }))
        return QStringLiteral("it cannot be read");
    const QString reason = check.Reason(stream.JournalLines().isEmpty());
    if (!reason.isEmpty()) {
        stream.Clear();
        return reason;
    }
    if (sections)
        *sections = check.Sections();
    if (whole)
        *whole = check.Ended();
    return {};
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
    return InitDatabases({});
}

bool CDatabaseManager::InitDatabases(const QList<int> &later)
{
    return InitDatabases(later, {});
}

QList<int> CDatabaseManager::FirstUseOf(const QList<int> &later, const QList<int> &onFirstUse)
{
    QList<int> firstUse;
    for (int type : kCheckOrder) {
        if (onFirstUse.contains(type) && type != Lang && !later.contains(type))
            firstUse.append(type);
    }
    return firstUse;
}

// The history left for later is not waited for, nor the typed addresses
// read on first use when the history is left too.
int CDatabaseManager::DecipherAllArgument(const QList<int> &later, const QList<int> &firstUse)
{
    if (!later.contains(History))
        return ILauncherLink::AllDatabases;
    return firstUse.contains(Address) ? ILauncherLink::AllButHistoryAndAddresses : ILauncherLink::AllButHistory;
}

void CDatabaseManager::DecipherAhead(const QList<int> &later, const QList<int> &onFirstUse)
{
    BeginInit(later, onFirstUse, std::launch::async);
}

// The working files' stamps are taken before the decipher is asked for: it
// may run on a worker while the caller goes on.
void CDatabaseManager::BeginInit(const QList<int> &later, const QList<int> &onFirstUse, std::launch policy)
{
    if (m_decipheringAll.valid())
        m_decipheringAll.wait();
    FinishBackgroundSave();
    WaitForReadAhead();
    m_readAhead.clear();
    m_readFirstUse.clear();
    m_later.clear();
    m_onFirstUse.clear();
    m_addressesThatStay.reset();
    m_lastError.clear();
    m_started = false;
    m_outcomes = {};
    m_sessionOutcome = {};
    m_written = {};
    m_journal = {};
    m_langChanged = false;
    SetLangDatabaseTags(m_lang);
    m_lang.Reset();
    m_unloaded.clear();
    for (int type = 1; type <= Count; ++type)
        m_unloaded.insert(type);

    // A working file the decipher leaves as it was is one an earlier run
    // left, newer than its enciphered copy.
    for (int type = 1; type <= Count; ++type)
        m_before[type] = FileStamp::of(GetPath(type));
    m_initLater = later;
    m_initOnFirstUse = onFirstUse;
    const int all = DecipherAllArgument(later, FirstUseOf(later, onFirstUse));
    m_decipheringAll = std::async(policy, [this, all] { return Send(ILauncherLink::DecipherDatabases, all, true); });
}

bool CDatabaseManager::InitDatabases(const QList<int> &later, const QList<int> &onFirstUse)
{
    if (!m_decipheringAll.valid() || m_initLater != later || m_initOnFirstUse != onFirstUse)
        BeginInit(later, onFirstUse, std::launch::deferred);
    const QList<int> firstUse = FirstUseOf(later, onFirstUse);
    const bool historyLater = later.contains(History);
    const bool addressesFollow = historyLater && firstUse.contains(Address);
    const int all = DecipherAllArgument(later, firstUse);
    // Without a launcher the plain files there are used; a database that
    // must be deciphered first stops the start below.
    const int deciphered = m_decipheringAll.get();
    if (deciphered == ILauncherLink::TimedOut || deciphered == ILauncherLink::Lost)
        return Fail(LauncherFailure(deciphered, QStringLiteral("opening the databases"), false));
    if (ILauncherLink::DiskRefused(deciphered))
        return FailByDisk(deciphered, NotDeciphered(later, firstUse));
    for (int type = 1; type <= Count; ++type) {
        const bool left = (historyLater && type == History) || (addressesFollow && type == Address);
        m_deciphered[type] = left ? 0 : deciphered;
    }
    RestoreSessionFromBackup(all);
    ReadOnFirstUseAhead(firstUse, addressesFollow ? QList<int>{Address} : QList<int>{});

    for (int type : kCheckOrder) {
        const bool onFirst = firstUse.contains(type);
        if (later.contains(type) || onFirst) {
            if (type != Lang)
                m_streams[type].Clear();
            (onFirst ? m_onFirstUse : m_later).append(type);
            continue;
        }
        if (!LoadAtStartup(type))
            return false;
        m_unloaded.remove(type);
    }
    QList<int> loaded;
    for (int type : kCheckOrder) {
        if (!m_later.contains(type) && !m_onFirstUse.contains(type))
            loaded.append(type);
    }
    NotifyOutcomes(loaded, true);
    m_started = true;
    EndStartupWhenAllLoaded();
    return true;
}

void CDatabaseManager::ReadDeferredAhead(std::function<void()> whenRead)
{
    if (m_later.isEmpty() || m_readingAhead.valid() || !m_readAhead.empty())
        return;
    QStringList paths;
    QList<int> ids;
    for (int type : std::as_const(m_later)) {
        paths.append(GetPath(type));
        ids.append(GetLauncherId(type));
    }
    // Each is deciphered first (the history comes after the rest), so the
    // worker waits for the launcher, not this thread.
    m_readingAhead = std::async(std::launch::async, [this, ids, paths, whenRead = std::move(whenRead)] {
        QList<int> replies;
        for (int id : ids)
            replies.append(Send(ILauncherLink::DecipherDatabases, id, true));
        std::vector<ReadAhead> read = ReadFiles(paths);
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i].deciphered = replies.at(qsizetype(i));
        if (whenRead)
            whenRead();
        return read;
    });
}

// Read on a worker while this thread loads the rest. Those the launcher
// deciphers after the rest are asked for by their id first, so the worker,
// not this thread, waits for the launcher.
void CDatabaseManager::ReadOnFirstUseAhead(const QList<int> &types, const QList<int> &decipheredLater)
{
    if (types.isEmpty())
        return;
    QStringList paths;
    for (int type : types)
        paths.append(GetPath(type));
    QHash<QString, int> ids;
    for (int type : decipheredLater)
        ids.insert(GetPath(type), GetLauncherId(type));
    m_readingFirstUse = std::async(std::launch::async, [this, ids, paths, addresses = GetPath(Address)] {
        QHash<QString, int> replies;
        for (auto it = ids.cbegin(); it != ids.cend(); ++it)
            replies.insert(it.key(), Send(ILauncherLink::DecipherDatabases, it.value(), true));
        std::vector<ReadAhead> read = ReadFirstUse(paths, addresses);
        for (ReadAhead &file : read)
            file.deciphered = replies.value(file.path);
        return read;
    });
}

// A long typed-address list is mostly cut away as it loads: the lines that
// stay are found here, off the thread that shows the list.
std::vector<CDatabaseManager::ReadAhead> CDatabaseManager::ReadFirstUse(const QStringList &paths,
                                                                         const QString &addresses)
{
    std::vector<ReadAhead> read = ReadFiles(paths);
    for (ReadAhead &file : read) {
        if (file.path != addresses || !file.stamp || !file.reason.isEmpty())
            continue;
        const std::list<QString> &lines = std::as_const(file.stream).GetLines().GetList();
        file.addressesThatStay = StoredAddressList::DocumentLinesThatStay(lines);
    }
    return read;
}

std::optional<QStringList> CDatabaseManager::TakeTypedAddressesThatStay()
{
    return std::exchange(m_addressesThatStay, std::nullopt);
}

bool CDatabaseManager::LoadDeferred()
{
    if (m_later.isEmpty() && m_onFirstUse.isEmpty())
        return true;
    WaitForReadAhead();
    const QList<int> left = std::exchange(m_later, {}) + std::exchange(m_onFirstUse, {});
    const bool loaded = LoadLeft(left);
    m_readAhead.clear();
    m_readFirstUse.clear();
    EndStartup();
    return loaded;
}

bool CDatabaseManager::LoadOnFirstUse(int type)
{
    if (!m_onFirstUse.removeOne(type))
        return true;
    // Only its own read is waited for, not the history's.
    WaitForFirstUseRead();
    const bool loaded = LoadLeft({type});
    const QString path = GetPath(type);
    std::erase_if(m_readFirstUse, [&path](const ReadAhead &file) { return file.path == path; });
    EndStartupWhenAllLoaded();
    return loaded;
}

// Loads databases left at the start, with what was read ahead for them.
bool CDatabaseManager::LoadLeft(const QList<int> &types)
{
    bool loaded = true;
    for (int type : types) {
        if (LoadAtStartup(type)) {
            m_unloaded.remove(type);
            BackUpWhenRead(type);
            continue;
        }
        loaded = false;
        Notify(m_lastError);
    }
    NotifyOutcomes(types);
    return loaded;
}

// The start-up backup leaves out what loads later: a file that deciphers
// may still not read as its database, and copied it would push a good
// backup out. One that read from its own enciphered file is backed up now.
void CDatabaseManager::BackUpWhenRead(int type)
{
    if (m_outcomes[type].source == LoadOutcome::AtRest)
        Send(ILauncherLink::BackupDatabases, GetLauncherId(type), false);
}

void CDatabaseManager::DropDeferred()
{
    if (m_later.isEmpty() && m_onFirstUse.isEmpty())
        return;
    WaitForReadAhead();
    m_readAhead.clear();
    m_readFirstUse.clear();
    m_later.clear();
    m_onFirstUse.clear();
    Send(ILauncherLink::DeleteDatabaseFiles, 1, false);
    Send(ILauncherLink::DeleteDatabaseFiles, 0, false);
}

void CDatabaseManager::LeaveReplacedLinesToProcessEnd()
{
    XmlObj::LeaveReplacedLinesToProcessEnd(true);
}

void CDatabaseManager::LeaveAtExit(int type)
{
    FinishBackgroundSave();
    if (!IsDatabase(type) || type == Lang)
        return;
    LeaveToProcessEnd(m_streams[type].GetLines().GetList());
    // Its copy of the lines as written holds as many pieces.
    LeaveToProcessEnd(m_written[type]);
    m_unloaded.insert(type);
}

void CDatabaseManager::EndStartupWhenAllLoaded()
{
    if (m_later.isEmpty() && m_onFirstUse.isEmpty())
        EndStartup();
}

bool CDatabaseManager::IsLoaded(int type) const
{
    return IsDatabase(type) && !m_unloaded.contains(type);
}

// The plain working files of both name forms go; the launcher first
// enciphers those that hold data not yet at rest.
void CDatabaseManager::EndStartup()
{
    Send(ILauncherLink::DeleteDatabaseFiles, 1, false);
    Send(ILauncherLink::DeleteDatabaseFiles, 0, false);
}

std::vector<CDatabaseManager::ReadAhead> CDatabaseManager::ReadFiles(const QStringList &paths)
{
    std::vector<ReadAhead> read(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        ReadAhead &file = read[i];
        file.path = paths.at(i);
        file.stamp = FileStamp::of(file.path);
        if (file.stamp)
            file.reason = ReadDatabase(file.path, file.stream, &file.sections, &file.whole);
    }
    return read;
}

// The results are taken as they are: a file read is never copied.
void CDatabaseManager::WaitForReadAhead()
{
    if (m_readingAhead.valid())
        m_readAhead = m_readingAhead.get();
    WaitForFirstUseRead();
}

void CDatabaseManager::WaitForFirstUseRead()
{
    if (m_readingFirstUse.valid())
        m_readFirstUse = m_readingFirstUse.get();
}

// What the worker read serves only while the file is still as it was then.
bool CDatabaseManager::TakeReadAhead(const QString &path, ReadAhead &taken)
{
    for (std::vector<ReadAhead> *read : {&m_readAhead, &m_readFirstUse}) {
        for (ReadAhead &file : *read) {
            if (file.path != path || !file.stamp)
                continue;
            if (FileStamp::of(path) != file.stamp)
                return false;
            taken.stream.SetLines(std::move(file.stream.GetLines()));
            taken.stream.SetJournalLines(file.stream.TakeJournalLines());
            taken.reason = file.reason;
            taken.sections = file.sections;
            taken.whole = file.whole;
            taken.stamp = file.stamp;
            taken.addressesThatStay = std::move(file.addressesThatStay);
            file.stamp.reset();
            return true;
        }
    }
    return false;
}

bool CDatabaseManager::Decipher(int type)
{
    // A decipher that was not done says nothing about the enciphered file:
    // it is neither damaged nor replaced.
    const int reply = Send(ILauncherLink::DecipherDatabases, GetLauncherId(type), true);
    NoteDecipher(type, reply);
    if (ILauncherLink::NothingDone(reply))
        return Fail(LauncherFailure(reply, QStringLiteral("opening the file that holds %1").arg(DatabaseWords::OfDatabase(type)),
                                    m_started));
    if (ILauncherLink::DiskRefused(reply))
        return FailByDisk(reply, DatabaseWords::OfDatabase(type));
    return true;
}

// What a decipher of all the disk refused left enciphered, as the person
// knows it: the launcher says only how the disk refused, and deciphers the
// others.
QString CDatabaseManager::NotDeciphered(const QList<int> &later, const QList<int> &firstUse) const
{
    QStringList left;
    for (int type = 1; type <= Count; ++type) {
        if (!later.contains(type) && !firstUse.contains(type) && QFileInfo::exists(AtRestPath(type))
            && !QFileInfo::exists(GetPath(type)))
            left.append(DatabaseWords::OfDatabase(type));
    }
    const QString session = Folder() + QLatin1Char('/') + kPreviousSessionAtRest;
    if (QFileInfo::exists(session) && !QFileInfo::exists(session + QLatin1String(".tal")))
        left.append(DatabaseWords::OfFile(kPreviousSessionAtRest));
    return DatabaseWords::Listed(left);
}

// The person hears what the disk refused, and the error log keeps it.
bool CDatabaseManager::FailByDisk(int reply, const QString &what)
{
    const QString text = DiskRefusalText(reply, Folder(), what, m_started);
    ErrorLog::Append(text, QStringLiteral("databases"));
    return Fail(text);
}

void CDatabaseManager::NoteDecipher(int type, int reply)
{
    if (reply == ILauncherLink::TornEndLeftOut)
        m_outcomes[type].tornEndLeftOut = true;
}

// The reply to the decipher the database's read ahead asked for, else to
// the decipher of all when it was one of them; 0 when none was asked for.
int CDatabaseManager::DecipherReply(int type) const
{
    const QString path = GetPath(type);
    for (const std::vector<ReadAhead> *read : {&m_readAhead, &m_readFirstUse}) {
        for (const ReadAhead &file : *read) {
            if (file.path == path && file.deciphered != 0)
                return file.deciphered;
        }
    }
    return m_deciphered[type];
}

// A journal a browser left plain, still as it was before the decipher: the
// launcher did not add it to the enciphered file.
std::optional<FileStamp> CDatabaseManager::LeftJournal(int type) const
{
    const QString working = GetPath(type);
    const std::optional<FileStamp> stamp = FileStamp::of(working);
    if (!stamp || stamp != m_before[type] || !DatabaseJournal::IsJournalFile(working))
        return std::nullopt;
    return stamp;
}

// A journal left plain is the launcher's to add to the enciphered file:
// loaded, its few lines would stand for the whole database. Still here after
// the decipher, either the launcher ended first, and the database stays as
// it is, unused and never saved in this run, or the enciphered file did not
// decipher with it: the backups are tried, and the launcher adds the journal
// to each.
bool CDatabaseManager::LoadBesideLeftJournal(int type)
{
    const int reply = DecipherReply(type);
    if (ILauncherLink::NothingDone(reply))
        return Fail(LauncherFailure(reply, QStringLiteral("opening the file that holds %1").arg(DatabaseWords::OfDatabase(type)),
                                    m_started));
    // The journal could not be added for want of room, or the disk could
    // not read the file: it stays as it is.
    if (ILauncherLink::DiskRefused(reply))
        return FailByDisk(reply, DatabaseWords::OfDatabase(type));
    LoadOutcome &outcome = m_outcomes[type];
    if (QFileInfo::exists(AtRestPath(type))) {
        outcome.problem = QStringLiteral("it cannot be deciphered");
        outcome.setAside.append(SetAside(AtRestPath(type)));
    }
    return TryBackups(type);
}

bool CDatabaseManager::LoadAtStartup(int type)
{
    LoadOutcome &outcome = m_outcomes[type];
    const QString working = GetPath(type);
    NoteDecipher(type, DecipherReply(type));
    if (LeftJournal(type)) {
        // Not asked for yet: the launcher adds it now.
        if (DecipherReply(type) == 0 && !Decipher(type))
            return false;
        if (LeftJournal(type))
            return LoadBesideLeftJournal(type);
    }
    const bool leftOver = m_before[type] && FileStamp::of(working) == m_before[type];
    QString reason;
    if (leftOver) {
        if (TryLoad(type, LoadOutcome::Recovered, reason))
            return true;
        outcome.recoveredProblem = reason;
        outcome.setAside.append(SetAsideWorkingFile(type));
        reason.clear();
    }
    // Deciphered again where the working file is missing: the launcher kept
    // it from the decipher of all, or it was not there.
    if (!QFileInfo::exists(working) && QFileInfo::exists(AtRestPath(type)) && !Decipher(type))
        return false;
    if (QFileInfo::exists(working) && TryLoad(type, LoadOutcome::AtRest, reason))
        return true;

    // The plain copy of unusable data goes; the enciphered file is kept aside.
    QFile::remove(working);
    if (QFileInfo::exists(AtRestPath(type))) {
        outcome.problem = reason.isEmpty() ? QStringLiteral("it cannot be deciphered") : reason;
        outcome.setAside.append(SetAside(AtRestPath(type)));
    }
    return TryBackups(type);
}

bool CDatabaseManager::TryBackups(int type)
{
    LoadOutcome &outcome = m_outcomes[type];
    // A journal left plain stays for the launcher to add to each backup.
    const std::optional<FileStamp> journal = LeftJournal(type);
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation) {
        if (!QFileInfo::exists(BackupPath(type, generation)))
            continue;
        outcome.missing = outcome.problem.isEmpty();
        const int restored = Send(ILauncherLink::RestoreDatabases,
                                  BackupGenerations::restoreArgument(GetLauncherId(type), generation), true);
        if (ILauncherLink::NothingDone(restored))
            return Fail(LauncherFailure(restored, QStringLiteral("restoring the file that holds %1").arg(DatabaseWords::OfDatabase(type)),
                                        m_started));
        // The restore brings back the enciphered copy only.
        if (QFileInfo::exists(AtRestPath(type)) && !Decipher(type))
            return false;
        const bool journalTaken = !journal || FileStamp::of(GetPath(type)) != journal;
        QString reason;
        if (journalTaken && QFileInfo::exists(GetPath(type)) && TryLoad(type, LoadOutcome::Backup, reason)) {
            outcome.generation = generation;
            return true;
        }
        // This generation is no better; it stays in the backup folder.
        if (journalTaken)
            QFile::remove(GetPath(type));
        QFile::remove(AtRestPath(type));
    }
    // The defaults stand in for the document, and the journal follows them.
    QString reason;
    if (journal && TryLoad(type, LoadOutcome::Defaults, reason))
        return true;
    UseDefaults(type);
    return Loaded(type, LoadOutcome::Defaults);
}

QString CDatabaseManager::SessionBackupPath(int generation) const
{
    return BackupPathOf(kPreviousSessionAtRest, generation);
}

// The previous session has no defaults to fall back on: when its enciphered
// file does not decipher, the newest backup of it that does takes its place,
// so the windows of the last run still open.
void CDatabaseManager::RestoreSessionFromBackup(int decipherId)
{
    const QString atRest = Folder() + QLatin1Char('/') + kPreviousSessionAtRest;
    const QString working = atRest + QLatin1String(".tal");
    if (!m_launcher || !QFileInfo::exists(atRest) || QFileInfo::exists(working))
        return;
    m_sessionOutcome.problem = QStringLiteral("it cannot be deciphered");
    m_sessionOutcome.setAside.append(SetAside(atRest));
    for (int generation = 1; generation <= BackupGenerations::Count; ++generation) {
        if (!QFile::copy(SessionBackupPath(generation), atRest))
            continue;
        const int reply = Send(ILauncherLink::DecipherDatabases, decipherId, true);
        if (!ILauncherLink::NothingDone(reply) && QFileInfo::exists(working)) {
            m_sessionOutcome.source = LoadOutcome::Backup;
            m_sessionOutcome.generation = generation;
            return;
        }
        // This generation is no better; it stays in the backup folder.
        QFile::remove(atRest);
    }
    m_sessionOutcome.source = LoadOutcome::Defaults;
}

bool CDatabaseManager::TryLoad(int type, LoadOutcome::Source source, QString &reason)
{
    const QString path = GetPath(type);
    ReadAhead read;
    if (TakeReadAhead(path, read)) {
        reason = read.reason;
    } else {
        read.stamp = FileStamp::of(path);
        reason = ReadDatabase(path, read.stream, &read.sections, &read.whole);
    }
    // Only a whole file wins over the enciphered one: a part of it would
    // put less in place of more. Journals alone have no document to end.
    if (reason.isEmpty() && source == LoadOutcome::Recovered && !read.whole && !HoldsNoElement(read.stream.GetLines()))
        reason = QStringLiteral("it ends before the end of its document: its write was cut short");
    if (!reason.isEmpty())
        return false;
    CXmlFileStream &stream = read.stream;
    QStringList journal = stream.TakeJournalLines();
    bool rewritten = false;
    if (!journal.isEmpty() && HoldsNoElement(stream.GetLines())) {
        // Journals with no document before them: the document was missing,
        // and the defaults stand in for it.
        stream.SetLines(DefaultLines(type));
        source = LoadOutcome::Defaults;
        m_outcomes[type].missing = m_outcomes[type].problem.isEmpty();
        rewritten = true;
    } else {
        const QStringList missing = MissingSections(read.sections, RequiredSections(type));
        if (!missing.isEmpty() && missing.size() == RequiredSections(type).size()) {
            reason = QStringLiteral("it holds none of its sections");
            return false;
        }
        if (!missing.isEmpty()) {
            AddDefaultSections(stream.GetLines(), DefaultLines(type), missing);
            m_outcomes[type].repairedSections = missing;
            m_langChanged = m_langChanged || type == Lang;
            rewritten = true;
        }
    }
    // Written back at once, its journal lines kept after it: the launcher
    // then puts the repaired file at rest, and backs that up rather than the
    // damaged one.
    if (rewritten) {
        stream.SaveWithJournal(path, journal);
        read.stamp = FileStamp::of(path);
    }
    Use(type, std::move(stream.GetLines()));
    m_journal[type] = std::move(journal);
    RememberWritten(type, read.stamp);
    Loaded(type, source);
    // What the worker found in the lines holds for them as they were read.
    if (type == Address && !rewritten)
        m_addressesThatStay = std::move(read.addressesThatStay);
    return true;
}

bool CDatabaseManager::Loaded(int type, LoadOutcome::Source source)
{
    m_outcomes[type].source = source;
    return true;
}

void CDatabaseManager::Use(int type, XmlObj::Lines &&lines)
{
    if (type == Address)
        m_addressesThatStay.reset();
    if (type == Lang) {
        m_lang.LoadLines(lines, GetPath(type));
        return;
    }
    // Taken over, not copied: a database may hold 100,000 lines.
    m_streams[type].SetLines(std::move(lines));
}

void CDatabaseManager::UseDefaults(int type)
{
    Use(type, DefaultLines(type));
    if (type == Lang) {
        m_langChanged = true;
        m_lang.Save(GetPath(type));
        return;
    }
    if (m_streams[type].Save(GetPath(type), true))
        RememberWritten(type, FileStamp::of(GetPath(type)));
}

// A plain file never stays in the clear: the launcher enciphers it aside
// (as the at-rest file's "<name>.damaged") and removes it; one still there
// after (no launcher) is not kept.
QString CDatabaseManager::SetAsideWorkingFile(int type)
{
    QString aside = GetName(type) + QLatin1String(".damaged");
    for (int n = 2; QFileInfo::exists(Folder() + QLatin1Char('/') + aside); ++n)
        aside = GetName(type) + QStringLiteral(".damaged.%1").arg(n);
    const int reply = Send(ILauncherLink::SetAsideWorkingFile, GetLauncherId(type), true);
    if (QFileInfo::exists(GetPath(type)))
        QFile::remove(GetPath(type));
    if (reply != 1 || !QFileInfo::exists(Folder() + QLatin1Char('/') + aside))
        return {};
    return aside;
}

QString CDatabaseManager::SetAside(const QString &path)
{
    QString target = path + QLatin1String(".damaged");
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".damaged.%1").arg(n);
    if (!QFile::rename(path, target))
        return {};
    return QFileInfo(target).fileName();
}

// The lines in use are those of the working file as the stamp found it.
// The language table is saved by its own rules and is not followed here.
void CDatabaseManager::RememberWritten(int type, const std::optional<FileStamp> &file)
{
    if (type == Lang)
        return;
    // The lines as last written may be the last holders of 100,000 texts a
    // close has just replaced: they go with the process.
    if (XmlObj::ReplacedLinesLeftToProcessEnd())
        LeaveToProcessEnd(m_written[type]);
    const XmlObj::Lines &lines = std::as_const(m_streams[type]).GetLines();
    m_written[type] = Written{LinesSnapshot(lines.GetList()), lines.Revision(), file};
    m_refusedSaves.remove(type);
}

// A document whose revision is the one its lines were last found the same
// at has not changed since; only one handed out for change since is
// compared line by line. A working file the launcher has deleted is held by
// the enciphered copy: it deletes one only once that copy holds it, or when
// it deciphered it from that copy unchanged.
bool CDatabaseManager::IsWritten(int type)
{
    std::optional<Written> &written = m_written[type];
    if (!written)
        return false;
    const XmlObj::Lines &lines = std::as_const(m_streams[type]).GetLines();
    if (lines.Revision() != written->revision) {
        if (!written->lines.Matches(lines.GetList()))
            return false;
        written->revision = lines.Revision();
    }
    const std::optional<FileStamp> file = FileStamp::of(GetPath(type));
    if (file)
        return file == written->file;
    return QFileInfo::exists(AtRestPath(type));
}

void CDatabaseManager::EndJournalsAtRest(int type)
{
    if (IsDatabase(type))
        m_written[type].reset();
}

QStringList CDatabaseManager::DamagedDatabases() const
{
    QStringList names;
    for (int type = 1; type <= Count; ++type) {
        const LoadOutcome &outcome = m_outcomes[type];
        if (!outcome.problem.isEmpty() || !outcome.recoveredProblem.isEmpty() || outcome.tornEndLeftOut)
            names.append(GetName(type));
    }
    return names;
}

CDatabaseManager::LoadOutcome CDatabaseManager::Outcome(int type) const
{
    return IsDatabase(type) ? m_outcomes[type] : LoadOutcome();
}

void CDatabaseManager::NotifyOutcomes(const QList<int> &types, bool withSession)
{
    QStringList paragraphs;
    QStringList setAside;
    if (withSession && m_sessionOutcome.source != LoadOutcome::NotLoaded) {
        paragraphs.append(DescribeSessionOutcome(m_sessionOutcome, SessionBackupPath(m_sessionOutcome.generation)));
        setAside.append(m_sessionOutcome.setAside);
        setAside.removeAll(QString());
    }
    for (int type : kCheckOrder) {
        if (!types.contains(type))
            continue;
        const LoadOutcome &outcome = m_outcomes[type];
        const QString text = DescribeOutcome(DatabaseWords::OfDatabase(type), outcome, BackupPath(type, outcome.generation));
        if (!text.isEmpty())
            paragraphs.append(text);
        for (const QString &name : outcome.setAside) {
            if (!name.isEmpty())
                setAside.append(name);
        }
    }
    if (paragraphs.isEmpty())
        return;
    QString text = paragraphs.join(QStringLiteral("\n\n"));
    if (!setAside.isEmpty()) {
        const QString kept = setAside.size() == 1 ? QStringLiteral("\n\nThe unusable file was kept as %1 in:\n%2")
                                                  : QStringLiteral("\n\nThe unusable files were kept as %1 in:\n%2");
        text += kept.arg(setAside.join(QStringLiteral(", ")), QDir::toNativeSeparators(Folder()));
    }
    Notify(text);
}

XmlObj::Lines *CDatabaseManager::GetDatabase(int type)
{
    if (!IsDatabase(type) || type == Lang)
        return nullptr;
    const bool loads = m_onFirstUse.contains(type);
    LoadOnFirstUse(type);
    // Handed out again, it may have changed since it was loaded.
    if (!loads && type == Address)
        m_addressesThatStay.reset();
    return &m_streams[type].GetLines();
}

bool CDatabaseManager::LoadFile(int type, const QString &path)
{
    if (type == Address)
        m_addressesThatStay.reset();
    if (type == Lang)
        return m_lang.Load(path);
    if (!IsDatabase(type))
        return false;
    // Lines from another file are not what the working file holds.
    m_written[type].reset();
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    const bool loaded = m_streams[type].Load(path, true);
    m_journal[type] = m_streams[type].TakeJournalLines();
    if (!loaded)
        return false;
    if (path == GetPath(type))
        RememberWritten(type, stamp);
    return true;
}

bool CDatabaseManager::LoadDatabaseFile(int type, const QString &path)
{
    if (IsSavingInBackground(type))
        FinishBackgroundSave();
    const bool loaded = LoadFile(type, path);
    if (loaded) {
        m_unloaded.remove(type);
        m_onFirstUse.removeOne(type);
    }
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
    if (IsSavingInBackground(type)) {
        // The write under way holds these very lines.
        if (path == GetPath(type) && BackgroundHoldsLines(type))
            return true;
        FinishBackgroundSave();
    }
    // An empty document in place of one not loaded would lose its data.
    if (m_unloaded.contains(type))
        return false;
    if (type == Lang)
        return m_lang.Save(path);
    if (!IsDatabase(type))
        return false;
    if (path != GetPath(type))
        return m_streams[type].Save(path, true);
    if (IsWritten(type))
        return true;
    if (const int error = m_streams[type].Write(path, true))
        return SaveRefused(type, error);
    RememberWritten(type, FileStamp::of(path));
    return true;
}

// The lines stay in use, and the enciphered file as it was saved last: a
// later save writes them. Told once a run, and kept in the error log.
bool CDatabaseManager::SaveRefused(int type, int error)
{
    const DiskError::Kind kind = DiskError::kindOf(error, Folder());
    m_refusedSaves.insert(type, kind);
    const QString text = QStringLiteral("Taliro Pro could not save the file that holds %1: %2. What it holds stays "
                                        "in use, and what was saved of it before stays on the disk as it was. %3; "
                                        "the next save writes it.")
                             .arg(DatabaseWords::OfDatabase(type), DiskError::describe(kind, Folder()),
                                  DiskError::remedy(kind));
    ErrorLog::Append(text + QStringLiteral(" (%1)").arg(GetPath(type)), QStringLiteral("databases"));
    if (!std::exchange(m_saveRefusalTold, true))
        Notify(text);
    return false;
}

bool CDatabaseManager::IsSavingInBackground(int type) const
{
    return m_background && m_background->type == type;
}

// A journal under way holds the lines as it found them, at rest already.
bool CDatabaseManager::BackgroundHoldsLines(int type) const
{
    if (!IsSavingInBackground(type))
        return false;
    const XmlObj::Lines &lines = std::as_const(m_streams[type]).GetLines();
    return lines.Revision() == m_background->revision
           || (m_background->lines && m_background->lines->Matches(lines.GetList()));
}

// The close writes the history this way while it closes the windows, and
// the launcher enciphers it while the rest of the program ends: a hundred
// thousand entries took their write, sync and encipher one after another.
void CDatabaseManager::SaveInBackground(int type)
{
    if (BackgroundHoldsLines(type))
        return;
    FinishBackgroundSave();
    if (!IsDatabase(type) || type == Lang || m_unloaded.contains(type) || IsWritten(type))
        return;
    const XmlObj::Lines &lines = std::as_const(m_streams[type]).GetLines();
    // The copy shares each line's text: a change on this thread detaches its
    // own line and leaves the worker's alone.
    auto copy = std::make_shared<LinesSnapshot>(lines.GetList());
    auto written = WriteAndPutAtRest(type, [copy](const QString &path) {
        return CXmlFileStream::SaveLines(path, copy->Lines(), true);
    });
    m_background = BackgroundSave{type, lines.Revision(), std::move(copy), std::move(written), {}};
}

std::future<std::optional<FileStamp>> CDatabaseManager::WriteAndPutAtRest(int type,
                                                                           std::function<bool(const QString &)> write)
{
    const QString path = GetPath(type);
    const int id = GetLauncherId(type);
    return std::async(std::launch::async, [this, write = std::move(write), path, id]() -> std::optional<FileStamp> {
        // The writes commit through a file synced before it takes the name:
        // the launcher never enciphers a file that is not complete on disk.
        if (!write(path))
            return std::nullopt;
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        Send(LauncherCommand::Encipher, id, false);
        return stamp;
    });
}

bool CDatabaseManager::FinishBackgroundSave()
{
    if (!m_background)
        return true;
    BackgroundSave save = std::exchange(m_background, std::nullopt).value();
    const std::optional<FileStamp> stamp = save.written.get();
    if (!save.lines)
        return FinishJournal(save, stamp);
    if (!stamp)
        return SaveDatabaseFile(save.type, GetPath(save.type));
    m_written[save.type] = Written{std::move(*save.lines), save.revision, stamp};
    m_refusedSaves.remove(save.type);
    return true;
}

// The journal at the working path and the at-rest file hold the lines
// together, as the whole file would; the lines of a journal that could not
// be written go whole.
bool CDatabaseManager::FinishJournal(BackgroundSave &save, const std::optional<FileStamp> &stamp)
{
    if (!stamp)
        return save.whole && save.whole();
    if (m_written[save.type])
        m_written[save.type]->file = stamp;
    return true;
}

QStringList CDatabaseManager::TakeJournal(int type)
{
    return IsDatabase(type) ? std::exchange(m_journal[type], {}) : QStringList();
}

bool CDatabaseManager::HasJournal(int type) const
{
    return IsDatabase(type) && !m_journal[type].isEmpty();
}

// A working file still there may hold what is not at rest yet (a leftover
// file, a write the launcher has not taken): a journal in its place would
// lose it. The launcher deletes one only once the at-rest file holds it.
bool CDatabaseManager::CanAppendJournal(int type)
{
    if (!m_launcher || !IsDatabase(type) || type == Lang || !IsLoaded(type) || m_onFirstUse.contains(type)
        || IsSavingInBackground(type) || !m_journal[type].isEmpty())
        return false;
    const LoadOutcome::Source source = m_outcomes[type].source;
    if (source != LoadOutcome::AtRest && source != LoadOutcome::Recovered)
        return false;
    return !QFileInfo::exists(GetPath(type)) && QFileInfo::exists(AtRestPath(type)) && IsWritten(type);
}

bool CDatabaseManager::SaveJournalInBackground(int type, const QStringList &lines, std::function<bool()> whole)
{
    FinishBackgroundSave();
    if (!CanAppendJournal(type))
        return false;
    auto written =
        WriteAndPutAtRest(type, [lines](const QString &path) { return CXmlFileStream::SaveJournal(path, lines); });
    const quint64 revision = std::as_const(m_streams[type]).GetLines().Revision();
    m_background = BackgroundSave{type, revision, nullptr, std::move(written), std::move(whole)};
    return true;
}

bool CDatabaseManager::SaveDatabase(int type, bool save)
{
    if (!save)
        return true;
    if (type == All) {
        for (int each : kSaveOrder)
            SaveDatabaseFile(each, GetPath(each));
        // A language database rebuilt or repaired is kept, so the next
        // start finds it.
        if (m_langChanged)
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
    if (IsSavingInBackground(type))
        FinishBackgroundSave();
    // The language and feed databases are never made afresh: a user's
    // translation or feed list is not replaced by the shipped one.
    if (type == Lang || type == Rss)
        return true;
    const XmlObj::Lines lines = DefaultLines(type);
    CXmlFileStream stream;
    stream.SetLines(lines);
    if (!stream.Save(GetPath(type), true))
        return false;
    m_streams[type].SetLines(lines);
    m_journal[type].clear();
    RememberWritten(type, FileStamp::of(GetPath(type)));
    m_unloaded.remove(type);
    m_onFirstUse.removeOne(type);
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
    const QString language = GetLangString(Text::English, 0);
    if (language.isEmpty())
        return QStringLiteral("Taliro Pro");
    return QStringLiteral("Taliro Pro (") + language + QLatin1Char(')');
}
