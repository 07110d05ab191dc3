/*
 * Sends the slider's value to an owner on left-button release. The number itself is packed into
 * the void pointer, so the owner must cast it back through qintptr and not dereference it.
 */
#include "controls/CTalSliderCtrl.h"

#include "controls/ITalInterface.h"

#include <QMouseEvent>

CTalSliderCtrl::CTalSliderCtrl(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{
}

void CTalSliderCtrl::SetNotify(int id, ITalInterface *owner)
{
    m_id = id;
    m_owner = owner;
}

void CTalSliderCtrl::mouseReleaseEvent(QMouseEvent *event)
{
    // The owner hears before the slider's own release handling.
    if (m_owner && event->button() == Qt::LeftButton)
        m_owner->Invoke(m_id, 0, reinterpret_cast<void *>(qintptr(value())));
    QSlider::mouseReleaseEvent(event);
}
