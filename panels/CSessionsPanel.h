#pragma once

#include "gui/GUIStyle.h"
#include "gui/ITalPanel.h"
#include "platform/MessageReceiver.h"

#include <QWidget>

class CSessions;
class QToolButton;

// The sessions side panel ("sessions"): five buttons (save the open windows
// as a session, new folder, refresh, open the sessions folder, properties)
// over the sessions tree. Takes AddItem (a session file just saved) and Reload.
class CSessionsPanel : public QWidget, public ITalPanel, public Platform::MessageReceiver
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
    static bool IsShown();

    CSessions *Tree() const { return m_tree; }
    QToolButton *Button(int id) const;

    bool Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId) override;
    bool Close() override { return true; }
    bool Show(int showCommand) override;
    void Move(const QRect &rect) override;
    QIcon GetIcon() override;
    void SetAnimate(bool animate) override { m_animate = animate; }
    int GetImageIndex() const override { return m_imageIndex; }
    void SetImageIndex(int index) override { m_imageIndex = index; }
    void SetGUIStyle(const GUIStyle &style) override;
    // The container's commands and the buttons'; true when handled.
    bool OnCommand(int command) override;
    void Activate() override;
    void Deactivate() override;
    void Refresh() override;
    QWidget *Widget() override { return this; }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    QToolButton *AddButton(int id, const QString &icon, int tip);
    void SaveOpenWindows();
    void FadeIn();

    CSessions *m_tree = nullptr;
    int m_imageIndex = 0;
    // The GUI style's colour look; combined until a style is set.
    int m_colour = GUIStyle::ColorCombo;
};
