/*
 * Hosts one engine browser in a widget and passes its page's signals on to virtual hooks for
 * subclasses. Create and ResetHtmlDocument both build the browser through CreateBrowser, and
 * DropBrowser takes it down. Without a browser Page() is null, which the operations check before
 * they touch the engine. GetSource and RunScriptAndWait turn asynchronous engine answers into
 * return values by running a local event loop. Other events are handled during that loop, so the
 * view itself may be deleted before it ends, and code after such a wait must check a QPointer
 * before using members.
 */
#include "webview/CTalView.h"

#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/net/CTalSession.h"
#include "core/net/InternetState.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/CControlReg.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/IPageContextMenu.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWebEngineContextMenuRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

#include <memory>

namespace {

// Text sizes 1..5 as zoom factors: smallest, smaller, medium, larger, largest.
constexpr qreal kZoom[] = {0.7, 0.85, 1.0, 1.2, 1.5};

// The reset address a recreated engine view loads: the start page, taken
// once by the first view that needs it.
QString resetUrl()
{
    static const QString url = CRegistry::GetStartPageUrl();
    return url;
}

bool validTextSize(int size)
{
    return size >= CTalView::MinTextSize && size <= CTalView::MaxTextSize;
}

} // namespace

CTalView::CTalView(QWidget *parent) : QWidget(parent) {}

CTalView::~CTalView()
{
    destroyHandle();
    // Done here and not left to the base class, so the page is disconnected and deleted while the
    // members that its handlers use still exist.
    DropBrowser();
}

void CTalView::DropBrowser()
{
    // A page going away may still report; the view no longer listens.
    if (CTalWebPage *page = Page())
        page->disconnect(this);
    delete m_browser;
    // Page() and IsCreated() both go by this pointer, and CreateBrowser may only run while it is
    // null, or the old browser would be lost.
    m_browser = nullptr;
}

bool CTalView::Create(QWidget *parent, quint32 windowId)
{
    if (m_browser)
        return false;
    if (parent)
        setParent(parent);
    // Id and web handle are set before CreateBrowser, so an OnBrowserCreated override can already
    // use them. The message handle and the text size follow later and are not yet there for it.
    m_windowId = windowId;
    GetWebHandle()->SetId(windowId);
    if (!CreateBrowser())
        return false;
    createHandle();
    m_textSize = GetGlobalTextSize();
    Page()->setZoomFactor(ZoomForTextSize(m_textSize));
    return true;
}

bool CTalView::CreateBrowser()
{
    try {
        m_browser = new CBrowserWnd(this, this);
        m_browser->setGeometry(rect());
        m_browser->show();
        // The connections belong to one page, so each new browser needs them again. They are in
        // place before OnBrowserCreated, where an override may start a load.
        ConnectPage();
        // A new page knows nothing of an earlier SetSilent call, so the stored value is applied
        // again.
        SetSilent(m_silent);
        OnBrowserCreated();
        return true;
    } catch (...) {
        // Exceptions from an OnBrowserCreated override land here too. The half-built browser is
        // then dropped, which leaves Create or a reset free to try again.
        WriteErrorLog(std::current_exception(), false, QString());
    }
    DropBrowser();
    return false;
}

CBrowserWnd *CTalView::Browser() const
{
    return m_browser;
}

CTalWebPage *CTalView::Page() const
{
    return m_browser ? m_browser->Page() : nullptr;
}

