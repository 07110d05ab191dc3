/*
 * Runs downloads through the real main window against the fixture's server, and checks the saved
 * bytes, the row texts and the notices. The server's answers, the default folder and the web
 * hand-off are set up once, and the tests then share one frame and its transfer panel. A test arms
 * its dialog answers first, then starts the download by a link click or F4 and waits for a row
 * that has ended. Rows of earlier tests may still be listed, so the tests after the first note the
 * known serials beforehand and look for a new one.
 */
#include "tests/common/ChooseFile.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"
#include "tests/transfer/DownloadAnswers.h"
#include "tests/webview/PageLoaded.h"
#include "tests/webview/WebEngineTestMain.h"

#include "app/mainframe/CMainFrame.h"
#include "app/mainframe/FileDownload.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "controls/CDownloadMessageDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CReportCtrl.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MessageIds.h"
#include "core/messages/RecordPost.h"
#include "core/options/DownloadsOptions.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CTalOperation.h"
#include "transfer/CUnknownFileDlg.h"
#include "transfer/TransferCells.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebView.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Upper limit for one page load or one download. The waits end as soon as their condition holds,
// so a large value costs time only when a test is about to fail.
constexpr int LoadTimeoutMs = 30000;

} // namespace

// A person's download: a link on a page, the unknown-file question, and the
// row of the file transfer panel, in the real main window.
class TransferRoadTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase before the first test and cleanupTestCase after the last, and
    // runs the tests in the order declared here. The first test counts on a panel without earlier
    // rows, so it has to stay in front.
    void initTestCase();
    void cleanupTestCase();
    void pageLinkDownloadsThroughTheHandOff();
    void replacingAFileIsAskedOnlyByTheSaveDialog();
    void defaultFolderIsMadeWhenChosen();
    void newDownloadNamesTheFileAsTheServer_data();
    void newDownloadNamesTheFileAsTheServer();
    void restartedDownloadTellsItsEndAgain();

private:
    // Must be called before the click that starts the download. The answer runs later, from inside
    // the dialog's appearance, so the bool behind offered has to live until then.
    void answerQuestion(bool intoDefaultFolder, bool *offered = nullptr);
    // Takes the serials listed before the download was started; a list taken afterwards could
    // already hold the new row, which would then be passed over until the time runs out.
    const CProgressObj *waitForNewEndedRow(const QList<quint32> &before);
    CWebView *openPage(const QString &path);

    MainFrameFixture m_fixture;
    // Default folder for the whole run. A test that points the option elsewhere has to set it back
    // to this path.
    QTemporaryDir m_folder;
    // The bytes served for both report addresses, kept to compare with what lands on disk.
    QByteArray m_body;
};

void TransferRoadTest::initTestCase()
{
    // The order matters here: data first, then the answers, options and hand-off, and the frame
    // last, so that the window is built with all of them in place.
    QVERIFY(m_fixture.loadData());
    // 300 * 1024 + 17 gives 307217 bytes, which is no whole number of kilobytes, so a last partial
    // block is part of what the tests compare.
    m_body = SampleBody(300 * 1024 + 17);
    // The same path with and without the query gives two different names, report.pdf for the link
    // on the pages and report.txt for New Download, so a test can tell which answer it received.
    m_fixture.server().setResponse("/report?id=7", Attachment(m_body, "report.pdf"));
    m_fixture.server().setResponse("/report", Attachment(m_body, "report.txt"));
    m_fixture.server().setResponse("/files.html", 200,
                                   PageWithTitle("Files", BigLink("/report?id=7")));
    // Each test opens a page of its own, so none clicks on a page still loading.
    for (const char *path : {"/replace.html", "/fresh.html"})
        m_fixture.server().setResponse(path, 200, PageWithTitle("Files", BigLink("/report?id=7")));
    GetDownloadsOptions().SetDefaultPath(m_folder.path());
    // What the application does at start-up: the engine's downloads reach the hand-off.
    InstallWebHandOffs();
    QVERIFY(m_fixture.buildFrame());
}

void TransferRoadTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
}

// Posts the address to the frame as a Navigate message and then looks through the views of all
// frames until one has loaded it. The result is null when the time runs out, so callers check it
// before they use the page.
CWebView *TransferRoadTest::openPage(const QString &path)
{
    const QString url = m_fixture.server().url(path).toString();
    WinMsgCom::PostText(m_fixture.frame()->handle(), Message::Navigate, 0, url);
    CWebView *view = nullptr;
    WaitUntil(
        [&] {
            // The frames are asked for afresh on each pass, since the navigation is only posted
            // and the view that takes it may not exist yet. An entry may be null and is then
            // skipped.
            for (CWebFrame *frame : m_fixture.frames()) {
                auto *found = frame ? frame->findChild<CWebView *>() : nullptr;
                if (PageLoaded(found, url))
                    view = found;
            }
            return view != nullptr;
        },
        LoadTimeoutMs);
    return view;
}

