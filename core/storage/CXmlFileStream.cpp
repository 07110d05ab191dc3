/*
 * Moves lists of lines between memory and disk, as 16-bit or locale 8-bit text. Load clears the
 * object, then passes the text through a LineSplitter, which fills m_lines and, for 16-bit files,
 * the separate journal list. The saving methods end in WriteLines, which encodes chunks of about 1
 * MiB inside the callback of an atomic write and hands back 0 or an error number. A set m_unicode
 * forces the 16-bit form in Load, Write and Save even when their argument is false.
 */
#include "core/storage/CXmlFileStream.h"

#include "core/storage/DatabaseJournal.h"
#include "platform/AtomicFile.h"

#include <QFile>
#include <QSysInfo>
#include <QtEndian>

#include <utility>

#include <fcntl.h>

namespace {

constexpr qint64 kReadChunk = 1 << 20;
constexpr qsizetype kWriteChunk = 1 << 20;

void AppendUtf16Le(QByteArray &out, QStringView text)
{
    const qsizetype at = out.size();
    out.resize(at + text.size() * 2);
    qToLittleEndian<quint16>(text.data(), text.size(), out.data() + at);
}

// Collects lines from text that arrives in pieces: a line ends at LF, and a
// CR right before the LF is dropped. With a journal, the lines from the first
// marker line on go there instead, the marker lines left out.
class LineSplitter
{
public:
    LineSplitter(std::list<QString> &lines, const CXmlFileStream::LineObserver &observe,
                 QStringList *journal = nullptr)
        : m_lines(lines), m_observe(observe), m_journal(journal)
    {
    }

    void Add(QStringView text)
    {
        qsizetype start = 0;
        for (qsizetype end = text.indexOf(u'\n'); end >= 0; end = text.indexOf(u'\n', start)) {
            AddLine(text.mid(start, end - start));
            start = end + 1;
        }
        // Text after the last LF waits for the next piece, and a CR at its end waits too. "ab\r"
        // followed by "\ncd" therefore gives the line "ab" and leaves "cd" pending.
        m_pending += text.mid(start);
    }

    // The last line needs no terminator.
    void Finish()
    {
        // Text that ends in LF leaves nothing pending, so no empty line is added after it. An
        // unterminated last line is pushed as it stands, even with a CR at its end.
        if (!m_pending.isEmpty())
            Push(std::exchange(m_pending, {}));
    }

private:
    void AddLine(QStringView piece)
    {
        QString line = m_pending.isEmpty() ? piece.toString() : m_pending + piece;
        m_pending.clear();
        if (line.endsWith(u'\r'))
            line.chop(1);
        Push(std::move(line));
    }

    void Push(QString &&line)
    {
        // Only a line equal to the whole marker counts. Later markers are dropped in the same way,
        // so several journals in one file become one list in file order.
        if (m_journal && line == DatabaseJournal::Marker) {
            m_inJournal = true;
            return;
        }
        if (m_inJournal) {
            m_journal->append(std::move(line));
            return;
        }
        if (m_observe)
            m_observe(line);
        m_lines.push_back(std::move(line));
    }

    std::list<QString> &m_lines;
    const CXmlFileStream::LineObserver &m_observe;
    QStringList *m_journal;
    bool m_inJournal = false;
    QString m_pending;
};

// Reads 16-bit little-endian text in pieces, so no copy of the whole file is
// ever held beside its lines. A damaged file may end in half a character;
// that byte is dropped.
bool ReadUtf16Le(QFile &file, std::list<QString> &lines, const CXmlFileStream::LineObserver &observe,
                 QStringList &journal)
{
    LineSplitter splitter(lines, observe, &journal);
    QByteArray block(kReadChunk, Qt::Uninitialized);
    QString text;
    qint64 carried = 0;
    for (;;) {
        // A character can be split between two reads. After 5 bytes, 2 characters are passed on
        // and the fifth byte moves to block[0]; the next read starts at offset 1 and asks for one
        // byte less, so the block cannot overrun.
        const qint64 got = file.read(block.data() + carried, kReadChunk - carried);
        if (got < 0)
            return false;
        if (got == 0)
            break;
        const qint64 bytes = carried + got;
        const qsizetype count = bytes / 2;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // The view points into block, which the next read overwrites; this works because the
            // splitter copies what it keeps.
            splitter.Add(QStringView(reinterpret_cast<const char16_t *>(block.constData()), count));
        } else {
            text.resize(count);
            qFromLittleEndian<quint16>(block.constData(), count, text.data());
            splitter.Add(text);
        }
        carried = bytes % 2;
        if (carried)
            block[0] = block[bytes - 1];
    }
    splitter.Finish();
    return true;
}

// A large file is sent to the disk as it is written, so the sync at the
// commit waits only for its last part, not for all of it at once. 0, or the
// error number of the write that failed.
int WriteChunk(int fd, const QByteArray &bytes, off_t &at)
{
    if (const int error = Platform::AtomicFile::writeAll(fd, bytes))
        return error;
    // This only starts the write-out and promises nothing about durability, so its result is not
    // needed. Chunks under 1 MiB are left to the final sync.
    if (bytes.size() >= kWriteChunk)
        ::sync_file_range(fd, at, bytes.size(), SYNC_FILE_RANGE_WRITE);
    at += bytes.size();
    return 0;
}

} // namespace

