#pragma once

#include <QString>

namespace XmlObj {

// The numeric id and display label of a stored item.
class ObjTag
{
public:
    // Gives the language text (label part) for an id, empty when there is none.
    using LabelLookup = QString (*)(int id);

    ObjTag();
    ObjTag(const ObjTag &other);
    ObjTag &operator=(const ObjTag &other);
    virtual ~ObjTag() = default;

    virtual void Copy(const ObjTag &other);
    // id from the "id" attribute; label from the language table, else from
    // the "label" attribute.
    virtual bool Read(const QString &line);
    // Appends the id attribute only; records store their own label.
    virtual bool Write(QString &out) const;
    virtual void Reset();
    virtual QString Dump() const { return {}; }

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    bool IsId(int id) const { return m_id == id; }
    QString &GetLabel() { return m_label; }
    const QString &GetLabel() const { return m_label; }
    // Labels over 100 characters keep 99 and gain "...".
    void SetLabel(const QString &label);
    // -1: the label usable as a file name; otherwise cut to maxLength plus "...".
    QString GetShortLabel(int maxLength) const;

    bool operator==(const ObjTag &other) const { return m_id == other.m_id; }
    bool operator<(const ObjTag &other) const { return m_id < other.m_id; }

    // Set once by the language table when it is ready.
    static void SetLabelLookup(LabelLookup lookup);

private:
    int m_id = 0;
    QString m_label;
};

} // namespace XmlObj
