/*
 * Tests the error log, the message boxes and the road that takes boxes and error entries to the
 * main frame. The log tests write inside a TestHome and read errorlog.txt back as bytes or lines.
 * The frame tests put a FakeWindow in the main frame's place with the real handlers behind it, and
 * an answer hook stands in for the person at the box. The log's line list, the hook and the
 * closing flag outlive a single test, so the first log test must run first and later ones count
 * from the lines already there. Compile-time checks fix which records may be posted and which only
 * lent.
 */
#include "controls/BoxMessages.h"
#include "controls/CDownloadMessageDlg.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PostErrorMsg.h"
#include "core/messages/RecordPost.h"
#include "core/program/ErrorLog.h"
#include "core/records/ObjectEx.h"
#include "core/windows/MainFrameState.h"
#include "tests/common/FileBytes.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <type_traits>

using namespace Platform;
using namespace Qt::StringLiterals;

namespace {

QByteArray readRaw(const QString &folder)
{
    return ReadFileBytes(folder + u"/errorlog.txt"_s);
}

QStringList readLines(const QString &folder)
{
    // The bytes are read as UTF-16 in the machine's own byte order, so this matches the
    // little-endian file only on a little-endian machine. Half the byte count is the number of
    // characters.
    const QByteArray raw = readRaw(folder);
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t *>(raw.constData()), raw.size() / 2);
    QStringList lines = text.split(u"\r\n"_s);
    // Each line ends with CR LF, so the split leaves an empty piece at the end: "a\r\nb\r\n" gives
    // "a", "b" and "", and two lines remain. An empty file also splits into one empty piece, so
    // last() has something to look at.
    if (lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// A text record that counts its releases.
struct CountedText : ObjectWrapperEx::CStringEx
{
    explicit CountedText(std::atomic_int *released) : CStringEx(false), released(released) {}
    // Counts instead of freeing, so the test still owns the record after a handler has released it
    // and can read the count.
    void Release() override { ++*released; }
    std::atomic_int *released;
};

// The same counting for an error entry. As Release() frees nothing, an entry may even live on the
// stack of a test.
struct CountedEntry : CErrorMsgDlg::MsgObj
{
    explicit CountedEntry(std::atomic_int *released) : MsgObj(false), released(released) {}
    void Release() override { ++*released; }
    std::atomic_int *released;
};

// The boxes' messages keep their numbers, and each code of the error
// messages takes its own dialog's entry: a download entry is an error entry
// too, but an error entry is no download entry.
static_assert(Message::MainFrame::ErrorMessage == 2130 && Message::MainFrame::MessageBoxRecord == 2131);
// Only asks whether the call would compile; nothing is posted. The checks below therefore fail the
// build, not a test run, when a code accepts the wrong entry type.
template<typename Coded, typename R>
concept PostsEntry = requires(Coded msg, R *entry) { WinMsgCom::PostRecord(Platform::Hwnd(0), msg, entry); };
using ErrorEntry = decltype(Message::MainFrame::ErrorMessage.With<Message::MainFrame::ErrorKind::Error>());
using DownloadEntry = decltype(Message::MainFrame::ErrorMessage.With<Message::MainFrame::ErrorKind::Download>());
static_assert(PostsEntry<ErrorEntry, CErrorMsgDlg::MsgObj>);
static_assert(PostsEntry<ErrorEntry, CDownloadMessageDlg::MsgObj2>);
static_assert(PostsEntry<DownloadEntry, CDownloadMessageDlg::MsgObj2>);
static_assert(!PostsEntry<DownloadEntry, CErrorMsgDlg::MsgObj>);
// A box sent from a worker stays the worker's: it is lent, never handed over.
using BoxMessage = decltype(Message::MainFrame::MessageBoxRecord);
template<typename R>
concept AsksBox = requires(BoxMessage msg, R &box) { WinMsgCom::Ask(Platform::Hwnd(0), msg, 0, box); };
template<typename R>
concept PostsBox = requires(BoxMessage msg, R *box) { WinMsgCom::PostRecord(Platform::Hwnd(0), msg, 0, box); };
static_assert(AsksBox<CMessageBox::Msg>);
static_assert(!PostsBox<CMessageBox::Msg>);
// The receiving side is closed too: a handler cannot wrap the lent box in a TakenRecord and so
// become its owner.
static_assert(!std::is_constructible_v<WinMsgCom::TakenRecord<CMessageBox::Msg>, BoxMessage, LParam>);

// The main frame's message-box handlers, as the frame wires them.
LResult frameHandler(quint32 msg, WParam wParam, LParam lParam)
{
    switch (msg) {
    case Message::MainFrame::MessageBox:
        return OnMainFrameMessageBox(wParam, lParam);
    case Message::MainFrame::ErrorMessage:
        return OnMainFrameErrorMessage(wParam, lParam);
    case Message::MainFrame::MessageBoxRecord:
        return OnMainFrameMessageBoxRecord(wParam, lParam);
    default:
        return 0;
    }
}

CErrorMsgDlg *shownDialog(const char *className)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // The class name is compared exactly, so a search for CErrorMsgDlg does not find a
        // download dialog, as a qobject_cast to a base class would. The cast below is unchecked:
        // className must name CErrorMsgDlg or a class derived from it.
        if (qstrcmp(window->metaObject()->className(), className) == 0 && window->isVisible())
            return static_cast<CErrorMsgDlg *>(window);
    }
    return nullptr;
}

} // namespace

class ErrorLogTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void newRunReplacesTheOldFile();
    void concurrentWritersKeepEveryLine();
    void boxStyles_data();
    void boxStyles();
    void shownBoxAnswersTheClickedButton_data();
    void shownBoxAnswersTheClickedButton();
    void frameMessageBoxSendsOrPosts();
    void frameMessageBoxOnceShowsOneBox();
    void boxFromAWorkerShowsOnTheMainThread();
    void errorEntriesReachTheDialogs();
    void nothingReachesTheFrameWhileClosing();
    void refusedRewriteKeepsEarlierLines_data();
    void refusedRewriteKeepsEarlierLines();
    void cleanup();
};

// Qt Test runs this after every test function and data row, also after one that failed and
// returned early. The hooks capture locals of their test by reference, so none may stay set once
// that test has returned.
void ErrorLogTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    SetTearingDown(false);
}

void ErrorLogTest::newRunReplacesTheOldFile()
{
    // First in this process: the run's list starts empty.
    TestHome home;
    QFile old(home.dataFolder() + u"/errorlog.txt"_s);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(400, 'x'));
    old.close();

    WriteErrorLog(std::runtime_error("one"), false, QString());
    WriteErrorLog(std::runtime_error("two"), false, u"Ctx"_s);
    // A message is cut to 255 characters: of these 300, the last 45 are missing from the line
    // checked below.
    WriteErrorLog(std::runtime_error(std::string(300, 'z')), false, QString());

    const QStringList lines = readLines(home.dataFolder());
    QCOMPARE(lines.size(), 3);
    // An empty context leaves its place empty between the two separators, hence the two spaces
    // before the colon.
    QVERIFY(lines.at(0).endsWith(u" =>  : one"_s));
    QVERIFY(lines.at(1).endsWith(u" => Ctx : two"_s));
    QVERIFY(lines.at(2).endsWith(u" =>  : "_s + QString(255, u'z')));
    // UTF-16LE without a byte-order mark.
    const QByteArray raw = readRaw(home.dataFolder());
    QVERIFY(!raw.startsWith("\xff\xfe"));
    // The length is given because the expected bytes contain zeros, at which a plain C string
    // would end.
    QCOMPARE(raw.right(4), QByteArray("\r\0\n\0", 4));
}

void ErrorLogTest::concurrentWritersKeepEveryLine()
{
    TestHome home;
    // The file mirrors the whole run's list, not just this test's lines. With the three lines of
    // the test before, 3 + 4 * 25 = 103 are expected.
    const int before = ErrorLog::Lines().size();
    constexpr int writers = 4;
    constexpr int each = 25;
    QList<QThread *> threads;
    for (int w = 0; w < writers; ++w) {
        // The writer's number is captured by value, since the loop changes it while the threads
        // already run.
        threads.append(QThread::create([w] {
            for (int i = 0; i < each; ++i)
                WriteErrorLog(std::runtime_error("w" + std::to_string(w) + "-" + std::to_string(i)), false,
                              QString());
        }));
        threads.last()->start();
    }
    for (QThread *thread : threads) {
        // A QThread must have finished before it is deleted, so each one is waited for first.
        QVERIFY(thread->wait(20000));
        delete thread;
    }
    const QStringList lines = readLines(home.dataFolder());
    QCOMPARE(lines.size(), before + writers * each);
    QCOMPARE(lines, ErrorLog::Lines());
    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < each; ++i) {
            const QString tail = u" =>  : w%1-%2"_s.arg(w).arg(i);
            // Exactly one match rules out both a lost line and one written twice. The tail starts
            // at the separator, so the whole message is compared.
            QCOMPARE(std::count_if(lines.begin(), lines.end(), [&](const QString &l) { return l.endsWith(tail); }), 1);
        }
    }
}

