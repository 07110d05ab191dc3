/*
 * Implements an owner-painted push button that can act as a check button, open a menu or open a
 * web address. Hover, activation and focus events maintain the hot flag; paintEvent takes a
 * snapshot of the pressed, focus and disabled states, and the drawing helpers read those fields,
 * so they depend on running inside a paint. Image 0 is the main picture and image 1 an optional
 * one for the rest state. A click leads to at most one of three actions, tried in the order check,
 * menu, address. Refused indexes, alignments and images are reported through BTNST codes.
 */
#include "controls/CButtonST.h"

#include "controls/CXInfoTip.h"
#include "platform/Messenger.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QUrl>

namespace {

// Only the program's own resources: a file path is not one.
QPixmap ResourcePixmap(const QString &path)
{
    return path.startsWith(QLatin1String(":/")) ? QPixmap(path) : QPixmap();
}

} // namespace

CButtonST::CButtonST(QWidget *parent, int windowStyle)
    : QPushButton(parent)
{
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    SetDefaultColors(false);
    ReadStyle(windowStyle);
    connect(this, &QPushButton::clicked, this, &CButtonST::OnClicked);
}

CButtonST::~CButtonST()
{
    if (m_tip)
        m_tip->RemoveTool(this);
    delete m_tip;
}

void CButtonST::ReadStyle(int windowStyle)
{
    // The style can only switch these flags on. The default type is compared within the low five
    // bits, while the check flag is tested as a bit.
    if (windowStyle & BS_CHECKBOX)
        m_checkButton = true;
    if ((windowStyle & 0x1F) == BS_DEFPUSHBUTTON)
        m_default = true;
}

void CButtonST::FreeImages()
{
    m_images[0] = QPixmap();
    m_images[1] = QPixmap();
}

int CButtonST::SetIcon(const QPixmap &hot, const QPixmap &rest)
{
    // The old images go first, so a null hot image leaves the button with no picture as well as
    // returning the error.
    FreeImages();
    update();
    if (hot.isNull())
        return BTNST_INVALIDRESOURCE;
    m_images[0] = hot;
    m_images[1] = rest;
    return BTNST_OK;
}

int CButtonST::SetIcon(const QPixmap &hot, RestImage rest)
{
    return SetIcon(hot, rest == GrayscaleRestImage ? Grayscale(hot) : QPixmap());
}

int CButtonST::SetBitmaps(const QPixmap &hot, const QColor &hotTransparent, const QPixmap &rest,
                          const QColor &restTransparent)
{
    FreeImages();
    update();
    if (hot.isNull())
        return BTNST_INVALIDRESOURCE;
    // Works on its own copy, so the caller's pixmap gets no mask. An invalid colour means no
    // masking; otherwise pixels of exactly that colour become transparent.
    auto masked = [](QPixmap pixmap, const QColor &transparent) {
        if (transparent.isValid())
            pixmap.setMask(pixmap.createMaskFromColor(transparent, Qt::MaskInColor));
        return pixmap;
    };
    m_images[0] = masked(hot, hotTransparent);
    if (!rest.isNull())
        m_images[1] = masked(rest, restTransparent);
    return BTNST_OK;
}

int CButtonST::SetIconFromResource(const QString &hot, const QString &rest)
{
    const QPixmap restImage = ResourcePixmap(rest);
    // An empty rest name means no rest image, but a name that fails to load fails the whole call
    // and clears both images.
    if (!rest.isEmpty() && restImage.isNull())
        return SetIcon(QPixmap());
    return SetIcon(ResourcePixmap(hot), restImage);
}

int CButtonST::SetIconFromResource(const QString &hot, RestImage rest)
{
    return SetIcon(ResourcePixmap(hot), rest);
}

int CButtonST::SetBitmapsFromResource(const QString &hot, const QColor &hotTransparent, const QString &rest,
                                      const QColor &restTransparent)
{
    const QPixmap restImage = ResourcePixmap(rest);
    if (!rest.isEmpty() && restImage.isNull())
        return SetBitmaps(QPixmap(), hotTransparent);
    return SetBitmaps(ResourcePixmap(hot), hotTransparent, restImage, restTransparent);
}

