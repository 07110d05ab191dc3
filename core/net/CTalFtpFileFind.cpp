/*
 * Turns an FTP folder listing into entries that a caller steps through. FindFile clears the last
 * result, fetches the listing and hands the bytes to ParseListing, which gives each line to the
 * MLSD parser or to ParseListLine, which picks the Unix or DOS form. Lines that read well pass
 * through finished(), where the name is checked. FindFile then keeps the entries and the refused
 * names and drops the rest. The search starts in front of the first entry, so FindNextFile must
 * return true before GetEntry is called.
 */
#include "core/net/CTalFtpFileFind.h"

#include "platform/FtpClient.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace {

using Line = CTalFtpFileFind::Line;

// Last step of the three line parsers. "." and ".." are skipped without a report; another name
// that fails IsSafeName is marked Refused but keeps its entry, because FindFile takes the name to
// report from it.
Line finished(FtpEntry entry)
{
    Line line;
    if (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")) {
        line.kind = Line::Skip;
        return line;
    }
    line.kind = CTalFtpFileFind::IsSafeName(entry.name) ? Line::Entry : Line::Refused;
    line.entry = std::move(entry);
    return line;
}

// Gives 1 to 12 for an English three-letter month in any case, and 0 for other text, which
// parseUnix reads as "the date is not here".
int monthOf(const QString &text)
{
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    const QString lower = text.toLower();
    for (int i = 0; i < 12; ++i) {
        if (lower == QLatin1String(names[i]))
            return i + 1;
    }
    return 0;
}

struct Token
{
    QString text;
    // Position just past the token in the line. It lets restAfter cut the name from the original
    // text, with the blanks inside it kept.
    qsizetype end = 0;
};

QList<Token> tokens(const QString &line)
{
    QList<Token> result;
    static const QRegularExpression word(QStringLiteral("\\S+"));
    auto it = word.globalMatch(line);
    while (it.hasNext()) {
        const auto match = it.next();
        result.append({match.captured(), match.capturedEnd()});
    }
    return result;
}

// The name is everything after the blank that follows the given token.
QString restAfter(const QString &line, const Token &token)
{
    // A line that ends at the token gives an empty name, which finished() then refuses.
    return token.end < line.size() ? line.mid(token.end + 1) : QString();
}

// The columns before the size can vary in number, so the date is searched for, not counted. In
// "-rw-r--r-- 1 ftp ftp 120 Mar 5 2020 a b.txt" the loop stops at m = 5: 120 before it is the
// size, and "a b.txt" after the year is the name. A line without such a run of columns stays
// Unreadable.
Line parseUnix(const QString &line, const QList<Token> &parts, const QDate &today)
{
    const QChar type = line.at(0);
    // Month, day, then a time or a year; the size stands just before them.
    for (qsizetype m = 2; m + 2 < parts.size(); ++m) {
        const int month = monthOf(parts[m].text);
        bool sizeOk = false;
        bool dayOk = false;
        const qint64 size = parts[m - 1].text.toLongLong(&sizeOk);
        const int day = parts[m + 1].text.toInt(&dayOk);
        // An owner or group called "mar" also reads as a month, so the size before it and the day
        // after it must fit too, or the search moves on.
        if (!month || !sizeOk || size < 0 || !dayOk || day < 1 || day > 31)
            continue;
        const QString when = parts[m + 2].text;
        QDateTime modified;
        if (when.contains(u':')) {
            const QTime time = QTime::fromString(when, QStringLiteral("H:mm"));
            int year = today.year();
            // A date shown with its time lies within the last half year.
            if (QDate(year, month, day) > today.addDays(1))
                --year;
            modified = QDateTime(QDate(year, month, day), time.isValid() ? time : QTime(0, 0));
        } else {
            bool yearOk = false;
            const int year = when.toInt(&yearOk);
            if (!yearOk)
                continue;
            modified = QDateTime(QDate(year, month, day), QTime(0, 0));
        }
        FtpEntry entry;
        entry.name = restAfter(line, parts[m + 2]);
        entry.size = size;
        entry.modified = modified;
        entry.folder = type == u'd';
        entry.link = type == u'l';
        if (entry.link) {
            // "www -> /srv/www" becomes the name "www" and the target "/srv/www". The split must
            // come before finished(), which would refuse the name for the slashes of the target.
            const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0) {
                entry.linkTarget = entry.name.mid(arrow + 4);
                entry.name.truncate(arrow);
            }
        }
        return finished(entry);
    }
    return {};
}

