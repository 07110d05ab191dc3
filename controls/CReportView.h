#pragma once

#include "controls/CReportCtrl.h"

#include <QWidget>

// A view that holds one report control over its whole area.
class CReportView : public QWidget
{
    Q_OBJECT

public:
    explicit CReportView(QWidget *parent = nullptr, int style = 0);

    virtual CReportCtrl *GetReportCtrl() { return m_ctrl; }

private:
    CReportCtrl *m_ctrl;
};
