#include "content/contacts/CContactInfo.h"

CContactInfo::CContactInfo(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CContactInfo::CContactInfo(const CContactInfo &other) : ObjectEx(false)
{
    Copy(other);
}

CContactInfo &CContactInfo::operator=(const CContactInfo &other)
{
    Copy(other);
    return *this;
}

void CContactInfo::Copy(const CContactInfo &other)
{
    m_name.CopyAll(other.m_name);
    m_home.Copy(other.m_home);
    m_business.CopyAll(other.m_business);
    m_personal.Copy(other.m_personal);
    m_other.Copy(other.m_other);
}

void CContactInfo::Reset()
{
    m_name.Reset();
    m_home.Reset();
    m_business.Reset();
    m_personal.Reset();
    m_other.Reset();
}
