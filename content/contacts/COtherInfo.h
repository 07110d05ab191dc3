/*
 * Holds a text and a list of strings as a value that copies itself through virtual Copy and
 * returns to empty through virtual Reset.
 */
#pragma once

#include "core/records/ListEx.h"

#include <QString>

// The last part of an address-book entry: a text and a list.
class COtherInfo
{
public:
    // The qualified call fixes which Reset runs: during construction a derived override could not
    // run anyway, as the derived part does not exist yet.
    COtherInfo() { COtherInfo::Reset(); }
    COtherInfo(const COtherInfo &other) { COtherInfo::Copy(other); }
    COtherInfo &operator=(const COtherInfo &other)
    {
        Copy(other);
        return *this;
    }
    virtual ~COtherInfo() = default;

    virtual void Copy(const COtherInfo &other)
    {
        m_text = other.m_text;
        m_list.Copy(other.m_list);
    }
    virtual void Reset()
    {
        m_text.clear();
        m_list.RemoveAll();
    }
    virtual QString Dump() const { return {}; }

    QString GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    STLContainerEx::ListEx<QString> &List() { return m_list; }
    const STLContainerEx::ListEx<QString> &List() const { return m_list; }

private:
    QString m_text;
    STLContainerEx::ListEx<QString> m_list;
};
