/*
 * Shows web windows as a report tree under one root row, either flat or grouped by domain.
 * SetupColumns must run first: it fixes the mode, defines the columns and makes m_root, under
 * which AddWindow hangs the rows through InsertRow. m_rows maps a tree node to the record of its
 * window or domain header and has no entry for m_root. Selections are read from the tree's rows
 * and turned into window ids through m_rows. UpdateGroupLabels writes the counts and
 * UpdateAllStates the state texts once the rows stand.
 */
#include "taskbar/CWebDomainCtrl.h"

#include "controls/CReportHeaderCtrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <algorithm>

namespace {

constexpr int RootImage = 2;
// State codes expected from m_stateQuery; SetRowState turns them into the text of the state
// column.
constexpr int StateMinimized = 10;
constexpr int StateNormal = 11;
constexpr int StateMaximized = 12;
constexpr int StateMaximizedChild = 13;

} // namespace

void CWebDomainCtrl::DomainObj::Reset()
{
    TalUrl::Reset();
    // The tree links are cleared along with the address, so a reused record carries no node or
    // children from its last row.
    id = 0;
    parent = node = nullptr;
    icon = -1;
    group = false;
    children.clear();
}

CWebDomainCtrl::CWebDomainCtrl(QWidget *parent) : CReportCtrl(parent, RCS_TREE)
{
    setObjectName(QStringLiteral("CWebDomainCtrl"));
}

// Static, so the widths outlive the control and both modes share them. The places are title,
// domain, address and state; 0 means no width yet.
int *CWebDomainCtrl::ColumnWidths()
{
    static int widths[4] = {0, 0, 0, 0};
    return widths;
}

void CWebDomainCtrl::SetupColumns(bool groupByDomain)
{
    m_grouped = groupByDomain;
    ModifyCtrlStyle(0, RCS_TIPS | RCS_SHOWSELALWAYS);
    setFrameShape(QFrame::StyledPanel);
    int *widths = ColumnWidths();
    const int defaults[4] = {groupByDomain ? 180 : 150, groupByDomain ? 180 : 100, groupByDomain ? 180 : 150, 60};
    // A default fills a place that is still 0, so widths carry over between the modes: after a
    // flat view with unchanged columns, a grouped one opens with a title of 150, not 180.
    for (int i = 0; i < 4; ++i) {
        if (widths[i] == 0)
            widths[i] = defaults[i];
    }
    // The grouped view has no domain column, so its columns 1 and 2 take their widths from places
    // 2 and 3.
    if (groupByDomain) {
        DefineSubItem(GetLangString(Text::TitleColumn), 0, widths[0]);
        DefineSubItem(GetLangString(Text::AddressColumn), 1, widths[2]);
        DefineSubItem(GetLangString(Text::StateColumn), 2, widths[3]);
    } else {
        DefineSubItem(GetLangString(Text::TitleColumn), 0, widths[0]);
        DefineSubItem(GetLangString(Text::DomainColumn), 1, widths[1]);
        DefineSubItem(GetLangString(Text::AddressColumn), 2, widths[2]);
        DefineSubItem(GetLangString(Text::StateColumn), 3, widths[3]);
    }
    for (int i = 0; i < Model().SubItemCount(); ++i)
        ActivateColumn(i, i);
    Model().InsertTreeItem(QString(), -1, -1, -1, TVI_ROOT, TVI_LAST);
    // Inserted as the first item, so the root stands above the empty row made just before.
    m_root = Model().InsertTreeItem(GetLangString(Text::AllWindows), RootImage, -1, -1, TVI_ROOT, TVI_FIRST);
    Refresh();
}

bool CWebDomainCtrl::AddWindow(DomainObj &record)
{
    if (!m_grouped) {
        record.group = false;
        return InsertRow(record, m_root);
    }
    // A row marked as group speaks for its domain even while it still shows a single window.
    // InsertRow adds to m_rows, so the loop has to end right after the call.
    for (auto &[node, entry] : m_rows) {
        if (entry.group && entry.GetDomain() == record.GetDomain()) {
            record.group = false;
            record.parent = node;
            return InsertRow(record, node);
        }
    }
    record.group = true;
    return InsertRow(record, m_root);
}

