/*
 * Draws tabs and their borders in colours derived from one base colour by darkening and
 * lightening. SetDrawStyle stores the flags that the colour methods read, and the three drawing
 * methods take their colours from GetTabColor. DrawItem fills the tab and then adds icon and
 * caption, narrowing one rectangle as it goes.
 */
#include "controls/CEnTabCtrl.h"

#include "controls/CUxTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

CEnTabCtrl::CEnTabCtrl(QWidget *parent)
    : CBaseTabCtrl(0, parent)
{
}

// One font is shared by all tab controls and handed out by reference, so a change made through it
// affects each of them. It is copied from the application's font on the first call and does not
// follow later changes.
QFont &CEnTabCtrl::TabFont()
{
    static QFont font = QApplication::font();
    return font;
}

void CEnTabCtrl::SetDrawStyle(bool enable, quint32 flags, bool reverseGradient)
{
    CUxTheme::instance().SetWindowTheme(this, QStringLiteral(" "), QStringLiteral(" "));
    // Disabling clears every flag, so the selected tab falls back to the system face colour and
    // the others to a darker shade of it.
    m_flags = enable ? flags : 0;
    m_reverseGradient = reverseGradient;
}

namespace {
int scaled(int channel, float factor)
{
    // The factor is single precision (1.4 acts as 1.39999998); the product is
    // formed wider and truncated toward zero, so 100 * 1.4 gives 139.
    return int(double(channel) * double(factor));
}
} // namespace

QColor CEnTabCtrl::Darken(const QColor &colour, float factor)
{
    // The limits keep the factor from brightening. As 0.9 is slightly less in single precision,
    // 200 becomes 179.
    factor = qBound(0.0f, factor, 1.0f);
    return QColor(scaled(colour.red(), factor), scaled(colour.green(), factor), scaled(colour.blue(), factor));
}

QColor CEnTabCtrl::Lighten(const QColor &colour, float factor)
{
    factor = qMax(1.0f, factor);
    // Each channel is capped on its own: (240, 200, 100) times 1.5 gives (255, 255, 150).
    return QColor(qMin(255, scaled(colour.red(), factor)), qMin(255, scaled(colour.green(), factor)),
                  qMin(255, scaled(colour.blue(), factor)));
}

QColor CEnTabCtrl::GradientBand(const QColor &start, const QColor &end, int i, int h)
{
    if (h <= 0)
        return start;
    // Multiplying before dividing keeps the integer steps even. From red 200 to 100 over 20 rows,
    // row 10 gets 150, and row 18, the last band's, gets 110.
    return QColor(start.red() + i * (end.red() - start.red()) / h, start.green() + i * (end.green() - start.green()) / h,
                  start.blue() + i * (end.blue() - start.blue()) / h);
}

QColor CEnTabCtrl::Base() const
{
    return ((m_flags & ETC_COLOR) && BkgndColor().isValid()) ? BkgndColor() : SystemFace();
}

QColor CEnTabCtrl::GetTabColor(bool selected) const
{
    if (selected)
        return (m_flags & ETC_SELECTION) ? Lighten(Base(), 1.4f) : SystemFace();
    // Flat tabs without ETC_BACKTABS take the background colour unshaded, whether or not ETC_COLOR
    // is set.
    if ((m_flags & ETC_FLAT) && !(m_flags & ETC_BACKTABS))
        return BkgndColor().isValid() ? BkgndColor() : SystemFace();
    return Darken(Base(), 0.9f);
}

QColor CEnTabCtrl::GetTabTextColor(bool) const
{
    return palette().color(QPalette::ButtonText);
}

QString CEnTabCtrl::FitText(const QString &caption, int width, const QFont &font) const
{
    // A limit of 10 keeps 9 characters. This cut comes before the measuring, so the ellipsis
    // appears only if the rest is still too wide.
    const QString limited = caption.left(m_textLimit - 1);
    return QFontMetrics(font).elidedText(limited, Qt::ElideRight, qMax(0, width));
}

