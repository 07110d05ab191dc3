/*
 * Holds one table row as an id, a name, three numbers and four texts, with setters that store
 * numbers as given and ignore text indexes out of range.
 */
#pragma once

#include <QString>

// One row of the files-to-download dialog; rows are found by id.
class FileObj
{
public:
    explicit FileObj(int id = 0) : m_id(id) {}

    // Assigns a fresh row, so a new field with a default initializer is cleared as well. With id
    // 7, Reset(false) empties the row but keeps 7; Reset(true) makes the id 0.
    void Reset(bool alsoId) { *this = FileObj(alsoId ? 0 : m_id); }

    int GetId() const { return m_id; }
    void SetId(int id) { m_id = id; }
    QString GetName() const { return m_name; }
    void SetName(const QString &name) { m_name = name; }
    float GetFirst() const { return m_first; }
    void SetFirst(float value) { m_first = value; }
    int GetSecond() const { return m_second; }
    void SetSecond(int value) { m_second = value; }
    float GetThird() const { return m_third; }
    void SetThird(float value) { m_third = value; }
    // The fifth to eighth columns.
    QString GetText(int index) const { return index >= 0 && index < 4 ? m_texts[index] : QString(); }
    void SetText(int index, const QString &text)
    {
        if (index >= 0 && index < 4)
            m_texts[index] = text;
    }

private:
    int m_id = 0;
    QString m_name;
    float m_first = 0;
    int m_second = 0;
    float m_third = 0;
    // The bound 4 in GetText and SetText must match this array size.
    QString m_texts[4];
};
