/*
 * Ties the program into a Linux desktop through three per-user files: its desktop entry, the list
 * of default applications and an autostart entry. The files are handled as lists of lines, so
 * editing the defaults keeps sections and keys the code does not know. No state is cached; the
 * queries read the files each time. The default list names the desktop entry only by its id, so
 * writeDesktopFile has to have created that entry before isDefaultBrowser can report true.
 */
#include "core/program/DesktopIntegration.h"

#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace {

const QString kDefaultSection = QStringLiteral("[Default Applications]");

// The XDG base directory rules say a relative path in these variables is to be ignored. The
// fallback is taken relative to the home folder.
QString xdgFolder(const char *variable, const QString &fallback)
{
    const QString value = QString::fromLocal8Bit(qgetenv(variable));
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return value;
    return QDir::homePath() + QLatin1Char('/') + fallback;
}

// A value of a desktop file: backslashes are escaped once more.
QString desktopValue(const QString &text)
{
    // Readers undo this escaping before they undo the quoting of Exec, so one backslash in a path,
    // doubled by execArgument, ends up as four in the file.
    return QString(text).replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
}

// The program part of an Exec line. xdg-mime accepts a default application only
// when the line's first blank-separated word is a program it finds, so a
// launcher path that must be quoted (a blank in it) is started through env.
QString execProgram(const QString &launcherPath)
{
    // "/opt/my app/run" gives env "/opt/my app/run", whose first word is env. A path that
    // execArgument rejects stays empty, and callers take that as failure.
    const QString program = DesktopIntegration::execArgument(launcherPath);
    if (program.startsWith(QLatin1Char('"')))
        return QStringLiteral("env ") + program;
    return program;
}

bool writeFile(const QString &path, const QString &text)
{
    // The folder may not exist yet, as with autostart in a fresh account, so it is made first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    return Platform::AtomicFile::write(path, text.toUtf8(), Platform::AtomicFile::NewFile::Shared) == 0;
}

// The lines of a file; nothing when it exists but cannot be read, so that a
// file we cannot see is never replaced.
std::optional<QStringList> readLines(const QString &path)
{
    QFile file(path);
    // A missing file counts as an empty one, which lets makeDefaultBrowser create the list from
    // nothing.
    if (!file.exists())
        return QStringList();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The final line break yields one empty element after the split. Since makeDefaultBrowser
    // writes a line break at the end, keeping it would add a blank line on each save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A line without '=' gives an empty key, which matches none of the keys looked up here.
QString keyOf(const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    return equals < 0 ? QString() : line.left(equals).trimmed();
}

// Cuts at the first '=', so "a=b=c" gives "b=c". Meant for lines whose key has already matched;
// without '=' the whole line would come back.
QString valueOf(const QString &line)
{
    return line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed();
}

// The range [first, end) of a section's lines after its header; first < 0
// when the section is missing.
std::pair<qsizetype, qsizetype> sectionRange(const QStringList &lines, const QString &header)
{
    qsizetype first = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        // Only the first matching header opens the range, and the next line starting with '['
        // closes it: for "[A]", "x=1", "[B]" and header "[A]" the result is {1, 2}.
        if (first < 0) {
            if (line == header)
                first = i + 1;
        } else if (line.startsWith(QLatin1Char('['))) {
            return {first, i};
        }
    }
    return {first, lines.size()};
}

QString sectionValue(const QStringList &lines, const QString &header, const QString &key)
{
    const auto [first, end] = sectionRange(lines, header);
    // A missing section starts the loop at its end, so nothing is searched. Of duplicate keys the
    // first wins.
    for (qsizetype i = first < 0 ? end : first; i < end; ++i) {
        if (keyOf(lines.at(i)) == key)
            return valueOf(lines.at(i));
    }
    return {};
}

} // namespace

QString DesktopIntegration::desktopFileId()
{
    return QStringLiteral("taliro-pro.desktop");
}

QString DesktopIntegration::desktopFilePath()
{
    return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share")) + QStringLiteral("/applications/")
           + desktopFileId();
}

QString DesktopIntegration::mimeAppsPath()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/mimeapps.list");
}

QString DesktopIntegration::autostartFilePath()
{
    return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart/") + desktopFileId();
}

QStringList DesktopIntegration::defaultBrowserTypes()
{
    return {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https"),
            QStringLiteral("x-scheme-handler/ftp"), QStringLiteral("text/html"),
            QStringLiteral("application/xhtml+xml")};
}

