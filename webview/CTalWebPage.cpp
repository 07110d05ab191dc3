#include "webview/CTalWebPage.h"

#include "core/net/CWinHook.h"
#include "core/net/InternetState.h"
#include "core/net/LoadErrorText.h"
#include "core/options/URLFilteringOptions.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"
#include "webview/CCustomControlSite.h"
#include "webview/CFormPostLog.h"
#include "webview/CWebProfile.h"
#include "webview/PageEncoder.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

// Chromium's net errors for a load that was stopped rather than failed: a
// newer navigation, the user's stop or a refused navigation.
constexpr int kErrAborted = -3;
constexpr int kErrBlockedByClient = -20;

bool isFtp(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0;
}

bool isInternal(const QUrl &url)
{
    return url.toString().contains(CRegistry::StartPageFileName);
}

bool showPrompt(QWidget *owner, const QString &caption, const QString &text, QString *value)
{
    QInputDialog dialog(owner);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(text);
    dialog.setTextValue(value ? *value : QString());
    // QLabel takes text that looks like markup for rich text; a page's prompt is plain.
    for (QLabel *label : dialog.findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (value)
        *value = dialog.textValue();
    return true;
}

} // namespace

CTalWebPage::CTalWebPage(QWebEngineProfile *profile, QObject *parent) : QWebEnginePage(profile, parent)
{
    // Our error page replaces the engine's, and the popup policy decides
    // about new windows before the engine's own blocker can.
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
    connect(this, &QWebEnginePage::newWindowRequested, this, &CTalWebPage::onNewWindowRequested);
    connect(this, &QWebEnginePage::loadingChanged, this, &CTalWebPage::onLoadingChanged);
    connect(this, &QWebEnginePage::loadProgress, this, &CTalWebPage::onLoadProgress);
    connect(this, &QWebEnginePage::linkHovered, this, &CTalWebPage::onLinkHovered);
    connect(this, &QWebEnginePage::certificateError, this, &CTalWebPage::onCertificateError);
    m_encoder = new PageEncoder(this);
    if (CWebProfile *owner = CWebProfile::Of(profile))
        connect(owner, &CWebProfile::cacheCleared, this, &CTalWebPage::loadAgainAfterCacheClear);
}

void CTalWebPage::onCertificateError(const QWebEngineCertificateError &error)
{
    // Only remembered for the page's properties; the engine refuses the site.
    const QList<QSslCertificate> chain = error.certificateChain();
    if (!chain.isEmpty())
        m_untrusted.insert(error.url().host(), chain.first());
}

QString CTalWebPage::errorPageHtml(const QUrl &failedUrl, int code, const QString &codeName)
{
    const QString heading = GetLangString(Text::PageNotOpened).toHtmlEscaped();
    const QString address = failedUrl.toDisplayString().toHtmlEscaped();
    // Without its fragment, a link to the address loads it again rather than
    // scrolling this page.
    const QString target = failedUrl.adjusted(QUrl::RemoveFragment).toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString codeText = GetLangString(Text::ErrorCode).toHtmlEscaped() % QStringLiteral(": ")
        % codeName.toHtmlEscaped() % QStringLiteral(" (") % QString::number(code) % u')';
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>") % heading
        % QStringLiteral("</title><style>"
                         "body{font-family:sans-serif;max-width:40em;margin:3em auto;padding:0 1em;color:#222}"
                         "h1{font-size:1.4em}#address{color:#555;word-break:break-all}"
                         "#retry{display:inline-block;padding:.35em 1.2em;border:1px solid #888;border-radius:3px;"
                         "background:#eee;color:#000;text-decoration:none}"
                         "#code{margin-top:2.5em;color:#777}</style></head><body><h1>")
        % heading % QStringLiteral("</h1><p id=\"reason\">") % LoadErrorText::Reason(code).toHtmlEscaped()
        % QStringLiteral("</p><p id=\"address\">") % address % QStringLiteral("</p><p><a id=\"retry\" href=\"")
        % target % QStringLiteral("\">") % GetLangString(Text::TryAgain).toHtmlEscaped()
        % QStringLiteral("</a></p><p id=\"code\"><small>") % codeText
        % QStringLiteral("</small></p></body></html>");
}

QString CTalWebPage::scriptDialogCaption(const QUrl &securityOrigin) const
{
    const QString pageTitle = title().trimmed();
    if (!pageTitle.isEmpty() && pageTitle != url().toDisplayString())
        return pageTitle;
    const QString host = securityOrigin.host().isEmpty() ? url().host() : securityOrigin.host();
    return host.isEmpty() ? securityOrigin.toDisplayString() : host;
}

