/*
 * Checks the registry where a view files its page under an id and an opener looks it up. Register
 * files a record or just an active flag, GetDispatch hands the page out once, and Remove drops
 * both. PollDispatch repeats the look-up with pauses for a page that is filed late. The last test
 * does the same from four threads at once.
 */
#include "core/windows/CControlReg.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

class ControlRegTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void handshake_data();
    void handshake();
    void firstFilingStays();
    void removeDropsBothEntries();
    void activeFlags();
    void pollWaitsForLateFiling();
    void pollGivesUp();
    void concurrentUse();

private:
    static CControlReg::IRegPtr *Filed(QObject *object)
    {
        // The record is a raw pointer that is passed straight to Register; the tests do not delete
        // it afterwards.
        CControlReg::IRegPtr *reg = CControlReg::NewEntry();
        reg->SetObject(object);
        return reg;
    }
};

// What an opener gets on two look-ups in a row, by how the view filed itself.
void ControlRegTest::handshake_data()
{
    // The values of filing are 0 for nothing, 1 for Register without a record, 2 for a filed page,
    // and 3 for a page destroyed after it was filed.
    QTest::addColumn<int>("filing");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("second");
    QTest::newRow("nothing filed") << 0 << 0 << 0;
    QTest::newRow("active entry only") << 1 << 0 << 0;
    QTest::newRow("page filed") << 2 << 1 << 0;
    QTest::newRow("page gone before taken") << 3 << -1 << 0;
}

void ControlRegTest::handshake()
{
    QFETCH(int, filing);
    QFETCH(int, first);
    QFETCH(int, second);
    CControlReg reg;
    auto page = std::make_unique<QObject>();
    QObject *const expected = page.get();
    if (filing == 1)
        QVERIFY(reg.Register(7, nullptr));
    if (filing >= 2)
        QVERIFY(reg.Register(7, Filed(page.get())));
    if (filing == 3)
        page.reset();

    // Starts as a non-null pointer so that the comparison below proves a failed look-up resets it
    // to null. It is only compared, not dereferenced.
    QObject *out = reinterpret_cast<QObject *>(this);
    QCOMPARE(reg.GetDispatch(7, &out), first);
    QCOMPARE(out, first == 1 ? expected : nullptr);
    // A page is handed out once, and a page that died is reported once as -1; either way the
    // second look-up gives 0.
    QCOMPARE(reg.GetDispatch(7, &out), second);
    // The record stays filed, empty, until the view files again.
    QCOMPARE(reg.FindEntry(7) != nullptr, filing >= 2);
}

void ControlRegTest::firstFilingStays()
{
    CControlReg reg;
    QObject first;
    QObject second;
    QVERIFY(reg.Register(3, Filed(&first)));
    QVERIFY(reg.Register(3, Filed(&second)));
    QObject *out = nullptr;
    QCOMPARE(reg.GetDispatch(3, &out), 1);
    QCOMPARE(out, &first);

    // Filing again takes a Remove first.
    QVERIFY(reg.Remove(3));
    QVERIFY(reg.Register(3, Filed(&second)));
    QCOMPARE(reg.GetDispatch(3, &out), 1);
    QCOMPARE(out, &second);
}

void ControlRegTest::removeDropsBothEntries()
{
    CControlReg reg;
    QObject page;
    QVERIFY(reg.Register(5, Filed(&page)));
    // Holding the shared pointer keeps the record alive past Remove. The failed GetDispatch below
    // does not empty it, so TakeObject still finds the page.
    const std::shared_ptr<CControlReg::IRegPtr> held = reg.FindEntry(5);
    QVERIFY(held);
    QVERIFY(reg.Remove(5));
    QVERIFY(!reg.FindEntry(5));
    QVERIFY(!reg.IsActive(5));
    QObject *out = nullptr;
    QCOMPARE(reg.GetDispatch(5, &out), 0);
    // A record found before the removal stays usable by its holder.
    QVERIFY(held->TakeObject(&out));
    QCOMPARE(out, &page);
    // Removing an id that was not filed counts as success.
    QVERIFY(reg.Remove(99));
}

void ControlRegTest::activeFlags()
{
    CControlReg reg;
    // Setting the flag of an unknown id fails and creates no entry.
    QVERIFY(!reg.SetActive(1, true));
    QVERIFY(!reg.IsActive(1));
    QVERIFY(!reg.FindEntry(1));

    QVERIFY(reg.Register(1, nullptr));
    QVERIFY(reg.IsActive(1));
    QVERIFY(reg.SetActive(1, false));
    QVERIFY(!reg.IsActive(1));
    // A later filing keeps the flag the view set.
    QObject page;
    QVERIFY(reg.Register(1, Filed(&page)));
    QVERIFY(!reg.IsActive(1));
    QVERIFY(reg.SetActive(1, true));
    QVERIFY(reg.IsActive(1));
}

void ControlRegTest::pollWaitsForLateFiling()
{
    CControlReg reg;
    QObject page;
    // Filed by an event of this thread: only a poll that pumps can see it.
    QTimer::singleShot(30, this, [&] { reg.Register(11, Filed(&page)); });
    QObject *out = nullptr;
    // The filing is due after 30 ms and the pauses are 10 ms, so the first look-ups find nothing
    // and the poll has to go on.
    QCOMPARE(reg.PollDispatch(11, &out, CControlReg::NewWindowPolls, 10), 1);
    QCOMPARE(out, &page);
}

void ControlRegTest::pollGivesUp()
{
    CControlReg reg;
    QObject *out = nullptr;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(reg.PollDispatch(12, &out, 4, 20), 0);
    // Three pauses between four look-ups.
    QVERIFY(clock.elapsed() >= 55);
    QCOMPARE(out, nullptr);
}

void ControlRegTest::concurrentUse()
{
    CControlReg reg;
    QObject page;
    std::atomic<int> taken{0};
    std::atomic<int> failed{0};
    QList<QThread *> threads;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([&, t] {
            for (int i = 0; i < 500; ++i) {
                // Each thread has its own range, 0 to 499, 1000 to 1499 and so on, so the threads
                // compete for the registry and not for an id. All 4 * 500 = 2000 look-ups must
                // therefore succeed.
                const int id = t * 1000 + i;
                if (!reg.Register(id, Filed(&page)))
                    ++failed;
                QObject *out = nullptr;
                if (reg.GetDispatch(id, &out) == 1 && out == &page)
                    ++taken;
                reg.SetActive(id, false);
                reg.Remove(id);
            }
        });
    }
    // All threads start before the first wait, so that they overlap. QThread::create leaves the
    // objects to the caller, who deletes each after it has ended.
    for (QThread *thread : threads)
        thread->start();
    for (QThread *thread : threads) {
        QVERIFY(thread->wait(30000));
        delete thread;
    }
    QCOMPARE(failed.load(), 0);
    QCOMPARE(taken.load(), 2000);
}

TALIRO_TEST_GUILESS_MAIN(ControlRegTest)
#include "tst_controlreg.moc"
