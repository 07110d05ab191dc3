#pragma once

#include "core/messages/CWebStatusOption.h"
#include "core/messages/StatusMsg.h"
#include "core/messages/WebViewMessages.h"
#include "core/net/AddressRecord.h"
#include "core/records/TalUrl.h"
#include "core/threads/SiteIcon.h"
#include "webview/CRecentHistoryManager.h"
#include "webview/CWebObj.h"
#include "webview/LoadProgress.h"

#include <QStringList>
#include <QUrl>

#include <memory>

class ITalInterface;

// The browser view of a web window. It decides what happens around every
// navigation (filtered addresses, new windows, feeds and ftp sites, pages
// that stop progressing, load errors), tells its frame, the status bar, the
// task panel and the address bar about the page, and runs the page commands
// and window messages the rest of the program sends it.
class CWebView : public CWebObj
{
    Q_OBJECT

public:
    // Status kinds of the reports to the frame.
    enum StatusKind : int {
        StatusTextKind = 0,
        ProgressKind = 2,
        SecurityKind = 5,
        PageStatusKind = 6,
        PopupBlockedKind = 9,
        UrlBlockedKind = 10,
    };

    // Domain kinds of ComputeDomain.
    enum DomainKind : int { WebDomainKind = 0, LocalDomainKind = 2, FailedDomainKind = 3 };

    // Ticks without progress after which a loading page is given up.
    static constexpr int StuckTicks = LoadProgress::StuckTicks;

    explicit CWebView(QWidget *parent = nullptr);
    ~CWebView() override;

    // Makes the view and files its page in the control registry under the
    // window id, where an opener that asked for this window takes it.
    bool Create(QWidget *parent, quint32 windowId) override;
    // A view made and created as a child of parent; null when it cannot be.
    static std::unique_ptr<CWebView> Make(QWidget *parent, quint32 windowId);
    // Sets up the view for its first page: text size, how it was opened and
    // whether load errors are reported; loads url unless it opens as a new
    // window (then the opener's page loads it).
    void InitView(const QString &url, bool asNewWindow, bool userInitiated, bool quietErrors);
    void SetOwner(ITalInterface *owner) { m_owner = owner; }

    // Opens an address in this view, bringing a dropped engine view back first.
    void Open(const QString &url);
    // Loads the address when ShouldNavigate lets it.
    void Navigate(const QString &address) override;
    void Navigate(const QString &address, AddressKind kind);
    // Whether the view itself loads the address: feeds go to the feed
    // hand-off and addresses of other views are refused. An Unclassified
    // address is classified here.
    bool ShouldNavigate(const QString &url, AddressKind kind = AddressKind::Unclassified);
    // Runs one of the view's commands; false when the id is not one of them
    // or it cannot run now.
    virtual bool OnCommand(int id);
    // Whether a page was shown in the view: the one it comes back to when
    // the window leaves its file view.
    bool HasPage() const { return !m_currentPage.GetHref().isEmpty(); }
    // That page as the lists keep it.
    const WinMsgCom::TalUrl &CurrentPage() const { return m_currentPage; }

    // Page commands; they do nothing (false) while the view is suspended.
    bool SaveAs();
    bool PageSetup();
    bool ShowProperties();
    bool Print();
    bool PrintPreview();
    bool EditUndo();
    bool EditCut();
    bool EditCopy();
    bool EditPaste();
    bool EditSelectAll();
    bool GetPageSource(QString &text);
    // The page's script errors go to the main frame's error list.
    bool ShowPageErrors();
    bool GoHome();
    bool NavigateBack();
    bool NavigateForward();
    bool Reload();
    bool StopLoading();
    // The frame activated this view.
    void Activate();
    // Stops the page and refuses its new windows; false without an engine view.
    bool Quiesce();
    void Suspend();
    void Resume();
    bool IsSuspended() const { return m_suspended; }
    // One tick of the monitor: the stuck-page check and the deferred checks.
    void OnTick();
    // Loads an entry of the back (or forward) list, 0 the nearest one.
    bool GoToHistoryEntry(bool back, int index);

    void TextSize(int size) override;
    // The size from the main frame while it keeps every window in step: no
    // new round through the main frame. False for a size outside 1..5.
    bool OnSynchTextSize(int size);

    // The domain of the page; reduce cuts it to its registrable part. The
    // kind: 0 a web domain, 2 none or a local file.
    int ComputeDomain(bool reduce);
    QString GetDomainText() const { return m_domainText; }
    // A host cut down to its last two labels (three under a two-letter
    // top-level label), without "www."; IP addresses stay as they are.
    static QString ReduceDomain(const QString &host);
    // Whether a title is only the page's address, as the engine gives it to
    // a page that has not named itself (yet).
    static bool IsAddressForTitle(const QString &title, const QUrl &address);
    void FillPageRecord(WinMsgCom::TalUrl &record);
    void UpdatePageInfo();
    void SetProgress(int percent);
    int GetProgress() const { return m_progress; }
    void PostCommandState(int id, bool enable);
    void SetBusyAnimation(int mode);

