#include "panels/CHistory.h"

#include "controls/CXInfoTip.h"
#include "core/messages/CommandIds.h"
#include "core/messages/HistoryMessages.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/history/CHistoryManager.h"
#include "core/text/TextIds.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "panels/CTalPanel.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QMouseEvent>

#include <ctime>
#include <utility>

using WinMsgCom::TalUrl;
namespace ViewCommands = Command::HistoryView;

namespace {

constexpr int RequestTimeoutMs = 2000;
constexpr int KeyRole = Qt::UserRole;
// The picture a group shows closed.
constexpr int ImageRole = Qt::UserRole + 1;

QDate LocalDay(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(seconds).toLocalTime().date();
}

// Group labels follow the environment's strftime formats, in local time.
QString FormatTime(qint64 seconds, const QString &format)
{
    const std::time_t time = std::time_t(seconds);
    std::tm local{};
    if (!localtime_r(&time, &local))
        return {};
    char text[256];
    const size_t length = std::strftime(text, sizeof text, format.toLocal8Bit().constData(), &local);
    return QString::fromLocal8Bit(text, qsizetype(length));
}

// Days and months are grouped by their date, so one day of two years is two groups.
QString DayKey(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

QString MonthKey(const QDate &day)
{
    return day.toString(QStringLiteral("yyyy-MM"));
}

// The store answers in a copy of the container, so a late answer never
// writes into this one.
template<CHistoryManager::Request Code, typename T>
bool AskHistory(T &container)
{
    const Platform::Hwnd frame = WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMainFrame);
    Platform::LResult result = 0;
    return WinMsgCom::AskInTime(frame, Message::MainFrame::History.With<Code>(), container, RequestTimeoutMs, &result)
        && result == 1;
}

int Normalized(int view)
{
    return view >= CHistory::ViewByDate && view < CHistory::ViewByMonth ? view : CHistory::ViewByMonth;
}

bool IsDated(int view)
{
    return view == CHistory::ViewByDate || view == CHistory::ViewByToday
        || view == CHistory::ViewByMonth;
}

} // namespace

CHistory::CHistory(QWidget *parent) : QTreeWidget(parent), ITalPanel(false)
{
    setObjectName(QStringLiteral("CHistory"));
    m_label = GetLangString(Text::HistoryPanel);
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::StyledPanel);
    setMouseTracking(true);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem *item) {
        BuildGroup(item);
        if (item->data(0, ImageRole).toInt() == SiteImage)
            item->setIcon(0, Image(SiteOpenImage));
    });
    connect(this, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
        if (item->data(0, ImageRole).toInt() == SiteImage)
            item->setIcon(0, Image(SiteImage));
    });
    createHandle();
}

CHistory::~CHistory()
{
    CHistoryManager::UnregisterHistoryWindow(handle());
}

// A page without a title shows its address in display form.
QString CHistory::Label(const TalUrl &record)
{
    if (!record.GetLabel().isEmpty())
        return record.GetLabel();
    TalUrl shown(record);
    shown.TrimHref();
    return shown.GetHref();
}

int CHistory::ViewCommand(int view)
{
    switch (Normalized(view)) {
    case ViewByDate:
        return ViewCommands::ByDate;
    case ViewBySite:
        return ViewCommands::BySite;
    case ViewByHits:
        return ViewCommands::ByVisits;
    case ViewByToday:
        return ViewCommands::Today;
    case ViewSessionHistory:
        return ViewCommands::ThisSession;
    default:
        return ViewCommands::ByMonth;
    }
}

int CHistory::CommandView(int command)
{
    for (int view = ViewByDate; view <= ViewByMonth; ++view) {
        if (ViewCommand(view) == command)
            return view;
    }
    return NoView;
}

QIcon CHistory::Image(int image)
{
    static const QList<QIcon> images = [] {
        QList<QIcon> icons;
        for (const char *name : {"document-open-recent", "view-grid", "folder-remote", "folder-open", "web-browser",
                                 "view-app-grid"})
            icons.append(QIcon(QStringLiteral(":/gui/pictures/16/") + QLatin1String(name) + QStringLiteral(".png")));
        return icons;
    }();
    return images.value(image);
}

