/*
 * Keeps a lower-case list of queries that goes to and from the query database through the
 * inherited parser. ParseItems feeds the stored lines to Add, and WriteItems turns the list back
 * into lines under the same tags and item prefix. Add and Clear mark the history as modified; Save
 * does nothing without that mark, and Load drops it.
 */
#include "core/stores/typed/QueryHistory.h"

#include "core/messages/MessageIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "platform/Messenger.h"

QueryHistory &QueryHistory::Instance()
{
    static QueryHistory history;
    return history;
}

int QueryHistory::IndexOf(const QString &query) const
{
    return int(m_queries.indexOf(query.toLower()));
}

// Only a query listed whole is a repeat: one that merely begins another
// ("new" beside "news") is a query of its own.
int QueryHistory::Add(const QString &query, bool atEnd)
{
    if (query.isEmpty())
        return -1;
    // With a limit of 1000 the list may reach 1001; the next call cuts it to 500 first. Cutting
    // before the lookup keeps the returned position valid in the shortened list.
    if (m_queries.size() > m_limit)
        m_queries = m_queries.mid(0, m_limit / 2);
    const QString text = query.toLower();
    if (const int found = int(m_queries.indexOf(text)); found >= 0)
        return found;
    // Entries read by ParseItems set this too, which is why Load clears it after parsing.
    m_modified = true;
    if (atEnd) {
        m_queries.append(text);
        return int(m_queries.size()) - 1;
    }
    m_queries.prepend(text);
    return 0;
}

void QueryHistory::Clear()
{
    m_queries.clear();
    m_modified = true;
    for (const Platform::Hwnd window : std::as_const(m_windows))
        Platform::Messenger::sendMessage(window, Message::InUse, 0, 0);
}

void QueryHistory::SetLimit(int limit)
{
    // A lower limit shortens nothing here; the next Add applies it.
    m_limit = qMax(1, limit);
}

bool QueryHistory::Load()
{
    const bool loaded = Parse(GetDatabase(CDatabaseManager::Query), GetBeginTag(), GetEndTag());
    // What was read is what the section holds.
    m_modified = false;
    return loaded;
}

bool QueryHistory::Save()
{
    // False also means there was nothing to write, not only that writing failed.
    if (!m_modified)
        return false;
    if (!IXmlParser::Save(nullptr, GetDatabase(CDatabaseManager::Query), GetBeginTag(), GetEndTag(), GetItemPrefix()))
        return false;
    m_modified = false;
    return SaveDatabase(CDatabaseManager::Query, false);
}

void QueryHistory::RegisterNotifyWindow(Platform::Hwnd window, bool add)
{
    // Removing first keeps a window that registers twice from being told twice.
    m_windows.removeAll(window);
    if (add)
        m_windows.append(window);
}

void QueryHistory::Reset()
{
    m_queries.clear();
    m_windows.clear();
    m_limit = StartLimit;
    m_modified = false;
}

bool QueryHistory::ParseItems(XmlObj::Lines &section)
{
    // Appending keeps the stored order, so the newest query stays in front.
    for (const QString &raw : section.GetList()) {
        const QString line = raw.trimmed();
        if (line.startsWith(GetItemPrefix()))
            Add(XmlObj::GetAttribute(line, QStringLiteral("val")), true);
    }
    return true;
}

bool QueryHistory::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    for (const QString &query : std::as_const(m_queries)) {
        QString line = GetItemPrefix() + QLatin1Char(' ') + XmlObj::Attribute(QStringLiteral("val"), query);
        XmlObj::CloseItem(line);
        output->Insert(line, -1);
    }
    return true;
}

QString QueryHistory::GetBeginTag() const
{
    return QStringLiteral("<database id=\"300\"");
}

QString QueryHistory::GetEndTag() const
{
    return QStringLiteral("</database>");
}

QString QueryHistory::GetItemPrefix() const
{
    return QStringLiteral("<query");
}
