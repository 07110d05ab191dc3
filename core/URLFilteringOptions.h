#pragma once

#include "core/IXmlParser.h"
#include "core/ObjectEx.h"

#include <QString>
#include <QStringList>

class QUrl;

// The URL filter: blocked address patterns and two flags, one program-wide
// record stored as the url_filter section of the URL database. The options
// page edits it as its Options (`using Options = URLFilteringOptions;`).
class URLFilteringOptions : public ObjectWrapperEx::ObjectEx, public XmlObj::XmlInterface::IXmlParser
{
public:
    explicit URLFilteringOptions(bool autoDelete = false);
    URLFilteringOptions(const URLFilteringOptions &other);
    URLFilteringOptions &operator=(const URLFilteringOptions &other);

    virtual void Copy(const URLFilteringOptions &other);
    virtual void Reset();

    // Resets, then reads the section. False when there is no document or no
    // section (the defaults stay) or when the section is damaged: its
    // readable items are then in use, and LastError says what is wrong.
    bool Load(XmlObj::Lines *document);
    bool Load();
    // Replaces the section's items in the document; the database's own save
    // writes the file. False, with the document untouched, when the section
    // is missing or damaged.
    bool Save(XmlObj::Lines *document);
    bool Save();
    QString LastError() const { return m_lastError; }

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
    QString GetBeginTag() const override { return QStringLiteral("<database id=\"url_filter\""); }
    QString GetEndTag() const override { return QStringLiteral("</database>"); }
    QString GetItemPrefix() const override { return QStringLiteral("<obj "); }

private:
    QStringList m_urls;
    bool m_disableFiltering = false;
    bool m_blockedNotify = true;
    QString m_lastError;
};

URLFilteringOptions &GetURLFilterOptions();
bool LoadURLFilterOptions();
// Nothing while the main frame still builds its user interface.
bool SaveURLFilterOptions();
bool IsUrlBlocked(const QString &url);
bool IsUrlBlocked(const QUrl &url);
// The blocked patterns searched as SiteEntryList::Find does; additions go
// through SiteEntryList::Add on GetUrls.
qsizetype FindBlockedUrl(const QString &text, bool substring, int *index = nullptr);