QString DesktopIntegration::execArgument(const QString &argument)
{
    // An Exec entry is a single line, so a line break cannot be expressed; the empty result tells
    // callers to give up.
    if (argument.isEmpty() || argument.contains(QLatin1Char('\n')) || argument.contains(QLatin1Char('\r')))
        return {};
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    // A single '%' starts a field code in Exec, so it is doubled whether or not the argument gets
    // quoted.
    QString escaped = QString(argument).replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool quote = std::any_of(argument.begin(), argument.end(), [](QChar c) { return reserved.contains(c); });
    if (!quote)
        return escaped;
    QString quoted;
    for (const QChar c : std::as_const(escaped)) {
        // These four keep a special meaning inside double quotes: /a b$c becomes "/a b\$c", with
        // the quotes included.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

bool DesktopIntegration::writeDesktopFile(const QString &launcherPath)
{
    const QString program = execProgram(launcherPath);
    if (program.isEmpty())
        return false;
    // The same template is installed with the program.
    QFile source(QStringLiteral(":/desktop/taliro-pro.desktop.in"));
    if (!source.open(QIODevice::ReadOnly))
        return false;
    const QString text = QString::fromUtf8(source.readAll()).replace(QStringLiteral("@EXEC@"), desktopValue(program));
    return writeFile(desktopFilePath(), text);
}

// Puts this program first for each type and keeps the other choices behind it:
// "text/html=other.desktop;" becomes "text/html=taliro-pro.desktop;other.desktop;". Running it
// again changes nothing, as its own id is filtered from the old choices.
bool DesktopIntegration::makeDefaultBrowser()
{
    std::optional<QStringList> read = readLines(mimeAppsPath());
    if (!read)
        return false;
    QStringList lines = *read;
    if (sectionRange(lines, kDefaultSection).first < 0) {
        if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
            lines.append(QString());
        lines.append(kDefaultSection);
    }
    const QString id = desktopFileId();
    for (const QString &type : defaultBrowserTypes()) {
        // Looked up afresh for each type, because an insertion in the previous round moves the end
        // of the section.
        const auto [first, end] = sectionRange(lines, kDefaultSection);
        qsizetype found = -1;
        for (qsizetype i = first; i < end && found < 0; ++i) {
            if (keyOf(lines.at(i)) == type)
                found = i;
        }
        QStringList choices{id};
        if (found >= 0) {
            for (const QString &other : valueOf(lines.at(found)).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                if (other != id)
                    choices.append(other);
            }
        }
        const QString line = type + QLatin1Char('=') + choices.join(QLatin1Char(';')) + QLatin1Char(';');
        if (found >= 0) {
            lines[found] = line;
            continue;
        }
        // Steps back over blank lines at the end of the section, so the new entry joins the
        // existing ones and the gap before the next header remains.
        qsizetype at = end;
        while (at > first && lines.at(at - 1).trimmed().isEmpty())
            --at;
        lines.insert(at, line);
    }
    return writeFile(mimeAppsPath(), lines.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Judged by the http entry alone: the desktop entry must exist and its id must be the first
// choice.
bool DesktopIntegration::isDefaultBrowser()
{
    if (!QFile::exists(desktopFilePath()))
        return false;
    const std::optional<QStringList> lines = readLines(mimeAppsPath());
    if (!lines)
        return false;
    const QString choices = sectionValue(*lines, kDefaultSection, QStringLiteral("x-scheme-handler/http"));
    return choices.section(QLatin1Char(';'), 0, 0).trimmed() == desktopFileId();
}

bool DesktopIntegration::setAutostart(const QString &launcherPath, bool on)
{
    if (!on) {
        // Switching off what was never on succeeds.
        QFile file(autostartFilePath());
        return !file.exists() || file.remove();
    }
    const QString program = execProgram(launcherPath);
    if (program.isEmpty())
        return false;
    // isAutostartEnabled looks for the " -tray" ending, so the two must change together. The
    // single arg call does not rescan what it inserts, so doubled percent signs in the program
    // survive.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Version=1.0\n"
                                        "Name=Taliro Pro\n"
                                        "Comment=Start the Taliro Pro launcher in the notification area\n"
                                        "Exec=%1 -tray\n"
                                        "Icon=taliro-pro\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(desktopValue(program));
    return writeFile(autostartFilePath(), text);
}

bool DesktopIntegration::isAutostartEnabled()
{
    const std::optional<QStringList> lines = readLines(autostartFilePath());
    if (!lines || lines->isEmpty())
        return false;
    const QString section = QStringLiteral("[Desktop Entry]");
    // Absent keys read as empty, so a missing Hidden or X-GNOME-Autostart-enabled leaves the entry
    // enabled, whereas a missing Exec makes it count as off.
    return sectionValue(*lines, section, QStringLiteral("Hidden")) != QLatin1String("true")
           && sectionValue(*lines, section, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false")
           && sectionValue(*lines, section, QStringLiteral("Exec")).endsWith(QLatin1String(" -tray"));
}
