#include "core/messages/BarMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QMainWindow>
#include <QtTest>

#include <cstring>
#include <vector>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The process's resident memory, in bytes.
qint64 Resident()
{
    const QList<QByteArray> fields = ReadFileBytes(QStringLiteral("/proc/self/statm")).split(' ');
    return fields.value(1).toLongLong() * 4096;
}

} // namespace

// The pages a load freed go back to the system once the pages are done.
class HeapTrimTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void restGivesFreedHeapBack();
};

void HeapTrimTest::restGivesFreedHeapBack()
{
    TestHome home;
    QVERIFY(Databases().InitDatabases());
    QMainWindow frame;
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    Platform::Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, 1);

    // 64 MB of small blocks, used and freed, below a block that stays: the
    // heap keeps their pages.
    std::vector<char *> blocks;
    for (int i = 0; i < 16384; ++i) {
        blocks.push_back(static_cast<char *>(malloc(4000)));
        memset(blocks.back(), 1, 4000);
    }
    // The last block stays.
    for (std::size_t i = 0; i + 1 < blocks.size(); ++i)
        free(blocks[i]);
    const qint64 before = Resident();

    Platform::Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, 0);
    QTRY_VERIFY(Resident() < before - 48 * MiB);
    free(blocks.back());
    delete panel;
}

TALIRO_TEST_MAIN(HeapTrimTest)
#include "tst_heaptrim.moc"
