#include "webview/CWebView.h"

#include "controls/CGoOnlineDlg.h"
#include "controls/CPagePropertiesDlg.h"
#include "controls/ITalInterface.h"
#include "controls/MessageBoxes.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CommandIds.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/CDocType.h"
#include "core/net/CTalSession.h"
#include "core/net/HttpStatusText.h"
#include "core/options/PopupControlOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/ErrorLog.h"
#include "core/program/SysInfo.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/CControlReg.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "webview/CBrowserWnd.h"
#include "webview/CHtmlKeywordSearch.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/PageEncoder.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QWebEngineDownloadRequest>
#include <QWebEngineHistory>
#include <QWebEngineNewWindowRequest>

using Platform::LParam;
using Platform::LResult;
using Platform::Messenger;
using Platform::WParam;
using WinMsgCom::TalUrl;

namespace {


constexpr int kShortUrlLength = 80;
constexpr int kRefitPercent = 30;

bool isInternal(const QString &url)
{
    return url.contains(WinMsgCom::CTalMsg::StartPageName);
}

QString shortUrl(const QString &url)
{
    return url.size() <= kShortUrlLength ? url : url.left(kShortUrlLength - 3) + QStringLiteral("...");
}

QString blockedHint()
{
    return QStringLiteral("\n\n(") + GetLangString(Text::ClickToOpen) + QStringLiteral(")");
}

} // namespace

CWebView::CWebView(QWidget *parent)
    : CWebObj(parent), m_progressOption(std::make_unique<WinMsgCom::CWebStatusOption>(false)),
      m_windowStatus(std::make_unique<MessageCode::StatusMsg>(false))
{
}

CWebView::~CWebView()
{
    if (GetWindowId())
        CControlReg::Instance().Remove(int(GetWindowId()));
}

bool CWebView::Create(QWidget *parent, quint32 windowId)
{
    if (!CWebObj::Create(parent, windowId))
        return false;
    m_progressOption->SetKind(ProgressKind);
    m_windowStatus->SetId(windowId);
    SetContextMenuProvider(&CWebPopupMenu::Instance());
    setAcceptDrops(true);
    return true;
}

std::unique_ptr<CWebView> CWebView::Make(QWidget *parent, quint32 windowId)
{
    auto view = std::make_unique<CWebView>();
    if (!view->Create(parent, windowId))
        return nullptr;
    return view;
}

void CWebView::OnBrowserCreated()
{
    // Each new page judges popups by this window and waits in the registry
    // for an opener that asked for it.
    Page()->setActiveWindowQuery([this] { return IsActiveWebWindow(); });
    connect(Page(), &CTalWebPage::mainFrameNavigation, this, [this] {
        if (!m_suspended)
            EnterShownPage();
    });
    FileInRegistry();
}

void CWebView::FileInRegistry()
{
    CControlReg &registry = CControlReg::Instance();
    registry.Remove(int(GetWindowId()));
    CControlReg::IRegPtr *entry = CControlReg::NewEntry();
    entry->SetObject(Page());
    registry.Register(int(GetWindowId()), entry);
    registry.SetActive(int(GetWindowId()), true);
}

void CWebView::InitView(const QString &url, bool asNewWindow, bool userInitiated, bool quietErrors)
{
    ApplyTextSizeCheck(IsSynchText() ? GetGlobalTextSize() : GetTextSize());
    CTalView::TextSize(IsSynchText() ? GetGlobalTextSize() : GetTextSize());
    m_quietErrors = quietErrors;
    m_userInitiated = userInitiated;
    m_openedAsNewWindow = asNewWindow;
    if (!asNewWindow && !url.isEmpty())
        Navigate(url);
    CControlReg::Instance().SetActive(int(GetWindowId()), true);
    setEnabled(true);
}

bool CWebView::IsActiveWebWindow() const
{
    return GetWindowId() != 0 && IWebWindows::active() == GetWindowId();
}

// --- what the view tells others -------------------------------------------

void CWebView::SendPageStatus(const QString &text, const QString &tip, int kind, bool state)
{
    if (!m_suspended)
        CWebObj::SendPageStatus(text, tip, kind, state);
}

void CWebView::SendStatusOption(const QString &text, const QString &tip, int kind, bool state)
{
    if (!m_suspended)
        CWebObj::SendStatusOption(text, tip, kind, state);
}

void CWebView::SendStatusOption2(const QString &text, const QString &tip, int kind, bool state)
{
    if (!m_suspended)
        CWebObj::SendStatusOption2(text, tip, kind, state);
}

void CWebView::SetProgress(int percent)
{
    m_progress = qBound(0, percent, 100);
    m_progressOption->SetValue(m_progress);
    m_progressOption->SetHandle(GetWebHandle());
    const auto progress = Message::WebFrame::Status.With<Message::StatusKind::Progress>();
    const decltype(progress)::Record *record = m_progressOption.get();
    Send(WinMsgCom::TargetFrame, progress, progress.wParam, reinterpret_cast<LParam>(record), WinMsgCom::ModeSend,
         WinMsgCom::DefaultTimeoutMs);
}

void CWebView::PostCommandState(int id, bool enable)
{
    if (!m_suspended)
        Send(WinMsgCom::TargetFrame, Message::CommandState, WParam(id), enable ? 1 : 0, WinMsgCom::ModePost, 0);
}

