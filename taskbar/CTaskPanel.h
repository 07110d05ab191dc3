#pragma once

#include "core/messages/CTalMsg.h"
#include "platform/MessageReceiver.h"
#include "taskbar/CIdleWatch.h"
#include "taskbar/clock/ITaskBarClock.h"
#include "taskbar/CTaskCtrl.h"

#include <QPixmap>
#include <QToolBar>

#include <memory>
#include <vector>

class QMainWindow;
class QToolButton;

// The task bar at the foot of the main window: a tool bar with two bands,
// the tab strip of the open windows with its windows-menu button, and the
// clock. It is the program's one receiver of the web windows' status
// reports and hands each to the tab strip of the kind in use (flat or
// grouped by site); it keeps the active web window's tab selected and runs
// the idle watch, which asks the main frame to save after ten still minutes.
// The bands lock as the tool bar does: locked, it has no handle and stays
// at the foot of the window; unlocked, it shows its handle and can be moved
// to another edge.
class CTaskPanel : public QToolBar, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    enum Band { TaskBarBand = 10, ClockBand = 11 };

    explicit CTaskPanel(QWidget *parent = nullptr);
    ~CTaskPanel() override;

    // Builds the bands at the bottom of the frame and publishes the panel as target 4.
    bool Create(QMainWindow *frame);
    bool GetBandVisible(int band) const;
    void SetBandVisible(int band, bool show);
    void LockBands(bool lock);
    // The program sets the maker of its clock band before the panel is
    // created; without one the panel shows a plain clock.
    static void SetClockMaker(TaskBarClockMaker maker);


    // The window reports of the web frames, the main frame's window list
    // (2125) and closings (2055, 2056), and the commands on all windows and
    // on the bar; see the message table in the source.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    CTaskCtrl *TaskBar() const { return m_bar; }
    // The clock band's widget; null when the clock could not be made.
    QWidget *ClockWidget() const;
    int GetKind() const { return m_kind; }
    // The windows in tab order; the list stays current as windows come and go.
    const std::vector<quint32> &WindowIds() const;
    CIdleWatch &IdleWatch() { return m_idle; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Platform::LResult HandleMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam);
    void CreateBar(int kind);
    void CreateClock();
    void SwitchKind(int kind);
    void SetTabStyle(int style);
    void OnIdleTimeout();
    void ShowWindowsMenu();
    Platform::LResult OnAddWindow(Platform::LParam lParam);
    Platform::LResult OnRemoveWindow(quint32 id);
    Platform::LResult OnRemoveWindows(Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnWindowState(bool all, Platform::LParam lParam);
    Platform::LResult OnFillWindowList(Platform::LParam lParam);
    Platform::LResult OnWindowStatus(Platform::WParam kind, Platform::LParam lParam);
    Platform::LResult OnWindowList();
    Platform::LResult OnCommand(int command);
    Platform::LResult OnBandBackground(Platform::WParam wParam, Platform::LParam lParam);
    void SetBackground(const QPixmap &picture);
    void ForgetActiveWhenEmpty();
    void OnActiveChanged(quint32 id);
    // Selects the window's tab and tells the bars whether a web window is active.
    void SetActiveWebHandle(quint32 id);
    // The task record of a status report: the label and address of its text, its type and image.
    static CTaskCtrl::Window RecordOf(quint32 id, const QString &text, const QString &type, int icon);
    static QString BlankTitle(const QString &text);

    QWidget *m_strip = nullptr;
    CTaskCtrl *m_bar = nullptr;
    QToolButton *m_windowsButton = nullptr;
    QAction *m_stripAction = nullptr;
    QAction *m_clockAction = nullptr;
    std::unique_ptr<ITaskBarClock> m_clock;
    CIdleWatch m_idle;
    // Finds each window's frame through the main frame's registry.
    WinMsgCom::CTalMsg m_link;
    int m_kind = CTaskCtrl::FlatKind;
    int m_tabStyle = CTaskCtrl::StandardButtons;
    int m_labelLength = 30;
    bool m_taskBarVisible = true;
    bool m_clockVisible = true;
    mutable std::vector<quint32> m_windowIds;
    // The toolbar's background picture; null when the bands have none.
    QPixmap m_background;
};
