#include "webview/CWebProfile.h"

#include "core/net/PageContent.h"
#include "core/program/CRegistry.h"
#include "core/program/ProgramEnd.h"
#include "core/storage/SafeFileName.h"
#include "platform/DataFolder.h"
#include "webview/CRequestInterceptor.h"
#include "webview/HttpCacheClear.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaMethod>
#include <QMutex>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <atomic>
#include <utility>

namespace {

// Workaround for Qt WebEngine before 6.5 (no QWebEngineProfileBuilder): a
// named profile makes its folder under AppDataLocation and writes its first
// preferences there before it can be told its own storage path. While it is
// made, AppDataLocation leads into the engine's folder in the data folder,
// so nothing is written outside the data folder. The engine's threads start
// inside the constructor: the variable is put back as a value (an unset one
// as its default), which replaces one entry and never moves the others.
QWebEngineProfile *makeProfile(const QString &folder, QObject *parent)
{
    static const char *const dataHome = "XDG_DATA_HOME";
    QByteArray saved = qgetenv(dataHome);
    if (saved.isNull())
        saved = QFile::encodeName(QDir::homePath() + QStringLiteral("/.local/share"));
    qputenv(dataHome, QFile::encodeName(folder + QStringLiteral("/start")));
    auto *profile = new QWebEngineProfile(QStringLiteral("taliro"), parent);
    qputenv(dataHome, saved);
    profile->setPersistentStoragePath(folder);
    return profile;
}

} // namespace

namespace {

CWebProfile *g_instance = nullptr;
bool g_clearWhenMade = false;
std::function<void(CWebProfile *)> g_whenCreated;
// Every live profile (the program has one; tests make their own).
QList<CWebProfile *> g_profiles;
QMutex g_controlMutex;
CWebProfile::ControlSettings g_control;
std::atomic<int> g_textSize = 3;
std::atomic<bool> g_synchText = false;

void followPageContent()
{
    // A switch may change on any thread; the engine's settings change on the GUI thread.
    SetPageContentListener([] {
        if (QCoreApplication *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &CWebProfile::ApplyPageSettings);
    });
}

} // namespace

CWebProfile::CWebProfile(QObject *parent) : QObject(parent)
{
    const QString folder = Platform::dataPath(QStringLiteral("webengine"));
    Platform::makePrivateFolder(folder);
    m_profile = makeProfile(folder, this);
    m_profile->setCachePath(folder + QStringLiteral("/cache"));
    // The engine's own agent is the program's default one; the program's
    // agent then goes with every request, the HTTP client's ones included.
    CRegistry::SetEngineUserAgent(m_profile->httpUserAgent());
    m_profile->setHttpUserAgent(CRegistry::GetUserAgent());
    m_interceptor = new CRequestInterceptor(this);
    m_profile->setUrlRequestInterceptor(m_interceptor);
    connect(m_profile, &QWebEngineProfile::downloadRequested, this, &CWebProfile::onDownloadRequested);
    m_cacheClear = new HttpCacheClear(m_profile, this);
    connect(m_cacheClear, &HttpCacheClear::finished, this, &CWebProfile::cacheCleared);
    if (g_profiles.isEmpty())
        followPageContent();
    g_profiles.append(this);
    applySettings();
}

CWebProfile::~CWebProfile()
{
    delete m_cacheClear;
    g_profiles.removeAll(this);
    if (g_profiles.isEmpty())
        SetPageContentListener({});
}

void CWebProfile::SetControlSettings(const ControlSettings &settings)
{
    {
        QMutexLocker lock(&g_controlMutex);
        g_control = settings;
    }
    ApplyPageSettings();
}

CWebProfile::ControlSettings CWebProfile::GetControlSettings()
{
    QMutexLocker lock(&g_controlMutex);
    return g_control;
}

void CWebProfile::ApplyPageSettings()
{
    for (CWebProfile *profile : std::as_const(g_profiles))
        profile->applySettings();
}

void CWebProfile::applySettings()
{
    // Pages inherit the profile's settings unless they set their own.
    QWebEngineSettings *settings = m_profile->settings();
    m_profile->setHttpUserAgent(CRegistry::GetUserAgent());
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, GetPageScriptsOption());
    // Pictures are refused by the interceptor instead of the engine's switch,
    // which would also hide the pictures of the program's own pages.
}

int CWebProfile::TextSize()
{
    return g_textSize.load();
}

void CWebProfile::SetTextSize(int size)
{
    g_textSize.store(size);
}

bool CWebProfile::IsSynchText()
{
    return g_synchText.load();
}

void CWebProfile::SetSynchText(bool on)
{
    g_synchText.store(on);
}

CWebProfile *CWebProfile::Instance()
{
    if (g_instance)
        return g_instance;
    g_instance = new CWebProfile();
    if (std::exchange(g_clearWhenMade, false))
        g_instance->clearBrowsingData();
    if (g_whenCreated)
        g_whenCreated(g_instance);
    return g_instance;
}

CWebProfile *CWebProfile::Of(const QWebEngineProfile *profile)
{
    for (CWebProfile *owner : std::as_const(g_profiles)) {
        if (owner->m_profile == profile)
            return owner;
    }
    return nullptr;
}

void CWebProfile::WhenCreated(std::function<void(CWebProfile *)> hook)
{
    if (g_instance) {
        hook(g_instance);
        return;
    }
    g_whenCreated = std::move(hook);
}

void CWebProfile::ClearBrowsingData()
{
    if (!g_instance) {
        g_clearWhenMade = true;
        return;
    }
    g_instance->clearBrowsingData();
}

void CWebProfile::clearBrowsingData()
{
    // As the program ends no load is left to stall, and no turn of the
    // event loop may be left for the mark: the engine is asked at once.
    if (IsAppExiting())
        m_profile->clearHttpCache();
    else
        m_cacheClear->Start();
    m_profile->cookieStore()->deleteAllCookies();
    m_profile->clearAllVisitedLinks();
}

void CWebProfile::HandOff(const QUrl &url, const QString &suggestedName, bool isFeed)
{
    if (isFeed) {
        emit feedWanted(url);
        return;
    }
    emit downloadWanted(url, SafeFileName(suggestedName, url));
}

QString CWebProfile::SafeFileName(const QString &suggested, const QUrl &url)
{
    const QString name = SafeFileName::Clean(suggested, url);
    return name.isEmpty() ? QStringLiteral("download") : name;
}

void CWebProfile::onDownloadRequested(QWebEngineDownloadRequest *download)
{
    // Saving the shown page is the engine's own work and stays with it.
    if (download->isSavePageDownload()) {
        download->accept();
        return;
    }
    const QUrl url = download->url();
    if (url.scheme() == QLatin1String("javascript")) {
        download->cancel();
        return;
    }
    const QString name = SafeFileName(download->suggestedFileName(), url);
    if (isSignalConnected(QMetaMethod::fromSignal(&CWebProfile::downloadOffered))) {
        emit downloadOffered(download, name);
        return;
    }
    download->cancel();
    emit downloadWanted(url, name);
}
