/*
 * Keeps the taskbar clock's look and behaviour and stores it as three lines told apart by the ids
 * 100, 101 and 102. Unlike the property records, it has its own item prefix and its own
 * ParseItems, which matches the start of each line. Load first resets everything through ResetAll,
 * then each line found replaces its group of settings. The font travels as CTalFont's own element,
 * rewrapped on writing under this section's prefix.
 */
#include "core/options/CClockOption.h"

#include "core/storage/XmlLine.h"

namespace {

const QString FormatLine = QStringLiteral("100");
const QString ColorLine = QStringLiteral("101");
const QString FontLine = QStringLiteral("102");

} // namespace

CClockOption::CClockOption(bool autoDelete)
    : COptionsRecord(Section{QStringLiteral("<options_taskbar_clock_config>"),
                             QStringLiteral("</options_taskbar_clock_config>"), QStringLiteral("<format "), 1,
                             QStringLiteral("\"options_taskbar_clock_config\" of the gui database")},
                     autoDelete)
{
    // Fills in the format and font, which have no initial value in the header; a virtual call in a
    // constructor runs this class's own version.
    ResetAll();
}

// Delegating builds the section anew and gives the copy autoDelete false and a notifier of its
// own; Copy then brings the settings over.
CClockOption::CClockOption(const CClockOption &other) : CClockOption(false)
{
    Copy(other);
}

CClockOption &CClockOption::operator=(const CClockOption &other)
{
    Copy(other);
    return *this;
}

void CClockOption::Copy(const CClockOption &other)
{
    m_format = other.m_format;
    m_textColor = other.m_textColor;
    m_bkColor = other.m_bkColor;
    m_font.CopyFrom(&other.m_font);
    m_width = other.m_width;
    m_calendar = other.m_calendar;
    m_disabled = other.m_disabled;
}

QString CClockOption::DefaultFormat()
{
    // In the Windows strftime codes the # drops the hour's leading zero, so five past nine begins
    // 9:05 and not 09:05.
    return QStringLiteral("%#I:%M:%S %p - %a %d %b %Y");
}

LogFont CClockOption::DefaultLogFont()
{
    LogFont font;
    font.faceName = QStringLiteral("Arial");
    font.height = -11;
    font.weight = 700;
    font.outPrecision = 3;
    font.clipPrecision = 2;
    font.quality = 1;
    font.pitchAndFamily = 32;
    return font;
}

void CClockOption::Reset(int item)
{
    switch (item) {
    case FormatItem: m_format = DefaultFormat(); break;
    case TextColorItem: m_textColor = White; break;
    case BkColorItem: m_bkColor = 0; break;
    case FontItem: m_font.CreateFromLogFont(DefaultLogFont()); break;
    case WidthItem: m_width = DefaultWidth; break;
    case CalendarItem: m_calendar = true; break;
    default: break;
    }
}

bool CClockOption::IsDefault(int item) const
{
    switch (item) {
    case FormatItem: return m_format == DefaultFormat();
    case TextColorItem: return m_textColor == White;
    case BkColorItem: return m_bkColor == 0;
    case FontItem: {
        // The pitch and family do not count.
        LogFont font = m_font.GetLogFont();
        font.pitchAndFamily = DefaultLogFont().pitchAndFamily;
        return font == DefaultLogFont();
    }
    case WidthItem: return m_width == DefaultWidth;
    case CalendarItem: return m_calendar;
    default: return false;
    }
}

void CClockOption::ResetAll()
{
    // Walks the enum by value, so a new item has to lie between these two and get a case in Reset
    // and IsDefault. The disabled flag has no item and is set apart.
    for (int item = FormatItem; item <= CalendarItem; ++item)
        Reset(item);
    m_disabled = false;
}

QColor CClockOption::ToColor(qint32 colorRef)
{
    const auto value = quint32(colorRef);
    // Red is the lowest byte: 16711680 is 0xFF0000 and gives pure blue. The unsigned copy keeps a
    // negative number's bits, and the top byte is dropped.
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

qint32 CClockOption::FromColor(const QColor &color)
{
    return qint32(quint32(color.red()) | quint32(color.green()) << 8 | quint32(color.blue()) << 16);
}

int CClockOption::GetWidth(bool applyDisable) const
{
    return applyDisable && m_disabled ? 0 : m_width;
}

bool CClockOption::ParseItems(XmlObj::Lines &section)
{
    // A line counts by its beginning: the prefix, a blank and the id.
    for (const QString &line : section.GetList()) {
        for (const QString &id : {FormatLine, ColorLine, FontLine}) {
            // Trimmed, so a line matches whether or not a blank follows the id.
            if (line.startsWith(BeginProperty(id).trimmed()))
                ReadProperty(id, line);
        }
    }
    return true;
}

void CClockOption::ReadProperty(const QString &id, const QString &line)
{
    if (id == FormatLine) {
        m_format = ReadText(line, QStringLiteral("option"));
        m_width = ReadNumber(line, QStringLiteral("width"));
        m_calendar = ReadFlag(line, QStringLiteral("calendar"));
        m_disabled = ReadFlag(line, QStringLiteral("disable_clock"));
    } else if (id == ColorLine) {
        m_textColor = ReadNumber(line, QStringLiteral("text"));
        m_bkColor = ReadNumber(line, QStringLiteral("background"));
    } else if (id == FontLine) {
        m_font.Read(line);
    }
}

bool CClockOption::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    using XmlObj::Attribute;
    AppendProperty(output, BeginProperty(FormatLine) + Attribute(QStringLiteral("option"), m_format)
                               + Attribute(QStringLiteral("width"), qint64(m_width))
                               + Attribute(QStringLiteral("calendar"), m_calendar)
                               + Attribute(QStringLiteral("disable_clock"), m_disabled));
    AppendProperty(output, BeginProperty(ColorLine) + Attribute(QStringLiteral("text"), qint64(m_textColor))
                               + Attribute(QStringLiteral("background"), qint64(m_bkColor)));
    // The font's own element, under this section's prefix and id.
    QString font;
    // Without a font element the two lines above still count as a full write, and the next Load
    // keeps the default font.
    if (!m_font.Write(font))
        return true;
    // Cuts the element's six-character opening and its closing mark, since BeginProperty supplies
    // the one and AppendProperty the other.
    font.remove(0, int(qstrlen("<font ")));
    if (font.endsWith(QLatin1String("/>")))
        font.chop(2);
    AppendProperty(output, BeginProperty(FontLine) + font);
    return true;
}
