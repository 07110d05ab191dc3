/*
 * Checks across two processes that a sessions folder chosen in the options is used after a
 * restart. The first run sets the folder, leaves a web window open, ends the main frame and starts
 * the same executable again with an environment variable set. That variable makes the main
 * function run the second test class, which answers the start-up question and saves sessions by
 * button and by key. Both runs derive the folder from the same home, and the first judges the
 * second by its exit code and printed report.
 */
#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApp.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebManager.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/options/GeneralOptions.h"
#include "core/windows/MainFrameState.h"
#include "options/CGeneralOptionsPage.h"
#include "options/CSessionsPage.h"
#include "options/CTalOptionsDlg.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "panels/CStartupPromptDlg.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineArgs.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Set in the environment of the second start.
const char SessionStartVariable[] = "TALIRO_TEST_SECOND_START";
constexpr int FolderLoadTimeoutMs = 30000;

// Computed from the environment on each call, so both processes arrive at the same place: a home
// of /tmp/h gives /tmp/h/my-sessions. The child inherits TALIRO_HOME with the rest of the
// environment.
QString OwnFolder()
{
    return qEnvironmentVariable("TALIRO_HOME") + u"/my-sessions"_s;
}

template<typename W>
W *sheetItem(QWidget *page, int id)
{
    // Gives null when the control is of another type than W. Callers use the result unchecked, so
    // the type asked for has to match the sheet's control.
    return qobject_cast<W *>(DialogTemplate::item(page, id));
}

// Where a file dialog started, and the name typed into it.
struct DialogSeen
{
    // Stored as a cleaned absolute path so that it can be compared as text with OwnFolder.
    QString folder;
    bool shown = false;
};

// Answers the next file dialog with the name, remembering where it started.
std::shared_ptr<DialogSeen> TypeIntoFileDialog(QObject *context, const QString &name)
{
    // Shared between the caller and the handler, because the dialog opens only after this function
    // has returned. Callers therefore call it before the step that brings the dialog up.
    auto seen = std::make_shared<DialogSeen>();
    WhenModal<QFileDialog>(context, [seen, name](QFileDialog *dialog) {
        // Read before the name is typed, since a name with a path in it could move the dialog to
        // another folder.
        seen->folder = QDir::cleanPath(dialog->directory().absolutePath());
        seen->shown = true;
        ChooseFile(dialog, name);
        // Called by name because accept is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    return seen;
}

} // namespace

// A sessions folder of one's own, chosen on the options sheet of the real
// main frame, then a clean close and a second start of the program in a
// fresh process on the same data folder, where every use of the folder
// takes it.
class SessionFolderTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void ownFolderServesEveryUseAfterARestart();

private:
    void ChooseOnTheSheet();

    MainFrameFixture m_fixture;
    CMainFrame *m_frame = nullptr;
    // Texts of the message boxes the hook answered with OK. ChooseOnTheSheet expects none, so a
    // complaint from the sheet shows up as a failure and not as a hanging box.
    QStringList m_boxes;
};

void SessionFolderTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    CBrowserApp::LoadStartOptions();
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes << text;
        return IDOK;
    });
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

void SessionFolderTest::cleanupTestCase()
{
    CMessageBox::SetAnswerHook(nullptr);
}

// Options, Sessions: "Always use the default session folder" off and a
// folder typed; General: ask at start which pages to open. Then OK.
void SessionFolderTest::ChooseOnTheSheet()
{
    QVERIFY(QDir().mkpath(OwnFolder()));
    QVERIFY(m_frame->OnCommand(Command::Options));
    CTalOptionsDlg *sheet = m_frame->GetOptionsDlg();
    QTRY_VERIFY(sheet->IsOpen());
    sheet->SelectPage(CTalOptionsDlg::SessionsPage);
    QWidget *sessions = sheet->PageWidget(CTalOptionsDlg::SessionsPage);
    auto *useDefault = sheetItem<QAbstractButton>(sessions, CSessionsPage::IDC_USE_DEFAULT);
    // The click below toggles, so it turns the default folder off only if the box starts out
    // checked.
    QVERIFY(useDefault->isChecked());
    useDefault->click();
    sheetItem<QLineEdit>(sessions, CSessionsPage::IDC_FOLDER)->setText(OwnFolder());
    sheet->SelectPage(CTalOptionsDlg::GeneralPage);
    sheetItem<QAbstractButton>(sheet->PageWidget(CTalOptionsDlg::GeneralPage), CGeneralOptionsPage::IDC_PROMPT)->click();
    sheet->Buttons()->button(QDialogButtonBox::Ok)->click();
    QTRY_VERIFY(!sheet->IsOpen());
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
}