void CTalWebPage::navigate(const QUrl &url)
{
    // Engine work-around (Qt WebEngine 6.4): Chromium no longer speaks FTP and
    // drops a typed ftp:// address without asking acceptNavigationRequest.
    if (isFtp(url)) {
        emit ftpRequested(url);
        return;
    }
    load(url);
}

bool CTalWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    // Our error page, and the page shown again in another encoding, come as content.
    if ((m_loadingErrorPage && url.scheme() == QLatin1String("data")) || m_encoder->IsOwnContent(url))
        return true;
    if (isFtp(url)) {
        emit ftpRequested(url);
        return false;
    }
    if (!TalUtil::IsCtrlDown() && IsUrlBlocked(url)) {
        emit navigationBlocked(url);
        return false;
    }
    if (type == NavigationTypeLinkClicked && m_mainWindowRule && m_mainWindowRule(url, isMainFrame)) {
        emit mainWindowWanted(url);
        return false;
    }
    if (isMainFrame && !followAddress(url))
        return false;
    if (isMainFrame && InternetState::IsOffline() && !InternetState::IsAvailableOffline(url.toString())) {
        emit offlineRefused(url);
        return false;
    }
    // Any other page the main frame goes to takes the place of our error
    // page, also where that page's load never tells of its end.
    if (isMainFrame)
        m_loadingErrorPage = false;
    const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
    if (!accepted || !isMainFrame)
        return accepted;
    if (type != NavigationTypeReload)
        m_formSubmitted = type == NavigationTypeFormSubmitted;
    emit mainFrameNavigation(url, type);
    return accepted;
}

QUrl CTalWebPage::failedUrl() const
{
    if (m_failedUrl.isEmpty() || m_loadingErrorPage)
        return m_failedUrl;
    // The mark belongs to the document the engine shows, not to the last
    // navigation asked for: the end of our page can be told after the next
    // navigation has started. Our page is content under the failed address;
    // any page committed after it has an entry of its own.
    const bool ours = url() == m_failedUrl && history()->currentItem().url().scheme() == QLatin1String("data");
    return ours ? m_failedUrl : QUrl();
}

bool CTalWebPage::followAddress(const QUrl &url)
{
    switch (CCustomControlSite::TranslateUrl(url.toString())) {
    case CCustomControlSite::Action::Follow:
        return true;
    case CCustomControlSite::Action::Blank:
        // Pages never lead into the engine's own resources. Engine work-around
        // (Qt WebEngine 6.4): a load started inside acceptNavigationRequest is
        // not taken, so the blank page is loaded on the next turn.
        QTimer::singleShot(0, this, [this] { load(QUrl(CRegistry::GetBlankPageUrl())); });
        return false;
    case CCustomControlSite::Action::Feed:
        emit feedRequested(url);
        return false;
    case CCustomControlSite::Action::Folder:
        emit folderRequested(url);
        return false;
    default:
        return false;
    }
}

void CTalWebPage::onNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    // A link aimed at a window the page names, "_main" among them, comes as
    // a new window.
    if (m_mainWindowRule && m_mainWindowRule(request.requestedUrl(), false)) {
        emit mainWindowWanted(request.requestedUrl());
        return;
    }
    PopupControlOptions::NewWindowRequest asked;
    asked.leftClick = request.isUserInitiated();
    asked.menuRequest = m_menuRequest;
    asked.ctrlDown = TalUtil::IsCtrlDown();
    asked.activeView = isActiveWebWindow();
    if (!url().isLocalFile())
        asked.domain = url().host();
    const PopupControlOptions::NewWindowDecision decision =
        m_newWindowRule ? m_newWindowRule(asked) : GetPopupControlOptions().DecideNewWindow(asked);
    if (decision.clearMenuRequest)
        m_menuRequest = false;
    if (!decision.allowed) {
        emit popupBlocked(request.requestedUrl());
        return;
    }
    emit newWindowWanted(request, decision);
}

