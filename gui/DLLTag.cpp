/*
 * Reads a plug-in library's path and enabled flag on top of the fields of a GUI item.
 */
#include "gui/DLLTag.h"

#include "core/storage/XmlLine.h"

DLLTag::DLLTag(bool autoDelete) : GUIitem(autoDelete)
{
    DLLTag::Reset();
}

DLLTag::DLLTag(const DLLTag &other) : GUIitem(false)
{
    DLLTag::CopyFrom(other);
}

DLLTag &DLLTag::operator=(const DLLTag &other)
{
    CopyFrom(other);
    return *this;
}

void DLLTag::CopyFrom(const DLLTag &other)
{
    GUIitem::CopyFrom(other);
    m_enabled = other.m_enabled;
    m_path = other.m_path;
}

void DLLTag::Reset()
{
    GUIitem::Reset();
    m_enabled = false;
    m_path.clear();
}

bool DLLTag::Read(const QString &line)
{
    using XmlObj::GetAttribute;
    // This comes first because the base Read calls the virtual Reset, which here also clears the
    // path and the flag set below.
    GUIitem::Read(line);
    m_path = GetAttribute(line, QStringLiteral("path"));
    m_enabled = XmlObj::ToBool(GetAttribute(line, QStringLiteral("visible")));
    return true;
}

bool DLLTag::Write(QString &) const
{
    return false;
}
