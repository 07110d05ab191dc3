#include "gui/CPanelTab.h"

#include "controls/CXInfoTip.h"
#include "controls/DialogHelpers.h"
#include "controls/ITalInterface.h"
#include "gui/CTipMsg.h"

#include <QMouseEvent>
#include <QRegularExpression>

#include <utility>

namespace {

// The tab pictures every strip starts with, by index: a page, the
// favourites, the history, a web page (the default), the sessions, the
// feeds, a folder, a search and a document.
const char *const kImages[] = {"text-x-generic", "starred",   "document-open-recent",
                               "web-browser",    "folder-open", "application-rss+xml",
                               "folder-remote",  "edit-find", "document-properties"};

QTabBar::Shape ShapeOf(int placement)
{
    switch (placement) {
    case CPanelTab::TabsBottom:
        return QTabBar::RoundedSouth;
    case CPanelTab::TabsLeft:
        return QTabBar::RoundedWest;
    case CPanelTab::TabsRight:
        return QTabBar::RoundedEast;
    default:
        return QTabBar::RoundedNorth;
    }
}

} // namespace

CPanelTab::CPanelTab(QWidget *parent) : CEnTabCtrl(parent)
{
}

const QList<QIcon> &CPanelTab::Images() const
{
    if (m_images.isEmpty()) {
        for (const char *name : kImages)
            m_images.append(QIcon(QStringLiteral(":/gui/pictures/16/%1.png").arg(QLatin1String(name))));
    }
    return m_images;
}

bool CPanelTab::Create(QWidget *parent, ITalInterface *owner, int placement, int id)
{
    m_owner = owner;
    m_id = id;
    SetItemMargin(3);
    setParent(parent);
    SetPlacement(placement);
    setIconSize(QSize(16, 16));
    setExpanding(false);
    setUsesScrollButtons(true);
    // Labels stay whole; the strip scrolls instead.
    setElideMode(Qt::ElideNone);
    setDrawBase(true);
    // A right click asks the owner; it goes no further up.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // A pointer resting on a tab, no button down, shows the tab's tip.
    setMouseTracking(true);
    DialogHelpers::SetWindowFont(this, nullptr);
    connect(this, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            Ask(SelectionChanged);
    });
    return createHandle() != 0;
}

void CPanelTab::SetPlacement(int placement)
{
    m_placement = placement;
    setShape(ShapeOf(placement));
    update();
}

int CPanelTab::AddIcon(const QIcon &icon)
{
    if (icon.isNull())
        return -1;
    Images();
    m_images.append(icon);
    return int(m_images.size()) - 1;
}

QString CPanelTab::FormatLabel(const QString &text, int length)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    QString label = text.trimmed();
    label.remove(scheme);
    if (label.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        label.remove(0, 4);
    if (length > 0 && label.size() > length)
        label = label.left(length) + QLatin1String("...");
    return label.trimmed();
}

int CPanelTab::Ask(int code, void *data)
{
    return m_owner ? m_owner->Invoke(m_id, code, data) : 1;
}

bool CPanelTab::event(QEvent *event)
{
    // A press, or a move away from where the tip points, takes the tip away.
    CXInfoTip::Shared()->RelayEvent(this, event);
    // The tabs' tips are the program's own, never the style's.
    if (event->type() == QEvent::ToolTip)
        return true;
    return CEnTabCtrl::event(event);
}

Platform::LResult CPanelTab::messageProc(quint32 msg, Platform::WParam, Platform::LParam)
{
    if (msg != PendingMove)
        return 0;
    MoveToHover();
    return 1;
}

// While no button is down and no tip is up, the tab under the pointer
// shows the owner's tip after the tip's delay.
void CPanelTab::ShowTabTip(const QPoint &point, const QPoint &globalPoint)
{
    CXInfoTip *tip = CXInfoTip::Shared();
    if (tip->IsShowing())
        return;
    const int index = tabAt(point);
    if (index < 0)
        return;
    MessageCode::CTipMsg record;
    record.index = index;
    if (Ask(TabTip, &record) != 0 || record.text.isEmpty())
        return;
    tip->SetIcon(record.icon);
    tip->Show(record.text, &globalPoint);
}

void CPanelTab::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        Ask(RightClick);
        return;
    }
    if (!m_buttonDown && !m_moving) {
        const int index = tabAt(event->position().toPoint());
        if (index >= 0) {
            m_buttonDown = true;
            if (index != m_lastMoved)
                m_dragSource = index;
        }
    }
    CEnTabCtrl::mousePressEvent(event);
}

void CPanelTab::mouseReleaseEvent(QMouseEvent *event)
{
    m_buttonDown = false;
    if (!m_moving) {
        m_dragSource = -1;
        m_hover = -1;
        m_lastMoved = -1;
    }
    CEnTabCtrl::mouseReleaseEvent(event);
}

// A drag over another tab asks the owner to move the page; the strip never
// reorders tabs by itself.
void CPanelTab::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_buttonDown) {
        ShowTabTip(event->position().toPoint(), event->globalPosition().toPoint());
        CEnTabCtrl::mouseMoveEvent(event);
        return;
    }
    if (m_moving) {
        CEnTabCtrl::mouseMoveEvent(event);
        return;
    }
    m_hover = tabAt(event->position().toPoint());
    MoveToHover();
}

void CPanelTab::MoveToHover()
{
    if (!m_buttonDown || m_moving)
        return;
    if (m_hover < 0 || m_dragSource < 0 || m_hover == m_dragSource || m_hover == m_lastMoved)
        return;
    m_moving = true;
    std::pair<int, int> move(m_dragSource, m_hover);
    if (Ask(TabMoved, &move) == 0) {
        m_lastMoved = m_dragSource;
        m_dragSource = m_hover;
    }
    m_moving = false;
}
