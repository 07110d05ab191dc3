/*
 * Fills the whole view with its report control, without margins, and hands keyboard focus to it.
 */
#include "controls/CReportView.h"

#include <QVBoxLayout>

CReportView::CReportView(QWidget *parent, int style)
    : QWidget(parent)
    , m_ctrl(new CReportCtrl(this, style))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_ctrl);
    setFocusProxy(m_ctrl);
}
