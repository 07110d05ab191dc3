#pragma once

#include "core/storage/IXmlParser.h"
#include "gui/ToolbarBKImg.h"

// What the toolbar panel keeps in the GUI database's <toolbar id="107">
// section: which bands are shown and the background picture. One settings
// line, then one line per picture file (at most 32); a file under the
// program folder is stored as "<appdir>...", and any other path as it is.
class ToolbarPanelSettings : public XmlObj::XmlInterface::IXmlParser
{
public:
    static constexpr int MaxStoredPaths = 32;

    // Every band visible, the background off with no files.
    void Reset();

    // Reset, then the section of the GUI database (or of the document).
    bool Load(XmlObj::Lines *document = nullptr);
    // Replaces the section's lines; the file is written with the database.
    bool Save(XmlObj::Lines *document = nullptr);

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

    // The settings line alone.
    QString SettingsLine() const;

    bool menuVisible = true;
    bool animatedVisible = true;
    bool toolbarVisible = true;
    bool addressVisible = true;
    bool searchVisible = true;
    ToolbarBKImg background;

private:
    void ReadSettings(const QString &line);
};
