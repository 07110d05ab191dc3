/*
 * Scales control positions from dialog units to pixels and tags each control with a number kept as
 * a dynamic property. The dialog's font is measured once at construction; place() applies that
 * scale, and item() later searches the dialog's direct children for the tag.
 */
#include "controls/DialogTemplate.h"

#include <QFontMetrics>
#include <QVariant>

namespace {
const char *const idProperty = "talControlId";
}

DialogTemplate::DialogTemplate(QWidget *dialog)
    : m_dialog(dialog)
{
    const QFontMetrics metrics(dialog->font());
    m_charWidth = qMax(1, metrics.averageCharWidth());
    m_charHeight = qMax(1, metrics.height());
}

int DialogTemplate::toPixelsX(int units) const
{
    // Multiplying first keeps the fraction: at character width 7, 10 units give 70 / 4 = 17
    // pixels, where dividing first would give 10.
    return units * m_charWidth / 4;
}

int DialogTemplate::toPixelsY(int units) const
{
    return units * m_charHeight / 8;
}

QRect DialogTemplate::toPixels(const QRect &units) const
{
    return QRect(toPixelsX(units.x()), toPixelsY(units.y()), toPixelsX(units.width()), toPixelsY(units.height()));
}

void DialogTemplate::place(int id, QWidget *control, const QRect &units)
{
    control->setParent(m_dialog);
    control->setGeometry(toPixels(units));
    setId(control, id);
    // setParent() hides a widget, so it has to be shown again.
    control->show();
}

void DialogTemplate::resizeDialog(int widthUnits, int heightUnits)
{
    m_dialog->resize(toPixelsX(widthUnits), toPixelsY(heightUnits));
}

void DialogTemplate::setId(QWidget *control, int id)
{
    control->setProperty(idProperty, id);
}

int DialogTemplate::id(const QWidget *control)
{
    const QVariant value = control ? control->property(idProperty) : QVariant();
    return value.isValid() ? value.toInt() : 0;
}

QWidget *DialogTemplate::item(const QWidget *dialog, int id)
{
    if (!dialog)
        return nullptr;
    const auto children = dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        const QVariant value = child->property(idProperty);
        // The validity test keeps untagged children from matching id 0.
        if (value.isValid() && value.toInt() == id)
            return child;
    }
    return nullptr;
}