// Reads "03-15-04 02:30PM <DIR> pub": date, time, then "<DIR>" or a size, then the name. A line
// that fails at one of these columns stays Unreadable.
Line parseDos(const QString &line, const QList<Token> &parts)
{
    if (parts.size() < 4)
        return {};
    QDate date = QDate::fromString(parts[0].text, QStringLiteral("MM-dd-yyyy"));
    if (!date.isValid()) {
        date = QDate::fromString(parts[0].text, QStringLiteral("MM-dd-yy"));
        // Two-digit years below 70 are this century.
        if (date.isValid() && date.year() < 1970)
            date = date.addYears(100);
    }
    if (!date.isValid())
        return {};
    QTime time = QTime::fromString(parts[1].text.toUpper(), QStringLiteral("hh:mmAP"));
    if (!time.isValid())
        time = QTime::fromString(parts[1].text, QStringLiteral("H:mm"));
    if (!time.isValid())
        return {};
    FtpEntry entry;
    entry.modified = QDateTime(date, time);
    if (parts[2].text.compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0) {
        entry.folder = true;
    } else {
        bool ok = false;
        entry.size = parts[2].text.toLongLong(&ok);
        if (!ok || entry.size < 0)
            return {};
    }
    // restAfter drops a single blank, so trimming takes off any further padding before the name.
    entry.name = restAfter(line, parts[2]).trimmed();
    return finished(entry);
}

// The number in the digits at [from, from + count); -1 when one is not a digit.
int digits(QStringView text, qsizetype from, qsizetype count)
{
    // The range is not checked here: the caller must make sure that from + count lies within the
    // text, as modifyTime does with its length test.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

// The "modify" fact's first 14 characters, YYYYMMDDHHMMSS, a time in UTC as
// servers give it; invalid unless all are digits of a real date and time.
// Read by hand: a folder of many files has as many of them.
QDateTime modifyTime(QStringView value)
{
    if (value.size() < 14)
        return {};
    const QDate date(digits(value, 0, 4), digits(value, 4, 2), digits(value, 6, 2));
    const QTime time(digits(value, 8, 2), digits(value, 10, 2), digits(value, 12, 2));
    // A -1 from digits() already makes the month, day or time parts invalid. The year needs its
    // own test, because QDate accepts negative years.
    if (digits(value, 0, 4) < 0 || !date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, QTimeZone::utc());
}

} // namespace

CTalFtpFileFind::CTalFtpFileFind(Platform::FtpClient *client) : m_client(client)
{
}

