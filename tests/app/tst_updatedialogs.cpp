/*
 * Drives the browser's update windows the way the launcher would and checks what they show and
 * what goes back. Notices reach the link window either through LauncherEnd::Post, which needs the
 * event loop and so a wait, or by a direct messageProc call whose return value is the reply. Some
 * tests build a CUpdateProgressDlg of their own and feed it byte counts with made-up times, so no
 * clock is involved. Each test gets a new frame, launcher end and link window from init, and
 * cleanup takes them down in the opposite order.
 */
#include "app/shell/CTaliroComDlg.h"
#include "app/update/CNewUpdateAvailableDlg.h"
#include "app/update/CUpdateProgressDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/AutoUpdateOptions.h"
#include "core/program/CRegistry.h"
#include "core/program/LauncherLink.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "platform/Registry.h"
#include "tests/app/LauncherEnd.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/core/FakeWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {


// Finds the progress window by searching the top-level widgets. The dialog object outlives its
// window, so IsCreated has to be asked as well: after a close the widget may still be listed, and
// this must then return null.
CUpdateProgressDlg *progressWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        if (auto *progress = qobject_cast<CUpdateProgressDlg *>(window); progress && progress->IsCreated())
            return progress;
    }
    return nullptr;
}

// The cast is used without a check, so the id must name a push button that exists in the dialog.
QString buttonText(const CRDialog &dialog, int id)
{
    return qobject_cast<QPushButton *>(dialog.GetDlgItem(id))->text();
}

} // namespace

// Expected texts are looked up by number in the same string table the dialogs use, so the tests
// hold whatever the wording is.
class UpdateDialogsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void progressWindowFollowsTheLaunchersNotices();
    void progressAndRate_data();
    void progressAndRate();
    void nextTaskCountsItsOwnBytes();
    void installResultText_data();
    void installResultText();
    void closingTheProgressWindowCancelsTheTask_data();
    void closingTheProgressWindowCancelsTheTask();
    void newVersionQuestion_data();
    void newVersionQuestion();
    void resultBoxes_data();
    void resultBoxes();
    void updateInfoHostIsASetting_data();
    void updateInfoHostIsASetting();

private:
    QScopedPointer<TestHome> m_home;
    std::unique_ptr<FakeWindow> m_frame;
    std::unique_ptr<LauncherEnd> m_launcher;
    QScopedPointer<CTaliroComDlg> m_link;
    QStringList m_opened;
};

// Runs before any data function, which matters because resultBoxes_data already reads texts from
// the string table. The table gets its tags first and then the default lines.
void UpdateDialogsTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

// The launcher end listens before the link window is created, and the frame stands before both.
// The update options are reset because tests change them and the next row must not inherit that.
void UpdateDialogsTest::init()
{
    TaliroTestCase::init();
    m_opened.clear();
    m_frame = LauncherEnd::PageOpeningFrame(m_opened);
    m_launcher = std::make_unique<LauncherEnd>();
    QVERIFY(m_launcher->Listen());
    // The link window shows its notices in the update dialogs unless told otherwise.
    m_link.reset(new CTaliroComDlg);
    QVERIFY(m_link->Create());
    GetAutoUpdateOptions().Reset();
}

// The answer hook goes first: the one set in resultBoxes refers to local variables of that test,
// which are gone by now. The tearing-down flag is put back here too, since a failed check leaves
// closingTheProgressWindowCancelsTheTask before its own line that does so.
void UpdateDialogsTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    m_link.reset();
    m_launcher.reset();
    m_frame.reset();
    SetTearingDown(false);
}

