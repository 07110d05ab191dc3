/*
 * Moves one toolbar or menu command between a GUI database line and its fields. Read starts from a
 * reset item and mixes two sources, the line's attributes and the language table looked up by id.
 * Write puts the fields out as attributes, with the base class and the hot key adding their own
 * parts.
 */
#include "gui/GUIitem.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

namespace {
// Anything but exactly "false" keeps a flag on.
bool NotFalse(const QString &text)
{
    return text != QLatin1String("false");
}
} // namespace

GUIitem::GUIitem(bool autoDelete) : ObjectEx(autoDelete)
{
    GUIitem::Reset();
}

GUIitem::GUIitem(const GUIitem &other) : ObjTag(), ObjectEx(false)
{
    GUIitem::CopyFrom(other);
}

GUIitem &GUIitem::operator=(const GUIitem &other)
{
    CopyFrom(other);
    return *this;
}

void GUIitem::CopyFrom(const GUIitem &other)
{
    if (&other == this)
        return;
    ObjTag::Copy(other);
    m_tip = other.m_tip;
    m_prompt = other.m_prompt;
    // This takes the two key codes; the target's hot key text stays as it was.
    m_hotKey = other.m_hotKey;
    m_icon = other.m_icon;
    m_help = other.m_help;
    m_showLabel = other.m_showLabel;
    m_visible = other.m_visible;
    m_href = other.m_href;
}

void GUIitem::Reset()
{
    ObjTag::Reset();
    m_tip.clear();
    m_prompt.clear();
    m_hotKey.Reset();
    m_icon = 0;
    m_help.clear();
    m_showLabel = true;
    m_visible = true;
    m_href.clear();
}

bool GUIitem::Read(const QString &line)
{
    using namespace XmlObj;
    Reset();
    // The id has to be set first, because the label and tip lookups below go by it.
    SetId(ToInt(GetAttribute(line, QStringLiteral("id"))));
    const QString language = GetLangString(GetId(), 0);
    // The language table wins; the line's own label serves when the table gives an empty text.
    SetLabel(language.isEmpty() ? GetAttribute(line, QStringLiteral("label")) : language);
    // Tip and prompt have no such fallback: both get the table's text, and the line's attributes
    // of those names are not read.
    m_tip = GetLangString(GetId(), 1);
    m_prompt = m_tip;
    m_hotKey.Read(line);
    m_icon = ToInt(GetAttribute(line, QStringLiteral("icon")));
    m_help = GetAttribute(line, QStringLiteral("help"));
    // An empty text is not "false", so it leaves the flag on.
    m_showLabel = NotFalse(GetAttribute(line, QStringLiteral("showlabel")));
    m_visible = NotFalse(GetAttribute(line, QStringLiteral("visible")));
    m_href = GetAttribute(line, QStringLiteral("href"));
    return true;
}

bool GUIitem::Write(QString &out) const
{
    using XmlObj::Attribute;
    ObjTag::Write(out);
    out += Attribute(QStringLiteral("tip"), m_tip);
    out += Attribute(QStringLiteral("prompt"), m_prompt);
    m_hotKey.Write(out);
    out += Attribute(QStringLiteral("icon"), qint64(m_icon));
    out += Attribute(QStringLiteral("help"), m_help);
    out += Attribute(QStringLiteral("showlabel"), m_showLabel);
    out += Attribute(QStringLiteral("visible"), m_visible);
    out += Attribute(QStringLiteral("href"), m_href);
    return true;
}
