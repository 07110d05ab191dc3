// The file transfer panel with 1,000, 3,000, 10,000 and 100,000 rows:
// adding the transfers one by one, finishing each, and Clear Finished,
// against a floor in the same run: a plain QTreeWidget (rows of one height) with one site row
// and the same rows, added one by one (the last made current), their cells set
// at the finish, and all taken out at once; one shared icon. Both are shown
// offscreen. Arms alternate in every round; for each size and step it
// prints the medians with the median and the range of the per-round ratios
// and N. Goal: each step grows linearly, within 3x the floor at 3,000 rows.
// With --sites N the transfers go round N sites (each a row of its own,
// the newest site first, as the panel places them), so most rows are added
// in the middle of the list; the floor's tree holds the same sites.
// Options: --rounds N (default 5), --sizes 1000,3000,10000,100000, --sites N (default 1).

#include "bench/RoundStats.h"
#include "core/messages/CommandIds.h"
#include "core/options/DownloadsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "tests/transfer/FakeOperation.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferOptions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <memory>

namespace {

struct Steps
{
    double add = -1;
    double finish = -1;
    double clear = -1;
};

double Lap(QElapsedTimer &timer)
{
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

QString SiteName(int transfer, int sites)
{
    return QStringLiteral("www.site%1.example").arg(transfer % sites);
}

Steps OurPanel(int rows, int sites)
{
    Steps steps;
    auto panel = std::make_unique<CFileTransferPanel>();
    panel->resize(900, 400);
    panel->show();
    QList<FakeOperation *> operations;
    operations.reserve(rows);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i) {
        auto *operation = new FakeOperation(CTalOperation::HttpKind, SiteName(i, sites));
        operation->SetLocal(QStringLiteral("/tmp"), QStringLiteral("file-%1.bin").arg(i));
        operations.append(operation);
        panel->AddTransfer(operation);
    }
    steps.add = Lap(timer);
    timer.restart();
    for (FakeOperation *operation : std::as_const(operations)) {
        operation->Bytes(4096, 4096);
        operation->Finish();
    }
    steps.finish = Lap(timer);
    if (panel->Serials().size() != rows)
        return {};
    // Clear Finished is a command of a row's menu.
    const quint32 clicked = panel->Serials().constFirst();
    timer.restart();
    panel->RunCommand(Command::TransferMenu::ClearFinished, clicked);
    steps.clear = Lap(timer);
    if (!panel->Serials().isEmpty())
        return {};
    return steps;
}

Steps PlainTree(int rows, int sites)
{
    Steps steps;
    auto tree = std::make_unique<QTreeWidget>();
    // Rows of one height, as the panel's are: without it the tree measures
    // every row above each changed one, and the floor's finish of 100,000
    // rows takes many minutes.
    tree->setUniformRowHeights(true);
    tree->setColumnCount(TransferCells::ColumnCount);
    tree->resize(900, 400);
    tree->show();
    const QIcon icon = tree->style()->standardIcon(QStyle::SP_FileIcon);
    QList<QTreeWidgetItem *> siteRows;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rows; ++i) {
        if (i < sites) {
            auto *site = new QTreeWidgetItem({SiteName(i, sites)});
            tree->insertTopLevelItem(0, site);
            site->setExpanded(true);
            siteRows.append(site);
        }
        auto *row = new QTreeWidgetItem({QStringLiteral("file-%1.bin").arg(i)});
        row->setIcon(0, icon);
        for (int column = 1; column < TransferCells::ColumnCount; ++column)
            row->setText(column, QStringLiteral("Connecting"));
        siteRows.at(i % sites)->addChild(row);
    }
    tree->setCurrentItem(siteRows.at((rows - 1) % sites)->child((rows - 1) / sites));
    steps.add = Lap(timer);
    timer.restart();
    for (QTreeWidgetItem *site : std::as_const(siteRows)) {
        for (int i = 0; i < site->childCount(); ++i) {
            QTreeWidgetItem *row = site->child(i);
            for (int column = 1; column < TransferCells::ColumnCount; ++column)
                row->setText(column, QStringLiteral("4 KB"));
        }
    }
    steps.finish = Lap(timer);
    timer.restart();
    for (QTreeWidgetItem *site : std::as_const(siteRows))
        qDeleteAll(site->takeChildren());
    qDeleteAll(siteRows);
    steps.clear = Lap(timer);
    return steps;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir dir;
    qputenv("TALIRO_HOME", QFile::encodeName(dir.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Databases().InitDatabases())
        return 1;
    GetDownloadsOptions().SetStartDownload(DownloadsOptions::InTransferQueue);
    TransferOptions::SetPromptComplete(false);
    const int rounds = RoundsArgument(argc, argv, 5);
    const int sites = std::max(1, NumberArgument(argc, argv, "--sites", 1));
    for (const int rows : SizesArgument(argc, argv, {1000, 3000, 10000, 100000})) {
        RoundStats add;
        RoundStats finish;
        RoundStats clear;
        RoundStats total;
        for (int round = 0; round < rounds; ++round) {
            Steps ours;
            Steps plain;
            // The arms change places every round.
            if (round % 2) {
                plain = PlainTree(rows, sites);
                ours = OurPanel(rows, sites);
            } else {
                ours = OurPanel(rows, sites);
                plain = PlainTree(rows, sites);
            }
            if (ours.add < 0) {
                std::printf("%d rows: the panel lost rows\n", rows);
                return 1;
            }
            add.Add(ours.add, plain.add);
            finish.Add(ours.finish, plain.finish);
            clear.Add(ours.clear, plain.clear);
            total.Add(ours.add + ours.finish + ours.clear, plain.add + plain.finish + plain.clear);
        }
        const QByteArray label = QByteArray::number(rows) + " rows, " + QByteArray::number(sites) + " sites: ";
        add.Print(QByteArray(label + "add"));
        finish.Print(QByteArray(label + "finish"));
        clear.Print(QByteArray(label + "clear finished"));
        total.Print(QByteArray(label + "all three"));
    }
    return 0;
}
