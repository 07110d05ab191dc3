#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class CRequestInterceptor;
class HttpCacheClear;
class QWebEngineDownloadRequest;
class QWebEngineProfile;

// The program's web-engine profile: cookies, cache and site data kept in the
// user's data folder. Downloads the engine is asked for are offered to the
// program's transfer code, which runs them through the engine (so the
// page's cookies, referrer and form data go with them). Every
// page on it sends the program's user agent and follows the page-content
// switches, the work-offline state and the control settings, open pages
// as soon as they change.
class CWebProfile : public QObject
{
    Q_OBJECT

public:
    // The settings the application keeps for the web control that the
    // engine has a counterpart for.
    struct ControlSettings
    {
        bool inlineImages = true;
        bool inlineVideos = true;
    };

    explicit CWebProfile(QObject *parent = nullptr);
    ~CWebProfile() override;

    static void SetControlSettings(const ControlSettings &settings);
    static ControlSettings GetControlSettings();
    // Gives the engine's settings of every profile the switches and control
    // settings as they are now; pages take them at their next load.
    static void ApplyPageSettings();

    // The text size (1 to 5) the views of every profile share, and whether
    // windows keep their text sizes in step (off until the application reads
    // its stored choice). Safe from any thread.
    static int TextSize();
    static void SetTextSize(int size);
    static bool IsSynchText();
    static void SetSynchText(bool on);

    // The program's profile, made on first use and kept for the process
    // (pages may outlive any owner that could delete it).
    static CWebProfile *Instance();
    // The live profile that owns the engine's profile, if any.
    static CWebProfile *Of(const QWebEngineProfile *profile);
    // Runs hook on the program's profile once it exists (at once when it
    // does already), so code that serves it needs not make it early.
    static void WhenCreated(std::function<void(CWebProfile *)> hook);
    // Empties the program's profile of its cache, cookies and visited links,
    // through the engine (which owns those files while it runs). Asked before
    // the profile is made, it is emptied as it is made. The cache is emptied
    // after this returns: cacheCleared tells its end.
    static void ClearBrowsingData();

    QWebEngineProfile *profile() const { return m_profile; }

    // A file name safe to create in a chosen folder: no path separators, no
    // "..", no control characters; taken from the URL when none is offered,
    // and "download" when nothing usable is left.
    static QString SafeFileName(const QString &suggested, const QUrl &url);

    // Hands an address a view will not load to the program's own code: a
    // feed to the feed hand-off, anything else to the download hand-off.
    void HandOff(const QUrl &url, const QString &suggestedName, bool isFeed);

signals:
    // A download the engine was asked for, with its safe suggested name. A
    // receiver that takes it accepts it (through the transfer code) before
    // it returns; the engine drops it otherwise. Not for queued connections.
    void downloadOffered(QWebEngineDownloadRequest *download, const QString &fileName);
    // An address for HandleFileDownload, with its safe suggested name: one a
    // view will not load, or an engine download while nothing takes those.
    void downloadWanted(const QUrl &url, const QString &fileName);
    // A feed address for the feed hand-off.
    void feedWanted(const QUrl &url);
    // An ftp:// site (a folder) a page led to, for an FTP window.
    void ftpSiteWanted(const QUrl &url);
    // A local folder a page led to, for a window of its own.
    void folderWanted(const QUrl &url);
    // The engine has emptied the cache. It ends that by replacing its
    // network side, and a load under way then never ends by itself: a page
    // that was loading asks for its address again.
    void cacheCleared();

private:
    void onDownloadRequested(QWebEngineDownloadRequest *download);
    void applySettings();
    void clearBrowsingData();

    QWebEngineProfile *m_profile = nullptr;
    CRequestInterceptor *m_interceptor = nullptr;
    HttpCacheClear *m_cacheClear = nullptr;
};
