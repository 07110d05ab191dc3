/*
 * Checks the transfer registry, the cell texts and the stored panel line by calling them directly,
 * with FakeOperation objects in place of real transfers. In the registry tests operations go in
 * through Add, a lambda answers the question about a second transfer to one host, and the test
 * reports an end itself with Finish and then Ended. The registry deletes what it releases later,
 * so a QPointer is read after the pending deletions are flushed. The cell and line tests are
 * tables: a _data slot lists inputs and expected results, and its partner runs once per row.
 */
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/transfer/FakeOperation.h"

#include "core/storage/CDatabaseManager.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferPanelState.h"
#include "transfer/TransferRegistry.h"

#include <QPointer>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

// The rules of the transfer panel that need no widget: which transfer waits
// for its host, when transfers are released, what the cells say, and how the
// stored panel line reads.
class PanelRulesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void secondTransferToHost_data();
    void secondTransferToHost();
    void waitingTransferStartsWhenHostIsFree();
    void endedTransfersAreReleased();
    void failedStartReleasesAndStartsWaiting();
    void stopAllStopsAndFrees();
    void cellTexts_data();
    void cellTexts();
    void panelLine_data();
    void panelLine();
    void panelLineRoundTrip();

private:
    std::unique_ptr<TestHome> m_home;
};

void PanelRulesTest::initTestCase()
{
    // The home has to exist before InitDatabases runs, so these two lines keep their order.
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
}

namespace {

// Carries out the deletions asked for with deleteLater. They wait for an event loop, which these
// tests do not turn, so without this call a QPointer would still see its object.
void releasePending()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

// Each row gives two transfers, the answer to the question, whether it is asked at all, and what
// Add returns for the second. Kinds and results travel as int and are cast back in the test.
void PanelRulesTest::secondTransferToHost_data()
{
    QTest::addColumn<int>("firstKind");
    QTest::addColumn<QString>("firstHost");
    QTest::addColumn<int>("secondKind");
    QTest::addColumn<QString>("secondHost");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("added");

    const int ftp = CTalOperation::FtpKind;
    const int http = CTalOperation::HttpKind;
    // The answer false means wait, so the second FTP transfer to a.example comes back Queued; the
    // next row differs in the answer alone and comes back Started.
    QTest::newRow("ftp, same host, wait") << ftp << u"a.example"_s << ftp << u"a.example"_s << false << true
                                          << int(TransferRegistry::Queued);
    QTest::newRow("ftp, same host, start anyway") << ftp << u"a.example"_s << ftp << u"a.example"_s << true << true
                                                  << int(TransferRegistry::Started);
    QTest::newRow("ftp, other host") << ftp << u"a.example"_s << ftp << u"b.example"_s << false << false
                                     << int(TransferRegistry::Started);
    QTest::newRow("http, same host") << http << u"a.example"_s << http << u"a.example"_s << false << false
                                     << int(TransferRegistry::Started);
    // The transfer already running to the host is an HTTP one, and a new FTP transfer does not
    // wait for that.
    QTest::newRow("ftp after http to the host") << http << u"a.example"_s << ftp << u"a.example"_s << false << false
                                                << int(TransferRegistry::Started);
}

void PanelRulesTest::secondTransferToHost()
{
    QFETCH(int, firstKind);
    QFETCH(QString, firstHost);
    QFETCH(int, secondKind);
    QFETCH(QString, secondHost);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(int, added);

    TransferRegistry registry;
    QStringList questions;
    registry.SetSameHostQuestion([&](const QString &host) {
        questions.append(host);
        return answer;
    });
    QCOMPARE(registry.Add(new FakeOperation(CTalOperation::Kind(firstKind), firstHost)), TransferRegistry::Started);
    auto *second = new FakeOperation(CTalOperation::Kind(secondKind), secondHost);
    QCOMPARE(int(registry.Add(second)), added);
    QCOMPARE(questions.isEmpty(), !asked);
    if (asked)
        QCOMPARE(questions.first(), secondHost);
    QCOMPARE(second->starts, added == TransferRegistry::Started ? 1 : 0);
    QCOMPARE(registry.IsWaiting(second->GetSerial()), added == TransferRegistry::Queued);
}

void PanelRulesTest::waitingTransferStartsWhenHostIsFree()
{
    TransferRegistry registry;
    int questions = 0;
    registry.SetSameHostQuestion([&](const QString &) {
        ++questions;
        return false;
    });
    auto *first = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s);
    auto *second = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s);
    auto *third = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s);
    registry.Add(first);
    registry.Add(second);
    registry.Add(third);
    // Three adds ask twice: the first finds the host free, the second and third find it taken.
    // Both answers are false, so both wait.
    QCOMPARE(questions, 2);
    QCOMPARE(registry.WaitingCount(), 2);

    // One ended transfer frees its host for one waiting transfer, unasked.
    first->Finish();
    // Finish changes the operation, Ended tells the registry by serial. When this call returns the
    // next waiting transfer has started, in order of arrival: second before third.
    registry.Ended(first->GetSerial());
    QCOMPARE(questions, 2);
    QCOMPARE(second->starts, 1);
    QCOMPARE(third->starts, 0);
    QCOMPARE(registry.WaitingCount(), 1);

    // A waiting transfer cancelled is dropped without ever starting.
    QVERIFY(registry.Cancel(third->GetSerial()));
    QCOMPARE(registry.WaitingCount(), 0);
    QCOMPARE(registry.Count(), 1);
}

