/*
 * Pairs each item made by InsertRecord with a stored FileItem copy, found in m_records by the
 * item's pointer. Because the keys are raw pointers, a record has to leave the map when its item
 * is deleted, so deletion goes through DeleteRecord or DeleteAllItems. Child counts are kept on
 * the stored records, and ExpandAll and CollapseAll use them to pass over leaves.
 */
#include "controls/CTreeCtrl2.h"

CTreeCtrl2::CTreeCtrl2(QWidget *parent)
    : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void CTreeCtrl2::DeleteAllItems()
{
    clear();
    m_records.clear();
}

void CTreeCtrl2::ApplyImage(QTreeWidgetItem *item, int image)
{
    // The index is kept even without an image list; an index outside the list gives an empty icon.
    item->setData(0, Qt::UserRole, image);
    if (m_withImages)
        item->setIcon(0, m_icons.value(image));
}

void CTreeCtrl2::ToggleExpand(QTreeWidgetItem *item)
{
    if (!item)
        return;
    item->setExpanded(!item->isExpanded());
    FileItem *record = GetItemRecord(item);
    if (!record)
        return;
    int image = 0;
    if (record->GetExpanded()) {
        record->SetExpanded(0);
        image = record->GetImage();
    } else {
        record->SetExpanded(1);
        image = record->GetOpenImage();
    }
    ApplyImage(item, image);
}

FileItem *CTreeCtrl2::GetItemRecord(QTreeWidgetItem *item)
{
    const auto found = m_records.find(item);
    return found == m_records.end() ? nullptr : &found->second;
}

FileItem *CTreeCtrl2::GetSelectedRecord()
{
    return GetItemRecord(currentItem());
}

bool CTreeCtrl2::InsertRecord(FileItem *record)
{
    if (!record)
        return false;
    QTreeWidgetItem *parent = record->GetParent();
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setText(0, record->GetText());
    ApplyImage(item, record->GetImage());
    // The handle is set before the copy below, so the stored record knows its item too.
    record->SetHandle(item);
    m_records[item] = *record;
    if (FileItem *parentRecord = GetItemRecord(parent))
        parentRecord->AddChild();
    return true;
}

// Walks the children while the item still exists: deleting a QTreeWidgetItem deletes its children
// as well, and their keys would stay behind in the map.
void CTreeCtrl2::ForgetSubtree(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        ForgetSubtree(item->child(i));
    m_records.erase(item);
}

bool CTreeCtrl2::DeleteRecord(QTreeWidgetItem *item)
{
    if (!GetItemRecord(item))
        return false;
    // Only the direct parent is told, and once, however many descendants go with the item.
    if (FileItem *parentRecord = GetItemRecord(item->parent()))
        parentRecord->RemoveChild();
    ForgetSubtree(item);
    delete item;
    return true;
}

void CTreeCtrl2::SetIconImageList(const QList<QIcon> &icons, int cx, int cy)
{
    m_withImages = !icons.isEmpty();
    m_icons = icons;
    if (m_withImages)
        setIconSize(QSize(cx, cy));
}

void CTreeCtrl2::ExpandAll()
{
    for (auto &[item, record] : m_records) {
        if (record.GetChildCount() != 0)
            item->setExpanded(true);
    }
}

void CTreeCtrl2::CollapseAll()
{
    for (auto &[item, record] : m_records) {
        if (record.GetChildCount() != 0)
            item->setExpanded(false);
    }
}