// Clicks a link by script, lets the question save into the default folder, and checks the row, the
// file and the list of the panel.
void TransferRoadTest::pageLinkDownloadsThroughTheHandOff()
{
    CWebView *view = openPage(u"/files.html"_s);
    QVERIFY(view);
    bool asked = false;
    // Armed before the click, so that the answer is ready when the question opens. The flag tells
    // a download that was asked about from one that started without a question.
    WhenModal<CUnknownFileDlg>(this, [&](CUnknownFileDlg *dialog) {
        asked = true;
        SaveIntoDefaultFolder(dialog);
    });
    view->Page()->runJavaScript(u"document.getElementById('link').click();"_s);

    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    // Takes the first row that has ended in whatever way, not just a successful one. A failed
    // download therefore stops the wait at once and shows up in the comparison of the state text,
    // instead of using up the whole time limit.
    const auto doneRow = [&]() -> const CProgressObj * {
        for (const quint32 serial : panel->Serials()) {
            const CProgressObj *row = panel->Row(serial);
            if (row->IsEnded())
                return row;
        }
        return nullptr;
    };
    QVERIFY(WaitUntil([&] { return doneRow() != nullptr; }, LoadTimeoutMs));
    QVERIFY(asked);
    const CProgressObj *row = doneRow();
    QCOMPARE(TransferCells::StateText(*row), u"Done"_s);
    // The engine ran it, with the page's cookies and referrer.
    QCOMPARE(row->kind, int(CTalOperation::WebKind));
    QCOMPARE(row->local, m_folder.filePath(u"report.pdf"_s));
    QVERIFY(ReadFileBytes(row->local) == m_body);
    QVERIFY(panel->isVisible());
    // The site row and the file row, which shows it is done.
    ReportModel &model = panel->List()->Model();
    // The count of two holds because no other test has put rows into the panel before this one.
    QCOMPARE(model.GetItemCount(), 2);
    QCOMPARE(model.GetItemText(1, TransferCells::Name), u"report.pdf"_s);
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"Done"_s);
    QCOMPARE(panel->Registry().Count(), 0);
}

// Answers the next download question with Save, into the default folder or not;
// offered tells whether that folder could be chosen.
void TransferRoadTest::answerQuestion(bool intoDefaultFolder, bool *offered)
{
    WhenModal<CUnknownFileDlg>(this, [this, intoDefaultFolder, offered](CUnknownFileDlg *dialog) {
        // Save is chosen before the check box is read, so offered reports the box as it stands
        // with Save selected.
        static_cast<QRadioButton *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_SAVE))->click();
        auto *box = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER));
        if (offered)
            *offered = box->isEnabled();
        // A folder that is not offered cannot be answered for: no download then.
        if (intoDefaultFolder && !box->isEnabled()) {
            // Without a download no new row ends, so the caller's wait gives null and its check of
            // the row fails.
            dialog->reject();
            return;
        }
        // Clicks only when the box differs from what is wanted: a checked box with
        // intoDefaultFolder false gets one click and ends unchecked, a checked box with true is
        // left alone. A click also sends the signals a person's click would, which setChecked does
        // not do in full.
        if (box->isEnabled() && box->isChecked() != intoDefaultFolder)
            box->click();
        dialog->accept();
    });
}

// Looks for a row that has ended and whose serial is not in before. With 1 and 2 known and 1, 2
// and 3 listed, only row 3 can be returned. The result is null after the time limit, and it may be
// a failed download, so callers check both the pointer and the state.
const CProgressObj *TransferRoadTest::waitForNewEndedRow(const QList<quint32> &before)
{
    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    const CProgressObj *ended = nullptr;
    WaitUntil(
        [&] {
            for (const quint32 serial : panel->Serials()) {
                const CProgressObj *row = panel->Row(serial);
                if (!before.contains(serial) && row->IsEnded())
                    ended = row;
            }
            return ended != nullptr;
        },
        LoadTimeoutMs);
    return ended;
}

