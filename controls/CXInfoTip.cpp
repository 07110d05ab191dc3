/*
 * Shows a balloon whose stem ends on an anchor point. Show stores the request and starts
 * m_showTimer; OnShowTimer drops it if the cursor has left, or else shapes and shows the window
 * and starts m_watchTimer, whose ticks hide it once the cursor is gone. m_showing is true from
 * Show until Hide, the waiting time included, and meanwhile SetIcon and Show do nothing, so an
 * icon has to be set before Show.
 */
#include "controls/CXInfoTip.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

CXInfoTip::CXInfoTip(QWidget *parent)
    : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // The tip neither takes activation nor catches the mouse, so the window below goes on working.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(SharedFont());
    ReadSystemColours();
    m_showTimer.setSingleShot(true);
    connect(&m_showTimer, &QTimer::timeout, this, &CXInfoTip::OnShowTimer);
    connect(&m_watchTimer, &QTimer::timeout, this, &CXInfoTip::OnWatchTimer);
}

CXInfoTip::~CXInfoTip() = default;

QFont &CXInfoTip::SharedFont()
{
    static QFont font = QApplication::font();
    return font;
}

CXInfoTip *CXInfoTip::Shared()
{
    // The QPointer turns null if the tip is deleted elsewhere, and the next call then makes a new
    // one.
    static QPointer<CXInfoTip> tip;
    if (!tip)
        tip = new CXInfoTip;
    return tip;
}

void CXInfoTip::ReadSystemColours()
{
    const QPalette pal = QApplication::palette();
    m_frame = pal.color(QPalette::Light);
    m_textColour = pal.color(QPalette::ToolTipText);
    m_background = pal.color(QPalette::ToolTipBase);
}

QPoint CXInfoTip::CursorPos() const
{
    return m_cursor ? m_cursor() : QCursor::pos();
}

bool CXInfoTip::IsMovedAway() const
{
    if (m_immediate)
        return false;
    const QPoint delta = CursorPos() - m_anchor;
    // The axes are tested separately: an offset of (10, 10) is still near, (11, 0) is away.
    return qAbs(delta.x()) > 10 || qAbs(delta.y()) > 10;
}

void CXInfoTip::Show(const QString &text, const QPoint *at, int side, bool immediate)
{
    if (m_showing)
        return;
    m_showing = true;
    m_anchor = at ? *at : CursorPos();
    if (side == 0) {
        m_leftSide = false;
    } else if (side == 1) {
        m_leftSide = true;
    } else {
        const QScreen *screen = QGuiApplication::primaryScreen();
        const int desktopWidth = screen ? screen->geometry().width() : 0;
        // On a desktop 1920 wide, an anchor at x 960 lets the balloon extend to the right, one at
        // 961 to the left.
        m_leftSide = m_anchor.x() > desktopWidth / 2;
    }
    m_text = text;
    m_immediate = immediate;
    m_showTimer.start(immediate ? 0 : m_showDelay);
}

void CXInfoTip::Hide()
{
    if (m_showing) {
        m_showTimer.stop();
        m_watchTimer.stop();
        hide();
        // Without this reset the next text would come up with the old icon.
        m_icon = QIcon();
        m_iconSize = QSize();
    }
    m_showing = false;
    m_immediate = false;
}

void CXInfoTip::SetIcon(const QIcon &icon, const QSize &size)
{
    if (m_showing)
        return;
    m_icon = icon;
    m_iconSize = icon.isNull() ? QSize() : QSize(qMin(size.width(), 255), qMin(size.height(), 255));
    update();
}

void CXInfoTip::SetColors(const QColor &frame, const QColor &text, const QColor &background)
{
    m_frame = frame;
    m_textColour = text;
    m_background = background;
}

void CXInfoTip::AddTool(QWidget *tool, const QString &text, const QIcon &icon)
{
    if (tool)
        m_tools.insert(tool, {text, icon});
}

void CXInfoTip::RemoveTool(QWidget *tool)
{
    m_tools.remove(tool);
}

