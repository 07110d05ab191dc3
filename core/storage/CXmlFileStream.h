#pragma once

#include "core/records/ObjectEx.h"
#include "core/storage/XmlLine.h"

#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// One line-XML file held in memory as its list of lines.
// Unicode mode: 16-bit little-endian characters, no byte-order mark, each
// line ended by CR LF. Text mode (only for reading files the user picked):
// the locale's 8-bit encoding.
class CXmlFileStream : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CXmlFileStream(bool autoDelete = false);
    CXmlFileStream(const CXmlFileStream &other);
    CXmlFileStream &operator=(const CXmlFileStream &other);

    virtual void Copy(const CXmlFileStream &other);
    virtual void Clear();

    XmlObj::Lines &GetLines() { return m_lines; }
    const XmlObj::Lines &GetLines() const { return m_lines; }
    void SetLines(const XmlObj::Lines &lines) { m_lines = lines; }
    // Takes the lines over without copying them; lines is left empty.
    void SetLines(XmlObj::Lines &&lines) { m_lines.GetList() = std::exchange(lines.GetList(), {}); }
    void SetUnicode(bool unicode) { m_unicode = unicode; }
    bool IsUnicode() const { return m_unicode; }

    // Sees each line as it is read, before it is added.
    using LineObserver = std::function<void(QStringView line)>;

    // Replaces the lines with the file's; a line ends at LF, a CR before it
    // is dropped, the last line needs no terminator. False when the file
    // cannot be read (the lines are then empty). In 16-bit files the lines
    // after the first journal marker line are journal lines: kept apart,
    // never seen by observe, the marker lines themselves dropped.
    bool Load(const QString &path, bool unicode, const LineObserver &observe = {});
    // Writes every line followed by CR LF to a temporary file, synced, and
    // renames it over the path, so the old file survives any failure: 0, or
    // the error number of the step that failed.
    int Write(const QString &path, bool unicode) const;
    // The same; false when the file could not be written.
    bool Save(const QString &path, bool unicode) const;
    // The same, 16-bit, with the journal lines after a marker line when
    // there are any, so a rewrite of the document keeps them.
    bool SaveWithJournal(const QString &path, const QStringList &journal) const;
    // The same for lines held elsewhere (a copy taken for a worker thread).
    static bool SaveLines(const QString &path, const std::vector<QString> &lines, bool unicode);
    // A journal file: the marker line, then the lines; 16-bit, synced and
    // renamed into place like a whole write.
    static bool SaveJournal(const QString &path, const QStringList &lines);

    // The journal lines of the file last loaded, in file order.
    const QStringList &JournalLines() const { return m_journal; }
    QStringList TakeJournalLines() { return std::exchange(m_journal, {}); }
    void SetJournalLines(QStringList &&lines) { m_journal = std::move(lines); }
    // The nine-line default document around one section.
    void CreateDefault(const QString &beginTag, const QString &itemText, const QString &endTag);

private:
    template<typename Iterator>
    static int WriteLines(const QString &path, Iterator begin, Iterator end, bool unicode,
                          const QStringList *journal = nullptr);

    XmlObj::Lines m_lines;
    QStringList m_journal;
    bool m_unicode = false;
};
