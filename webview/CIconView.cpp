#include "webview/CIconView.h"

#include "core/messages/HtmlViewMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/net/CTalSession.h"
#include "core/net/HttpStatusText.h"
#include "core/program/ErrorLog.h"
#include "core/program/SysInfo.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"
#include "core/windows/CControlReg.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "platform/Messenger.h"
#include "webview/CBrowserWnd.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebView.h"

#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>

using Platform::LResult;
using Platform::Messenger;

CIconView::CIconView(QWidget *parent) : CTalView(parent) {}

CIconView::~CIconView() = default;

bool CIconView::CreateView(QWidget *owner, quint32 windowId, Platform::Hwnd ownerHwnd)
{
    if (!Create(owner, windowId))
        return false;
    m_owner = ownerHwnd;
    GetWebHandle()->SetFrameHwnd(ownerHwnd);
    GetWebHandle()->SetViewHwnd(handle());
    SetSilent(true);
    return true;
}

void CIconView::OpenPage(const QString &url)
{
    // The load itself keeps the page silent until it is complete.
    Navigate2(CTalSession::ToUrl(url));
}

void CIconView::ShowView(bool show)
{
    m_shown = show;
    if (show) {
        setVisible(true);
        if (!KeepsSilenceWhenShown())
            SetSilent(SilentWhenShown());
        return;
    }
    // A hidden view holds nothing that could play or pop up. Engine work-around
    // (Qt WebEngine 6.4): a hidden page goes on running its scripts and sound.
    setVisible(false);
    if (!KeepsSilenceWhenShown())
        SetSilent(true);
    if (GetLocationURL() != QLatin1String(BlankPage))
        Navigate2(QUrl(QString::fromLatin1(BlankPage)));
}

void CIconView::SetSilent(bool silent)
{
    m_silentSetting = silent;
    ApplySilent();
}

void CIconView::ApplySilent()
{
    CTalView::SetSilent(m_silentSetting || m_opening);
}

void CIconView::HaltAnimations()
{
    // A discarded page (a bar at rest) runs no script.
    if (!Page() || !Page()->TakesScripts())
        return;
    // Engine work-around (Qt WebEngine 6.4): the engine has no call that stops
    // animated pictures. A canvas shows the picture's first frame, which is what
    // a halted picture shows.
    static const QString script = QStringLiteral(
        "for (const img of Array.from(document.images)) {"
        "  if (!img.complete || !img.naturalWidth || !/\\.gif([?#]|$)/i.test(img.currentSrc)) continue;"
        "  const still = document.createElement('canvas');"
        "  still.width = img.width; still.height = img.height;"
        "  still.id = img.id; still.className = img.className; still.style.cssText = img.style.cssText;"
        "  still.getContext('2d').drawImage(img, 0, 0, img.width, img.height);"
        "  img.replaceWith(still);"
        "}");
    Page()->runJavaScript(script, QWebEngineScript::ApplicationWorld);
}

LResult CIconView::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Tick:
        AgeClick();
        return GetBusy() || !IsShown() ? 1 : 0;
    case Message::IconView::Show:
        ShowView(true);
        return 1;
    case Message::WatchStop:
        ShowView(false);
        return 1;
    case Message::PrepareToClose:
        SetSilent(true);
        Stop();
        return 1;
    case Message::TitleQuery:
        if (QString *title = WinMsgCom::AskedOf(Message::TitleQuery, lParam))
            *title = GetLocationName();
        return 1;
    case Message::UrlQuery:
        if (QString *address = WinMsgCom::AskedOf(Message::UrlQuery, lParam))
            *address = GetLocationURL();
        return 1;
    case Message::WebView::DomainQuery:
        if (QString *domain = WinMsgCom::AskedOf(Message::WebView::DomainQuery, lParam))
            *domain = GetSiteDomain(wParam == 1);
        return 1;
    default:
        return 0;
    }
}

void CIconView::OnNavigateError(const QString &url, const QString &, int statusCode, bool *cancel)
{
    *cancel = false;
    if (url.contains(WinMsgCom::CTalMsg::StartPageName))
        return;
    // A server's error that has words goes to the main frame's error list
    // under them; its page with any other status stays shown.
    const bool httpError = HttpStatusText::IsError(statusCode);
    if (httpError && !HttpStatusText::TextId(statusCode))
        return;
    // No error page here: the main frame's error list tells the user.
    *cancel = true;
    const QString text = httpError ? HttpStatusText::Text(statusCode) : GetLangString(Text::PageNotOpened);
    // The owner's title showed the share loaded; the blank page has no
    // title of its own to replace it, so the title tells why the load ended,
    // and the blank page's own progress is not told.
    m_failureShown = !text.isEmpty();
    Navigate2(QUrl(QString::fromLatin1(BlankPage)));
    if (!httpError || !text.isEmpty())
        PostErrorMsg(text + u'\n' + url, reinterpret_cast<void *>(quintptr(handle())));
    if (!text.isEmpty())
        ReportTitle(text);
}

