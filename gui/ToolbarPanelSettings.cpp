/*
 * Reads and writes the toolbar panel's visible bands and background picture as item lines of one
 * section. Load resets the fields and parses the section, where ParseItems sorts the lines by
 * their id into the settings line and the picture lines. Saving goes the other way through
 * WriteItems, which puts out the settings line first and then the pictures. Both directions work
 * on the GUI database unless the caller passes a document, and attribute names must match between
 * ReadSettings and SettingsLine.
 */
#include "gui/ToolbarPanelSettings.h"

#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

namespace {

const QString SettingsId = QStringLiteral("settings");
const QString PictureId = QStringLiteral("bmp");

// A band stays visible unless its value is exactly "false".
bool ReadShown(const QString &line, const QString &name)
{
    return XmlObj::GetAttribute(line, name) != QLatin1String("false");
}

QString Flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

void ToolbarPanelSettings::Reset()
{
    menuVisible = animatedVisible = toolbarVisible = addressVisible = searchVisible = true;
    background.Reset(true);
}

bool ToolbarPanelSettings::Load(XmlObj::Lines *document)
{
    // ParseItems appends the picture paths, so without this reset a second Load would list each
    // file twice.
    Reset();
    return Parse(document ? document : GetDatabase(CDatabaseManager::Gui), GetBeginTag(), GetEndTag());
}

bool ToolbarPanelSettings::Save(XmlObj::Lines *document)
{
    XmlObj::Lines *lines = document ? document : GetDatabase(CDatabaseManager::Gui);
    if (!IXmlParser::Save(nullptr, lines, GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return false;
    // A document passed in is changed only in memory and storing it is left to the caller; just
    // the GUI database is saved from here.
    return document || SaveDatabase(CDatabaseManager::Gui, false);
}

bool ToolbarPanelSettings::ParseItems(XmlObj::Lines &section)
{
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (!line.startsWith(GetItemPrefix()))
            continue;
        const QString id = XmlObj::GetAttribute(line, QStringLiteral("id"));
        if (id == SettingsId)
            ReadSettings(line);
        else if (id == PictureId)
            background.paths.append(CRegistry::ExpandAppDir(XmlObj::GetAttribute(line, QStringLiteral("path"))));
    }
    return true;
}

void ToolbarPanelSettings::ReadSettings(const QString &line)
{
    menuVisible = ReadShown(line, QStringLiteral("_isMenuVisible"));
    animatedVisible = ReadShown(line, QStringLiteral("_isTalIconVisible"));
    toolbarVisible = ReadShown(line, QStringLiteral("_isToolbarVisible"));
    // The attribute name is part of the stored format, spelled the same in SettingsLine. Changing
    // it in one place would lose a hidden address band, since a value that is not found counts as
    // visible.
    addressVisible = ReadShown(line, QStringLiteral("_isAddressbarVisble"));
    searchVisible = ReadShown(line, QStringLiteral("_isSearchbarVisible"));
    // The opposite default to the bands: the picture is on only for exactly "true".
    background.enabled = XmlObj::GetAttribute(line, QStringLiteral("m_isSetBKImg")) == QLatin1String("true");
    // Not checked against the list, because the picture lines may still be to come; GetCurrentPath
    // gives an empty path for a position outside it.
    background.current = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("m_ImgCurSel")));
}

QString ToolbarPanelSettings::SettingsLine() const
{
    QString line = GetItemPrefix() + QLatin1Char(' ') + XmlObj::Attribute(QStringLiteral("id"), SettingsId)
        + XmlObj::Attribute(QStringLiteral("_isMenuVisible"), Flag(menuVisible))
        + XmlObj::Attribute(QStringLiteral("_isTalIconVisible"), Flag(animatedVisible))
        + XmlObj::Attribute(QStringLiteral("_isToolbarVisible"), Flag(toolbarVisible))
        + XmlObj::Attribute(QStringLiteral("_isAddressbarVisble"), Flag(addressVisible))
        + XmlObj::Attribute(QStringLiteral("_isSearchbarVisible"), Flag(searchVisible))
        + XmlObj::Attribute(QStringLiteral("m_isSetBKImg"), Flag(background.enabled))
        + XmlObj::Attribute(QStringLiteral("m_ImgCurSel"), qint64(background.current));
    XmlObj::CloseItem(line);
    return line;
}

bool ToolbarPanelSettings::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    output->Insert(SettingsLine(), -1);
    // The paths are written in list order because m_ImgCurSel is a position among them. With 40
    // paths, positions 0 to 31 are stored.
    const qsizetype count = qMin<qsizetype>(background.paths.size(), MaxStoredPaths);
    for (qsizetype i = 0; i < count; ++i) {
        QString line = GetItemPrefix() + QLatin1Char(' ') + XmlObj::Attribute(QStringLiteral("id"), PictureId)
            + XmlObj::Attribute(QStringLiteral("path"), CRegistry::CollapseAppDir(background.paths.at(i)));
        XmlObj::CloseItem(line);
        output->Insert(line, -1);
    }
    return true;
}

QString ToolbarPanelSettings::GetBeginTag() const
{
    return QStringLiteral("<toolbar id=\"107\"");
}

QString ToolbarPanelSettings::GetEndTag() const
{
    return QStringLiteral("</toolbar>");
}

QString ToolbarPanelSettings::GetItemPrefix() const
{
    return QStringLiteral("<gui_item");
}
