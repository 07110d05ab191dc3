/*
 * Adds the text-label position and the band lock to the common bar style. Each operation runs the
 * GUIStyle part first and then handles these two fields, so a toolbar's attributes share one line
 * with those of its base. Read and Write must agree on the attribute names and label words.
 */
#include "gui/ToolbarStyle.h"

#include "core/storage/XmlLine.h"

ToolbarStyle::ToolbarStyle(bool autoDelete) : GUIStyle(autoDelete)
{
    ToolbarStyle::Reset();
}

// The copy starts with autoDelete off, whatever the source has.
ToolbarStyle::ToolbarStyle(const ToolbarStyle &other) : GUIStyle(false)
{
    ToolbarStyle::CopyFrom(other);
}

ToolbarStyle &ToolbarStyle::operator=(const ToolbarStyle &other)
{
    CopyFrom(other);
    return *this;
}

void ToolbarStyle::CopyFrom(const ToolbarStyle &other)
{
    GUIStyle::Copy(other);
    m_textLabel = other.m_textLabel;
    m_isLock = other.m_isLock;
}

void ToolbarStyle::Reset()
{
    GUIStyle::Reset();
    m_textLabel = TextRight;
    m_isLock = false;
}

bool ToolbarStyle::Read(const QString &line)
{
    using XmlObj::GetAttribute;
    GUIStyle::Read(line);
    // The field is set in every case, so a line without the attribute overwrites an earlier
    // choice.
    const QString label = GetAttribute(line, QStringLiteral("textlabel"));
    if (label == QLatin1String("textbottom"))
        m_textLabel = TextBottom;
    else if (label == QLatin1String("notext"))
        m_textLabel = NoText;
    else
        m_textLabel = TextRight;
    m_isLock = XmlObj::ToBool(GetAttribute(line, QStringLiteral("islock")));
    return true;
}

bool ToolbarStyle::Write(QString &out) const
{
    GUIStyle::Write(out);
    out += XmlObj::Attribute(QStringLiteral("textlabel"), TextLabelText(m_textLabel));
    out += XmlObj::Attribute(QStringLiteral("islock"), m_isLock);
    return true;
}

// A value other than TextBottom and NoText is written as "textright", which Read turns back into
// TextRight.
QString ToolbarStyle::TextLabelText(int textLabel)
{
    if (textLabel == TextBottom)
        return QStringLiteral("textbottom");
    if (textLabel == NoText)
        return QStringLiteral("notext");
    return QStringLiteral("textright");
}
