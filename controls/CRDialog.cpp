/*
 * A resizable dialog base that moves and stretches its controls with the window and can keep its
 * placement between runs. Each anchored control is stored as two corners, each a percentage of the
 * dialog's size plus a fixed offset, and ArrangeLayout recomputes the rectangles on every resize.
 * That, the size limits and the grip take effect only after OnInitDialog. EnableSaveRestore loads
 * a stored placement at once and has it saved when the dialog hides or is destroyed.
 */
#include "controls/CRDialog.h"

#include "controls/ControlsProfile.h"
#include "controls/DialogTemplate.h"

#include <QHideEvent>
#include <QLabel>
#include <QResizeEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>

namespace {

// Reads one "%d" the way a scan does: blanks, optional sign, digits.
bool scanInt(const QString &text, int &pos, int &value)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
    // start includes the sign and digits does not, so a sign alone is refused. For " -12,5" the
    // scan gives -12 and leaves pos at 4, on the comma.
    const int start = pos;
    if (pos < text.size() && (text.at(pos) == u'-' || text.at(pos) == u'+'))
        ++pos;
    const int digits = pos;
    while (pos < text.size() && text.at(pos).isDigit())
        ++pos;
    if (pos == digits)
        return false;
    // A number too large for an int, such as 3000000000, is refused here.
    bool ok = false;
    value = text.mid(start, pos - start).toInt(&ok);
    return ok;
}

} // namespace

CRDialog::CRDialog(QWidget *parent)
    : QDialog(parent)
{
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_gripSize = QSize(extent, extent);
    m_grip = new QSizeGrip(this);
    m_grip->resize(m_gripSize);
    // It has a corner to sit in once the dialog is laid out; shown before,
    // it sat in the top left corner.
    m_grip->hide();
}

CRDialog::~CRDialog()
{
    // A dialog already hidden was saved by hideEvent. One destroyed while visible must be saved
    // now, because the base destructor no longer reaches this class's hideEvent.
    if (m_savePlacement && isVisible())
        SaveWindowPlacement();
    qDeleteAll(m_anchors);
}

// Call it when the dialog has its starting size, which is taken as the minimum track size. The
// flag has to be set before ApplyTrackLimits, which returns early without it.
bool CRDialog::OnInitDialog()
{
    UpdateGripRect();
    m_minTrackSize = size();
    m_initialised = true;
    ApplyTrackLimits();
    return true;
}

QWidget *CRDialog::GetDlgItem(int id) const
{
    return DialogTemplate::item(this, id);
}

void CRDialog::AddAnchor(int id, QSize topLeft, QSize bottomRight)
{
    if (QWidget *window = GetDlgItem(id))
        AddAnchorWnd(window, topLeft, bottomRight);
}

int CRDialog::Percent(int extent, int percent)
{
    // Product first, then a division that truncates toward zero.
    return extent * percent / 100;
}

// Records where the control is now, relative to the dialog's present size, so both must be final
// before the call. In a dialog 400 wide, a control from 300 to 380 with both corners at 100
// percent gets the offsets -100 and -20; at a width of 500 ArrangeLayout puts it from 400 to 480.
// A control added twice gets two entries.
void CRDialog::AddAnchorWnd(QWidget *window, QSize topLeft, QSize bottomRight)
{
    if (!window)
        return;
    auto *layout = new Layout;
    layout->window = window;
    layout->adjustHScroll = false; // list views scroll themselves here
    layout->needsRefresh = qobject_cast<QLabel *>(window) != nullptr;
    // With a single anchor both corners follow the same point, so the control moves but keeps its
    // size.
    if (bottomRight == ANCHOR_NONE)
        bottomRight = topLeft;
    const int w = width();
    const int h = height();
    const QRect r = window->geometry();
    layout->topLeft = topLeft;
    layout->bottomRight = bottomRight;
    layout->topLeftOffset = QSize(r.left() - Percent(w, topLeft.width()), r.top() - Percent(h, topLeft.height()));
    // Exclusive right and bottom edges, as the placement arithmetic expects.
    layout->bottomRightOffset = QSize(r.left() + r.width() - Percent(w, bottomRight.width()),
                                      r.top() + r.height() - Percent(h, bottomRight.height()));
    m_anchors.append(layout);
}

// Takes away only the first entry for the control, which stays where it is and no longer follows
// the dialog's size.
void CRDialog::RemoveAnchor(int id)
{
    QWidget *window = GetDlgItem(id);
    if (!window)
        return;
    for (int i = 0; i < m_anchors.size(); ++i) {
        if (m_anchors.at(i)->window == window) {
            delete m_anchors.takeAt(i);
            return;
        }
    }
}

void CRDialog::ArrangeLayout()
{
    UpdateGripRect();
    const int w = width();
    const int h = height();
    for (Layout *layout : std::as_const(m_anchors)) {
        if (!layout->window)
            continue;
        const int left = Percent(w, layout->topLeft.width()) + layout->topLeftOffset.width();
        const int top = Percent(h, layout->topLeft.height()) + layout->topLeftOffset.height();
        const int right = Percent(w, layout->bottomRight.width()) + layout->bottomRightOffset.width();
        const int bottom = Percent(h, layout->bottomRight.height()) + layout->bottomRightOffset.height();
        const QRect next(left, top, right - left, bottom - top);
        if (next != layout->window->geometry())
            layout->window->setGeometry(next);
    }
    // Labels are repainted in a second pass, after all the controls have reached their new places.
    for (Layout *layout : std::as_const(m_anchors)) {
        if (layout->window && layout->needsRefresh)
            layout->window->update();
    }
}