void CIconView::OnMainFrameNavigation(const QUrl &url)
{
    if (url.toString() != QLatin1String(BlankPage))
        m_failureShown = false;
}

QString CIconView::GetSiteDomain(bool reduce)
{
    const QUrl url = Page() ? Page()->url() : QUrl();
    QString domain = url.isLocalFile() ? QString() : url.host();
    if (url.isLocalFile())
        SysInfo::CopyComputerName(domain);
    if (domain == m_lastDomain && reduce == m_lastReduce && !m_siteDomain.isEmpty())
        return m_siteDomain;
    m_lastDomain = domain;
    m_lastReduce = reduce;
    if (domain.isEmpty())
        SysInfo::CopyComputerName(m_siteDomain);
    else if (TalUtil::IsIPAddress(domain) || !reduce)
        m_siteDomain = domain;
    else
        m_siteDomain = CWebView::ReduceDomain(domain);
    return m_siteDomain;
}

void CIconView::OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel)
{
    *cancel = !OpenInNewWindow(request, userInitiated, m_userAction, NewWindowPolls(), NewWindowPollMs());
}

PopupControlOptions::NewWindowDecision CIconView::DecideNewWindow(const PopupControlOptions::NewWindowRequest &asked)
{
    PopupControlOptions::NewWindowDecision decision;
    decision.clearMenuRequest = true;
    if (OpensAnyNewWindow()) {
        decision.allowed = true;
        return decision;
    }
    if (!IsPageLoaded())
        return decision;
    const bool clicked = asked.leftClick || m_clicked;
    const bool byUser = asked.ctrlDown || clicked || asked.menuRequest;
    const PopupControlOptions &options = GetPopupControlOptions();
    switch (options.GetMode()) {
    case PopupControlOptions::BlockAll:
        decision.allowed = byUser;
        break;
    case PopupControlOptions::BlockUnrequested:
        decision.allowed = byUser || options.IsAllowedSite(asked.domain);
        break;
    default:
        decision.allowed = true;
        break;
    }
    if (!decision.allowed)
        return decision;
    if (clicked || asked.menuRequest)
        m_userAction = true;
    // One click, one window: a view that hears no ticks must not stay open
    // to every popup after a single click.
    m_clicked = false;
    m_clickPhase = false;
    return decision;
}

bool CIconView::IsPageLoaded() const
{
    return Page() && !Page()->isLoading() && !Page()->url().isEmpty();
}

void CIconView::AgeClick()
{
    if (!m_clicked || GetBusy() || !IsShown())
        return;
    if (!m_clickPhase) {
        m_clickPhase = true;
        return;
    }
    m_clickPhase = false;
    m_clicked = false;
}

void CIconView::OnBrowserCreated()
{
    CTalView::OnBrowserCreated();
    CTalWebPage *page = Page();
    page->setNewWindowRule(
        [this](const PopupControlOptions::NewWindowRequest &asked) { return DecideNewWindow(asked); });
    connect(page, &QWebEnginePage::loadStarted, this, &CIconView::OnLoadStarted);
    connect(page, &QWebEnginePage::loadFinished, this, &CIconView::OnLoadFinished);
    page->setMainWindowRule([this](const QUrl &url, bool mainFrame) {
        return (mainFrame && OpensLinksInNewWindows()) || IsMainWindowLink(url);
    });
    connect(page, &CTalWebPage::mainWindowWanted, this, &CIconView::OpenInMainWindow);
    connect(page, &CTalWebPage::mainFrameNavigation, this, &CIconView::OnMainFrameNavigation);
    // Engine work-around (QTBUG-43602): QWebEngineView gets no mouse events;
    // they land on the child widget the engine draws into, made later.
    WatchInput(Browser());
    for (QObject *child : Browser()->children())
        WatchInput(child);
}

void CIconView::WatchInput(QObject *object)
{
    object->removeEventFilter(this);
    object->installEventFilter(this);
}