void CEnTabCtrl::DrawItem(TabDrawItem *item)
{
    QPainter *p = item->painter;
    if (!p || item->itemId < 0)
        return;
    const bool selected = item->itemId == currentIndex();
    QRect r = tabRect(item->itemId);
    r.setBottom(selected ? r.bottom() - 1 : r.bottom() + 2);
    const QColor colour = GetTabColor(selected);
    const bool gradient = (m_flags & ETC_GRADIENT) && p->device() && p->device()->depth() >= 16;
    if (gradient) {
        // The selected tab runs toward the dark end and the others toward the system face; the
        // reverse setting swaps the two.
        const bool darkEnd = selected ? !m_reverseGradient : m_reverseGradient;
        const QColor end = darkEnd ? Darken(Base(), 0.7f) : SystemFace();
        const int h = r.height();
        // Bands are two rows high. With an odd height such as 21, the last band at 20 is cut to
        // one row, so the fill stays inside the tab.
        for (int i = 0; i < h; i += 2)
            p->fillRect(QRect(r.left(), r.top() + i, r.width(), qMin(2, h - i)), GradientBand(colour, end, i, h));
    } else {
        p->fillRect(r, colour);
    }
    r.setLeft(r.left() + m_margin);
    r.setTop(r.top() + m_margin + (selected ? 1 : 0));
    const QIcon icon = tabIcon(item->itemId);
    if (!icon.isNull()) {
        icon.paint(p, QRect(r.topLeft(), QSize(16, 16)));
        // With a margin of 3, the icon starts 3 from the tab's left edge and the caption at 22.
        r.setLeft(r.left() + m_margin + 16);
    }
    QFont font = p->font();
    if (selected) {
        // Bold is set on a copy, so the shared font stays as it is. FitText below gets the same
        // font, as bold text is wider.
        font = TabFont();
        font.setBold(true);
    }
    r.setRight(r.right() - m_margin);
    // Saving and restoring keeps the bold font from carrying over to the next tab, which starts
    // from the painter's font.
    p->save();
    p->setFont(font);
    p->setPen(GetTabTextColor(selected));
    p->drawText(r, m_textFormat | Qt::AlignTop | Qt::TextSingleLine, FitText(tabText(item->itemId), r.width(), font));
    p->restore();
}

void CEnTabCtrl::DrawItemBorder(TabDrawItem *item)
{
    QPainter *p = item->painter;
    if (!p || item->itemId < 0)
        return;
    const QColor tab = GetTabColor(item->selected);
    const QColor light = Lighten(tab, 1.5f);
    const QColor dark = Darken(tab, 0.75f);
    QRect r = item->rect;
    // A raised tab has light left and top edges and a dark right one, with no line at the bottom.
    // Other tabs get only dark separators at their sides, the left one a pixel outside the
    // rectangle.
    if (item->selected || (m_flags & ETC_BACKTABS)) {
        r.setBottom(item->selected ? r.bottom() - 1 : r.bottom() + 1);
        p->setPen(light);
        p->drawLine(r.topLeft(), r.bottomLeft());
        p->drawLine(r.topLeft(), r.topRight());
        p->setPen(dark);
        p->drawLine(r.topRight(), r.bottomRight());
        return;
    }
    p->setPen(dark);
    p->drawLine(QPoint(r.left() - 1, r.top()), QPoint(r.left() - 1, r.bottom()));
    p->drawLine(r.topRight(), r.bottomRight());
}

void CEnTabCtrl::DrawMainBorder(TabDrawItem *item)
{
    QPainter *p = item->painter;
    if (!p)
        return;
    const QColor tab = GetTabColor(false);
    const QRect r = item->rect.adjusted(0, 0, -1, -1);
    p->setPen(Lighten(tab, 1.5f));
    p->drawLine(r.topLeft(), r.topRight());
    p->drawLine(r.topLeft(), r.bottomLeft());
    // The dark lines come last, so the two corners shared with the light lines end up dark.
    p->setPen(Darken(tab, 0.75f));
    p->drawLine(r.bottomLeft(), r.bottomRight());
    p->drawLine(r.topRight(), r.bottomRight());
}