void CTalView::ConnectPage()
{
    CTalWebPage *page = Page();
    connect(page, &QWebEnginePage::titleChanged, this, &CTalView::OnTitleChange);
    connect(page, &CTalWebPage::statusTextChanged, this, &CTalView::OnStatusTextChange);
    connect(page, &CTalWebPage::progressChanged, this, [this](int percent) { OnProgressChange(percent, 100); });
    connect(page, &QWebEnginePage::loadStarted, this, &CTalView::OnDownloadBegin);
    connect(page, &QWebEnginePage::urlChanged, this, &CTalView::NavigateComplete2);
    connect(page, &QWebEnginePage::loadFinished, this, &CTalView::DocumentComplete);
    connect(page, &CTalWebPage::errorPageShown, this, &CTalView::NavigateError);
    connect(page, &CTalWebPage::httpErrorReceived, this, &CTalView::HttpError);
    connect(page, &CTalWebPage::popupBlocked, this, &CTalView::OnPopupBlocked);
    connect(page, &CTalWebPage::navigationBlocked, this, &CTalView::OnUrlBlocked);
    connect(page, &CTalWebPage::ftpRequested, this, &CTalView::OnFtpRequested);
    connect(page, &CTalWebPage::offlineRefused, this, &CTalView::OnOfflineRefused);
    connect(page, &CTalWebPage::feedRequested, this,
            [](const QUrl &url) { CWebProfile::Instance()->HandOff(url, QString(), true); });
    // The receiver is the profile and not the view, so the disconnect in DropBrowser does not cut
    // this connection; it ends when the page is deleted.
    connect(page, &CTalWebPage::folderRequested, CWebProfile::Instance(), &CWebProfile::folderWanted);
    connect(page, &QWebEnginePage::windowCloseRequested, this, &CTalView::OnWindowClosing);
    connect(page, &CTalWebPage::newWindowWanted, this,
            [this](QWebEngineNewWindowRequest &request, const PopupControlOptions::NewWindowDecision &decision) {
                // The value is not read back. A request is granted by calling openIn on it, and
                // one that is left unopened gets no window.
                bool cancel = true;
                OnNewWindow(request, decision.userInitiated, &cancel);
            });
}

void CTalView::NavigateComplete2(const QUrl &url)
{
    // Stored before the hook runs, so an override already finds the new address in m_currentUrl.
    m_currentUrl = url.toString();
    OnNavigateComplete2(m_currentUrl);
    ReportCommandStates();
}

void CTalView::DocumentComplete(bool ok)
{
    // Runs for failed and refused loads as well, so whatever an override began in OnDownloadBegin
    // can be ended here.
    OnDownloadComplete();
    // A refused or stopped load leaves the shown document as it was; a
    // failed one completes with our error page.
    if (!ok)
        return;
    // Page() is asked again because the hook above may have run an override that dropped the
    // browser.
    const QUrl url = Page() ? Page()->url() : QUrl();
    m_currentUrl = url.toString();
    // Our error page stands under the failed address but came over no connection.
    const bool secure = url.scheme() == QLatin1String("https") && !ShowsErrorPage();
    // An https page reports 2; an http page, or our error page under an https address, reports 0.
    OnSetSecureLockIcon(secure ? SecureUnknownBits : Unsecure);
    OnDocumentComplete(m_currentUrl);
    ReportCommandStates();
}

bool CTalView::ShowsErrorPage() const
{
    // A non-empty failed address is the mark of our error page. Refresh, SecurityText and the lock
    // icon all depend on it.
    return Page() && !Page()->failedUrl().isEmpty();
}

void CTalView::NavigateError(const QUrl &url)
{
    bool cancel = false;
    OnNavigateError(url.toString(), QString(), Page() ? Page()->failedCode() : 0, &cancel);
}

void CTalView::HttpError(const QUrl &url, int status)
{
    bool cancel = false;
    // Shares the hook with NavigateError: a server status such as 404 takes the place of the
    // engine's own code.
    OnNavigateError(url.toString(), QString(), status, &cancel);
}

void CTalView::ReportCommandStates()
{
    const bool back = CanGoBack();
    const bool forward = CanGoForward();
    // Only changes are reported. When a second page makes going back possible, the hook gets one
    // call with true, and a third page causes none. The state is stored before the call, so an
    // override that leads back here does not report it twice.
    if (back != m_backState) {
        m_backState = back;
        OnCommandStateChange(NavigateBackState, back);
    }
    if (forward != m_forwardState) {
        m_forwardState = forward;
        OnCommandStateChange(NavigateForwardState, forward);
    }
}

void CTalView::Navigate(const QString &address)
{
    Navigate2(CTalSession::ToUrl(address));
}

void CTalView::Navigate2(const QUrl &url)
{
    // Any ordinary navigation ends the recreated state, even when there is no page to load it.
    m_controlRecreated = false;
    if (CTalWebPage *page = Page())
        page->navigate(url);
}

