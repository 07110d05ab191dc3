/*
 * Judges each request of the profile's pages before it goes out. interceptRequest first lets
 * through whatever the program's own pages load, then asks Refuses with the switches as they are
 * at that moment, so a changed switch counts from the next request on. Requests that pass are
 * noted if they are for a main frame, and main frame and subframe requests get the User-Agent made
 * by NavigationAgent.
 */
#include "webview/CRequestInterceptor.h"

#include "core/net/InternetState.h"
#include "core/net/PageContent.h"
#include "core/options/UserAgentOptions.h"
#include "core/program/CRegistry.h"
#include "webview/CFormPostLog.h"
#include "webview/CTalView.h"
#include "webview/CWebProfile.h"

#include <QDir>
#include <QFileInfo>

CRequestInterceptor::Switches CRequestInterceptor::Switches::Current()
{
    const CWebProfile::ControlSettings control = CWebProfile::GetControlSettings();
    Switches switches;
    switches.offline = InternetState::IsOffline();
    switches.scripts = GetPageScriptsOption();
    // Pictures and videos need both the page-content switch and the control setting; either one
    // turns them off.
    switches.pictures = GetPageImagesOption() && control.inlineImages;
    switches.videos = GetPageVideoOption() && control.inlineVideos;
    switches.sounds = GetPageBgSoundOption();
    return switches;
}

bool CRequestInterceptor::IsSound(const QUrl &url)
{
    static const QStringList sounds{
        QStringLiteral("mp3"), QStringLiteral("wav"),  QStringLiteral("ogg"), QStringLiteral("oga"),
        QStringLiteral("opus"), QStringLiteral("m4a"), QStringLiteral("aac"), QStringLiteral("flac"),
        QStringLiteral("mid"),  QStringLiteral("midi"), QStringLiteral("wma"), QStringLiteral("weba"),
        QStringLiteral("au"),   QStringLiteral("aif"),  QStringLiteral("aiff")};
    // The query is not part of the path and case is ignored, so "/a/Song.MP3?x=1" is a sound. A
    // media address without an extension counts as video.
    return sounds.contains(QFileInfo(url.path()).suffix().toLower());
}

bool CRequestInterceptor::Refuses(const Switches &switches, QWebEngineUrlRequestInfo::ResourceType type,
                                  const QUrl &url)
{
    // Offline outranks the kind of request, while addresses of other schemes still go through the
    // tests below.
    if (switches.offline && InternetState::IsNetworkScheme(url.scheme()))
        return true;
    switch (type) {
    case QWebEngineUrlRequestInfo::ResourceTypeScript:
    case QWebEngineUrlRequestInfo::ResourceTypeWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeSharedWorker:
    case QWebEngineUrlRequestInfo::ResourceTypeServiceWorker:
        return !switches.scripts;
    case QWebEngineUrlRequestInfo::ResourceTypeImage:
        return !switches.pictures;
    case QWebEngineUrlRequestInfo::ResourceTypeMedia:
        return IsSound(url) ? !switches.sounds : !switches.videos;
    default:
        return false;
    }
}

bool CRequestInterceptor::IsOwnPage(const QUrl &firstParty)
{
    if (firstParty.scheme() == QLatin1String("qrc"))
        return true;
    if (!firstParty.isLocalFile())
        return false;
    // The closing slash keeps a sibling folder out: "/data/app2/x.html" does not start with
    // "/data/app/". Cleaning both paths also resolves "..", so "/data/app/../x.html" becomes
    // "/data/x.html" and does not match.
    const QString folder = QDir::cleanPath(CRegistry::GetAppFolder()) + QLatin1Char('/');
    return QDir::cleanPath(firstParty.toLocalFile()).startsWith(folder);
}

void CRequestInterceptor::interceptRequest(QWebEngineUrlRequestInfo &info)
{
    // The page that asks is tested, not the address asked for, so an own page may fetch from the
    // network even offline. Its requests also skip the note and the header below.
    if (IsOwnPage(info.firstPartyUrl()))
        return;
    if (Refuses(Switches::Current(), info.resourceType(), info.requestUrl())) {
        info.block(true);
        return;
    }
    const QWebEngineUrlRequestInfo::ResourceType type = info.resourceType();
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame)
        CFormPostLog::Note(info.requestUrl(), info.requestMethod());
    if (type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
        || type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame)
        info.setHttpHeader("User-Agent", NavigationAgent(GetUserAgentOptions().IsSendId(), CRegistry::GetUserAgent()));
}

QByteArray CRequestInterceptor::NavigationAgent(bool sendId, const QString &agent)
{
    static const QString name = QStringLiteral("User-Agent:");
    QString header = name + QLatin1Char(' ') + agent;
    CTalView::AdjustUserAgentHeader(header, sendId, agent);
    // AdjustUserAgentHeader works on a whole header line, so the name is put in front and cut off
    // again here. "User-Agent: X/1", if left unchanged, gives "X/1"; a line with nothing after the
    // name gives an empty value.
    return header.mid(name.size()).trimmed().toUtf8();
}
