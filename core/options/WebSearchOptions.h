#pragma once

#include "core/options/COptionsRecord.h"
#include "core/records/TalQuery.h"

#include <list>

// An engine as the options keep it: with its check mark (the engines the
// quick-search bar sends a query to together) and its site icon.
class TalQueryEx : public TalQuery
{
public:
    explicit TalQueryEx(bool autoDelete = false);
    TalQueryEx(const TalQueryEx &other);
    TalQueryEx &operator=(const TalQueryEx &other);

    using TalQuery::Copy;
    bool Read(const QString &line) override;
    bool Write(QString &out) const override;
    void Reset() override;
    virtual void CopyEx(const TalQueryEx &other);

    bool IsNewWindow() const { return m_newWindow; }
    void SetNewWindow(bool on) { m_newWindow = on; }
    int GetImageIndex() const { return m_imageIndex; }
    void SetImageIndex(int index) { m_imageIndex = index; }

private:
    int m_imageIndex = -1;
    bool m_newWindow = false;
};

// The web-search options: the user's search engines in order, how many
// typed queries are kept and whether web search is off. Stored in the query
// database's "<options_websearch>" section; engines travel between programs
// as ".iq" files.
class WebSearchOptions : public COptionsRecord
{
public:
    using Providers = std::list<TalQueryEx>;

    WebSearchOptions();

    virtual void Copy(const WebSearchOptions &other);
    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    Providers &GetProviders() { return m_providers; }
    const Providers &GetProviders() const { return m_providers; }
    int GetMaxQueries() const { return m_maxQueries; }
    QString GetMaxQueriesText() const { return m_maxQueriesText; }
    void SetMaxQueries(const QString &text);
    bool IsWebSearchDisabled() const { return m_disabled; }
    void SetWebSearchDisabled(bool on) { m_disabled = on; }

    void AddProvider(const QString &label, const QString &queryUrl);
    // The first engine with the same query URL (case-sensitive), or null;
    // index receives its position.
    const TalQueryEx *FindProvider(const TalQuery &engine, int *index = nullptr) const;

    // Writes the engines as a search-engine file; false when it cannot be written.
    bool ExportTo(const QString &path) const;
    // Appends the file's engines whose query URL is new. Only web query
    // URLs (http, https) are taken from a file. False when the file
    // cannot be read or holds no such engine.
    bool ImportFrom(const QString &path);

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    Providers m_providers;
    QString m_maxQueriesText = QStringLiteral("100");
    int m_maxQueries = 100;
    bool m_disabled = false;
};

// The program's record, held by the options model.
WebSearchOptions &GetWebSearchOptions();