QString CTalView::GetLocationURL() const
{
    const CTalWebPage *page = Page();
    return page ? page->url().toString() : QString();
}

QString CTalView::GetLocationName() const
{
    const CTalWebPage *page = Page();
    return page ? page->title() : QString();
}

bool CTalView::GoBack()
{
    // CanGoBack is also the check for a page, so Page() is not null below.
    if (!CanGoBack())
        return false;
    Page()->triggerAction(QWebEnginePage::Back);
    return true;
}

bool CTalView::GoForward()
{
    if (!CanGoForward())
        return false;
    Page()->triggerAction(QWebEnginePage::Forward);
    return true;
}

bool CTalView::Refresh()
{
    if (!Page())
        return false;
    // Reloading our error page would show it again without asking the
    // server: the failed address is tried anew, as its Try Again link does.
    if (ShowsErrorPage()) {
        Page()->load(Page()->failedUrl());
        return true;
    }
    // Kept by the person's answer, the page is as good as refreshed: nothing
    // else may load it again in its place.
    if (!MayLoadAgain())
        return true;
    Page()->triggerAction(QWebEnginePage::ReloadAndBypassCache);
    return true;
}

bool CTalView::MayLoadAgain()
{
    // True without a page as well, so a caller has to check for the page itself, as Refresh does.
    if (!Page() || !Page()->showsPostAnswer())
        return true;
    // The engine would send the form again without a word; a second order
    // or payment is the person's to decide, and Return keeps the page.
    return ShowMessageBox(GetLangString(Text::ResendFormQuestion), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this)
        == IDYES;
}

bool CTalView::Stop()
{
    if (!Page())
        return false;
    Page()->triggerAction(QWebEnginePage::Stop);
    return true;
}

bool CTalView::CanGoBack() const
{
    return Page() && Page()->history()->canGoBack();
}

bool CTalView::CanGoForward() const
{
    return Page() && Page()->history()->canGoForward();
}

bool CTalView::GetBusy() const
{
    return !Page() || Page()->isLoading();
}

QString CTalView::GetDocumentDomain() const
{
    return Page() ? Page()->url().host() : QString();
}

QString CTalView::GetDocumentTitle() const
{
    if (!Page())
        return {};
    const QString title = Page()->title();
    return title.isEmpty() ? GetDocumentUrl() : title;
}

QString CTalView::GetDocumentUrl() const
{
    return GetLocationURL();
}

bool CTalView::GetDocumentProperties(WinMsgCom::TalProperties::CTalProperties &properties)
{
    if (!Page())
        return false;
    const QUrl url = Page()->url();
    properties.Reset();
    properties.SetTitle(GetDocumentTitle());
    properties.SetUrl(GetDocumentUrl());
    properties.SetDomain(GetDocumentDomain());
    // The last part of the path: a path /a/b.html gives b.html, and one ending in a slash gives an
    // empty name.
    properties.SetNameProp(url.fileName());
    properties.SetProtocol(url.scheme().toUpper());
    properties.SetConnection(SecurityText(url));
    properties.SetCertificate(CertificateText(Page()->untrustedCertificate(url.host())));
    // RunScriptAndWait runs an event loop in which this view can be deleted; the pointer turns
    // null then, and no member may be touched.
    QPointer<CTalView> self(this);
    bool answered = false;
    // The size of the body as it came, and the server's date: a page without
    // one dates itself now, which says nothing.
    const QVariantMap facts = RunScriptAndWait(QStringLiteral(
        "(() => { const nav = performance.getEntriesByType('navigation')[0];"
        " const modified = Date.parse(document.lastModified);"
        " return { type: document.contentType, size: nav ? nav.decodedBodySize : 0,"
        "          modified: Math.abs(Date.now() - modified) > 2000 ? modified : 0 }; })()"),
        ScriptWaitMs, &answered).toMap();
    if (!self)
        return false;
    // Without an answer in time the type, size and date from the script are left out, but the
    // facts taken from the address stand and the call still succeeds.
    if (answered) {
        properties.SetMimeType(facts.value(QStringLiteral("type")).toString());
        const qint64 size = facts.value(QStringLiteral("size")).toLongLong();
        if (size > 0)
            properties.SetSize(QLocale().toString(size) + u' ' + GetLangString(Text::Bytes));
        const qint64 modified = facts.value(QStringLiteral("modified")).toLongLong();
        // Zero is the script's sign for no date. document.lastModified counts in whole seconds and
        // falls back to the current time, so anything within 2000 ms of now is taken as that
        // fallback.
        if (modified > 0)
            properties.SetLastModified(QLocale().toString(QDateTime::fromMSecsSinceEpoch(modified), QLocale::LongFormat));
    }
    // Comes last, so that for a local file the size and date on disk replace those the script
    // gave.
    AddFileFacts(url, properties);
    return true;
}

