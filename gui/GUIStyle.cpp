/*
 * Maps the look of a bar between numbers in memory and words in a GUI database line. Two tables
 * serve both directions: ValueOf turns a word into its number for Read, and TextOf a number into
 * its word for Write. The stored style and the force-small flag are kept apart, and GetStyle joins
 * them into the effective style that Write, SetLargeIcons and GetGuiIconSize work with.
 */
#include "gui/GUIStyle.h"

#include "core/storage/XmlLine.h"

#include <utility>

namespace {

// Looks a stored text up in a value table; 0 when absent.
template<size_t N>
int ValueOf(const QString &text, const std::pair<int, const char *> (&table)[N])
{
    for (const auto &[value, name] : table) {
        if (text == QLatin1String(name))
            return value;
    }
    // No table holds the value 0, so callers can take it to mean no match.
    return 0;
}

const std::pair<int, const char *> kStyles[] = {
    {GUIStyle::ClassicSmall, "classicsmall"},
    {GUIStyle::ClassicLarge, "classiclarge"},
    {GUIStyle::ModernSmall, "modernsmall"},
    {GUIStyle::ModernLarge, "modernlarge"},
};

const std::pair<int, const char *> kColors[] = {
    {GUIStyle::ColorBlackWhite, "bw"},
    {GUIStyle::ColorCombo, "combo"},
    {GUIStyle::ColorFull, "full"},
};

template<size_t N>
QString TextOf(int value, const std::pair<int, const char *> (&table)[N], const char *fallback)
{
    for (const auto &[known, name] : table) {
        if (known == value)
            return QLatin1String(name);
    }
    return QLatin1String(fallback);
}

} // namespace

GUIStyle::GUIStyle(bool autoDelete) : ObjectEx(autoDelete)
{
    GUIStyle::Reset();
}

GUIStyle::GUIStyle(const GUIStyle &other) : ObjectEx(false)
{
    GUIStyle::Copy(other);
}

GUIStyle &GUIStyle::operator=(const GUIStyle &other)
{
    Copy(other);
    return *this;
}

void GUIStyle::Copy(const GUIStyle &other)
{
    // The force-small flag is not taken, so an assignment target keeps its own.
    m_language = other.m_language;
    m_style = other.m_style;
    m_color = other.m_color;
}

void GUIStyle::Reset()
{
    m_forceSmall = false;
    m_language.clear();
    m_style = ClassicLarge;
    m_color = ColorCombo;
}

bool GUIStyle::Read(const QString &line)
{
    using XmlObj::GetAttribute;
    m_language = GetAttribute(line, QStringLiteral("language"));
    // A result of 0 skips the assignment, so the earlier style survives; after a Reset that is
    // ClassicLarge.
    if (const int style = ValueOf(GetAttribute(line, QStringLiteral("style")), kStyles))
        m_style = style;
    if (const int color = ValueOf(GetAttribute(line, QStringLiteral("color")), kColors))
        m_color = color;
    return true;
}

bool GUIStyle::Write(QString &out) const
{
    using XmlObj::Attribute;
    out += Attribute(QStringLiteral("language"), m_language);
    out += Attribute(QStringLiteral("style"), StyleText(GetStyle()));
    out += Attribute(QStringLiteral("color"), ColorText(m_color));
    return true;
}

int GUIStyle::GetStyle() const
{
    if (!m_forceSmall)
        return m_style;
    // A forced ModernLarge (13) becomes ModernSmall (12); a value that is neither modern style
    // becomes ClassicSmall (10).
    return (m_style == ModernSmall || m_style == ModernLarge) ? ModernSmall : ClassicSmall;
}

void GUIStyle::SetLargeIcons(bool large)
{
    // With force-small set the style is already small here: asking for small changes nothing, and
    // asking for large changes the stored style while GetStyle still reports the small one.
    const int style = GetStyle();
    if (large && style == ClassicSmall)
        m_style = ClassicLarge;
    else if (large && style == ModernSmall)
        m_style = ModernLarge;
    else if (!large && style == ClassicLarge)
        m_style = ClassicSmall;
    else if (!large && style == ModernLarge)
        m_style = ModernSmall;
}

QString GUIStyle::StyleText(int style)
{
    return TextOf(style, kStyles, "modernlarge");
}

QString GUIStyle::ColorText(int color)
{
    return TextOf(color, kColors, "full");
}

CTalSize GetGuiIconSize(const GUIStyle &style)
{
    const int effective = style.GetStyle();
    // A number outside the four styles counts as large, unless force-small has mapped it to
    // ClassicSmall.
    const bool small = effective == GUIStyle::ClassicSmall || effective == GUIStyle::ModernSmall;
    return small ? CTalSize(16, 16, false) : CTalSize(21, 21, false);
}