// Makes the row and stores a copy of the record under the new node. The caller sets group
// beforehand, as AddWindow does; node and parent are filled in here.
bool CWebDomainCtrl::InsertRow(DomainObj &record, ReportTreeNode *parent)
{
    ReportModel &model = Model();
    ReportTreeNode *row = nullptr;
    if (parent == m_root) {
        row = model.InsertTreeItem(record.GetLabel(), record.icon, -1, -1, m_root, TVI_LAST);
        if (!row)
            return false;
        if (m_grouped) {
            model.SetItemText(row->item, 1, record.GetHref());
        } else {
            model.SetItemText(row->item, 1, record.GetDomain());
            model.SetItemText(row->item, 2, record.GetHref());
            SetRowState(record.id, row, 3);
        }
    } else {
        const auto group = m_rows.find(parent);
        if (group == m_rows.end())
            return false;
        DomainObj &header = group->second;
        // Without children the row still stands for a window. When B joins A of the same domain,
        // A's row becomes the header, and A and B follow below it as two children.
        if (header.children.isEmpty()) {
            // The group's own window moves below it; the row becomes the domain's header.
            DomainObj first = header;
            // The copy carries the window's id and address to its own row before the header gives
            // them up.
            first.group = false;
            first.parent = parent;
            ReportTreeNode *firstRow = model.InsertTreeItem(first.GetLabel(), first.icon, -1, -1, parent, TVI_FIRST);
            model.SetItemText(firstRow->item, 1, first.GetHref());
            first.node = firstRow;
            first.children.clear();
            m_rows[firstRow] = first;
            model.SetItemText(parent->item, 0, header.GetDomain());
            model.SetItemText(parent->item, 1, QString());
            // With id 0 the header answers to no window; the ids are with its children.
            header.id = 0;
            header.children.append(firstRow);
        }
        row = model.InsertTreeItem(record.GetLabel(), record.icon, -1, -1, parent, TVI_LAST);
        model.SetItemText(row->item, 1, record.GetHref());
        SetRowState(record.id, row, 2);
        m_rows[parent].children.append(row);
    }
    record.node = row;
    record.parent = parent;
    m_rows[row] = record;
    Refresh();
    return true;
}

// Writes the counts as "domain  (2)". A domain's number comes from its children, while the root
// shows windowCount as the caller gives it.
void CWebDomainCtrl::UpdateGroupLabels(int windowCount)
{
    if (m_rows.empty() || !m_root)
        return;
    ReportModel &model = Model();
    model.Expand(m_root, 1);
    for (auto &[node, entry] : m_rows) {
        // A group without children still shows its own window's title, which must not be
        // overwritten.
        if (!entry.group || entry.children.isEmpty())
            continue;
        model.Expand(node, 1);
        model.SetItemText(node->item, 0,
                          entry.GetDomain() + QStringLiteral("  (") + QString::number(entry.children.size()) + u')');
    }
    model.SetItemText(m_root->item, 0,
                      GetLangString(Text::AllWindows) + QStringLiteral("  (") + QString::number(windowCount) + u')');
    Refresh();
    SettlePage();
}

// The result follows the order of the model's rows, not that of m_rows.
QList<ReportTreeNode *> CWebDomainCtrl::GetItems(bool selectedOnly) const
{
    QList<ReportTreeNode *> items;
    const ReportModel &model = Model();
    for (int row = 0; row < model.RowCount(); ++row) {
        const int item = model.RowToItem(row);
        if (!selectedOnly || (model.GetRowState(row) & RCIS_SELECTED))
            items.append(model.GetTreeItem(item));
    }
    return items;
}

QList<quintptr> CWebDomainCtrl::GetSelectedWindows(bool selectedOnly) const
{
    QList<quintptr> windows;
    for (ReportTreeNode *node : GetItems(selectedOnly)) {
        const auto found = m_rows.find(node);
        // The root and the empty row have no record, so selecting them adds no window.
        if (node == m_root || found == m_rows.end())
            continue;
        const DomainObj &entry = found->second;
        // A header stands for the windows below it. The contains checks prevent doubles: a
        // selected header over 7 and 9, together with the row of 9, gives 7 and 9.
        if (entry.group && !entry.children.isEmpty()) {
            for (ReportTreeNode *child : entry.children) {
                const auto window = m_rows.find(child);
                if (window != m_rows.end() && !windows.contains(window->second.id))
                    windows.append(window->second.id);
            }
        } else if (entry.id && !windows.contains(entry.id)) {
            windows.append(entry.id);
        }
    }
    return windows;
}

