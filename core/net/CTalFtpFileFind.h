#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace Platform {
class FtpClient;
}

// One entry of an FTP folder listing.
struct FtpEntry
{
    QString name;
    bool folder = false;
    bool link = false;
    // Where a link points, as the server says; empty otherwise.
    QString linkTarget;
    qint64 size = 0;
    // Invalid when the listing gives no time.
    QDateTime modified;
};

// The program's FTP folder reader. It asks for the machine-readable listing
// (MLSD) first and reads the older LIST forms (Unix "ls -l" and DOS lines)
// when the server has none. Every name it passes on is one plain path
// component: "/", ".", "..", empty names and control characters are refused
// (and named in Refused()), so a caller may join it to a local folder.
class CTalFtpFileFind
{
public:
    // What one line of a listing is.
    struct Line
    {
        enum Kind { Entry, Skip, Refused, Unreadable };
        Kind kind = Unreadable;
        FtpEntry entry;
    };

    // The session is not owned and must outlive the search.
    explicit CTalFtpFileFind(Platform::FtpClient *client);

    // Lists the folder; false (with ErrorText) when the listing cannot be had.
    bool FindFile(const QString &folder);
    // Moves to the next entry; false after the last.
    bool FindNextFile();
    const FtpEntry &GetEntry() const { return m_entries.at(m_current); }
    QList<FtpEntry> GetEntries() const { return m_entries; }
    // Names the listing gave that cannot be used as names.
    QStringList Refused() const { return m_refused; }
    QString ErrorText() const { return m_errorText; }
    void Close();

    // Reads a whole listing; "today" places the Unix lines that show a time
    // rather than a year.
    static QList<Line> ParseListing(const QByteArray &listing, bool machineReadable, const QDate &today);
    static Line ParseMlsdLine(const QString &line);
    // A LIST line in the Unix form, else the DOS form.
    static Line ParseListLine(const QString &line, const QDate &today);
    // One path component that is safe to join to a folder.
    static bool IsSafeName(const QString &name);

private:
    Platform::FtpClient *m_client;
    QList<FtpEntry> m_entries;
    QStringList m_refused;
    QString m_errorText;
    qsizetype m_current = -1;
};
