#pragma once

#include <QWidget>

class CAutoHidePanel;
class QLabel;
class QToolButton;

// The caption of an auto-hiding bar: its title, the auto-hide pin (only
// while the bar offers auto-hide) and the hide button. A collapsed bar's
// caption shows nothing but the strip's colour.
class CAutoHideCaption : public QWidget
{
    Q_OBJECT

public:
    explicit CAutoHideCaption(CAutoHidePanel *bar);

    // Shows the bar's current title, pin state and collapsed state.
    void Refresh();
    QToolButton *PinButton() const { return m_pin; }
    QToolButton *HideButton() const { return m_hide; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CAutoHidePanel *m_bar;
    QLabel *m_title;
    QToolButton *m_pin;
    QToolButton *m_hide;
};
