#include "core/messages/BarMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CToolbarPanel.h"
#include "platform/HeapTrim.h"
#include "platform/Messenger.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QMainWindow>
#include <QtTest>

#include <malloc.h>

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

// The bars of a frame, whose pages' loads begin and end the program's work.
class Bars
{
public:
    Bars() : m_panel(new CToolbarPanel(&m_frame)) {}

    bool Create() { return Databases().InitDatabases() && m_panel->Create(&m_frame); }
    void Busy(bool busy) { Platform::Messenger::sendMessage(m_panel->handle(), Message::Bars::Busy, 0, busy ? 1 : 0); }

private:
    TestHome m_home;
    QMainWindow m_frame;
    CToolbarPanel *m_panel;
};

} // namespace

// The pages a load freed go back to the system once the pages are done.
class HeapTrimTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void restGivesFreedHeapBack();
    void busyProgramKeepsWindowSizedBlocks();
};

void HeapTrimTest::restGivesFreedHeapBack()
{
    Bars bars;
    QVERIFY(bars.Create());
    bars.Busy(true);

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

    bars.Busy(false);
    QTRY_VERIFY(Resident() < before - 48 * MiB);
    free(blocks.back());
}

// A drawing of a large window takes and frees a block of its size: while the
// program is busy the block comes from the heap and stays at its top when
// freed, for the next drawing; the rest hands it back.
void HeapTrimTest::busyProgramKeepsWindowSizedBlocks()
{
    Bars bars;
    QVERIFY(bars.Create());
    Platform::HeapTrim::KeepBlocksWhileBusy();
    bars.Busy(true);

    constexpr std::size_t size = 24 * MiB;
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    char *block = static_cast<char *>(malloc(size));
    QVERIFY(block);
    memset(block, 1, size);
    QCOMPARE(mallinfo2().hblkhd, mappedBefore);
    free(block);
    QVERIFY(mallinfo2().keepcost >= size);

    bars.Busy(false);
    QTRY_VERIFY(mallinfo2().keepcost < size);
}

TALIRO_TEST_MAIN(HeapTrimTest)
#include "tst_heaptrim.moc"