void CWebDomainCtrl::SelectWindow(quintptr id)
{
    for (const auto &[node, entry] : m_rows) {
        // Headers are passed over, so the window's own row is the one selected; an unknown id
        // changes nothing.
        if (entry.id != id || (entry.group && !entry.children.isEmpty()))
            continue;
        // The parent is opened before the refresh so that the row is there to be selected.
        if (entry.parent)
            Model().Expand(entry.parent, 1);
        Refresh();
        SelectTreeItem(node, false);
        return;
    }
}

// Drops records and leaves the tree nodes for the caller to delete. A header takes its children's
// records along, and a child leaves its header's list.
void CWebDomainCtrl::EraseRow(ReportTreeNode *node)
{
    const auto found = m_rows.find(node);
    if (found == m_rows.end())
        return;
    for (ReportTreeNode *child : found->second.children)
        m_rows.erase(child);
    // A top row's parent is m_root, which has no record, so nothing is found for it here.
    if (const auto group = m_rows.find(found->second.parent); group != m_rows.end())
        group->second.children.removeAll(node);
    m_rows.erase(found);
}

QList<quintptr> CWebDomainCtrl::RemoveSelected()
{
    QList<quintptr> windows;
    const QList<ReportTreeNode *> selected = GetItems(true);
    QList<ReportTreeNode *> gone;
    for (ReportTreeNode *node : selected) {
        const auto found = m_rows.find(node);
        // The selection was read before the loop and can still hold children of a header already
        // handled; gone passes them over.
        if (node == m_root || found == m_rows.end() || gone.contains(node))
            continue;
        const DomainObj entry = found->second;
        windows.append(entry.id);
        for (ReportTreeNode *child : entry.children) {
            if (const auto window = m_rows.find(child); window != m_rows.end())
                windows.append(window->second.id);
            gone.append(child);
        }
        // The record goes before its node, whose pointer is the key to it.
        EraseRow(node);
        Model().DeleteTreeItem(node);
        gone.append(node);
    }
    Refresh();
    SettlePage();
    return windows;
}

bool CWebDomainCtrl::SaveColumnWidths()
{
    if (!GetHeaderCtrl())
        return false;
    int *widths = ColumnWidths();
    widths[0] = GetSubItemWidth(0);
    // The grouped view leaves place 1 alone, so the domain width of a flat view is kept.
    if (m_grouped) {
        widths[2] = GetSubItemWidth(1);
        widths[3] = GetSubItemWidth(2);
    } else {
        widths[1] = GetSubItemWidth(1);
        widths[2] = GetSubItemWidth(2);
        widths[3] = GetSubItemWidth(3);
    }
    return true;
}

void CWebDomainCtrl::ResetAll()
{
    Model().DeleteAllItems();
    // The records and m_root point to nodes, so they go with the items. With m_root null,
    // SortItems and UpdateGroupLabels do nothing until SetupColumns makes a new root.
    m_rows.clear();
    m_root = nullptr;
    Refresh();
}

void CWebDomainCtrl::UpdateAllStates()
{
    for (const auto &[node, entry] : m_rows) {
        // A header with children has no state of its own; its windows' rows show theirs.
        if (entry.id && !(entry.group && !entry.children.isEmpty()))
            SetRowState(entry.id, node, StateColumn());
    }
    viewport()->update();
}

void CWebDomainCtrl::SetRowState(quintptr id, ReportTreeNode *row, int subItem)
{
    // Without a query or an id the state is -1, which falls to the default case and empties the
    // cell.
    const int state = m_stateQuery && id ? m_stateQuery(id) : -1;
    int text = 0;
    switch (state) {
    case StateMinimized:
        text = Text::Minimize;
        break;
    case StateNormal:
        text = Text::Restore;
        break;
    case StateMaximized:
    // Both maximized codes share one text.
    case StateMaximizedChild:
        text = Text::Maximize;
        break;
    default:
        break;
    }
    Model().SetItemText(row->item, subItem, text ? GetLangString(text) : QString());
}

// Only the windows' rows are sorted: "All Windows" and the empty row stay.
bool CWebDomainCtrl::SortItems(int subItem, bool ascending)
{
    if (!m_root)
        return false;
    ReportModel &model = Model();
    // The focus is lifted before the rows move and given back to the same node, so it follows the
    // item and not its old place.
    ReportTreeNode *focused = model.TakeFocusedItem();
    model.SortTreeChildren(subItem, m_root, ascending, true);
    model.ClearRowOrder();
    model.FocusTreeItem(focused);
    Refresh();
    return true;
}
