/*
 * Reads and writes small text files, picks paths and file names apart, and starts programs or
 * opens things on the desktop. Reading uses the one file this object holds: the calls that take a
 * path to read go through openForReading, which first closes whatever was open, so a ReadString
 * loop on the same object cannot go on after one of them. Writing builds the full contents in
 * memory and hands them to saveAtomically. The folder and removal calls rest on GetPathType, whose
 * answers are 0 for a folder, 1 for a file and -1 for neither.
 */
#include "core/storage/CTalFile.h"

#include "platform/AtomicFile.h"
#include "platform/WriteRefusal.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QStringDecoder>
#include <QUrl>

namespace {

// Ends each line joinLines writes, the last one included; decodeLine takes it off again.
const QByteArray kLineEnd = QByteArrayLiteral("\r\n");
// MakeValidFileName and HasInvalidNameChars share this set, so a name the first has changed passes
// the second. Its replacement, a hyphen, must stay out of the set.
const QString kInvalidNameChars = QStringLiteral("\\/:*?\"<>|");

// Held inside a function so that it exists from the first call on, whichever source file's
// start-up code makes that call.
CTalFile::FolderBrowser &folderBrowser()
{
    static CTalFile::FolderBrowser browser;
    return browser;
}

QString lastSegment(const QString &path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// A refused write leaves the file as it was and is told.
bool saveAtomically(const QString &path, const QByteArray &bytes)
{
    const int error = Platform::AtomicFile::write(path, bytes);
    if (error) {
        Platform::WriteRefusal::report(path, error);
        return false;
    }
    Platform::WriteRefusal::written(path);
    return true;
}

QByteArray joinLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toUtf8() + kLineEnd;
    return bytes;
}

bool isUrlWithScheme(const QString &text)
{
    const QUrl url(text);
    // A one-letter scheme would be a drive letter, not a URL.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

} // namespace

CTalFile::CTalFile() = default;

CTalFile::~CTalFile() = default;

bool CTalFile::openForReading(const QString &path)
{
    // QFile wants its name changed only while closed, so an earlier file is let go first.
    close();
    setFileName(path);
    return !path.isEmpty() && open(QIODevice::ReadOnly);
}

// Each line gets a decoder of its own, so one line that is not valid UTF-8 is read as Latin-1
// without affecting the lines around it.
QString CTalFile::decodeLine(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

bool CTalFile::ReadString(QString &out)
{
    if (!isOpen() || atEnd())
        return false;
    m_line = decodeLine(readLine());
    out = m_line;
    return true;
}

// Only tests that the file can be read: it is closed again at once, so ReadString finds nothing
// open afterwards.
bool CTalFile::OpenText(const QString &path)
{
    const bool opened = openForReading(path);
    close();
    return opened;
}

// The first line that starts with the key, in the same case, and holds an equals sign wins. The
// value runs from the first equals sign, so "Name = a=b" gives "a=b". False, with out empty, both
// when the file does not open and when no line matches.
bool CTalFile::ReadValue(QString &out, const QString &path, const QString &key)
{
    out.clear();
    if (!openForReading(path))
        return false;
    bool found = false;
    QString line;
    while (!found && ReadString(line)) {
        const QString text = line.trimmed();
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        if (!text.startsWith(key) || equals < 0)
            continue;
        out = text.mid(equals + 1).trimmed();
        found = true;
    }
    close();
    return found;
}

bool CTalFile::WriteInternetShortcut(const QString &url, const QString &path)
{
    // A line break would let the URL add lines of its own to the file.
    if (url.contains(QLatin1Char('\r')) || url.contains(QLatin1Char('\n')))
        return false;
    return saveAtomically(path, joinLines({QStringLiteral("[InternetShortcut]"), QStringLiteral("URL=") + url}));
}

bool CTalFile::WriteTextFile(const QString &path, const QString &text)
{
    return !path.isEmpty() && saveAtomically(path, text.toUtf8());
}

// An empty file succeeds with an empty string; a file that does not open leaves out as it was.
bool CTalFile::ReadTextLine(const QString &path, QString &out)
{
    if (!openForReading(path))
        return false;
    out = atEnd() ? QString() : decodeLine(readLine());
    close();
    return true;
}

bool CTalFile::WriteLines(const QStringList &lines, const QString &path, WriteMode mode)
{
    if (path.isEmpty())
        return false;
    QByteArray bytes;
    // An existing file that cannot be opened must end the append: going on with no old bytes would
    // replace its contents by the new lines alone.
    if (mode == WriteMode::Append && QFileInfo::exists(path)) {
        // Appending rewrites the whole file through a temporary copy, so a
        // crash never leaves it half written.
        if (!openForReading(path))
            return false;
        bytes = readAll();
        close();
    }
    return saveAtomically(path, bytes + joinLines(lines));
}

// Folders and missing paths are refused. With testOnly, true means just that a file is there;
// nothing is removed.
bool CTalFile::RemoveFile(const QString &path, bool testOnly)
{
    if (GetPathType(path) != 1)
        return false;
    return testOnly || QFile::remove(path);
}

int CTalFile::GetPathType(const QString &path)
{
    if (path.isEmpty() || path.contains(QLatin1Char('?')))
        return -1;
    // One closing slash is dropped, so "/a/b.txt/" is judged as "/a/b.txt"; the root "/" stays
    // whole.
    QString trimmed = path;
    if (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QFileInfo info(trimmed);
    if (!info.exists())
        return -1;
    return info.isDir() ? 0 : 1;
}

bool CTalFile::IsDirectory(QString &path, bool fromUrl)
{
    if (!fromUrl)
        return GetPathType(path) == 0;
    QString copy = path.trimmed();
    if (copy.size() > 1) {
        if (copy.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
            copy = QUrl(copy).toLocalFile();
        if (!copy.endsWith(QLatin1Char('/')))
            copy += QLatin1Char('/');
    }
    if (GetPathType(copy) != 0)
        return false;
    path = copy;
    return true;
}

bool CTalFile::CreateDirectories(const QString &path)
{
    if (path.size() <= 1)
        return false;
    QString full = path;
    if (!full.endsWith(QLatin1Char('/')))
        full += QLatin1Char('/');
    QDir dir;
    // Searching from index 1 skips the root slash, and the slash added above makes the last folder
    // count: "/a/b" makes "/a", then "/a/b". Folders made before a failure stay.
    for (qsizetype slash = full.indexOf(QLatin1Char('/'), 1); slash >= 0;
         slash = full.indexOf(QLatin1Char('/'), slash + 1)) {
        const QString folder = full.left(slash);
        if (QFileInfo(folder).isDir())
            continue;
        if (!dir.mkdir(folder))
            return false;
    }
    return true;
}

void CTalFile::MakeUniqueFolderName(const QString &folder, QString &name, QString &outPath)
{
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString original = name;
    // The number goes on the original name, not on the last try: "New", "New1", "New2". Nothing is
    // created here.
    for (qint64 number = 1; GetPathType(base + name) == 0; ++number)
        name = original + QString::number(number);
    outPath = base + name;
}

// Adds to what files already holds; URLs that are not local are passed over.
void CTalFile::GetDroppedFiles(const QMimeData *drop, QStringList &files)
{
    if (!drop)
        return;
    for (const QUrl &url : drop->urls()) {
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    }
}

// Keeps the closing slash: "/a/b.txt" gives "/a/", and a name without a slash gives an empty
// string.
QString CTalFile::GetFolder(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : path.left(slash + 1);
}

// The result includes its dot and is in lower case: "Notes.TXT" gives ".txt".
QString CTalFile::GetExtension(const QString &path)
{
    // Only the last segment counts: a dot in a folder name is no extension.
    const QString name = lastSegment(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot).toLower();
}

// The extension is added, not exchanged: "a.txt" with ".html" becomes "a.txt.html", unless
// keepExisting leaves it alone. The comparison ignores case, so "a.TXT" already has ".txt".
void CTalFile::EnsureExtension(QString &path, const QString &extension, bool keepExisting)
{
    const QString current = GetExtension(path);
    if (keepExisting && !current.isEmpty())
        return;
    if (current.compare(extension, Qt::CaseInsensitive) == 0)
        return;
    path += extension;
}

// The extension must be given with its dot and in the same case as in the path.
void CTalFile::RemoveExtension(QString &path, const QString &extension)
{
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && QStringView(path).mid(dot) == extension)
        path.truncate(dot);
}

void CTalFile::MakeValidFileName(QString &name)
{
    for (QChar &c : name) {
        if (kInvalidNameChars.contains(c))
            c = QLatin1Char('-');
    }
}

bool CTalFile::HasInvalidNameChars(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return kInvalidNameChars.contains(c); });
}

bool CTalFile::SplitFileSpec(const QString &spec, QString &name, QString &extension, const QString &separator)
{
    if (spec.isEmpty())
        return false;
    // Each character of separator counts as a separator by itself; the name begins after the last
    // of them.
    qsizetype last = -1;
    for (const QChar c : separator)
        last = qMax(last, spec.lastIndexOf(c));
    name = spec.mid(last + 1);
    for (const QChar c : separator)
        name.remove(c);
    if (HasInvalidNameChars(name) || name.contains(QLatin1Char('=')))
        return false;
    // Only these two escapes are decoded, after the character check. Neither can bring in a
    // refused character, and "%2F" stays as it is. "a%20b.TXT" gives the name "a b.TXT" and the
    // extension ".TXT", case kept.
    name.replace(QLatin1String("%20"), QLatin1String(" "));
    name.replace(QLatin1String("%26"), QLatin1String("&"));
    // "." and ".." would name a folder, not a file, when joined to a path.
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    extension = name.mid(dot);
    return true;
}

QString CTalFile::GetProgramFolder()
{
    // Worked out once, on the first call. Before the application object exists Qt cannot tell the
    // folder, so the link to the running executable is followed and its last segment cut off.
    static const QString folder = [] {
        const QString dir = QCoreApplication::instance()
            ? QCoreApplication::applicationDirPath()
            : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
        return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
    }();
    return folder;
}

QString CTalFile::GetSpecialFolder(Platform::SpecialFolder folder)
{
    const QString path = Platform::specialFolder(folder);
    // An empty path stays empty; with a slash added it would name the root folder.
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

bool CTalFile::RunProgram(const QString &file, const QStringList &parameters, bool show, RunMode mode)
{
    // Every start is detached and the desktop shows no error box for it, so
    // show decides nothing here: a program decides its own window.
    Q_UNUSED(show);
    if (file.isEmpty())
        return false;
    if (isUrlWithScheme(file))
        return Platform::openUrl(QUrl(file));
    const QFileInfo info(file.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) ? QUrl(file).toLocalFile()
                                                                                       : file);
    if (!info.exists())
        return false;
    const QString path = info.absoluteFilePath();
    // Folders and files that are not executable go to the desktop in every mode, without the
    // parameters; only an executable file needs RunMode::Execute.
    if (info.isDir() || !info.isExecutable())
        return Platform::openLocalPath(path);
    if (mode != RunMode::Execute)
        return false;
    return Platform::startProgram(path, parameters, info.absolutePath());
}

bool CTalFile::OpenFolder(const QString &path)
{
    // For anything but a folder, the folder part of the path is opened, so a file's path opens the
    // folder it lies in.
    const QString folder = GetPathType(path) == 0 ? path : GetFolder(path);
    if (GetPathType(folder) != 0)
        return false;
    return Platform::openLocalPath(folder);
}

int CTalFile::BrowseForFolder(const QString &title, QString &path, QObject *owner, int flags)
{
    const FolderBrowser &browser = folderBrowser();
    // Until SetFolderBrowser has been given a browser, the call reads as cancelled and path is
    // unchanged.
    if (!browser)
        return BrowseCancelled;
    return browser(title, path, owner, flags);
}

void CTalFile::SetFolderBrowser(FolderBrowser browser)
{
    folderBrowser() = std::move(browser);
}
