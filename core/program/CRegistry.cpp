/*
 * Keeps the process-wide settings, folders and open web views in one Environment object behind a
 * single mutex. Accessors lock, copy a value in or out and unlock, so callers hold no reference
 * into that object, and two reads in a row may straddle another thread's write. LoadPaths has to
 * run before LoadEnvironment, which searches the program folder for the start page. The mutex is
 * not recursive: code that already holds it must not call another accessor.
 */
#include "core/program/CRegistry.h"

#include "core/program/LoadExternalInfo.h"
#include "core/program/SysInfo.h"
#include "core/records/CTalFont.h"
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QSysInfo>
#include <QVersionNumber>

#include <map>

const QString CRegistry::AppDirPlaceholder = QStringLiteral("<appdir>");
const QString CRegistry::StartPageFileName = QStringLiteral("{90D0004D-FFC9-4092-96AC-9ADAF8826C79}");
const QString CRegistry::RegistryKeyPath = QStringLiteral("Software\\Moravel\\Taliro Pro");
const QString CRegistry::DefaultUserAgentSetting = QStringLiteral("default");
const QStringList CRegistry::DataFolders = {
    QStringLiteral("siteicon"), QStringLiteral("update"), QStringLiteral("db-bk"),
    QStringLiteral("sessions"), QStringLiteral("cache"),  QStringLiteral("help"),
    QStringLiteral("rss"),      QStringLiteral("res/talicon"),
};

namespace {

const QString kBlankPage = QStringLiteral("about:blank");

// One mutex covers all members. userAgent is empty while userAgentIsDefault is set, and views and
// usedIds are changed together under the same lock.
struct Environment
{
    QMutex mutex;
    QString programPath;
    QString programFolder;
    QString appFolder;
    QString startPage = kBlankPage;
    QString homePage;
    // Empty until SetEngineUserAgent is called; the fallback text stands in until then.
    QString engineUserAgent;
    bool userAgentIsDefault = true;
    QString userAgent;
    CRegistry::OSVersion osVersion;
    bool minimizeResource = true;
    bool webAddressAutoComplete = true;
    bool webSearchAutoComplete = true;
    bool webFormAutoComplete = true;
    bool ftpLoginAutoComplete = true;
    bool autoClearWhenExit = false;
    quint32 idCounter = 0;
    // The low 32 bits of the keys in views, the width in which NewUniqueId draws its ids.
    QSet<quint32> usedIds;
    std::map<quintptr, CWebHandle> views;
};

// Built on the first call, which the language makes thread-safe, so the mutex exists before anyone
// can lock it.
Environment &env()
{
    static Environment environment;
    return environment;
}

// Callers append names straight to the result: "/opt/app" becomes "/opt/app/", while "/opt/app/"
// stays as it is.
QString withSlash(const QString &folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// Used until the web engine names its own.
QString fallbackUserAgent()
{
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Mozilla/5.0 (X11; Linux ") + QSysInfo::currentCpuArchitecture()
        + QStringLiteral(") Taliro-Pro") + (version.isEmpty() ? QString() : QLatin1Char('/') + version);
}

// Carriage return, line feed and tab all fall in this category, so "a\r\nb" becomes "ab". Blanks
// at the ends go too, which can leave an empty text.
QString withoutControlCharacters(const QString &text)
{
    QString clean;
    for (const QChar c : text) {
        if (c.category() != QChar::Other_Control)
            clean += c;
    }
    return clean.trimmed();
}

// The caller must hold the mutex; locking here again would deadlock. Filling the folder on demand
// lets GetAppFolder answer even before LoadPaths has run.
QString appFolderLocked(Environment &e)
{
    if (e.appFolder.isEmpty())
        e.appFolder = withSlash(Platform::dataFolder());
    return e.appFolder;
}

// A start page in the data folder wins over the one in the program folder. An empty folder is
// passed over, since the bare file name would be looked up in the working directory.
QString findStartPage(const QString &appFolder, const QString &programFolder)
{
    for (const QString &folder : {appFolder, programFolder}) {
        const QString path = folder + CRegistry::StartPageFileName;
        if (!folder.isEmpty() && QFileInfo(path).isFile())
            return path;
    }
    return kBlankPage;
}

// Returns by value: the copy is made while the lock is still held, so a later write cannot change
// what the caller got.
template<typename T>
T readLocked(T Environment::*member)
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    return e.*member;
}

template<typename T>
void writeLocked(T Environment::*member, const T &value)
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    e.*member = value;
}

} // namespace

void CRegistry::LoadPaths()
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    e.programPath = QCoreApplication::applicationFilePath();
    e.programFolder = withSlash(QCoreApplication::applicationDirPath());
    e.appFolder = withSlash(Platform::dataFolder());
}

