#include "content/contacts/CNameInfo.h"

void CNameInfo::Reset()
{
    CUserInfo::Reset();
    m_more.fill(QString());
    m_list.RemoveAll();
}

void CNameInfo::CopyAll(const CNameInfo &other)
{
    CUserInfo::Copy(other);
    m_more = other.m_more;
    m_list.Copy(other.m_list);
}
