#pragma once

#include "core/messages/CTalMsg.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/StatusMsg.h"
#include "core/messages/WebWindowMessages.h"
#include "core/messages/WinStatus.h"
#include "core/records/ObjectEx.h"
#include "core/windows/MaximizeAllMode.h"
#include "platform/MessageReceiver.h"

#include <QMdiSubWindow>
#include <QRect>

class CTalDesktop;
class QAction;

// Base of the web windows inside the web desktop. Adds the program's own
// window states (minimised to the task bar, which hides the window; an own
// maximise that fills the desktop), the state exchange with message 2057,
// the task-bar reports, the rebuilt system menu and snapping to the desktop
// edges. Subclasses fill in the view, close, refresh and pop-out operations.
class CTalFrame : public QMdiSubWindow, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT

public:
    enum State : int {
        StateMinimized = int(Message::WebFrame::StateCode::Minimized),
        StateNormal = int(Message::WebFrame::StateCode::Normal),
        StateMaximized = int(Message::WebFrame::StateCode::Maximized),
        StateNativeMaximized = int(Message::WebFrame::StateCode::NativeMaximized),
    };
    enum StateCommand : int {
        CommandClose = int(Message::WebFrame::StateCode::Close),
        CommandRefresh = int(Message::WebFrame::StateCode::Refresh),
        CommandPopOut = int(Message::WebFrame::StateCode::PopOut),
        CommandKeepOpenOn = int(Message::WebFrame::StateCode::KeepOpenOn),
        CommandKeepOpenOff = int(Message::WebFrame::StateCode::KeepOpenOff),
        CommandKeepOpenToggle = int(Message::WebFrame::StateCode::KeepOpenToggle),
    };
    // Items of the system menu and the frame's own commands.
    enum MenuItem : int {
        ItemPopOut = 18,
        ItemKeepOpen = 21,
        ItemCaption = 22,
    };
    // System commands posted with Platform::SysCommandMessage.
    enum SysCommand : int {
        SysSize = 0xF000,
        SysMove = 0xF010,
        SysMinimize = 0xF020,
        SysMaximize = 0xF030,
        SysClose = 0xF060,
        SysRestore = 0xF120,
    };

    // Snap distance to the desktop edges after a move, in pixels.
    static constexpr int SnapDistance = 15;

    using WinStatus = MessageCode::WinStatus;

    explicit CTalFrame(QWidget *content = nullptr);
    ~CTalFrame() override;

    // Places the frame in the desktop at rect (desktop coordinates), gives it
    // a window id and its system menu, and shows and activates it when asked.
    virtual bool Create(CTalDesktop *desktop, const QString &title, const QRect &rect, bool visible);

    virtual void SetTaskInfo(const QString &text, const QString &tip, int image, bool post);
    virtual void NotifyClosed(int state);
    virtual void ShowView() {}
    virtual void HideViews() {}
    virtual void Minimize();
    virtual void Restore();
    virtual void Maximize(bool force);
    virtual void MaximizeNative();
    // Puts the frame at rect (desktop coordinates) as a normal window; a
    // frame minimised to the task bar keeps its place.
    void PlaceNormal(const QRect &rect);
    virtual void Close() { HideViews(); }
    virtual void Refresh() {}
    virtual void OnActivated();
    virtual int GetState() const { return m_state; }
    virtual void PopOut() {}
    virtual void KeepOpen();
    virtual void ShowWndCaption();

    quintptr GetWindowId() const;
    bool IsClosing() const { return m_closing; }
    bool IsKeepOpen() const { return m_keepOpen; }
    bool IsCaptionHidden() const { return m_captionHidden; }
    // The rectangle the last own maximise filled, and the place it left.
    QRect OwnMaximizeRect() const { return m_ownRect; }
    QRect SavedRect() const { return m_savedRect; }
    CTalDesktop *Desktop() const;
    QAction *MenuAction(int item) const;

    // The system command and frame command handlers; false when not handled.
    bool SysCommand(int command);
    bool FrameCommand(int command);
    // Snaps the frame to the desktop edges when the windows option allows it.
    void SnapToDesktop();

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    // A subclass's close marks the frame closing before it hides and reports.
    void SetClosing(bool closing) { m_closing = closing; }

    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    enum SizeKind { SizedRestored, SizedMinimized, SizedMaximized };

    Platform::LResult HandleMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnWindowState(Platform::LParam lParam);
    void ApplyCommand(WinStatus &status);
    Platform::LResult OnActivate(bool noFocus, bool fromMinimized);
    void Park();
    void Unpark();
    Platform::LResult ShowSystemMenu();
    void OnSized(SizeKind kind);
    void OnAboutToActivate();
    void OwnMaximize(bool full);
    void FollowDesktop();
    void RestoreNative();
    void SetCaptionShown(bool shown);
    void BuildSystemMenu();
    void UpdateMenuChecks();
    void PostToSelf(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void PostToTaskPanel(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    QRect DesktopClientRect() const;

    MessageCode::StatusMsg m_taskInfo;
    int m_state = 0;
    int m_stateBeforeMinimize = 0;
    bool m_sizing = false;
    bool m_closing = false;
    bool m_activating = false;
    QRect m_ownRect;
    QRect m_savedRect;
    bool m_moving = false;
    bool m_keepOpen = false;
    bool m_captionHidden = false;
    quintptr m_windowId = 0;
};
