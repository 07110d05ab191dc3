#pragma once

#include "core/options/COptionsRecord.h"

#include <QString>
#include <QStringList>

class QUrl;

// The URL filter: blocked address patterns and two flags, one program-wide
// record stored as the url_filter section of the URL database. The options
// page edits it as its Options (`using Options = URLFilteringOptions;`).
class URLFilteringOptions : public COptionsRecord
{
public:
    explicit URLFilteringOptions(bool autoDelete = false);
    URLFilteringOptions(const URLFilteringOptions &other);
    URLFilteringOptions &operator=(const URLFilteringOptions &other);

    virtual void Copy(const URLFilteringOptions &other);
    void Reset() override;

    // Whether a navigation to the URL is refused. With page scripts off a
    // "javascript:" address is refused; otherwise, unless filtering is off,
    // any pattern found in the URL (case-sensitive) refuses it. The engine
    // hands scheme and host over in lower case, path and query as they are.
    bool IsBlocked(const QString &url, bool scriptsOn) const;
    bool IsBlocked(const QString &url) const;
    bool IsBlocked(const QUrl &url) const;

    bool IsFilteringDisabled() const { return m_disableFiltering; }
    void SetFilteringDisabled(bool disabled) { m_disableFiltering = disabled; }
    bool IsBlockedNotify() const { return m_blockedNotify; }
    void SetBlockedNotify(bool notify) { m_blockedNotify = notify; }
    QStringList &GetUrls() { return m_urls; }
    const QStringList &GetUrls() const { return m_urls; }

    bool ParseItems(XmlObj::Lines &section) override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    QStringList m_urls;
    bool m_disableFiltering = false;
    bool m_blockedNotify = true;
};

URLFilteringOptions &GetURLFilterOptions();
bool LoadURLFilterOptions();
// Commits the record (COptionsModel::Commit): into its database's lines,
// nothing during start-up; the database's own save writes the file.
bool SaveURLFilterOptions();
bool IsUrlBlocked(const QString &url);
bool IsUrlBlocked(const QUrl &url);
// The blocked patterns searched as SiteEntryList::Find does; additions go
// through SiteEntryList::Add on GetUrls.
qsizetype FindBlockedUrl(const QString &text, bool substring, int *index = nullptr);