QString CTalView::SiteIconKey(const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return {};
    // port() is -1 when the address names no port. Plain http on host h gives the key h, while
    // https gives scheme and host, and port 8080 is kept. An explicit port 80 is not plain either
    // and takes the long form.
    const bool plainHttp = url.scheme() == QLatin1String("http") && url.port() < 0;
    if (plainHttp)
        return host;
    // User name and password are removed along with the path, so they neither enter the key nor
    // split one site into several.
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}

QString CTalView::SecurityText(const QUrl &url) const
{
    if (url.scheme() != QLatin1String("https"))
        return GetLangString(Text::NotSecure);
    // The caller must have checked Page(), which is used here without a test. Our error page under
    // an https address also counts as not trusted, whatever made the load fail.
    if (ShowsErrorPage() || !Page()->untrustedCertificate(url.host()).isNull())
        return GetLangString(Text::CertificateNotTrusted);
    return GetLangString(Text::SecureWithoutCertificate);
}

QString CTalView::CertificateText(const QSslCertificate &certificate)
{
    if (certificate.isNull())
        return {};
    const QLocale locale;
    return certificate.subjectDisplayName() + u'\n' + certificate.issuerDisplayName() + u'\n'
        + locale.toString(certificate.effectiveDate(), QLocale::ShortFormat) + QStringLiteral(" - ")
        + locale.toString(certificate.expiryDate(), QLocale::ShortFormat);
}

void CTalView::AddFileFacts(const QUrl &url, WinMsgCom::TalProperties::CTalProperties &properties)
{
    if (!url.isLocalFile())
        return;
    const QFileInfo file(url.toLocalFile());
    if (!file.isFile())
        return;
    const QLocale locale;
    properties.SetSize(locale.toString(file.size()) + u' ' + GetLangString(Text::Bytes));
    // Not every file system records a creation time, and the field then stays unset.
    if (file.birthTime().isValid())
        properties.SetDateCreated(locale.toString(file.birthTime(), QLocale::LongFormat));
    properties.SetLastModified(locale.toString(file.lastModified(), QLocale::LongFormat));
}

