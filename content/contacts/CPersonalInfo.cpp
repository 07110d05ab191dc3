/*
 * Copies and resets the personal record, field by field.
 */
#include "content/contacts/CPersonalInfo.h"

#include <QDateTime>

// A field added to the class must be added here too, since the copy constructor and assignment
// both go through this method.
void CPersonalInfo::Copy(const CPersonalInfo &other)
{
    m_text = other.m_text;
    m_list.Copy(other.m_list);
    m_number = other.m_number;
    m_firstTime = other.m_firstTime;
    m_secondTime = other.m_secondTime;
}

void CPersonalInfo::Reset()
{
    m_text.clear();
    m_list.RemoveAll();
    m_number = 0;
    // Each time is read from the clock in turn.
    m_firstTime = QDateTime::currentSecsSinceEpoch();
    m_secondTime = QDateTime::currentSecsSinceEpoch();
}
