/*
 * Holds texts by id together with the lines of the document they came from. Load and LoadLines
 * empty the table, keep the whole document, and parse just the section between the begin and end
 * tags; Save puts a newly written section back among the kept lines. The tags and the item prefix
 * must therefore be set before loading or saving. One lock guards the contents, and it has to be
 * recursive because public methods call each other while holding it.
 */
#include "core/text/CStringTable.h"

#include "core/storage/CXmlFileStream.h"

#include <QMutexLocker>

namespace {

// Skips the indentation by position, so no trimmed copy of the line is made.
bool StartsWithTrimmed(const QString &line, const QString &tag)
{
    qsizetype start = 0;
    while (start < line.size() && line.at(start).isSpace())
        ++start;
    return QStringView(line).mid(start).startsWith(tag);
}

} // namespace

bool CStringTable::StrObj::Read(const QString &line)
{
    id = XmlObj::ToInt(XmlObj::GetAttribute(line, QStringLiteral("id")));
    label = XmlObj::GetAttribute(line, QStringLiteral("label"));
    tip = XmlObj::GetAttribute(line, QStringLiteral("tip"));
    return true;
}

QString CStringTable::StrObj::Write() const
{
    QString line = QStringLiteral("<obj ") + XmlObj::Attribute(QStringLiteral("id"), qint64(id))
                   + XmlObj::Attribute(QStringLiteral("label"), label) + XmlObj::Attribute(QStringLiteral("tip"), tip);
    XmlObj::CloseItem(line);
    return line;
}

CStringTable::CStringTable(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CStringTable::CStringTable(const CStringTable &other) : ObjectEx(false)
{
    Copy(other);
}

CStringTable &CStringTable::operator=(const CStringTable &other)
{
    Copy(other);
    return *this;
}

void CStringTable::Copy(const CStringTable &other)
{
    if (&other == this)
        return;
    // Everything is copied out under the other table's lock, which is released before this table's
    // own is taken. Holding both at once could deadlock two threads that copy a pair of tables in
    // opposite directions.
    QMutexLocker otherLock(&other.m_lock);
    const auto entries = other.m_entries;
    const QString path = other.m_path;
    const QString guid = other.m_guid;
    const XmlObj::Lines lines = other.m_lines;
    otherLock.unlock();
    QMutexLocker lock(&m_lock);
    m_entries = entries;
    m_path = path;
    m_guid = guid;
    m_lines = lines;
}

// The tags and the item prefix stay, since the loading methods call this just before they parse
// with them.
void CStringTable::Reset()
{
    QMutexLocker lock(&m_lock);
    m_entries.clear();
    m_path.clear();
    m_lines.RemoveAll();
}

bool CStringTable::Load(const QString &path)
{
    QMutexLocker lock(&m_lock);
    // Emptied before reading, so a failed load leaves no entries of the previous file behind.
    Reset();
    CXmlFileStream stream;
    if (!stream.Load(path, true))
        return false;
    m_path = path;
    m_lines = stream.GetLines();
    return ParseDocument();
}

bool CStringTable::LoadLines(const XmlObj::Lines &lines, const QString &path)
{
    QMutexLocker lock(&m_lock);
    Reset();
    m_path = path;
    m_lines = lines;
    return ParseDocument();
}

bool CStringTable::ParseDocument()
{
    // Both callers already hold the lock while m_lines is searched.
    XmlObj::Lines section;
    if (!XmlObj::ReadXmlSection(m_beginTag, m_endTag, &m_lines, &section))
        return false;
    return ParseItems(&section);
}

bool CStringTable::ParseItems(XmlObj::Lines *section)
{
    if (!section)
        return false;
    QMutexLocker lock(&m_lock);
    for (const QString &line : section->GetList()) {
        if (StartsWithTrimmed(line, m_itemPrefix)) {
            StrObj entry;
            entry.Read(line);
            // The first line of an id wins.
            if (!m_entries.contains(entry.id))
                m_entries.insert(entry.id, entry);
        } else if (StartsWithTrimmed(line, m_beginTag)) {
            // The begin line carries the guid as an attribute, which WriteItems puts back.
            m_guid = XmlObj::GetAttribute(line, QStringLiteral("guid"));
        }
    }
    return true;
}

bool CStringTable::WriteItems(XmlObj::Lines &out) const
{
    QMutexLocker lock(&m_lock);
    QString begin = m_beginTag;
    if (!m_guid.isEmpty())
        begin += QLatin1Char(' ') + XmlObj::Attribute(QStringLiteral("guid"), m_guid).trimmed();
    // The begin tag may be set without its closing bracket to leave room for the guid; it is
    // closed here when still open.
    if (!begin.endsWith(QLatin1Char('>')))
        begin += QLatin1Char('>');
    out.Insert(begin, -1);
    // The map is ordered, so entries are written by ascending id, whatever their order in the
    // loaded file.
    for (const StrObj &entry : m_entries)
        out.Insert(QLatin1Char('\t') + entry.Write(), -1);
    out.Insert(m_endTag, -1);
    return true;
}

bool CStringTable::Save(const QString &path)
{
    QMutexLocker lock(&m_lock);
    m_path = path;
    XmlObj::Lines section;
    WriteItems(section);

    // The section takes the place of the old one; a document without it
    // gets it before its closing line, or becomes just the section.
    std::list<QString> document = m_lines.GetList();
    // Searched in a copy of the document, so m_lines stays as it was if the file cannot be
    // written.
    auto begin = std::find_if(document.begin(), document.end(),
                              [this](const QString &line) { return StartsWithTrimmed(line, m_beginTag); });
    auto insertAt = document.end();
    if (begin != document.end()) {
        auto end = std::find_if(begin, document.end(),
                                [this](const QString &line) { return StartsWithTrimmed(line, m_endTag); });
        if (end != document.end())
            ++end;
        // The end line goes too, because the new section brings its own. erase returns the
        // position after the removed lines, which is where the new ones belong.
        insertAt = document.erase(begin, end);
    } else if (!document.empty() && document.back().trimmed() == QLatin1String("</program>")) {
        insertAt = std::prev(document.end());
    }
    // Decided once, before the loop makes the document non-empty: a section standing alone starts
    // at the margin, while one inside a document gets a tab, and its entries two.
    const QString indent = insertAt == document.end() && document.empty() ? QString() : QStringLiteral("\t");
    for (const QString &line : section.GetList())
        document.insert(insertAt, indent + line);

    CXmlFileStream stream;
    stream.GetLines().Assign(document);
    if (!stream.Save(path, true))
        return false;
    // The kept lines now match the file, so the next Save finds and replaces this section.
    m_lines.Assign(document);
    return true;
}

QString CStringTable::GetString(int id, int part) const
{
    QMutexLocker lock(&m_lock);
    const auto it = m_entries.constFind(id);
    if (it == m_entries.constEnd())
        return {};
    // The text is returned by value while the lock is held, so a later reload cannot change it
    // under the caller.
    return part == 1 ? it->tip : it->label;
}

QString CStringTable::GetGuid() const
{
    QMutexLocker lock(&m_lock);
    return m_guid;
}

QString CStringTable::GetPath() const
{
    QMutexLocker lock(&m_lock);
    return m_path;
}

int CStringTable::GetCount() const
{
    QMutexLocker lock(&m_lock);
    return int(m_entries.size());
}
