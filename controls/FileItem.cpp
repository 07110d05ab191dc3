/*
 * Clears, orders and copies keyed tree records, falling back to the base class's order when the
 * other record is of another type.
 */
#include "controls/FileItem.h"

void FileItem::Reset()
{
    TreeItem::Reset();
    m_key.clear();
    m_number = 0;
    m_openImage = 0;
    m_secondImage = 0;
    m_first = 0;
    m_expanded = 0;
    m_third = 0;
}

bool FileItem::IsLess(const TreeItem &other) const
{
    const auto *file = dynamic_cast<const FileItem *>(&other);
    // The key comparison is virtual, so a derived type can change the order without repeating this
    // cast.
    return file ? IsLessKey(*file) : TreeItem::IsLess(other);
}

bool FileItem::IsGreater(const TreeItem &other) const
{
    const auto *file = dynamic_cast<const FileItem *>(&other);
    return file ? IsGreaterKey(*file) : TreeItem::IsGreater(other);
}

void FileItem::CopyFrom(const FileItem &other)
{
    // The expanded flag stays at the 0 set here.
    Reset();
    SetHandle(other.GetHandle());
    SetText(other.GetText());
    SetImage(other.GetImage());
    SetChildCount(other.GetChildCount());
    m_key = other.m_key;
    m_number = other.m_number;
    m_openImage = other.m_openImage;
    m_secondImage = other.m_secondImage;
    m_first = other.m_first;
    m_third = other.m_third;
}
