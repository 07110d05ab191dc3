#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApp.h"
#include "app/shell/CBrowserApplication.h"
#include "app/shell/CExitQDlg.h"
#include "app/shell/CTaliroComDlg.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/program/LauncherSettings.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "gui/CAddressBar.h"
#include "gui/CTalMenu.h"
#include "gui/CTalMenuBar2.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "tests/app/LauncherEnd.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/TestPages.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineArgs.h"

#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>
#include <QWindow>

#include <csignal>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

// Set in the process that runs the browser for one row: who ends it.
const char EndAskerVariable[] = "TALIRO_TEST_END_ASKER";
// What the browser's process prints for each box it showed.
const QString BoxLine = u"box shown: "_s;
const QString ReportStart = u"When Taliro Pro last ended"_s;

// The launcher's end of the link on a thread of its own, as the launcher in
// its own process answers while the browser waits.
class EndingLauncher
{
public:
    EndingLauncher()
    {
        m_context->moveToThread(&m_thread);
        m_thread.start();
        Run([this] {
            m_end = std::make_unique<LauncherEnd>();
            m_listens = m_end->Listen();
        });
    }
    ~EndingLauncher()
    {
        Run([this] {
            m_end.reset();
            m_context->moveToThread(QCoreApplication::instance()->thread());
        });
        m_thread.quit();
        m_thread.wait();
    }
    bool Listens() const { return m_listens; }

private:
    void Run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(m_context.get(), work, Qt::BlockingQueuedConnection);
    }

    QThread m_thread;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::unique_ptr<LauncherEnd> m_end;
    bool m_listens = false;
};

QAction *MenuCommand(CMainFrame *frame, int command)
{
    CTalMenuBar2 *bar = frame->GetToolbarPanel()->GetMenuBar();
    for (const int id : {Command::FileMenu, Command::EditMenu, Command::ViewMenu, Command::FavoritesMenu,
                         Command::GoMenu, Command::ToolsMenu, Command::HelpMenu}) {
        CTalMenu *menu = bar->MenuById(id);
        CTalMenu *holder = menu ? menu->FindCommandMenu(command) : nullptr;
        if (holder)
            return holder->FindCommand(command);
    }
    return nullptr;
}

// The exit question, answered with Exit and its OK.
void AnswerExitQuestion(QObject *context)
{
    WhenModal<CExitQDlg>(context, [](CExitQDlg *question) {
        auto *choice = qobject_cast<QComboBox *>(question->GetDlgItem(CExitQDlg::IDC_CHOICE));
        choice->setCurrentIndex(choice->findData(CExitQDlg::Exit));
        QTest::mouseClick(qobject_cast<QPushButton *>(question->GetDlgItem(IDOK)), Qt::LeftButton);
    });
}

// The window system's close of the frame, from the loop: what the desktop
// sends for the title bar's close button and for Alt+F4, which it keeps.
void CloseFromDesktop(CMainFrame *frame)
{
    QWindow *window = frame->windowHandle();
    QMetaObject::invokeMethod(window, [window] { window->close(); }, Qt::QueuedConnection);
}

// The menu's item, as the menu runs it.
void Choose(CMainFrame *frame, int command)
{
    QAction *item = MenuCommand(frame, command);
    QVERIFY2(item, qPrintable(u"no menu holds command %1"_s.arg(command)));
    item->trigger();
}

void AskForTheEnd(const QString &asker, CMainFrame *frame, QObject *context)
{
    if (asker == u"menu Exit"_s) {
        AnswerExitQuestion(context);
        Choose(frame, Command::Exit);
    } else if (asker == u"title bar"_s || asker == u"Alt+F4"_s) {
        AnswerExitQuestion(context);
        CloseFromDesktop(frame);
    } else if (asker == u"Restart"_s) {
        Choose(frame, Command::Restart);
    } else if (asker == u"Repair"_s) {
        Choose(frame, Command::RepairAndRestart);
    } else if (asker == u"SIGTERM"_s) {
        std::raise(SIGTERM);
    } else if (asker == u"SIGHUP"_s) {
        std::raise(SIGHUP);
    } else if (asker == u"launcher"_s) {
        LauncherEnd::Post(CTaliroComDlg::RunBrowserCommand, CTaliroComDlg::RestartArgument);
    } else if (asker == u"auto-exit"_s) {
        Platform::Messenger::postMessage(frame->handle(), Message::MainFrame::AutoExit, 0, 1);
    } else {
        QFAIL(qPrintable(u"nobody called "_s + asker));
    }
}

// Every file the close writes into the data folder, refused.
QByteArray EveryFile()
{
    QStringList names{u"default.tal"_s};
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        names << CDatabaseManager::GetName(type) + u".taldb"_s;
    return names.join(u',').toUtf8();
}

} // namespace

// Who asks for the end of the program, against a disk that takes the
// close's writes or refuses them: the person who asked is asked what to do
// (Retry or Cancel); when nobody can be asked, the next start tells what
// was not saved. Each row runs the real browser in a process of its own,
// with a stand-in for its launcher, under the preloaded library through
// which the disk refuses writes.
class EndAskedTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void refusedCloseIsToldToWhoAsked_data();
    void refusedCloseIsToldToWhoAsked();
};

