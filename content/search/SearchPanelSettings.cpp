/*
 * Reads and writes the one line that holds the search panel's placement. Load goes through the
 * base parser, which calls back into ParseItems and from there ReadLine; Save ends in WriteItems,
 * which stores what Line builds. The loaded flag is how ReadLine reports back to Load.
 */
#include "content/search/SearchPanelSettings.h"

namespace {

// A value out of range gives the fallback, not the nearest limit: with a maximum of 800 and a
// fallback of 400, 800 stays, while 801 and 9 both become 400.
int Bounded(int value, int max, int fallback)
{
    return value < SearchPanelSettings::MinDocked || value > max ? fallback : value;
}

} // namespace

bool SearchPanelSettings::Load(XmlObj::Lines *document)
{
    // Cleared first because only ReadLine sets it. Without a panel line the other fields keep the
    // values they had.
    loaded = false;
    if (!document)
        return false;
    Parse(document, BeginTag(), EndTag());
    return loaded;
}

bool SearchPanelSettings::Save(XmlObj::Lines *document)
{
    return document && IXmlParser::Save(nullptr, document, BeginTag(), EndTag(), ItemPrefix());
}

// Only the first line of the panel counts.
bool SearchPanelSettings::ParseItems(XmlObj::Lines &section)
{
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (line.startsWith(ItemPrefix())) {
            ReadLine(line);
            return true;
        }
    }
    return true;
}

void SearchPanelSettings::ReadLine(const QString &line)
{
    const auto text = [&line](const char *name) { return XmlObj::GetAttribute(line, QLatin1String(name)); };
    dock = text("dock");
    dWidth = Bounded(XmlObj::ToInt(text("d_width")), MaxStoredWidth, DefaultWidth);
    dHeight = Bounded(XmlObj::ToInt(text("d_height")), MaxStoredHeight, DefaultHeight);
    tabPos = XmlObj::ToInt(text("tab_pos"));
    autoHide = XmlObj::ToBool(text("autohide"));
    loaded = true;
}

QString SearchPanelSettings::Line() const
{
    static const QString sides[] = {QStringLiteral("top"), QStringLiteral("right"), QStringLiteral("bottom")};
    // "left" is not in the table but comes out right through the fallback, as does any unknown
    // word.
    const bool known = std::find(std::begin(sides), std::end(sides), dock) != std::end(sides);
    // The line has to begin with exactly this prefix, since ParseItems recognises it by that.
    QString line = ItemPrefix() + QLatin1Char(' ');
    line += XmlObj::Attribute(QStringLiteral("dock"), known ? dock : QStringLiteral("left"));
    line += XmlObj::Attribute(QStringLiteral("d_width"), qint64(dWidth));
    line += XmlObj::Attribute(QStringLiteral("d_height"), qint64(dHeight));
    line += XmlObj::Attribute(QStringLiteral("tab_pos"), qint64(tabPos));
    line += XmlObj::Attribute(QStringLiteral("autohide"), autoHide);
    XmlObj::CloseItem(line);
    return line;
}

bool SearchPanelSettings::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    output->Insert(Line(), -1);
    return true;
}