CXmlFileStream::CXmlFileStream(bool autoDelete) : ObjectEx(autoDelete) {}

// The copy starts with auto-delete off, whatever the other object uses. Copy is named with its
// class because an override in a derived class cannot run during construction.
CXmlFileStream::CXmlFileStream(const CXmlFileStream &other) : ObjectEx(false)
{
    CXmlFileStream::Copy(other);
}

CXmlFileStream &CXmlFileStream::operator=(const CXmlFileStream &other)
{
    Copy(other);
    return *this;
}

void CXmlFileStream::Copy(const CXmlFileStream &other)
{
    m_lines = other.m_lines;
    m_journal = other.m_journal;
    m_unicode = other.m_unicode;
}

// The encoding flag stays as it was, so a Load, which clears first, still follows an earlier
// SetUnicode.
void CXmlFileStream::Clear()
{
    m_lines.RemoveAll();
    m_journal.clear();
}

bool CXmlFileStream::Load(const QString &path, bool unicode, const LineObserver &observe)
{
    Clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto &lines = m_lines.GetList();
    if (unicode || m_unicode) {
        if (ReadUtf16Le(file, lines, observe, m_journal))
            return true;
        // A read that fails midway has already added lines, so they are removed here. The observer
        // may have seen some of them by then.
        Clear();
        return false;
    }
    // The 8-bit text is decoded in one go, since a multi-byte character could otherwise be cut
    // between pieces. readAll returns no failure of its own, hence the check of error() before any
    // line is added.
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    // Without a journal list, a marker line in 8-bit text is kept as an ordinary line.
    LineSplitter splitter(lines, observe);
    splitter.Add(QString::fromLocal8Bit(bytes));
    splitter.Finish();
    return true;
}

template<typename Iterator>
int CXmlFileStream::WriteLines(const QString &path, Iterator begin, Iterator end, bool unicode,
                               const QStringList *journal)
{
    return Platform::AtomicFile::write(path, [begin, end, unicode, journal](int fd) {
        QByteArray chunk;
        // A chunk is sent only after it reaches 1 MiB, so its last line may go past that; the
        // extra 4096 bytes take a usual line without a new allocation.
        chunk.reserve(kWriteChunk + 4096);
        off_t at = 0;
        for (auto line = begin; line != end; ++line) {
            if (unicode) {
                AppendUtf16Le(chunk, *line);
                // The length is given because the bytes contain zeros, where a plain C string
                // would end.
                chunk.append("\r\0\n\0", 4);
            } else {
                chunk += line->toLocal8Bit();
                chunk += "\r\n";
            }
            if (chunk.size() < kWriteChunk)
                continue;
            if (const int error = WriteChunk(fd, chunk, at))
                return error;
            // resize(0) keeps the reserved memory for the next chunk.
            chunk.resize(0);
        }
        // A null journal writes no marker, but an empty list still writes one. These lines are
        // always 16-bit, so a caller passing a journal must also pass unicode as true. They are
        // gathered in the last chunk, whatever its size.
        if (journal) {
            chunk += DatabaseJournal::MarkerBytes();
            for (const QString &line : *journal) {
                AppendUtf16Le(chunk, line);
                chunk.append("\r\0\n\0", 4);
            }
        }
        return WriteChunk(fd, chunk, at);
    });
}

int CXmlFileStream::Write(const QString &path, bool unicode) const
{
    return WriteLines(path, m_lines.GetList().begin(), m_lines.GetList().end(), unicode || m_unicode);
}

bool CXmlFileStream::Save(const QString &path, bool unicode) const
{
    return Write(path, unicode) == 0;
}

bool CXmlFileStream::SaveWithJournal(const QString &path, const QStringList &journal) const
{
    // Only the journal passed in is written, not the object's own m_journal. An empty one becomes
    // null so that the document gets no marker line.
    return WriteLines(path, m_lines.GetList().begin(), m_lines.GetList().end(), true,
                      journal.isEmpty() ? nullptr : &journal)
           == 0;
}

bool CXmlFileStream::SaveLines(const QString &path, const std::vector<QString> &lines, bool unicode)
{
    return WriteLines(path, lines.begin(), lines.end(), unicode) == 0;
}

bool CXmlFileStream::SaveJournal(const QString &path, const QStringList &lines)
{
    // The empty vector only supplies a range without lines, which puts the marker at the very
    // start, where IsJournalFile looks for it.
    const std::vector<QString> none;
    return WriteLines(path, none.begin(), none.end(), true, &lines) == 0;
}

// beginTag and endTag must be complete, but itemText comes without its close: `<item a="1"`
// becomes `<item a="1"/>`, two tabs deep.
void CXmlFileStream::CreateDefault(const QString &beginTag, const QString &itemText, const QString &endTag)
{
    const QLatin1Char tab('\t');
    m_lines.Assign({
        QStringLiteral("<program name=\"Taliro Pro\" version=\"1.0.1026\">"),
        QStringLiteral("\t<maker years=\"2005-2026\" name=\"Moravel\" site=\"https://www.moravel.example/\">"),
        QStringLiteral("\t\t<support email=\"support@moravel.example\"/>"),
        QStringLiteral("\t\t<feedback email=\"feedback@moravel.example\"/>"),
        QStringLiteral("\t</maker>"),
        tab + beginTag,
        QString(tab) + tab + itemText + QLatin1String("/>"),
        tab + endTag,
        QStringLiteral("</program>"),
    });
}