void CWebView::SetBusyAnimation(int mode)
{
    const bool on = mode == -1 ? GetBusy() : mode != 0;
    Send(WinMsgCom::TargetToolbarPanel, Message::Bars::Busy, 0, on ? 1 : 0, WinMsgCom::ModePost, 0);
}

// --- page events ------------------------------------------------------------

void CWebView::OnTitleChange(const QString &text)
{
    if (m_suspended)
        return;
    // A server's error page never completes: its title reaches the lists here.
    if (GetDocumentUrl() == m_currentPage.GetHref())
        m_currentPage.SetLabel(text);
    // Until the page names itself the engine gives its address as its title;
    // the state tells the frame which of the two it has.
    SendPageStatus(text, QString(), PageStatusKind, !IsAddressForTitle(text, QUrl(GetLocationURL())));
}

bool CWebView::IsAddressForTitle(const QString &title, const QUrl &address)
{
    if (title.isEmpty() || address.isEmpty())
        return false;
    // A site's bare name stands for its root, with or without the slash.
    const auto plain = [](QUrl url) {
        if (url.path().isEmpty())
            url.setPath(QStringLiteral("/"));
        return url.adjusted(QUrl::StripTrailingSlash);
    };
    return plain(QUrl::fromUserInput(title)) == plain(address);
}

void CWebView::OnStatusTextChange(const QString &text)
{
    if (m_suspended)
        return;
    m_statusText = text;
    SendStatusOption(text, QString(), StatusTextKind, true);
}

void CWebView::OnProgressChange(int progress, int progressMax)
{
    if (m_suspended || progressMax < 1)
        return;
    const int percent = int(float(progress) / float(progressMax) * 100.0f);
    if (percent > 99)
        m_stuck.Reset();
    if (percent > kRefitPercent && !m_refitDone) {
        m_refitDone = true;
        FitBrowserToClient();
    }
    if (percent > 99) {
        SendPageStatus(GetDocumentTitle(), QString(), PageStatusKind, true);
        SetProgress(100);
        return;
    }
    SetProgress(percent);
}

// Back and Forward follow the window's own lists, not the engine's history:
// each state is told when it changes.
void CWebView::ReportListStates()
{
    const bool back = m_recentHistory.GetCount(true) > 0;
    const bool forward = m_recentHistory.GetCount(false) > 0;
    if (back != m_backEnabled) {
        m_backEnabled = back;
        PostCommandState(Command::Back, back);
    }
    if (forward != m_forwardEnabled) {
        m_forwardEnabled = forward;
        PostCommandState(Command::Forward, forward);
    }
}

void CWebView::OnDownloadBegin()
{
    SetBusyAnimation(1);
    PostCommandState(Command::Stop, true);
    if (m_suspended)
        return;
    // The first real page of the window: a silent view shows no script
    // dialogs unless it is the window the user works in.
    if (m_firstNavigation) {
        m_firstNavigation = false;
        m_reopened = false;
        SetSilent(!IsActiveWebWindow());
        if (m_openedAsNewWindow && GetPopupControlOptions().ShouldMinimize(m_userInitiated))
            Send(WinMsgCom::TargetFrame, Message::WebFrame::Minimize, 0, 0, WinMsgCom::ModeSend, 0);
        m_openedAsNewWindow = false;
        m_userInitiated = false;
    }
    m_secureReported = false;
}

void CWebView::OnDownloadComplete()
{
    PostCommandState(Command::Stop, false);
}

void CWebView::OnNavigateComplete2(const QString &)
{
    FitBrowserToClient();
    UpdatePageInfo();
}

void CWebView::OnDocumentComplete(const QString &url)
{
    // The engine tells of a load's end a moment after it, and tells of the
    // next load's start before it: an end told after a step through the
    // lists can be that of the page the step left, even after the step's own
    // load has started, and must neither move the lists nor stand for the
    // page on its way.
    if (m_suspended || IsLateEndOfLeftPage(url))
        return;
    EndStepWait();
    try {
        SetBusyAnimation(0);
        TalUrl record;
        FillPageRecord(record);
        UpdateAddressBar(record);
        UpdateWindowStatus(record);
        ReportDomain(record);
        if (!IsActiveWebWindow())
            SetSilent(true);
        UpdateSiteIcon(record);
        m_deferredRefit = true;
        m_refitDone = false;
        SetProgress(100);
        RecordHistory(record);
        if (m_blockedKind == 0 || m_blockedUrl != record.GetHref())
            ClearBlockedNotice();
    } catch (...) {
        WriteErrorLog(std::current_exception(), false, QString());
    }
}

void CWebView::OnNavigateError(const QString &url, const QString &frame, int statusCode, bool *cancel)
{
    m_deferredRefit = false;
    CWebObj::OnNavigateError(url, frame, statusCode, cancel);
    // A window opened quietly shows an empty page rather than our error page.
    if (m_quietErrors) {
        *cancel = true;
        Navigate2(QUrl(CRegistry::GetBlankPageUrl()));
        return;
    }
    if (HttpStatusText::IsError(statusCode))
        ReportHttpError(url, statusCode, cancel);
}

