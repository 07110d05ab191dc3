#pragma once

#include <QHeaderView>

class CReportCtrl;

// The report control's header: a flat horizontal header whose right-button
// press is first offered to the control's owner.
class CReportHeaderCtrl : public QHeaderView
{
    Q_OBJECT

public:
    explicit CReportHeaderCtrl(CReportCtrl *owner);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    CReportCtrl *m_owner;
};
