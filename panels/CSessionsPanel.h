#pragma once

#include "platform/MessageReceiver.h"

#include <QWidget>

class CSessions;
class QToolButton;

// The sessions side panel: five buttons (save the open windows as a
// session, new folder, refresh, open the sessions folder, properties) over
// the sessions tree. Takes AddItem (a session file just saved) and Reload.
class CSessionsPanel : public QWidget, public Platform::MessageReceiver
{
    Q_OBJECT

public:
    enum { IDD = 183, IDC_TREE = 752, IDC_SAVE = 674, IDC_NEWFOLDER = 717, IDC_REFRESH = 1120, IDC_OPENFOLDER = 1136,
           IDC_PROPERTIES = 723 };

    explicit CSessionsPanel(QWidget *parent = nullptr);
    ~CSessionsPanel() override;

    // The panel's window while it exists, else null.
    static Platform::Hwnd GetSessionsPanelHwnd();
    // Whether the panel is the one shown in its container.
    static bool IsShown();

    CSessions *Tree() const { return m_tree; }
    QToolButton *Button(int id) const;

    void Activate();
    void Deactivate();
    void Refresh();
    bool IsActive() const { return m_active; }
    void ShowPanel(bool show);
    // The container's commands and the buttons'; true when handled.
    bool OnCommand(int command);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    QToolButton *AddButton(int id, const QString &icon, int tip);
    void SaveOpenWindows();

    CSessions *m_tree = nullptr;
    bool m_active = false;
};