void CHistory::BuildView(int view)
{
    view = Normalized(view);
    if (view == m_currentView || m_busy)
        return;
    m_busy = true;
    // Hidden while it fills; a tree kept hidden (under the search box) stays so.
    const bool shown = !isHidden();
    Show(HidePanel);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ClearAll();
    if (Fill(view))
        m_currentView = view;
    QGuiApplication::restoreOverrideCursor();
    if (shown)
        Show(ShowPanel);
    m_busy = false;
}

// A view is built from one history request; without an answer the tree
// stays empty. Its items join the tree once the view is complete, which is
// far quicker than one by one.
bool CHistory::Fill(int view)
{
    m_view = view;
    m_detached = true;
    bool filled = false;
    switch (view) {
    case ViewBySite:
        filled = FillBySite();
        break;
    case ViewByHits:
        filled = FillByHits();
        break;
    case ViewSessionHistory:
        filled = FillSession();
        break;
    default:
        filled = FillDated();
        break;
    }
    m_detached = false;
    insertTopLevelItems(0, std::exchange(m_pendingTop, {}));
    if (filled && IsDated(view))
        ExpandToday();
    return filled;
}

// The list runs from the oldest day and each new day goes on top, so the
// newest day ends first. A day's records are one run of the list.
bool CHistory::FillDated()
{
    if (!AskHistory<CHistoryManager::Request::ByDate>(m_built))
        return false;
    qsizetype first = 0;
    while (first < m_built.size()) {
        const QDate date = LocalDay(m_built.at(first).GetLastActive());
        const qint64 end = QDateTime(date.addDays(1), QTime(0, 0)).toSecsSinceEpoch();
        qsizetype next = first + 1;
        while (next < m_built.size() && m_built.at(next).GetLastActive() < end)
            ++next;
        if (QTreeWidgetItem *day = DayGroup(date, m_built.at(first).GetLastActive())) {
            day->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
            m_unbuilt.insert(day, {first, next});
        }
        first = next;
    }
    return true;
}

// Today's pages show at once: in the month view inside the current month.
void CHistory::ExpandToday()
{
    const QDate today = QDate::currentDate();
    QTreeWidgetItem *month = m_view == ViewByMonth ? FindGroup(nullptr, MonthKey(today)) : nullptr;
    if (month)
        month->setExpanded(true);
    if (QTreeWidgetItem *day = FindGroup(month, DayKey(today)))
        day->setExpanded(true);
}

// The site groups are made in address order, as placing every address
// would make them; each site's records become one run of the build's list,
// still in address order.
bool CHistory::FillBySite()
{
    CHistoryManager::HistoryMap map;
    if (!AskHistory<CHistoryManager::Request::Map>(map))
        return false;
    QList<std::pair<QTreeWidgetItem *, const TalUrl *>> placed;
    placed.reserve(map.size());
    for (const TalUrl &record : std::as_const(map)) {
        QTreeWidgetItem *site = SiteGroup(record);
        placed.append({site, &record});
        ++m_unbuilt[site].second;
    }
    // Each run starts where the one before ends; its end counts up as the
    // records are laid in.
    qsizetype start = 0;
    for (auto run = m_unbuilt.begin(); run != m_unbuilt.end(); ++run) {
        run.key()->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        const qsizetype count = run->second;
        run->first = run->second = start;
        start += count;
    }
    QList<const TalUrl *> ordered(placed.size());
    for (const auto &[site, record] : std::as_const(placed))
        ordered[m_unbuilt[site].second++] = record;
    m_built.reserve(ordered.size());
    for (const TalUrl *record : std::as_const(ordered))
        m_built.append(*record);
    return true;
}

// The most visited first; equal counts by falling title.
bool CHistory::FillByHits()
{
    CHistoryManager::FirstRows first;
    first.limit = MaxFlatItems;
    if (!AskHistory<CHistoryManager::Request::MostVisited>(first))
        return false;
    for (const TalUrl &record : std::as_const(first.rows))
        PlaceFlat(record, Last);
    return true;
}

bool CHistory::FillSession()
{
    CHistoryManager::FirstRows first;
    first.limit = MaxFlatItems;
    first.since = CHistoryManager::Instance().SessionStart();
    if (!AskHistory<CHistoryManager::Request::VisitedSince>(first))
        return false;
    for (const TalUrl &record : std::as_const(first.rows))
        PlaceFlat(record, Last);
    return true;
}

void CHistory::Refresh()
{
    if (m_busy)
        return;
    const int view = m_currentView;
    m_currentView = NoView;
    BuildView(view);
}

