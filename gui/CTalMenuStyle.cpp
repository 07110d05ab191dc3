/*
 * Draws the items of CTalMenu menus itself and leaves other widgets and elements to the wrapped
 * base style. sizeFromContents reserves the room that drawControl later paints into, so both must
 * agree on the cell width, the 9 pixels before the text and the space at the right. DrawItem
 * paints from back to front: background, selection bar, icon cell, check mark, text and arrow.
 * GetDrawState settles beforehand how the icon cell is treated. The cell size comes from the menu,
 * so menus of different sizes can share the one style from Instance.
 */
#include "gui/CTalMenuStyle.h"

#include "gui/CTalMenu.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>

namespace {

// Pictures are drawn in a cell of the menu's item size; this is the size
// of a menu that never got one.
const QSize DefaultCell(16, 16);

// A missing menu, or one whose item size is unset or empty, gets the default, so the callers can
// count on a positive width and height.
QSize cellOf(const CTalMenu *menu)
{
    const QSize size = menu ? menu->GetItemSize() : QSize();
    return size.isValid() && !size.isEmpty() ? size : DefaultCell;
}

// A frame whose top and left lines take one colour and its bottom and
// right lines another: raised with the light colour first, sunken with the
// shadow first.
void drawFrame3D(QPainter *painter, const QRect &box, const QColor &topLeft, const QColor &bottomRight)
{
    painter->setPen(topLeft);
    painter->drawLine(box.topLeft(), box.topRight());
    painter->drawLine(box.topLeft(), box.bottomLeft());
    // Drawn second, so the bottom-left and top-right corner pixels take this colour.
    painter->setPen(bottomRight);
    painter->drawLine(box.bottomLeft(), box.bottomRight());
    painter->drawLine(box.topRight(), box.bottomRight());
}

void frameRect(QPainter *painter, const QRect &box, const QColor &colour)
{
    drawFrame3D(painter, box, colour, colour);
}

// The vertical offset that centres a cell of the item size in the item.
int cellOffset(const QRect &item, const QSize &cell)
{
    // The 4 matches the height sizeFromContents adds to the cell. A cell of 16 in an item 24 high
    // gives (24 - 16 - 4) / 2 = 2; an item too low for it gives 0.
    return qMax(0, (item.height() - cell.height() - 4) / 2);
}

} // namespace

CTalMenuStyle::CTalMenuStyle(QStyle *base) : QProxyStyle(base)
{
}

// The style belongs to the application object and is deleted with it. The QPointer then turns
// null, so a call under a new application builds a fresh one.
CTalMenuStyle *CTalMenuStyle::Instance()
{
    static QPointer<CTalMenuStyle> instance;
    if (!instance) {
        const QString name = QApplication::style() ? QApplication::style()->name() : QString();
        // A new base style is created by name because QProxyStyle takes ownership of its base; the
        // application's own style object must not be handed over.
        QStyle *base = QStyleFactory::create(name.isEmpty() ? QStringLiteral("fusion") : name);
        instance = new CTalMenuStyle(base);
        instance->setParent(qApp);
    }
    return instance;
}

// The cases are tested in order of rank. A checked item without an icon counts as a plain check
// even when disabled, so it keeps its mark; any other disabled item loses its picture. An enabled
// item with neither leaves the state empty.
CTalMenuStyle::DrawState CTalMenuStyle::GetDrawState(bool checked, bool disabled, bool hasIcon, bool selected)
{
    DrawState state;
    if (checked && !hasIcon)
        state.plainCheck = true;
    else if (disabled)
        state.disabled = true;
    else if (hasIcon) {
        state.hasIcon = true;
        state.selectedIcon = selected;
    }
    return state;
}