void CXInfoTip::RelayEvent(QWidget *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove: {
        // m_anchor outlives Hide, so after a tip has gone the cursor must leave the old spot
        // before a tool's tip can start.
        if (m_immediate || !IsMovedAway())
            return;
        const QPoint cursor = CursorPos();
        QWidget *under = QApplication::widgetAt(cursor);
        const auto tool = m_tools.constFind(under);
        if (!under || tool == m_tools.constEnd()) {
            Hide();
            return;
        }
        SetIcon(tool->icon);
        Show(tool->text, &cursor, -1, false);
        return;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (!m_immediate)
            Hide();
        return;
    default:
        return;
    }
}

QRect CXInfoTip::BodyRect() const
{
    const QFontMetrics metrics(font());
    QRect r = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, m_text);
    // Padding is 12 at each side and 10 above and below: text of 100 by 16 gives a body of 124 by
    // 36, and a 16 by 16 icon widens it to 145.
    int w = r.width() + 24;
    int h = r.height() + 20;
    if (!m_iconSize.isEmpty()) {
        w += m_iconSize.width() + 5;
        h = qMax(h, m_iconSize.height());
    }
    return QRect(0, 0, w, h);
}

QPainterPath CXInfoTip::Shape() const
{
    const QRect body = BodyRect();
    const int w = body.width();
    const int h = body.height();
    QPainterPath path;
    path.addRoundedRect(QRectF(body), 6, 5);
    // The stem's base lies 10 pixels inside the body, so that united() merges both into one
    // outline.
    QPolygonF stem;
    if (m_leftSide)
        stem << QPointF(w - 12, h - 10) << QPointF(w - 12, h + 15) << QPointF(w - 37, h - 10);
    else
        stem << QPointF(12, h - 10) << QPointF(12, h + 15) << QPointF(37, h - 10);
    QPainterPath stemPath;
    stemPath.addPolygon(stem);
    stemPath.closeSubpath();
    return path.united(stemPath);
}

QPoint CXInfoTip::TextOrigin() const
{
    return m_iconSize.isEmpty() ? QPoint(12, 10) : QPoint(m_iconSize.width() + 17, 10);
}

void CXInfoTip::OnShowTimer()
{
    if (IsMovedAway()) {
        Hide();
        return;
    }
    const QRect body = BodyRect();
    const int w = body.width();
    const int fullHeight = body.height() + 25;
    // Puts the stem's end on the anchor. With a body of 124 by 36 and the anchor at (500, 400),
    // the window goes to (488, 349), and the stem's end at (12, 51) in it lands on (500, 400).
    const int left = m_leftSide ? m_anchor.x() - w + 12 : m_anchor.x() - 12;
    const int top = m_anchor.y() - fullHeight + 10;
    setGeometry(left, top, w, fullHeight);
    setMask(QRegion(Shape().toFillPolygon().toPolygon()));
    show();
    raise();
    // An immediate tip has 3 seconds before its first cursor check; clearing m_immediate
    // afterwards lets that check and mouse events take it down.
    m_watchTimer.start(m_immediate ? 3000 : 500);
    m_immediate = false;
}

void CXInfoTip::OnWatchTimer()
{
    if (IsMovedAway()) {
        Hide();
        return;
    }
    emit watchTicked();
}

void CXInfoTip::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ReadSystemColours();
}

void CXInfoTip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = Shape();
    painter.fillPath(shape, m_background);
    // The wide line goes first, so the thin one drawn over its middle keeps a rim of the frame
    // colour.
    painter.setPen(QPen(m_frame, 3));
    painter.drawPath(shape);
    painter.setPen(QPen(m_textColour, 1));
    painter.drawPath(shape);
    if (!m_iconSize.isEmpty())
        m_icon.paint(&painter, QRect(QPoint(12, 10), m_iconSize));
    painter.setPen(m_textColour);
    const QPoint origin = TextOrigin();
    painter.drawText(QRect(origin, QSize(width(), height())), Qt::AlignLeft | Qt::AlignTop, m_text);
}