// Follows one update from start to end on a single window: started, status and progress,
// installed, ended. Posted notices are handled later, so the first check after each group waits
// and the ones after it can be plain.
void UpdateDialogsTest::progressWindowFollowsTheLaunchersNotices()
{
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskStarted, 2000000));
    QTRY_VERIFY_WITH_TIMEOUT(progressWindow(), 10000);
    CUpdateProgressDlg *progress = progressWindow();
    QVERIFY(progress->isVisible());
    QCOMPARE(progress->TotalSize(), qint64(2000000));
    QCOMPARE(progress->windowTitle(), GetProgramCaption() + u" - "_s + GetLangString(10352));
    QCOMPARE(progress->StatusText(), GetLangString(10527));
    QVERIFY(!progress->IsProgressShown());
    QVERIFY(!progress->IsCloseButtonShown());
    QVERIFY(progress->windowFlags() & Qt::FramelessWindowHint);
    // The window comes up visible and then minimises itself a little later, without a further
    // notice.
    QTRY_VERIFY_WITH_TIMEOUT(progress->isMinimized(), 5000);

    // A second start only brings it forward: the total stays.
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskStarted, 99));
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskStatus, 10651));
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskProgress, 1000000));
    // 1000000 of 2000000 bytes is 50 percent. Had the second start replaced the total with 99, the
    // count would lie above the total and the bar would stand at 100. Waiting for this last notice
    // also means the two posted before it have been handled.
    QTRY_COMPARE_WITH_TIMEOUT(progress->ProgressPercent(), 50, 10000);
    QCOMPARE(progress->TotalSize(), qint64(2000000));
    QCOMPARE(progress->StatusText(), GetLangString(10651));
    QVERIFY(progress->IsProgressShown());

    // The end of the installation brings the minimised window back up, with the bar gone and the
    // close button in its place.
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::InstallEnded, 1));
    QTRY_VERIFY_WITH_TIMEOUT(progress->IsCloseButtonShown(), 10000);
    QCOMPARE(progress->StatusText(), GetLangString(10653));
    QCOMPARE(progress->windowTitle(), GetProgramCaption());
    QVERIFY(!progress->IsProgressShown());
    QVERIFY(!progress->isMinimized());

    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskEnded, 1));
    // From here the search finds no window, yet the pointer may still be used, because the dialog
    // object itself stays.
    QTRY_VERIFY_WITH_TIMEOUT(!progressWindow(), 10000);
    QVERIFY(!progress->isVisible());
    // Without the window progress is refused; closing it by notice cancels nothing.
    QCOMPARE(m_link->messageProc(CTaliroComDlg::TaskProgress, 0, 10), 2);
    QCOMPARE(m_link->messageProc(CTaliroComDlg::TaskStatus, 0, 10651), 2);
    // An empty list means no cancel command went out. Closing by the user does send one, as
    // closingTheProgressWindowCancelsTheTask shows.
    QCOMPARE(m_launcher->Received(), QStringList());
}

// Entries of bytes and times belong together by position: the bytes received so far, and the
// milliseconds since the interval began. A rate is the bytes gained divided by the time gone, with
// 1000 bytes to the KB, so 500 bytes in 1250 ms give 0.40 KB/s. An empty rate means none has been
// shown yet.
void UpdateDialogsTest::progressAndRate_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<QList<qint64>>("bytes");
    QTest::addColumn<QList<qint64>>("times");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QString>("rate");
    QTest::newRow("half, first rate since the window opened")
        << qint64(1000) << QList<qint64>{500} << QList<qint64>{1250} << 50 << u"0.40 KB/s"_s;
    QTest::newRow("truncated percent") << qint64(3) << QList<qint64>{2} << QList<qint64>{1001} << 66 << u"0.00 KB/s"_s;
    // 5 of 1000000 bytes would truncate to 0 percent, but the bar shows 1. At 100 ms it is too
    // early for a rate.
    QTest::newRow("at least one percent shows")
        << qint64(1000000) << QList<qint64>{5} << QList<qint64>{100} << 1 << QString();
    // The 3000 bytes are cut to the total of 1000 before the rate is worked out: 1000 bytes in
    // 2000 ms is 0.50 KB/s, where the raw count would give 1.50.
    QTest::newRow("above the total: 100 and the capped count")
        << qint64(1000) << QList<qint64>{3000} << QList<qint64>{2000} << 100 << u"0.50 KB/s"_s;
    // The first update gives 400 bytes in 1100 ms, 0.36 KB/s. The second comes 500 ms later, too
    // soon for a new rate, but still moves the bar to 60.
    QTest::newRow("500 ms apart: bar twice, rate once")
        << qint64(1000) << QList<qint64>{400, 600} << QList<qint64>{1100, 1600} << 60 << u"0.36 KB/s"_s;
    // From 1100 to 2100 ms is 1000 ms, and a new rate needs more than that, so the first one
    // stays.
    QTest::newRow("exactly one second is not more")
        << qint64(1000) << QList<qint64>{400, 600} << QList<qint64>{1100, 2100} << 60 << u"0.36 KB/s"_s;
    // 1100 ms lie between the updates, so the rate is renewed from the difference: 900 - 400 = 500
    // bytes in 1100 ms, 0.45 KB/s.
    QTest::newRow("next rate counts from the previous update")
        << qint64(1000) << QList<qint64>{400, 900} << QList<qint64>{1100, 2200} << 90 << u"0.45 KB/s"_s;
    QTest::newRow("no total leaves bar and rate alone")
        << qint64(0) << QList<qint64>{500} << QList<qint64>{5000} << 0 << QString();
}

