/*
 * Mirrors the list's hidden built-in scroll bar, so that dragging this bar scrolls the list and
 * scrolling the list moves this bar.
 */
#include "controls/CDropScrollBar.h"

#include "controls/CDropListBox.h"

CDropScrollBar::CDropScrollBar(QWidget *parent)
    : QScrollBar(Qt::Vertical, parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void CDropScrollBar::Attach(CDropListBox *list)
{
    m_list = list;
    QScrollBar *inner = list->verticalScrollBar();
    setRange(inner->minimum(), inner->maximum());
    setPageStep(inner->pageStep());
    setValue(inner->value());
    connect(inner, &QScrollBar::rangeChanged, this, [this, inner](int min, int max) {
        setRange(min, max);
        setPageStep(inner->pageStep());
    });
    // The two links cannot loop, since setValue emits valueChanged only when the value changes.
    connect(inner, &QScrollBar::valueChanged, this, &QScrollBar::setValue);
    connect(this, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);
}
