#pragma once

#include "content/contacts/CHomeInfo.h"

// The business part of an address-book entry: the home texts and four more.
// Copy takes the home texts only; CopyAll takes all fifteen.
class CBusinessInfo : public CHomeInfo
{
public:
    static constexpr int MoreTextCount = 4;

    CBusinessInfo() { CBusinessInfo::Reset(); }
    CBusinessInfo(const CBusinessInfo &other) : CHomeInfo(other) { CBusinessInfo::CopyAll(other); }
    CBusinessInfo &operator=(const CBusinessInfo &other)
    {
        CopyAll(other);
        return *this;
    }

    using CHomeInfo::Copy;
    void Reset() override
    {
        CHomeInfo::Reset();
        m_more.fill(QString());
    }
    virtual void CopyAll(const CBusinessInfo &other)
    {
        CHomeInfo::Copy(other);
        m_more = other.m_more;
    }

    QString GetMoreText(int index) const { return m_more.at(index); }
    void SetMoreText(int index, const QString &text) { m_more.at(index) = text; }

private:
    std::array<QString, MoreTextCount> m_more;
};