void CRDialog::UpdateGripRect()
{
    m_gripRect = QRect(width() - m_gripSize.width(), height() - m_gripSize.height(), m_gripSize.width(),
                       m_gripSize.height());
    m_grip->setGeometry(m_gripRect);
    // Keeps the grip above controls that reach into the corner.
    m_grip->raise();
    m_grip->setVisible(m_showGrip);
}

void CRDialog::ShowSizeGrip(bool show)
{
    if (show == m_showGrip)
        return;
    m_showGrip = show;
    // Before initialisation the grip stays hidden; the wish is kept in m_showGrip, and
    // UpdateGripRect applies it later.
    m_grip->setVisible(show && m_initialised);
}

void CRDialog::SetMinTrackSize(const QSize &size)
{
    m_minTrackSize = size;
    m_useMinTrack = true;
    ApplyTrackLimits();
}

void CRDialog::ResetMinTrackSize()
{
    m_useMinTrack = false;
    ApplyTrackLimits();
}

void CRDialog::SetMaxTrackSize(const QSize &size)
{
    m_maxTrackSize = size;
    m_useMaxTrack = true;
    ApplyTrackLimits();
}

void CRDialog::ResetMaxTrackSize()
{
    m_useMaxTrack = false;
    ApplyTrackLimits();
}

void CRDialog::SetMaximizedRect(const QRect &rect)
{
    m_maxPosition = rect.topLeft();
    m_maxSize = rect.size();
    m_useMaxRect = true;
}

void CRDialog::ResetMaximizedRect()
{
    m_useMaxRect = false;
}

void CRDialog::ApplyTrackLimits()
{
    // Nothing is limited before initialisation.
    if (!m_initialised)
        return;
    // A limit not in use is set to Qt's widest value, which also lifts one that was set earlier.
    setMinimumSize(m_useMinTrack ? m_minTrackSize : QSize(0, 0));
    setMaximumSize(m_useMaxTrack ? m_maxTrackSize : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void CRDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (m_initialised)
        ArrangeLayout();
}

void CRDialog::hideEvent(QHideEvent *event)
{
    // Spontaneous hides come from the window system, for example on minimising, and are not the
    // end of the dialog, so they save nothing.
    if (m_savePlacement && !event->spontaneous())
        SaveWindowPlacement();
    QDialog::hideEvent(event);
}

void CRDialog::EnableSaveRestore(const QString &section, const QString &entry)
{
    m_section = section;
    m_entry = entry;
    m_savePlacement = true;
    // Section and entry must be set by now, since they name the text to load.
    LoadWindowPlacement();
}

QString CRDialog::PlacementText() const
{
    // A maximised or minimised window stores the rectangle it would return to, not the one it has
    // now.
    const QRect normal = (isMaximized() || isMinimized()) ? normalGeometry() : geometry();
    int showCmd = 1;
    if (isMinimized())
        showCmd = 2;
    else if (isMaximized())
        showCmd = 3;
    // 2 marks a window that was minimised from the maximised state.
    const int flags = (isMinimized() && (windowState() & Qt::WindowMaximized)) ? 2 : 0;
    // Right and bottom are exclusive edges: a normal window at 10,20 with a size of 300 by 200
    // gives "10,20,310,220,1,0".
    return QStringLiteral("%1,%2,%3,%4,%5,%6")
        .arg(normal.left())
        .arg(normal.top())
        .arg(normal.left() + normal.width())
        .arg(normal.top() + normal.height())
        .arg(showCmd)
        .arg(flags);
}

// Reads the text that PlacementText writes. All six numbers must be there, though the last one
// does not affect the window. Everything is parsed and checked before the first change, so a
// refused text leaves the window as it was.
bool CRDialog::ApplyPlacementText(const QString &text)
{
    int numbers[6];
    int pos = 0;
    for (int i = 0; i < 6; ++i) {
        if (i > 0) {
            if (pos >= text.size() || text.at(pos) != u',')
                return false;
            ++pos;
        }
        if (!scanInt(text, pos, numbers[i]))
            return false;
    }
    const QRect normal(numbers[0], numbers[1], numbers[2] - numbers[0], numbers[3] - numbers[1]);
    // A stored rectangle without area would leave an unusable window.
    if (normal.width() <= 0 || normal.height() <= 0)
        return false;
    // The geometry comes before the state, so that a maximised window has this rectangle to go
    // back to.
    setGeometry(normal);
    switch (numbers[4]) {
    case 3:
        setWindowState(Qt::WindowMaximized);
        break;
    // PlacementText writes only 2 for a minimised window; 6 and 7 are accepted as minimised as
    // well.
    case 2:
    case 6:
    case 7:
        setWindowState(Qt::WindowMinimized);
        break;
    default:
        setWindowState(Qt::WindowNoState);
        break;
    }
    return true;
}

// With nothing stored, or a text that cannot be read, the dialog keeps its present place.
void CRDialog::LoadWindowPlacement()
{
    const QString text = ControlsProfile::getString(m_section, m_entry);
    if (text.isEmpty())
        return;
    ApplyPlacementText(text);
}

void CRDialog::SaveWindowPlacement()
{
    ControlsProfile::writeString(m_section, m_entry, PlacementText());
}