void CWebView::ReportHttpError(const QString &url, int status, bool *cancel)
{
    if (isInternal(url))
        return;
    void *window = reinterpret_cast<void *>(quintptr(GetWebHandle()->GetFrameHwnd()));
    if (HttpStatusText::IsWindowListed(status)) {
        *cancel = true;
        Navigate2(QUrl(CRegistry::GetBlankPageUrl()));
        const QString text = HttpStatusText::Text(status);
        if (!text.isEmpty())
            PostErrorMsg(text + QStringLiteral(" \n") + url, window);
        return;
    }
    if (url.startsWith(QLatin1String("javascript:")))
        return;
    *cancel = true;
    if (XmlObj::CDocType::Instance().IsDocType(url)) {
        CWebProfile::Instance()->HandOff(QUrl(url), QString(), false);
        return;
    }
    // The server's own page for the status stays shown under its address.
    EnterErrorPage(url);
    PostErrorMsg(GetLangString(Text::PageNotDelivered) + QStringLiteral(":\n\n") + url, window);
}

void CWebView::OnSetSecureLockIcon(int level)
{
    m_secureReported = true;
    if (m_suspended)
        return;
    if (level == SecureUnknownBits)
        SendStatusOption(QString(), GetLangString(Text::ConnectionSecure), SecurityKind, true);
    else
        SendStatusOption(QString(), GetLangString(Text::ConnectionNotSecure), SecurityKind, false);
}

void CWebView::OnWindowClosing()
{
    // The page closed its own window: the frame closes.
    if (!m_suspended)
        Send(WinMsgCom::TargetFrame, Message::CloseWindow, 0, 0, WinMsgCom::ModePost, 0);
}

void CWebView::OnFtpRequested(const QUrl &url)
{
    // A site (a folder) opens in an FTP window; a file is a download.
    if (url.path().endsWith(u'/') || url.path().isEmpty())
        emit CWebProfile::Instance()->ftpSiteWanted(url);
    else
        CWebProfile::Instance()->HandOff(url, QString(), false);
}

void CWebView::OnOfflineRefused(const QUrl &url)
{
    SendPageStatus(GetLangString(Text::NotAvailableOffline), QString(), 0, true);
    // Asked on the next turn, so the refused navigation is over first.
    WinMsgCom::PostText(handle(), Message::WebView::GoOnline, 0, url.toString());
}

LResult CWebView::OnGoOnline(LParam lParam)
{
    QString url;
    {
        const WinMsgCom::TakenRecord record(Message::WebView::GoOnline, lParam);
        if (!record)
            return 0;
        url = record->GetString();
    }
    if (CGoOnlineDlg::IsCheckRemembered() || CGoOnlineDlg::IsShowing()
        || url.compare(QLatin1String("http://about:blank/"), Qt::CaseInsensitive) == 0)
        return 1;
    QPointer<CWebView> self(this);
    CGoOnlineDlg dialog(this);
    const bool goOnline = dialog.Show(GetLangString(Text::GoOnlineQuestion) + QStringLiteral("\n\n") + url) == IDOK;
    if (!self || !goOnline)
        return 1;
    GoOnline();
    Open(url);
    return 1;
}

// --- blocked pages and popups -------------------------------------------------

void CWebView::OnUrlBlocked(const QUrl &url)
{
    ReportBlocked(1, url.toString(), Text::BlockedAddresses, UrlBlockedKind);
}

void CWebView::OnPopupBlocked(const QUrl &)
{
    // The notice names the page that tried to open the window.
    ReportBlocked(1, GetLocationURL(), Text::PopupsBlocked, PopupBlockedKind);
    FitBrowserToClient();
    SetProgress(100);
    setEnabled(true);
}

void CWebView::ReportBlocked(int kind, const QString &url, int headingId, int statusKind)
{
    m_blockedCount = m_blockedKind == kind && m_blockedUrl == url ? m_blockedCount + 1 : 1;
    m_blockedKind = kind;
    m_blockedUrl = url;
    const QString heading = statusKind == PopupBlockedKind
        ? QString::number(m_blockedCount) + u' ' + GetLangString(headingId)
        : GetLangString(headingId);
    SendStatusOption(QString(), heading + u'\n' + shortUrl(url) + blockedHint(), statusKind, true);
}

void CWebView::ClearBlockedNotice()
{
    m_blockedKind = 0;
    m_blockedCount = 0;
    m_blockedUrl.clear();
    SendStatusOption(QString(), QString(), PopupBlockedKind, false);
}

void CWebView::OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel)
{
    *cancel = true;
    CControlReg &registry = CControlReg::Instance();
    if (m_noNewWindows || !registry.IsActive(int(GetWindowId()))) {
        m_noNewWindows = false;
        OnPopupBlocked(request.requestedUrl());
        return;
    }
    *cancel = !OpenInNewWindow(request, userInitiated, m_userInitiated, CControlReg::NewWindowPolls,
                               CControlReg::NewWindowPollMs);
}

// --- page information -------------------------------------------------------

