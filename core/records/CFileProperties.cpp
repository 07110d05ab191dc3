/*
 * Fills, stores, sorts and describes one list entry, whether it comes from disk, a remote listing
 * or an attribute line. The two fill methods reset the record and then derive extension, type
 * name, short name, size and attribute bits, while ReadAttributes sets the stored fields and
 * leaves the rest as they were. The folder bit in m_attributes steers sorting, titles, size texts
 * and default icons. Times are seconds since the epoch, where 0 means unknown, and sizes are whole
 * kilobytes. Free functions at the end format sizes and dates, look up type names and split a
 * path.
 */
#include "core/records/CFileProperties.h"

#include "core/records/DateTag.h"
#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/storage/XmlLine.h"
#include "core/text/TalUtil.h"
#include "core/text/TextIds.h"

#include <QCollator>
#include <QDateTime>
#include <QFileInfo>
#include <QMimeDatabase>

namespace WinMsgCom {
namespace {

// Dates before the program existed are taken as missing.
constexpr qint64 kEarliestCreated = 1091274758;

qint64 now()
{
    return QDateTime::currentSecsSinceEpoch();
}

// An invalid time or a year before 1900 becomes 0, which FormatDateTime later turns into empty
// text.
qint64 seconds(const QDateTime &time)
{
    if (!time.isValid() || time.date().year() < 1900)
        return 0;
    return time.toSecsSinceEpoch();
}

int compareText(const QString &a, const QString &b)
{
    // A QCollator must not be shared between threads without locking, so each thread builds its
    // own on first use and keeps it for later comparisons.
    static thread_local QCollator collator = [] {
        QCollator c;
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    const int result = collator.compare(a, b);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

// Compares instead of subtracting, because sizes are unsigned: 1 - 2 would wrap to 4294967295 and
// look greater.
template<typename T>
int compareValue(T a, T b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

QString lang(int id)
{
    return GetLangString(id);
}

} // namespace

// The qualified call makes plain that no derived override runs during construction. Reset also
// replaces the zero times of the member initialisers with the current time.
CFileProperties::CFileProperties(bool autoDelete) : TalLogin(autoDelete)
{
    CFileProperties::Reset();
}

CFileProperties::CFileProperties(const CFileProperties &other) : TalLogin(false)
{
    CFileProperties::Copy(other);
}

CFileProperties::CFileProperties(const QFileInfo &info) : TalLogin(false)
{
    CFileProperties::FillFromFileInfo(info);
}

CFileProperties &CFileProperties::operator=(const CFileProperties &other)
{
    Copy(other);
    return *this;
}

// Replaces the login part only; name, location, times and the other entry fields stay.
CFileProperties &CFileProperties::operator=(const TalLogin &login)
{
    CopyLogin(login);
    return *this;
}

// A field added to the class needs a line here and in Copy, since both list the members by hand.
// Hits start at 1 and the path style at 3, not at 0.
void CFileProperties::Reset()
{
    ResetLogin();
    // One clock reading serves all three times, so a new record cannot have times that differ by a
    // second.
    const qint64 time = now();
    m_item = 0;
    m_name.clear();
    m_extension.clear();
    m_typeName.clear();
    m_shortName.clear();
    m_location.clear();
    m_sizeKB = 0;
    m_fileCount = 0;
    m_attributes = 0;
    m_created = m_lastActive = m_modified = time;
    m_listed = false;
    m_transferPath.clear();
    m_serial = 0;
    m_iconIndex = 0;
    m_hits = 1;
    m_id.clear();
    m_iconPath.clear();
    m_previousLocation.clear();
    m_description.clear();
    m_websiteIcon = false;
    m_pathStyle = 3;
}

void CFileProperties::Copy(const CFileProperties &other)
{
    if (&other == this)
        return;
    CopyValues(other);
    m_item = other.m_item;
    m_name = other.m_name;
    m_extension = other.m_extension;
    m_typeName = other.m_typeName;
    m_shortName = other.m_shortName;
    m_location = other.m_location;
    m_sizeKB = other.m_sizeKB;
    m_fileCount = other.m_fileCount;
    m_attributes = other.m_attributes;
    m_created = other.m_created;
    m_lastActive = other.m_lastActive;
    m_modified = other.m_modified;
    m_listed = other.m_listed;
    m_transferPath = other.m_transferPath;
    m_serial = other.m_serial;
    m_iconIndex = other.m_iconIndex;
    m_hits = other.m_hits;
    m_id = other.m_id;
    m_iconPath = other.m_iconPath;
    m_previousLocation = other.m_previousLocation;
    m_description = other.m_description;
    m_websiteIcon = other.m_websiteIcon;
    m_pathStyle = other.m_pathStyle;
}

void CFileProperties::CopyLogin(const TalLogin &login)
{
    CopyValues(login);
}

// Whole kilobytes are rounded down once the size reaches 1024: 2047 bytes give 1 and 2048 give 2.
// Zero and negative sizes give 0, which is displayed as no size.
quint32 CFileProperties::SizeInKB(qint64 bytes)
{
    if (bytes <= 0)
        return 0;
    if (bytes < 1024)
        return 1;
    return quint32(bytes / 1024);
}

// Reset runs first, so login data, description and icon of an earlier use do not survive into the
// new entry.
void CFileProperties::FillFromFileInfo(const QFileInfo &info)
{
    Reset();
    m_name = info.fileName();
    m_extension = CTalFile::GetExtension(m_name);
    m_typeName = GetShellTypeName(m_extension);
    // The short name is cut at the last dot, so "archive.tar.gz" becomes "archive.tar".
    m_shortName = info.completeBaseName();
    m_location = info.absolutePath() + QLatin1Char('/');
    // A file system may report a size for the directory itself; folders are stored with 0 instead.
    m_sizeKB = info.isDir() ? 0 : SizeInKB(info.size());
    // Folder and Normal exclude each other, and the other bits are added on top: a hidden,
    // read-only file gets 128 + 1 + 2 = 131.
    quint32 attributes = info.isDir() ? Folder : Normal;
    if (!info.isWritable())
        attributes |= ReadOnly;
    if (info.isHidden())
        attributes |= Hidden;
    m_attributes = attributes;
    // Some file systems record no birth time; the time of the last metadata change then stands in.
    m_created = seconds(info.birthTime().isValid() ? info.birthTime() : info.metadataChangeTime());
    m_lastActive = seconds(info.lastRead());
    m_modified = seconds(info.lastModified());
}

// The listing supplies a single time, which is used for creation, last activity and modification
// alike. Unlike the disk variant, this sets no read-only or hidden bit.
void CFileProperties::FillFromListing(const QString &name, const QString &folder, qint64 bytes, bool isFolder,
                                      qint64 modified)
{
    Reset();
    m_name = name;
    m_extension = CTalFile::GetExtension(name);
    m_typeName = GetShellTypeName(m_extension);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 does not start an extension here: ".profile" keeps its whole name, while
    // "a.txt" becomes "a".
    m_shortName = dot > 0 ? name.left(dot) : name;
    // An empty folder text becomes "/", the root.
    m_location = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_sizeKB = isFolder ? 0 : SizeInKB(bytes);
    m_attributes = isFolder ? Folder : Normal;
    m_created = m_lastActive = m_modified = modified;
}

// Remembers one step back only. The old location must be saved before it is overwritten, and
// setting the same location twice makes both fields equal.
void CFileProperties::SetHref(const QString &location)
{
    m_previousLocation = m_location;
    m_location = location;
}

// A count of 0 is raised to 1, so an entry set through here has at least one visit. Pass touch as
// false when the last activity time is already right, as ReadAttributes does.
void CFileProperties::SetHits(unsigned hits, bool touch)
{
    m_hits = hits == 0 ? 1 : hits;
    if (touch)
        m_lastActive = now();
}

// Acts only when there is neither an icon path nor an index, so a chosen icon is left alone. The
// folder bit has to be settled before the call.
void CFileProperties::fixDefaultIcon()
{
    if (m_iconPath.isEmpty() && m_iconIndex == 0)
        m_iconIndex = IsFolder() ? FolderIcon : FileIcon;
}

bool CFileProperties::ReadAttributes(const QString &line)
{
    using namespace XmlObj;
    // The base class must be named: a plain Read would dispatch to the override, which calls this
    // method again without end.
    TalLogin::Read(line);
    m_id = GetAttribute(line, QStringLiteral("id"));
    // Any other id leaves the attribute bits as they were, so a reused record should be Reset
    // before reading.
    if (m_id == QLatin1String("folder"))
        m_attributes = Folder;
    m_serial = ToInt64(GetAttribute(line, QStringLiteral("serial")));
    m_name = GetAttribute(line, QStringLiteral("label"));
    // Going through SetHref also moves the location held before the read into m_previousLocation;
    // for a freshly reset record that is empty.
    SetHref(GetAttribute(line, QStringLiteral("href")));
    const qint64 created = ToInt64(GetAttribute(line, QStringLiteral("date_created")));
    m_created = created > kEarliestCreated ? created : now();
    const QString lastActive = GetAttribute(line, QStringLiteral("last_active"));
    // Last activity is never earlier than creation: with created 1500000000 and a stored
    // 1400000000 the result is 1500000000. A missing value takes the creation time.
    m_lastActive = lastActive.isEmpty() ? m_created : qMax(ToInt64(lastActive), m_created);
    // Negative counts are cut to 0 before the cast, as -1 would become a huge unsigned number;
    // SetHits then raises 0 to 1.
    SetHits(unsigned(qMax(0, ToInt(GetAttribute(line, QStringLiteral("hit"))))), false);
    m_iconPath = GetAttribute(line, QStringLiteral("icon_path"));
    m_iconIndex = ToInt(GetAttribute(line, QStringLiteral("icon")));
    // Has to follow the reading of id, icon path and icon index, since it decides from all three.
    fixDefaultIcon();
    m_description = GetAttribute(line, QStringLiteral("description"));
    m_websiteIcon = ToBool(GetAttribute(line, QStringLiteral("website_icon")));
    return true;
}

// Appends attributes to out without opening or closing an element; that is left to the caller.
bool CFileProperties::WriteAttributes(QString &out) const
{
    using namespace XmlObj;
    // Writing settles the default icon in the record, as reading does.
    const_cast<CFileProperties *>(this)->fixDefaultIcon();
    out += Attribute(QStringLiteral("id"), m_id);
    out += Attribute(QStringLiteral("serial"), m_serial);
    out += Attribute(QStringLiteral("label"), m_name);
    out += Attribute(QStringLiteral("href"), AddressLogin::StoredAddress(GetPath(false)));
    out += Attribute(QStringLiteral("description"), m_description);
    out += Attribute(QStringLiteral("date_created"), m_created);
    out += Attribute(QStringLiteral("last_active"), m_lastActive);
    out += Attribute(QStringLiteral("hit"), qint64(m_hits));
    out += Attribute(QStringLiteral("icon_path"), m_iconPath);
    out += Attribute(QStringLiteral("icon"), qint64(m_iconIndex));
    out += Attribute(QStringLiteral("website_icon"), m_websiteIcon);
    // The login attributes come last and are prepared from the same location as the href above.
    // The result of this Write is the result of the whole method, and the attributes already
    // appended stay in out even if it is false.
    return AddressLogin::StoredLogin(*this, GetPath(false)).Write(out);
}

// Adds a separator only when the location lacks one. "C:\docs" and "a.txt" give "C:\docs\a.txt"
// with the initial path style 3, and a slash in that place with style 1. An empty location gives
// the bare name.
QString CFileProperties::GetPath(bool withName) const
{
    if (!withName || m_name.isEmpty())
        return m_location;
    if (m_location.isEmpty() || m_location.endsWith(QLatin1Char('\\')) || m_location.endsWith(QLatin1Char('/')))
        return m_location + m_name;
    const QChar separator = m_pathStyle == 1 ? QLatin1Char('/') : QLatin1Char('\\');
    return m_location + separator + m_name;
}

// The comparison is case-sensitive. "/home/a/b" with prefix "/home/" gives "a/b", and a location
// equal to the prefix gives an empty text.
QString CFileProperties::GetLocationWithoutPrefix(const QString &prefix) const
{
    if (prefix.isEmpty() || !m_location.startsWith(prefix))
        return m_location;
    return m_location.mid(prefix.size());
}

// "Report.TXT" with extension ".txt" gives "Report", as the ending is compared without case. A
// maxLen of -1 asks for a title usable as a file name, so the name is passed through
// MakeValidFileName before the extension is cut. Folders keep their full name, dots included.
QString CFileProperties::GetTitle(int maxLen) const
{
    QString title = m_name;
    if (maxLen == -1)
        CTalFile::MakeValidFileName(title);
    // Only a name that ends in its extension loses it: a name shorter than
    // the extension, or without a dot, is the title as it stands.
    if (!IsFolder() && m_extension.startsWith(QLatin1Char('.')) && title.size() > m_extension.size()
        && title.endsWith(m_extension, Qt::CaseInsensitive))
        title.chop(m_extension.size());
    return TalUtil::ShortenText(title, maxLen);
}

QString CFileProperties::GetLocationShort(int maxLen) const
{
    return TalUtil::ShortenText(m_location, maxLen);
}

QString CFileProperties::GetDescriptionShort(int maxLen) const
{
    return TalUtil::ShortenText(m_description, maxLen);
}

QString CFileProperties::GetTypeText() const
{
    return IsFolder() ? QString() : m_typeName;
}

// Empty for folders and also for files of size 0, because FormatFileSize leaves 0 blank.
QString CFileProperties::GetSizeText() const
{
    QString text;
    if (!IsFolder())
        FormatFileSize(text, false, m_sizeKB);
    return text;
}

// Gives one letter at most, and the table order decides which: Hidden and ReadOnly together (3)
// give "H". An entry with just the Normal or Folder bit gives an empty text.
QString CFileProperties::GetAttributeText() const
{
    const std::pair<quint32, char> letters[] = {{Archive, 'A'}, {Compressed, 'C'}, {Encrypted, 'E'}, {Hidden, 'H'},
                                                {Offline, 'O'}, {ReadOnly, 'R'},   {System, 'S'}};
    for (const auto &[bit, letter] : letters) {
        if (m_attributes & bit)
            return QString(QLatin1Char(letter));
    }
    return {};
}

// The search is case-sensitive, and an empty text matches every entry.
bool CFileProperties::ContainsText(const QString &text) const
{
    return m_name.contains(text) || m_location.contains(text);
}

int CFileProperties::Compare(const CFileProperties &other, int key) const
{
    // Folders come before files whatever the key. A caller that negates the result for descending
    // order therefore moves folders to the end as well.
    if (IsFolder() != other.IsFolder())
        return IsFolder() ? -1 : 1;
    switch (key) {
    case ByItem:
        // Tells equal from different only: two different items give -1 in both directions, so this
        // key defines no order.
        return m_item == other.m_item ? 0 : -1;
    case ByName:
        return compareText(m_name, other.m_name);
    case ByExtension:
        return compareText(m_extension, other.m_extension);
    case ByType:
        return compareText(m_typeName, other.m_typeName);
    case ByShortName:
        return compareText(m_shortName, other.m_shortName);
    case BySize:
        return compareValue(m_sizeKB, other.m_sizeKB);
    case ByLocation:
        return compareText(m_location, other.m_location);
    case ByCreated:
        return compareValue(m_created, other.m_created);
    case ByLastActive:
        return compareValue(m_lastActive, other.m_lastActive);
    case ByModified:
        return compareValue(m_modified, other.m_modified);
    default:
        // An unknown key, 7 included, makes entries of the same kind equal.
        return 0;
    }
}

// The kind picks the layout: 0 is the title alone, 1 adds the location for files, 2 also the
// description, 3 the visits, 4 size and location, and other values the dates. Title and location
// are limited to 50 and the description to 128 before assembly.
QString CFileProperties::GetTipText(int kind) const
{
    const QString title = GetTitle(50);
    const QString location = GetLocationShort(50);
    // The blank line belongs to the description text, so it can be appended unconditionally and
    // leaves no gap when empty.
    const QString description =
        m_description.isEmpty() ? QString() : QLatin1String("\n\n") + GetDescriptionShort(128);
    QString created, lastActive;
    FormatDateTime(created, m_created);
    FormatDateTime(lastActive, m_lastActive);
    const QString hits = QString::number(m_hits);
    const QChar nl = QLatin1Char('\n');
    switch (kind) {
    case 0:
        return title;
    case 1:
    case 2:
        return (IsFolder() ? title : title + nl + location) + (kind == 2 ? description : QString());
    case 3:
        return title + nl + location + nl + lang(Text::Visits) + QLatin1String(": ") + hits + description;
    case 4: {
        QString size;
        FormatFileSize(size, false, m_sizeKB);
        return title + nl + lang(Text::Size) + QLatin1String(": ") + size + nl + lang(Text::Location)
            + QLatin1String(": ") + location;
    }
    default:
        if (IsFolder())
            return title + nl + lang(Text::Created) + QLatin1String(": ") + created;
        return title + nl + location + nl + lang(Text::Created) + QLatin1String(": ") + created + nl
            + lang(Text::LastVisited) + QLatin1String(": ") + lastActive + nl + lang(Text::Visits) + QLatin1String(": ")
            + hits + description;
    }
}

// With scaled set, 1536 gives "1.50 MB"; without it the number stays in KB. The input is already
// in kilobytes, so 1048576 is the first GB value and 1073741824 the first TB value, and the larger
// limit has to be tested first.
void FormatFileSize(QString &out, bool scaled, quint32 sizeKB)
{
    out.clear();
    if (sizeKB == 0)
        return;
    if (!scaled || sizeKB < 1024) {
        out = QString::number(sizeKB);
        TalUtil::InsertThousandsSeparators(out);
        out += QLatin1String(" KB");
        return;
    }
    double value = sizeKB / 1024.0;
    QLatin1String unit(" MB");
    if (sizeKB >= 1073741824u) {
        value = sizeKB / 1073741824.0;
        unit = QLatin1String(" TB");
    } else if (sizeKB >= 1048576u) {
        value = sizeKB / 1048576.0;
        unit = QLatin1String(" GB");
    }
    const QString fixed = QString::number(value, 'f', 2);
    // Only the digits before the point are grouped; the two decimals are joined on again
    // afterwards. Rounding can reach the next step without changing the unit: 1048575 KB comes out
    // as 1024.00 MB, with its whole part grouped.
    QString whole = fixed.left(fixed.indexOf(QLatin1Char('.')));
    TalUtil::InsertThousandsSeparators(whole);
    out = whole + fixed.mid(fixed.indexOf(QLatin1Char('.'))) + unit;
}

void FormatDateTime(QString &out, qint64 seconds)
{
    out = seconds == 0 ? QString() : XmlObj::DateTag::Format(seconds);
}

// The lookup uses a made-up file name and matches by extension alone, so no file is opened. An
// empty extension, or one the database does not know, falls back to its own text: ".xyz" gives
// "xyz".
QString GetShellTypeName(const QString &extension)
{
    static const QMimeDatabase database;
    const QMimeType type =
        database.mimeTypeForFile(QStringLiteral("file") + extension, QMimeDatabase::MatchExtension);
    if (!type.isDefault() && !extension.isEmpty())
        return type.comment().trimmed();
    QString bare = extension;
    return bare.remove(QLatin1Char('.'));
}

void SetFileNameFromPath(const QString &path, CFileProperties *target)
{
    if (!target)
        return;
    // Both kinds of slash are accepted and the later one wins. Without either, cut is -1 and the
    // whole path is the name; a path ending in a slash gives an empty name.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    QString name = path.mid(cut + 1);
    name.replace(QLatin1String("%20"), QLatin1String(" ")).replace(QLatin1String("%26"), QLatin1String("&"));
    target->SetName(name);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Without a dot the target keeps its former extension and type name. Location and short name
    // are not touched in either case.
    if (dot < 0)
        return;
    target->SetExtension(name.mid(dot));
    target->SetTypeName(GetShellTypeName(name.mid(dot)));
}

} // namespace WinMsgCom