// Returns the check mark first and the radio bullet second, the order DrawCheckMark indexes by.
// The shapes scale with the size: at 16 pixels the pen is 2 wide and the bullet's radius is 3.2.
QList<QPixmap> CTalMenuStyle::MakeCheckImages(const QSize &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPixmap check(size);
    check.fill(Qt::transparent);
    {
        QPainter painter(&check);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, qMax(1.5, w / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath mark;
        mark.moveTo(w * 0.22, h * 0.52);
        mark.lineTo(w * 0.42, h * 0.72);
        mark.lineTo(w * 0.78, h * 0.28);
        painter.drawPath(mark);
    }
    QPixmap radio(size);
    radio.fill(Qt::transparent);
    {
        QPainter painter(&radio);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawEllipse(QPointF(w / 2, h / 2), w / 5, h / 5);
    }
    return {check, radio};
}

int CTalMenuStyle::pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const
{
    const auto *menu = qobject_cast<const CTalMenu *>(widget);
    // Makes the menu's small icon size follow its own cell instead of the base style's fixed
    // value.
    if (menu && metric == PM_SmallIconSize)
        return cellOf(menu).width();
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize CTalMenuStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &contentsSize,
                                      const QWidget *widget) const
{
    const auto *menu = qobject_cast<const CTalMenu *>(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (type != CT_MenuItem || !menu || !item)
        return QProxyStyle::sizeFromContents(type, option, contentsSize, widget);
    const QFontMetrics metrics(item->font);
    // A separator is half a menu bar high.
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        return {qMax(1, contentsSize.width()), (metrics.height() + 8) / 2};
    // With a cell of 16, a font 15 high and contents 100 wide, an item with an accelerator needs
    // 100 + 32 + 9 + 15 = 156 by 20 pixels. One cell and the 9 lie left of the text, the other
    // cell at its right; a submenu item adds 8 for the arrow.
    const QSize cell = cellOf(menu);
    // The menu adds the accelerators' column after this width.
    const int gap = item->text.contains(QLatin1Char('\t')) ? metrics.height() : 0;
    const int arrow = item->menuItemType == QStyleOptionMenuItem::SubMenu ? cell.width() / 2 : 0;
    return {contentsSize.width() + 2 * cell.width() + 9 + gap + arrow,
            qMax(cell.height() + 4, metrics.height() + 4)};
}

// Takes over four kinds of menu item; scrollers, tear-off handles and the like go to the base
// style. The painter is saved around the drawing because the helpers change its pen and font.
void CTalMenuStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                                const QWidget *widget) const
{
    const auto *menu = qobject_cast<const CTalMenu *>(widget);
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    if (element != CE_MenuItem || !menu || !item
        || (item->menuItemType != QStyleOptionMenuItem::Normal && item->menuItemType != QStyleOptionMenuItem::SubMenu
            && item->menuItemType != QStyleOptionMenuItem::DefaultItem
            && item->menuItemType != QStyleOptionMenuItem::Separator)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    painter->save();
    if (item->menuItemType == QStyleOptionMenuItem::Separator)
        DrawSeparator(item, painter);
    else
        DrawItem(item, painter, menu);
    painter->restore();
}

void CTalMenuStyle::DrawSeparator(const QStyleOptionMenuItem *item, QPainter *painter) const
{
    painter->fillRect(item->rect, item->palette.window());
    // A dark line with a light one directly below looks like a groove. In a separator 11 high they
    // lie 5 and 6 pixels below its top.
    const int y = item->rect.top() + item->rect.height() / 2;
    painter->setPen(item->palette.color(QPalette::Dark));
    painter->drawLine(item->rect.left(), y, item->rect.right(), y);
    painter->setPen(item->palette.color(QPalette::Light));
    painter->drawLine(item->rect.left(), y + 1, item->rect.right(), y + 1);
}

void CTalMenuStyle::DrawItem(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu) const
{
    // The menu shows the action it paints at this rectangle.
    const QAction *action = menu->actionAt(item->rect.center());
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const bool grayed = !(item->state & State_Enabled);
    const bool selected = item->state & State_Selected;
    // The menu's default item is drawn as a marked one.
    const bool marked = CTalMenu::IsMarked(action) || item->menuItemType == QStyleOptionMenuItem::DefaultItem;
    const DrawState state = GetDrawState(checked, grayed, !item->icon.isNull(), selected);
    const QSize cell = cellOf(menu);

    painter->fillRect(item->rect, item->palette.window());
    QColor textColour = item->palette.color(QPalette::WindowText);
    if (selected && !state.disabled) {
        QRect bar = item->rect;
        // When the icon cell is in use the bar starts to its right, at 21 pixels for a cell of 16,
        // so it does not cover the picture's frame. The text begins 4 pixels further on.
        if (state.Any() || checked)
            bar.setLeft(bar.left() + cell.width() + 5);
        painter->fillRect(bar, item->palette.highlight());
        textColour = item->palette.color(QPalette::HighlightedText);
    }
    DrawIconCell(item, painter, menu, state, marked);
    // Must follow DrawIconCell, which fills the same area and would paint over the mark.
    if (state.plainCheck)
        DrawCheckMark(item, painter, menu, action);
    DrawItemText(item, painter, menu, textColour, marked);
    if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
        DrawSubmenuArrow(item, painter, menu, grayed ? item->palette.color(QPalette::Disabled, QPalette::WindowText)
                                                     : textColour);
}

void CTalMenuStyle::DrawIconCell(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                                 const DrawState &state, bool marked) const
{
    // With nothing to show in the cell, the selection bar drawn before runs across the full width
    // and must stay as it is.
    if (!state.Any())
        return;
    const QSize cell = cellOf(menu);
    const QRect &rect = item->rect;
    const int left = rect.left();
    const int top = rect.top() + cellOffset(rect, cell);
    const QColor menuColour = item->palette.color(QPalette::Window);
    const QColor light = item->palette.color(QPalette::Light);
    const QColor shadow = item->palette.color(QPalette::Dark);
    const bool checked = item->checkType != QStyleOptionMenuItem::NotCheckable && item->checked;
    const QPixmap hot = item->icon.pixmap(cell, QIcon::Active);
    // Clears the cell's edge in the menu colour, which also happens for a disabled item before it
    // leaves below.
    frameRect(painter, QRect(left + 1, top + 1, cell.width() + 2, cell.height() + 2), menuColour);
    // A disabled item shows neither picture nor box.
    if (state.disabled)
        return;
    const QRect box(left, top, cell.width() + menu->IconPadX(), cell.height() + menu->IconPadY());
    const QPoint hotAt(left + menu->IconOffset(), top + menu->IconOffset());
    // Under the cursor the picture gets a raised frame, or a sunken one if the item is checked,
    // and is drawn in its hot version.
    if (state.selectedIcon) {
        painter->fillRect(box, menuColour);
        if (checked)
            drawFrame3D(painter, box, shadow, light);
        else
            drawFrame3D(painter, box, light, shadow);
        painter->drawPixmap(hotAt, hot);
        return;
    }
    if (checked) {
        painter->fillRect(box, item->palette.color(QPalette::Midlight));
        drawFrame3D(painter, box, shadow, light);
    } else {
        const QRect plain(left, top, cell.width(), cell.height());
        painter->fillRect(plain, menuColour);
        frameRect(painter, plain, menuColour);
    }
    // A plain check ends here with its sunken box; DrawCheckMark adds the mark.
    if (item->icon.isNull())
        return;
    // A marked or checked item shows the hot picture, shifted by the menu's icon offset, even when
    // it is not selected. The ordinary picture below sits in the corner without a shift.
    if (marked || checked) {
        const QRect framed(left + 1, top + 2, cell.width(), cell.height());
        painter->fillRect(framed, menuColour);
        frameRect(painter, framed, menuColour);
        painter->drawPixmap(hotAt, hot);
        return;
    }
    painter->drawPixmap(QPoint(left, top), item->icon.pixmap(cell, QIcon::Normal));
}

void CTalMenuStyle::DrawCheckMark(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                                  const QAction *action) const
{
    const QSize cell = cellOf(menu);
    const QRect &rect = item->rect;
    const int offset = cellOffset(rect, cell);
    const QRect box(rect.left() + 1, rect.top() + offset + 2, cell.width(), cell.height());
    painter->fillRect(box, item->palette.window());
    // An item checked past CheckItem and CheckRadioItem (straight on its
    // action) takes its kind from its action group: a bullet in an exclusive one.
    CTalMenu::CheckKind kind = menu->CheckKindOf(action);
    if (kind == CTalMenu::NoMark)
        kind = item->checkType == QStyleOptionMenuItem::Exclusive ? CTalMenu::RadioBullet : CTalMenu::CheckMark;
    // The marks come in two sizes, chosen by the menu's large icon setting and not by the cell.
    const QList<QPixmap> &images = menu->IsLargeIcons() ? CTalMenu::GetLargeCheckImages()
                                                        : CTalMenu::GetSmallCheckImages();
    const int index = kind == CTalMenu::RadioBullet ? 1 : 0;
    // Before the images exist the box stays empty.
    if (index >= images.size())
        return;
    const int inner = qMax(0, (box.height() - cell.height() - 4) / 2);
    // In an item without spare height the picture lands 3 pixels from the left and 4 from the top:
    // 1 and 2 for the box, then 2 and 2 inside it.
    painter->drawPixmap(QPoint(box.left() + 2, box.top() + inner + 2), images.at(index));
}

void CTalMenuStyle::DrawItemText(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                                 const QColor &textColour, bool marked) const
{
    if (item->text.isEmpty())
        return;
    const QSize cell = cellOf(menu);
    // The first tab divides the text: "Save\tCtrl+S" is drawn as "Save" at the left and "Ctrl+S"
    // at the right. Without a tab the whole text is the label.
    const qsizetype tab = item->text.indexOf(QLatin1Char('\t'));
    const QString label = tab < 0 ? item->text : item->text.left(tab);
    const QString accelerator = tab < 0 ? QString() : item->text.mid(tab + 1);
    QRect rect = item->rect.adjusted(cell.width() + 9, 0, 0, 0).translated(0, -1);
    if (tab >= 0)
        rect.setRight(rect.right() - cell.width());
    // Read from the item and not from DrawState, where a disabled item with a plain check is not
    // flagged as disabled; its text must still be grey.
    const bool grayed = !(item->state & State_Enabled);
    QFont font = item->font;
    font.setBold(marked && !grayed);
    painter->setFont(font);
    const int mnemonic = styleHint(SH_UnderlineShortcut, item, menu) ? Qt::TextShowMnemonic : Qt::TextHideMnemonic;
    const int flags = Qt::TextSingleLine | Qt::AlignVCenter | mnemonic;
    // Draws label and accelerator in one colour, so the disabled case can call it twice with an
    // offset.
    const auto draw = [&](const QRect &at, const QColor &colour) {
        painter->setPen(colour);
        painter->drawText(at, flags | Qt::AlignLeft, label);
        if (!accelerator.isEmpty())
            painter->drawText(at, flags | Qt::AlignRight, accelerator);
    };
    if (!grayed) {
        draw(rect, textColour);
        return;
    }
    // Embossed: a light copy one pixel down and right, the grey text on it.
    draw(rect.translated(1, 1), item->palette.color(QPalette::Light));
    draw(rect, item->palette.color(QPalette::Disabled, QPalette::WindowText));
}

void CTalMenuStyle::DrawSubmenuArrow(const QStyleOptionMenuItem *item, QPainter *painter, const CTalMenu *menu,
                                     const QColor &colour) const
{
    // Half a cell, as sizeFromContents reserves, but at least 8 pixels: a cell of 16 gives 8, one
    // of 32 gives 16.
    const int side = qMax(8, cellOf(menu).width() / 2);
    QStyleOption arrow(*item);
    arrow.rect = QRect(item->rect.right() - side - 2, item->rect.top(), side, item->rect.height());
    // The selected state is removed and the colour set for three palette roles, so that the base
    // style draws the arrow in the given colour whichever of these roles it reads.
    arrow.state &= ~State_Selected;
    arrow.palette.setColor(QPalette::ButtonText, colour);
    arrow.palette.setColor(QPalette::WindowText, colour);
    arrow.palette.setColor(QPalette::Text, colour);
    QProxyStyle::drawPrimitive(PE_IndicatorArrowRight, &arrow, painter, menu);
}