void CTalWebPage::onLoadingChanged(const QWebEngineLoadingInfo &info)
{
    m_loadingUrl = info.status() == QWebEngineLoadingInfo::LoadStartedStatus ? info.url() : QUrl();
    if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        m_scriptErrors.clear();
        m_progress = 0;
        emit progressChanged(m_progress);
        return;
    }
    // Only a document that came takes the place of the one shown; a server's
    // error page for a form's answer came from the form as well.
    const bool arrived = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus
        || (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
            && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain);
    if (arrived)
        m_postAnswer = m_formSubmitted && !m_loadingErrorPage && CFormPostLog::WasPosted(info.url());
    if (info.status() == QWebEngineLoadingInfo::LoadSucceededStatus) {
        m_loadingErrorPage = false;
        return;
    }
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus
        && info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain && !m_loadingErrorPage) {
        emit httpErrorReceived(info.url(), info.errorCode());
        return;
    }
    if (info.status() != QWebEngineLoadingInfo::LoadFailedStatus || !shouldShowErrorPage(info)) {
        m_loadingErrorPage = false;
        return;
    }
    m_failedUrl = info.url();
    m_failedCode = info.errorCode();
    m_loadingErrorPage = true;
    setHtml(errorPageHtml(info.url(), info.errorCode(), info.errorString()), info.url());
    emit errorPageShown(m_failedUrl);
}

// Engine work-around (see HttpCacheClear): the load under way as the engine
// ended a cache clear never ends, so it is asked again. A form's answer is
// not: asking again would not send the form.
void CTalWebPage::loadAgainAfterCacheClear()
{
    const QUrl url = m_loadingUrl;
    if (url.isEmpty() || m_loadingErrorPage || !InternetState::IsNetworkScheme(url.scheme())
        || CFormPostLog::WasPosted(url))
        return;
    load(url);
}

bool CTalWebPage::shouldShowErrorPage(const QWebEngineLoadingInfo &info) const
{
    // The error page itself never fails into another one.
    if (m_loadingErrorPage || isInternal(info.url()))
        return false;
    if (info.errorCode() == kErrAborted || info.errorCode() == kErrBlockedByClient)
        return false;
    // A server's own answer (an HTTP error with its page) stays shown; any
    // other failure gets our page, so the old page never stays under the new
    // address.
    return info.errorDomain() != QWebEngineLoadingInfo::HttpStatusCodeDomain
        && info.errorDomain() != QWebEngineLoadingInfo::NoErrorDomain;
}

void CTalWebPage::onLoadProgress(int percent)
{
    m_progress = qBound(0, percent, 100);
    emit progressChanged(m_progress);
}

void CTalWebPage::onLinkHovered(const QString &url)
{
    if (url == m_statusText)
        return;
    m_statusText = url;
    emit statusTextChanged(m_statusText);
}

void CTalWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                           int lineNumber, const QString &sourceID)
{
    // A page that fails over and over keeps its first errors.
    constexpr int kMaxErrors = 100;
    if (level == ErrorMessageLevel && m_scriptErrors.size() < kMaxErrors)
        m_scriptErrors.append(QStringLiteral("%1 (%2:%3)").arg(message, sourceID).arg(lineNumber));
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceID);
}

void CTalWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    runScriptDialog(ScriptDialog::Alert, securityOrigin, msg, nullptr);
}

bool CTalWebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    return runScriptDialog(ScriptDialog::Confirm, securityOrigin, msg, nullptr);
}

bool CTalWebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg, const QString &defaultValue,
                                   QString *result)
{
    QString value = defaultValue;
    if (!runScriptDialog(ScriptDialog::Prompt, securityOrigin, msg, &value))
        return false;
    if (result)
        *result = value;
    return true;
}

bool CTalWebPage::runScriptDialog(ScriptDialog kind, const QUrl &securityOrigin, const QString &text, QString *value)
{
    if (m_silent || CWinHook::isBlock(CWinHook::WindowKind::ScriptMessage, true))
        return false;
    return showScriptDialog(kind, scriptDialogCaption(securityOrigin), text, value);
}

bool CTalWebPage::showScriptDialog(ScriptDialog kind, const QString &caption, const QString &text, QString *value)
{
    QWidget *owner = QWebEngineView::forPage(this);
    if (kind == ScriptDialog::Prompt)
        return showPrompt(owner, caption, text, value);
    // A page's text is shown as it stands, never as markup.
    QMessageBox box(kind == ScriptDialog::Alert ? QMessageBox::Information : QMessageBox::Question, caption, text,
                    kind == ScriptDialog::Alert ? QMessageBox::Ok : QMessageBox::Ok | QMessageBox::Cancel, owner);
    box.setTextFormat(Qt::PlainText);
    return box.exec() == QMessageBox::Ok;
}