// A file that is there already: the save dialog asks whether to replace it,
// and once the person said yes the download is not asked about again.
void TransferRoadTest::replacingAFileIsAskedOnlyByTheSaveDialog()
{
    CWebView *view = openPage(u"/replace.html"_s);
    QVERIFY(view);
    QTemporaryDir target;
    const QString path = target.filePath(u"report.pdf"_s);
    QVERIFY(WriteFileBytes(path, "an older report"));
    int askedAgain = 0;
    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    // Stands in for the transfer's own question about an existing file. If it were asked, the
    // count would rise and Cancel would keep the download from ending as Done, so both checks
    // below would notice.
    panel->Questions().exists = [&](const QString &) {
        ++askedAgain;
        return CTalOperation::Cancel;
    };
    // The hook refers to a local counter, so it must be gone before this function returns, also
    // when a QVERIFY leaves early. The guard is declared after the counter and thus runs before
    // the counter dies; the QPointer covers a panel that has been deleted by then.
    const auto restore = qScopeGuard([kept = QPointer<CFileTransferPanel>(panel)] {
        if (kept)
            kept->Questions().exists = nullptr;
    });
    answerQuestion(false);
    QString replaceQuestion;
    // With the default folder declined, the save dialog follows the question. It is pointed at the
    // file that already exists.
    WhenModal<QFileDialog>(this, [&](QFileDialog *chooser) {
        chooser->setDirectory(target.path());
        ChooseFile(chooser, path);
        // Has to be armed before the accept below, because accepting an existing file is what
        // opens the replace question.
        WhenModal<QMessageBox>(this, [&](QMessageBox *box) {
            replaceQuestion = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        // QFileDialog declares accept as protected, while it is public in QDialog. The call is
        // virtual, so the file dialog's own version, with its check for an existing file, still
        // runs.
        static_cast<QDialog *>(chooser)->accept();
    });
    const QList<quint32> before = m_fixture.frame()->GetFileTransferPanel()->Serials();
    view->Page()->runJavaScript(u"document.getElementById('link').click();"_s);

    const CProgressObj *row = waitForNewEndedRow(before);
    QVERIFY(row);
    // A text was recorded only if the message box really appeared, so this proves that the person
    // was asked once by the dialog, while the zero below proves that the transfer did not ask as
    // well.
    QVERIFY(!replaceQuestion.isEmpty());
    QCOMPARE(askedAgain, 0);
    QCOMPARE(TransferCells::StateText(*row), u"Done"_s);
    QCOMPARE(row->local, path);
    QVERIFY(ReadFileBytes(path) == m_body);
}

// A default folder not made yet (stored with a trailing separator, under a
// folder not made either) is offered, and made when the download goes there.
void TransferRoadTest::defaultFolderIsMadeWhenChosen()
{
    CWebView *view = openPage(u"/fresh.html"_s);
    QVERIFY(view);
    QTemporaryDir home;
    const QString folder = home.filePath(u"new/Downloads"_s);
    GetDownloadsOptions().SetDefaultPath(folder + u'/');
    // Declared after the temporary folder, so the shared default path is back before that folder
    // is removed, and also when a check fails halfway.
    const auto restore = qScopeGuard([this] { GetDownloadsOptions().SetDefaultPath(m_folder.path()); });
    bool offered = false;
    answerQuestion(true, &offered);
    const QList<quint32> before = m_fixture.frame()->GetFileTransferPanel()->Serials();
    view->Page()->runJavaScript(u"document.getElementById('link').click();"_s);

    const CProgressObj *row = waitForNewEndedRow(before);
    QVERIFY(row);
    QVERIFY(offered);
    QCOMPARE(TransferCells::StateText(*row), u"Done"_s);
    // The path is expected with a single separator before the name, although the option was stored
    // with one at its end.
    QCOMPARE(row->local, QDir(folder).filePath(u"report.pdf"_s));
    QVERIFY(ReadFileBytes(row->local) == m_body);
}

void TransferRoadTest::newDownloadNamesTheFileAsTheServer_data()
{
    QTest::addColumn<QString>("saveTo");
    QTest::addColumn<QString>("saved");
    QTest::newRow("into a folder: the server's name") << QString() << u"report.txt"_s;
    QTest::newRow("a name of the person's own") << u"mine.dat"_s << u"mine.dat"_s;
}

// New Download (F4) of an address whose server names the file saves it
// under that name, as a link to the same address does; a name the person
// typed stays.
void TransferRoadTest::newDownloadNamesTheFileAsTheServer()
{
    QFETCH(QString, saveTo);
    QFETCH(QString, saved);
    QTemporaryDir target;
    const QString url = m_fixture.url("/report");
    // An empty saveTo hands the dialog the bare folder, which leaves the name to the server;
    // otherwise the full path with the person's name is given.
    const QString path = saveTo.isEmpty() ? target.path() : target.filePath(saveTo);
    WhenModal<CNewDownloadDlg>(this, [url, path](CNewDownloadDlg *dialog) { AnswerNewDownload(dialog, url, path); });
    const QList<quint32> before = m_fixture.frame()->GetFileTransferPanel()->Serials();
    QTest::keyClick(m_fixture.frame(), Qt::Key_F4);

    const CProgressObj *row = waitForNewEndedRow(before);
    QVERIFY(row);
    QCOMPARE(TransferCells::StateText(*row), u"Done"_s);
    QCOMPARE(row->name, saved);
    QCOMPARE(row->local, target.filePath(saved));
    QVERIFY(ReadFileBytes(row->local) == m_body);
    // The folder must hold this one file and nothing else, so a leftover under another name, such
    // as one taken from the address, fails the test too.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files), QStringList{saved});
}

namespace {

// The notices of the main frame's download-message window that name the file.
int NoticesOf(const QString &path)
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const auto *notices = qobject_cast<CDownloadMessageDlg *>(window);
        for (int i = 0; notices && i < notices->Count(); ++i)
            count += notices->EntryText(i).contains(path) ? 1 : 0;
    }
    return count;
}

} // namespace

