#pragma once

#include "core/CTalMsg.h"
#include "platform/MessageReceiver.h"
#include "taskbar/ITaskBarClock.h"

#include <QToolBar>

#include <memory>
#include <vector>

class QMainWindow;

// The task bar at the foot of the main window: the window list and the
// clock. For now it holds the active web window and the open web windows in
// the order they came, runs the commands on all windows (minimise, restore,
// close, cascade, tile) and answers the frame's window-list request; the tabs
// themselves and the clock come later.
class CTaskPanel : public QToolBar, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    // Bands whose visibility the panel keeps.
    enum Band { TaskBarBand = 10, ClockBand = 11 };

    explicit CTaskPanel(QWidget *parent = nullptr);
    ~CTaskPanel() override;

    // Builds the bar at the bottom of the frame and publishes it as target 4.
    bool Create(QMainWindow *frame);
    bool GetBandVisible(int band) const;
    // The program sets the maker of its clock band before the panel is
    // created; without one the panel shows a plain clock.
    static void SetClockMaker(TaskBarClockMaker maker);
    void SetBandVisible(int band, bool show);

    // 2053 adds a window (a MessageCode::StatusMsg with its id), 2055 removes
    // one (its id), 2056 removes many (a list of ids; wParam 1: all but the id
    // in lParam; null: all). 2125 fills the window list (a
    // WinMsgCom::TalUrlList in lParam) with the addresses of the open web
    // windows in that order and answers 1. 2064 takes the windows' status
    // reports and releases their records. 3443 and 3445 minimise and restore
    // every window; 3446 closes them all, 3447 cascades them (lParam 1: with
    // the program's own placement), 3449 and 3450 tile them side by side and
    // one above the other, through the main frame.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

    // The ids of the windows listed, in order.
    const std::vector<quint32> &WindowIds() const { return m_windows; }

private:
    Platform::LResult OnAddWindow(Platform::LParam lParam);
    Platform::LResult OnRemoveWindow(quint32 id);
    Platform::LResult OnRemoveWindows(Platform::WParam wParam, Platform::LParam lParam);
    Platform::LResult OnFillWindowList(Platform::LParam lParam);
    Platform::LResult OnWindowStatus(Platform::WParam kind, Platform::LParam lParam);
    void ForgetActiveWhenEmpty();
    // The window list dialog over the listed windows (2093).
    void OpenWindowList();
    // Posts msg to the frame of every listed window.
    void PostToWindows(quint32 msg);
    // The main frame receives msg; posted unless sent is set.
    static bool ToMainFrame(quint32 msg, Platform::WParam wParam, Platform::LParam lParam, bool sent);

    std::vector<quint32> m_windows;
    // Finds each window's frame through the main frame's registry.
    WinMsgCom::CTalMsg m_link;
    bool m_taskBarVisible = true;
    bool m_clockVisible = true;
    std::unique_ptr<ITaskBarClock> m_clock;
};
