#pragma once

#include "controls/FileItem.h"

#include <QIcon>
#include <QList>
#include <QTreeWidget>
#include <map>

// Tree view base: owns the icons of its items and keeps a record per item,
// keyed by the item.
class CTreeCtrl2 : public QTreeWidget
{
    Q_OBJECT

public:
    explicit CTreeCtrl2(QWidget *parent = nullptr);

    virtual void DeleteAllItems();
    void ToggleExpand(QTreeWidgetItem *item);
    FileItem *GetItemRecord(QTreeWidgetItem *item);
    FileItem *GetSelectedRecord();
    bool InsertRecord(FileItem *record);
    bool DeleteRecord(QTreeWidgetItem *item);
    void SetIconImageList(const QList<QIcon> &icons, int cx, int cy);
    void ExpandAll();
    void CollapseAll();
    int RecordCount() const { return int(m_records.size()); }
    QIcon Image(int index) const { return m_icons.value(index); }

private:
    void ApplyImage(QTreeWidgetItem *item, int image);
    void ForgetSubtree(QTreeWidgetItem *item);

    std::map<QTreeWidgetItem *, FileItem> m_records;
    QList<QIcon> m_icons;
    bool m_withImages = false;
};
