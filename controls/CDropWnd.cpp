/*
 * Hosts the list, scroll bar and size grip in a window that never takes the focus from the combo
 * box. Create must run once before showing; after that SetItems or Reuse refills the same window
 * and places it anew. Placement gathers the measurements and ComputeGeometry turns them into a
 * rectangle. While shown, an application-wide event filter watches for presses elsewhere, and
 * closing is always left to the owner through a queued call.
 */
#include "controls/CDropWnd.h"

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CDropListBox.h"
#include "controls/CDropScrollBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSizeGrip>
#include <QStyle>

CDropWnd::CDropWnd(CAutoComboBoxCtrl *owner, const ListItems &items, int styleFlags)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
    , m_owner(owner)
    , m_items(items)
    , m_style(styleFlags)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("dropWindow"));
}

CDropWnd::~CDropWnd()
{
    // Destroying a window that still shows does not reach this class's hideEvent, so the filter is
    // removed here too.
    qApp->removeEventFilter(this);
}

// Works in coordinates relative to the screen's corner and adds the corner back at the end, so it
// also holds on a second monitor.
QRect CDropWnd::ComputeGeometry(const GeometryInput &in)
{
    const int h = qMax(1, in.rowHeight);
    const int n = in.itemCount;
    const int l = n * h;
    const int r = in.rowLimit;
    const int sw = in.screen.width();
    const int sh = in.screen.height();
    const int y = in.combo.bottom() + 1 - in.screen.top();
    const int t = in.combo.top() - in.screen.top();
    const int sb = in.scrollExtent;
    const bool limited = r != -1 && r <= n;
    int top = 0;
    int height = 0;
    // Goes above when too few whole rows fit below. With a screen height of 1080, y at 1000 and
    // rows of 18, 80 / 18 gives 4, less than 5. For a combo top at 978 and a limit of 10 rows, the
    // window then gets top 798 and height 180. Near the screen's top it is cut to the space there.
    if ((sh - y) / h < in.minRowsBelow) {
        if (limited) {
            top = qMax(0, t - r * h);
            height = t - top;
        } else {
            top = qMax(0, t - l);
            height = qMin(l, t - top);
        }
    } else {
        top = y;
        if (limited)
            height = qMin(r * h, sh - y);
        else
            height = (y + l > sh) ? sh - y : qMax(l, sb);
    }
    int width = in.clientWidth;
    if (width - sb <= sb + 9)
        width = sb + 9;
    int x = in.combo.left() - in.screen.left();
    // A window that would pass the right edge is moved left: x 1800 and width 200 on a 1920 screen
    // give x 1720.
    if (x + width > sw)
        x = qMax(0, sw - width);
    if (x == 0 && width > sw)
        width = sw;
    return QRect(x + in.screen.left(), top + in.screen.top(), width, height);
}

void CDropWnd::Create()
{
    m_scrollBar = new CDropScrollBar(this);
    m_list = new CDropListBox(m_owner, this);
    m_list->SetCtrlStyle(m_style);
    for (const ListItem &item : std::as_const(m_items))
        m_list->AddItem(item);
    m_grip = new QSizeGrip(this);
    // All three children must exist by now: Placement asks the list for its row height, and
    // resizeEvent lays out the scroll bar and grip as soon as there is a list.
    setGeometry(Placement());
    m_scrollBar->Attach(m_list);
}

void CDropWnd::SetItems(const ListItems &items)
{
    m_items = items;
    // Before Create the rows are only stored, and Create adds them.
    if (!m_list)
        return;
    m_list->SetItems(items);
    setGeometry(Placement());
}

void CDropWnd::Reuse(const ListItems &items, int styleFlags)
{
    m_style = styleFlags;
    if (m_list)
        m_list->SetCtrlStyle(styleFlags);
    SetItems(items);
}

QRect CDropWnd::Placement() const
{
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    GeometryInput in;
    const QPoint origin = m_owner->mapToGlobal(QPoint(0, 0));
    in.combo = QRect(origin, m_owner->size());
    in.clientWidth = m_owner->width();
    in.rowHeight = m_list->RowHeight();
    in.itemCount = m_items.size();
    in.rowLimit = m_owner->GetMaxVisibleItems();
    in.minRowsBelow = m_owner->GetMinRowsBelow();
    QScreen *screen = m_owner->screen() ? m_owner->screen() : QGuiApplication::primaryScreen();
    in.screen = screen->geometry();
    in.scrollExtent = sb;
    return ComputeGeometry(in);
}

void CDropWnd::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_list)
        return;
    const int sb = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    m_list->setGeometry(0, 0, width() - sb, height());
    // The bar stops short of the bottom by its own width, which leaves a square corner for the
    // grip.
    m_scrollBar->setGeometry(width() - sb, 0, sb, height() - sb);
    m_grip->setGeometry(width() - sb, height() - sb, sb, sb);
}

// Presses beyond the window are watched only while it shows: a hidden
// window kept for the next opening must not take them.
void CDropWnd::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    qApp->installEventFilter(this);
}

void CDropWnd::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    qApp->removeEventFilter(this);
}

void CDropWnd::CloseUp()
{
    QMetaObject::invokeMethod(m_owner, [owner = m_owner] { owner->OnCloseDropDown(); }, Qt::QueuedConnection);
}

bool CDropWnd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ApplicationDeactivate) {
        CloseUp();
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    // Qt offers a press to the native window object before the widget. That object is no QWidget,
    // so it passes here and the decision falls at the widget.
    if (!widget || widget->window() == this)
        return false;
    // A press anywhere beyond the drop-down only closes it, as a captured
    // mouse would.
    CloseUp();
    return true;
}
