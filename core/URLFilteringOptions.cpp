#include "core/URLFilteringOptions.h"

#include "core/CDatabaseManager.h"
#include "core/OptionsSaveGate.h"
#include "core/PageContent.h"
#include "core/SectionScan.h"
#include "core/SiteEntryList.h"
#include "core/XmlLine.h"

#include <QUrl>

namespace {

const QString kId = QStringLiteral("id");
const QString kUrl = QStringLiteral("url");
const QString kDisableFiltering = QStringLiteral("disable_filtering");
const QString kBlockedNotify = QStringLiteral("blocked_notify");
const QString kSectionName = QStringLiteral("\"url_filter\" of the URL database");
const QLatin1String kScriptScheme("javascript:");

} // namespace

URLFilteringOptions::URLFilteringOptions(bool autoDelete) : ObjectEx(autoDelete)
{
}

URLFilteringOptions::URLFilteringOptions(const URLFilteringOptions &other) : ObjectEx(false)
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

bool URLFilteringOptions::Load(XmlObj::Lines *document)
{
    Reset();
    return XmlObj::LoadSection(*this, document, kSectionName, m_lastError);
}

bool URLFilteringOptions::Load()
{
    return Load(GetDatabase(CDatabaseManager::Url));
}

bool URLFilteringOptions::Save(XmlObj::Lines *document)
{
    return XmlObj::SaveSection(*this, document, kSectionName, m_lastError);
}

bool URLFilteringOptions::Save()
{
    return Save(GetDatabase(CDatabaseManager::Url));
}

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
    return IsBlocked(url, GetPageScriptsOption());
}

bool URLFilteringOptions::IsBlocked(const QUrl &url) const
{
    return IsBlocked(url.toString());
}

bool URLFilteringOptions::ParseItems(XmlObj::Lines &section)
{
    for (const QString &line : section.GetList()) {
        if (!line.startsWith(GetItemPrefix()))
            continue;
        const QString id = XmlObj::GetAttribute(line, kId);
        if (id == kUrl) {
            const QString pattern = XmlObj::GetAttribute(line, kUrl);
            if (!pattern.isEmpty())
                m_urls.append(pattern);
        } else if (id == kDisableFiltering) {
            m_disableFiltering = XmlObj::ToBool(XmlObj::GetAttribute(line, kDisableFiltering));
        } else if (id == kBlockedNotify) {
            m_blockedNotify = XmlObj::ToBool(XmlObj::GetAttribute(line, kBlockedNotify));
        }
    }
    SiteEntryList::Sort(m_urls);
    return true;
}

bool URLFilteringOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    const auto item = [this](const QString &id, const QString &attributes) {
        QString line = GetItemPrefix() + XmlObj::Attribute(kId, id) + attributes;
        XmlObj::CloseItem(line);
        return line;
    };
    SiteEntryList::Sort(m_urls);
    for (const QString &pattern : m_urls)
        output->Insert(item(kUrl, XmlObj::Attribute(kUrl, pattern)), -1);
    output->Insert(item(kDisableFiltering, XmlObj::Attribute(kDisableFiltering, m_disableFiltering)), -1);
    output->Insert(item(kBlockedNotify, XmlObj::Attribute(kBlockedNotify, m_blockedNotify)), -1);
    return true;
}

URLFilteringOptions &GetURLFilterOptions()
{
    static URLFilteringOptions options;
    return options;
}

bool LoadURLFilterOptions()
{
    return GetURLFilterOptions().Load();
}

bool SaveURLFilterOptions()
{
    if (IsOptionsSaveHeld())
        return false;
    return GetURLFilterOptions().Save();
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
