#pragma once

#include "core/records/ListEx.h"

#include <QString>

// The personal part of an address-book entry: a text, a list, a number and
// two times in seconds since 1970, which a reset sets to the current time.
class CPersonalInfo
{
public:
    CPersonalInfo() { CPersonalInfo::Reset(); }
    CPersonalInfo(const CPersonalInfo &other) { CPersonalInfo::Copy(other); }
    CPersonalInfo &operator=(const CPersonalInfo &other)
    {
        Copy(other);
        return *this;
    }
    virtual ~CPersonalInfo() = default;

    virtual void Copy(const CPersonalInfo &other);
    virtual void Reset();
    virtual QString Dump() const { return {}; }

    QString GetText() const { return m_text; }
    void SetText(const QString &text) { m_text = text; }
    STLContainerEx::ListEx<QString> &List() { return m_list; }
    const STLContainerEx::ListEx<QString> &List() const { return m_list; }
    int GetNumber() const { return m_number; }
    void SetNumber(int number) { m_number = number; }
    qint64 GetFirstTime() const { return m_firstTime; }
    void SetFirstTime(qint64 seconds) { m_firstTime = seconds; }
    qint64 GetSecondTime() const { return m_secondTime; }
    void SetSecondTime(qint64 seconds) { m_secondTime = seconds; }

private:
    QString m_text;
    STLContainerEx::ListEx<QString> m_list;
    int m_number = 0;
    qint64 m_firstTime = 0;
    qint64 m_secondTime = 0;
};
