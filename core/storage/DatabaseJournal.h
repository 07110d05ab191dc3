#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

// A journal is a working file that holds only the lines changed since the
// database's last whole write. Its first line is the marker below; the
// launcher appends its enciphered form to the database's at-rest file
// instead of replacing it, so a decipher yields the whole document followed
// by each journal in the order they were written. Each journal line replaces
// what came before it for its key.
namespace DatabaseJournal {

inline constexpr QStringView Marker = u"<?taliro-journal?>";

// The marker line as the 16-bit working files begin with it (little-endian,
// no byte-order mark, CR LF).
inline QByteArray MarkerBytes()
{
    QByteArray bytes;
    for (const QChar c : Marker) {
        bytes.append(char(c.unicode() & 0xff));
        bytes.append(char(c.unicode() >> 8));
    }
    bytes.append("\r\0\n\0", 4);
    return bytes;
}

// Whether the working file at path is a journal: it begins with the marker line.
inline bool IsJournalFile(const QString &path)
{
    const QByteArray marker = MarkerBytes();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(marker.size()) == marker;
}

} // namespace DatabaseJournal
