/*
 * Loads and saves the side panels' section of the program's document: one state line and a line
 * for each panel entry. Load and Save hand this object to the shared section functions, while
 * ParseItems and WriteItems turn the lines into state and entries and back. The state line has the
 * same prefix as the entries and is told apart by its id. After Load the built-in panels are in
 * the list, whether or not the section could be read.
 */
#include "panels/TalPanelSection.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/SectionScan.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"

namespace {

const QString kSectionName = QStringLiteral("side panels");

// A value outside the range becomes the fallback, not the nearest limit: max itself is accepted,
// max + 1 gives the fallback.
int Bounded(int value, int max, int fallback)
{
    return value < TalPanelSection::MinDocked || value > max ? fallback : value;
}

} // namespace

bool TalPanelSection::Load(XmlObj::Lines *document)
{
    entries.clear();
    // The result is kept aside because the defaults are added after a failed load too; false does
    // not mean an empty list.
    const bool loaded = XmlObj::LoadSection(*this, document, kSectionName, m_lastError);
    AppendDefaults(entries);
    return loaded;
}

bool TalPanelSection::Save(XmlObj::Lines *document)
{
    if (!document)
        return false;
    // SaveSection comes after this check, so a document without the section first gets an empty
    // one to fill.
    const XmlObj::SectionScan scan = XmlObj::ScanSection(document, BeginTag(), EndTag(), ItemPrefix());
    if (!scan.found && !AddSection(document)) {
        m_lastError = QStringLiteral("the document has no end line to put the side panels' section before");
        return false;
    }
    return XmlObj::SaveSection(*this, document, kSectionName, m_lastError);
}

// The section goes before the document's closing line, as the shipped
// database has it.
bool TalPanelSection::AddSection(XmlObj::Lines *document)
{
    // The loop runs to the end, so the last matching line counts; -1 means that none was found.
    int closing = -1;
    int index = 0;
    for (const QString &line : std::as_const(*document).GetList()) {
        if (line.trimmed() == QLatin1String("</program>"))
            closing = index;
        ++index;
    }
    if (closing < 0)
        return false;
    const QString indent = QStringLiteral("\t");
    // Both tags go in at the same index, the end tag first. With the closing line at 10, the end
    // tag takes 10; the begin tag then takes 10 and pushes the end tag to 11 and the closing line
    // to 12.
    return document->Insert(indent + EndTag(), closing) && document->Insert(indent + BeginTag(), closing);
}

bool TalPanelSection::ParseItems(XmlObj::Lines &section)
{
    // One object serves all lines: Read replaces each of the six stored values, so none is left
    // from the line before, and the list takes a copy.
    PanelInfo scratch;
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (!line.startsWith(ItemPrefix()))
            continue;
        // Must come before the entry is read: IsKept refuses just two ids, so the state line would
        // otherwise be listed as a panel.
        if (XmlObj::GetAttribute(line, QStringLiteral("id")) == StateId()) {
            ReadState(line, state);
            continue;
        }
        scratch.Read(line);
        // An entry dropped here is missing from what WriteItems puts out later.
        if (PanelInfo::IsKept(scratch.GetId()))
            entries.append(scratch);
    }
    return true;
}

bool TalPanelSection::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    output->Insert(StateLine(state), -1);
    for (const PanelInfo &entry : std::as_const(entries)) {
        QString line;
        entry.Write(line);
        output->Insert(line, -1);
    }
    return true;
}

void TalPanelSection::ReadState(const QString &line, State &state)
{
    const auto text = [&line](const char *name) { return XmlObj::GetAttribute(line, QLatin1String(name)); };
    const auto number = [&text](const char *name) { return XmlObj::ToInt(text(name)); };
    state.dock = text("dock");
    state.isDocking = XmlObj::ToBool(text("is_docking"));
    // Only the two docked sizes are bounded; f_width, f_height and tab_pos are taken as they are
    // stored.
    state.dWidth = Bounded(number("d_width"), MaxDockedWidth, DefaultDockedWidth);
    state.dHeight = Bounded(number("d_height"), MaxDockedHeight, DefaultDockedHeight);
    state.fWidth = number("f_width");
    state.fHeight = number("f_height");
    state.tabPos = number("tab_pos");
    state.autoHide = XmlObj::ToBool(text("autohide"));
    state.visible = XmlObj::ToBool(text("isvisible"));
    // Marks the values as coming from a stored line rather than being initial ones.
    state.read = true;
}

// The attribute names have to match those in ReadState, or a value is lost between saving and
// loading.
QString TalPanelSection::StateLine(const State &state)
{
    QString line = ItemPrefix() + QLatin1Char(' ');
    line += XmlObj::Attribute(QStringLiteral("id"), StateId());
    line += XmlObj::Attribute(QStringLiteral("dock"), state.dock);
    line += XmlObj::Attribute(QStringLiteral("is_docking"), state.isDocking);
    line += XmlObj::Attribute(QStringLiteral("d_width"), qint64(state.dWidth));
    line += XmlObj::Attribute(QStringLiteral("d_height"), qint64(state.dHeight));
    line += XmlObj::Attribute(QStringLiteral("f_width"), qint64(state.fWidth));
    line += XmlObj::Attribute(QStringLiteral("f_height"), qint64(state.fHeight));
    line += XmlObj::Attribute(QStringLiteral("tab_pos"), qint64(state.tabPos));
    line += XmlObj::Attribute(QStringLiteral("autohide"), state.autoHide);
    line += XmlObj::Attribute(QStringLiteral("isvisible"), state.visible);
    XmlObj::CloseItem(line);
    return line;
}

// Presence is judged by id alone, so a stored entry keeps its place, label and hidden state. A
// list holding just a hidden "history" gains "favorites", "sessions" and "rss" after it, in that
// order.
void TalPanelSection::AppendDefaults(QList<PanelInfo> &entries)
{
    static const struct
    {
        // The table holds text ids rather than texts, so the label is looked up when an entry is
        // made.
        const char *id;
        int label;
    } kDefaults[] = {{"favorites", Text::FavoritesPanel},
                     {"sessions", Text::SessionsPage},
                     {"history", Text::HistoryPanel},
                     {"rss", Text::FeedsPanel}};
    for (const auto &kind : kDefaults) {
        const QString id = QLatin1String(kind.id);
        const bool present =
            std::any_of(entries.cbegin(), entries.cend(), [&id](const PanelInfo &entry) { return entry.GetId() == id; });
        if (present)
            continue;
        PanelInfo entry;
        entry.SetId(id);
        entry.SetLabel(GetLangString(kind.label));
        // A new PanelInfo has this on, so it must be switched off for a built-in panel.
        entry.SetIsLabel(false);
        entry.SetShow(true);
        entries.append(entry);
    }
}