// ".." would climb out of the folder the name is joined to, and "/" would start a second
// component. Dots inside a longer name pass: "a..b" is accepted.
bool CTalFtpFileFind::IsSafeName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        if (c == u'/' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

// "type=file;size=120; a b.txt" splits at its first blank into two facts and the name "a b.txt",
// so later blanks stay in the name. Fact names are compared in lower case, and unknown facts are
// passed over.
CTalFtpFileFind::Line CTalFtpFileFind::ParseMlsdLine(const QString &line)
{
    // "fact=value;fact=value; name": the name follows the first blank.
    const qsizetype blank = line.indexOf(u' ');
    if (blank < 0)
        return {};
    FtpEntry entry;
    entry.name = line.mid(blank + 1);
    QString type;
    QString typeValue;
    const QStringList facts = line.left(blank).split(u';', Qt::SkipEmptyParts);
    for (const QString &fact : facts) {
        const qsizetype equals = fact.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = fact.left(equals).toLower();
        const QString value = fact.mid(equals + 1);
        if (key == QLatin1String("type")) {
            // Kept twice: the lower-case copy is for comparing, the original for a link target,
            // whose case matters.
            typeValue = value;
            type = value.toLower();
        }
        else if (key == QLatin1String("size") || key == QLatin1String("sizd")) {
            entry.size = value.toLongLong();
            // No file has a negative size; the line is not to be trusted.
            if (entry.size < 0)
                return {};
        }
        else if (key == QLatin1String("modify"))
            entry.modified = modifyTime(value);
    }
    // The type decides between folder, link and file, so a line without it stays Unreadable.
    if (type.isEmpty())
        return {};
    if (type == QLatin1String("cdir") || type == QLatin1String("pdir")) {
        Line skip;
        skip.kind = Line::Skip;
        return skip;
    }
    entry.folder = type == QLatin1String("dir");
    if (type.startsWith(QLatin1String("os.unix=slink")) || type == QLatin1String("os.unix=symlink")) {
        entry.link = true;
        // "OS.unix=slink:/srv/Pub" gives the target "/srv/Pub", cut from the value as the server
        // wrote it.
        const qsizetype colon = typeValue.indexOf(u':');
        if (colon >= 0)
            entry.linkTarget = typeValue.mid(colon + 1);
    }
    return finished(entry);
}

CTalFtpFileFind::Line CTalFtpFileFind::ParseListLine(const QString &line, const QDate &today)
{
    const QList<Token> parts = tokens(line);
    // Blank lines and the "total 12" heading of a Unix listing describe no entry.
    if (parts.isEmpty() || parts[0].text.startsWith(QLatin1String("total"), Qt::CaseInsensitive)) {
        Line skip;
        skip.kind = Line::Skip;
        return skip;
    }
    // One type character and nine permission characters mark the Unix form; a DOS line starts with
    // its date. The pattern has no end anchor, so a mark after the permissions, as in
    // "-rw-r--r--+", still matches.
    static const QRegularExpression mode(QStringLiteral("^[-dlbcps][-rwxsStTl]{9}"));
    if (mode.match(line).hasMatch())
        return parseUnix(line, parts, today);
    return parseDos(line, parts);
}

QList<CTalFtpFileFind::Line> CTalFtpFileFind::ParseListing(const QByteArray &listing, bool machineReadable,
                                                          const QDate &today)
{
    QList<Line> lines;
    for (QByteArray raw : listing.split('\n')) {
        // Lines may end in CR LF. A carriage return left on would become part of the name, and
        // IsSafeName would refuse it as a control character.
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty())
            continue;
        const QString text = QString::fromUtf8(raw);
        lines.append(machineReadable ? ParseMlsdLine(text) : ParseListLine(text, today));
    }
    return lines;
}

bool CTalFtpFileFind::FindFile(const QString &folder)
{
    // Comes first, so that a failed listing leaves no entries or refused names from the folder
    // before.
    Close();
    QByteArray listing;
    bool machineReadable = false;
    if (!m_client || !m_client->list(folder, listing, machineReadable)) {
        m_errorText = m_client ? m_client->errorText() : QStringLiteral("No FTP session.");
        return false;
    }
    // Skipped and unreadable lines are dropped without an error, so the result can be true with no
    // entries at all.
    for (const Line &line : ParseListing(listing, machineReadable, QDate::currentDate())) {
        if (line.kind == Line::Entry)
            m_entries.append(line.entry);
        else if (line.kind == Line::Refused)
            m_refused.append(line.entry.name);
    }
    return true;
}

bool CTalFtpFileFind::FindNextFile()
{
    // With three entries the index goes from -1 to 2 and stays there, so after false GetEntry
    // still gives the last entry.
    if (m_current + 1 >= m_entries.size())
        return false;
    ++m_current;
    return true;
}

void CTalFtpFileFind::Close()
{
    m_entries.clear();
    m_refused.clear();
    m_errorText.clear();
    m_current = -1;
}
