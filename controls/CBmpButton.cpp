/*
 * Draws a push button from stored icons, colours and flags instead of leaving it to the style. The
 * mouse and focus handlers keep the hot flag, and paintEvent reads it with the pressed state to
 * choose between the rest and hot sets. Painting runs background, edge, icon, caption, focus mark,
 * and the icon step narrows the room left for the caption. A transparent button shows a cached
 * picture of its parent's background in place of a fill colour.
 */
#include "controls/CBmpButton.h"

#include "controls/CMemDC.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {
QColor systemFace()
{
    return QApplication::palette().color(QPalette::Button);
}
QColor systemText()
{
    return QApplication::palette().color(QPalette::ButtonText);
}
} // namespace

CBmpButton::CBmpButton(QWidget *parent, bool defaultButton)
    : QPushButton(parent)
    , m_default(defaultButton)
    , m_restBk(systemFace())
    , m_restText(systemText())
    , m_hotBk(systemFace())
    , m_hotText(systemText())
{
    setAttribute(Qt::WA_Hover);
}

// Only the value 1 asks for a paint; with another value the change shows at the next one.
void CBmpButton::Repaint(int flag)
{
    if (flag == 1)
        update();
}

void CBmpButton::SetIcon(const QIcon &hot, const QIcon &rest, const QSize &size)
{
    m_hotIcon = hot;
    // Without a rest icon the hot one serves both states, so paintEvent only has to test the hot
    // icon.
    m_restIcon = rest.isNull() ? hot : rest;
    // Each side is capped at 255, so 300 by 40 becomes 255 by 40.
    m_iconSize = hot.isNull() ? QSize() : QSize(qMin(size.width(), 255), qMin(size.height(), 255));
    repaint();
}

void CBmpButton::SetAlign(int align)
{
    if (align >= 0 && align <= 2)
        m_align = align;
    update();
}

void CBmpButton::SetShowText(bool show)
{
    m_showCaption = show;
    update();
}

void CBmpButton::SetFlat(bool flat)
{
    m_flat = flat;
    update();
}

void CBmpButton::SetFlatFocus(bool flatFocus, int repaint)
{
    m_flatFocus = flatFocus;
    Repaint(repaint);
}

int CBmpButton::SetButtonCursor(int shape)
{
    // The cursor is reset first, so a refused shape returns 0 and leaves the default cursor, not
    // the earlier one.
    unsetCursor();
    if (shape == -1)
        return 1;
    if (shape < 0 || shape > Qt::LastCursor)
        return 0;
    setCursor(Qt::CursorShape(shape));
    return 1;
}

int CBmpButton::SetTooltipText(const QString *text, bool activate)
{
    if (!text)
        return 0;
    m_tipText = *text;
    ActivateTooltip(activate);
    return 1;
}

void CBmpButton::ActivateTooltip(bool activate)
{
    setToolTip(activate ? m_tipText : QString());
}

void CBmpButton::SetTransparent(int repaint)
{
    m_transparent = true;
    // An empty picture makes the next paint fetch the parent's background again; otherwise the
    // cached one is reused.
    m_background = QPixmap();
    Repaint(repaint);
}

void CBmpButton::SetNormalBkColor(const QColor &c, int repaint)
{
    m_restBk = c;
    Repaint(repaint);
}
void CBmpButton::ResetNormalBkColor(int repaint)
{
    SetNormalBkColor(systemFace(), repaint);
}
void CBmpButton::SetNormalTextColor(const QColor &c, int repaint)
{
    m_restText = c;
    Repaint(repaint);
}
void CBmpButton::ResetNormalTextColor(int repaint)
{
    SetNormalTextColor(systemText(), repaint);
}
void CBmpButton::SetHotBkColor(const QColor &c, int repaint)
{
    m_hotBk = c;
    Repaint(repaint);
}
void CBmpButton::ResetHotBkColor(int repaint)
{
    SetHotBkColor(systemFace(), repaint);
}
void CBmpButton::SetHotTextColor(const QColor &c, int repaint)
{
    m_hotText = c;
    Repaint(repaint);
}
void CBmpButton::ResetHotTextColor(int repaint)
{
    SetHotTextColor(systemText(), repaint);
}
void CBmpButton::SetBkColors(const QColor &c)
{
    m_hotBk = c;
    m_restBk = c;
    update();
}
void CBmpButton::SetTextColors(const QColor &c)
{
    m_hotText = c;
    m_restText = c;
    update();
}

void CBmpButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    // A pointer that comes in with the left button held, as when dragging across, does not light
    // the button up.
    if (!m_flat || ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_hot))
        return;
    m_hot = true;
    update();
}

void CBmpButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    if (m_hot) {
        m_hot = false;
        update();
    }
}

void CBmpButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    if (m_flat && m_hot) {
        m_hot = false;
        update();
    }
}

void CBmpButton::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