void PanelRulesTest::endedTransfersAreReleased()
{
    TransferRegistry registry;
    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    QPointer<CTalOperation> watch(operation);
    registry.Add(operation);
    QCOMPARE(registry.Count(), 1);
    operation->Finish();
    registry.Ended(operation->GetSerial());
    QCOMPARE(registry.Count(), 0);
    // The serial can still be read here because the registry has dropped the operation from its
    // list but the object is deleted later. After releasePending the pointer is dead.
    QVERIFY(!registry.Find(operation->GetSerial()));
    releasePending();
    QVERIFY(watch.isNull());
}

void PanelRulesTest::failedStartReleasesAndStartsWaiting()
{
    TransferRegistry registry;
    registry.SetSameHostQuestion([](const QString &) { return false; });
    auto *first = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s);
    // The last argument makes this operation refuse to start. It is queued all the same, since Add
    // does not try to start a transfer that has to wait.
    auto *refused = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s, false);
    auto *last = new FakeOperation(CTalOperation::FtpKind, u"a.example"_s);
    QPointer<CTalOperation> watch(refused);
    registry.Add(first);
    QCOMPARE(registry.Add(refused), TransferRegistry::Queued);
    registry.Add(last);

    // The refused one takes the host, fails to start and hands it on.
    first->Finish();
    registry.Ended(first->GetSerial());
    // The counter holds attempts, so the refused one shows 1 as well. The host has passed to last
    // without another call, and last is the one transfer still counted.
    QCOMPARE(refused->starts, 1);
    QCOMPARE(last->starts, 1);
    QCOMPARE(registry.Count(), 1);
    releasePending();
    QVERIFY(watch.isNull());

    TransferRegistry other;
    QCOMPARE(other.Add(new FakeOperation(CTalOperation::HttpKind, u"b.example"_s, false)),
             TransferRegistry::NotStarted);
    QCOMPARE(other.Count(), 0);
}

void PanelRulesTest::stopAllStopsAndFrees()
{
    // Held by pointer so that the test can destroy the registry and then look at what is left. The
    // counter lives outside the operations, which are gone when it is read.
    auto registry = std::make_unique<TransferRegistry>();
    auto *running = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    auto *done = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    int stopped = 0;
    running->stopCount = &stopped;
    done->stopCount = &stopped;
    QPointer<FakeOperation> watchRunning(running);
    QPointer<FakeOperation> watchDone(done);
    registry->Add(running);
    registry->Add(done);
    // A finished transfer is not stopped again, so two operations bring the count to 1.
    done->Finish();
    bool heard = false;
    QObject::connect(running, &CTalOperation::stateChanged, running, [&] { heard = true; });

    registry.reset();
    QCOMPARE(stopped, 1);
    QVERIFY(watchRunning.isNull());
    QVERIFY(watchDone.isNull());
    // Nobody hears of a transfer stopped at exit.
    QVERIFY(!heard);
}

// The cells are listed as state, percent, speed, time left and size. For a total or a time left,
// -1 means not known, while 0 seconds is a real value and is shown.
void PanelRulesTest::cellTexts_data()
{
    QTest::addColumn<int>("stage");
    QTest::addColumn<bool>("hasProgress");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("secondsLeft");
    QTest::addColumn<QString>("info");
    QTest::addColumn<QStringList>("cells");

    const int running = CProgressObj::Running;
    QTest::newRow("connecting") << running << false << 0LL << -1LL << 0.0 << -1LL << u"Connecting"_s
                                << QStringList{u"Download: Connecting"_s, {}, {}, {}, {}};
    // 524288 of 1048576 bytes is 50%. 3277 bytes a second is 3.2 KB, shown as 3, and 3725 seconds
    // are 3600 + 120 + 5, so 1:02:05. The size takes a thousands separator.
    QTest::newRow("half way") << running << true << 512LL * 1024 << 1024LL * 1024 << 3277.0 << 3725LL << QString()
                              << QStringList{u"512 KB"_s, u"[ 50% ]"_s, u"3 KB/sec"_s, u"1:02:05"_s, u"1,024 KB"_s};
    QTest::newRow("below a kilobyte a second")
        << running << true << 2048LL << -1LL << 512.0 << -1LL << QString()
        << QStringList{u"2 KB"_s, {}, u"512 Byte/sec"_s, {}, {}};
    // More bytes came than were announced: 3000 of 2048 would be 146%, but the percent stops at
    // 100. Sizes are cut, not rounded, so 3000 / 1024 = 2.9 shows as 2 KB.
    QTest::newRow("past the size") << running << true << 3000LL << 2048LL << 10.0 << 0LL << QString()
                                   << QStringList{u"2 KB"_s, u"[ 100% ]"_s, u"10 Byte/sec"_s, u"0:00:00"_s, u"2 KB"_s};
    QTest::newRow("done") << int(CProgressObj::Done) << true << 4096LL << 4096LL << 900.0 << 0LL << QString()
                          << QStringList{u"Done"_s, u"[ 100% ]"_s, {}, {}, u"4 KB"_s};
    // Once a transfer is done its byte count is its size, 5120 / 1024 = 5 KB. The failed row below
    // has the same bytes but leaves the size empty, as the rest never came.
    QTest::newRow("done, the size learnt from the bytes") << int(CProgressObj::Done) << true << 5120LL << -1LL << 0.0
                                                          << -1LL << QString()
                                                          << QStringList{u"Done"_s, {}, {}, {}, u"5 KB"_s};
    QTest::newRow("failed before the size was known")
        << int(CProgressObj::Failed) << true << 5120LL << -1LL << 0.0 << -1LL << QString()
        << QStringList{u"Failed"_s, {}, {}, {}, {}};
    QTest::newRow("failed with the reason") << int(CProgressObj::Failed) << true << 100LL << 4096LL << 0.0 << -1LL
                                            << u"404 Not Found"_s
                                            << QStringList{u"Failed: 404 Not Found"_s, u"[ 2% ]"_s, {}, {}, u"4 KB"_s};
    // Without progress the percent stays empty although 100 of 4096 bytes are given, and an ended
    // row drops its speed and time left. The known size remains.
    QTest::newRow("cancelled") << int(CProgressObj::Cancelled) << false << 100LL << 4096LL << 50.0 << 9LL << QString()
                               << QStringList{u"Cancelled"_s, {}, {}, {}, u"4 KB"_s};
    QTest::newRow("waiting") << int(CProgressObj::Waiting) << false << 0LL << -1LL << 0.0 << -1LL << QString()
                             << QStringList{u"Waiting..."_s, {}, {}, {}, {}};
}

