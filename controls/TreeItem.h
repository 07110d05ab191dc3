#pragma once

#include <QString>

class QTreeWidgetItem;

// One item of a record-described tree: parent, handle, text, image and
// the number of children. Records order by text, case-insensitively.
class TreeItem
{
public:
    TreeItem() = default;
    virtual ~TreeItem() = default;
    TreeItem(const TreeItem &) = default;
    TreeItem &operator=(const TreeItem &) = default;

    // Copies handle, text, image and child count; the parent stays.
    virtual void Copy(const TreeItem &other);
    virtual void Reset();
    virtual int GetOpenImage() const { return m_image; }
    virtual int GetSecondImage() const { return m_image; }
    virtual void AddChild() { ++m_childCount; }
    virtual void RemoveChild() { --m_childCount; }
    virtual bool IsSame(const TreeItem &other) const { return m_handle == other.m_handle; }
    virtual bool IsLess(const TreeItem &other) const { return Compare(m_text, other.m_text) < 0; }
    virtual bool IsGreater(const TreeItem &other) const { return Compare(m_text, other.m_text) > 0; }

    QTreeWidgetItem *GetParent() const { return m_parent; }
    void SetParent(QTreeWidgetItem *parent) { m_parent = parent; }
    QTreeWidgetItem *GetHandle() const { return m_handle; }
    void SetHandle(QTreeWidgetItem *handle) { m_handle = handle; }
    QString GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    int GetImage() const { return m_image; }
    void SetImage(int image) { m_image = image; }
    int GetChildCount() const { return m_childCount; }
    void SetChildCount(int count) { m_childCount = count; }

    // The locale's case-insensitive collation.
    static int Compare(const QString &a, const QString &b);

private:
    QTreeWidgetItem *m_parent = nullptr; // null: the root
    QTreeWidgetItem *m_handle = nullptr;
    QString m_text;
    int m_image = 0;
    int m_childCount = 0;
};