void UpdateDialogsTest::progressAndRate()
{
    QFETCH(qint64, total);
    QFETCH(QList<qint64>, bytes);
    QFETCH(QList<qint64>, times);
    QFETCH(int, percent);
    QFETCH(QString, rate);
    CUpdateProgressDlg progress;
    QVERIFY(progress.CreateAndShow());
    // Puts the start of the interval at 0, so the times in the rows are elapsed milliseconds as
    // they stand.
    progress.StartRateInterval(0);
    progress.SetTotalSize(total);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        progress.OnProgress(bytes[i], times[i]);
    QCOMPARE(progress.ProgressPercent(), percent);
    QCOMPARE(progress.RateText(), rate);
    QCOMPARE(progress.IsProgressShown(), total > 0);
}

// One dialog object serves several tasks, so a new window must forget the bytes and the time of
// the one before.
void UpdateDialogsTest::nextTaskCountsItsOwnBytes()
{
    CUpdateProgressDlg progress;
    progress.CreateAndShow();
    progress.StartRateInterval(0);
    progress.SetTotalSize(1000000000);
    progress.OnProgress(900000000, 2000);
    progress.Destroy();

    progress.CreateAndShow();
    progress.SetTotalSize(1000000000);
    // 100000000 bytes in 1000000 ms is 100.00 KB/s only if both counts start from 0 again.
    // Measured against the 900000000 bytes of the first task the difference would be negative.
    progress.OnProgress(100000000, 1000000);
    QCOMPARE(progress.ProgressPercent(), 10);
    QCOMPARE(progress.RateText(), u"100.00 KB/s"_s);
}

// Result 1 alone means success. Any other value, 0 included, shows the failure text.
void UpdateDialogsTest::installResultText_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("text");
    QTest::newRow("installed") << 1 << 10653;
    QTest::newRow("failed") << 2 << 10654;
    QTest::newRow("any other result") << 0 << 10654;
}

void UpdateDialogsTest::installResultText()
{
    QFETCH(int, result);
    QFETCH(int, text);
    CUpdateProgressDlg progress;
    progress.CreateAndShow();
    progress.SetTotalSize(100);
    // Leaves the bar at 40 percent, so the 100 checked below must come from InstallEnded, which
    // sets it for a failed installation too.
    progress.OnProgress(40, 10);
    progress.InstallEnded(result);
    QCOMPARE(progress.StatusText(), GetLangString(text));
    QCOMPARE(progress.ProgressPercent(), 100);
    QVERIFY(!progress.IsProgressShown());
    QVERIFY(progress.IsCloseButtonShown());
    QCOMPARE(buttonText(progress, CUpdateProgressDlg::IDC_CLOSE), GetLangString(10032));
}

// The launcher column holds the lines the launcher should have received: the cancel command with
// argument 0, or nothing when the browser itself is closing.
void UpdateDialogsTest::closingTheProgressWindowCancelsTheTask_data()
{
    QTest::addColumn<bool>("exiting");
    QTest::addColumn<bool>("byEscape");
    QTest::addColumn<QStringList>("launcher");
    QTest::newRow("close button") << false << false << QStringList{u"%1 0"_s.arg(LauncherCommand::CancelUpdate)};
    QTest::newRow("escape before the end") << false << true << QStringList{u"%1 0"_s.arg(LauncherCommand::CancelUpdate)};
    QTest::newRow("browser closing") << true << false << QStringList();
}

void UpdateDialogsTest::closingTheProgressWindowCancelsTheTask()
{
    QFETCH(bool, exiting);
    QFETCH(bool, byEscape);
    QFETCH(QStringList, launcher);
    QVERIFY(LauncherEnd::Post(CTaliroComDlg::TaskStarted, 100));
    QTRY_VERIFY_WITH_TIMEOUT(progressWindow(), 10000);
    CUpdateProgressDlg *progress = progressWindow();
    // Set before the window is closed, because the same click sends a cancel command or not
    // depending on this flag.
    SetTearingDown(exiting);
    if (byEscape) {
        QTest::keyClick(progress, Qt::Key_Escape);
    } else {
        // The close button appears once the installation has ended, so that comes first here.
        // Escape needs no such step and is tried while the task is still running.
        progress->InstallEnded(1);
        qobject_cast<QPushButton *>(progress->GetDlgItem(CUpdateProgressDlg::IDC_CLOSE))->click();
    }
    QVERIFY(!progressWindow());
    QVERIFY(!progress->isVisible());
    // Cleared before the next task starts, so that the window opens under normal conditions in
    // every row.
    SetTearingDown(false);
    QCOMPARE(m_launcher->Received(), launcher);
    // The next task opens the window afresh.
    QCOMPARE(m_link->messageProc(CTaliroComDlg::TaskStarted, 0, 300), 1);
    // It is the same dialog object, created again, and the checks below make sure that nothing of
    // the finished task is left on it.
    QCOMPARE(progressWindow(), progress);
    QCOMPARE(progress->StatusText(), GetLangString(10527));
    QVERIFY(!progress->IsCloseButtonShown());
}

