#pragma once

#include "webview/CIconViewHost.h"

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>

namespace IconObjectEx {
class SiteIcon;
}

class CTalMenu;
class CWebDlgView;
class CWebViewDlgThread;
class QShortcut;

// A modeless dialog that shows one page. Its view lives in the dialog's page
// context (CWebViewDlgThread); dialog and context talk only by messages
// addressed through the dialog's web handle. A dialog with an owner closes
// with it.
class CWebViewDlg : public QDialog, public CIconViewHost
{
    Q_OBJECT

public:
    // The dialog's own commands of its window menu; Always on Top is the
    // program's Command::AlwaysOnTop.
    enum WindowMenuCommand { OpenInBrowser = 17, ShowMainWindow = 20, HideCaption = 22, FixScroll = 23 };
    // How near a work-area edge a moved dialog snaps to it, in pixels.
    static constexpr int SnapDistance = 15;

    explicit CWebViewDlg(bool autoDelete, QWidget *parent = nullptr);
    ~CWebViewDlg() override;

    // Makes the dialog and its page context and opens url; an empty url opens
    // no page, not even a blank one, until Navigate. On a dialog that exists,
    // only shows it. rect (screen coordinates) may be null.
    virtual bool ShowPage(const QString &url, const QRect *rect, bool closeThroughThread, bool dialogStyle);
    // A window of its own that deletes itself as it closes, showing the page
    // as ShowPage does; null (nothing left behind) when it cannot be shown.
    static std::unique_ptr<CWebViewDlg> Open(const QString &url, const QRect *rect, bool closeThroughThread,
                                             bool dialogStyle);
    virtual bool IsCreated() const { return m_created; }
    // Destroys the dialog's window and its view; deletes an auto-delete dialog.
    virtual bool DestroyDialog();
    // Asks the context to open url; webOnly limits it to web addresses.
    // False while closing.
    virtual bool Navigate(const QString &url, bool webOnly);

    bool OnSysCommand(int id);
    // The window menu with its checks brought up to date; Alt+Space opens it.
    CTalMenu *WindowMenu();
    void ShowWindowMenu(const QPoint &globalPos);
    bool IsTopmost() const { return m_topmost; }
    bool IsCaptionShown() const { return m_captionShown; }
    bool IsScrollFixed() const { return m_fixScroll; }

    // The top-left corner that puts a window frame flush with the work-area
    // edges it lies within SnapDistance of; nothing when none is near.
    static std::optional<QPoint> SnapPosition(const QRect &frame, const QRect &workArea);

    bool IsClosing() const { return m_closing; }
    CWebDlgView *View() const;
    CWebViewDlgThread *Thread() const { return m_thread.get(); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    // Watches the page's mouse so that a captionless dialog moves by its page.
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    void accept() override;
    void reject() override;

protected:
    CIconViewThread *PageThread() const override;
    CIconView *PageView() const override;
    // The monitor's answer to the page's site icon: the dialog's icon.
    void OnSiteIcon(const IconObjectEx::SiteIcon *icon) override;
    void OnTitle(const QString &title) override { SetTitle(title); }
    void OnViewType() override { setWindowIcon(QIcon()); }
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void PostClientRect();
    void Close();
    void RefreshTitle();
    void SetTitle(const QString &text);
    void EndThread();
    void SyncWindowMenu();
    void PlaceAt(const QPoint &topLeft);
    void SnapToWorkArea();
    void WatchPage();
    void WatchPagePart(QObject *part);

    std::unique_ptr<CWebViewDlgThread> m_thread;
    QString m_url;
    bool m_autoDelete = false;
    bool m_created = false;
    bool m_closing = false;
    bool m_closeDone = false;
    bool m_closeThroughThread = false;
    bool m_dialogStyle = false;
    bool m_topmost = false;
    bool m_captionShown = true;
    bool m_fixScroll = false;
    CTalMenu *m_windowMenu = nullptr;
    QShortcut *m_windowMenuKey = nullptr;
    // The last place the dialog put itself; any other move is the user's.
    std::optional<QPoint> m_placedAt;
    // Snaps once the user's moves have come to rest.
    QTimer m_snapTimer;
};