bool CTalView::GetSource(QString &text)
{
    if (!Page())
        return false;
    QPointer<CTalView> self(this);
    // Flag and text are shared with the callback because the answer may come after the wait has
    // timed out, when this function's locals are gone. It then writes to memory it still co-owns,
    // and guard is null.
    auto answered = std::make_shared<bool>(false);
    auto source = std::make_shared<QString>();
    // Engine work-around (Qt WebEngine 6.4): toHtml() answers asynchronously,
    // and the caller needs the text now; a bounded local loop waits for it.
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    // The engine's serialised document: every line, already decoded from
    // the page's own encoding.
    Page()->toHtml([answered, source, guard](const QString &html) {
        *source = html;
        *answered = true;
        if (guard)
            guard->quit();
    });
    // If the answer is already here, the loop must not start: the quit() came before exec() and
    // has no effect on it, so the wait would last the full ScriptWaitMs.
    if (!*answered) {
        // The loop is the timer's context, so a timer still pending when the function returns goes
        // away with it.
        QTimer::singleShot(ScriptWaitMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // On failure the caller's text is left as it was.
    if (!self || !*answered)
        return false;
    text = *source;
    return true;
}

QVariant CTalView::RunScriptAndWait(const QString &script, int timeoutMs, bool *ok)
{
    // Cleared first, so the early return below also reports that no answer came.
    if (ok)
        *ok = false;
    if (!Page() || !Page()->TakesScripts())
        return {};
    // Shared with the callback for the same reason as in GetSource: a late answer must not write
    // to locals that are gone.
    auto answered = std::make_shared<bool>(false);
    auto value = std::make_shared<QVariant>();
    // Engine work-around (Qt WebEngine 6.4): runJavaScript() answers
    // asynchronously; a bounded local loop waits for the result.
    QEventLoop loop;
    QPointer<QEventLoop> guard(&loop);
    // The program's own world reads the document also while the page's scripts are off.
    Page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [answered, value, guard](const QVariant &result) {
        *value = result;
        *answered = true;
        if (guard)
            guard->quit();
    });
    if (!*answered) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // From here on only locals and the caller's ok are used, so returning is fine even if the view
    // was deleted during the wait. Without an answer the result is an invalid QVariant.
    if (ok)
        *ok = *answered;
    return *value;
}

void CTalView::SetScrollMode(int mode)
{
    if (!Page() || !Page()->TakesScripts())
        return;
    // The style is set on the body of the document now loaded, so another document needs a new
    // call. Any mode except 0 and 1, negative ones included, gives auto.
    const QString overflow = mode == 0   ? QStringLiteral("hidden")
                             : mode == 1 ? QStringLiteral("scroll")
                                         : QStringLiteral("auto");
    // The program's own world runs also while the page's scripts are off.
    Page()->runJavaScript(QStringLiteral("if (document.body) document.body.style.overflow = '%1';").arg(overflow),
                          QWebEngineScript::ApplicationWorld);
}

void CTalView::SetSilent(bool silent)
{
    // Kept even without a page; CreateBrowser applies it to the next one.
    m_silent = silent;
    if (CTalWebPage *page = Page())
        page->setSilent(silent);
}

void CTalView::TextSize(int size)
{
    if (!validTextSize(size))
        size = DefaultTextSize;
    m_textSize = size;
    SetGlobalTextSize(size);
    if (CTalWebPage *page = Page())
        page->setZoomFactor(ZoomForTextSize(size));
}

void CTalView::StepTextSize(bool larger)
{
    // m_textSize comes unchecked from the program-wide value in Create. If that is out of range
    // there is no size to step from, and nothing happens.
    if (!validTextSize(m_textSize))
        return;
    // Steps stop at the ends: larger at 5 stays 5, and smaller at 1 stays 1.
    TextSize(larger ? qMin(m_textSize + 1, MaxTextSize) : qMax(m_textSize - 1, MinTextSize));
}

int CTalView::GetGlobalTextSize()
{
    return CWebProfile::TextSize();
}

void CTalView::SetGlobalTextSize(int size)
{
    // Unlike TextSize, which turns a bad size into 3, this ignores it and keeps the stored value.
    if (validTextSize(size))
        CWebProfile::SetTextSize(size);
}

bool CTalView::IsSynchText()
{
    return CWebProfile::IsSynchText();
}

qreal CTalView::ZoomForTextSize(int size)
{
    // Sizes start at 1 and the table at 0: size 4 reads entry 3, which is 1.2. A size of 9 counts
    // as 3 and gives 1.0, so the index stays within the table.
    return kZoom[(validTextSize(size) ? size : DefaultTextSize) - 1];
}

bool CTalView::AdjustUserAgentHeader(QString &headers, bool sendId, const QString &agent)
{
    if (!headers.startsWith(QLatin1String("User-Agent:")))
        return false;
    // Replaces the whole text, not just its first line. The comparison above is case-sensitive.
    headers = sendId ? QStringLiteral("User-Agent: ") + agent : QStringLiteral("User-Agent:");
    return true;
}

bool CTalView::IsOfflineMode()
{
    return InternetState::IsOffline();
}

bool CTalView::GoOnline()
{
    InternetState::SetOffline(false);
    return true;
}

bool CTalView::GoOffline()
{
    InternetState::SetOffline(true);
    return true;
}

bool CTalView::IsAvailableOffline(const QString &url)
{
    return InternetState::IsAvailableOffline(url);
}

bool CTalView::ResetHtmlDocument(int mode)
{
    // Mode 0 stops after the drop, and mode 2 goes on to build. Any other value behaves like 1 and
    // fails while a browser exists.
    if (mode == 0 || mode == 2) {
        DropBrowser();
        m_controlRecreated = false;
        if (mode == 0)
            return true;
    }
    if (m_browser || !CreateBrowser())
        return false;
    // The new page has no history, so both remembered states start from false again, as in a new
    // view.
    m_backState = m_forwardState = false;
    // The zoom belongs to the page that was dropped, so this view's own size, and not the
    // program-wide one, is applied again.
    Page()->setZoomFactor(ZoomForTextSize(m_textSize));
    Navigate(resetUrl());
    // Must follow Navigate, because Navigate2 clears this flag.
    m_controlRecreated = true;
    return true;
}

bool CTalView::OnContextMenu(const QPoint &globalPos)
{
    // The menu needs the engine's description of the click, so without a stored request none is
    // shown.
    if (!m_contextMenu || !m_browser || !m_browser->lastContextMenuRequest())
        return false;
    return m_contextMenu->ShowPageMenu(this, *m_browser->lastContextMenuRequest(), globalPos);
}

bool CTalView::OnMenuHandBack(int)
{
    return false;
}

Platform::LResult CTalView::messageProc(quint32, Platform::WParam, Platform::LParam)
{
    return 0;
}

void CTalView::OnTitleChange(const QString &) {}
void CTalView::OnStatusTextChange(const QString &) {}
void CTalView::OnProgressChange(int, int) {}
void CTalView::OnCommandStateChange(int, bool) {}
void CTalView::OnDownloadBegin() {}
void CTalView::OnDownloadComplete() {}
void CTalView::OnNavigateComplete2(const QString &) {}
void CTalView::OnDocumentComplete(const QString &) {}
void CTalView::OnPopupBlocked(const QUrl &) {}
void CTalView::OnUrlBlocked(const QUrl &) {}
void CTalView::OnFtpRequested(const QUrl &) {}
void CTalView::OnOfflineRefused(const QUrl &) {}
void CTalView::OnSetSecureLockIcon(int) {}
void CTalView::OnWindowClosing() {}
void CTalView::OnBrowserCreated() {}

void CTalView::OnNavigateError(const QString &, const QString &, int, bool *cancel)
{
    if (cancel)
        *cancel = false;
}

void CTalView::OnNewWindow(QWebEngineNewWindowRequest &, bool, bool *cancel)
{
    // The base refuses new windows.
    if (cancel)
        *cancel = true;
}

void CTalView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitBrowserToClient();
}

