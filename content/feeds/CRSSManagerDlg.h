#pragma once

#include "controls/CRDialog.h"
#include "core/stores/feeds/CFeedSubscriptions.h"

#include <QList>
#include <QString>

class CTalMenu;
class CXPStyleButtonST;
class QTreeWidget;
class QTreeWidgetItem;

// Lists every feed subscription in a report list and edits them: new,
// delete, properties, rename, and hands the feeds' items to the favourites
// or a session. It works on copies: the panel takes the list over only when
// the dialog ends with OK and IsChanged says something changed.
class CRSSManagerDlg : public CRDialog
{
    Q_OBJECT

public:
    using CRSSProperties = CFeedSubscriptions::CRSSProperties;

    enum ControlId : int {
        IDD = 240,
        IDC_OPTIONS = 712,
        IDC_DELETE = 719,
        IDC_PROPERTIES = 720,
        IDC_NEW = 1126,
        IDC_LIST = 1299,
    };
    enum Column : int {
        ColumnName,
        ColumnLink,
        ColumnDescription,
        ColumnCopyright,
        ColumnModified,
        ColumnAddress,
        ColumnInterval,
        ColumnCount
    };

    // A row's sort key (its name in lower case) and the feed's address.
    class SortObj
    {
    public:
        SortObj() = default;
        SortObj(const QString &key, const QString &second) : m_key(key), m_second(second) {}
        SortObj(const SortObj &other) { SortObj::Copy(other); }
        SortObj &operator=(const SortObj &other)
        {
            Copy(other);
            return *this;
        }
        virtual ~SortObj() = default;
        virtual void Copy(const SortObj &other)
        {
            m_key = other.m_key;
            m_second = other.m_second;
        }

        QString m_key;
        QString m_second;
    };

    explicit CRSSManagerDlg(QWidget *panel = nullptr);
    ~CRSSManagerDlg() override;

    // Builds the working list from copies of the subscriptions (refresh
    // records and channels; the items lose the panel's ties), runs the dialog and returns
    // QDialog::Accepted after OK, else QDialog::Rejected.
    int DoModal(const QList<CRSSProperties> &subscriptions);
    bool IsChanged() const { return m_changed; }
    const QList<CRSSProperties> &GetList() const { return m_list; }

    bool OnInitDialog() override;
    // The buttons' and menus' commands on the selected rows.
    void OnCommand(int command);
    // Empties the list and shows the working records sorted by name.
    void FillAndSort();

    QTreeWidget *List() const { return m_report; }
    // The rows' addresses in list order.
    QStringList RowAddresses() const;
    // The "Options >>" menu, built on first use.
    CTalMenu *OptionsMenu();

public slots:
    void accept() override;

private:
    void SetupColumns();
    void SetupButtons();
    void InsertRow(int position, const CRSSProperties &record, bool withCount);
    void UpdateRow(QTreeWidgetItem *row, const CRSSProperties &record, bool withCount);
    CRSSProperties *RecordOf(const QTreeWidgetItem *row);
    QList<QTreeWidgetItem *> SelectedRows() const;
    // The items of the selected feeds that may be opened, in list order.
    QList<CRSSObject::CItem> SelectedItems();
    void MakeHot(QTreeWidgetItem *row);
    void Place();
    void ShowOptionsMenu();
    void ShowContextMenu(const QPoint &pos);

    void OnNew();
    void OnDelete();
    void OnProperties();
    void OnRename();
    void OnAddToFavourites();
    void OnSaveAsSession();
    void OnShowDescription();

    QList<CRSSProperties> m_list;
    bool m_changed = false;
    QTreeWidget *m_report = nullptr;
    CXPStyleButtonST *m_optionsButton = nullptr;
    CTalMenu *m_menu = nullptr;
};
