/*
 * Holds the key, images and flags of a tree record and compares records by key. The tree reaches
 * the order through IsLess and IsGreater, which hand two records of this type to the virtual key
 * comparisons. Copy construction and assignment take different paths and treat the expanded flag
 * differently.
 */
#pragma once

#include "controls/TreeItem.h"

// A tree record described by a key text, with an open and a second image
// and three flags; ordered by its key text.
class FileItem : public TreeItem
{
public:
    FileItem() = default;
    // CopyFrom leaves the expanded flag out, so a copy starts with 0, while assignment below
    // carries it over. During construction the virtual call reaches this class's CopyFrom, not an
    // override.
    FileItem(const FileItem &other) : TreeItem() { CopyFrom(other); }
    FileItem &operator=(const FileItem &other)
    {
        if (this != &other) {
            TreeItem::operator=(other);
            m_key = other.m_key;
            m_number = other.m_number;
            m_openImage = other.m_openImage;
            m_secondImage = other.m_secondImage;
            m_first = other.m_first;
            m_expanded = other.m_expanded;
            m_third = other.m_third;
        }
        return *this;
    }

    void Reset() override;
    int GetOpenImage() const override { return m_openImage; }
    int GetSecondImage() const override { return m_secondImage; }
    bool IsLess(const TreeItem &other) const override;
    bool IsGreater(const TreeItem &other) const override;

    // Resets itself, then copies every field but the parent and the expanded flag.
    virtual void CopyFrom(const FileItem &other);
    // The three key tests read the sign of the same Compare, so for two given keys exactly one of
    // them holds.
    virtual bool IsSameKey(const FileItem &other) const { return Compare(m_key, other.m_key) == 0; }
    virtual bool IsLessKey(const FileItem &other) const { return Compare(m_key, other.m_key) < 0; }
    virtual bool IsGreaterKey(const FileItem &other) const { return Compare(m_key, other.m_key) > 0; }

    QString GetKey() const { return m_key; }
    void SetKey(const QString &key) { m_key = key; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    void SetOpenImage(int image) { m_openImage = image; }
    void SetSecondImage(int image) { m_secondImage = image; }
    quint8 GetFirstFlag() const { return m_first; }
    void SetFirstFlag(quint8 flag) { m_first = flag; }
    quint8 GetExpanded() const { return m_expanded; }
    void SetExpanded(quint8 expanded) { m_expanded = expanded; }
    quint8 GetThirdFlag() const { return m_third; }
    void SetThirdFlag(quint8 flag) { m_third = flag; }

private:
    QString m_key;
    int m_number = 0;
    int m_openImage = 0;
    int m_secondImage = 0;
    quint8 m_first = 0;
    quint8 m_expanded = 0;
    quint8 m_third = 0;
};