bool CIconView::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        if (watched == Browser())
            WatchInput(static_cast<QChildEvent *>(event)->child());
        break;
    case QEvent::MouseButtonPress:
        if (!m_shown)
            break;
        m_userAction = true;
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            m_clicked = true;
            m_clickPhase = false;
        }
        OnPagePressed();
        break;
    case QEvent::MouseButtonDblClick:
        if (!m_shown)
            break;
        m_userAction = true;
        OnPagePressed();
        break;
    default:
        break;
    }
    return CTalView::eventFilter(watched, event);
}

void CIconView::OnLoadStarted()
{
    // A click counts for the page it was made on.
    m_userAction = false;
    m_opening = true;
    ApplySilent();
}

void CIconView::OnLoadFinished(bool ok)
{
    m_opening = false;
    ApplySilent();
    if (ok && SendsMainLinksToBrowser())
        CollectFrameTargets();
    if (ok && RequestsSiteIcon() && IsShown())
        RequestSiteIcon();
}

void CIconView::RequestSiteIcon()
{
    const QString key = SiteIconKey(Page() ? Page()->url() : QUrl());
    if (key.isEmpty() || key == m_siteIcon.GetUrl() || !m_owner)
        return;
    // The owner shows its plain icon until the site's comes.
    Messenger::postMessage(m_owner, Message::IconViewHost::Status, Message::WParamOf(Message::StatusKind::ViewType), 0);
    m_siteIcon.SetItem(GetWindowId());
    m_siteIcon.SetOwnerWnd(m_owner);
    m_siteIcon.SetUrl(key);
    m_siteIcon.SetDomain(GetSiteDomain(true));
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return;
    auto *posted = new IconObjectEx::SiteIcon(true);
    posted->Copy(m_siteIcon);
    WinMsgCom::PostRecord(mainFrame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::SiteIcon>(), posted);
}

void CIconView::CollectFrameTargets()
{
    m_targets.Reset();
    if (!Page() || !Page()->TakesScripts())
        return;
    // The page's own links and those of its frames that the page may read;
    // hrefs as the page resolves them.
    static const QString script = QStringLiteral(
        "(() => { const found = { base: '', links: [] };"
        "  const walk = (doc) => {"
        "    if (!found.base) { const base = doc.querySelector('base[target]');"
        "                       if (base) found.base = base.getAttribute('target'); }"
        "    for (const a of Array.from(doc.querySelectorAll('a[href], area[href]')))"
        "      found.links.push([a.href, a.getAttribute('target') || '']);"
        "    for (const frame of Array.from(doc.querySelectorAll('frame, iframe'))) {"
        "      try { if (frame.contentDocument) walk(frame.contentDocument); } catch (e) {}"
        "    }"
        "  };"
        "  walk(document); return found; })()");
    QPointer<CIconView> self(this);
    Page()->runJavaScript(script, QWebEngineScript::ApplicationWorld, [self](const QVariant &result) {
        if (!self)
            return;
        const QVariantMap found = result.toMap();
        self->m_targets.Reset();
        self->m_targets.SetBaseTarget(found.value(QStringLiteral("base")).toString());
        for (const QVariant &link : found.value(QStringLiteral("links")).toList()) {
            const QVariantList pair = link.toList();
            if (pair.size() == 2)
                self->m_targets.AddLink(pair.at(0).toString(), pair.at(1).toString());
        }
    });
}

bool CIconView::IsMainWindowLink(const QUrl &url) const
{
    if (!SendsMainLinksToBrowser())
        return false;
    static const QString mainTarget = QStringLiteral("_main");
    if (m_targets.GetBaseTarget().compare(mainTarget, Qt::CaseInsensitive) == 0)
        return true;
    return m_targets.Find(url.toString(QUrl::FullyEncoded), mainTarget);
}

void CIconView::OpenInMainWindow(const QUrl &url)
{
    // A web window opens it; this view keeps its page.
    const OpenTarget target = OpensLinksInNewWindows() ? OpenTarget::NewWindow : OpenTarget::ActiveWindow;
    IWebWindows::request({url.toString(), AddressKind::Unclassified, target});
}

void CIconView::OnTitleChange(const QString &text)
{
    ReportTitle(text);
}

void CIconView::OnWindowClosing()
{
    // The page closed its own window: the owner closes.
    if (m_owner)
        Messenger::postMessage(m_owner, Message::CloseWindow, 0, 0);
}

int CIconView::NewWindowPolls() const
{
    return CControlReg::NewWindowPolls;
}

int CIconView::NewWindowPollMs() const
{
    return CControlReg::NewWindowPollMs;
}

void CIconView::ReportTitle(const QString &text)
{
    if (!m_owner)
        return;
    WinMsgCom::PostText(m_owner, Message::IconViewHost::Status.With<Message::StatusKind::Title>(), text);
}