// Turns each pixel to its weighted brightness, cut to a whole number, and keeps its alpha: (200,
// 100, 50) gives 59.8 + 58.7 + 5.7, so 124. Black is skipped because it would come out unchanged.
QPixmap CButtonST::Grayscale(const QPixmap &source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = line[x];
            if ((c & 0xFFFFFF) == 0)
                continue;
            const int g = int(0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c));
            line[x] = qRgba(g, g, g, qAlpha(c));
        }
    }
    return QPixmap::fromImage(image);
}

void CButtonST::SizeToContent()
{
    if (m_images[0].isNull())
        return;
    m_margin = QPoint(0, 0);
    resize(m_images[0].deviceIndependentSize().toSize());
}

int CButtonST::SetFlat(bool flat, bool repaint)
{
    m_flat = flat;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetAlign(int align, bool repaint)
{
    if (align < 0 || align > 3)
        return BTNST_INVALIDALIGN;
    m_align = align;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetPressedStyle(int style, bool repaint)
{
    if (style == 0)
        m_pressedOffset = QPoint(1, 1);
    else if (style == 1)
        m_pressedOffset = QPoint(0, 2);
    else
        return BTNST_INVALIDPRESSEDSTYLE;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetChecked(bool checked, bool repaint)
{
    // Setting a check state turns this into a check button even when checked is false, so later
    // clicks toggle it instead of opening a menu or an address.
    m_checkButton = true;
    m_checked = checked ? 1 : 0;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetDrawBorder(bool draw, bool repaint)
{
    m_drawBorder = draw;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetFlatFocus(bool flatFocus, bool repaint)
{
    m_flatFocus = flatFocus;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetAlwaysTrack(bool always)
{
    m_alwaysTrack = always;
    return BTNST_OK;
}

// Slots 0 to 5 alternate background and text colours, the even numbers being backgrounds.
int CButtonST::SetColor(int slot, const QColor &colour, bool repaint)
{
    if (slot < 0 || slot > 5)
        return BTNST_INVALIDINDEX;
    m_colors[slot] = colour;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::GetColor(int slot, QColor *out) const
{
    if (slot < 0 || slot > 5)
        return BTNST_INVALIDINDEX;
    if (out)
        *out = m_colors[slot];
    return BTNST_OK;
}

int CButtonST::SetBkColors(const QColor &colour)
{
    for (int slot : {0, 2, 4})
        m_colors[slot] = colour;
    update();
    return BTNST_OK;
}

int CButtonST::SetTextColors(const QColor &colour)
{
    for (int slot : {1, 3, 5})
        m_colors[slot] = colour;
    update();
    return BTNST_OK;
}

// Overwrites all six slots, so colours set earlier are lost.
int CButtonST::SetDefaultColors(bool repaint)
{
    const QPalette pal = QApplication::palette();
    for (int slot = 0; slot < 6; ++slot)
        m_colors[slot] = pal.color(slot % 2 == 0 ? QPalette::Button : QPalette::ButtonText);
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::OffsetColor(int slot, int shade, bool repaint)
{
    if (slot < 0 || slot > 5)
        return BTNST_INVALIDINDEX;
    if (shade < -255 || shade > 255)
        return BTNST_BADPARAM;
    const QColor c = m_colors[slot];
    const int channels[3] = {c.red(), c.green(), c.blue()};
    // One shift serves all three channels, limited by the one with the least room, so the
    // differences between them survive. For (200, 100, 50) a shade of 80 is cut to 55 and gives
    // (255, 155, 105); -80 is cut to -50 and gives (150, 50, 0).
    int shift = shade;
    for (int channel : channels) {
        if (shade > 0)
            shift = qMin(shift, 255 - channel);
        else
            shift = qMax(shift, -channel);
    }
    m_colors[slot] = QColor(c.red() + shift, c.green() + shift, c.blue() + shift);
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetButtonCursor(const QCursor *cursor, bool repaint)
{
    if (cursor)
        setCursor(*cursor);
    else
        unsetCursor();
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetMenu(QMenu *menu, QWidget *owner, bool repaint)
{
    m_menu = menu;
    m_menuOwner = menu ? owner : nullptr;
    m_menuShown = false;
    if (repaint)
        update();
    return BTNST_OK;
}

int CButtonST::SetMenuCallback(Platform::Hwnd window, quint32 message, Platform::LParam value)
{
    // Sent by OnClicked just before the menu opens; a zero window turns the notice off.
    m_menuCallback = {window, message, value};
    return BTNST_OK;
}

int CButtonST::SetURL(const QString &url)
{
    // Only the first 259 characters are kept; whether the address may be opened is checked at the
    // click.
    m_url = url.left(259);
    return BTNST_OK;
}

void CButtonST::SetTransparent(bool repaint)
{
    m_transparent = true;
    m_background = QPixmap();
    if (repaint)
        update();
}

// Cuts the button's part out of a picture of the whole parent, taken in the parent's coordinates.
// SetTransparent has to come first: without it the call is refused, and calling it later discards
// the capture.
int CButtonST::CaptureBackground(const QPixmap *parentPixels)
{
    if (!m_transparent || !parentPixels || parentPixels->isNull())
        return BTNST_BADPARAM;
    m_background = parentPixels->copy(geometry());
    update();
    return BTNST_OK;
}

void CButtonST::SetTooltipText(const QString &tip, bool)
{
    // A null string is ignored, while an empty one still goes to the tip.
    if (tip.isNull())
        return;
    if (!m_tip)
        m_tip = new CXInfoTip(window());
    m_tip->AddTool(this, tip);
}

int CButtonST::SendSetCheck(int wParam)
{
    SetChecked(wParam == 1 || wParam == 2, true);
    return 0;
}

void CButtonST::SendSetStyle(int style)
{
    const int type = style & 0x1F;
    if (type == BS_DEFPUSHBUTTON)
        m_default = true;
    else if (type == BS_PUSHBUTTON)
        m_default = false;
    update();
}

int CButtonST::GetDlgCode() const
{
    return DLGC_BUTTON | (m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

// Demands a strictly valid URL with a host and one of three schemes. A bare host name parses as a
// path, and a file URL has the wrong scheme, so both are refused.
bool CButtonST::IsOpenableAddress(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp";
}

void CButtonST::OnClicked()
{
    setFocus();
    if (m_checkButton) {
        m_checked = m_checked ? 0 : 1;
        update();
        return;
    }
    if (m_menu) {
        // Keeps the button drawn pressed while the menu is open, so every way out of this branch
        // has to clear it.
        m_menuShown = true;
        update();
        if (m_menuCallback.window)
            Platform::Messenger::sendMessage(m_menuCallback.window, m_menuCallback.message,
                                             Platform::WParam(reinterpret_cast<quintptr>(m_menu.data())),
                                             m_menuCallback.value);
        // The window may have taken the menu away.
        if (!m_menu) {
            m_menuShown = false;
            update();
            return;
        }
        // exec blocks until the menu closes; the menu is placed at the button's lower left corner.
        QAction *chosen = m_menu->exec(mapToGlobal(QPoint(0, height())));
        m_menuShown = false;
        update();
        if (chosen && m_menuOwner)
            chosen->trigger();
        return;
    }
    if (m_url.isEmpty() || !IsOpenableAddress(m_url))
        return;
    const QUrl url(m_url.trimmed());
    emit urlOpenRequested(url);
    QDesktopServices::openUrl(url);
}

void CButtonST::CancelHover()
{
    if (!m_flat || !m_hot)
        return;
    m_hot = false;
    update();
}

void CButtonST::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    if (!m_flat)
        return;
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !m_hot)
        return;
    // An inactive window gives no hot look unless SetAlwaysTrack allowed it.
    if (!m_alwaysTrack && !window()->isActiveWindow())
        return;
    if (!m_hot) {
        m_hot = true;
        update();
    }
}

// Catches up when enterEvent refused the hot state, for example because the left button was down
// or the window inactive at that moment. It needs the mouse tracking set in the constructor, since
// moves without a held button would not arrive otherwise.
void CButtonST::mouseMoveEvent(QMouseEvent *event)
{
    QPushButton::mouseMoveEvent(event);
    if (!m_flat || m_hot || (event->buttons() & Qt::LeftButton))
        return;
    if (rect().contains(event->position().toPoint()) && (m_alwaysTrack || window()->isActiveWindow())) {
        m_hot = true;
        update();
    }
}

void CButtonST::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    CancelHover();
}

void CButtonST::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A double click acts as two clicks.
    mousePressEvent(event);
}

void CButtonST::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    CancelHover();
}

void CButtonST::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // Here and in the next case the pointer may still be over the button, so no leave event would
    // end the hot look.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        CancelHover();
    if (event->type() == QEvent::ActivationChange && !window()->isActiveWindow())
        CancelHover();
    // A button with a palette of its own keeps its colours. Otherwise the cached background is
    // dropped and all colour slots are reloaded, including those set by hand, so that nothing from
    // the old palette remains.
    if (event->type() == QEvent::PaletteChange && !testAttribute(Qt::WA_SetPalette)) {
        m_background = QPixmap();
        SetDefaultColors(true);
    }
}

bool CButtonST::event(QEvent *event)
{
    if (m_tip) {
        switch (event->type()) {
        case QEvent::MouseMove:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_tip->RelayEvent(this, event);
            break;
        default:
            break;
        }
    }
    return QPushButton::event(event);
}

void CButtonST::OnDrawBackground(QPainter *painter, QRect &rect)
{
    // The black frame shrinks the caller's rectangle, so the border and the focus mark land inside
    // it.
    if (!m_flat && (m_focused || m_default)) {
        painter->setPen(Qt::black);
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    // Hot or pressed outranks focus, and focus outranks the plain state.
    const int slot = (m_hot || m_pressed) ? BTNST_COLOR_BK_IN : (m_focused ? BTNST_COLOR_BK_FOCUS : BTNST_COLOR_BK_OUT);
    painter->fillRect(rect, m_colors[slot]);
}

void CButtonST::OnDrawBorder(QPainter *painter, QRect &rect)
{
    const QPalette &pal = palette();
    const QColor light = pal.color(QPalette::Light);
    const QColor midlight = pal.color(QPalette::Midlight);
    const QColor dark = pal.color(QPalette::Dark);
    const QColor shadow = pal.color(QPalette::Shadow);
    const int l = rect.left();
    const int t = rect.top();
    const int r = rect.right() + 1;
    const int b = rect.bottom() + 1;
    auto rect3d = [&](const QColor &topLeft, const QColor &bottomRight) {
        painter->setPen(topLeft);
        painter->drawLine(l, t, r - 1, t);
        painter->drawLine(l, t, l, b - 1);
        painter->setPen(bottomRight);
        painter->drawLine(l, b - 1, r - 1, b - 1);
        painter->drawLine(r - 1, t, r - 1, b - 1);
    };
    if (m_pressed) {
        if (m_flat && m_drawBorder)
            rect3d(dark, light);
        else if (!m_flat)
            rect3d(dark, dark);
        return;
    }
    if (m_flat) {
        if (m_hot && m_drawBorder)
            rect3d(light, dark);
        return;
    }
    // The raised edge is two nested rings, light and shadow outside, midlight and dark inside. The
    // darker sides come last so that they win the corners where the lines cross.
    painter->setPen(light);
    painter->drawPolyline(QPolygon({QPoint(l, b - 1), QPoint(l, t), QPoint(r, t)}));
    painter->setPen(midlight);
    painter->drawPolyline(QPolygon({QPoint(l + 1, b - 1), QPoint(l + 1, t + 1), QPoint(r, t + 1)}));
    painter->setPen(shadow);
    painter->drawPolyline(QPolygon({QPoint(l, b - 1), QPoint(r - 1, b - 1), QPoint(r - 1, t - 1)}));
    painter->setPen(dark);
    painter->drawPolyline(QPolygon({QPoint(l + 1, b - 2), QPoint(r - 2, b - 2), QPoint(r - 2, t)}));
}

// Returns where the image goes and cuts its room out of caption. With a margin of 3, a button 100
// wide and an image 16 wide, ST_ALIGN_HORIZ puts the image at 3 and starts the caption at 19;
// ST_ALIGN_HORIZ_RIGHT leaves the caption columns 3 to 80 and puts the image at 81.
QRect CButtonST::PrepareImageRect(bool hasCaption, const QRect &item, QRect &caption, const QSize &image) const
{
    const int w = image.width();
    const int h = image.height();
    QRect r(item.topLeft(), image);
    auto centreH = [&] { r.moveLeft(item.left() + (item.width() - w) / 2); };
    auto centreV = [&] { r.moveTop(item.top() + (item.height() - h) / 2); };
    switch (m_align) {
    case ST_ALIGN_HORIZ:
        if (hasCaption) {
            r.moveLeft(item.left() + m_margin.x());
            caption.setLeft(caption.left() + w + m_margin.x());
            centreV();
        } else {
            centreH();
            centreV();
        }
        break;
    case ST_ALIGN_VERT:
        centreH();
        if (hasCaption) {
            r.moveTop(item.top() + m_margin.y());
            caption.setTop(caption.top() + h);
        } else {
            centreV();
        }
        break;
    case ST_ALIGN_HORIZ_RIGHT:
        if (hasCaption) {
            const int right = caption.right() + 1 - caption.left() - m_margin.x() - w;
            caption.setLeft(m_margin.x());
            caption.setRight(right - 1);
            r.moveLeft(item.right() + 1 - m_margin.x() - w);
            centreV();
        } else {
            centreH();
        }
        break;
    default:
        break;
    }
    // A check button counts as pressed for as long as it is checked, so its image is not shifted.
    if (m_pressed && !m_checkButton)
        r.translate(m_pressedOffset);
    return r;
}

void CButtonST::DrawTheImage(QPainter *painter, bool hasCaption, const QRect &item, QRect &caption)
{
    // A check button shows the rest image while it is up, hot or not; an ordinary button only
    // while it is neither hot nor pressed.
    const bool useRest = !m_images[1].isNull() && !m_pressed && (m_checkButton || !m_hot);
    const QPixmap &image = useRest ? m_images[1] : m_images[0];
    // The main image sets the size even when the rest image is drawn, so the picture keeps its
    // place when the two swap.
    const QSize size = m_images[0].deviceIndependentSize().toSize();
    const QRect target = PrepareImageRect(hasCaption, item, caption, size);
    if (m_disabled) {
        QStyleOption opt;
        opt.initFrom(this);
        painter->drawPixmap(target, style()->generatedIconPixmap(QIcon::Disabled, image, &opt));
        return;
    }
    painter->drawPixmap(target, image);
}

void CButtonST::DrawTheText(QPainter *painter, const QString &caption, const QRect &, QRect &captionRect)
{
    if (m_pressed && !m_checkButton)
        captionRect.translate(m_pressedOffset);
    const int flags = Qt::TextWordWrap | Qt::AlignHCenter;
    // Wrapped text is measured first and the block then centred by hand, since the flags centre
    // only horizontally: 26 pixels of text in a room of 40 start 7 down.
    QRect measured = painter->fontMetrics().boundingRect(captionRect, flags, caption);
    measured.moveTo(captionRect.left() + (captionRect.width() - measured.width()) / 2,
                    captionRect.top() + (captionRect.height() - measured.height()) / 2);
    const QPalette &pal = palette();
    if (m_disabled) {
        // A light copy one pixel down and right, under a dark one, gives the engraved disabled
        // look.
        painter->setPen(pal.color(QPalette::Light));
        painter->drawText(measured.translated(1, 1), flags, caption);
        painter->setPen(pal.color(QPalette::Dark));
        painter->drawText(measured, flags, caption);
        return;
    }
    painter->setPen(pal.color(QPalette::ButtonText));
    painter->drawText(measured, flags, caption);
}

void CButtonST::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // These three fields must be set before the drawing calls that read them. A checked button, or
    // one whose menu is open, counts as pressed without the mouse.
    m_pressed = m_checkButton ? (isDown() || m_checked) : (isDown() || m_menuShown);
    m_focused = hasFocus();
    m_disabled = !isEnabled();
    QRect item = rect();
    if (m_transparent) {
        if (m_background.isNull() && parentWidget()) {
            // The parent's own pixels only: its children include this button.
            m_background = QPixmap(size());
            m_background.fill(Qt::transparent);
            parentWidget()->render(&m_background, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
        }
        painter.drawPixmap(0, 0, m_background);
    } else {
        OnDrawBackground(&painter, item);
    }
    OnDrawBorder(&painter, item);
    const QString caption = text();
    QRect captionRect = rect();
    // The image comes before the caption, because drawing it narrows captionRect for the text.
    if (!m_images[0].isNull())
        DrawTheImage(&painter, !caption.isEmpty(), rect(), captionRect);
    if (!caption.isEmpty())
        DrawTheText(&painter, caption, rect(), captionRect);
    if (m_focused && DrawsFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = item.adjusted(3, 3, -3, -3);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
