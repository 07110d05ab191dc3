#pragma once

#include "platform/MessageReceiver.h"

#include <QToolBar>

#include <array>

class QMainWindow;

// The bar container at the top of the main window. Its bands (menu bar,
// toolbar, address bar, quick-search bar, maximize-all buttons, animated
// bar) are built by later work; it keeps their visibility and takes the
// frame's calls and the messages addressed to target 5.
class CToolbarPanel : public QToolBar, public Platform::MessageReceiver
{
    Q_OBJECT
public:
    enum Band {
        MenuBand = 2,
        ToolbarBand = 3,
        AddressBand = 4,
        QuickSearchBand = 5,
        MaximizeAllBand = 6,
        AnimatedBand = 7,
    };

    explicit CToolbarPanel(QWidget *parent = nullptr);
    ~CToolbarPanel() override;

    // Builds the container at the top of the frame and publishes it as target 5.
    bool Create(QMainWindow *frame);
    void ShowBand(int band, bool show, bool animate);
    bool IsBandVisible(int band) const;
    // Band 4 (address bar) or 5 (quick-search bar) takes the keyboard focus.
    void FocusBand(int band);
    void ShowMaximizeAllButtons(bool show);
    bool IsMaximizeAllButtonsShown() const { return IsBandVisible(MaximizeAllBand); }
    int GetFocusedBand() const { return m_focusedBand; }
    // Writes the toolbar, address history, menu style and animated icons.
    void SaveSettings();

    // 2147 (0, band) answers 1 when the band is shown; 2148 (band, show)
    // shows or hides a band; 2148 with wParam 6 lays the bands out again.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    static bool IsBand(int band) { return band >= MenuBand && band <= AnimatedBand; }

    std::array<bool, AnimatedBand + 1> m_visible{};
    int m_focusedBand = 0;
};
