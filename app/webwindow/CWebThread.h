#pragma once

#include "controls/ITalInterface.h"
#include "core/messages/CTalMsg.h"
#include "core/messages/WebWindowMessages.h"
#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "platform/ThreadMessageHandler.h"
#include "webview/CAutoRefreshTimerDlg.h"

#include <QObject>
#include <QPointer>

class CFtpFileManager;
class CWebView;
class QWidget;

// The message context of one web window. It lives on the GUI thread (widgets
// may live nowhere else) but keeps its own id and thread-message handlers:
// the frame posts it the user's commands (and calls it directly to navigate,
// as nothing is gained by a queued turn on the same thread), and it drives
// the window's two views, keeps the auto-refresh timer and closes an idle
// window when asked.
class CWebThread : public QObject, public Platform::ThreadMessageHandler, public WinMsgCom::CTalMsg, public ITalInterface
{
    Q_OBJECT

public:
    using FtpLogin = WinMsgCom::TalProperties::FtpLogin;

    enum ViewKind : int { KindNotStarted = 0, KindNone = 11, KindWeb = 12, KindFile = 13 };
    enum ChildId : int { WebViewId = 1, FileViewId = 69 };

    CWebThread(quint32 windowId, const WinMsgCom::TalUrl *start, bool newWindow, bool requestFlag);
    CWebThread(quint32 windowId, const FtpLogin *login);
    ~CWebThread() override;

    // Takes a context id and makes both views inside viewArea (the frame's
    // client part; the frame's handle must be registered). False when the
    // views cannot be made or it already ran. Quit (0x0012) ends the context
    // and deletes the object.
    bool Start(QWidget *viewArea);

    virtual int ShowView(int kind, Platform::WParam wParam = 0, Platform::LParam lParam = 0);
    int GetViewKind() const { return m_viewKind; }
    virtual bool UpdateUI();
    virtual bool CreateWebView();
    virtual bool CreateFileView();
    virtual void OpenFtpLogin(const FtpLogin &login);
    // Shows the address in the view its kind names; an Unclassified one is
    // classified here.
    virtual void Navigate(const QString &address, AddressKind kind = AddressKind::Unclassified);

    CWebView *WebView() const;
    // Whether Back leads from the file view to a page the web view shows.
    bool CanGoBackFromFileView() const;
    QWidget *FileView() const;
    quint32 GetWindowId() const { return m_windowId; }
    bool IsKeepOpen() const { return m_keepOpen; }
    bool IsFtpMode() const { return m_ftpMode; }
    unsigned GetIdleTicks() const { return m_idleTicks; }
    CAutoRefreshTimerDlg::Info &AutoRefreshInfo() { return m_autoRefreshInfo; }
    // Input in the window: a click or key release starts the idle and refresh counts again.
    void OnUserInput();

    int Invoke(int sender, int code, void *data) override;
    void threadMessageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    // Clicks and key releases inside the window's views.
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    // A refresh was asked of the shown view (a command or the timer).
    void refreshRequested();

private:
    void InitCommon();
    bool InitInstance();
    void ExitInstance();
    bool HandleViewCommand(quint32 msg);
    void OnTick();
    void OnShowRequest(Platform::WParam kind, Platform::LParam lParam);
    void OpenFtpAddress(const QString &address);
    void OnDuplicate();
    void OnGoTimerSettings();
    void Refresh();
    void RunNavigationCommand(quint32 msg);
    void FillLoginFromUrl(const WinMsgCom::TalUrl &url);
    void OpenFileViewPath(const QString &path);
    QString CurrentUrl() const;
    QWidget *VisibleView() const;
    bool IsActiveWebWindow() const;
    void SetViewHandles();

    CAutoRefreshTimerDlg::Info m_autoRefreshInfo;
    int m_viewKind = KindNotStarted;
    QPointer<CWebView> m_webView;
    QPointer<CFtpFileManager> m_fileView;
    QPointer<QWidget> m_viewArea;
    WinMsgCom::TalUrl m_startUrl;
    FtpLogin m_ftpLogin;
    bool m_started = false;
    bool m_newWindow = false;
    bool m_requestFlag = false;
    quint32 m_windowId = 0;
    bool m_ftpMode = false;
    unsigned m_idleTicks = 0;
    bool m_keepOpen = false;
    bool m_clicked = false;
    bool m_ending = false;
};
