#include "app/webwindow/CWebFrameClient.h"

#include <QEvent>

CWebFrameClient::CWebFrameClient(QWidget *parent)
    : QWidget(parent)
{
}

void CWebFrameClient::SetParts(QWidget *viewArea, QWidget *statusBar)
{
    m_viewArea = viewArea;
    m_statusBar = statusBar;
    viewArea->setParent(this);
    statusBar->setParent(this);
    Place();
}

int CWebFrameClient::StatusHeight() const
{
    if (!m_statusBar || m_statusBar->isHidden())
        return 0;
    return qBound(m_statusBar->minimumHeight(), m_statusBar->sizeHint().height(), m_statusBar->maximumHeight());
}

QSize CWebFrameClient::sizeHint() const
{
    return ColumnHint(&QWidget::sizeHint);
}

QSize CWebFrameClient::minimumSizeHint() const
{
    return ColumnHint(&QWidget::minimumSizeHint);
}

// As a column of the two would ask: the wider, and their heights together.
QSize CWebFrameClient::ColumnHint(QSize (QWidget::*hint)() const) const
{
    const QSize area = m_viewArea ? (m_viewArea.data()->*hint)().expandedTo(QSize(0, 0)) : QSize(0, 0);
    const int statusHeight = StatusHeight();
    const int barWidth = statusHeight > 0 ? (m_statusBar.data()->*hint)().width() : 0;
    return QSize(qMax(area.width(), barWidth), area.height() + statusHeight);
}

bool CWebFrameClient::event(QEvent *event)
{
    // A child's size hint, or its showing or hiding, may have changed.
    if (event->type() == QEvent::LayoutRequest) {
        Place();
        return true;
    }
    return QWidget::event(event);
}

void CWebFrameClient::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Place();
}

void CWebFrameClient::Place()
{
    const int statusHeight = StatusHeight();
    if (m_viewArea)
        m_viewArea->setGeometry(0, 0, width(), height() - statusHeight);
    if (m_statusBar && statusHeight > 0)
        m_statusBar->setGeometry(0, height() - statusHeight, width(), statusHeight);
    const bool shown = statusHeight > 0;
    if (shown == m_statusShown)
        return;
    // Only the bar's coming or going changes the room the window needs.
    m_statusShown = shown;
    updateGeometry();
}