void CHistory::ClearAll()
{
    qDeleteAll(std::exchange(m_pendingTop, {}));
    m_unbuilt.clear();
    m_built.clear();
    m_builtIndex.clear();
    m_records.clear();
    m_byHref.clear();
    m_groups.clear();
    clear();
    update();
}

QString CHistory::KeyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QTreeWidgetItem *CHistory::FindGroup(QTreeWidgetItem *parent, const QString &key) const
{
    return m_groups.value(parent).value(key);
}

int CHistory::TopCount() const
{
    return m_detached ? int(m_pendingTop.size()) : topLevelItemCount();
}

QTreeWidgetItem *CHistory::TopItem(int index) const
{
    return m_detached ? m_pendingTop.value(index) : topLevelItem(index);
}

void CHistory::Insert(QTreeWidgetItem *parent, QTreeWidgetItem *item, Placement placement)
{
    const int count = parent ? parent->childCount() : TopCount();
    int at = placement == First ? 0 : count;
    if (placement == Sorted) {
        // Case-blind, after equal texts.
        int low = 0;
        int high = count;
        while (low < high) {
            const int middle = (low + high) / 2;
            const QTreeWidgetItem *other = parent ? parent->child(middle) : TopItem(middle);
            if (QString::compare(other->text(0), item->text(0), Qt::CaseInsensitive) <= 0)
                low = middle + 1;
            else
                high = middle;
        }
        at = low;
    }
    if (parent)
        parent->insertChild(at, item);
    else if (m_detached)
        m_pendingTop.insert(at, item);
    else
        insertTopLevelItem(at, item);
}

QTreeWidgetItem *CHistory::Group(QTreeWidgetItem *parent, const QString &key,
                                     const std::function<QString()> &label, int image, Placement placement)
{
    if (QTreeWidgetItem *group = FindGroup(parent, key))
        return group;
    auto *group = new QTreeWidgetItem(QStringList{label()});
    group->setData(0, KeyRole, key);
    group->setData(0, ImageRole, image);
    group->setIcon(0, Image(image));
    Insert(parent, group, placement);
    m_groups[parent].insert(key, group);
    return group;
}

QTreeWidgetItem *CHistory::AddAddress(QTreeWidgetItem *parent, const TalUrl &record, Placement placement)
{
    auto *item = new QTreeWidgetItem(QStringList{Label(record)});
    item->setIcon(0, Image(AddressImage));
    Insert(parent, item, placement);
    m_records.insert(item, record);
    m_byHref.insert(record.GetHref(), item);
    return item;
}

void CHistory::Retitle(QTreeWidgetItem *item, const TalUrl &record)
{
    item->setText(0, Label(record));
    m_records.insert(item, record);
}

void CHistory::RemoveAddress(QTreeWidgetItem *item)
{
    m_byHref.remove(m_records.value(item).GetHref());
    m_records.remove(item);
    QTreeWidgetItem *parent = item->parent();
    if (!parent)
        m_pendingTop.removeOne(item);
    delete item;
    // Groups left empty go too, up to the top.
    while (parent && parent->childCount() == 0) {
        QTreeWidgetItem *up = parent->parent();
        m_groups[up].remove(KeyOf(parent));
        m_groups.remove(parent);
        if (!up)
            m_pendingTop.removeOne(parent);
        delete parent;
        parent = up;
    }
}

// An address already under the right day and site keeps its item and takes
// the new title; one under another day moves.
QTreeWidgetItem *CHistory::PlaceDated(const TalUrl &record)
{
    const qint64 when = record.GetLastActive();
    const QDate date = LocalDay(when);
    if (m_view == ViewByToday && date != QDate::currentDate())
        return nullptr;
    const QString dayKey = DayKey(date);
    QTreeWidgetItem *existing = ExistingItem(record.GetHref());
    if (existing) {
        const QTreeWidgetItem *site = existing->parent();
        const QTreeWidgetItem *day = site ? site->parent() : nullptr;
        if (KeyOf(site) == record.GetDomain() && KeyOf(day) == dayKey) {
            Retitle(existing, record);
            return existing;
        }
        RemoveAddress(existing);
    }
    QTreeWidgetItem *day = DayGroup(date, when);
    BuildGroup(day);
    QTreeWidgetItem *site = Group(day, record.GetDomain(), [&] { return record.GetDomain(); }, SiteImage, Sorted);
    return AddAddress(site, record, Sorted);
}

