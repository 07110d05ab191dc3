// A stand-in browser for the tests whose disk refuses the browser's own
// writes: the real database loader over the real link to the launcher, in a
// process of its own, so that a preloaded library can refuse its writes.
//   taliro_dbsession type URL...     the start, the URLs typed, the close's save
//   taliro_dbsession later URL...    the same, the history loaded after the
//                                    start, as the browser loads it
//   taliro_dbsession journal URL...  the start, the URLs visited and saved as
//                                    the history's journal at the close
//   taliro_dbsession show            the start, then "typed: URL" and
//                                    "visited: URL" for what it found, the close
//   taliro_dbsession leave URL...    the start, the URLs typed and saved, and an
//                                    end before the save is put at rest
//   taliro_dbsession plain           the start, then the databases deciphered
//                                    again, as a start whose launcher dies
// Each start asks for the start-up backup, as the browser does.
// With TALIRO_DISK_FULL_FLAG set, that file is made just before the close's
// save: the preloaded library refuses writes from then on. Each notice goes
// to the output as one line "notice: ..." (new lines as " | "), a start that
// failed as "failed: ..." with exit code 3.
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "platform/DataFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextStream>

#include <algorithm>
#include <cstdio>

namespace {

void Print(const QString &kind, QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1String(" | "));
    std::printf("%s: %s\n", qPrintable(kind), qPrintable(text));
    std::fflush(stdout);
}

// Lines inserted after the begin line of the section with the tag.
bool InsertAfter(XmlObj::Lines &lines, const QString &sectionTag, const QStringList &inserted)
{
    auto &list = lines.GetList();
    const auto section = std::find_if(list.begin(), list.end(), [&sectionTag](const QString &line) {
        return line.trimmed().startsWith(sectionTag);
    });
    if (section == list.end())
        return false;
    for (const QString &line : inserted)
        list.insert(std::next(section), line);
    return true;
}

QString HistoryLine(const QString &url)
{
    return QStringLiteral("<url label=\"Page\" href=\"%1\" hit=\"1\" date_created=\"%2\" last_active=\"%2\"/>")
        .arg(url, QString::number(QDateTime::currentSecsSinceEpoch()));
}

void FillTheDisk()
{
    const QByteArray flag = qgetenv("TALIRO_DISK_FULL_FLAG");
    if (flag.isEmpty())
        return;
    QFile file(QString::fromLocal8Bit(flag));
    if (!file.open(QIODevice::WriteOnly))
        Print(QStringLiteral("failed"), QStringLiteral("cannot make the flag file"));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    Platform::keepNewFilesPrivate();
    QStringList arguments = application.arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    QString mode = arguments.takeFirst();
    const bool historyLater = mode == QLatin1String("later");

    CLauncherLink link;
    CStringTable lang;
    CDatabaseManager manager(lang);
    manager.SetLauncher(&link);
    manager.SetNoticeHandler([](const QString &text) { Print(QStringLiteral("notice"), text); });
    const QList<int> later = historyLater ? QList<int>{CDatabaseManager::History} : QList<int>{};
    if (!manager.InitDatabases(later)) {
        Print(QStringLiteral("failed"), manager.LastError());
        return 3;
    }
    SendLauncherCommand(LauncherCommand::Backup, LauncherCommand::AllDatabases, true);
    // A history that does not load stays out of use and unsaved: the rest goes on.
    if (historyLater) {
        manager.LoadDeferred();
        mode = QStringLiteral("type");
    }
    if (mode == QLatin1String("plain")) {
        SendLauncherCommand(ILauncherLink::DecipherDatabases, ILauncherLink::AllDatabases, true);
        return 0;
    }
    // The start's plain files go first, as the browser's close comes after;
    // a launcher that cannot put them at rest leaves them, and it goes on.
    QDeadlineTimer plainGone(20000);
    while (!QDir(Platform::dataFolder()).entryList({QStringLiteral("*.taldb")}, QDir::Files).isEmpty()) {
        if (plainGone.hasExpired()) {
            Print(QStringLiteral("plain"), QStringLiteral("the start's plain files stayed"));
            break;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }

    if (mode == QLatin1String("type")) {
        QStringList lines;
        for (const QString &url : std::as_const(arguments))
            lines.append(QStringLiteral("\t\t<item url=\"%1\"/>").arg(url));
        if (!InsertAfter(*manager.GetDatabase(CDatabaseManager::Address), QStringLiteral("<database id=\"200\">"), lines))
            return 2;
        FillTheDisk();
        manager.SaveDatabase(CDatabaseManager::All, true);
    } else if (mode == QLatin1String("leave")) {
        QStringList lines;
        for (const QString &url : std::as_const(arguments))
            lines.append(QStringLiteral("\t\t<item url=\"%1\"/>").arg(url));
        if (!InsertAfter(*manager.GetDatabase(CDatabaseManager::Address), QStringLiteral("<database id=\"200\">"), lines))
            return 2;
        manager.SaveDatabase(CDatabaseManager::All, true);
        return 0;
    } else if (mode == QLatin1String("show")) {
        static const QRegularExpression typed(QStringLiteral("<item url=\"([^\"]+)\""));
        static const QRegularExpression visited(QStringLiteral("href=\"([^\"]+)\""));
        for (const QString &line : std::as_const(*manager.GetDatabase(CDatabaseManager::Address)).GetList()) {
            const QRegularExpressionMatch match = typed.match(line);
            if (match.hasMatch())
                Print(QStringLiteral("typed"), match.captured(1));
        }
        const auto &history = std::as_const(*manager.GetDatabase(CDatabaseManager::History)).GetList();
        QStringList lines(history.begin(), history.end());
        lines += manager.TakeJournal(CDatabaseManager::History);
        for (const QString &line : std::as_const(lines)) {
            const QRegularExpressionMatch match = visited.match(line);
            if (match.hasMatch())
                Print(QStringLiteral("visited"), match.captured(1));
        }
    } else if (mode == QLatin1String("journal")) {
        QStringList lines;
        for (const QString &url : std::as_const(arguments))
            lines.append(HistoryLine(url));
        // The history's store keeps its changes apart from the document, as
        // the lines of the journal; a whole write puts them in the document.
        FillTheDisk();
        const auto whole = [&manager, lines] {
            QStringList document;
            for (const QString &line : lines)
                document.append(QStringLiteral("\t\t") + line);
            return InsertAfter(*manager.GetDatabase(CDatabaseManager::History),
                               QStringLiteral("<database id=\"history\">"), document)
                   && manager.SaveDatabase(CDatabaseManager::History, true);
        };
        if (!manager.SaveJournalInBackground(CDatabaseManager::History, lines, whole))
            return 2;
        manager.FinishBackgroundSave();
    } else {
        return 2;
    }
    SendLauncherCommand(LauncherCommand::Encipher, LauncherCommand::AllDatabases, true);
    Print(QStringLiteral("closed"), QString());
    return 0;
}
