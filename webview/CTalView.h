#pragma once

#include "core/messages/CTalMsg.h"
#include "core/records/CTalProperties.h"
#include "platform/MessageReceiver.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWidget>

#include <functional>

class CBrowserWnd;
class CTalWebPage;
class IPageContextMenu;
class QSslCertificate;
class QWebEngineNewWindowRequest;

// The base of every window that shows HTML: it hosts one engine view
// (CBrowserWnd) filling its client area, turns the page's events into
// virtual operations that subclasses override, and gives read access to the
// loaded document. Its mailbox's web handle names the view.
class CTalView : public QWidget, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    static constexpr int MinTextSize = 1;
    static constexpr int MaxTextSize = 5;
    static constexpr int DefaultTextSize = 3;
    // How long a caller that needs a document's answer waits for it.
    static constexpr int ScriptWaitMs = 5000;

    // Command-state ids of the back and forward states.
    enum CommandState { NavigateForwardState = 1, NavigateBackState = 2 };
    // Security levels: not secure, and secure with the strength not reported.
    enum SecureLevel { Unsecure = 0, SecureUnknownBits = 2 };

    explicit CTalView(QWidget *parent = nullptr);
    ~CTalView() override;

    // Makes the view's widget as a child of parent, with its engine view, and
    // its message handle. False when it already exists.
    virtual bool Create(QWidget *parent, quint32 windowId);
    bool IsCreated() const { return m_browser != nullptr; }

    quint32 GetWindowId() const { return m_windowId; }
    CBrowserWnd *Browser() const;
    CTalWebPage *Page() const;
    // Whether the page shown is ours for a load that failed.
    bool ShowsErrorPage() const;

    virtual void Navigate(const QString &address);
    // Loads the address; nothing without an engine view.
    void Navigate2(const QUrl &url);
    QString GetLocationURL() const;
    // The page's title.
    QString GetLocationName() const;

    bool GoBack();
    bool GoForward();
    // Loads the page again; the answer to a form only after the person
    // agreed to send the form again (the page kept is no failure).
    bool Refresh();
    // True when the page may be loaded again: it is no form's answer, or
    // the person agreed to send the form again.
    bool MayLoadAgain();
    bool Stop();
    bool CanGoBack() const;
    bool CanGoForward() const;
    // True while a page loads, and without an engine view.
    bool GetBusy() const;

    // The document's domain (host), title (its address when it has none) and address.
    QString GetDocumentDomain() const;
    QString GetDocumentTitle() const;
    QString GetDocumentUrl() const;

    // What is known of the document shown: title, address, domain, protocol,
    // security (with the certificate the engine reported, as three lines:
    // issued to, issued by, valid), type, size and dates. Asks the page and
    // waits for it at most ScriptWaitMs; false without a page.
    bool GetDocumentProperties(WinMsgCom::TalProperties::CTalProperties &properties);

    // The key a page's site icon is asked and kept under: the host, with
    // its scheme and port where the icon is not at the plain http address.
    static QString SiteIconKey(const QUrl &url);

    // The page's source as the engine holds it, complete and decoded from
    // the page's own encoding. Waits for the engine at most ScriptWaitMs;
    // false when there is no page or no answer came.
    bool GetSource(QString &text);
    // Runs a script in the page and waits for its value at most timeoutMs;
    // ok tells whether an answer came. The view may be gone on return when a
    // caller lets it close: hold it by QPointer.
    QVariant RunScriptAndWait(const QString &script, int timeoutMs = ScriptWaitMs, bool *ok = nullptr);
    // Scroll bars of the document: 0 none, 1 always, other values as needed.
    void SetScrollMode(int mode);

    // Script dialogs of a silent view are not shown.
    void SetSilent(bool silent);
    bool IsSilent() const { return m_silent; }

    // 1..5, shown as the page's zoom; any other size counts as 3. It is also
    // the program-wide size.
    virtual void TextSize(int size);
    void StepTextSize(bool larger);
    int GetTextSize() const { return m_textSize; }
    static int GetGlobalTextSize();
    static void SetGlobalTextSize(int size);
    // The zoom factor a text size stands for.
    static qreal ZoomForTextSize(int size);
    // Whether windows keep their text sizes in step; the program's web
    // profile keeps it with the text size.
    static bool IsSynchText();

    // The request headers with the program's identification: a header text
    // that starts with a User-Agent line becomes "User-Agent: " and the agent,
    // or "User-Agent:" alone when the identification is not sent. False (and
    // no change) for other headers.
    static bool AdjustUserAgentHeader(QString &headers, bool sendId, const QString &agent);

    // The program-wide work-offline state (InternetState); going online or
    // offline always succeeds.
    static bool IsOfflineMode();
    static bool GoOnline();
    static bool GoOffline();
    // Local addresses only: the engine cannot say what its cache holds.
    static bool IsAvailableOffline(const QString &url);

    // 0 drops the engine view, 1 makes it again (false while one exists)
    // and loads the program's start page, 2 both. The view keeps its window
    // and web handle.
    bool ResetHtmlDocument(int mode);
    bool IsControlRecreated() const { return m_controlRecreated; }

    // The menu shown on a right click in the page; null shows none.
    void SetContextMenuProvider(IPageContextMenu *provider) { m_contextMenu = provider; }
    IPageContextMenu *ContextMenuProvider() const { return m_contextMenu; }
    // A command of the page menu that the view carries out itself instead of
    // the menu; false leaves it to the menu.
    virtual bool OnMenuHandBack(int command);
    // The view's own right-click: true when a menu was shown for it.
    virtual bool OnContextMenu(const QPoint &globalPos);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    // Page events, turned into the view's operations.
    virtual void OnTitleChange(const QString &text);
    virtual void OnStatusTextChange(const QString &text);
    virtual void OnProgressChange(int progress, int progressMax);
    virtual void OnCommandStateChange(int command, bool enable);
    virtual void OnDownloadBegin();
    virtual void OnDownloadComplete();
    virtual void OnNavigateComplete2(const QString &url);
    virtual void OnDocumentComplete(const QString &url);
    // A load failed; statusCode is the server's HTTP status (400 and above,
    // its own page is shown) or the engine's error code (below 0, our error
    // page is shown unless cancel is set).
    virtual void OnNavigateError(const QString &url, const QString &frame, int statusCode, bool *cancel);
    // The policy allowed a new window: open the request in a new page, or
    // leave cancel set.
    virtual void OnNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool *cancel);
    // Asks the main frame for a new web window (it makes the window and its
    // view before it answers), takes the new page from the control registry
    // and opens the request in it; true when the page took it. A pending
    // user action counts as asked for and is used up here.
    bool OpenInNewWindow(QWebEngineNewWindowRequest &request, bool userInitiated, bool &userActionPending, int polls,
                         int pollMs);
    virtual void OnPopupBlocked(const QUrl &url);
    virtual void OnUrlBlocked(const QUrl &url);
    virtual void OnFtpRequested(const QUrl &url);
    // A navigation refused because the program works offline; the base
    // leaves the page as it is.
    virtual void OnOfflineRefused(const QUrl &url);
    virtual void OnSetSecureLockIcon(int level);
    virtual void OnWindowClosing();

    // A new engine view and page exist (at creation and after a reset).
    virtual void OnBrowserCreated();

    void resizeEvent(QResizeEvent *event) override;
    void FitBrowserToClient();

    // The last address seen by the navigation events.
    QString m_currentUrl;

private:
    bool CreateBrowser();
    void DropBrowser();
    void ConnectPage();
    void NavigateComplete2(const QUrl &url);
    void DocumentComplete(bool ok);
    void NavigateError(const QUrl &url);
    void HttpError(const QUrl &url, int status);
    void ReportCommandStates();
    QString SecurityText(const QUrl &url) const;
    static QString CertificateText(const QSslCertificate &certificate);
    static void AddFileFacts(const QUrl &url, WinMsgCom::TalProperties::CTalProperties &properties);

    CBrowserWnd *m_browser = nullptr;
    IPageContextMenu *m_contextMenu = nullptr;
    quint32 m_windowId = 0;
    int m_textSize = DefaultTextSize;
    bool m_silent = true;
    bool m_controlRecreated = false;
    bool m_backState = false;
    bool m_forwardState = false;
};