QString CWebView::ReduceDomain(const QString &host)
{
    QString domain = host;
    if (WinMsgCom::IsIpAddress(domain))
        return domain;
    if (domain.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        domain = domain.mid(4);
    const QString topLevel = domain.section(u'.', -1);
    const int allowedDots = topLevel.size() == 2 ? 2 : 1;
    while (domain.count(u'.') > allowedDots)
        domain = domain.section(u'.', 1);
    return domain;
}

int CWebView::ComputeDomain(bool reduce)
{
    const QUrl url = Page() ? Page()->url() : QUrl();
    const QString domain = url.isLocalFile() ? QStringLiteral("file:") : GetDocumentDomain();
    if (domain.isEmpty() || (reduce && domain.startsWith(QLatin1String("file:")))) {
        SysInfo::CopyComputerName(m_domainText);
        // The text no longer names the last site: that site's next page reduces its own address again.
        m_lastDomain.clear();
        return LocalDomainKind;
    }
    if (!reduce) {
        m_domainText = domain;
        m_lastDomain.clear();
        return WebDomainKind;
    }
    if (domain != m_lastDomain) {
        m_lastDomain = domain;
        m_domainText = ReduceDomain(domain);
    }
    return WebDomainKind;
}

void CWebView::FillPageRecord(TalUrl &record)
{
    record.SetLabel(GetDocumentTitle());
    record.SetHref(GetDocumentUrl());
    record.SetDomainType(ComputeDomain(true));
    record.SetDomain(m_domainText);
}

void CWebView::UpdatePageInfo()
{
    TalUrl record;
    FillPageRecord(record);
    UpdateAddressBar(record);
    UpdateWindowStatus(record);
    ReportDomain(record);
}

void CWebView::UpdateAddressBar(const TalUrl &record)
{
    if (!IsActiveWebWindow())
        return;
    auto *url = new TalUrl(true);
    const QString &href = record.GetHref();
    // The bar shows every address; it keeps only those short enough for its history.
    if (!isInternal(href))
        url->SetHref(href);
    url->SetLabel(record.GetLabel());
    url->SetDomain(record.GetDomain());
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    url->SetDateCreated(now);
    url->SetLastActive(now);
    SetAddressBarUrl(url);
}

void CWebView::UpdateWindowStatus(const TalUrl &record)
{
    if (m_suspended)
        return;
    const QString &href = record.GetHref();
    const bool secure = !isInternal(href) && href.startsWith(QLatin1String("https:")) && !ShowsErrorPage();
    m_windowStatus->SetMsg(isInternal(href) ? QString() : record.GetLabel() + u'\n' + href);
    m_windowStatus->SetDocType(isInternal(href) ? QString() : record.GetDomain());
    m_windowStatus->SetIcon(secure ? 3 : 1);
    SendRecord(WinMsgCom::TargetTaskPanel,
               Message::TaskPanel::WindowStatus.With<Message::TaskPanel::Report::WindowUpdate>(), m_windowStatus.get());
    if (m_secureReported)
        return;
    if (secure)
        SendStatusOption(QString(), GetLangString(Text::SecureConnection), SecurityKind, true);
    else
        SendStatusOption(QString(), QString(), SecurityKind, false);
}

void CWebView::ReportDomain(const TalUrl &record)
{
    const int type = record.GetDomainType();
    const int offset = type >= 0 && type <= 2 ? type : 3;
    const int kind = type >= 0 && type <= 2 ? 6 + type : 6;
    const QString tip = GetLangString(Text::InternetSite + offset) + u'\n' + record.GetDomain();
    SendStatusOption2(record.GetDomain(), tip, kind, true);
}

void CWebView::UpdateSiteIcon(const TalUrl &record)
{
    const QString unreduced =
        record.GetDomainType() == LocalDomainKind ? QString() : SiteIconKey(Page() ? Page()->url() : QUrl());
    // The window takes only the icon of the page it shows: one that comes
    // while a page of no site is shown is dropped, so the next page of a
    // site asks for its icon again. A page of no site shows the web picture.
    if (unreduced.isEmpty()) {
        m_siteIcon.SetUrl(QString());
        SendViewType(CWebHandle::WebViewType);
        return;
    }
    if (unreduced == m_siteIcon.GetUrl())
        return;
    SendViewType(CWebHandle::WebViewType);
    m_siteIcon.SetItem(GetWindowId());
    m_siteIcon.SetOwnerWnd(GetWebHandle()->GetFrameHwnd());
    m_siteIcon.SetUrl(unreduced);
    ComputeDomain(true);
    m_siteIcon.SetDomain(m_domainText);
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return;
    auto *posted = new IconObjectEx::SiteIcon(true);
    posted->Copy(m_siteIcon);
    WinMsgCom::PostRecord(mainFrame, Message::MainFrame::RegisterWebHandle.With<Message::MainFrame::ViewRecord::SiteIcon>(), posted);
}

// The page left behind joins the back list, and a page reached otherwise
// than through the lists leaves nothing ahead of it. A page is recorded in
// history when its document completes, so the last page of a window is kept
// too. An address that could not be opened was no visit (our error page's
// title is not its page's); opened again, it is one.
void CWebView::RecordHistory(const TalUrl &record)
{
    const bool failed = ShowsErrorPage();
    const bool wasFailed = m_currentPageFailed;
    m_currentPageFailed = failed;
    // A new page is a visit unless the lists or its address refuse it; the
    // same page is one only where it could not be opened before.
    const bool visit = EnterPage(record) ? m_recentHistory.ShouldRecord(record) && !isInternal(record.GetHref())
                                         : wasFailed;
    if (visit && !failed)
        PostVisit(record);
}

bool CWebView::EnterPage(const TalUrl &record)
{
    if (record.GetHref() == m_currentPage.GetHref()) {
        m_currentPage.SetLabel(record.GetLabel());
        return false;
    }
    if (m_currentPage.GetHref().size() > 3 && !isInternal(m_currentPage.GetHref()))
        m_recentHistory.AddUrl(m_currentPage);
    m_recentHistory.ClearForward();
    m_currentPage.Copy(record);
    ReportListStates();
    return true;
}

// The server's page for an error status is the page the window shows, so
// Back leads away from it; history does not keep it.
void CWebView::EnterErrorPage(const QString &url)
{
    if (IsLateEndOfLeftPage(url))
        return;
    EndStepWait();
    TalUrl record;
    FillPageRecord(record);
    record.SetHref(url);
    record.SetDomainType(FailedDomainKind);
    EnterPage(record);
    // The page may have joined the lists as shown before its status came.
    m_currentPage.SetDomainType(FailedDomainKind);
    // No visit either: the address opened later is one.
    m_currentPageFailed = true;
}

// A page shown is committed before its load ends: a navigation that starts
// before that end leaves a page the window showed, which belongs in the
// lists as one that ended would. A load that never showed anything
// committed nothing.
void CWebView::EnterShownPage()
{
    // A step through the lists has placed its pages already.
    if (!Page() || !m_stepTarget.isEmpty())
        return;
    const QWebEngineHistoryItem shown = Page()->history()->currentItem();
    const QUrl url = shown.url();
    static const QStringList pageSchemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
                                         QStringLiteral("file")};
    if (!shown.isValid() || !pageSchemes.contains(url.scheme()) || url.toString() == m_currentPage.GetHref()
        || isInternal(url.toString()))
        return;
    TalUrl record;
    record.SetHref(url.toString());
    record.SetLabel(shown.title().isEmpty() ? url.toString() : shown.title());
    EnterPage(record);
    // No visit yet: its end, should it still come, makes it one.
    m_currentPageFailed = true;
}