QTreeWidgetItem *CHistory::DayGroup(const QDate &date, qint64 when)
{
    if (m_view == ViewByToday && date != QDate::currentDate())
        return nullptr;
    QTreeWidgetItem *parent = nullptr;
    QString dayFormat = CRegistry::GetDayMonthFormat();
    if (m_view == ViewByMonth) {
        parent = Group(nullptr, MonthKey(date), [when] { return FormatTime(when, CRegistry::GetMonthYearFormat()); },
                       MonthImage, First);
        dayFormat = CRegistry::GetDayFormat();
    }
    return Group(parent, DayKey(date), [&] { return FormatTime(when, dayFormat); }, DayImage, First);
}

// The records come in the order the whole build placed them, so equal
// titles keep it.
void CHistory::BuildGroup(QTreeWidgetItem *group)
{
    const auto found = m_unbuilt.constFind(group);
    if (found == m_unbuilt.constEnd())
        return;
    const auto [first, end] = *found;
    m_unbuilt.erase(found);
    group->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    // The build lists an address once: none of these is in another group.
    const bool building = std::exchange(m_buildingGroup, true);
    for (qsizetype i = first; i < end; ++i) {
        if (m_view == ViewBySite)
            PlaceSite(m_built.at(i), Sorted);
        else
            PlaceDated(m_built.at(i));
    }
    m_buildingGroup = building;
}

// An address of the build whose group was not opened has that group's rows
// made first; its group is the one of the build's record, wherever it is now.
QTreeWidgetItem *CHistory::ExistingItem(const QString &href)
{
    if (!m_unbuilt.isEmpty() && !m_buildingGroup && !m_byHref.contains(href)) {
        if (m_builtIndex.isEmpty()) {
            m_builtIndex.reserve(m_built.size());
            for (qsizetype i = 0; i < m_built.size(); ++i)
                m_builtIndex.insert(m_built.at(i).GetHref(), i);
        }
        const auto index = m_builtIndex.constFind(href);
        if (index != m_builtIndex.constEnd())
            BuildGroup(BuiltGroup(m_built.at(*index)));
    }
    return m_byHref.value(href);
}

QTreeWidgetItem *CHistory::BuiltGroup(const TalUrl &record) const
{
    if (m_view == ViewBySite)
        return FindGroup(nullptr, record.GetDomain());
    const QDate date = LocalDay(record.GetLastActive());
    QTreeWidgetItem *month = m_view == ViewByMonth ? FindGroup(nullptr, MonthKey(date)) : nullptr;
    if (!month && m_view == ViewByMonth)
        return nullptr;
    return FindGroup(month, DayKey(date));
}

QTreeWidgetItem *CHistory::SiteGroup(const TalUrl &record)
{
    return Group(nullptr, record.GetDomain(), [&] { return record.GetDomain(); }, SiteImage, Sorted);
}

QTreeWidgetItem *CHistory::PlaceSite(const TalUrl &record, Placement placement)
{
    if (QTreeWidgetItem *existing = ExistingItem(record.GetHref())) {
        if (KeyOf(existing->parent()) == record.GetDomain()) {
            Retitle(existing, record);
            return existing;
        }
        RemoveAddress(existing);
    }
    QTreeWidgetItem *site = SiteGroup(record);
    BuildGroup(site);
    return AddAddress(site, record, placement);
}

QTreeWidgetItem *CHistory::PlaceFlat(const TalUrl &record, Placement placement)
{
    QTreeWidgetItem *item = AddAddress(nullptr, record, placement);
    while (TopCount() > MaxFlatItems)
        RemoveAddress(TopItem(TopCount() - 1));
    return item;
}

void CHistory::AddNotified(const TalUrl &record)
{
    QTreeWidgetItem *existing = m_byHref.value(record.GetHref());
    QTreeWidgetItem *item = nullptr;
    switch (m_view) {
    case ViewBySite:
        item = PlaceSite(record, First);
        break;
    case ViewByHits:
        // A new address waits for the next build.
        if (!existing)
            return;
        if (indexOfTopLevelItem(existing) == 0) {
            Retitle(existing, record);
            item = existing;
            break;
        }
        RemoveAddress(existing);
        item = PlaceFlat(record, First);
        break;
    case ViewSessionHistory:
        if (existing)
            RemoveAddress(existing);
        item = PlaceFlat(record, First);
        break;
    case ViewByToday:
        // No group for its day: the day has changed since the build.
        if (!FindGroup(nullptr, DayKey(LocalDay(record.GetLastActive())))) {
            m_currentView = NoView;
            BuildView(ViewByToday);
            item = ExistingItem(record.GetHref());
            break;
        }
        item = PlaceDated(record);
        break;
    default:
        if (IsDated(m_view))
            item = PlaceDated(record);
        break;
    }
    if (item)
        setCurrentItem(item);
}

