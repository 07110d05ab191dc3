/*
 * Holds one search engine record, fills it from an item line and writes it back, and turns the
 * user's words into an address by putting them where the tag stands. The tag is never empty: Reset
 * and SetQueryTag both fall back to the default. The panel page id is copied between records but
 * not stored.
 */
#include "core/records/TalQuery.h"

#include "core/net/UrlEncodeQuery.h"
#include "core/storage/XmlLine.h"

#include <QUrl>

const QString TalQuery::DefaultTag = QStringLiteral("<?>");

TalQuery::TalQuery(bool autoDelete) : ObjectEx(autoDelete)
{
    TalQuery::Reset();
}

TalQuery::TalQuery(const TalQuery &other) : XmlObj::DateTag(other), ObjectEx(false)
{
    TalQuery::Copy(other);
}

TalQuery &TalQuery::operator=(const TalQuery &other)
{
    Copy(other);
    return *this;
}

void TalQuery::Copy(const TalQuery &other)
{
    XmlObj::DateTag::Copy(other);
    m_panelPageId = other.m_panelPageId;
    m_label = other.m_label;
    m_queryUrl = other.m_queryUrl;
    m_queryTag = other.m_queryTag;
}

bool TalQuery::Read(const QString &line)
{
    Reset();
    m_label = XmlObj::GetAttribute(line, QStringLiteral("label"));
    m_queryUrl = XmlObj::GetAttribute(line, QStringLiteral("qurl"));
    // Through the setter, so a line without a tag gets the default.
    SetQueryTag(XmlObj::GetAttribute(line, QStringLiteral("qtag")));
    return XmlObj::DateTag::Read(line);
}

bool TalQuery::Write(QString &out) const
{
    out += XmlObj::Attribute(QStringLiteral("label"), m_label);
    out += XmlObj::Attribute(QStringLiteral("qurl"), m_queryUrl);
    out += XmlObj::Attribute(QStringLiteral("qtag"), m_queryTag);
    return XmlObj::DateTag::Write(out);
}

void TalQuery::Reset()
{
    XmlObj::DateTag::Reset();
    m_panelPageId = -1;
    m_label.clear();
    m_queryUrl.clear();
    m_queryTag = DefaultTag;
}

void TalQuery::SetQueryTag(const QString &tag)
{
    m_queryTag = tag.isEmpty() ? DefaultTag : tag;
}

QString TalQuery::BuildUrl(const QString &words) const
{
    QString url = m_queryUrl;
    return url.replace(m_queryTag, words);
}

QString TalQuery::BuildSearchUrl(const QString &words) const
{
    // Encoded before they go in, so that characters such as & in the words do not split the query.
    return BuildUrl(UrlEncodeQuery(words));
}

bool TalQuery::IsWebQueryUrl() const
{
    // A relative or empty address has no scheme and is refused.
    const QString scheme = QUrl(m_queryUrl.trimmed()).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}
