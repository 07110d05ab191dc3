#pragma once

#include "controls/CReportCtrl.h"
#include "core/records/TalUrl.h"

#include <QList>
#include <functional>
#include <map>

// The window list's tree: one row per web window under an "All Windows"
// row, grouped by domain (a domain with several windows gets a header row)
// or flat with a domain column.
class CWebDomainCtrl : public CReportCtrl
{
    Q_OBJECT

public:
    // One row's window: its page, its window id (0 for a header that stands
    // for no single window), its rows and, for a header, its windows' rows.
    class DomainObj : public WinMsgCom::TalUrl
    {
    public:
        explicit DomainObj(bool autoDelete = false) : TalUrl(autoDelete) {}
        void Reset() override;
        quintptr id = 0;
        ReportTreeNode *parent = nullptr;
        ReportTreeNode *node = nullptr;
        int icon = -1;
        bool group = false;
        QList<ReportTreeNode *> children;
    };
    // A window's state (10 minimised, 11 normal, 12 or 13 maximised), -1 unknown.
    using StateQuery = std::function<int(quintptr id)>;

    explicit CWebDomainCtrl(QWidget *parent = nullptr);

    void SetStateQuery(StateQuery query) { m_stateQuery = std::move(query); }
    void SetupColumns(bool groupByDomain);
    bool AddWindow(DomainObj &record);
    bool InsertRow(DomainObj &record, ReportTreeNode *parent);
    // The count of windows the task bar has, shown beside "All Windows".
    void UpdateGroupLabels(int windowCount);
    QList<ReportTreeNode *> GetItems(bool selectedOnly) const;
    QList<quintptr> GetSelectedWindows(bool selectedOnly) const;
    void SelectWindow(quintptr id);
    // Takes the selected rows out (a header with its windows) and answers their windows.
    QList<quintptr> RemoveSelected();
    bool SaveColumnWidths();
    void ResetAll();
    void UpdateAllStates();
    void SetRowState(quintptr id, ReportTreeNode *row, int subItem);

    ReportTreeNode *RootRow() const { return m_root; }
    const std::map<ReportTreeNode *, DomainObj> &Rows() const { return m_rows; }
    bool SortItems(int subItem, bool ascending) override;

    // The widths kept between openings: first, domain, address, state.
    static int *ColumnWidths();

private:
    int StateColumn() const { return m_grouped ? 2 : 3; }
    void EraseRow(ReportTreeNode *node);

    ReportTreeNode *m_root = nullptr;
    std::map<ReportTreeNode *, DomainObj> m_rows;
    bool m_grouped = false;
    StateQuery m_stateQuery;
};
