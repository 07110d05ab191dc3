#pragma once

#include "platform/MessageReceiver.h"

#include <QToolBar>

class QLabel;
class QMainWindow;

// The task bar at the foot of the main window: the window list and the
// clock. For now it holds the active web window and answers the frame's
// window-list request; the list of tabs and the clock come later.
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
    void SetBandVisible(int band, bool show);

    // The window id of the active web window; 0 when there is none.
    static quint32 GetActiveWebHandle();
    // Stores the id and returns the previous one.
    static quint32 SetActiveWebHandle(quint32 id);

    // 2125 fills the window list (a WinMsgCom::TalUrlList in lParam) with the
    // open web windows and answers 1.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    bool m_taskBarVisible = true;
    bool m_clockVisible = true;
    QLabel *m_clock = nullptr;
};
