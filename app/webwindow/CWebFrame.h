#pragma once

#include "app/webwindow/CTalFrame.h"
#include "core/messages/WebWindowMessages.h"
#include "core/net/AddressRecord.h"
#include "core/records/TalLogin.h"
#include "core/records/TalUrl.h"
#include "core/threads/CTalGC.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <memory>

class CTalDesktop;
class CWebThread;

namespace IconObjectEx {
class SiteIcon;
}

namespace WinMsgCom {
class CWebStatus;
}

// The MDI child window of one web page: its views (made by its CWebThread),
// its status bar, icon and title. It routes status reports to the status
// bar, task bar and main frame, forwards the user's commands to its thread,
// places itself when a page asks for a size, and closes in two stages:
// hide and report first (2017), tear down when the collector says (2039).
class CWebFrame : public CTalFrame
{
    Q_OBJECT

public:
    using FtpLogin = WinMsgCom::TalProperties::FtpLogin;

    enum Kind : int { KindWeb = 10, KindFile = 11, KindWebPage = 12, KindFtp = 13 };
    // The status bar's band at the foot of the window.
    static constexpr int StatusBarHeight = 18;

    CWebFrame();
    ~CWebFrame() override;

    using CTalFrame::Create;
    // Makes the window in the desktop, registers its handle and makes its
    // status bar; the thread comes with the Create... operations below.
    virtual bool Create(CTalDesktop *desktop, int kind);
    // The login is copied; the caller keeps it.
    virtual bool CreateForFtpLogin(CTalDesktop *desktop, const FtpLogin *login);
    virtual bool CreateForUrl(CTalDesktop *desktop, const WinMsgCom::TalUrl *url, bool newWindow, bool requestFlag);
    // A window for a page's own new-window request; its view exists when this returns true.
    virtual bool CreateForNewWindow(CTalDesktop *desktop, bool requestFlag);
    // Windows made and created as above in the desktop; null when they cannot be.
    static std::unique_ptr<CWebFrame> MakeForUrl(CTalDesktop *desktop, const WinMsgCom::TalUrl *url);
    static std::unique_ptr<CWebFrame> MakeForFtpLogin(CTalDesktop *desktop, const FtpLogin *login);
    static std::unique_ptr<CWebFrame> MakeForNewWindow(CTalDesktop *desktop, bool requestFlag);

    void Close() override;
    void Refresh() override;
    void ShowView() override;
    void HideViews() override;
    void OnActivated() override;
    void KeepOpen() override;
    void ShowWndCaption() override;
    // Shows the page in a floating web dialog of its own in the window's place; the window closes.
    void PopOut() override;

    // Opens the address in this window's view: false (nothing done) when it
    // has no running view. A refused address is reported, once, and opens nothing.
    bool Navigate(const QString &address, AddressKind kind);

    void SetTitle(const QString &title);
    QString GetTitle() const { return m_title; }
    int GetViewKind() const { return m_viewKind; }
    bool IsClosed() const { return m_closed; }
    bool IsDestroyed() const { return m_destroyed; }
    CWebThread *Thread() const;
    WinMsgCom::CWebStatus *StatusBar() const { return m_statusBar; }
    QWidget *ViewArea() const { return m_viewArea; }
    // Runs a command of the frame's menus and bars; false when it is none of them.
    bool OnCommand(int id);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    // Sets the bars' page commands by this window's page: what its view can
    // run, whether it can go back or forward, whether it is loading. Only the
    // active web window's states reach the bars.
    void PublishCommandStates();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool PublishesCommandStates() const;
    void PublishCommandState(int id);
    // Back's, Forward's or Stop's state by the page.
    bool PageCommandState(int id) const;
    bool StartThread(CWebThread *thread);
    Platform::LResult HandleMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void OnCloseWindow(bool noReport);
    bool ReportClosed();
    void RegClosedURL();
    Platform::LResult OnDestroyFrame(Platform::WParam wParam);
    Platform::LResult OnUpdateUI(Platform::WParam code, Platform::LParam value);
    Platform::LResult OnStatus(Platform::WParam kind, Platform::LParam lParam);
    Platform::LResult OnPlacement(Platform::WParam mode, Platform::LParam lParam);
    Platform::LResult OnQueryState(CTalGC::ObjStatus *status);
    Platform::LResult OnQueryUrl(WinMsgCom::TalUrl *url);
    Platform::LResult OnRouteCommand(Platform::WParam group, Platform::LParam command);
    // Back's drop-down while the window shows its file view.
    Platform::LResult OnFileViewListMenu(bool back, Platform::LParam lParam);
    void OnSynchTextSize(Platform::WParam kind, Platform::LParam lParam);
    int TextSizeOfKey(int key) const;
    void OnTitleReport(Platform::LParam lParam);
    void EndTypedAddressHold();
    void EndTypedAddressHoldAtFrame();
    void ShowFrame(Platform::WParam type, bool visible);
    void SetKindIcon(int kind);
    // The monitor's answer to the page's site icon: shown as the window's
    // icon when it is still the page's site, and told to the task panel.
    // The monitor's record, which the caller releases.
    void OnSiteIcon(const IconObjectEx::SiteIcon *icon);
    bool IsIconOfPage(const IconObjectEx::SiteIcon &icon) const;
    void PublishIcon();
    bool IsActiveWebWindow() const;
    static void MakeActive(quint32 id);
    bool HasRunningThread() const;
    static bool WindowLimitReached();
    bool PostToThread(quint32 msg, Platform::WParam wParam = 0, Platform::LParam lParam = 0);
    // 2029: an address (a CStringEx, or an AddressRecord with its kind), or
    // an FTP login for kind 13, for the thread to open; 1 when it took it.
    Platform::LResult OnNavigate(Platform::WParam kind, Platform::LParam lParam);
    void ShowIfMinimized();
    void PostToMainFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void SendToViews(quint32 msg, bool fileViewFirst);
    Platform::Hwnd ViewHwnd(int childId) const;
    static QIcon KindIcon(int kind);
    void PostKindToTaskPanel(int type);

    QPointer<CWebThread> m_thread;
    QIcon m_icon;
    int m_viewKind = 11;
    QWidget *m_viewArea = nullptr;
    WinMsgCom::CWebStatus *m_statusBar = nullptr;
    bool m_closed = false;
    QMetaObject::Connection m_holdEndsAtFrame;
    QString m_title;
    bool m_canGoBack = false;
    bool m_canGoForward = false;
    bool m_loading = false;
    bool m_destroyed = false;
    bool m_teardownStarted = false;
};
