#pragma once

#include "core/options/PopupControlOptions.h"

#include <QHash>
#include <QSslCertificate>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class PageEncoder;
class QWebEngineCertificateError;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class QWebEngineProfile;

// The program's page on the web engine. A thin adapter: the URL filter, the
// popup policy and the script-dialog rule are decided in core; this class
// only hands the engine's requests to them and reports what the page does.
class CTalWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    enum class ScriptDialog { Alert, Confirm, Prompt };

    // A discarded page has no renderer: it takes scripts again once it is woken.
    bool TakesScripts() const { return lifecycleState() != LifecycleState::Discarded; }

    explicit CTalWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

    // Loads an address the user or the program asked for; ftp:// addresses
    // go to ftpRequested instead. Links and scripts are checked as they go.
    void navigate(const QUrl &url);

    // Whether this page is in the active web window; popups the user did not
    // clearly ask for are judged by it.
    void setActiveWebWindow(bool active) { m_activeWebWindow = active; }
    bool isActiveWebWindow() const { return m_activeWindowQuery ? m_activeWindowQuery() : m_activeWebWindow; }
    // Asks the view at the moment of a request instead of the stored value.
    void setActiveWindowQuery(std::function<bool()> query) { m_activeWindowQuery = std::move(query); }
    // The page context menu asked for the next new window.
    void setMenuRequest(bool pending) { m_menuRequest = pending; }
    bool hasMenuRequest() const { return m_menuRequest; }
    // A view with a popup rule of its own decides new windows instead of
    // the browser windows' popup policy.
    using NewWindowRule = std::function<PopupControlOptions::NewWindowDecision(
        const PopupControlOptions::NewWindowRequest &)>;
    void setNewWindowRule(NewWindowRule rule) { m_newWindowRule = std::move(rule); }

    // Shows the page shown again in another encoding.
    PageEncoder *encoder() const { return m_encoder; }

    // A view whose links may be meant for the browser's main window says
    // which (a link clicked in the page itself or in one of its frames, or a
    // new window asked for): such a link is not followed here but goes to
    // mainWindowWanted.
    using MainWindowRule = std::function<bool(const QUrl &, bool mainFrame)>;
    void setMainWindowRule(MainWindowRule rule) { m_mainWindowRule = std::move(rule); }

    // A silent page shows no script dialogs (they answer as cancelled).
    void setSilent(bool silent) { m_silent = silent; }
    bool isSilent() const { return m_silent; }

    // Whether the document shown is the answer to a form sent with POST:
    // loading it again sends the form again.
    bool showsPostAnswer() const { return m_postAnswer; }

    int progress() const { return m_progress; }
    QString statusText() const { return m_statusText; }
    // The address that failed while the document shown is our error page
    // for it, or while that page is on its way; else empty.
    QUrl failedUrl() const;
    // The engine's error code of the last failed load shown with our page.
    int failedCode() const { return m_failedCode; }

    // The certificate the engine reported for a host it did not trust; null
    // when it reported none. The engine tells nothing of trusted ones.
    QSslCertificate untrustedCertificate(const QString &host) const { return m_untrusted.value(host); }

    // The script errors of the page shown, oldest first; a new page starts
    // with none.
    QStringList scriptErrors() const { return m_scriptErrors; }

    // The page shown for a load that failed: the reason in words, the failed
    // address, a link that tries it again and, in small print, the engine's
    // code (its number and name); every text escaped.
    static QString errorPageHtml(const QUrl &failedUrl, int code, const QString &codeName);
    // The caption of a script dialog: the page's title, else the host of the
    // script's origin, so a page can never pose as the program.
    QString scriptDialogCaption(const QUrl &securityOrigin) const;

signals:
    void navigationBlocked(const QUrl &url);
    // An ftp:// address the engine was not given; the FTP view takes it.
    void ftpRequested(const QUrl &url);
    void popupBlocked(const QUrl &url);
    // A link to a feed, and to a local folder: the page stays where it is.
    void feedRequested(const QUrl &url);
    void folderRequested(const QUrl &url);
    // An allowed new window: the receiver opens the request in a new page.
    void newWindowWanted(QWebEngineNewWindowRequest &request,
                         const PopupControlOptions::NewWindowDecision &decision);
    void progressChanged(int percent);
    void statusTextChanged(const QString &text);
    void errorPageShown(const QUrl &failedUrl);
    // A navigation to an address that needs the network, refused because
    // the program works offline.
    void offlineRefused(const QUrl &url);
    // A link meant for the browser's main window.
    void mainWindowWanted(const QUrl &url);
    // The page's main frame goes to the address.
    void mainFrameNavigation(const QUrl &url, QWebEnginePage::NavigationType type);
    // The server answered the page's address with an HTTP error status; its
    // own page is shown.
    void httpErrorReceived(const QUrl &url, int status);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                          QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message, int lineNumber,
                                  const QString &sourceID) override;

    // Shows a script dialog over the page's view and answers whether it was
    // accepted; value carries the prompt's text in and out.
    virtual bool showScriptDialog(ScriptDialog kind, const QString &caption, const QString &text, QString *value);

private:
    bool runScriptDialog(ScriptDialog kind, const QUrl &securityOrigin, const QString &text, QString *value);
    void onNewWindowRequested(QWebEngineNewWindowRequest &request);
    void onLoadingChanged(const QWebEngineLoadingInfo &info);
    void loadAgainAfterCacheClear();
    void onLoadProgress(int percent);
    void onLinkHovered(const QString &url);
    void onCertificateError(const QWebEngineCertificateError &error);
    bool shouldShowErrorPage(const QWebEngineLoadingInfo &info) const;
    // Whether the engine follows the address itself (see CCustomControlSite).
    bool followAddress(const QUrl &url);

    bool m_activeWebWindow = false;
    bool m_menuRequest = false;
    bool m_silent = false;
    bool m_loadingErrorPage = false;
    // The main frame's last navigation sent a form (a reload keeps it).
    bool m_formSubmitted = false;
    bool m_postAnswer = false;
    int m_progress = 0;
    // The address of the main frame's load under way; empty between loads.
    QUrl m_loadingUrl;
    QString m_statusText;
    QUrl m_failedUrl;
    int m_failedCode = 0;
    QStringList m_scriptErrors;
    QHash<QString, QSslCertificate> m_untrusted;
    std::function<bool()> m_activeWindowQuery;
    NewWindowRule m_newWindowRule;
    MainWindowRule m_mainWindowRule;
    PageEncoder *m_encoder = nullptr;
};
