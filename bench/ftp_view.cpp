// The FTP file view listing a server folder of 1,000, 10,000 and 50,000
// files from the tests' local FTP server, against a floor in the same run:
// the curl command-line tool sending the same MLSD to the same server,
// its lines parsed and shown in a plain QTreeWidget with one shared icon.
// Both arms are shown offscreen and painted once. Arms alternate in every
// round; for each size it prints the medians of the times (and of curl
// alone) and of the heap the rows added (held while shown), with the median and
// the range of the per-round ratios and N.
// Goal: within twice curl's time, memory growing with the rows' text.
// Options: --rounds N (default 5), --sizes 1000,10000,50000.

#include "bench/RoundStats.h"
#include "tests/common/LocalFtpServer.h"
#include "transfer/CFtpFileManager.h"
#include "transfer/FtpViewRules.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

struct Arm
{
    double ms = -1;
    double mib = 0;
};

bool MakeFolder(const QString &path, int files)
{
    if (!QDir().mkpath(path))
        return false;
    for (int i = 0; i < files; ++i) {
        QFile file(QStringLiteral("%1/report-%2.txt").arg(path).arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(i % 97, 'x')) < 0)
            return false;
    }
    return true;
}

QString Address(quint16 port, int files)
{
    return QStringLiteral("ftp://%1:%2@127.0.0.1:%3/f%4/")
        .arg(LocalFtpServer::userName(), LocalFtpServer::password())
        .arg(port)
        .arg(files);
}

// From the open to the listing shown and painted, with the view kept until measured.
Arm OurListing(quint16 port, int files)
{
    Arm arm;
    const double before = HeapInUseMiB();
    auto view = std::make_unique<CFtpFileManager>();
    view->resize(900, 600);
    view->show();
    QSignalSpy listed(view.get(), &CFtpFileManager::listingFinished);
    QElapsedTimer timer;
    timer.start();
    view->OpenFtp(FtpViewRules::LoginFromAddress(Address(port, files)));
    if (!listed.wait(600000) || !listed.first().at(1).toBool())
        return arm;
    QApplication::processEvents();
    view->Tree()->viewport()->repaint();
    arm.ms = double(timer.nsecsElapsed()) / 1e6;
    arm.mib = HeapInUseMiB() - before;
    const QTreeWidgetItem *root = view->RootItem();
    if (!root || root->childCount() != files)
        arm.ms = -1;
    return arm;
}

// curl's MLSD of the same folder; its lines' names shown in a plain tree with one icon.
Arm FloorListing(const QString &curl, quint16 port, int files, double *curlMs)
{
    Arm arm;
    const double before = HeapInUseMiB();
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--noproxy"),
                         QStringLiteral("*"), QStringLiteral("-X"), QStringLiteral("MLSD"), Address(port, files)});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return arm;
    const QByteArray text = process.readAllStandardOutput();
    *curlMs = double(timer.nsecsElapsed()) / 1e6;
    auto tree = std::make_unique<QTreeWidget>();
    tree->setColumnCount(5);
    tree->resize(900, 600);
    tree->show();
    const QIcon icon = tree->style()->standardIcon(QStyle::SP_FileIcon);
    auto *root = new QTreeWidgetItem(tree.get(), {QStringLiteral("127.0.0.1")});
    QList<QTreeWidgetItem *> rows;
    for (const QByteArray &line : text.split('\n')) {
        const int space = line.indexOf("; ");
        if (space < 0 || line.contains("type=cdir") || line.contains("type=pdir"))
            continue;
        auto *row = new QTreeWidgetItem({QString::fromUtf8(line.mid(space + 2).trimmed()), QString::number(line.size()),
                                         QStringLiteral("TXT"), QString(), QString()});
        row->setIcon(0, icon);
        rows.append(row);
    }
    root->addChildren(rows);
    root->setExpanded(true);
    QApplication::processEvents();
    tree->viewport()->repaint();
    arm.ms = double(timer.nsecsElapsed()) / 1e6;
    arm.mib = HeapInUseMiB() - before;
    if (rows.size() != files)
        arm.ms = -1;
    return arm;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    for (const char *name : {"ftp_proxy", "FTP_PROXY", "all_proxy", "ALL_PROXY"})
        qunsetenv(name);
    QApplication app(argc, argv);
    const int rounds = RoundsArgument(argc, argv, 5);
    const std::vector<int> sizes = SizesArgument(argc, argv, {1000, 10000, 50000});
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        std::printf("the curl command-line tool is missing (scripts/setup installs it)\n");
        return 1;
    }
    const QString root = dir.filePath(QStringLiteral("site"));
    for (const int files : sizes) {
        if (!MakeFolder(QStringLiteral("%1/f%2").arg(root).arg(files), files))
            return 1;
    }
    LocalFtpServer server;
    if (!server.start(root)) {
        std::printf("%s\n", qPrintable(server.errorText()));
        return 1;
    }
    for (const int files : sizes) {
        RoundStats time;
        RoundStats againstCurl;
        RoundStats memory;
        for (int round = 0; round < rounds; ++round) {
            double curlMs = 0;
            // The arms change places every round.
            Arm ours;
            Arm floor;
            if (round % 2) {
                floor = FloorListing(curl, server.port(), files, &curlMs);
                ours = OurListing(server.port(), files);
            } else {
                ours = OurListing(server.port(), files);
                floor = FloorListing(curl, server.port(), files, &curlMs);
            }
            if (ours.ms < 0 || floor.ms < 0) {
                std::printf("%d files: a listing failed\n", files);
                return 1;
            }
            time.Add(ours.ms, floor.ms);
            againstCurl.Add(ours.ms, curlMs);
            memory.Add(ours.mib, floor.mib);
        }
        const QByteArray label = QByteArray::number(files) + " files";
        time.Print(QByteArray(label + ": listed and shown"));
        againstCurl.Print(QByteArray(label + ": against curl alone"));
        memory.Print(QByteArray(label + ": memory the rows added"), "MiB");
    }
    return 0;
}
