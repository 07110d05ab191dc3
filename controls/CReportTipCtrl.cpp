/*
 * Lays a small window with the full text over a cell that cuts it off. Show measures the text,
 * places the window and starts the timer, whose FadeStep calls raise the opacity until it is full.
 * Mouse and key events that reach the tip hide it first and are then sent to the owner, which thus
 * reacts as if the tip were not there; moves within the cell are swallowed.
 */
#include "controls/CReportTipCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>

CReportTipCtrl::CReportTipCtrl(QWidget *owner, int spacing)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint)
    , m_owner(owner)
    , m_spacing(spacing)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setMouseTracking(true);
    m_fade.setInterval(20);
    connect(&m_fade, &QTimer::timeout, this, &CReportTipCtrl::FadeStep);
}

bool CReportTipCtrl::Show(const QRect &rect, const QString &text, const QFont *font)
{
    // Without a focus widget in the application no tip appears. Hide keeps m_last, so the same
    // rectangle is refused until a different one has been asked for.
    if (!m_owner || rect.isEmpty() || !QApplication::focusWidget() || rect == m_last) {
        Hide();
        return false;
    }
    m_last = rect;
    m_font = font ? *font : m_owner->font();
    const int textWidth = QFontMetrics(m_font).horizontalAdvance(text);
    if (textWidth <= rect.width()) {
        Hide();
        return false;
    }
    m_text = text;
    const QRect screen(m_owner->mapToGlobal(rect.topLeft()), rect.size());
    // For text 150 wide in a cell 100 wide with spacing 5, the window starts 5 left of the cell
    // and is 160 wide, leaving 5 on both sides of the text.
    setGeometry(screen.adjusted(-m_spacing, -1, textWidth - rect.width() + m_spacing, 1));
    // The cell's area in the tip's own coordinates, slightly enlarged. It leaves out the
    // overhanging text, so moving the pointer onto that part hides the tip.
    m_stay = rect.adjusted(-1 - m_spacing, -1, 1 + m_spacing, 1).translated(m_owner->mapToGlobal(QPoint())
                                                                              - geometry().topLeft());
    // Zero before show, so the window does not flash at full opacity.
    m_opacity = 0;
    ApplyOpacity();
    show();
    raise();
    update();
    m_fade.start();
    return true;
}

void CReportTipCtrl::Hide()
{
    m_fade.stop();
    m_opacity = 0;
    if (isVisible())
        hide();
}

void CReportTipCtrl::FadeStep()
{
    m_opacity += 10;
    // Step 25 reaches 250; step 26 would give 260, so it is capped at 255 and the timer stops.
    if (m_opacity > 254) {
        m_opacity = 255;
        m_fade.stop();
    }
    ApplyOpacity();
}

void CReportTipCtrl::ApplyOpacity()
{
    setWindowOpacity(m_opacity / 255.0);
}

void CReportTipCtrl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::ToolTipBase));
    p.setPen(palette().color(QPalette::ToolTipText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.setFont(m_font);
    p.drawText(rect().adjusted(m_spacing, 1, 0, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

// Hands a mouse event to the owner at the same screen point.
void CReportTipCtrl::PassOn(QEvent::Type type, QMouseEvent *event)
{
    if (!m_owner)
        return;
    const QPointF global = event->globalPosition();
    QMouseEvent copy(type, m_owner->mapFromGlobal(global), global, event->button(), event->buttons(),
                     event->modifiers());
    QApplication::sendEvent(m_owner, &copy);
}

void CReportTipCtrl::mouseMoveEvent(QMouseEvent *event)
{
    if (m_stay.contains(event->position().toPoint()))
        return;
    Hide();
    PassOn(QEvent::MouseMove, event);
}

void CReportTipCtrl::mousePressEvent(QMouseEvent *event)
{
    Hide();
    QEvent::Type type = QEvent::MouseButtonPress;
    if (event->button() == Qt::LeftButton) {
        // A left press soon after the previous one is passed on as a double click, judged by the
        // tip's own timer.
        const bool quick = m_lastPress.isValid()
            && m_lastPress.elapsed() < QGuiApplication::styleHints()->mouseDoubleClickInterval();
        if (quick)
            type = QEvent::MouseButtonDblClick;
        m_lastPress.start();
    }
    PassOn(type, event);
}

void CReportTipCtrl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt's double click takes the same path, so that timer alone decides which type the owner
    // receives.
    mousePressEvent(event);
}

void CReportTipCtrl::keyPressEvent(QKeyEvent *event)
{
    Hide();
    if (m_owner)
        QApplication::sendEvent(m_owner, event);
}
