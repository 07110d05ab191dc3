#pragma once

#include "platform/MessageReceiver.h"

#include <QDockWidget>

class QMainWindow;

// The search panel. For now an empty dock on the frame that takes the
// frame's calls and the messages addressed to its target: the quick-search
// bar's pages open in new web windows until the panel has contents.
class CSearchPanel : public QDockWidget, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    explicit CSearchPanel(QWidget *parent = nullptr);
    ~CSearchPanel() override;

    // Docks the panel on the frame and publishes it as its target.
    bool Create(QMainWindow *frame);
    // Writes the panel's settings.
    void SaveSettings();
    // Re-checks whether the panel hides itself; false asks for no animation.
    void CheckAutoHide(bool animate);

    // Hides the panel, fading where the platform can.
    void FadeOut();

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
};