// A finished download restarted from its row's menu runs again in that row
// and, once done, says so again: each run of it gives its notice.
void TransferRoadTest::restartedDownloadTellsItsEndAgain()
{
    // The notices counted below depend on this option, so it is set here and not left to its
    // default.
    GetDownloadsOptions().SetPromptComplete(true);
    QTemporaryDir target;
    const QString url = m_fixture.url("/report");
    WhenModal<CNewDownloadDlg>(this, [url, &target](CNewDownloadDlg *dialog) {
        AnswerNewDownload(dialog, url, target.path());
    });
    CFileTransferPanel *panel = m_fixture.frame()->GetFileTransferPanel();
    const QList<quint32> before = panel->Serials();
    QTest::keyClick(m_fixture.frame(), Qt::Key_F4);
    const CProgressObj *row = waitForNewEndedRow(before);
    QVERIFY(row);
    QCOMPARE(row->stage, CProgressObj::Done);
    // Serial, transfer number and path are copied now, because the restart reuses the row: the
    // serial stays the same while the transfer number changes.
    const quint32 serial = row->serial;
    const quint32 firstRun = row->transfer;
    const QString path = row->local;
    // Retried, since the notice may appear a little after the row has reached Done.
    QTRY_COMPARE(NoticesOf(path), 1);

    // The file is there: the restart's question is answered Replace.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDYES; });
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    CReportCtrl *list = panel->List();
    ReportModel &model = list->Model();
    // The list also holds site rows and may hold rows of earlier tests, so the item is found by
    // the serial stored as its data. It stays -1 when there is no match.
    int item = -1;
    for (int each = 0; each < model.GetItemCount(); ++each) {
        if (model.GetItemData(each) == qintptr(serial))
            item = each;
    }
    QVERIFY(item >= 0);
    // The click needs a point inside the viewport, so the row is scrolled into view before its
    // rectangle is taken. Items and displayed rows are numbered separately, hence GetRowOfItem.
    QVERIFY(list->EnsureVisible(item, true));
    QWidget *viewport = list->viewport();
    const QPoint spot(40, list->GetRowRect(model.GetRowOfItem(item)).center().y());
    QVERIFY(viewport->rect().contains(spot));
    bool restarted = false;
    QObject watch;
    // Armed before the menu is opened. An action that is present but disabled does not count; the
    // menu is then closed, so that the test goes on to fail at the check of restarted.
    WhenPopup<QMenu>(&watch, [&restarted](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            if (action->data().toInt() == Command::TransferMenu::RestartDownload && action->isEnabled()) {
                restarted = true;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    QTest::mousePress(viewport, Qt::RightButton, {}, spot);
    // The context menu event is sent by hand, because a mouse press made by QTest on a widget does
    // not produce one. The check right after it expects the menu to have been answered while the
    // event was being handled.
    QContextMenuEvent click(QContextMenuEvent::Mouse, spot, viewport->mapToGlobal(spot));
    QApplication::sendEvent(viewport, &click);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, spot);
    QVERIFY(restarted);

    QVERIFY(WaitUntil(
        [&] {
            const CProgressObj *again = panel->Row(serial);
            // Done alone would be true at once from the first run, so the transfer number must
            // have changed as well. The row is looked up again on each pass and may be null.
            return again && again->transfer != firstRun && again->stage == CProgressObj::Done;
        },
        LoadTimeoutMs));
    QVERIFY(ReadFileBytes(path) == m_body);
    // The first notice is still listed, so the second run brings the count to two.
    QTRY_COMPARE(NoticesOf(path), 2);
}

// Supplies main with the browser's own application class. The moc include after it is needed
// because a class with Q_OBJECT is defined in a source file and not in a header.
TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, TransferRoadTest)
#include "tst_transferroad.moc"
