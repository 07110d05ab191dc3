#pragma once

#include "core/options/PopupControlOptions.h"
#include "core/records/UrlTargetList.h"
#include "core/threads/SiteIcon.h"
#include "webview/CTalView.h"

#include <QString>

// What the views of web dialogs, web panels and the web desktop share: they
// navigate quietly, show load errors in the main frame's error list instead
// of error pages, and open new windows only through the main frame. Owner
// windows show (2038) and hide (2037) them; a hidden view holds a blank page.
// A click, Ctrl or the page menu lets a loaded page open one new window even
// while popups are blocked; script dialogs stay quiet while a page opens.
class CIconView : public CTalView
{
    Q_OBJECT

public:
    static constexpr auto BlankPage = "about:blank";

    explicit CIconView(QWidget *parent = nullptr);
    ~CIconView() override;

    // Makes the view as a child of owner; owner is the window the view
    // reports its title to and asks to close (target 11 of its handle).
    bool CreateView(QWidget *owner, quint32 windowId, Platform::Hwnd ownerHwnd);
    // Opens the address without sounds or script dialogs of its own.
    virtual void OpenPage(const QString &url);

    void ShowView(bool show);
    // The engine's stop leaves animated pictures running; this turns each
    // animated picture into a still of its first frame until the next load.
    void HaltAnimations();
    bool IsShown() const { return m_shown; }
    Platform::Hwnd OwnerHwnd() const { return m_owner; }

    // The view's own script-dialog setting; the page is also silent while it
    // opens. Hiding and showing a dialog or the desktop change the setting,
    // a panel's they leave alone.
    void SetSilent(bool silent);
    bool IsSilentSetting() const { return m_silentSetting; }

    // Whether a page's request for a new window is granted here.
    PopupControlOptions::NewWindowDecision DecideNewWindow(const PopupControlOptions::NewWindowRequest &asked);
    // The page's domain: a local page's is the computer's name, an IP
    // address stays as it is, and reduce cuts a host name to its registrable
    // part as a web window's is cut. Kept until the document's domain changes.
    QString GetSiteDomain(bool reduce);

    // Reads the links of the page and its frames with their targets, and the
    // page's base target; the view sends the links aimed at "_main" (all of
    // them under a base target "_main") to the browser's main window.
    void CollectFrameTargets();
    const TalUtil::UrlTargetList &FrameTargets() const { return m_targets; }
    // Whether the address is a link of the page aimed at the main window.
    bool IsMainWindowLink(const QUrl &url) const;

    // The page was clicked since the last tick but one.
    bool IsClicked() const { return m_clicked; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void OnNavigateError(const QString &url, const QString &frame, int statusCode, bool *cancel) override;
    void OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel) override;
    void OnTitleChange(const QString &text) override;
    void OnWindowClosing() override;
    void OnBrowserCreated() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether the view asks for its site's icon for its owner (2031 with 13
    // answers the owner).
    virtual bool RequestsSiteIcon() const { return false; }
    // Whether links aimed at "_main" leave this view for the main window.
    virtual bool SendsMainLinksToBrowser() const { return false; }
    // Whether every link clicked on the page opens in a new web window, the
    // view keeping its own page.
    virtual bool OpensLinksInNewWindows() const { return false; }
    // A page that may open any new window (one of the program's own interface).
    virtual bool OpensAnyNewWindow() const { return false; }
    // Whether showing and hiding leave the script-dialog setting alone, and
    // the setting a shown view otherwise takes.
    virtual bool KeepsSilenceWhenShown() const { return false; }
    virtual bool SilentWhenShown() const { return false; }

    // A mouse button went down or was double-clicked on the shown page.
    virtual void OnPagePressed() {}
    // How often and how far apart the view looks for a new window's page.
    virtual int NewWindowPolls() const;
    virtual int NewWindowPollMs() const;
    // Posts the title (an auto-delete CStringEx) to the owner with 2031.
    void ReportTitle(const QString &text);
    // The owner's title tells why the last load failed, while the blank
    // page stands in for it; its own loads report no progress.
    bool ShowsLoadFailure() const { return m_failureShown; }

    bool m_userAction = false;

private:
    // The keep-alive tick: a click counts until the second tick after it.
    void AgeClick();
    void WatchInput(QObject *object);
    void OnLoadStarted();
    void OnLoadFinished(bool ok);
    void OnMainFrameNavigation(const QUrl &url);
    void OpenInMainWindow(const QUrl &url);
    void RequestSiteIcon();
    void ApplySilent();
    bool IsPageLoaded() const;

    Platform::Hwnd m_owner = 0;
    TalUtil::UrlTargetList m_targets;
    IconObjectEx::SiteIcon m_siteIcon;
    QString m_lastDomain;
    QString m_siteDomain;
    bool m_lastReduce = false;
    bool m_shown = true;
    bool m_opening = false;
    bool m_silentSetting = true;
    bool m_clicked = false;
    bool m_clickPhase = false;
    bool m_failureShown = false;
};
