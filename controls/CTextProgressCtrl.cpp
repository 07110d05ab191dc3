/*
 * Keeps its own range and position beside those of QProgressBar and paints bar and text from them
 * alone. Setters store a value and request a repaint; all stepping goes through SetPosition.
 */
#include "controls/CTextProgressCtrl.h"

#include <QPainter>

CTextProgressCtrl::CTextProgressCtrl(QWidget *parent)
    : QProgressBar(parent)
{
    setTextVisible(false);
}

void CTextProgressCtrl::SetRange32(int lower, int upper)
{
    m_lower = lower;
    m_upper = upper;
    setRange(lower, upper);
    update();
}

int CTextProgressCtrl::SetPosition(int pos)
{
    const int previous = m_pos;
    m_pos = pos;
    // QProgressBar::setValue paints at once; the step is painted with the
    // window's next update instead, together with whatever else changed.
    const bool updating = updatesEnabled();
    if (updating)
        setUpdatesEnabled(false);
    // Only the base class gets the bounded value: in 0..100, position 150 sets it to 100 while
    // m_pos stays 150 and the text reads "150%".
    setValue(qBound(qMin(m_lower, m_upper), pos, qMax(m_lower, m_upper)));
    if (updating)
        setUpdatesEnabled(true);
    // Needed even when the bounded value did not change, since m_pos and the text may have.
    update();
    return previous;
}

int CTextProgressCtrl::DeltaPos(int delta)
{
    return SetPosition(m_pos + delta);
}

int CTextProgressCtrl::SetStepSize(int step)
{
    const int previous = m_step;
    m_step = step;
    return previous;
}

int CTextProgressCtrl::StepIt()
{
    // Nothing wraps at the upper end: with the defaults the eleventh step reaches 110.
    return SetPosition(m_pos + m_step);
}

QColor CTextProgressCtrl::SetBarColor(const QColor &colour)
{
    const QColor previous = m_bar;
    m_bar = colour;
    update();
    return previous;
}

QColor CTextProgressCtrl::SetBkColor(const QColor &colour)
{
    const QColor previous = m_bk;
    m_bk = colour;
    update();
    return previous;
}

QString CTextProgressCtrl::DisplayText() const
{
    if (!m_windowText.isEmpty())
        return m_windowText;
    if (m_upper == m_lower)
        return QStringLiteral("0%");
    // Multiplied in 64 bits to avoid overflow, and rounded toward zero: 75 in 50..150 gives 25.
    const qint64 percent = qint64(m_pos - m_lower) * 100 / (m_upper - m_lower);
    return QString::number(percent) + u'%';
}

void CTextProgressCtrl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor bar = m_bar.isValid() ? m_bar : palette().color(QPalette::Highlight);
    const QColor bk = m_bk.isValid() ? m_bk : palette().color(QPalette::Base);
    const QRect r = rect();
    painter.fillRect(r, bk);
    const int span = m_upper - m_lower;
    // An empty range fills nothing. At width 200, position 150 of 0..100 gives 300, cut to 200.
    const int clamped = qBound(0, span ? int(qint64(m_pos - m_lower) * r.width() / span) : 0, r.width());
    const QRect filled(r.left(), r.top(), clamped, r.height());
    painter.fillRect(filled, bar);
    if (!m_showText)
        return;
    const QString text = DisplayText();
    painter.save();
    // The text is drawn twice at the same place, clipped to the filled and then to the empty part.
    // Without a set text colour each half takes the other part's colour, so letters crossing the
    // edge stay readable.
    painter.setClipRect(filled);
    painter.setPen(m_textColour.isValid() ? m_textColour : bk);
    painter.drawText(r, Qt::AlignCenter, text);
    // right() is left plus width minus 1, so with nothing filled this starts at the left edge and
    // covers the whole bar.
    painter.setClipRect(QRect(filled.right() + 1, r.top(), r.width() - clamped, r.height()));
    painter.setPen(m_textColour.isValid() ? m_textColour : bar);
    painter.drawText(r, Qt::AlignCenter, text);
    painter.restore();
}
