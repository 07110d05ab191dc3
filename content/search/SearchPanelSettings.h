#pragma once

#include "core/storage/IXmlParser.h"

#include <QString>

// The search panel's placement in the GUI database's <options_websearch>
// section: one line, <property id="panel" dock=".." d_width=".."
// d_height=".." tab_pos=".." autohide=".."/>. Docked sizes outside their
// bounds read as the defaults.
class SearchPanelSettings : public XmlObj::XmlInterface::IXmlParser
{
public:
    static constexpr int MinDocked = 10;
    static constexpr int MaxStoredWidth = 800;
    static constexpr int MaxStoredHeight = 600;
    static constexpr int DefaultWidth = 400;
    static constexpr int DefaultHeight = 300;

    static QString BeginTag() { return QStringLiteral("<options_websearch>"); }
    static QString EndTag() { return QStringLiteral("</options_websearch>"); }
    static QString ItemPrefix() { return QStringLiteral("<property id=\"panel\""); }

    // Reads the document's section; false (and loaded false) without a line.
    bool Load(XmlObj::Lines *document);
    // Replaces the panel's line in the document's section.
    bool Save(XmlObj::Lines *document);

    // "top", "right", "bottom" or "left".
    QString dock = QStringLiteral("right");
    int dWidth = DefaultWidth;
    int dHeight = DefaultHeight;
    // 0 tabs on top, 1 at the bottom, 2 and 3 the right and left forms.
    int tabPos = 0;
    bool autoHide = false;
    bool loaded = false;

    QString Line() const;
    void ReadLine(const QString &line);

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return BeginTag(); }
    QString GetEndTag() const override { return EndTag(); }
    QString GetItemPrefix() const override { return ItemPrefix(); }
};