void PanelRulesTest::cellTexts()
{
    QFETCH(int, stage);
    QFETCH(bool, hasProgress);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(double, speed);
    QFETCH(qint64, secondsLeft);
    QFETCH(QString, info);
    QFETCH(QStringList, cells);

    CProgressObj row;
    row.stage = CProgressObj::Stage(stage);
    row.hasProgress = hasProgress;
    row.doneBytes = done;
    row.totalBytes = total;
    row.bytesPerSecond = speed;
    row.secondsLeft = secondsLeft;
    row.info = info;
    const QStringList shown{TransferCells::Text(row, TransferCells::State),
                            TransferCells::Text(row, TransferCells::Percent),
                            TransferCells::Text(row, TransferCells::Speed),
                            TransferCells::Text(row, TransferCells::TimeLeft),
                            TransferCells::Text(row, TransferCells::Size)};
    QCOMPARE(shown, cells);
}

void PanelRulesTest::panelLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("dockWidth");
    QTest::addColumn<int>("dockHeight");

    QTest::newRow("as stored") << uR"(<obj id="panel" dock="top" d_width="250" d_height="120"/>)"_s << true << true
                               << 250 << 120;
    // A size out of range falls back to 300 and is not moved to the nearest limit: a width of 5
    // here and one of 800 in the next row both come out as 300.
    QTest::newRow("too narrow, too high")
        << uR"(<obj id="panel" dock="bottom" d_width="5" d_height="600"/>)"_s << true << false << 300 << 300;
    QTest::newRow("too wide, left docks at the bottom")
        << uR"(<obj id="panel" dock="left" d_width="800" d_height="200"/>)"_s << true << false << 300 << 200;
    // A line with another id is not taken, so the fields keep what a new state holds.
    QTest::newRow("another id") << uR"(<obj id="other" dock="top"/>)"_s << false << false << 0 << 0;
}

void PanelRulesTest::panelLine()
{
    QFETCH(QString, line);
    QFETCH(bool, read);
    QFETCH(bool, top);
    QFETCH(int, dockWidth);
    QFETCH(int, dockHeight);

    TransferPanelState state;
    QCOMPARE(state.Read(line), read);
    QCOMPARE(state.DocksAtTop(), top);
    QCOMPARE(state.dockWidth, dockWidth);
    QCOMPARE(state.dockHeight, dockHeight);
}

void PanelRulesTest::panelLineRoundTrip()
{
    TransferPanelState state;
    state.dock = u"top"_s;
    state.docked = false;
    state.dockWidth = 200;
    state.dockHeight = 150;
    state.floatWidth = 640;
    state.floatHeight = 300;
    state.autoHide = true;
    state.visible = true;
    const QString line = state.Write();
    QCOMPARE(line, uR"(<obj id="panel" dock="top" is_docking="false" d_width="200" d_height="150" f_width="640" )"
                   uR"(f_height="300" autohide="true" isvisible="true"/>)"_s);
    // Comparing the lines covers the whole state at once: a value that Read lost or changed would
    // come out differently when written again.
    TransferPanelState read;
    QVERIFY(read.Read(line));
    QCOMPARE(read.Write(), line);
}

TALIRO_TEST_GUILESS_MAIN(PanelRulesTest)
#include "tst_panelrules.moc"
