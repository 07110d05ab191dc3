#pragma once

#include "core/storage/IXmlParser.h"
#include "panels/PanelInfo.h"

#include <QList>
#include <QString>

// The side panels' section of the components database:
//   <panel id="TalPanel">
//     the window state, an entry-shaped line with the id "panel"
//     one line per panel-list entry, in list order
//   </panel>
// The state's sizes are kept within their bounds on load.
class TalPanelSection : public XmlObj::XmlInterface::IXmlParser
{
public:
    // The window state as stored.
    struct State
    {
        // "left", "right", "top" or "bottom".
        QString dock;
        bool isDocking = true;
        int dWidth = 0;
        int dHeight = 0;
        int fWidth = 0;
        int fHeight = 0;
        // 0 top, 1 bottom, 2 right, 3 left.
        int tabPos = 1;
        bool autoHide = true;
        bool visible = false;
        // The section held a state line.
        bool read = false;
    };

    // Docked sizes out of these bounds load as the defaults.
    static constexpr int MinDocked = 10;
    static constexpr int MaxDockedWidth = 700;
    static constexpr int MaxDockedHeight = 500;
    static constexpr int DefaultDockedWidth = 200;
    static constexpr int DefaultDockedHeight = 300;

    static QString BeginTag() { return QStringLiteral("<panel id=\"TalPanel\">"); }
    static QString EndTag() { return QStringLiteral("</panel>"); }
    static QString ItemPrefix() { return QStringLiteral("<obj"); }
    static QString StateId() { return QStringLiteral("panel"); }

    // Reads the document's section into the state and the list, then adds
    // the default entries of the built-in kinds the list lacks. A document
    // without the section leaves the state as it was and the list holds the
    // defaults only. False when the section is missing or damaged (its
    // readable lines are in use).
    bool Load(XmlObj::Lines *document);
    // Replaces the section's lines. A document without the section (one
    // from before the side panels) gets it, before its closing line. A
    // damaged section is left as it is: false.
    bool Save(XmlObj::Lines *document);
    QString LastError() const { return m_lastError; }

    // The state line as stored.
    static QString StateLine(const State &state);
    // Reads a state line, keeping the sizes within their bounds.
    static void ReadState(const QString &line, State &state);
    // Appends the entries of the built-in kinds that the list lacks,
    // labelled in the user's language, in the order favorites, sessions,
    // history, rss.
    static void AppendDefaults(QList<PanelInfo> &entries);

    State state;
    QList<PanelInfo> entries;

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override { return BeginTag(); }
    QString GetEndTag() const override { return EndTag(); }
    QString GetItemPrefix() const override { return ItemPrefix(); }

private:
    static bool AddSection(XmlObj::Lines *document);

    QString m_lastError;
};
