/*
 * Decides whether an address is refused, from a list of plain text patterns and the page-scripts
 * switch, and stores the list with its two flags. The free functions at the end work on the one
 * program-wide record, so navigation checks see edits to it at once. Parsing appends the stored
 * patterns and then sorts them; writing sorts again, since GetUrls lets callers change the list
 * directly.
 */
#include "core/options/URLFilteringOptions.h"

#include "core/options/COptionsModel.h"

#include "core/net/PageContent.h"
#include "core/net/SiteEntryList.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"

#include <QUrl>

namespace {

const QString kUrl = QStringLiteral("url");
const QString kDisableFiltering = QStringLiteral("disable_filtering");
const QString kBlockedNotify = QStringLiteral("blocked_notify");
const QLatin1String kScriptScheme("javascript:");

} // namespace

URLFilteringOptions::URLFilteringOptions(bool autoDelete)
    : COptionsRecord(DatabaseSection(QStringLiteral("url_filter"), CDatabaseManager::Url), autoDelete)
{
}

URLFilteringOptions::URLFilteringOptions(const URLFilteringOptions &other) : COptionsRecord(other)
{
    URLFilteringOptions::Copy(other);
}

URLFilteringOptions &URLFilteringOptions::operator=(const URLFilteringOptions &other)
{
    Copy(other);
    return *this;
}

void URLFilteringOptions::Copy(const URLFilteringOptions &other)
{
    m_urls = other.m_urls;
    m_disableFiltering = other.m_disableFiltering;
    m_blockedNotify = other.m_blockedNotify;
}

void URLFilteringOptions::Reset()
{
    m_urls.clear();
    m_disableFiltering = false;
    m_blockedNotify = true;
}

// The script check comes before the disable flag, so with scripts off a javascript: address is
// refused even while filtering is disabled. Patterns are plain substrings, with no wildcards: the
// pattern "ad" also refuses an address containing "download".
bool URLFilteringOptions::IsBlocked(const QString &url, bool scriptsOn) const
{
    if (!scriptsOn && url.startsWith(kScriptScheme))
        return true;
    if (m_disableFiltering)
        return false;
    for (const QString &pattern : m_urls) {
        // An empty pattern would match every address.
        if (!pattern.isEmpty() && url.contains(pattern))
            return true;
    }
    return false;
}

bool URLFilteringOptions::IsBlocked(const QString &url) const
{
    // The scripts setting is read at each call, so a change to it counts from the next check.
    return IsBlocked(url, GetPageScriptsOption());
}

bool URLFilteringOptions::IsBlocked(const QUrl &url) const
{
    // QUrl::toString decodes most percent-encoded characters by default, so patterns are compared
    // with that readable form.
    return IsBlocked(url.toString());
}

bool URLFilteringOptions::ParseItems(XmlObj::Lines &section)
{
    // Must run before the sort, as it is what feeds the section's lines to ReadProperty.
    COptionsRecord::ParseItems(section);
    SiteEntryList::Sort(m_urls);
    return true;
}

void URLFilteringOptions::ReadProperty(const QString &id, const QString &line)
{
    if (id == kUrl) {
        const QString pattern = ReadText(line, kUrl);
        if (!pattern.isEmpty())
            m_urls.append(pattern);
    } else if (id == kDisableFiltering) {
        m_disableFiltering = ReadFlag(line, kDisableFiltering);
    } else if (id == kBlockedNotify) {
        m_blockedNotify = ReadFlag(line, kBlockedNotify);
    }
}

bool URLFilteringOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // Reorders the live list, so a position obtained before a save may name another pattern
    // afterwards.
    SiteEntryList::Sort(m_urls);
    for (const QString &pattern : m_urls)
        AppendProperty(output, kUrl, XmlObj::Attribute(kUrl, pattern));
    AppendProperty(output, kDisableFiltering, XmlObj::Attribute(kDisableFiltering, m_disableFiltering));
    AppendProperty(output, kBlockedNotify, XmlObj::Attribute(kBlockedNotify, m_blockedNotify));
    return true;
}

bool LoadURLFilterOptions()
{
    return GetURLFilterOptions().Load();
}

bool SaveURLFilterOptions()
{
    return GetOptionsModel().Commit(GetURLFilterOptions());
}

bool IsUrlBlocked(const QString &url)
{
    return GetURLFilterOptions().IsBlocked(url);
}

bool IsUrlBlocked(const QUrl &url)
{
    return GetURLFilterOptions().IsBlocked(url);
}

qsizetype FindBlockedUrl(const QString &text, bool substring, int *index)
{
    return SiteEntryList::Find(GetURLFilterOptions().GetUrls(), text, substring, index);
}