void CTalView::FitBrowserToClient()
{
    // No layout manages the browser, so its geometry is set by hand at each resize. The first
    // resize may come before Create, when there is no browser yet.
    if (m_browser)
        m_browser->setGeometry(rect());
}

bool CTalView::OpenInNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool &userActionPending,
                               int polls, int pollMs)
{
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return false;
    try {
        QPointer<CTalView> self(this);
        const bool asked = userActionPending || userInitiated;
        // Used up before the message is sent, so a failed attempt consumes it too. The reference
        // may also point into the view, which can be gone once sendMessage returns.
        userActionPending = false;
        const Platform::LResult id =
            Platform::Messenger::sendMessage(mainFrame, Message::NewWindow, asked ? 1 : 0, 0);
        // The main frame answers with the id of the new page's entry; zero or below means that it
        // made no window.
        if (!self || id <= 0)
            return false;
        QObject *object = nullptr;
        const int found = CControlReg::Instance().PollDispatch(int(id), &object, polls, pollMs);
        auto *page = qobject_cast<CTalWebPage *>(object);
        // The object must be a CTalWebPage; for any other type the cast gives null and the request
        // stays unopened.
        if (!self || found != 1 || !page)
            return false;
        request.openIn(page);
        return true;
    } catch (...) {
        WriteErrorLog(std::current_exception(), false, QString());
        return false;
    }
}
