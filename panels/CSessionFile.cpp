/*
 * Turns a saved session between UTF-16 lines on disk and a list of page records in memory. Open
 * loads the lines, has FindDamage judge them as a whole and only then lets ParseItems fill the
 * list. Save goes the other way: WriteItems builds the lines from the list, Utf16LeLines makes
 * them bytes and the atomic writer puts them in place. SaveToOpenedFile needs an earlier
 * successful Open, whose path it reuses.
 */
#include "panels/CSessionFile.h"

#include "core/program/CRegistry.h"
#include "platform/AtomicFile.h"
#include "platform/WriteRefusal.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QtEndian>

namespace {

// Begins with the quote that closes the id value written just before it in WriteItems.
const QLatin1String kDescription("\" description=\"Taliro Pro session file\">");
const QString kItemElement = QStringLiteral("url");
const QString kLineElement = QStringLiteral("session");

QString TrimmedLeft(const QString &line)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    return line.mid(start);
}

// A title may hold line breaks; the file keeps one page per line.
void KeepOnOneLine(QString &line)
{
    for (QChar &c : line) {
        if (c == u'\n' || c == u'\r' || c == QChar(0))
            c = u' ';
    }
}

// 16-bit little-endian characters, CR LF after each line, no byte-order mark.
QByteArray Utf16LeLines(const XmlObj::Lines &lines)
{
    QByteArray bytes;
    for (const QString &line : lines.GetList()) {
        const QString withEnd = line + QStringLiteral("\r\n");
        const qsizetype at = bytes.size();
        // Two bytes per UTF-16 unit: a line of 3 characters is 5 with its CR LF, so the array
        // grows by 10 bytes.
        bytes.resize(at + withEnd.size() * 2);
        qToLittleEndian<quint16>(withEnd.utf16(), withEnd.size(), bytes.data() + at);
    }
    return bytes;
}

QString Damaged(const QString &path, const QString &reason)
{
    return QStringLiteral("The session file \"%1\" is damaged (%2). It was left as it is.")
        .arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

CSessionFile::CSessionFile()
{
    m_stream.SetUnicode(true);
    CSessionFile::Reset();
}

void CSessionFile::Reset()
{
    m_stream.Clear();
    m_items.RemoveAll();
}

bool CSessionFile::Open(const QString &path)
{
    Reset();
    // Reset drops lines and pages but not the path; kept, it would leave SaveToOpenedFile aimed at
    // the earlier file.
    m_path.clear();
    m_lastError.clear();
    if (!m_stream.Load(path, true)) {
        m_lastError = QStringLiteral("The session file \"%1\" cannot be read.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    m_lastError = FindDamage(path);
    if (!m_lastError.isEmpty()) {
        Reset();
        return false;
    }
    m_path = path;
    return ParseItems(m_stream.GetLines());
}

QString CSessionFile::FindDamage(const QString &path) const
{
    // An odd byte count cannot be whole 16-bit characters: 101 bytes hold 50 and a half.
    if (QFileInfo(path).size() % 2 != 0)
        return Damaged(path, QStringLiteral("it ends in the middle of a character"));
    QString first;
    QString last;
    int number = 0;
    for (const QString &line : m_stream.GetLines().GetList()) {
        // Blank lines count too, so the number in a message is the line's place in the file.
        ++number;
        const QString text = line.trimmed();
        if (text.isEmpty())
            continue;
        if (text.contains(QChar(0)))
            return Damaged(path, QStringLiteral("line %1 holds zero characters").arg(number));
        if (text.startsWith(GetItemPrefix()) && !text.endsWith(QLatin1String("/>")))
            return Damaged(path, QStringLiteral("line %1 is cut short").arg(number));
        if (first.isEmpty())
            first = text;
        last = text;
    }
    // Without any text, first is still empty, so an empty file is refused here.
    if (!first.startsWith(GetBeginTag()))
        return Damaged(path, QStringLiteral("it is not a session file"));
    if (last != GetEndTag())
        return Damaged(path, QStringLiteral("it ends before its last line"));
    return {};
}

bool CSessionFile::Save(const QString &path)
{
    m_lastError.clear();
    XmlObj::Lines lines;
    WriteItems(&lines, nullptr);
    m_stream.SetLines(lines);
    // Zero means written, and it also clears the number left by an earlier refused Save.
    m_writeError = Platform::AtomicFile::write(path, Utf16LeLines(lines));
    if (!m_writeError) {
        Platform::WriteRefusal::written(path);
        return true;
    }
    m_lastError = Platform::WriteRefusal::describe(path, m_writeError);
    return false;
}

bool CSessionFile::SaveToOpenedFile()
{
    if (m_path.isEmpty()) {
        m_lastError = QStringLiteral("No session file is open.");
        return false;
    }
    return Save(m_path);
}

void CSessionFile::AddUrl(const WinMsgCom::TalUrl &url)
{
    m_items.Insert(url, -1);
}

bool CSessionFile::GetSessionLines(XmlObj::Lines &out)
{
    // The caller's list is left untouched here, so the result has to be checked before the list is
    // used.
    if (m_items.GetCount() == 0)
        return false;
    out.RemoveAll();
    for (const WinMsgCom::TalUrl &url : m_items.GetList()) {
        QString line;
        url.Write(line, kLineElement);
        out.Insert(line, -1);
    }
    return true;
}

bool CSessionFile::GetAddressList(STLContainerEx::ListEx<QString> &out)
{
    if (m_items.GetCount() == 0)
        return false;
    out.RemoveAll();
    for (const WinMsgCom::TalUrl &url : m_items.GetList())
        out.Insert(url.GetHref(), -1);
    return true;
}

bool CSessionFile::ParseItems(XmlObj::Lines &section)
{
    m_items.RemoveAll();
    for (const QString &line : section.GetList()) {
        const QString text = TrimmedLeft(line);
        if (!text.startsWith(GetItemPrefix()))
            continue;
        // One scratch record serves all lines; without the reset an attribute missing from this
        // line could keep the previous line's value.
        m_item.Reset();
        if (m_item.Read(text))
            m_items.Insert(m_item, -1);
    }
    return true;
}

bool CSessionFile::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    if (!output)
        return false;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    output->Insert(GetBeginTag() + QLatin1String(" id=\"") + QString::number(now) + kDescription, 0);
    for (const WinMsgCom::TalUrl &url : m_items.GetList()) {
        m_item.Copy(url);
        QString line;
        m_item.Write(line, kItemElement);
        // Applied to the finished line, so it covers the other attributes as well as the title. A
        // line break left inside would split the item, and FindDamage would refuse the file at the
        // next Open.
        KeepOnOneLine(line);
        output->Insert(line, -1);
    }
    output->Insert(GetEndTag(), -1);
    return true;
}

void CSessionFile::AnsiLabel(XmlObj::ObjTag &record)
{
    if (record.GetLabel().isEmpty())
        return;
    // The trip to bytes and back replaces or drops the characters that encoding lacks.
    record.SetLabel(QString::fromLocal8Bit(record.GetLabel().toLocal8Bit()));
}

QString CSessionFile::GetDefaultSessionPath()
{
    return CRegistry::GetAppFolder() + QStringLiteral("default.tal");
}