void SessionFolderTest::ownFolderServesEveryUseAfterARestart()
{
    // A failed check inside the helper returns from the helper alone, so the failure has to be
    // asked for here before going on.
    ChooseOnTheSheet();
    if (QTest::currentTestFailed())
        return;
    // A window open at the end is the previous session the start asks about.
    QVERIFY(m_fixture.openWindow(m_fixture.url("/a")));
    m_frame = nullptr;
    // The first frame must be completely gone before the second process starts, as both work on
    // the same data folder and the second has to find what the first stored.
    QVERIFY(m_fixture.endFrame(30000));

    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(SessionStartVariable), u"1"_s);
    // Inherited from the environment, this variable could keep the start-up question away, and the
    // second run depends on being asked.
    environment.remove(u"TALIRO_NO_STARTUP_PROMPT"_s);
    second.setProcessEnvironment(environment);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({}));
    QVERIFY(second.waitForStarted());
    // Four minutes for the whole second run, far above the 30 seconds allowed for a single wait
    // within it.
    QVERIFY(second.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(second.readAll());
    // The second start's own report is long: its failures tell what went wrong.
    const QStringList failures =
        output.split(u'\n').filter(QRegularExpression(u"FAIL!|Loc:|QFATAL|QCRITICAL|Received signal"_s));
    QVERIFY2(second.exitStatus() == QProcess::NormalExit && second.exitCode() == 0, qPrintable(failures.join(u'\n')));
    // An exit code of 0 alone does not show which tests ran. The pass line of the last row proves
    // that the child took the second class and got to its end.
    QVERIFY2(output.contains(u"PASS   : SecondSessionStartTest::saveGoesIntoTheFolder(F8)"_s), qPrintable(output));
}

// The second start: the start-up question's "Open a session", the sessions
// panel's Save button and F8 each start in the folder chosen, and what they
// save shows in the panel.
class SecondSessionStartTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void startupQuestionOpensASessionOfTheFolder();
    void saveGoesIntoTheFolder_data();
    void saveGoesIntoTheFolder();

private:
    CSessionsPanel *ShownPanel(QWidget *page);
    static QStringList Listed(CSessionsPanel *panel);

    MainFrameFixture m_fixture;
    // Shared with the prompt's handler, which sets it during initTestCase; the first test reads it
    // later.
    std::shared_ptr<bool> m_asked = std::make_shared<bool>(false);
    std::shared_ptr<DialogSeen> m_startDialog;
};

void SecondSessionStartTest::initTestCase()
{
    QVERIFY(m_fixture.loadStoredData());
    CSessionFile kept;
    WinMsgCom::TalUrl page;
    page.SetHref(m_fixture.url("/b"));
    kept.AddUrl(page);
    // Written before the frame is built, since the file dialog answered during the start has to
    // find a session to open.
    QVERIFY(kept.Save(OwnFolder() + u"/kept.tal"_s));
    auto asked = m_asked;
    // Both handlers are set before buildFrame, which brings up the prompt and, after its answer,
    // the file dialog. Set later, they would leave the start waiting for a person.
    WhenModal<CStartupPromptDlg>(this, [asked](CStartupPromptDlg *prompt) {
        *asked = true;
        prompt->Choice(GeneralOptions::OpenSession)->click();
        prompt->accept();
    });
    m_startDialog = TypeIntoFileDialog(this, OwnFolder() + u"/kept.tal"_s);
    QVERIFY(m_fixture.buildFrame());
}

void SecondSessionStartTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
}

