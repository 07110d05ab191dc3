#pragma once

#include "core/records/ObjectEx.h"
#include "core/storage/XmlLine.h"

#include <QMap>
#include <QRecursiveMutex>
#include <QString>

// The language texts by numeric id, each with a label and a tip. One global
// table serves every thread; lookups of a missing id give an empty text.
class CStringTable : public ObjectWrapperEx::ObjectEx
{
public:
    struct StrObj
    {
        int id = 0;
        QString label;
        QString tip;

        bool Read(const QString &line);
        QString Write() const;
    };

    explicit CStringTable(bool autoDelete = false);
    CStringTable(const CStringTable &other);
    CStringTable &operator=(const CStringTable &other);

    void Copy(const CStringTable &other);
    void Reset();

    void SetBeginTag(const QString &tag) { m_beginTag = tag; }
    void SetEndTag(const QString &tag) { m_endTag = tag; }
    void SetItemPrefix(const QString &prefix) { m_itemPrefix = prefix; }
    QString GetBeginTag() const { return m_beginTag; }
    QString GetEndTag() const { return m_endTag; }
    QString GetItemPrefix() const { return m_itemPrefix; }

    // Loads the file (UTF-16). False when it cannot be read or lacks the
    // section; the table is then empty.
    bool Load(const QString &path);
    // Reads the entries of a document held in memory (the shipped defaults).
    bool LoadLines(const XmlObj::Lines &lines, const QString &path);
    // Writes the section back, with the guid, in place of the old one; the
    // lines around it (the program header) stay.
    bool Save(const QString &path);

    bool ParseItems(XmlObj::Lines *section);
    bool WriteItems(XmlObj::Lines &out) const;

    // The tip when part is 1, otherwise the label; empty for a missing id.
    QString GetString(int id, int part) const;
    QString GetGuid() const;
    QString GetPath() const;
    int GetCount() const;

private:
    bool ParseDocument();

    mutable QRecursiveMutex m_lock;
    QMap<int, StrObj> m_entries;
    QString m_path;
    QString m_guid;
    XmlObj::Lines m_lines;
    QString m_beginTag;
    QString m_endTag;
    QString m_itemPrefix;
};
