#pragma once

#include "controls/CProgressBar.h"

#include <memory>

namespace WinMsgCom {

// The ready-made progress bar: over a status-bar pane in one call, range
// 0..99, percentage text, colours from the system's selection colours.
class CTalProgressCtrl : public CProgressBar
{
    Q_OBJECT

public:
    explicit CTalProgressCtrl(QWidget *parent = nullptr);

    bool Create(StatusPaneBar *bar, int pane, int size, bool smooth);
    // A bar made as a child of parent and created in the pane; null when it cannot be.
    static std::unique_ptr<CTalProgressCtrl> Make(QWidget *parent, StatusPaneBar *bar, int pane, int size,
                                                  bool smooth);
    void UseSystemColors();
    int SetProgress(int percent);

protected:
    void changeEvent(QEvent *event) override;
};

} // namespace WinMsgCom
