/*
 * Converts the window settings between their fields and the property lines of the stored record.
 * Reading goes one property at a time, with the id choosing the fields to fill; writing emits the
 * properties in a fixed order under the same ids and attribute names. A name changed on one side
 * must change on the other, or the saved setting is no longer picked up. A property missing from
 * the input leaves its fields as they were.
 */
#include "core/options/WindowsOptions.h"

#include "core/storage/XmlLine.h"

namespace {

QString WindowValue(const QString &line, const char *name)
{
    return XmlObj::GetAttribute(line, QLatin1String(name));
}

int WindowNumber(const QString &line, const char *name)
{
    return XmlObj::ToInt(WindowValue(line, name));
}

// Reading compares with the exact word "auto" and takes any other text as manual, so the two
// spellings must stay in step.
QString PlaceMode(bool automatic)
{
    return automatic ? QStringLiteral("auto") : QStringLiteral("manual");
}

} // namespace

WindowsOptions::WindowsOptions() : COptionsRecord(QStringLiteral("window"))
{
}

// The defaults live only in the member initialisers; a new field with an initialiser is reset
// without a change here.
void WindowsOptions::Reset()
{
    *this = WindowsOptions();
}

void WindowsOptions::ReadProperty(const QString &id, const QString &line)
{
    const bool automatic = WindowValue(line, "option") == QLatin1String("auto");
    const bool enable = XmlObj::ToBool(WindowValue(line, "enable"));
    if (id == QLatin1String("place_window")) {
        m_autoPlace = automatic;
        // Coordinates count only in manual mode: with option "auto" and left "40", m_left keeps
        // its present value.
        if (!automatic) {
            m_left = WindowNumber(line, "left");
            m_top = WindowNumber(line, "top");
        }
    } else if (id == QLatin1String("resize_window")) {
        m_autoResize = automatic;
        if (!automatic)
            m_width = WindowNumber(line, "width");
    } else if (id == QLatin1String("place_popup")) {
        m_autoPlacePopup = automatic;
        if (!automatic) {
            m_popupLeft = WindowNumber(line, "left");
            m_popupTop = WindowNumber(line, "top");
        }
    } else if (id == QLatin1String("limit_open_window")) {
        m_limitOn = enable;
        m_maxWindows = WindowNumber(line, "max_win");
    } else if (id == QLatin1String("auto_win_recycling")) {
        m_autoCloseTime = quint32(XmlObj::ToInt64(WindowValue(line, "auto_close_time")));
        // Needs the time assigned just above: an enabled property with 59 seconds loads as off,
        // with 60 as on.
        m_autoRecycling = enable && m_autoCloseTime >= 60;
    } else if (id == QLatin1String("enable_winsnap")) {
        m_winSnap = enable;
    } else if (id == QLatin1String("enable_caption")) {
        m_captionEnabled = enable;
    }
}

bool WindowsOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    using XmlObj::Attribute;
    AppendProperty(output, BeginProperty(QStringLiteral("place_window")) + Attribute(QStringLiteral("option"), PlaceMode(m_autoPlace))
                               + Attribute(QStringLiteral("left"), qint64(m_left))
                               + Attribute(QStringLiteral("top"), qint64(m_top)));
    AppendProperty(output, BeginProperty(QStringLiteral("resize_window")) + Attribute(QStringLiteral("option"), PlaceMode(m_autoResize))
                               + Attribute(QStringLiteral("width"), qint64(m_width)));
    AppendProperty(output, BeginProperty(QStringLiteral("place_popup")) + Attribute(QStringLiteral("option"), PlaceMode(m_autoPlacePopup))
                               + Attribute(QStringLiteral("left"), qint64(m_popupLeft))
                               + Attribute(QStringLiteral("top"), qint64(m_popupTop)));
    AppendProperty(output, BeginProperty(QStringLiteral("limit_open_window")) + Attribute(QStringLiteral("enable"), m_limitOn)
                               + Attribute(QStringLiteral("max_win"), qint64(m_maxWindows)));
    // The unsigned time is widened to 64 bits, so 3000000000 is written as a positive number and
    // read back through ToInt64.
    AppendProperty(output, BeginProperty(QStringLiteral("auto_win_recycling"))
                               + Attribute(QStringLiteral("enable"), m_autoRecycling)
                               + Attribute(QStringLiteral("auto_close_time"), qint64(m_autoCloseTime)));
    AppendProperty(output, BeginProperty(QStringLiteral("enable_winsnap")) + Attribute(QStringLiteral("enable"), m_winSnap));
    AppendProperty(output, BeginProperty(QStringLiteral("enable_caption")) + Attribute(QStringLiteral("enable"), m_captionEnabled));
    return true;
}