// Takes no lock of its own, because each setter locks for itself. The fields therefore change one
// after another, and a thread reading meanwhile can see new values beside old ones.
bool CRegistry::LoadEnvironment(const Options &options)
{
    // The third number of the kernel version serves as the build: "6.8.12-generic" gives 12, and
    // "6.8" gives 0.
    const QVersionNumber kernel = QVersionNumber::fromString(QSysInfo::kernelVersion());
    writeLocked(&Environment::osVersion,
                OSVersion{quint32(SysInfo::GetOSVersionCode()), quint32(qMax(0, kernel.microVersion()))});
    SetUserAgent(options.userAgent);
    SetHomePage(options.homePage);
    SetMinimizeResource(options.minimizeResource);
    SetWebAddressAutoComplete(options.webAddressAutoComplete);
    SetWebSearchAutoComplete(options.webSearchAutoComplete);
    SetWebFormAutoComplete(options.webFormAutoComplete);
    SetFtpLoginAutoComplete(options.ftpLoginAutoComplete);
    SetAutoClearWhenExit(options.autoClearWhenExit);

    // GetAppFolder ends in '/', so the folder names below can be appended directly.
    const QString appFolder = GetAppFolder();
    writeLocked(&Environment::startPage, findStartPage(appFolder, GetProgramFolder()));
    // A folder that cannot be made shows up where it is used.
    for (const QString &folder : DataFolders)
        QDir().mkpath(appFolder + folder);
    return true;
}

CRegistry::LoadExternalInfo &CRegistry::GetCommandLine()
{
    static LoadExternalInfo commandLine(false);
    return commandLine;
}

QString CRegistry::GetProgramPath()
{
    return readLocked(&Environment::programPath);
}

QString CRegistry::GetProgramFolder()
{
    return readLocked(&Environment::programFolder);
}

QString CRegistry::GetAppFolder()
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    return appFolderLocked(e);
}

QString CRegistry::GetSessionsFolder()
{
    return GetAppFolder() + QStringLiteral("sessions");
}

QString CRegistry::GetSiteIconFolder()
{
    return GetAppFolder() + QStringLiteral("siteicon");
}

// With the data folder "/home/u/app/", "<appdir>db\x.dat" becomes "/home/u/app/db/x.dat".
// Backslashes are converted before the folder is put in, so the folder's own characters stay
// untouched. In a text that merely contains the placeholder further on, backslashes are kept.
QString CRegistry::ExpandAppDir(const QString &text)
{
    if (!text.contains(AppDirPlaceholder))
        return text;
    QString expanded = text;
    if (expanded.startsWith(AppDirPlaceholder))
        expanded.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return expanded.replace(AppDirPlaceholder, GetAppFolder());
}

// The folder's trailing '/' is part of the comparison, so with "/data/app/" the path
// "/data/app2/x" is returned unchanged. "/data/app/x" becomes "<appdir>x", which ExpandAppDir
// turns back.
QString CRegistry::CollapseAppDir(const QString &path)
{
    const QString folder = GetAppFolder();
    if (!path.startsWith(folder))
        return path;
    return AppDirPlaceholder + path.mid(folder.size());
}

QString CRegistry::GetStartPageUrl()
{
    return readLocked(&Environment::startPage);
}

QString CRegistry::GetBlankPageUrl()
{
    return kBlankPage;
}

QString CRegistry::GetHomePage()
{
    return readLocked(&Environment::homePage);
}

void CRegistry::SetHomePage(const QString &url)
{
    writeLocked(&Environment::homePage, url);
}

// Repeats the choice made in BuildDefaultUserAgent instead of calling it, as that method takes the
// same mutex. While the default is in force, the answer changes as soon as the engine's text
// arrives.
QString CRegistry::GetUserAgent()
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    if (e.userAgentIsDefault)
        return e.engineUserAgent.isEmpty() ? fallbackUserAgent() : e.engineUserAgent;
    return e.userAgent;
}

// The text is cleaned before it is compared, so "default" followed by a line break still selects
// the default.
void CRegistry::SetUserAgent(const QString &text)
{
    const QString clean = withoutControlCharacters(text);
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    // An empty text would send no user agent at all; it means the default too.
    e.userAgentIsDefault = clean.isEmpty() || clean == DefaultUserAgentSetting;
    e.userAgent = e.userAgentIsDefault ? QString() : clean;
}

// The argument has no influence on the result.
QString CRegistry::BuildDefaultUserAgent(const QString &text)
{
    Q_UNUSED(text);
    const QString engine = readLocked(&Environment::engineUserAgent);
    return engine.isEmpty() ? fallbackUserAgent() : engine;
}