void UpdateDialogsTest::newVersionQuestion_data()
{
    QTest::addColumn<bool>("autoInstall");
    QTest::addColumn<bool>("manualCheck");
    QTest::addColumn<int>("box");  // -1 untouched, else the state the user leaves it in
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("autoInstallAfter");
    // The box is ticked but the offer declined, and automatic installation stays off: the box
    // takes effect with an acceptance.
    QTest::newRow("declined") << false << false << 1 << false << false;
    QTest::newRow("accepted") << false << false << -1 << true << false;
    QTest::newRow("accepted with the box ticked") << false << false << 1 << true << true;
    QTest::newRow("asked for while installing alone, untouched") << true << true << -1 << true << true;
    QTest::newRow("asked for, box cleared") << true << true << 0 << true << false;
}

// The NewerFound notice opens a modal dialog and messageProc returns after it is closed. The
// answer therefore has to come from inside the dialog's own event loop, which the timer provides.
void UpdateDialogsTest::newVersionQuestion()
{
    QFETCH(bool, autoInstall);
    QFETCH(bool, manualCheck);
    QFETCH(int, box);
    QFETCH(bool, accept);
    QFETCH(bool, autoInstallAfter);
    AutoUpdateOptions &options = GetAutoUpdateOptions();
    options.SetAutoInstall(autoInstall);
    options.SetManualCheck(manualCheck);

    QString caption;
    QString message;
    QStringList buttons;
    QString boxText;
    // Starts as the opposite of the expected state, so the comparison below fails if the dialog
    // was never read.
    bool boxStart = !autoInstall;
    QTimer answer;
    answer.setInterval(10);
    connect(&answer, &QTimer::timeout, this, [&] {
        auto *dialog = qobject_cast<CNewUpdateAvailableDlg *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the clicks, so that the dialog is answered once.
        answer.stop();
        caption = dialog->windowTitle();
        message = dialog->MessageText();
        buttons = {buttonText(*dialog, IDOK), buttonText(*dialog, IDCANCEL)};
        auto *check = qobject_cast<QCheckBox *>(dialog->GetDlgItem(CNewUpdateAvailableDlg::IDC_AUTO_INSTALL));
        boxText = check->text();
        boxStart = check->isChecked();
        // A click toggles the box, so it is clicked just where its state differs from the wanted
        // one; -1 leaves it alone.
        if (box >= 0 && check->isChecked() != bool(box))
            check->click();
        qobject_cast<QPushButton *>(dialog->GetDlgItem(accept ? IDOK : IDCANCEL))->click();
    });
    answer.start();

    QCOMPARE(m_link->messageProc(CTaliroComDlg::NewerFound, 0, 0), accept ? 1 : 2);
    QCOMPARE(caption, GetProgramCaption() + u" - "_s + GetLangString(10352));
    QCOMPARE(message, GetLangString(10646) + u"\n\n"_s);
    QCOMPARE(buttons, QStringList({GetLangString(10066), GetLangString(10067)}));
    QCOMPARE(boxText, GetLangString(10349));
    QCOMPARE(boxStart, autoInstall);
    QCOMPARE(options.IsAutoInstall(), autoInstallAfter);
    // The manual-check mark is used up by the question, whatever the answer was.
    QVERIFY(!options.IsManualCheck());
    // Accepting sends the update command with the download argument to the launcher and opens the
    // information page; declining does neither.
    QCOMPARE(m_launcher->Received(), accept ? QStringList{u"%1 %2"_s.arg(LauncherCommand::Update).arg(LauncherCommand::DownloadNewer)} : QStringList());
    const QStringList page{u"https://www.taliro.pro/taliropro_new_updateinfo.htm"_s};
    QTRY_COMPARE_WITH_TIMEOUT(m_opened, accept ? page : QStringList(), 10000);
}