void ErrorLogTest::boxStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<int>>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::newRow("ok") << (MB_OK | MB_ICONSTOP) << QList<int>{IDOK} << IDOK;
    QTest::newRow("ok cancel") << MB_OKCANCEL << QList<int>{IDOK, IDCANCEL} << IDOK;
    // The style combines three choices: the button set, the default button and the icon. Here the
    // second of Yes and No is the default, and the icon changes neither answer.
    QTest::newRow("yes no, second default") << (MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION) << QList<int>{IDYES, IDNO}
                                            << IDNO;
    QTest::newRow("yes no cancel, third") << (MB_YESNOCANCEL | MB_DEFBUTTON3) << QList<int>{IDYES, IDNO, IDCANCEL}
                                          << IDCANCEL;
    QTest::newRow("abort retry ignore") << MB_ABORTRETRYIGNORE << QList<int>{IDABORT, IDRETRY, IDIGNORE} << IDABORT;
    QTest::newRow("retry cancel") << MB_RETRYCANCEL << QList<int>{IDRETRY, IDCANCEL} << IDRETRY;
    // The style asks for the third button where there is only one, so the default falls back to
    // OK.
    QTest::newRow("default past the buttons") << (MB_OK | MB_DEFBUTTON3) << QList<int>{IDOK} << IDOK;
}

void ErrorLogTest::boxStyles()
{
    QFETCH(int, style);
    QFETCH(QList<int>, buttons);
    QFETCH(int, defaultButton);
    QCOMPARE(CMessageBox::Buttons(style), buttons);
    QCOMPARE(CMessageBox::DefaultButton(style), defaultButton);
}

void ErrorLogTest::shownBoxAnswersTheClickedButton_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("click"); // 0: Escape
    QTest::addColumn<int>("answer");
    QTest::newRow("yes") << MB_YESNO << IDYES << IDYES;
    QTest::newRow("no") << MB_YESNO << IDNO << IDNO;
    QTest::newRow("cancel of three") << MB_YESNOCANCEL << IDCANCEL << IDCANCEL;
    QTest::newRow("escape cancels") << MB_OKCANCEL << 0 << IDCANCEL;
    QTest::newRow("retry") << MB_RETRYCANCEL << IDRETRY << IDRETRY;
}

void ErrorLogTest::shownBoxAnswersTheClickedButton()
{
    QFETCH(int, style);
    QFETCH(int, click);
    QFETCH(int, answer);
    QString seenText;
    // Queued before the box opens, because ShowMessageBox returns only once it is answered. The
    // timer fires in the box's own event loop, when the box is already the active one.
    QTimer::singleShot(0, this, [&] {
        CMessageBox *box = CMessageBox::ActiveBox();
        QVERIFY(box);
        seenText = box->Text();
        if (click == 0) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        // The buttons are found by the result they stand for, not by their position. The loop goes
        // on after the click, so the box object must outlive its closing.
        for (int id = CMessageBox::IDC_BUTTON1; id <= CMessageBox::IDC_BUTTON3; ++id) {
            if (box->ButtonResult(id) == click)
                box->Button(id)->click();
        }
    });
    QCOMPARE(ShowMessageBox(u"Question?"_s, style), answer);
    QCOMPARE(seenText, u"Question?"_s);
}

