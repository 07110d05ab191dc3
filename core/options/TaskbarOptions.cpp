/*
 * Keeps the task bar settings in memory and translates them to and from named property lines in
 * the gui database. ReadProperty handles one line at a time and changes just the fields that line
 * carries, so a setting without a line keeps the value it had. WriteItems puts out a line for each
 * setting. The two share the names below, and both fall back to the same defaults for values they
 * do not know.
 */
#include "core/options/TaskbarOptions.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

namespace {

// Item ids and option texts shared by reading and writing; a changed text here makes lines stored
// under the old one go unrecognised.
const QString kInsert = QStringLiteral("insert");
const QString kAutoGroup = QStringLiteral("auto_group_windows");
const QString kStyle = QStringLiteral("style");
const QString kDefaultStyle = QStringLiteral("default_style");
const QString kBands = QStringLiteral("bands");
const QString kNextToCurrent = QStringLiteral("next_to_current");
const QString kFront = QStringLiteral("front");
const QString kBack = QStringLiteral("back");
const QString kFlatButton = QStringLiteral("flat_button");
const QString kStdButton = QStringLiteral("std_button");

} // namespace

TaskbarOptions::TaskbarOptions(bool autoDelete) : COptionsRecord(QStringLiteral("taskbar"), CDatabaseManager::Gui, autoDelete)
{
}

TaskbarOptions::TaskbarOptions(const TaskbarOptions &other) : COptionsRecord(other)
{
    TaskbarOptions::Copy(other);
}

TaskbarOptions &TaskbarOptions::operator=(const TaskbarOptions &other)
{
    // Goes through the virtual Copy and leaves the COptionsRecord part of this record as it is,
    // unlike the copy constructor, which copies that part too.
    Copy(other);
    return *this;
}

void TaskbarOptions::Copy(const TaskbarOptions &other)
{
    m_insert = other.m_insert;
    m_style = other.m_style;
    m_autoGroup = other.m_autoGroup;
    m_defaultStyle = other.m_defaultStyle;
    m_taskBarShown = other.m_taskBarShown;
    m_clockShown = other.m_clockShown;
}

void TaskbarOptions::Reset()
{
    m_insert = NextToCurrent;
    m_style = StandardButton;
    m_autoGroup = true;
    m_defaultStyle = true;
    m_taskBarShown = true;
    m_clockShown = true;
}

void TaskbarOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == kInsert) {
        const QString value = ReadText(line, QStringLiteral("option"));
        // The text "front" gives 2 and "back" gives 3; anything else, an empty text included,
        // gives NextToCurrent, 0.
        m_insert = value == kFront ? Front : value == kBack ? Back : NextToCurrent;
    } else if (id == kAutoGroup) {
        m_autoGroup = ReadFlag(line, QStringLiteral("enable"));
    } else if (id == kStyle) {
        m_style = ReadText(line, QStringLiteral("option")) == kFlatButton ? FlatButton : StandardButton;
    } else if (id == kDefaultStyle) {
        m_defaultStyle = ReadFlag(line, QStringLiteral("enable"));
    } else if (id == kBands) {
        m_taskBarShown = ReadFlag(line, QStringLiteral("taskbar"));
        m_clockShown = ReadFlag(line, QStringLiteral("clock"));
    }
}

bool TaskbarOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // Mirrors the fallback in ReadProperty: a value other than Front or Back is stored as
    // next_to_current.
    const QString insert = m_insert == Front ? kFront : m_insert == Back ? kBack : kNextToCurrent;
    AppendProperty(output, kInsert, XmlObj::Attribute(QStringLiteral("option"), insert));
    AppendProperty(output, kAutoGroup, XmlObj::Attribute(QStringLiteral("enable"), m_autoGroup));
    AppendProperty(output, kStyle,
                   XmlObj::Attribute(QStringLiteral("option"), m_style == FlatButton ? kFlatButton : kStdButton));
    AppendProperty(output, kDefaultStyle, XmlObj::Attribute(QStringLiteral("enable"), m_defaultStyle));
    AppendProperty(output, kBands,
                   XmlObj::Attribute(QStringLiteral("taskbar"), m_taskBarShown)
                       + XmlObj::Attribute(QStringLiteral("clock"), m_clockShown));
    return true;
}
