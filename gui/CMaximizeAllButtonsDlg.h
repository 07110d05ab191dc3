#pragma once

#include "core/messages/CTalMsg.h"
#include "core/messages/MessageIds.h"
#include "platform/MessageReceiver.h"

#include <QTimer>
#include <QWidget>

#include <array>

class CXPStyleButtonST;

// The window buttons of the active web window (minimise, maximise, close)
// and close all / close all others, offered in the top bar while web
// windows have no captions. Send target 9 while it exists.
class CMaximizeAllButtonsDlg : public QWidget, public Platform::MessageReceiver, public WinMsgCom::CTalMsg
{
    Q_OBJECT
public:
    enum Control : int {
        MinimizeButton = 1119,
        MaximizeButton = 1124,
        CloseButton = 1125,
        CloseAllButton = 674,
        CloseOthersButton = 675,
    };
    static constexpr int ControlId = 139;
    explicit CMaximizeAllButtonsDlg(QWidget *parent = nullptr);
    ~CMaximizeAllButtonsDlg() override;

    virtual bool Create(QWidget *parent, int style, int colour);
    int GetStyle() const { return m_style; }
    int GetColour() const { return m_colour; }

    // The five buttons' commands.
    void OnMinimize();
    void OnMaximize();
    void OnClose();
    void OnCloseAll();
    void OnCloseOthers();

    // Enables the buttons by whether there is an active web window and the
    // maximize-all mode; runs on a short timer while the band is shown.
    void UpdateCommandStates();
    CXPStyleButtonST *Button(int control) const;
    // The update timer runs: only while the band is shown.
    bool IsUpdating() const { return m_updateTimer.isActive(); }

    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    struct ButtonInfo
    {
        int control;
        int x;
        int tip;
        int image;
    };
    static const std::array<ButtonInfo, 5> &Buttons();

    void BuildButtons();
    void RunOnCommand(int control);
    // Sends a window command to the active web window, then has the window
    // now at the top of the desktop activated.
    void SendToActiveWindow(quint32 msg);
    void EnableButtons(int control, bool enable);

    int m_style = 0;
    int m_colour = 0;
    std::array<CXPStyleButtonST *, 5> m_buttons{};
    QTimer m_updateTimer;
};
