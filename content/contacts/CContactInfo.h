#pragma once

#include "content/contacts/CBusinessInfo.h"
#include "content/contacts/CHomeInfo.h"
#include "content/contacts/CNameInfo.h"
#include "content/contacts/COtherInfo.h"
#include "content/contacts/CPersonalInfo.h"
#include "core/records/ObjectEx.h"

// One address-book entry in memory: its five parts, owned by value.
class CContactInfo : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CContactInfo(bool autoDelete = false);
    CContactInfo(const CContactInfo &other);
    CContactInfo &operator=(const CContactInfo &other);

    virtual void Copy(const CContactInfo &other);
    virtual void Reset();
    virtual QString Dump() const { return {}; }

    CNameInfo &Name() { return m_name; }
    CHomeInfo &Home() { return m_home; }
    CBusinessInfo &Business() { return m_business; }
    CPersonalInfo &Personal() { return m_personal; }
    COtherInfo &Other() { return m_other; }
    const CNameInfo &Name() const { return m_name; }
    const CHomeInfo &Home() const { return m_home; }
    const CBusinessInfo &Business() const { return m_business; }
    const CPersonalInfo &Personal() const { return m_personal; }
    const COtherInfo &Other() const { return m_other; }

private:
    CNameInfo m_name;
    CHomeInfo m_home;
    CBusinessInfo m_business;
    CPersonalInfo m_personal;
    COtherInfo m_other;
};
