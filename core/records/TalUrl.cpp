/*
 * Loads, saves, merges and displays the shared address record, and exports lists of such records
 * as shortcut files. Read runs through the login, tag and date bases in a set order, since the
 * login's Read clears the whole record. Addresses and logins go through AddressLogin before they
 * are written. Further down are the tests and cuts on plain address text: what may be recorded,
 * what is an IP address and which part of a host names the site.
 */
#include "core/records/TalUrl.h"

#include "core/records/CFileProperties.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/storage/XmlLine.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace WinMsgCom {
namespace {

// The program's own start page is never recorded.
// Sized when compiled: a view made of a literal at run time counts its characters.
constexpr QStringView kAboutBlank(u"about:blank");
constexpr QStringView kStartPageName(u"{90D0004D-FFC9-4092-96AC-9ADAF8826C79}");
constexpr int kMaxFileNameLength = 200;

QString langLabel(int id, const QString &separator, const QString &value)
{
    return QLatin1Char('\n') + GetLangString(id) + separator + value;
}

// One file-name component that stays inside the export folder.
QString shortcutFileName(const QString &label)
{
    QString name = label;
    CTalFile::MakeValidFileName(name);
    name = name.simplified();
    // Leading dots go, so a name made of dots alone comes out as "link".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    name = name.left(kMaxFileNameLength).trimmed();
    return name.isEmpty() ? QStringLiteral("link") : name;
}

// True for a file directly in the folder, not for one deeper down. Cleaning both sides removes the
// trailing slash that the export adds to its target.
bool insideFolder(const QString &path, const QString &folder)
{
    return QDir::cleanPath(QFileInfo(path).absolutePath()) == QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

} // namespace

TalUrl::TalUrl(bool autoDelete) : TalLogin(autoDelete)
{
    TalUrl::Reset();
}

TalUrl::TalUrl(const TalUrl &other) : ObjTag(), DateTag(), TalLogin(false)
{
    TalUrl::Copy(other);
}

TalUrl &TalUrl::operator=(const TalUrl &other)
{
    Copy(other);
    return *this;
}

void TalUrl::Reset()
{
    ObjTag::Reset();
    DateTag::Reset();
    ResetLogin();
    m_href.clear();
    m_domain.clear();
    m_icon.clear();
    m_hits = 1;
    m_domainType = LocalDomain;
    m_kind = AddressKind::Unclassified;
    m_kindOf.clear();
}

void TalUrl::Copy(const TalUrl &other)
{
    if (&other == this)
        return;
    ObjTag::Copy(other);
    DateTag::Copy(other);
    CopyValues(other);
    m_href = other.m_href;
    m_domain = other.m_domain;
    m_domainType = other.m_domainType;
    m_icon = other.m_icon;
    m_hits = other.m_hits;
    // The kind holds for the address in m_kindOf, so the two travel together.
    m_kind = other.m_kind;
    m_kindOf = other.m_kindOf;
}

// Refreshes this record from another but keeps its own login and creation date. The kind is not
// taken over: if the address changes, m_kindOf no longer matches and GetAddressKind gives
// Unclassified. With increment, 5 hits become 6; without it the other's count is used.
void TalUrl::Merge(const TalUrl &other, bool increment)
{
    ObjTag::Copy(other);
    SetLastActive(other.GetLastActive());
    m_href = other.m_href;
    m_domain = other.m_domain;
    m_domainType = other.m_domainType;
    m_icon = other.m_icon;
    m_hits = increment ? m_hits + 1 : other.m_hits;
}

void TalUrl::Clone(const TalProperties::CTalProperties &properties)
{
    Reset();
    SetLabel(properties.GetTitle());
    m_href = properties.GetUrl();
    m_domain = properties.GetDomain();
}

void TalUrl::CopyFromFileProperties(const CFileProperties &file)
{
    Reset();
    CopyValues(file);
    SetLabel(file.GetName());
    SetDateCreated(file.GetCreated());
    SetLastActive(file.GetLastActive());
    m_href = file.GetPath(false);
    SetHits(int(file.GetHits()));
}

bool TalUrl::Read(const QString &line)
{
    using namespace XmlObj;
    // First, because it calls the virtual Reset and so empties the tag, date and address fields as
    // well.
    TalLogin::Read(line);
    ObjTag::Read(line);
    m_href = GetAttribute(line, QStringLiteral("href"));
    // Returning false leaves a partly filled record: login, tag and address are set, the rest is
    // as Reset left it.
    if (!IsRecordableUrl(m_href))
        return false;
    m_domain = GetAttribute(line, QStringLiteral("domain"));
    m_domainType = ToInt(GetAttribute(line, QStringLiteral("domain_type")));
    m_icon = GetAttribute(line, QStringLiteral("icon"));
    SetHits(ToInt(GetAttribute(line, QStringLiteral("hit"))));
    DateTag::Read(line);
    return true;
}

bool TalUrl::Write(QString &out, const QString &element) const
{
    using namespace XmlObj;
    out = QLatin1Char('<') + element + QLatin1Char(' ');
    ObjTag::Write(out);
    out += Attribute(QStringLiteral("label"), GetLabel());
    out += Attribute(QStringLiteral("href"), AddressLogin::StoredAddress(m_href));
    out += Attribute(QStringLiteral("domain"), m_domain);
    out += Attribute(QStringLiteral("domain_type"), qint64(m_domainType));
    out += Attribute(QStringLiteral("icon"), m_icon);
    out += Attribute(QStringLiteral("hit"), qint64(m_hits));
    DateTag::Write(out);
    AddressLogin::StoredLogin(*this, m_href).Write(out);
    CloseItem(out);
    return true;
}

bool TalUrl::IsSameHref(const TalUrl &other) const
{
    return m_href.compare(other.m_href, Qt::CaseInsensitive) == 0;
}

QString TalUrl::GetHrefShort(int maxLen) const
{
    return TalUtil::ShortenText(m_href, maxLen);
}

void TalUrl::TrimHref()
{
    // The view points into m_href, so it is turned into a string of its own before the assignment.
    // Trimming only removes characters, so equal sizes mean nothing changed.
    const QStringView trimmed = TrimmedHref(m_href);
    if (trimmed.size() != m_href.size())
        m_href = trimmed.toString();
}

QStringView TalUrl::TrimmedHref(QStringView href)
{
    if (href.startsWith(QLatin1String("http://")))
        href = href.mid(7);
    if (!href.endsWith(QLatin1Char('/')))
        return href;
    const qsizetype scheme = href.indexOf(QLatin1String("://"));
    const qsizetype siteStart = scheme < 0 ? 0 : scheme + 3;
    const QStringView site = href.mid(siteStart);
    if (site.indexOf(QLatin1Char('/')) != site.size() - 1 || site.contains(QLatin1Char('?'))
        || site.contains(QLatin1Char('#')))
        return href;
    href.chop(1);
    while (!href.isEmpty() && href.back().isSpace())
        href.chop(1);
    return href;
}

// Each style from 1 to 4 adds to the one before: label, address, domain, visits. Any other number
// gives the first three followed by both dates and the visits.
QString TalUrl::FormatText(int style) const
{
    QString text = GetShortLabel(50);
    if (style == 1)
        return text;
    text += QLatin1Char('\n') + GetHrefShort(50);
    if (style == 2)
        return text;
    text += QLatin1Char('\n') + m_domain;
    if (style == 3)
        return text;
    const QString count = QString::number(m_hits);
    if (style == 4)
        return text + langLabel(Text::Visits, QStringLiteral(" = "), count);
    return text + langLabel(Text::Created, QStringLiteral(": "), FormatDateCreated())
        + langLabel(Text::LastVisited, QStringLiteral(": "), FormatLastActive())
        + langLabel(Text::Visits, QStringLiteral(" = "), count);
}

bool IsRecordableUrl(QStringView url)
{
    // Its first character is looked for first: most addresses hold none, and
    // a character is found much faster than a text.
    return url != kAboutBlank
        && (!url.contains(kStartPageName.front()) || !url.contains(kStartPageName));
}

bool IsIpAddress(const QString &text)
{
    const QStringList octets = text.split(QLatin1Char('.'));
    if (octets.size() != 4)
        return false;
    for (const QString &octet : octets) {
        // Splitting keeps empty parts, so "1.2.3." is refused here.
        if (octet.isEmpty() || octet.size() > 3)
            return false;
        // toInt would accept a sign or spaces, so digits are tested first.
        for (const QChar c : octet) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        if (octet.toInt() > 255)
            return false;
    }
    return true;
}

QString GetSiteDomain(const QString &url, bool dropWww)
{
    if (IsIpAddress(url))
        return url;
    QString host = url;
    if (host.startsWith(QLatin1String("http://")))
        host.remove(0, 7);
    const qsizetype slash = host.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        host.truncate(slash);
    bool keepWww = false;
    if (host.startsWith(QLatin1String("www."))) {
        host.remove(0, 4);
        keepWww = !dropWww;
    }
    const qsizetype lastDot = host.lastIndexOf(QLatin1Char('.'));
    // A two-letter ending keeps two dots, for names such as example.co.uk: news.example.co.uk
    // gives example.co.uk, while news.example.com keeps one dot and gives example.com.
    const int keepDots = (lastDot >= 0 && host.size() - lastDot - 1 == 2) ? 2 : 1;
    while (host.count(QLatin1Char('.')) > keepDots)
        host.remove(0, host.indexOf(QLatin1Char('.')) + 1);
    return keepWww ? QLatin1String("www.") + host : host;
}

bool ExportUrlShortcuts(TalUrlList &list, const QString &folder, bool quiet, UrlExportPrompts *prompts)
{
    const bool ask = !quiet && prompts;
    QString target = folder;
    if (!CTalFile::IsDirectory(target, true)) {
        if (ask)
            prompts->MissingFolder(folder);
        return false;
    }
    if (!target.endsWith(QLatin1Char('/')))
        target += QLatin1Char('/');
    // Without prompts this is true from the start, so the loop does not touch the prompts pointer
    // when it is null.
    bool overwriteAll = !ask;
    TalUrl record;
    for (bool more = list.GetFirst(record); more; more = list.GetNext(record)) {
        const QString path = target + shortcutFileName(record.GetLabel()) + QLatin1String(".url");
        // A path that would land elsewhere skips its record and the export goes on.
        if (!insideFolder(path, target))
            continue;
        if (!overwriteAll && CTalFile::RemoveFile(path, true)) {
            // Cancel, or an unknown answer, ends the export with false; shortcuts written before
            // it stay on disk.
            const int answer = prompts->AskOverwrite(path);
            if (answer == UrlExportPrompts::OverwriteAll)
                overwriteAll = true;
            else if (answer == UrlExportPrompts::Skip)
                continue;
            else if (answer != UrlExportPrompts::OverwriteThis)
                return false;
        }
        CTalFile file;
        file.WriteInternetShortcut(record.GetHref(), path);
    }
    if (ask)
        prompts->Exported(target);
    return true;
}

} // namespace WinMsgCom
