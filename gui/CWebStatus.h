#pragma once

#include "controls/StatusPaneBar.h"
#include "core/messages/BarMessages.h"
#include "core/messages/CWebStatusOption.h"
#include "core/messages/MainFrameMessages.h"
#include "platform/MessageTypes.h"

#include <QIcon>
#include <QPointer>
#include <QString>

#include <array>

class CXInfoTip;

namespace WinMsgCom {

class CTalProgressCtrl;

// The status bar along the foot of a web window: the page's status text, its
// loading progress and notice icons (auto-refresh, a page notice, secure
// connection, kind of domain, blocked popup or address) in six panes. New
// notices pop up the info tip, double-clicks on icons open their settings,
// and dragging the bar moves the window.
class CWebStatus : public StatusPaneBar
{
    Q_OBJECT

public:
    using Option = CWebStatusOption;

    enum Kind : int {
        KindText = 0,
        KindAutoRefresh = 1,
        KindProgress = 2,
        KindPaneText = 3,
        KindNotice = 4,
        KindSecure = 5,
        KindDomain0 = 6,
        KindDomain1 = 7,
        KindDomain2 = 8,
        KindPopupBlocked = 9,
        KindUrlBlocked = 10,
    };
    enum PaneIndex : int {
        PaneStatusText = 0,
        PaneAutoRefresh = 1,
        PaneProgress = 2,
        PaneNotice = 3,
        PaneSecure = 4,
        PaneDomain = 5,
        NumPanes = 6,
    };
    enum : int {
        PopupOptionsPage = 3,
        UrlFilterOptionsPage = 4,
    };
    static constexpr int ControlId = 59393;
    static constexpr int TipMaxLength = 60;

    explicit CWebStatus(QWidget *parent = nullptr);
    ~CWebStatus() override;

    // Keeps the window id and the frame (moved by a drag; its handle takes
    // the bar's messages) and lays out the six panes.
    bool Create(quint32 windowId, QWidget *frame, Platform::Hwnd frameHwnd);
    void ShowOption(const Option *option);
    // Empties every pane; the notices' flags and tips stay.
    void Reset();
    // Tells the address bar whether this window's page is secure, while it is the active one.
    void RefreshSecureState();

    void SetPaneTip(int pane, const QString &text);
    // The tip of the notice a pane shows; empty when it shows none.
    QString GetPaneTip(int pane) const;
    void ShowPaneTip(int pane, bool show);
    // The pane under a point of the bar; -1 when none.
    int PaneAt(const QPoint &point) const;
    void OnPaneClick(const QPoint &point, bool doubleClick);

    quint32 WindowId() const { return m_windowId; }
    int LastPane() const { return m_lastPane; }
    // The icon a pane shows; null when none.
    QIcon PaneIcon(int pane) const;
    bool IsShown(int kind) const;
    CTalProgressCtrl *Progress() const { return m_progress; }
    bool IsDragging() const { return m_dragging; }

    // The tip text as the pane shows it: no scheme, no "www.", at most 60 characters.
    static QString FormatTip(const QString &text);
    // The drawn icon of a notice kind.
    static QIcon KindIcon(int kind);
    // The info tip the bars use; tests may give their own.
    static void SetInfoTip(CXInfoTip *tip);
    static CXInfoTip *InfoTip();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool HandleMouse(QEvent *event, const QPoint &at, const QPoint &global);
    void ShowIconKind(const Option &option);
    void ShowDomain(const Option &option);
    void ShowBlocked(const Option &option);
    void ShowProgress(int value);
    void SetPaneIcon(int pane, int kind);
    void ClearPaneIcon(int pane);
    void ClearOwnIcon(int pane, int kind);
    bool IsActiveWindow() const;
    void PostToFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) const;
    void HoverTip(const QPoint &at, const QPoint &global);
    static bool *FlagOf(CWebStatus *bar, int kind);
    static int PaneOf(int kind);

    quint32 m_windowId = 0;
    QPointer<QWidget> m_frame;
    Platform::Hwnd m_frameHwnd = 0;
    bool m_autoRefreshShown = false;
    bool m_noticeShown = false;
    bool m_secureShown = false;
    std::array<bool, 3> m_domainShown{};
    bool m_popupBlockedShown = false;
    bool m_urlBlockedShown = false;
    QString m_autoRefreshTip;
    QString m_noticeTip;
    QString m_secureTip;
    std::array<QString, 3> m_domainTip;
    QString m_blockedTip;
    QString m_paneTwoText;
    int m_lastPane = -1;
    CTalProgressCtrl *m_progress = nullptr;
    std::array<QLabel *, NumPanes> m_icons{};
    std::array<int, NumPanes> m_iconKind{};
    bool m_dragArmed = false;
    bool m_dragging = false;
    QPoint m_dragStart;
    QPoint m_frameStart;
};

} // namespace WinMsgCom