void CRegistry::SetEngineUserAgent(const QString &text)
{
    writeLocked(&Environment::engineUserAgent, withoutControlCharacters(text));
}

QString CRegistry::GetDayFormat()
{
    return QStringLiteral("%A %d");
}

QString CRegistry::GetDayMonthFormat()
{
    return QStringLiteral("%A %d %B");
}

QString CRegistry::GetMonthYearFormat()
{
    return QStringLiteral("%B %Y");
}

QString CRegistry::GetTimeStampFormat()
{
    return QStringLiteral("%#I:%M:%S %p, %a %d-%b-%Y");
}

CRegistry::OSVersion CRegistry::GetOSVersion()
{
    return readLocked(&Environment::osVersion);
}

bool CRegistry::IsMinimizeResource() { return readLocked(&Environment::minimizeResource); }
void CRegistry::SetMinimizeResource(bool on) { writeLocked(&Environment::minimizeResource, on); }
bool CRegistry::IsWebAddressAutoComplete() { return readLocked(&Environment::webAddressAutoComplete); }
void CRegistry::SetWebAddressAutoComplete(bool on) { writeLocked(&Environment::webAddressAutoComplete, on); }
bool CRegistry::IsWebSearchAutoComplete() { return readLocked(&Environment::webSearchAutoComplete); }
void CRegistry::SetWebSearchAutoComplete(bool on) { writeLocked(&Environment::webSearchAutoComplete, on); }
bool CRegistry::IsWebFormAutoComplete() { return readLocked(&Environment::webFormAutoComplete); }
void CRegistry::SetWebFormAutoComplete(bool on) { writeLocked(&Environment::webFormAutoComplete, on); }
bool CRegistry::IsFtpLoginAutoComplete() { return readLocked(&Environment::ftpLoginAutoComplete); }
void CRegistry::SetFtpLoginAutoComplete(bool on) { writeLocked(&Environment::ftpLoginAutoComplete, on); }
bool CRegistry::IsAutoClearWhenExit() { return readLocked(&Environment::autoClearWhenExit); }
void CRegistry::SetAutoClearWhenExit(bool on) { writeLocked(&Environment::autoClearWhenExit, on); }

// The timer is started once and its start time is what is read, so the tick stays the same for the
// whole run; the counter in the other overload makes successive ids differ.
quint32 CRegistry::NewUniqueId()
{
    static const QElapsedTimer sinceBoot = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    // The monotonic clock counts from boot, as a tick count does.
    return NewUniqueId(quint32(sinceBoot.msecsSinceReference()));
}

// With tick 1000 and the counter at 0 the first id is 1001 and the next 1002; if 1002 belongs to a
// registered view, 1003 follows. The sum wraps at 32 bits, which is why 0 has to be tested. The id
// is not reserved here: it counts as used only once RegisterWebHandle has stored it.
quint32 CRegistry::NewUniqueId(quint32 tickCount)
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    for (;;) {
        const quint32 id = tickCount + ++e.idCounter;
        if (id != 0 && !e.usedIds.contains(id))
            return id;
    }
}

bool CRegistry::RegisterWebHandle(const CWebHandle &handle)
{
    const quintptr key = handle.GetId();
    if (key == 0)
        return false;
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    const auto found = e.views.find(key);
    // Registering a known id again updates the entry and also returns true; usedIds already holds
    // its key.
    if (found != e.views.end()) {
        found->second.Copy(&handle, false);
        return true;
    }
    e.views.emplace(key, handle);
    e.usedIds.insert(quint32(key));
    return true;
}

bool CRegistry::UnregisterWebHandle(const CWebHandle &handle)
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    const auto found = e.views.find(handle.GetId());
    if (found == e.views.end())
        return false;
    // Must come before the erase, which invalidates the iterator that supplies the key.
    e.usedIds.remove(quint32(found->first));
    e.views.erase(found);
    return true;
}

// The entry is copied out under the lock, so the caller's handle does not follow later
// registrations. For an unknown id the handle is left untouched.
bool CRegistry::QueryWebHandle(CWebHandle &handle)
{
    Environment &e = env();
    QMutexLocker lock(&e.mutex);
    const auto found = e.views.find(handle.GetId());
    if (found == e.views.end())
        return false;
    handle.Copy(&found->second, true);
    return true;
}

// The font is set up on the first call only; later calls just copy it.
void GetDefaultFont(CTalFont &font)
{
    static const CTalFont defaultFont = [] {
        CTalFont f;
        f.SetFaceName(QStringLiteral("Tahoma"));
        f.SetHeight(-11);
        f.SetCharSet(1);
        f.Recreate();
        return f;
    }();
    font.CopyFrom(&defaultFont);
}
