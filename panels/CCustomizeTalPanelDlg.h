#pragma once

#include "controls/CRDialog.h"
#include "core/messages/Carrying.h"
#include "panels/PanelInfo.h"
#include "platform/MessageTypes.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QRect>

#include <array>

class CTalListCtrl;
class QTreeWidgetItem;

// Edits the side panels' panel list (template 188): one row per entry
// under a root row; New... adds a web page, Edit... changes an entry,
// Remove deletes a web page (and hides a built-in one), Show/Hide flips
// whether a page is open. Each change goes to the container at once as a
// message (2053 add, 2064 with 1 update, 2055 close) with a copy of the
// entry; the container answers the id it now keeps for the entry.
class CCustomizeTalPanelDlg : public CRDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 188,
        IDC_LIST = 757,
        IDC_UP = 766,
        IDC_DOWN = 767,
        IDC_NEW = 1126,
        IDC_EDIT = 1100,
        IDC_REMOVE = 681,
        IDC_SHOW = 1134,
        IDC_HELP = 762,
    };

    // The columns' widths and the rectangle the dialog had when it was last
    // closed, kept by its owner from one opening to the next.
    struct Layout
    {
        std::array<int, 3> columnWidths = {0, 0, 0};
        QRect rect;
    };

    // container: the window that takes the messages. layout: where the
    // dialog starts from and what it remembers when it closes (none: the
    // default widths, nothing remembered).
    CCustomizeTalPanelDlg(QWidget *parent, Platform::Hwnd container, Layout *layout = nullptr);

    // Shows the list and runs modally.
    int Run(const QList<PanelInfo> &entries, const QList<QIcon> &images);
    // Fills the list without running (Run does it first).
    void Fill(const QList<PanelInfo> &entries, const QList<QIcon> &images);

    void OnNew();
    void OnEdit();
    void OnRemove();
    void OnShowHide();

    // The rows' entries, in row order.
    QList<PanelInfo> RowEntries() const;
    // The row of the entry at a position under the root.
    QTreeWidgetItem *Row(int position) const;
    void SelectRow(int position);
    CTalListCtrl *List() const { return m_list; }
    // Adds a web page as New... does after its dialog.
    void AddEntry(const PanelInfo &entry);

public slots:
    void accept() override;
    void reject() override;

private:
    QTreeWidgetItem *SelectedRow() const;
    void UpdateRow(QTreeWidgetItem *row, const PanelInfo &edited);
    void ShowRow(QTreeWidgetItem *row);
    Platform::LResult SendEntry(quint32 msg, Platform::WParam wParam, PanelInfo &entry);
    Platform::LResult SendEntry(Message::Carrying<PanelInfo> msg, PanelInfo &entry);
    void TakeAnswer(QTreeWidgetItem *row, Platform::LResult answer);
    void Remember();

    Platform::Hwnd m_container;
    Layout *m_layout;
    CTalListCtrl *m_list;
    QTreeWidgetItem *m_root = nullptr;
    QHash<QTreeWidgetItem *, PanelInfo> m_rows;
    QList<QIcon> m_images;
};