void CWebView::PostVisit(const TalUrl &record)
{
    const Platform::Hwnd mainFrame = GetMainFrameHwnd();
    if (!mainFrame)
        return;
    auto *visit = new TalUrl(true);
    visit->Copy(record);
    WinMsgCom::PostRecord(mainFrame, Message::MainFrame::History.With<Message::MainFrame::HistoryRequest::Add>(), visit);
}

// --- address decisions --------------------------------------------------------

bool CWebView::ShouldNavigate(const QString &url, AddressKind kind)
{
    if (kind == AddressKind::Unclassified)
        kind = CTalSession::Classify(url);
    // A malformed address is the engine's to refuse, as any other it cannot load.
    if (kind != AddressKind::Web && kind != AddressKind::Ftp && kind != AddressKind::Malformed
        && kind != AddressKind::LocalPath)
        return false;
    if (kind == AddressKind::Web && url.startsWith(QLatin1String("about:")))
        return true;
    if (!XmlObj::CDocType::Instance().IsDocType(url))
        return true;
    CWebProfile::Instance()->HandOff(CTalSession::ToUrl(url), QString(), true);
    if (m_firstNavigation)
        Send(WinMsgCom::TargetFrame, Message::CloseWindow, 0, 0, WinMsgCom::ModePost, 0);
    return false;
}

void CWebView::Open(const QString &url)
{
    if (!Browser() && !m_suspended) {
        m_openedAsNewWindow = false;
        m_reopened = true;
        m_firstNavigation = true;
        m_siteIcon.Reset();
        SetSilent(true);
        if (ResetHtmlDocument(1))
            Navigate(url);
        CControlReg::Instance().SetActive(int(GetWindowId()), true);
        return;
    }
    Navigate(url);
}

void CWebView::Navigate(const QString &address)
{
    Navigate(address, AddressKind::Unclassified);
}

void CWebView::Navigate(const QString &address, AddressKind kind)
{
    if (ShouldNavigate(address, kind))
        CWebObj::Navigate(address);
}

// --- commands -----------------------------------------------------------------

bool CWebView::OnCommand(int id)
{
    if (id >= int(Command::TextSmallest) && id <= int(Command::TextLargest)) {
        TextSize(id - int(Command::TextSmallest) + 1);
        return true;
    }
    if (id >= int(Command::FirstListEntry) && id <= int(Command::LastListEntry))
        return GoToHistoryEntry(m_recentHistory.IsMenuForBack(), id - int(Command::FirstListEntry));
    switch (id) {
    case Command::SaveAs:
        return SaveAs();
    case Command::PageSetup:
    case Command::PageSetupDefault:
        return PageSetup();
    case Command::PageProperties:
        return ShowProperties();
    case Command::Print:
        return Print();
    case Command::PrintPreview:
        return PrintPreview();
    case Command::Undo:
        return EditUndo();
    case Command::Cut:
        return EditCut();
    case Command::Copy:
        return EditCopy();
    case Command::Paste:
        return EditPaste();
    case Command::SelectAll:
        return EditSelectAll();
    case Command::HomePage:
        return GoHome();
    case Command::Back:
        return NavigateBack();
    case Command::Forward:
        return NavigateForward();
    case Command::Refresh:
        return Reload();
    case Command::Stop:
        return StopLoading();
    case Command::PageErrors:
        return ShowPageErrors();
    default:
        return false;
    }
}