void ErrorLogTest::frameMessageBoxSendsOrPosts()
{
    // No FakeWindow exists yet, so there is no frame to ask and the answer is 0, which is no
    // button's result.
    QCOMPARE(MainFrameMessageBox(u"no frame"_s, MB_OK, true), 0);

    QStringList asked;
    CMessageBox::SetAnswerHook([&](const QString &text, int style) {
        asked.append(text);
        return style == MB_YESNO ? IDNO : IDOK;
    });
    FakeWindow frame(WinMsgCom::TargetMainFrame, frameHandler);
    // With true the caller waits and gets the button chosen; No can only have come from the hook,
    // which saw the style arrive intact.
    QCOMPARE(MainFrameMessageBox(u"waited"_s, MB_YESNO, true), IDNO);
    QCOMPARE(asked, QStringList{u"waited"_s});

    // With false the call returns 1 for a posted message, not an answer; the box comes up later,
    // when events run.
    QCOMPARE(MainFrameMessageBox(u"posted"_s, MB_OK, false), 1);
    QTRY_COMPARE(asked.size(), 2);
    QCOMPARE(asked.last(), u"posted"_s);
    QCOMPARE(frame.calls.last().wParam, WParam(MB_OK));

    std::atomic_int released = 0;
    auto *record = new CountedText(&released);
    record->SetString(u"released"_s);
    // Calling the handler directly shows that it releases the record it is given, exactly once.
    QCOMPARE(OnMainFrameMessageBox(MB_OK, reinterpret_cast<LParam>(record)), LResult(IDOK));
    QCOMPARE(released.load(), 1);
    delete record;
    QCOMPARE(OnMainFrameMessageBox(MB_OK, 0), LResult(0));
}

void ErrorLogTest::frameMessageBoxOnceShowsOneBox()
{
    int shown = 0;
    int nested = -1;
    CMessageBox::SetAnswerHook([&](const QString &, int) {
        ++shown;
        // The first box is still open here.
        nested = MainFrameMessageBoxOnce(u"second"_s);
        return IDOK;
    });
    FakeWindow frame(WinMsgCom::TargetMainFrame, frameHandler);
    QCOMPARE(MainFrameMessageBoxOnce(u"first"_s), IDOK);
    QCOMPARE(shown, 1);
    QCOMPARE(nested, 1);
    // Once closed, the next call shows again.
    CMessageBox::SetAnswerHook([&](const QString &, int) { return ++shown, IDOK; });
    QCOMPARE(MainFrameMessageBoxOnce(u"third"_s), IDOK);
    QCOMPARE(shown, 2);
}

void ErrorLogTest::boxFromAWorkerShowsOnTheMainThread()
{
    QThread *shownOn = nullptr;
    CMessageBox::SetAnswerHook([&](const QString &, int) {
        shownOn = QThread::currentThread();
        return IDRETRY;
    });
    FakeWindow frame(WinMsgCom::TargetMainFrame, frameHandler);
    std::atomic_int answer = 0;
    QThread *worker = QThread::create([&] {
        answer = ShowMessageRecord(u"Disk full"_s, u"Free some space"_s, u"details"_s, 3, MB_RETRYCANCEL);
    });
    worker->start();
    // The worker waits for its answer from this thread, so events must keep running here. A plain
    // wait() would block both threads.
    QTRY_VERIFY(worker->isFinished());
    delete worker;
    QCOMPARE(answer.load(), IDRETRY);
    QCOMPARE(shownOn, QThread::currentThread());
    QCOMPARE(frame.messages(), QList<quint32>{Message::MainFrame::MessageBoxRecord});
}

void ErrorLogTest::errorEntriesReachTheDialogs()
{
    InstallMessageBoxHandlers();
    FakeWindow frame(WinMsgCom::TargetMainFrame, frameHandler);
    int data = 0;
    PostErrorMsg(u"Feed failed"_s, &data);
    QTRY_VERIFY(frame.messages().contains(Message::MainFrame::ErrorMessage));
    CErrorMsgDlg *errors = shownDialog("CErrorMsgDlg");
    QVERIFY(errors);
    QCOMPARE(errors->Count(), 1);
    QCOMPARE(errors->EntryText(0), u"Feed failed"_s);
    // Code 0 marks a plain error entry.
    QCOMPARE(frame.calls.last().wParam, WParam(0));

    QVERIFY(PostDownloadMessage(u"Update ready"_s, u"details"_s, true, true));
    QTRY_VERIFY(shownDialog("CDownloadMessageDlg"));
    CErrorMsgDlg *downloads = shownDialog("CDownloadMessageDlg");
    QCOMPARE(downloads->Count(), 1);
    QVERIFY(downloads->EntryText(0).endsWith(u"Update ready"_s));
    // The download entry went to its own dialog and left the error dialog's count at 1.
    QCOMPARE(errors->Count(), 1);

    // Unknown kinds and missing entries answer 0; the entry is still released.
    std::atomic_int released = 0;
    CountedEntry entry(&released);
    QCOMPARE(OnMainFrameErrorMessage(7, reinterpret_cast<LParam>(&entry)), LResult(0));
    QCOMPARE(released.load(), 1);
    QCOMPARE(OnMainFrameErrorMessage(0, 0), LResult(0));
    errors->close();
    downloads->close();
}