    // The blocked popups of the current page and the last blocked address.
    int GetBlockedCount() const { return m_blockedCount; }
    QString GetBlockedUrl() const { return m_blockedUrl; }
    bool IsActiveWebWindow() const;

    void SendPageStatus(const QString &text, const QString &tip, int kind, bool state) override;
    void SendStatusOption(const QString &text, const QString &tip, int kind, bool state) override;
    void SendStatusOption2(const QString &text, const QString &tip, int kind, bool state) override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void OnTitleChange(const QString &text) override;
    void OnStatusTextChange(const QString &text) override;
    void OnProgressChange(int progress, int progressMax) override;
    void OnDownloadBegin() override;
    void OnDownloadComplete() override;
    void OnNavigateComplete2(const QString &url) override;
    void OnDocumentComplete(const QString &url) override;
    void OnNavigateError(const QString &url, const QString &frame, int statusCode, bool *cancel) override;
    void OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel) override;
    void OnPopupBlocked(const QUrl &url) override;
    void OnUrlBlocked(const QUrl &url) override;
    void OnFtpRequested(const QUrl &url) override;
    void OnOfflineRefused(const QUrl &url) override;
    void OnSetSecureLockIcon(int level) override;
    void OnWindowClosing() override;
    void OnBrowserCreated() override;

private:
    QString ShownAddress() const;
    Platform::LResult OnPrepareToClose();
    Platform::LResult OnPublish();
    Platform::LResult OnGoOnline(Platform::LParam lParam);
    Platform::LResult OnErrorPage(Platform::LParam lParam);
    Platform::LResult OnPageRecord(WinMsgCom::TalUrl *record);
    Platform::LResult OnHistoryMenu(bool back, Platform::LParam lParam);
    Platform::LResult OnFind(Platform::WParam clear, Platform::LParam lParam);
    bool RunAction(int action);
    void AfterNavigationCommand();
    // A server's error status: to the main frame's error list, in its words
    // or as a page the server could not deliver.
    void ReportHttpError(const QString &url, int status, bool *cancel);
    void ReportBlocked(int kind, const QString &url, int headingId, int statusKind);
    void ClearBlockedNotice();
    void UpdateAddressBar(const WinMsgCom::TalUrl &record);
    void UpdateWindowStatus(const WinMsgCom::TalUrl &record);
    void ReportDomain(const WinMsgCom::TalUrl &record);
    void UpdateSiteIcon(const WinMsgCom::TalUrl &record);
    void RecordHistory(const WinMsgCom::TalUrl &record);
    // Hands a visit to the history.
    void PostVisit(const WinMsgCom::TalUrl &record);
    // Makes the record the current page; false when it already was (only
    // its title is taken then).
    bool EnterPage(const WinMsgCom::TalUrl &record);
    void EnterErrorPage(const QString &url);
    // Makes the page the engine last committed the current page, where its
    // load never ended.
    void EnterShownPage();
    void ReportListStates();
    bool StepThroughList(bool back);
    // Shows the entry at index of the list as the current page; the page
    // shown and the entries in front of the picked one go to the other list.
    bool TakeHistoryEntry(bool back, int index);
    // Whether the end of a load showing href is the end of a page a step
    // through the lists left, told after the step.
    bool IsLateEndOfLeftPage(const QString &href) const;
    // Ends a step's wait, at the end of any page the step did not leave.
    void EndStepWait();
    void GiveUpStuckPage();
    void ApplyTextSizeCheck(int size);
    void FileInRegistry();

    ITalInterface *m_owner = nullptr;
    std::unique_ptr<WinMsgCom::CWebStatusOption> m_progressOption;
    std::unique_ptr<MessageCode::StatusMsg> m_windowStatus;
    IconObjectEx::SiteIcon m_siteIcon;
    WinMsgCom::TalUrl m_currentPage;
    // The current page is our error page for its address.
    bool m_currentPageFailed = false;
    QString m_domainText;
    QString m_lastDomain;
    int m_blockedKind = 0;
    int m_blockedCount = 0;
    QString m_blockedUrl;
    QString m_statusText;
    int m_progress = 0;
    bool m_suspended = false;
    bool m_firstNavigation = true;
    bool m_openedAsNewWindow = false;
    bool m_userInitiated = false;
    bool m_noNewWindows = false;
    bool m_reopened = false;
    bool m_backEnabled = false;
    bool m_forwardEnabled = false;
    bool m_refitDone = false;
    bool m_secureReported = false;
    bool m_quietErrors = false;
    bool m_deferredRefit = false;
    // A step through the lists waits for the end of its own page: until
    // then the end of a page shown before it (the page it left, or an
    // earlier step's that its load overtook) is late and ignored. Empty
    // when no step waits.
    QString m_stepTarget;
    QStringList m_pagesLeft;
    bool m_deferredRefitMarked = false;
    // The stuck-page check: the progress seen at the last tick and how many
    // ticks in a row saw it unchanged.
    LoadProgress m_stuck;
    CRecentHistoryManager m_recentHistory;
};
