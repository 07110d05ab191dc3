/*
 * Stores the web search engines with the query limit and the off switch, and exchanges engines
 * with separate XML files. An engine is a TalQueryEx, which adds a new-window flag and an image
 * index to TalQuery. The options section and the export file build their engine lines through the
 * same helper, differing in the prefix. Import collects engines first and merges them afterwards,
 * using the query URL as their identity.
 */
#include "core/options/WebSearchOptions.h"

#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/storage/XmlLine.h"

namespace {

const QString FileSectionLine = QStringLiteral("<database id=\"web_queries\">");
// Left open after the id, so a section line carrying further attributes is still recognised.
const QString FileSectionPrefix = QStringLiteral("<database id=\"web_queries\"");
const QString FileItemPrefix = QStringLiteral("<obj id=\"websearch\"");
const QString FileEndLine = QStringLiteral("</database>");

// The prefix must be an item that is still open: Write appends the engine's attributes to it and
// CloseItem then ends it.
QString EngineLine(const QString &prefix, const TalQuery &engine)
{
    QString line = prefix;
    engine.Write(line);
    XmlObj::CloseItem(line);
    return line;
}

} // namespace

TalQueryEx::TalQueryEx(bool autoDelete) : TalQuery(autoDelete)
{
    TalQueryEx::Reset();
}

TalQueryEx::TalQueryEx(const TalQueryEx &other) : TalQuery(other)
{
    TalQueryEx::CopyEx(other);
}

TalQueryEx &TalQueryEx::operator=(const TalQueryEx &other)
{
    CopyEx(other);
    return *this;
}

bool TalQueryEx::Read(const QString &line)
{
    // The base result is not used; Read reports true whatever the line holds.
    TalQuery::Read(line);
    m_newWindow = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("is_newwin")));
    return true;
}

bool TalQueryEx::Write(QString &out) const
{
    TalQuery::Write(out);
    out += XmlObj::Attribute(QStringLiteral("is_newwin"), m_newWindow);
    return true;
}

void TalQueryEx::Reset()
{
    TalQuery::Reset();
    m_newWindow = false;
    // The image index is neither read nor written, so an engine read into a new object has -1
    // until it is set.
    m_imageIndex = -1;
}

void TalQueryEx::CopyEx(const TalQueryEx &other)
{
    TalQuery::Copy(other);
    m_newWindow = other.m_newWindow;
    m_imageIndex = other.m_imageIndex;
}

WebSearchOptions::WebSearchOptions() : COptionsRecord(QStringLiteral("websearch"), CDatabaseManager::Query)
{
}

void WebSearchOptions::Copy(const WebSearchOptions &other)
{
    m_providers = other.m_providers;
    m_maxQueriesText = other.m_maxQueriesText;
    m_maxQueries = other.m_maxQueries;
    m_disabled = other.m_disabled;
}

void WebSearchOptions::Reset()
{
    m_providers.clear();
    SetMaxQueries(QStringLiteral("100"));
    m_disabled = false;
}

void WebSearchOptions::SetMaxQueries(const QString &text)
{
    // The text is kept next to its number because WriteItems stores the text, which thus goes out
    // exactly as it was given.
    m_maxQueriesText = text;
    m_maxQueries = XmlObj::ToInt(text);
}

void WebSearchOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("websearch")) {
        TalQueryEx engine;
        engine.Read(line);
        m_providers.push_back(engine);
    } else if (id == QLatin1String("disable_websearch")) {
        m_disabled = XmlObj::ToBool(XmlObj::GetAttribute(line, QStringLiteral("enable")));
    } else if (id == QLatin1String("max_queries")) {
        SetMaxQueries(XmlObj::GetAttribute(line, QStringLiteral("queries")));
    }
}

bool WebSearchOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    for (const TalQueryEx &engine : std::as_const(m_providers))
        AppendProperty(output, EngineLine(BeginProperty(QStringLiteral("websearch")), engine));
    AppendProperty(output, BeginProperty(QStringLiteral("max_queries"))
                               + XmlObj::Attribute(QStringLiteral("queries"), m_maxQueriesText));
    AppendProperty(output, BeginProperty(QStringLiteral("disable_websearch"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_disabled));
    return true;
}

void WebSearchOptions::AddProvider(const QString &label, const QString &queryUrl)
{
    TalQueryEx engine;
    engine.SetLabel(label);
    engine.SetQueryUrl(queryUrl);
    m_providers.push_back(engine);
}

// Engines are the same when their query URLs are equal, whatever their labels; the first match
// wins. The result points into m_providers, so do not hold it across changes to the list. Without
// a match the index is left untouched.
const TalQueryEx *WebSearchOptions::FindProvider(const TalQuery &engine,
                                                                                      int *index) const
{
    int at = 0;
    for (const TalQueryEx &provider : m_providers) {
        if (provider.GetQueryUrl() == engine.GetQueryUrl()) {
            if (index)
                *index = at;
            return &provider;
        }
        ++at;
    }
    return nullptr;
}

// Writes the engines alone, without the query limit or the off switch. If the section cannot be
// replaced it returns false before saving, so nothing is written to the path.
bool WebSearchOptions::ExportTo(const QString &path) const
{
    CXmlFileStream file;
    file.CreateDefault(FileSectionLine, FileItemPrefix, FileEndLine);
    XmlObj::Lines items;
    // FileItemPrefix ends at the closing quote of its id, so the added space separates it from the
    // first attribute.
    for (const TalQueryEx &engine : m_providers)
        items.Insert(EngineLine(FileItemPrefix + QLatin1Char(' '), engine), -1);
    if (!XmlObj::ReplaceXmlSection(FileSectionPrefix, FileEndLine, FileItemPrefix, &items, &file.GetLines()))
        return false;
    return file.Save(path, true);
}

bool WebSearchOptions::ImportFrom(const QString &path)
{
    if (path.isEmpty())
        return false;
    CXmlFileStream file;
    if (!file.Load(path, true))
        return false;
    bool inSection = false;
    // Engines are gathered here first, so an import that fails leaves m_providers unchanged.
    Providers found;
    // The scan runs from the first section line to the end of the file.
    for (const QString &raw : std::as_const(file.GetLines().GetList())) {
        const QString line = raw.trimmed();
        if (!inSection) {
            inSection = line.startsWith(FileSectionPrefix);
            continue;
        }
        if (!line.startsWith(FileItemPrefix))
            continue;
        TalQueryEx engine;
        engine.Read(line);
        // A query URL from outside opens only as a web address, never as a
        // script or a local file.
        if (engine.IsWebQueryUrl())
            found.push_back(engine);
    }
    if (found.empty())
        return false;
    for (const TalQueryEx &engine : found) {
        // The check sees engines added earlier in this loop, so duplicates within the file are
        // dropped too. Of three engines, two sharing a new URL and one already stored, a single
        // one is added. The result is true even when none was new.
        if (!FindProvider(engine))
            m_providers.push_back(engine);
    }
    return true;
}