void ErrorLogTest::nothingReachesTheFrameWhileClosing()
{
    TestHome home;
    InstallMessageBoxHandlers();
    int asked = 0;
    CMessageBox::SetAnswerHook([&](const QString &, int) { return ++asked, IDOK; });
    // The frame is present, so the refusals below come from the closing flag and not from a
    // missing window.
    FakeWindow frame(WinMsgCom::TargetMainFrame, frameHandler);
    const int before = ErrorLog::Lines().size();
    SetTearingDown(true);

    WriteErrorLog(std::runtime_error("late"), false, QString());
    QCOMPARE(MainFrameMessageBox(u"late"_s, MB_OK, true), 0);
    QVERIFY(!PostDownloadMessage(u"late"_s, QString(), false, false));
    PostErrorMsg(u"late"_s, nullptr);
    std::atomic_int released = 0;
    CountedEntry entry(&released);
    // While closing, the handler answers -1 rather than the 0 of an unknown kind, and still
    // releases the entry.
    QCOMPARE(OnMainFrameErrorMessage(0, reinterpret_cast<LParam>(&entry)), LResult(-1));
    QCOMPARE(released.load(), 1);

    // Gives a wrongly posted message the chance to arrive; without this the empty call list would
    // prove nothing.
    QCoreApplication::processEvents();
    QVERIFY(frame.calls.isEmpty());
    QCOMPARE(asked, 0);
    QCOMPARE(ErrorLog::Lines().size(), before);
}

void ErrorLogTest::refusedRewriteKeepsEarlierLines_data()
{
    QTest::addColumn<bool>("append");
    QTest::newRow("the run's rewrite") << false;
    QTest::newRow("the launcher's append") << true;
}

void ErrorLogTest::refusedRewriteKeepsEarlierLines()
{
    QFETCH(bool, append);
    TestHome home;
    // Keep() reports no result, so that branch returns true itself; only Append() can tell of a
    // failure.
    const auto add = [append](const QString &text) {
        if (append)
            return ErrorLog::Append(text, u"Ctx"_s);
        ErrorLog::Keep(text, u"Ctx"_s);
        return true;
    };
    QVERIFY(add(u"earlier"_s));
    const QByteArray before = readRaw(home.dataFolder());
    QVERIFY(!before.isEmpty());

    bool written = true;
    {
        // The disk takes a few bytes of the new file, then no more.
        const FileSizeLimit limit(16);
        // Keep() tells of the failure by a warning alone. Expecting it also makes the test fail if
        // the warning does not come.
        if (!append)
            QTest::ignoreMessage(QtWarningMsg, "An error could not be written to the error log");
        written = add(u"later"_s);
    }
    // Append must report false; for the rewrite this is only the fixed true from add. The 16 bytes
    // allowed hold 8 UTF-16 characters, too few for even " => Ctx : later".
    QCOMPARE(written, !append);
    QCOMPARE(readRaw(home.dataFolder()), before);
    // The pattern and the hidden files are there to catch a half-written file left beside the log
    // under a longer name.
    QCOMPARE(QDir(home.dataFolder()).entryList({u"errorlog.txt*"_s}, QDir::Files | QDir::Hidden),
             QStringList{u"errorlog.txt"_s});
}

// The class with Q_OBJECT is declared in this .cpp file, so its generated moc code has to be
// included here, after the class.
TALIRO_TEST_MAIN(ErrorLogTest)
#include "tst_errorlog.moc"
