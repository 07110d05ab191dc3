#pragma once

#include "panels/CTreePanelBase.h"

class CSessions;

// The sessions side panel ("sessions"): five buttons (save the open windows
// as a session, new folder, refresh, open the sessions folder, properties)
// over the sessions tree. Takes AddItem (a session file just saved) and Reload.
class CSessionsPanel : public CTreePanelBase
{
    Q_OBJECT

public:
    enum { IDD = 183, IDC_TREE = 752, IDC_SAVE = 674, IDC_NEWFOLDER = 717, IDC_REFRESH = 1120, IDC_OPENFOLDER = 1136,
           IDC_PROPERTIES = 723 };

    explicit CSessionsPanel(QWidget *parent = nullptr, bool autoDelete = false);
    ~CSessionsPanel() override;

    // The panel's window while it exists, else null.
    static Platform::Hwnd GetSessionsPanelHwnd();
    // Whether the panel is the one its container shows.
    bool IsShown() const { return m_shown; }

    CSessions *Tree() const { return m_tree; }

    bool Show(int showCommand) override;
    QIcon GetIcon() override;
    // The container's commands and the buttons'; true when handled.
    bool OnCommand(int command) override;

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    void SaveOpenWindows();

    CSessions *m_tree = nullptr;
    bool m_shown = false;
};
