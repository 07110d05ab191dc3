#include "app/shell/CBrowserApp.h"
#include "app/shell/CBrowserApplication.h"
#include "controls/CMessageBox.h"
#include "core/program/ILauncherLink.h"
#include "core/program/LauncherLink.h"
#include "tests/app/LauncherEnd.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The stand-in launcher answers on a thread of its own, as the launcher in
// its own process does: the start waits for its answers on the main thread.
class LauncherThread
{
public:
    LauncherThread()
    {
        m_context->moveToThread(&m_thread);
        m_thread.start();
        Run([this] { m_end = std::make_unique<LauncherEnd>(); });
    }
    ~LauncherThread()
    {
        Run([this] {
            m_end.reset();
            m_context->moveToThread(QCoreApplication::instance()->thread());
        });
        m_thread.quit();
        m_thread.wait();
    }
    // Runs the work on the stand-in's thread and waits for it.
    void Run(const std::function<void()> &work)
    {
        QMetaObject::invokeMethod(m_context.get(), work, Qt::BlockingQueuedConnection);
    }
    LauncherEnd &End() { return *m_end; }

private:
    QThread m_thread;
    std::unique_ptr<QObject> m_context = std::make_unique<QObject>();
    std::unique_ptr<LauncherEnd> m_end;
};

} // namespace

// A start of the real browser that cannot go on, against a stand-in for
// the launcher's end of the link.
class StartEndsTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void refusedStartIsToldOnTopAndEndsTheLauncher();
};

// The launcher could not write the databases' plain copies (the disk is
// full), so not even the language texts are read: when the box that says so
// shows, the splash, which stays on top, has gone, the box's button has its
// words, and once it is answered the browser has the launcher put what it
// deciphered at rest and end, its exit saying that the start ended.
void StartEndsTest::refusedStartIsToldOnTopAndEndsTheLauncher()
{
    TestHome home;
    LauncherThread launcher;
    bool listens = false;
    launcher.Run([&] {
        launcher.End().Answer(ILauncherLink::DecipherDatabases, ILauncherLink::DiskFull);
        listens = launcher.End().Listen();
    });
    QVERIFY(listens);
    QStringList shownWithTheBox;
    QStringList buttons;
    WhenModal<CMessageBox>(this, [&](CMessageBox *box) {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                shownWithTheBox << QString::fromLatin1(window->metaObject()->className());
        }
        QPushButton *answer = nullptr;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->isVisible()) {
                buttons << button->text();
                answer = button;
            }
        }
        if (answer)
            answer->click();
        else
            box->reject();
    });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"^databases not loaded: .* is full"_s));
    CBrowserApp app;
    QCOMPARE(app.Exec(), int(CBrowserApp::ExitNotStarted));
    QCOMPARE(shownWithTheBox, QStringList{u"CMessageBox"_s});
    QCOMPARE(buttons, QStringList{u"OK"_s});
    const QStringList atTheEnd{u"%1 %2"_s.arg(LauncherCommand::Encipher).arg(ILauncherLink::AllDatabases),
                               u"%1 %2"_s.arg(LauncherCommand::Exit).arg(LauncherCommand::StartEnded)};
    QStringList received;
    const auto ended = [&] {
        launcher.Run([&] { received = launcher.End().Log(); });
        return received.mid(received.size() - 2) == atTheEnd;
    };
    QVERIFY2(QTest::qWaitFor(ended, 10000), qPrintable(received.join(u", "_s)));
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, StartEndsTest)
#include "tst_startends.moc"