bool CWebView::ShowPageErrors()
{
    if (m_suspended || !Page())
        return false;
    const QStringList errors = Page()->scriptErrors();
    QString text = GetLangString(Text::AddressColumn) + QStringLiteral(": ") + GetDocumentUrl() + u'\n'
        + GetLangString(Text::ScriptErrorCount) + QStringLiteral(": ") + QString::number(errors.size());
    // A page without errors is told plainly, not as an error.
    if (errors.isEmpty()) {
        WinMsgCom::PostRecord(GetMainFrameHwnd(), Message::MainFrame::MessageBox,
                              Message::WParamOf(Message::MainFrame::BoxStyle::Information), WinMsgCom::NewTextRecord(text));
        return true;
    }
    text += QStringLiteral("\n\n") + errors.join(u'\n');
    PostErrorMsg(text, reinterpret_cast<void *>(quintptr(GetWebHandle()->GetFrameHwnd())));
    return true;
}

bool CWebView::RunAction(int action)
{
    if (m_suspended || !Page())
        return false;
    Page()->triggerAction(QWebEnginePage::WebAction(action));
    return true;
}

// A page shown again in another encoding stands for its own address, not
// the one the program serves it under: the window's site icon goes by it.
QString CWebView::ShownAddress() const
{
    const PageEncoder *encoder = Page() ? Page()->encoder() : nullptr;
    return encoder ? encoder->AddressOf(Page()->url()).toString() : GetDocumentUrl();
}

bool CWebView::SaveAs()
{
    if (m_suspended || !Page())
        return false;
    const QString suggested = CWebProfile::SafeFileName(GetDocumentTitle() + QStringLiteral(".html"), QUrl());
    const QString start = QDir(CWebPopupMenu::SaveFolder()).filePath(suggested);
    const QString path = QFileDialog::getSaveFileName(this, QString(), start);
    if (path.isEmpty() || !Page())
        return false;
    CWebPopupMenu::RememberSaveFolder(path);
    // The engine saves the page it has shown: asked before the page has come,
    // it stops the load and writes nothing. Such a page is saved once it has.
    QWebEnginePage *page = Page();
    const auto save = [page, path] { page->save(path, QWebEngineDownloadRequest::CompleteHtmlSaveFormat); };
    if (GetBusy() || GetLocationURL().isEmpty())
        connect(page, &QWebEnginePage::loadFinished, page, save, Qt::SingleShotConnection);
    else
        save();
    return true;
}

bool CWebView::PageSetup()
{
    if (m_suspended || !Page())
        return false;
    QPrinter printer;
    QPageSetupDialog dialog(&printer, this);
    dialog.exec();
    return true;
}

bool CWebView::ShowProperties()
{
    if (m_suspended || !Page())
        return false;
    QPointer<CWebView> self(this);
    WinMsgCom::TalProperties::CTalProperties properties;
    if (!GetDocumentProperties(properties) || !self)
        return false;
    CPagePropertiesDlg dialog(properties, this);
    dialog.exec();
    return true;
}

bool CWebView::Print()
{
    if (m_suspended || !Browser())
        return false;
    auto *printer = new QPrinter;
    QPrintDialog dialog(printer, this);
    if (dialog.exec() != QDialog::Accepted) {
        delete printer;
        return false;
    }
    // The printer lives until the engine has printed into it.
    connect(Browser(), &QWebEngineView::printFinished, this, [printer] { delete printer; },
            Qt::SingleShotConnection);
    Browser()->print(printer);
    return true;
}

bool CWebView::PrintPreview()
{
    if (m_suspended || !Browser())
        return false;
    QPrinter printer;
    QPrintPreviewDialog preview(&printer, this);
    QPointer<CBrowserWnd> browser(Browser());
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [browser](QPrinter *target) {
        if (!browser)
            return;
        // Engine work-around (Qt WebEngine 6.4): print() is asynchronous, but the
        // preview's pages must be painted when paintRequested returns.
        QEventLoop loop;
        connect(browser, &QWebEngineView::printFinished, &loop, &QEventLoop::quit);
        browser->print(target);
        loop.exec();
    });
    preview.exec();
    return true;
}

bool CWebView::EditUndo()
{
    return RunAction(QWebEnginePage::Undo);
}

bool CWebView::EditCut()
{
    return RunAction(QWebEnginePage::Cut);
}

bool CWebView::EditCopy()
{
    return RunAction(QWebEnginePage::Copy);
}

bool CWebView::EditPaste()
{
    return RunAction(QWebEnginePage::Paste);
}

bool CWebView::EditSelectAll()
{
    return RunAction(QWebEnginePage::SelectAll);
}

bool CWebView::GetPageSource(QString &text)
{
    return !m_suspended && GetSource(text);
}

void CWebView::AfterNavigationCommand()
{
    FitBrowserToClient();
}

bool CWebView::GoHome()
{
    if (m_suspended)
        return false;
    Open(CRegistry::GetHomePage());
    AfterNavigationCommand();
    return true;
}

bool CWebView::NavigateBack()
{
    if (m_suspended || !StepThroughList(true))
        return false;
    AfterNavigationCommand();
    return true;
}

bool CWebView::NavigateForward()
{
    if (m_suspended || !StepThroughList(false))
        return false;
    AfterNavigationCommand();
    return true;
}

