#pragma once

#include "platform/MessageReceiver.h"

#include <QDockWidget>

class QMainWindow;

// The side-panel container (history, favourites, sessions and the rest). For now an empty dock on the frame
// that takes the frame's calls and the messages addressed to its target;
// its contents come later.
class CTalPanel : public QDockWidget, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    explicit CTalPanel(QWidget *parent = nullptr);
    ~CTalPanel() override;

    // Docks the panel on the frame and publishes it as its target.
    bool Create(QMainWindow *frame);
    // Writes the panel's settings.
    void SaveSettings();
    // Re-checks whether the panel hides itself; false asks for no animation.
    void CheckAutoHide(bool animate);

    // Runs a command of the panel with that id; false when there is no such panel.
    bool ExecPanelCommand(int id, int command);
    // Makes the panel with that id present; false when there is no such panel.
    bool ShowPanel(int id);

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
};