// Ctrl+G on the page brings the sessions page forward, unless it is.
CSessionsPanel *SecondSessionStartTest::ShownPanel(QWidget *page)
{
    // The panel is looked up afresh at each poll and counts only when it is visible and its tree
    // has a root. The key is sent only if that is not yet so, and null comes back when the time
    // runs out.
    CMainFrame *frame = m_fixture.frame();
    const auto shown = [frame] {
        auto *panel = frame->findChild<CSessionsPanel *>();
        return panel && panel->isVisible() && panel->Tree()->RootItem() ? panel : nullptr;
    };
    if (!shown())
        QTest::keyClick(page, Qt::Key_G, Qt::ControlModifier);
    return QTest::qWaitFor([&] { return shown() != nullptr; }, FolderLoadTimeoutMs) ? shown() : nullptr;
}

// Reads the first column of the root's direct children, without going deeper. A tree without a
// root gives an empty list.
QStringList SecondSessionStartTest::Listed(CSessionsPanel *panel)
{
    QStringList labels;
    QTreeWidgetItem *root = panel->Tree()->RootItem();
    for (int i = 0; root && i < root->childCount(); ++i)
        labels << root->child(i)->text(0);
    return labels;
}

void SecondSessionStartTest::startupQuestionOpensASessionOfTheFolder()
{
    QVERIFY(*m_asked);
    QVERIFY(m_startDialog->shown);
    QCOMPARE(m_startDialog->folder, OwnFolder());
    // A request for /b shows that the session's page was really opened, not just that the dialog
    // was accepted.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fixture.server().requestsFor("/b").isEmpty(), FolderLoadTimeoutMs);
}

void SecondSessionStartTest::saveGoesIntoTheFolder_data()
{
    // Each row saves under its own name, so the second cannot be satisfied by the file the first
    // one left.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("byKey");
    QTest::newRow("the panel's Save button") << u"from-panel"_s << false;
    QTest::newRow("F8") << u"from-key"_s << true;
}

void SecondSessionStartTest::saveGoesIntoTheFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, byKey);
    CWebFrame *window = m_fixture.openWindow(m_fixture.url("/c"));
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(PageLoaded(window->Thread()->WebView(), m_fixture.url("/c")), FolderLoadTimeoutMs);
    QWidget *browser = window->Thread()->WebView()->Browser();
    // The web view's focus proxy is the widget that takes the keys, when there is one; otherwise
    // they go to the browser widget itself.
    QWidget *page = browser->focusProxy() ? browser->focusProxy() : browser;
    CSessionsPanel *panel = ShownPanel(page);
    QVERIFY(panel);
    QTRY_VERIFY(Listed(panel).contains(u"kept"_s));

    const std::shared_ptr<DialogSeen> seen = TypeIntoFileDialog(this, name);
    if (byKey)
        QTest::keyClick(page, Qt::Key_F8);
    else
        QTest::mouseClick(panel->Button(CSessionsPanel::IDC_SAVE), Qt::LeftButton);
    QTRY_VERIFY(seen->shown);
    QCOMPARE(seen->folder, OwnFolder());
    // Waits for content and not just for the file to exist. Only the bare name was typed, so
    // from-key has to become from-key.tal in the folder chosen.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(OwnFolder() + u"/"_s + name + u".tal"_s).size() > 0, FolderLoadTimeoutMs);
    QTRY_VERIFY(Listed(panel).contains(name));
}

static int sessionFolderMain(int argc, char **argv)
{
    WebEngineArgs appArgs(argc, argv);
    // The program's own application class: it serves the keys of every window.
    CBrowserApplication app(appArgs.Count(), appArgs.Values());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    if (qEnvironmentVariableIsSet(SessionStartVariable)) {
        // Only the presence of the variable counts, not its value. The application object above is
        // created first because both test classes work with widgets.
        SecondSessionStartTest second;
        return QTest::qExec(&second, argc, argv);
    }
    SessionFolderTest first;
    return QTest::qExec(&first, argc, argv);
}
TALIRO_TEST_REGISTER(sessionFolderMain)

#include "tst_sessionfolder.moc"