// The nearest entry of the list; where the engine's own step leads to the
// same page it takes that step, which brings back the page's scroll
// position and form entries.
bool CWebView::StepThroughList(bool back)
{
    if (!Page() || m_recentHistory.GetCount(back) == 0)
        return false;
    const TalUrl &next = (back ? m_recentHistory.BackList() : m_recentHistory.ForwardList()).first();
    const QString target = next.GetHref();
    const QWebEngineHistory *engine = Page()->history();
    // The engine's own step onto a server's error page loads nothing: that
    // page is asked for afresh.
    const bool engineStep = next.GetDomainType() != FailedDomainKind
        && (back ? engine->canGoBack() && engine->backItem().url().toString() == target
                 : engine->canGoForward() && engine->forwardItem().url().toString() == target);
    if (!TakeHistoryEntry(back, 0))
        return false;
    if (engineStep)
        Page()->triggerAction(back ? QWebEnginePage::Back : QWebEnginePage::Forward);
    else
        Navigate(m_currentPage.GetHref());
    return true;
}

bool CWebView::Reload()
{
    if (m_suspended || !Refresh())
        return false;
    AfterNavigationCommand();
    m_deferredRefit = true;
    return true;
}

bool CWebView::StopLoading()
{
    const bool stopped = Stop();
    AfterNavigationCommand();
    SetProgress(100);
    return stopped;
}

// The picked page leaves its list; the page shown and those stepped over go
// to the other one.
bool CWebView::GoToHistoryEntry(bool back, int index)
{
    if (m_suspended || !Page() || !TakeHistoryEntry(back, index))
        return false;
    Navigate(m_currentPage.GetHref());
    return true;
}

bool CWebView::TakeHistoryEntry(bool back, int index)
{
    if (index < 0 || index >= m_recentHistory.GetCount(back))
        return false;
    // The pages in front of the picked one are stepped over: each goes to
    // the other list in turn, as the same number of single steps would take
    // them.
    for (int step = 0; step <= index; ++step) {
        TalUrl taken;
        m_recentHistory.TakeAt(0, taken, back, true);
        if (m_currentPage.GetHref().size() > 3 && !isInternal(m_currentPage.GetHref())) {
            if (back)
                m_recentHistory.AddForwardUrl(m_currentPage);
            else
                m_recentHistory.AddUrl(m_currentPage);
        }
        m_currentPage.Copy(taken);
    }
    // A step through the lists is no new visit, whatever its page showed before.
    m_currentPageFailed = false;
    // The page shown now, and the page an earlier step still waits for, may
    // yet tell of their ends.
    if (m_stepTarget.isEmpty())
        m_pagesLeft.clear();
    else if (!m_pagesLeft.contains(m_stepTarget))
        m_pagesLeft.append(m_stepTarget);
    const QString shown = GetLocationURL();
    if (!m_pagesLeft.contains(shown))
        m_pagesLeft.append(shown);
    m_stepTarget = m_currentPage.GetHref();
    ReportListStates();
    return true;
}

bool CWebView::IsLateEndOfLeftPage(const QString &href) const
{
    return !m_stepTarget.isEmpty() && href != m_stepTarget && m_pagesLeft.contains(href);
}

void CWebView::EndStepWait()
{
    m_stepTarget.clear();
    m_pagesLeft.clear();
}

void CWebView::Activate()
{
    if (m_suspended) {
        SetSilent(true);
        return;
    }
    // Windows brought forward in a row each tell their view afterwards: a
    // view whose window is no longer the active one leaves the bars and the
    // focus alone, or the views would take the activation from one another
    // for ever.
    if (!IsActiveWebWindow())
        return;
    FitBrowserToClient();
    UpdatePageInfo();
    PostCommandState(Command::Back, m_backEnabled);
    PostCommandState(Command::Forward, m_forwardEnabled);
    PostCommandState(Command::Stop, GetBusy());
    SetBusyAnimation(-1);
    SetSilent(false);
    const int size = IsSynchText() ? GetGlobalTextSize() : GetTextSize();
    CTalView::TextSize(size);
    ApplyTextSizeCheck(size);
    setEnabled(true);
    if (Browser())
        Browser()->setFocus();
}

bool CWebView::Quiesce()
{
    m_siteIcon.Reset();
    SetSilent(true);
    if (!Page())
        return false;
    m_noNewWindows = true;
    Stop();
    return true;
}

void CWebView::Suspend()
{
    CControlReg::Instance().SetActive(int(GetWindowId()), false);
    m_noNewWindows = true;
    m_suspended = true;
    hide();
    Quiesce();
    setEnabled(false);
}

void CWebView::Resume()
{
    CControlReg::Instance().SetActive(int(GetWindowId()), true);
    m_suspended = false;
    m_noNewWindows = false;
    SetSilent(false);
    show();
    setEnabled(true);
}

void CWebView::OnTick()
{
    if (m_suspended)
        return;
    if (m_deferredRefit) {
        if (m_deferredRefitMarked) {
            FitBrowserToClient();
            m_deferredRefit = false;
            m_deferredRefitMarked = false;
        } else {
            m_deferredRefitMarked = true;
        }
    }
    if (m_stuck.Tick(Page() && Page()->isLoading(), m_progress))
        GiveUpStuckPage();
}

void CWebView::GiveUpStuckPage()
{
    const QString url = GetLocationURL();
    Stop();
    Send(WinMsgCom::TargetFrame, Message::Activated, 0, 0, WinMsgCom::ModePost, 0);
    LoadProgress::ReportStuck(url);
}

// --- text size ----------------------------------------------------------------

void CWebView::TextSize(int size)
{
    if (IsSynchText()) {
        if (const Platform::Hwnd mainFrame = GetMainFrameHwnd())
            Messenger::postMessage(mainFrame, Message::WebView::SynchTextSize, 0, LParam(size));
    }
    CWebObj::TextSize(size);
    ApplyTextSizeCheck(size);
}

