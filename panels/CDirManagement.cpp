/*
 * Deletes, moves, creates and tests files and folders with direct system calls, using Qt for path
 * handling and listing. A folder delete first refuses protected folders, then collects the tree in
 * m_entries with contents ahead of their folder, and removes the entries in that order so that
 * each folder is empty when its turn comes. OnEntry appends to the same list, which DeleteDir
 * clears before use. Failures that are reported become a text with the system's reason and are
 * posted, not shown in a box.
 */
#include "panels/CDirManagement.h"

#include "core/messages/PostErrorMsg.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

using WinMsgCom::CFileProperties;

namespace {

// Reads errno, so it must run straight after the failed call, before another call can overwrite
// it.
QString SystemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString CleanPath(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The path itself when it is a link (the link is what goes), else its real place.
QString RealPath(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink())
        return CleanPath(path);
    // canonicalFilePath is empty for a path that does not exist; the cleaned absolute path then
    // stands in, so the comparison still has something to work on.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? CleanPath(path) : canonical;
}

// rmdir takes only an empty folder, so the caller must have removed the contents. Links carry no
// folder flag and go through unlink.
bool RemoveEntry(const CFileProperties &entry)
{
    const QByteArray path = QFile::encodeName(entry.GetPath(false));
    return (entry.IsFolder() ? ::rmdir(path.constData()) : ::unlink(path.constData())) == 0;
}

} // namespace

void CDirManagement::Clear()
{
    m_count = 0;
    FileListing::Clear();
}

bool CDirManagement::OnEntry(CFileProperties &record)
{
    // Numbers start at 1 after Clear, and the record is numbered before it is copied into the
    // list.
    record.SetItem(quintptr(++m_count));
    m_entries.append(record);
    return true;
}

void CDirManagement::Report(int textId, const QString &path, const QString &reason)
{
    PostErrorMsg(GetLangString(textId) + QStringLiteral("\n\n") + path + QStringLiteral("\n\n") + reason);
}

bool CDirManagement::IsProtectedFolder(const QString &path)
{
    const QString folder = RealPath(path);
    if (folder == QDir::rootPath())
        return true;
    const QString home = QFileInfo(QDir::homePath()).canonicalFilePath();
    const QString homeFolder = home.isEmpty() ? QDir::cleanPath(QDir::homePath()) : home;
    // The added slash makes this a test of whole levels: for the home /home/me, "/home" matches
    // through "/home/", but "/home/m" does not. The root is tested separately because it would
    // become "//" here.
    return homeFolder == folder || homeFolder.startsWith(folder + QLatin1Char('/'));
}

bool CDirManagement::DeleteFile(const QString &path)
{
    // A link is removed, never what it points to.
    if (::unlink(QFile::encodeName(path).constData()) == 0)
        return true;
    Report(Text::FileCannotBeDeleted, path, SystemReason());
    return false;
}

bool CDirManagement::Enumerate(const QString &path)
{
    // Adds in front of what m_entries already holds, so a caller who wants one tree alone clears
    // the list first.
    EnumerateInto(path);
    return true;
}

// Each entry goes to the front, so it stands before the folder that holds
// it. Links are entries like files: the walk never enters them.
void CDirManagement::EnumerateInto(const QString &folder)
{
    const QDir dir(folder);
    // Hidden and System bring in dot files, sockets and broken links. If they were left out, they
    // would stay on disk and the rmdir of their folder would fail.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    for (const QFileInfo &info : entries) {
        CFileProperties record;
        record.SetHref(info.absoluteFilePath());
        const bool folderEntry = info.isDir() && !info.isSymLink();
        if (folderEntry)
            record.SetAttributes(CFileProperties::Folder);
        // For a folder with b (holding c) and then d, the list grows as b, then c b, then d c b: c
        // still comes before b.
        m_entries.prepend(record);
        if (folderEntry)
            EnumerateInto(info.absoluteFilePath());
    }
}

bool CDirManagement::DeleteDir(const QString &path, bool keepRoot, bool report)
{
    if (path.isEmpty() || IsProtectedFolder(path)) {
        if (report)
            Report(Text::FolderCannotBeRemoved, path, GetLangString(Text::NeverEmptied));
        return false;
    }
    m_entries.clear();
    // A link given as the folder goes as a link.
    if (!QFileInfo(path).isSymLink())
        Enumerate(path);
    for (const CFileProperties &entry : std::as_const(m_entries)) {
        // Without report a failure is passed over and the rest is still tried. What remains then
        // makes the rmdir of the root fail, unless keepRoot skips that step.
        if (RemoveEntry(entry) || !report)
            continue;
        Report(entry.IsFolder() ? Text::FolderCannotBeRemoved : Text::FileCannotBeDeleted, entry.GetPath(false),
               SystemReason());
        return false;
    }
    if (keepRoot)
        return true;
    const QByteArray root = QFile::encodeName(path);
    const int removed = QFileInfo(path).isSymLink() ? ::unlink(root.constData()) : ::rmdir(root.constData());
    if (removed == 0)
        return true;
    if (report)
        Report(Text::FolderCannotBeRemoved, path, SystemReason());
    return false;
}

bool CDirManagement::MoveFile(const QString &from, const QString &to)
{
    if (from.isEmpty() || to.isEmpty())
        return false;
    const QFileInfo target(to);
    // exists() follows links and is false for a broken one, so the link itself is tested as well.
    // The check is needed because rename would replace an existing file without asking.
    if (target.exists() || target.isSymLink())
        return false;
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

bool CDirManagement::CreatePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The search starts at 1 to skip the leading slash. For "/a/b/c" the levels are "/a", "/a/b"
    // and, once no slash is left, the full path. Levels made before a failure stay.
    qsizetype next = full.indexOf(QLatin1Char('/'), 1);
    while (true) {
        const QString level = next < 0 ? full : full.left(next);
        if (!QFileInfo(level).isDir() && !QDir().mkdir(level))
            return false;
        if (next < 0)
            return true;
        next = full.indexOf(QLatin1Char('/'), next + 1);
    }
}

bool CDirManagement::isPathExist(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString local = path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(path).toLocalFile() : path;
    if (local.isEmpty())
        return false;
    const QString full = QDir::cleanPath(QFileInfo(local).absoluteFilePath());
    qsizetype next = full.indexOf(QLatin1Char('/'), 1);
    while (true) {
        // isDir follows links, so a link to a folder counts as a level.
        if (!QFileInfo(next < 0 ? full : full.left(next)).isDir())
            return false;
        if (next < 0)
            return true;
        next = full.indexOf(QLatin1Char('/'), next + 1);
    }
}

QString CDirManagement::AddBackslash(const QString &path)
{
    // An empty path stays empty; adding the slash would turn it into the root.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

// True means that the list was not empty, not that each delete worked; failures are posted one by
// one and the next path is still tried.
bool CDirManagement::DeleteList(const QStringList &paths)
{
    if (paths.isEmpty())
        return false;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            DeleteDir(path, false, true);
        else
            DeleteFile(path);
    }
    return true;
}