// Places the icon and also cuts its room out of caption, so the caller must draw the text
// afterwards with the changed rectangle. For a 100 by 24 button with a 16 by 16 icon, alignment 0
// puts the icon at (3, 4) and starts the caption at 19.
QRect CBmpButton::IconRect(bool hasCaption, const QRect &item, QRect &caption, bool pressed) const
{
    const int w = m_iconSize.width();
    const int h = m_iconSize.height();
    QRect r(item.topLeft(), m_iconSize);
    const int centreX = item.left() + (item.width() - w) / 2;
    const int centreY = item.top() + (item.height() - h) / 2;
    if (m_align == 0) {
        if (hasCaption) {
            r.moveTo(item.left() + 3, centreY);
            caption.setLeft(caption.left() + w + 3);
        } else {
            r.moveTo(centreX, centreY);
        }
    } else if (m_align == 1) {
        if (hasCaption) {
            r.moveLeft(centreX);
            caption.setTop(caption.top() + h);
        } else {
            r.moveTo(centreX, centreY);
        }
    } else {
        if (hasCaption) {
            // The value is one past the caption's last column. With the same sizes it is 100 - 3 -
            // 16 = 81, so the caption covers columns 3 to 80 and the icon starts at 81.
            const int right = caption.right() + 1 - caption.left() - 3 - w;
            caption.setLeft(3);
            caption.setRight(right - 1);
            r.moveTo(item.right() + 1 - w - 3, centreY);
        } else {
            r.moveLeft(centreX);
        }
    }
    if (pressed)
        r.translate(1, 1);
    return r;
}

void CBmpButton::paintEvent(QPaintEvent *)
{
    QPainter target(this);
    // Declared after target, so it is destroyed first, while the painter it was given still
    // exists.
    CMemDC mem(&target);
    QPainter *p = mem.painter();
    const bool pressed = isDown();
    const bool focused = hasFocus();
    const bool disabled = !isEnabled();
    QRect item = rect();
    if (!m_flat && (focused || m_default)) {
        p->setPen(Qt::black);
        // drawRect with a one-pixel pen covers one column and row more than the rectangle's size,
        // hence the -1. The item then shrinks so that the fill and the edge stay inside the black
        // frame.
        p->drawRect(item.adjusted(0, 0, -1, -1));
        item.adjust(1, 1, -1, -1);
    }
    const bool hotLook = m_hot || pressed;
    if (m_transparent) {
        if (m_background.isNull() && parentWidget()) {
            m_background = QPixmap(size());
            m_background.fill(Qt::transparent);
            // Rendering the window background alone leaves out the parent's children, and so this
            // button, which would otherwise be painted from within its own paint.
            parentWidget()->render(&m_background, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        }
        p->drawPixmap(0, 0, m_background);
    } else {
        p->fillRect(item, hotLook ? m_hotBk : m_restBk);
    }
    const QPalette &pal = palette();
    auto rect3d = [&](const QColor &tl, const QColor &br) {
        p->setPen(tl);
        p->drawLine(item.topLeft(), item.topRight());
        p->drawLine(item.topLeft(), item.bottomLeft());
        p->setPen(br);
        p->drawLine(item.bottomLeft(), item.bottomRight());
        p->drawLine(item.topRight(), item.bottomRight());
    };
    if (pressed && m_flat && m_drawBorder)
        rect3d(pal.color(QPalette::Dark), pal.color(QPalette::Light));
    else if (pressed && !m_flat)
        rect3d(pal.color(QPalette::Dark), pal.color(QPalette::Dark));
    else if (!pressed && m_flat && m_hot && m_drawBorder)
        rect3d(pal.color(QPalette::Light), pal.color(QPalette::Dark));
    else if (!pressed && !m_flat)
        rect3d(pal.color(QPalette::Light), pal.color(QPalette::Shadow));

    const QString caption = m_showCaption ? text() : QString();
    QRect captionRect = rect();
    if (!m_hotIcon.isNull()) {
        const QRect iconRect = IconRect(!caption.isEmpty(), rect(), captionRect, pressed);
        const QIcon &icon = hotLook ? m_hotIcon : m_restIcon;
        icon.paint(p, iconRect, Qt::AlignCenter, disabled ? QIcon::Disabled : QIcon::Normal);
    }
    if (!caption.isEmpty()) {
        // The icon was already moved by IconRect; the caption gets the same one-pixel shift here.
        if (pressed)
            captionRect.translate(1, 1);
        p->setFont(font());
        p->setPen(disabled ? pal.color(QPalette::Disabled, QPalette::ButtonText) : (hotLook ? m_hotText : m_restText));
        // Centred in the whole caption room: a box measured from the ink
        // alone is narrower than the text's advance and cut the first and
        // last characters' edges (a clock's leading "6" lost its left side).
        p->drawText(captionRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    }
    if (focused && (!m_flat || m_flatFocus)) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, p, this);
    }
}
