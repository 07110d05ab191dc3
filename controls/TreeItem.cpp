/*
 * Copies, clears and orders tree records.
 */
#include "controls/TreeItem.h"

#include <QCollator>

void TreeItem::Copy(const TreeItem &other)
{
    m_handle = other.m_handle;
    m_text = other.m_text;
    m_image = other.m_image;
    m_childCount = other.m_childCount;
}

void TreeItem::Reset()
{
    m_parent = nullptr;
    m_handle = nullptr;
    m_text.clear();
    m_image = 0;
    m_childCount = 0;
}

int TreeItem::Compare(const QString &a, const QString &b)
{
    // Built on the first call, so it keeps the default locale of that moment; "News" and "news"
    // compare as 0.
    static const QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator.compare(a, b);
}