void EndAskedTest::refusedCloseIsToldToWhoAsked_data()
{
    QTest::addColumn<QString>("asker");
    QTest::addColumn<QString>("disk");
    // The box the person sees, else the next start's report.
    QTest::addColumn<bool>("personAsked");
    const QStringList people{u"menu Exit"_s, u"title bar"_s, u"Alt+F4"_s, u"Restart"_s, u"Repair"_s};
    const QStringList nobody{u"SIGTERM"_s, u"SIGHUP"_s, u"launcher"_s, u"auto-exit"_s};
    for (const QString &disk : {u"saves"_s, u"ENOSPC"_s, u"EROFS"_s}) {
        for (const QString &asker : people)
            QTest::addRow("%s, %s", qPrintable(asker), qPrintable(disk)) << asker << disk << true;
        for (const QString &asker : nobody)
            QTest::addRow("%s, %s", qPrintable(asker), qPrintable(disk)) << asker << disk << false;
    }
}

void EndAskedTest::refusedCloseIsToldToWhoAsked()
{
    QFETCH(QString, asker);
    QFETCH(QString, disk);
    QFETCH(bool, personAsked);
    TestHome home;
    QProcess browser;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(EndAskerVariable), asker);
    environment.insert(u"LD_PRELOAD"_s, QStringLiteral(TALIRO_REFUSE_WRITES_LIBRARY));
    if (disk != u"saves"_s) {
        environment.insert(u"TALIRO_REFUSE_ERROR"_s, disk);
        environment.insert(u"TALIRO_REFUSE_LATER"_s, QString::fromUtf8(EveryFile()));
    }
    browser.setProcessEnvironment(environment);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    browser.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({}));
    QVERIFY(browser.waitForStarted());
    QVERIFY2(browser.waitForFinished(120000), "the browser did not end");
    const QString output = QString::fromLocal8Bit(browser.readAll());
    const bool ended = browser.exitStatus() == QProcess::NormalExit && browser.exitCode() == 0;
    QVERIFY2(ended && output.contains(u" 0 failed"_s),
             qPrintable(u"exit status %1, code %2:\n"_s.arg(int(browser.exitStatus())).arg(browser.exitCode())
                        + output.right(4000)));

    QStringList boxes;
    for (const QString &line : output.split(u'\n')) {
        if (line.startsWith(BoxLine))
            boxes << line.mid(BoxLine.size());
    }
    const QString report = QString::fromUtf8(ReadFileBytes(home.dataFolder() + u"/lastrun.txt"_s));
    if (disk == u"saves"_s) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
        QVERIFY2(report.isEmpty(), qPrintable(report));
    } else if (personAsked) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(u"Retry, Cancel: "_s), qPrintable(boxes.first()));
        QVERIFY2(report.isEmpty(), qPrintable(report));
    } else {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(u'\n')));
        QVERIFY2(report.contains(ReportStart) && report.contains(u"the typed addresses"_s), qPrintable(report));
    }
}

// The browser, started as the program starts it, ended by one asker once
// the person typed an address and the disk refused.
class EndAskedBrowser : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void ends();
};

void EndAskedBrowser::ends()
{
    const QString asker = qEnvironmentVariable(EndAskerVariable);
    EndingLauncher launcher;
    QVERIFY(launcher.Listens());
    LocalHttpServer server;
    server.setResponse("/a", 200, PageWithTitle("a", "<p>a</p>"));
    QVERIFY(server.start());
    // Repair needs a repair program to end for.
    LauncherSettings::setRepairCommand(u"/usr/bin/true"_s);

    // Each box once the end is asked; the close's own shows as the person
    // meets it, and its Cancel ends without the changes. The start's
    // notices are taken as read.
    QStringList shown;
    bool asked = false;
    CMessageBox::SetAnswerHook([&shown, &asked](const QString &text, int style) {
        const bool retry = (style & 0xF) == MB_RETRYCANCEL;
        if (asked)
            shown << (retry ? u"Retry, Cancel: "_s : u"OK: "_s) + text.section(u'\n', 0, 0);
        return retry ? 0 : IDOK;
    });
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook(nullptr); });
    WhenModal<CMessageBox>(this, [](CMessageBox *box) { box->Button(CMessageBox::IDC_BUTTON3)->click(); });

    CBrowserApp app;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, this, [&] {
        // Once the start is done and the program's own loop runs.
        CMainFrame *frame = app.GetMainFrame();
        if (!frame || IsStartupInProgress() || QThread::currentThread()->loopLevel() != 1
            || QApplication::activeModalWidget())
            return;
        watch.stop();
        CAddressBar *bar = frame->GetToolbarPanel()->GetAddressBar();
        bar->FocusEdit();
        QWidget *edit = QApplication::focusWidget();
        QVERIFY(edit && bar->isAncestorOf(edit));
        QTest::keyClicks(edit, server.url(u"/a"_s).toString());
        QTest::keyClick(edit, Qt::Key_Return);
        // The disk fills: what the close writes is refused.
        qputenv("TALIRO_REFUSE_NAMES", qgetenv("TALIRO_REFUSE_LATER"));
        asked = true;
        AskForTheEnd(asker, frame, this);
    });
    watch.start();
    QCOMPARE(app.Exec(), int(CBrowserApp::ExitNormal));
    for (const QString &box : std::as_const(shown))
        std::printf("%s%s\n", qPrintable(BoxLine), qPrintable(box));
    std::fflush(stdout);
}

static int endAskedMain(int argc, char **argv)
{
    WebEngineArgs appArgs(argc, argv);
    CBrowserApplication app(appArgs.Count(), appArgs.Values());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(EndAskerVariable)) {
        EndAskedBrowser browser;
        return QTest::qExec(&browser, argc, argv);
    }
    EndAskedTest test;
    return QTest::qExec(&test, argc, argv);
}
TALIRO_TEST_REGISTER(endAskedMain)

#include "tst_endasked.moc"
