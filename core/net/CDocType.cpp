/*
 * Collects file extensions from `<doctype` lines and tells whether a URL ends in one of them.
 * OnItem feeds AddPattern, and IsDocType looks for the URL's extension in that list. One mutex
 * guards the patterns and the last extension; it is held for single accesses, not across calls.
 */
#include "core/net/CDocType.h"

#include "core/storage/XmlLine.h"

namespace XmlObj {

namespace {
QString ExtensionOf(const QString &url)
{
    if (url.size() <= 1)
        return {};
    const qsizetype dot = url.lastIndexOf(QLatin1Char('.'));
    // "a.rss" gives ".rss", while ".rss" alone has its dot at 0 and gives nothing.
    return dot >= 1 ? url.mid(dot) : QString();
}
} // namespace

CDocType::CDocType(const QString &stopTag) : m_stopTag(stopTag) {}

CDocType &CDocType::Instance()
{
    static CDocType instance;
    return instance;
}

void CDocType::Reset()
{
    const QMutexLocker lock(&m_mutex);
    m_patterns.clear();
}

int CDocType::OnItem(const QString &line)
{
    const QString trimmed = line.trimmed();
    if (trimmed.startsWith(m_stopTag))
        return 1;
    if (trimmed.startsWith(QLatin1String("<doctype"))) {
        const QString value = GetAttribute(trimmed, QStringLiteral("val"));
        if (!value.isEmpty())
            AddPattern(value);
    }
    return 0;
}

void CDocType::AddPattern(const QString &pattern)
{
    const QMutexLocker lock(&m_mutex);
    m_patterns.append(pattern);
}

int CDocType::GetCount() const
{
    const QMutexLocker lock(&m_mutex);
    return int(m_patterns.size());
}

QString CDocType::GetExtension(const QString &url)
{
    const QString extension = ExtensionOf(url);
    const QMutexLocker lock(&m_mutex);
    m_lastExtension = extension;
    return extension;
}

bool CDocType::IsDocType(const QString &url)
{
    // GetExtension takes the mutex itself, so it must return before the lock below: a QMutex is
    // not recursive.
    const QString extension = GetExtension(url);
    const QMutexLocker lock(&m_mutex);
    return !extension.isEmpty() && m_patterns.contains(extension);
}

} // namespace XmlObj