// For CheckFailed the argument chooses the text: 0 says there is nothing newer, another value is
// the number of the text that gives the reason. The reply is 1 except for a declined restart,
// which gives 2.
void UpdateDialogsTest::resultBoxes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("argument");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("reply");
    const auto text = [](int id) { return GetLangString(id); };
    QTest::newRow("nothing newer") << int(CTaliroComDlg::CheckFailed) << 0 << text(10647) << MB_ICONINFORMATION << IDOK << 1;
    // A check that could not be made says so, why, and where the details are.
    QTest::newRow("check failed") << int(CTaliroComDlg::CheckFailed) << 12641 << text(12640) + u"\n\n"_s + text(12641) + u"\n\n"_s + text(12648)
                                  << MB_ICONWARNING << IDOK << 1;
    QTest::newRow("restart: yes") << int(CTaliroComDlg::RestartNeeded) << 0 << text(10648) << (MB_YESNO | MB_ICONINFORMATION) << IDYES << 1;
    QTest::newRow("restart: no") << int(CTaliroComDlg::RestartNeeded) << 0 << text(10648) << (MB_YESNO | MB_ICONINFORMATION) << IDNO << 2;
    QTest::newRow("installed") << int(CTaliroComDlg::Installed) << 0 << text(10649) << MB_ICONINFORMATION << IDOK << 1;
    QTest::newRow("launcher busy") << int(CTaliroComDlg::LauncherBusy) << 0 << text(10650) << MB_ICONINFORMATION << IDOK << 1;
}

void UpdateDialogsTest::resultBoxes()
{
    QFETCH(int, code);
    QFETCH(int, argument);
    QFETCH(QString, text);
    QFETCH(int, style);
    QFETCH(int, answer);
    QFETCH(int, reply);
    // Set here explicitly, so the boxes are checked with automatic installation off whatever
    // default the reset in init restores.
    GetAutoUpdateOptions().SetAutoInstall(false);
    QStringList shown;
    int shownStyle = -1;
    // Stands in for the person at the box: it records text and style and returns the row's answer,
    // so messageProc does not block.
    CMessageBox::SetAnswerHook([&](const QString &boxText, int boxStyle) {
        shown.append(boxText);
        shownStyle = boxStyle;
        return answer;
    });
    QCOMPARE(m_link->messageProc(quint32(code), 0, argument), reply);
    QCOMPARE(shown, QStringList{text});
    QCOMPARE(shownStyle, style);
    const bool restarts = code == CTaliroComDlg::RestartNeeded && answer == IDYES;
    // A restart is asked of the main frame as a RunCommand message, which may arrive after the
    // reply. Rows without a restart pass at once if no such message is there.
    QTRY_COMPARE_WITH_TIMEOUT(m_frame->messages().contains(quint32(Message::MainFrame::RunCommand)), restarts, 5000);
}

// The setting may replace the host, with or without a port. A value holding a path, a user part or
// a blank is dropped as a whole and the shipped address is used.
void UpdateDialogsTest::updateInfoHostIsASetting_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("url");
    const QString shipped = u"https://www.taliro.pro/taliropro_new_updateinfo.htm"_s;
    QTest::newRow("shipped") << QString() << shipped;
    QTest::newRow("host and port") << u"updates.example.org:8443"_s
                                   << u"https://updates.example.org:8443/taliropro_new_updateinfo.htm"_s;
    QTest::newRow("a path is not followed") << u"example.org/evil?x="_s << shipped;
    QTest::newRow("a user part is not followed") << u"me@example.org"_s << shipped;
    QTest::newRow("blanks") << u"exa mple.org"_s << shipped;
}

void UpdateDialogsTest::updateInfoHostIsASetting()
{
    QFETCH(QString, setting);
    QFETCH(QString, url);
    const QString key = u"HKEY_CURRENT_USER\\"_s + CRegistry::RegistryKeyPath;
    // The value stays in the registry from row to row, so each row writes its own or removes it.
    // Removing it tests a setting that is absent rather than one that is stored empty.
    if (setting.isEmpty())
        Platform::Registry::removeValue(key, CNewUpdateAvailableDlg::UpdateInfoHostSetting());
    else
        QVERIFY(Platform::Registry::setText(key, CNewUpdateAvailableDlg::UpdateInfoHostSetting(), setting));
    QCOMPARE(CNewUpdateAvailableDlg::UpdateInfoUrl().toString(), url);
}

TALIRO_TEST_MAIN(UpdateDialogsTest)
#include "tst_updatedialogs.moc"