const TalUrl *CHistory::Record(QTreeWidgetItem *item) const
{
    const auto found = m_records.constFind(item);
    return found == m_records.constEnd() ? nullptr : &*found;
}

QTreeWidgetItem *CHistory::ItemOfHref(const QString &href)
{
    return ExistingItem(href);
}

void CHistory::OpenUrl(const QString &href, bool newWindow)
{
    IWebWindows::request({href, AddressKind::Unclassified, OpenAddressRequest::TargetOf(newWindow)});
}

// A click on an address opens it, with Shift in a new window. A click on a
// group opens it and closes the groups beside it, so one branch shows at a
// time; its expander still only opens and closes it.
void CHistory::mousePressEvent(QMouseEvent *event)
{
    QTreeWidgetItem *item = itemAt(event->position().toPoint());
    const bool wasExpanded = item && item->isExpanded();
    QTreeWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !item || item != currentItem())
        return;
    if (const TalUrl *record = Record(item)) {
        OpenUrl(record->GetHref(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (item->isExpanded() != wasExpanded)
        return;
    QTreeWidgetItem *parent = item->parent();
    const int count = parent ? parent->childCount() : topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem *sibling = parent ? parent->child(i) : topLevelItem(i);
        sibling->setExpanded(sibling == item);
    }
}

bool CHistory::viewportEvent(QEvent *event)
{
    CXInfoTip::Shared()->RelayEvent(viewport(), event);
    return QTreeWidget::viewportEvent(event);
}

// An address shows its title, address, visits and dates in the program's
// tip, beside the panel's dock side; not while the panels float.
void CHistory::mouseMoveEvent(QMouseEvent *event)
{
    const quint32 dock = CTalPanel::DockSideAround(this);
    const TalUrl *record = Record(itemAt(event->position().toPoint()));
    if (record && dock != CAutoHidePanel::DockFloating) {
        const QPoint at = event->globalPosition().toPoint();
        const int side = dock == CAutoHidePanel::DockLeft ? 0 : dock == CAutoHidePanel::DockRight ? 1 : -1;
        CXInfoTip::Shared()->Show(record->FormatText(0), &at, side);
    }
    QTreeWidget::mouseMoveEvent(event);
}

Platform::LResult CHistory::messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam)
{
    if (msg != Message::HistoryView::History)
        return 0;
    using Message::HistoryView::Notice;
    switch (Message::CodeOf<Notice>(wParam)) {
    case Notice::EntryChanged: {
        const WinMsgCom::TakenRecord record(Message::HistoryView::History.With<Notice::EntryChanged>(), lParam);
        // What arrives while a view is built is already in it.
        if (record && !m_busy)
            AddNotified(*record);
        return 1;
    }
    case Notice::Cleared:
        ClearAll();
        return 1;
    }
    return 0;
}

bool CHistory::Create(QWidget *parent, ITalInterface *owner, const QRect &rect, int panelId)
{
    return CreateWidgetPage(*this, parent, owner, rect, panelId);
}

bool CHistory::Show(int showCommand)
{
    const bool wasVisible = isVisible();
    setVisible(showCommand == ShowPanel);
    return wasVisible;
}

QIcon CHistory::GetIcon()
{
    return Image(PanelImage);
}

QString CHistory::GetLabel() const
{
    return GetLangString(Text::HistoryPanel);
}

void CHistory::Activate()
{
    Refresh();
    CHistoryManager::RegisterHistoryWindow(handle());
    m_active = true;
}

// An inactive tree holds nothing and hears nothing of the store.
void CHistory::Deactivate()
{
    if (!m_active)
        return;
    ClearAll();
    CHistoryManager::UnregisterHistoryWindow(handle());
    m_active = false;
}

void CHistory::Reload()
{
    Deactivate();
    Activate();
}
