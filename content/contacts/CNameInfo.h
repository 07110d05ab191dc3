#pragma once

#include "content/contacts/CUserInfo.h"
#include "core/records/ListEx.h"

// The name part of an address-book entry: the user texts, three more and a
// list. Copy takes the user texts only; CopyAll takes everything.
class CNameInfo : public CUserInfo
{
public:
    static constexpr int MoreTextCount = 3;

    CNameInfo() { CNameInfo::Reset(); }
    CNameInfo(const CNameInfo &other) : CUserInfo(other) { CNameInfo::CopyAll(other); }
    CNameInfo &operator=(const CNameInfo &other)
    {
        CopyAll(other);
        return *this;
    }

    using CUserInfo::Copy;
    void Reset() override;
    virtual void CopyAll(const CNameInfo &other);

    QString GetMoreText(int index) const { return m_more.at(index); }
    void SetMoreText(int index, const QString &text) { m_more.at(index) = text; }
    STLContainerEx::ListEx<QString> &List() { return m_list; }
    const STLContainerEx::ListEx<QString> &List() const { return m_list; }

private:
    std::array<QString, MoreTextCount> m_more;
    STLContainerEx::ListEx<QString> m_list;
};
