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

// As a column of the two would ask: the wider, and their heights together.
QSize CWebFrameClient::sizeHint() const
{
    const QSize area = m_viewArea ? m_viewArea->sizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
    const int barWidth = StatusHeight() > 0 ? m_statusBar->sizeHint().width() : 0;
    return QSize(qMax(area.width(), barWidth), area.height() + StatusHeight());
}

QSize CWebFrameClient::minimumSizeHint() const
{
    const QSize area = m_viewArea ? m_viewArea->minimumSizeHint().expandedTo(QSize(0, 0)) : QSize(0, 0);
    const int barWidth = StatusHeight() > 0 ? m_statusBar->minimumSizeHint().width() : 0;
    return QSize(qMax(area.width(), barWidth), area.height() + StatusHeight());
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
