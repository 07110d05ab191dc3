/*
 * Keeps the cache settings and translates them to and from the property lines of their section.
 * The constructor fills in the defaults, a load resets them again and passes the section's lines
 * to ReadProperty, and WriteItems turns the fields back into lines. Both directions share one
 * keyword list.
 */
#include "core/options/CacheOptions.h"

#include "core/program/CRegistry.h"
#include "core/storage/XmlLine.h"

#include <QStringList>

namespace {

// The position of a keyword is its PageCheck value, for reading and writing alike: "program_start"
// is at index 2, which is EveryStart. Keep the list in the order of the enum.
const QStringList PageCheckKeywords{QStringLiteral("auto"), QStringLiteral("visit_to_page"), QStringLiteral("program_start"),
                                    QStringLiteral("no_check")};

} // namespace

CacheOptions::CacheOptions() : COptionsRecord(QStringLiteral("cache"))
{
    // m_cachePath has no initializer in the class, so a record that was never loaded gets its path
    // here.
    Reset();
}

void CacheOptions::Reset()
{
    m_pageCheck = Automatically;
    m_cachePath = DefaultCachePath();
    m_diskUse = 100;
    m_autoEmpty = false;
    m_autoDeleteCookies = false;
}

QString CacheOptions::DefaultCachePath()
{
    return CRegistry::GetAppFolder() + QStringLiteral("cache/");
}

void CacheOptions::ReadProperty(const QString &id, const QString &line)
{
    // An unknown keyword keeps the current value, but a disk_use line without digits gives 0, not
    // the default 100.
    if (id == QLatin1String("page_check"))
        m_pageCheck = ReadKeyword(line, QStringLiteral("option"), PageCheckKeywords, m_pageCheck);
    else if (id == QLatin1String("cache_path"))
        m_cachePath = ReadText(line, QStringLiteral("url"));
    else if (id == QLatin1String("disk_use"))
        m_diskUse = ReadNumber(line, QStringLiteral("val"));
    else if (id == QLatin1String("auto_empty_cache"))
        m_autoEmpty = ReadFlag(line, QStringLiteral("enable"));
    else if (id == QLatin1String("auto_delete_cookies"))
        m_autoDeleteCookies = ReadFlag(line, QStringLiteral("enable"));
}

bool CacheOptions::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    // SetPageCheck takes any number, so the value is checked before it indexes the list: 7 would
    // be outside the four keywords and is written as "auto".
    const int check = m_pageCheck >= Automatically && m_pageCheck <= NoCheck ? m_pageCheck : Automatically;
    AppendProperty(output, BeginProperty(QStringLiteral("page_check"))
                               + XmlObj::Attribute(QStringLiteral("option"), PageCheckKeywords.at(check)));
    AppendProperty(output, BeginProperty(QStringLiteral("cache_path")) + XmlObj::Attribute(QStringLiteral("url"), m_cachePath));
    AppendProperty(output, BeginProperty(QStringLiteral("disk_use")) + XmlObj::Attribute(QStringLiteral("val"), qint64(m_diskUse)));
    AppendProperty(output, BeginProperty(QStringLiteral("auto_empty_cache")) + XmlObj::Attribute(QStringLiteral("enable"), m_autoEmpty));
    AppendProperty(output, BeginProperty(QStringLiteral("auto_delete_cookies"))
                               + XmlObj::Attribute(QStringLiteral("enable"), m_autoDeleteCookies));
    return true;
}