bool CWebView::OnSynchTextSize(int size)
{
    CWebObj::TextSize(size);
    ApplyTextSizeCheck(size);
    return size >= MinTextSize && size <= MaxTextSize;
}

void CWebView::ApplyTextSizeCheck(int size)
{
    if (size < MinTextSize || size > MaxTextSize)
        return;
    CheckRadioCommand(Command::TextSmallest, Command::TextLargest, Command::SynchTextSize + size);
}

// --- messages -------------------------------------------------------------------

LResult CWebView::messageProc(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::WebView::CommandRouting:
        return 0;
    case Message::PrepareToClose:
        return OnPrepareToClose();
    case Message::WebView::Publish:
        return OnPublish();
    case Message::WebView::GoOnline:
        return OnGoOnline(lParam);
    case Message::WebView::Idle:
        return 0;
    case Message::WebView::ErrorPage:
        return OnErrorPage(lParam);
    case Message::WebView::Suspend:
        Suspend();
        return 1;
    case Message::WebView::Resume:
        Resume();
        return 1;
    case Message::WebView::Quiesce:
        return Quiesce() ? 1 : 0;
    case Message::WebView::KeepAlive:
        return 11;
    case Message::Tick:
        OnTick();
        return m_suspended ? 1 : 0;
    case Message::TitleQuery: {
        QString *title = WinMsgCom::AskedOf(Message::TitleQuery, lParam);
        if (!title)
            return 0;
        *title = GetDocumentTitle();
        return 1;
    }
    case Message::UrlQuery: {
        QString *address = WinMsgCom::AskedOf(Message::UrlQuery, lParam);
        if (!address)
            return 0;
        *address = ShownAddress();
        return 1;
    }
    case Message::WebView::DomainQuery: {
        QString *domain = WinMsgCom::AskedOf(Message::WebView::DomainQuery, lParam);
        if (!domain)
            return 0;
        ComputeDomain(wParam == 1);
        *domain = m_domainText;
        return 1;
    }
    case Message::WebView::Refit:
        FitBrowserToClient();
        SetProgress(100);
        if (lParam == 1)
            setEnabled(true);
        return 1;
    case Message::QueryPage:
        return OnPageRecord(WinMsgCom::AskedOf(Message::QueryPage, lParam));
    case Message::WebView::Silent:
        if (m_suspended)
            return 0;
        SetSilent(lParam == 1);
        return 1;
    case Message::WebView::ResetDocument:
        return ResetHtmlDocument(2) ? 1 : 0;
    case Message::WebView::RecreatedQuery:
        return IsControlRecreated() ? 1 : 0;
    case Message::WebView::HistoryMenu:
        return OnHistoryMenu(wParam == 1, lParam);
    case Message::WebView::Find:
        return OnFind(wParam, lParam);
    case Message::WebView::SynchTextSize:
        return OnSynchTextSize(int(lParam)) ? 1 : 0;
    default:
        return CWebObj::messageProc(msg, wParam, lParam);
    }
}

LResult CWebView::OnPrepareToClose()
{
    hide();
    Stop();
    CControlReg::Instance().Remove(int(GetWindowId()));
    destroyHandle();
    deleteLater();
    return 1;
}

LResult CWebView::OnPublish()
{
    if (!Page())
        return 0;
    m_siteIcon.Reset();
    SetSilent(true);
    FileInRegistry();
    m_suspended = false;
    m_openedAsNewWindow = true;
    m_firstNavigation = true;
    return LResult(GetWindowId());
}

LResult CWebView::OnErrorPage(LParam lParam)
{
    const WinMsgCom::TakenRecord record(Message::WebView::ErrorPage, lParam);
    if (!record)
        return 0;
    if (record->GetCode() == 10)
        Navigate2(QUrl(CRegistry::GetBlankPageUrl()));
    return 1;
}

LResult CWebView::OnPageRecord(TalUrl *record)
{
    if (m_suspended || !record)
        return 0;
    record->SetLabel(GetDocumentTitle());
    record->SetHref(GetDocumentUrl());
    record->SetType(record->GetHref().startsWith(QLatin1String("https:")) ? WinMsgCom::TalProperties::TalLogin::Https
                                                                            : WinMsgCom::TalProperties::TalLogin::Http);
    record->SetDomainType(ComputeDomain(true));
    record->SetDomain(m_domainText);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    record->SetDateCreated(now);
    record->SetLastActive(now);
    return 1;
}

LResult CWebView::OnHistoryMenu(bool back, LParam lParam)
{
    QPoint at;
    {
        const WinMsgCom::TakenRecord point(Message::WebView::HistoryMenu, lParam);
        if (!point)
            return 0;
        at = QPoint(point->left, point->top);
    }
    // Not the view's child: the view may close while its menu is open.
    CTalMenu menu;
    if (!m_recentHistory.BeginMenu(back, menu))
        return 0;
    QPointer<CWebView> self(this);
    const int command = menu.TrackPopupMenu(CTalMenu::RightButton, at, this);
    if (!self)
        return 1;
    m_recentHistory.EndMenu();
    if (command)
        OnCommand(command);
    return 1;
}

LResult CWebView::OnFind(WParam clear, LParam lParam)
{
    CHtmlKeywordSearch *search = CHtmlKeywordSearch::ForPage(Page());
    return search ? search->OnFind(clear, lParam) : 0;
}
