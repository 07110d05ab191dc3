#pragma once

#include "core/storage/IXmlParser.h"
#include "platform/MessageTypes.h"

#include <QList>
#include <QStringList>

// The typed queries of web search, newest first, shared by the quick-search
// bar and the search boxes of the tree panels. Kept in lower case, each once,
// in the query database's <database id="300"> section.
class QueryHistory : public XmlObj::XmlInterface::IXmlParser
{
public:
    static constexpr int StartLimit = 1000;

    // The program's one history.
    static QueryHistory &Instance();

    // Adds the query (lower-cased) at the front, or at the end while
    // loading; nothing when it is empty or listed already. A history longer
    // than the limit first keeps only its (limit / 2) newest. Answers the
    // query's position, -1 for an empty text.
    int Add(const QString &query, bool atEnd = false);
    // Empties the history and tells every registered window (2046, 0, 0).
    void Clear();
    const QStringList &Queries() const { return m_queries; }
    int IndexOf(const QString &query) const;

    int GetLimit() const { return m_limit; }
    void SetLimit(int limit);
    bool IsModified() const { return m_modified; }

    // Reads the section of the query database.
    bool Load();
    // Writes the section into the database's lines when the history
    // changed; the file is written with the databases.
    bool Save();

    // A window told when the history is cleared; add false forgets it.
    void RegisterNotifyWindow(Platform::Hwnd window, bool add);
    // Forgets every query and window, the limit back to its start value.
    void Reset();

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;
    QString GetBeginTag() const override;
    QString GetEndTag() const override;
    QString GetItemPrefix() const override;

private:
    QStringList m_queries;
    QList<Platform::Hwnd> m_windows;
    int m_limit = StartLimit;
    bool m_modified = false;
};
