#pragma once

#include "controls/CReportCtrl.h"

// Report control whose check boxes toggle on a single click on the box; the
// owner's notify handler hears of every click on an item.
class CToolbarListCtrl : public CReportCtrl
{
    Q_OBJECT

public:
    explicit CToolbarListCtrl(QWidget *parent = nullptr, int style = 0);

    int Notify(ReportNotify &n) override;
};
