#pragma once

#include "taskbar/CTaskCtrl.h"

// The flat task bar: one tab per open web window, in an order the user
// changes by dragging.
class CTaskBar : public CTaskCtrl
{
    Q_OBJECT
public:
    explicit CTaskBar(QWidget *parent = nullptr);

    void OnCommand(int command) override;
    void BuildWindowsMenu(CTalMenu *menu) override;
    QString TabTip(int index) const override;

protected:
    void OnTabClick(int index) override;
};
