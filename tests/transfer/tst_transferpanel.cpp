/*
 * Drives the transfer panel and its dialogs the way a person would, mostly with FakeOperation
 * objects whose bytes, end and failure the test decides, and with local HTTP and FTP servers where
 * pause and resume are at stake. A test adds an operation through AddTransfer, runs commands by
 * serial, and then compares the panel's row record, the list's model and the registry. Each test
 * gets a new panel from init, and cleanup drops it. Modal dialogs block their caller, so a
 * WhenModal callback is set up before the call that opens one. Options and hooks shared by the
 * whole program are put back after use.
 */
#include "tests/common/EventCount.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/PictureShape.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"
#include "tests/transfer/FakeOperation.h"

#include "controls/CDownloadMessageDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CReportCtrl.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/options/DownloadsOptions.h"
#include "core/records/CTalProperties.h"
#include "core/records/TalLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CAutoHideCaption.h"
#include "platform/Messenger.h"
#include "transfer/CDownloadStatusDlg.h"
#include "transfer/CFileTransferPanel.h"
#include "transfer/CFtpDownload.h"
#include "transfer/CHttpDownload.h"
#include "transfer/CNewDownloadDlg.h"
#include "transfer/CUnknownFileDlg.h"
#include "transfer/OpenTransferredFile.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferFolders.h"
#include "transfer/TransferMaker.h"
#include "transfer/TransferNotice.h"

#include <QCheckBox>
#include <QDir>
#include <QScopeGuard>
#include <QScrollBar>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace Menu = Command::TransferMenu;
// Pause and Resume belong to the panel class, the other commands to the Menu namespace. These
// short names let the tests mix both in one list.
constexpr int Pause = CFileTransferPanel::PauseCommand;
constexpr int Resume = CFileTransferPanel::ResumeCommand;

// The transfer panel with transfers the test drives, its menu commands, and
// the dialogs around it: the unknown-file question, New Download, and what
// opening a finished file asks.
class TransferPanelTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void rowFollowsItsTransfer();
    void newRowIsDrawnOnceWithItsStart_data();
    void newRowIsDrawnOnceWithItsStart();
    void aRowIsDrawnOnlyWhenItsCellsChange();
    void figuresShowWhole_data();
    void figuresShowWhole();
    void figureOutgrowingItsColumnWidensIt_data();
    void figureOutgrowingItsColumnWidensIt();
    void burstOfAddsScrollsOnceToTheNewest();
    void fromAndToFollowTheDirection();
    void rowsOfOneSuffixShareAPicture_data();
    void rowsOfOneSuffixShareAPicture();
    void failureEndsRowAndStartsWaiting();
    void onlyAFailedStartIsSaid_data();
    void onlyAFailedStartIsSaid();
    void cancelAndClear();
    void clearFinishedKeepsRunningRowsAndTheirSites();
    void menuFollowsTheRow();
    void rightClickMenuFollowsTheSpot_data();
    void rightClickMenuFollowsTheSpot();
    void restartReportsIntoItsRow();
    void pauseAndResumeFromTheRow();
    void ftpPauseAndResumeFromTheRow_data();
    void ftpPauseAndResumeFromTheRow();
    void unknownFileDialogChoices();
    void defaultFolderIsOfferedBeforeItExists();
    void defaultFolderIsOfferedWhenItCanBeMade_data();
    void defaultFolderIsOfferedWhenItCanBeMade();
    void newDownloadTakesItsAnswers();
    void newDownloadReopensWhereItWasLeft();
    void openAsksFirstForRiskyFiles_data();
    void openAsksFirstForRiskyFiles();
    void completionNoticeOffersItsFile();
    void completionNoticeFollowsTheDirection_data();
    void completionNoticeFollowsTheDirection();
    void statusWindowFollowsItsDownload();
    void siteRowOpensFolderAndTells();
    void floatingSizeSurvivesARestart();
    void collapsedPanelShowsOnlyItsStrip();

private:
    QString cell(quint32 serial, int column) const;
    QStringList shownCells(quint32 serial) const;
    QStringList cutFigures(quint32 serial) const;
    QStringList rowCells(quint32 serial) const;

    // The home is made once for all tests, the panel anew for each one. Declared in this order, a
    // panel still there at the end is destroyed before the home.
    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<CFileTransferPanel> m_panel;
};

void TransferPanelTest::initTestCase()
{
    // The home is made first, as in the other test class: InitDatabases must find it in place.
    m_home = std::make_unique<TestHome>();
    QVERIFY(Databases().InitDatabases());
}

void TransferPanelTest::init()
{
    // This init hides the one of the base class, so the base version is called by name and its
    // set-up still happens.
    TaliroTestCase::init();
    m_panel = std::make_unique<CFileTransferPanel>();
    // The answer false makes a second FTP transfer to a busy host wait in the queue. Tests that
    // need a waiting row rely on it, and no question comes up on the screen.
    m_panel->Registry().SetSameHostQuestion([](const QString &) { return false; });
}

// Runs after a failed test too. The option is put back here because statusWindowFollowsItsDownload
// sends downloads to their own window, and the tests after it look for them in the list.
void TransferPanelTest::cleanup()
{
    m_panel.reset();
    GetDownloadsOptions().SetStartDownload(DownloadsOptions::InTransferQueue);
}

// Hidden to its strip, the panel shows nothing of its list, also once the
// frame has laid it out again; expanded, the list is back.
void TransferPanelTest::collapsedPanelShowsOnlyItsStrip()
{
    // A frame and a panel of its own are used instead of m_panel, because the strip and the new
    // layout need a main window around the panel.
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    frame.resize(700, 500);
    auto *panel = new CFileTransferPanel;
    QVERIFY(panel->Create(&frame));
    panel->Registry().SetSameHostQuestion([](const QString &) { return false; });
    // Fixed answers replace the real pointer, foreground window, menu and focus, so that the panel
    // does not open or hide by itself because of where the mouse happens to be.
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [] { return false; };
    probe.foreground = [] { return true; };
    probe.menuTracking = [] { return false; };
    probe.focusWidget = [] { return nullptr; };
    panel->SetProbe(probe);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    panel->show();
    panel->SetAutoHide(true);
    for (int file = 0; file < 12; ++file) {
        auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
        QVERIFY(panel->AddTransfer(operation));
    }
    // The first argument of AutoHide tells the direction: false opens the panel, true folds it to
    // its strip. The height is waited for, since it may change only after the event loop has
    // turned.
    QVERIFY(panel->AutoHide(false, false, 1));
    QTRY_VERIFY(panel->height() > 60);
    QWidget *list = panel->findChild<QWidget *>(u"TransferList"_s);
    QVERIFY(list);
    QTRY_VERIFY(list->isVisible());

    QVERIFY(panel->AutoHide(true, false, 1));
    QTRY_COMPARE(panel->height(), int(CAutoHidePanel::MinDockedExtent));
    // A resized frame lays its docks out again, which could bring hidden children back. Once the
    // panel is as wide as the frame, that layout has happened and the check below means something.
    frame.resize(760, 520);
    QTRY_COMPARE(panel->width(), frame.width());
    // Gathers the class names of visible children, leaving out the caption and the dock's own
    // content widget. A failing compare then prints which part is showing, not just that one is.
    const auto shownParts = [panel] {
        QStringList shown;
        for (QWidget *part : panel->findChildren<QWidget *>()) {
            if (part->isVisible() && part != panel->Caption() && part != panel->widget())
                shown.append(QString::fromLatin1(part->metaObject()->className()));
        }
        return shown;
    };
    QCOMPARE(shownParts(), QStringList());

    QVERIFY(panel->AutoHide(false, false, 1));
    QTRY_VERIFY(list->isVisible());
    QTRY_VERIFY(panel->height() > 60);
}

// Makes the text from the panel's row record and not from the list, so it is what the list ought
// to show. A missing row gives a text that no real cell is compared with, and the compare fails
// without a null access.
QString TransferPanelTest::cell(quint32 serial, int column) const
{
    const CProgressObj *row = m_panel->Row(serial);
    return row ? TransferCells::Text(*row, column) : u"(no row)"_s;
}

// What the list itself holds in the row's cells.
QStringList TransferPanelTest::shownCells(quint32 serial) const
{
    const ReportModel &model = m_panel->List()->Model();
    // The list keeps the row's serial as item data. Item numbers shift when rows are cleared, so
    // the item is looked up by serial on each call.
    for (int item = 0; item < model.GetItemCount(); ++item) {
        if (model.GetItemData(item) != qintptr(serial))
            continue;
        QStringList cells;
        for (int column = 0; column < TransferCells::ColumnCount; ++column)
            cells.append(model.GetItemText(item, column));
        return cells;
    }
    return {};
}

// The row's figures the list shows cut short or other than the row's; the
// whole row when the list lacks it.
QStringList TransferPanelTest::cutFigures(quint32 serial) const
{
    const CReportCtrl *list = m_panel->List();
    const ReportModel &model = list->Model();
    for (int item = 0; item < model.GetItemCount(); ++item) {
        if (model.GetItemData(item) != qintptr(serial))
            continue;
        QStringList cut;
        // Runs from State to Size and so relies on the figure columns standing next to each other
        // in TransferCells.
        for (int column = TransferCells::State; column <= TransferCells::Size; ++column) {
            const QString text = model.GetItemText(item, column);
            // A figure counts as cut when the list holds another text than the row record or when
            // the text needs more room than its column has.
            if (text != cell(serial, column) || list->GetItemExtent(item, column) > list->GetSubItemWidth(column))
                cut.append(text);
        }
        return cut;
    }
    // With no such item the whole row is returned, so a compare with an empty list fails instead
    // of passing for a row that is not there.
    return rowCells(serial);
}

// The counterpart of shownCells, with the same columns in the same order, so that the two lists
// can be compared directly.
QStringList TransferPanelTest::rowCells(quint32 serial) const
{
    QStringList cells;
    for (int column = 0; column < TransferCells::ColumnCount; ++column)
        cells.append(cell(serial, column));
    return cells;
}

void TransferPanelTest::rowFollowsItsTransfer()
{
    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
    // The panel lets go of the operation when it finishes while the row stays. The watch shows the
    // first, the reads after Finish the second.
    QPointer<FakeOperation> watch(operation);
    const quint32 serial = operation->GetSerial();
    QVERIFY(m_panel->AddTransfer(operation));
    QVERIFY(m_panel->isVisible());
    ReportModel &model = m_panel->List()->Model();
    // One site row without "www." and the file row under it.
    QCOMPARE(model.GetItemCount(), 2);
    QCOMPARE(model.GetItemText(0, 0), u"site.example"_s);
    QCOMPARE(model.GetItemText(1, 0), u"file.bin"_s);
    QCOMPARE(m_panel->SelectedSerial(), serial);
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"Download: Connecting"_s);

    operation->Bytes(2048, 4096);
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"2 KB"_s);
    QCOMPARE(model.GetItemText(1, TransferCells::Percent), u"[ 50% ]"_s);

    // The last bytes alone do not end the transfer; Finish does, and the state and the picture of
    // the row change with it, before the event loop turns.
    operation->Bytes(4096, 4096);
    operation->Finish();
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"Done"_s);
    QCOMPARE(model.GetItemImage(1, TransferCells::State), int(TransferCells::DownloadDoneImage));
    QCOMPARE(m_panel->Registry().Count(), 0);
    // The deletion is only posted, so the event loop has to turn first; QTRY_VERIFY does that
    // while it waits. The row is read again afterwards because it must not depend on the deleted
    // operation.
    QTRY_VERIFY(watch.isNull());
    QCOMPARE(cell(serial, TransferCells::State), u"Done"_s);
}

// The three outcomes of a start. The expected return of AddTransfer is true for a queued transfer
// as well; it is false when the start was refused, and the row then gives the reason.
void TransferPanelTest::newRowIsDrawnOnceWithItsStart_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("startable");
    QTest::addColumn<bool>("added");
    QTest::addColumn<QString>("state");

    QTest::newRow("started") << int(CTalOperation::HttpKind) << true << true << u"Download: Connecting"_s;
    QTest::newRow("queued behind its site") << int(CTalOperation::FtpKind) << true << true << u"Waiting..."_s;
    QTest::newRow("refused") << int(CTalOperation::HttpKind) << false << false << u"Failed: refused"_s;
}

// The row of a new transfer is drawn once, with what its start made of it,
// however many reports the start sent; the last row added is in view at once.
void TransferPanelTest::newRowIsDrawnOnceWithItsStart()
{
    QFETCH(int, kind);
    QFETCH(bool, startable);
    QFETCH(bool, added);
    QFETCH(QString, state);
    // One FTP run on the site already, so that a second one waits.
    QVERIFY(m_panel->AddTransfer(new FakeOperation(CTalOperation::FtpKind, u"ftp.example"_s)));
    // Forty more rows fill the list, so the row added next would lie below the visible part if the
    // panel did not bring it into view.
    for (int i = 0; i < 40; ++i)
        QVERIFY(m_panel->AddTransfer(new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s)));
    const auto kindOf = CTalOperation::Kind(kind);
    // The FTP case goes to the host that is already busy and has to wait; the HTTP cases take a
    // host of their own.
    auto *operation = new FakeOperation(kindOf, kindOf == CTalOperation::FtpKind ? u"ftp.example"_s : u"a.example"_s,
                                        startable);
    const quint32 serial = operation->GetSerial();
    // The spy is made after the rows above were added and before the tested one, so the signals it
    // counts belong to that one add.
    QSignalSpy changed(m_panel.get(), &CFileTransferPanel::rowChanged);
    QCOMPARE(m_panel->AddTransfer(operation), added);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<quint32>(), serial);
    QCOMPARE(cell(serial, TransferCells::State), state);
    QCOMPARE(m_panel->SelectedSerial(), serial);
    // The file row is the last item made.
    CReportCtrl *list = m_panel->List();
    QVERIFY(list->IsItemVisible(list->Model().GetItemCount() - 1, true));
}

// Transfers added one after another in one turn of the event loop: the
// newest row is selected and in view as the panel tells it at once, and the
// list's scroll bar moves there once, when the loop turns.
void TransferPanelTest::burstOfAddsScrollsOnceToTheNewest()
{
    m_panel->resize(900, 300);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    CReportCtrl *list = m_panel->List();
    QScrollBar *bar = list->verticalScrollBar();
    // Nothing in the loop below turns the event loop, so the bar must not have moved by the end of
    // it. Scrolling at each add would make the count as high as 60 and slow down a long burst.
    QSignalSpy moved(bar, &QScrollBar::valueChanged);
    quint32 newest = 0;
    for (int i = 0; i < 60; ++i) {
        auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
        newest = operation->GetSerial();
        QVERIFY(m_panel->AddTransfer(operation));
    }
    QCOMPARE(moved.count(), 0);
    QCOMPARE(m_panel->SelectedSerial(), newest);
    const int item = list->Model().GetItemCount() - 1;
    QVERIFY(list->IsItemVisible(item, true));
    // Waiting turns the event loop and lets the delayed scroll happen. One change of value,
    // straight to the maximum, proves that the adds were gathered into one move.
    QTRY_VERIFY(bar->value() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(moved.count(), 1);
    QVERIFY(list->IsItemVisible(item, true));
    QCOMPARE(m_panel->SelectedSerial(), newest);
}

// The shared tick reports every running transfer; a row whose cells show
// the same texts is not drawn again, and every change reaches the list.
void TransferPanelTest::aRowIsDrawnOnlyWhenItsCellsChange()
{
    m_panel->resize(900, 300);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
    const quint32 serial = operation->GetSerial();
    // The signal comes with every tick of the running transfer. The first one is waited for and
    // the events are worked off, so that the paints of the new row are over before the counting
    // begins.
    QSignalSpy ticks(operation, &CTalOperation::progressChanged);
    QVERIFY(m_panel->AddTransfer(operation));
    QVERIFY(ticks.wait());
    QCoreApplication::processEvents();

    EventCount paints(QEvent::Paint);
    // A scrolling list draws on its viewport, so the paint events are counted there and not on the
    // list itself.
    paints.Watch(m_panel->List()->viewport());
    // No bytes yet: the row says it is connecting, tick after tick.
    for (int tick = 0; tick < 2; ++tick)
        QVERIFY(ticks.wait());
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);
    QCOMPARE(shownCells(serial), rowCells(serial));

    // Half of the bytes change the state and the percent, and now a paint has to follow. Without
    // this step the test would also pass for a list that is never drawn.
    operation->Bytes(2048, 4096);
    QTRY_VERIFY(paints.count > 0);
    QCOMPARE(shownCells(serial), rowCells(serial));
    QCOMPARE(shownCells(serial).at(TransferCells::Percent), u"[ 50% ]"_s);

    operation->Bytes(4096, 4096);
    // Checked straight after Finish, without turning the event loop: the last figures must reach
    // the list at once and not wait for another tick, which an ended transfer does not send.
    operation->Finish();
    QCOMPARE(shownCells(serial), rowCells(serial));
    QCOMPARE(shownCells(serial).at(TransferCells::State), GetLangString(Text::TransferDone));
}

// Small and large figures, running and paused. The large rows are 1.5 of 7 gigabytes, counted as
// 2^30 bytes, and exceed what a 32-bit number holds, so the factors are qint64 from the start.
void TransferPanelTest::figuresShowWhole_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    const qint64 giga = qint64(1) << 30;
    QTest::newRow("running, a few kilobytes") << false << qint64(3000) << qint64(9000);
    QTest::newRow("running, gigabytes") << false << 3 * giga / 2 << 7 * giga;
    QTest::newRow("paused after a few kilobytes") << true << qint64(3000) << qint64(9000);
    QTest::newRow("paused after gigabytes") << true << 3 * giga / 2 << 7 * giga;
}

// The state, percent, speed, time left and size of a row are read whole in
// the panel as it opens: no figure is cut short ("Pause: 1...").
void TransferPanelTest::figuresShowWhole()
{
    QFETCH(bool, paused);
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    m_panel->resize(900, 300);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
    const quint32 serial = operation->GetSerial();
    QVERIFY(m_panel->AddTransfer(operation));
    // The bytes come in two steps, for example 1500 and then 3000 of 9000, so that the figures of
    // a row already shown have to change.
    operation->Bytes(done / 2, total);
    operation->Bytes(done, total);
    if (paused)
        QVERIFY(m_panel->RunCommand(Pause, serial));
    // The stage is waited for first. A check made before the pause took effect would look at the
    // running texts and miss the longer paused ones.
    QTRY_COMPARE(m_panel->Row(serial)->stage, paused ? CProgressObj::Paused : CProgressObj::Running);
    QTRY_COMPARE(cutFigures(serial), QStringList());
}

void TransferPanelTest::figureOutgrowingItsColumnWidensIt_data()
{
    QTest::addColumn<bool>("narrowedByHand");
    QTest::newRow("column narrowed by hand") << true;
    QTest::newRow("list's font grown") << false;
}

// A figure no longer than the one before still widens its column when the
// column has become too narrow for it since: narrowed, or its font grown.
void TransferPanelTest::figureOutgrowingItsColumnWidensIt()
{
    QFETCH(bool, narrowedByHand);
    m_panel->resize(900, 300);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    CReportCtrl *list = m_panel->List();
    // The first figure widens the column to its own width, no more.
    list->SetColumnWidth(TransferCells::State, 8);
    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
    const quint32 serial = operation->GetSerial();
    QVERIFY(m_panel->AddTransfer(operation));
    // 3 of 9 KB now and 5 of 9 KB later give "3 KB" and "5 KB", two texts of the same length.
    operation->Bytes(3 * 1024, 9 * 1024);
    QTRY_COMPARE(cutFigures(serial), QStringList());
    // Two ways for a fitting column to become too narrow: it is set back to 8, or the font grows
    // to twice its size while the width stays.
    if (narrowedByHand) {
        list->SetColumnWidth(TransferCells::State, 8);
    } else {
        QFont larger = list->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        list->setFont(larger);
    }
    operation->Bytes(5 * 1024, 9 * 1024);
    // Makes sure of the case under test: the new text is no longer than the old one, so a panel
    // that compares text lengths alone would leave the column as it is.
    QCOMPARE(cell(serial, TransferCells::State).size(), u"3 KB"_s.size());
    QTRY_COMPARE(cutFigures(serial), QStringList());
}

// Expected to share are names whose part after the last dot is the same without regard to case:
// a.tar.gz counts as gz, "trailing." as having no suffix, and .bashrc as bashrc.
void TransferPanelTest::rowsOfOneSuffixShareAPicture_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("shared");
    QTest::newRow("same suffix") << u"a.txt"_s << u"b.txt"_s << true;
    QTest::newRow("suffix in capitals") << u"report.txt"_s << u"NOTES.TXT"_s << true;
    QTest::newRow("only the last suffix counts") << u"a.tar.gz"_s << u"b.gz"_s << true;
    QTest::newRow("no suffix and an empty one") << u"readme"_s << u"trailing."_s << true;
    QTest::newRow("a hidden file's name is its suffix") << u".bashrc"_s << u"x.bashrc"_s << true;
    QTest::newRow("other suffixes") << u"photo.png"_s << u"photo.txt"_s << false;
    QTest::newRow("no suffix and one") << u"readme"_s << u"readme.md"_s << false;
}

// The file rows show the picture of their suffix: rows of one suffix, in
// whatever case, share one.
void TransferPanelTest::rowsOfOneSuffixShareAPicture()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, shared);
    // Adds a transfer with the given file name and returns the picture number in its Name cell,
    // found by serial. A refused transfer or a missing row gives -2, which is no picture.
    const auto pictureOf = [this](const QString &name) {
        auto *operation = new FakeOperation(CTalOperation::HttpKind, u"www.site.example"_s);
        operation->SetLocal(u"/tmp"_s, name);
        const quint32 serial = operation->GetSerial();
        if (!m_panel->AddTransfer(operation))
            return -2;
        const ReportModel &model = m_panel->List()->Model();
        for (int item = 0; item < model.GetItemCount(); ++item) {
            if (model.GetItemData(item) == qintptr(serial))
                return model.GetItemImage(item, TransferCells::Name);
        }
        return -2;
    };
    // Both names go into the same panel one after the other, since sharing means that two rows of
    // one list carry the same picture number.
    const int picture = pictureOf(first);
    QVERIFY(picture >= 0);
    QCOMPARE(pictureOf(second) == picture, shared);
}

// A download comes from the address to the file, an upload from the file
// to the address: the row and its properties say so.
void TransferPanelTest::fromAndToFollowTheDirection()
{
    // The two FTP transfers go to different hosts. On one host the second would wait behind the
    // first.
    auto *download = new FakeOperation(CTalOperation::FtpKind, u"ftp.example"_s);
    auto *upload = new FakeOperation(CTalOperation::FtpKind, u"up.example"_s);
    upload->MakeUpload();
    const quint32 down = download->GetSerial();
    const quint32 up = upload->GetSerial();
    QVERIFY(m_panel->AddTransfer(download));
    QVERIFY(m_panel->AddTransfer(upload));
    const QString address = u"ftp://up.example/file.bin"_s;
    const QString file = u"/tmp/file.bin"_s;
    QCOMPARE(cell(down, TransferCells::From), u"ftp://ftp.example/file.bin"_s);
    QCOMPARE(cell(down, TransferCells::To), file);
    QCOMPARE(cell(up, TransferCells::From), file);
    QCOMPARE(cell(up, TransferCells::To), address);
    // The order of the labels and values is checked by position: the text gives To with the
    // address first, then From with the file. For a download the two values would change places.
    const QString shown = TransferCells::InformationText(*m_panel->Row(up));
    QVERIFY(shown.indexOf(file) > shown.indexOf(GetLangString(Text::TransferFrom)));
    QVERIFY(shown.indexOf(address) > shown.indexOf(GetLangString(Text::TransferTo)));
    QVERIFY(shown.indexOf(address) < shown.indexOf(GetLangString(Text::TransferFrom)));
}

void TransferPanelTest::failureEndsRowAndStartsWaiting()
{
    auto *first = new FakeOperation(CTalOperation::FtpKind, u"ftp.example"_s);
    auto *second = new FakeOperation(CTalOperation::FtpKind, u"ftp.example"_s);
    m_panel->AddTransfer(first);
    m_panel->AddTransfer(second);
    QCOMPARE(cell(second->GetSerial(), TransferCells::State), u"Waiting..."_s);
    // Item 0 is the site row, item 1 the first transfer and item 2 the waiting one.
    QCOMPARE(m_panel->List()->Model().GetItemImage(2, TransferCells::State), int(TransferCells::WaitingImage));

    const quint32 failed = first->GetSerial();
    // Unlike in the registry tests nobody calls Ended here. The panel hears of the failure itself,
    // passes it on, and the waiting transfer starts before Fail returns.
    first->Fail(u"550 No such file"_s);
    QCOMPARE(cell(failed, TransferCells::State), u"Failed: 550 No such file"_s);
    QCOMPARE(second->starts, 1);
    QCOMPARE(cell(second->GetSerial(), TransferCells::State), u"Download: Connecting"_s);

    // A transfer that cannot begin ends its row at once.
    auto *refused = new FakeOperation(CTalOperation::HttpKind, u"b.example"_s, false);
    const quint32 refusedSerial = refused->GetSerial();
    QVERIFY(!m_panel->AddTransfer(refused));
    QCOMPARE(cell(refusedSerial, TransferCells::State), u"Failed: refused"_s);
    // The one counted is second, which took over the host. The failed and the refused transfer
    // keep their rows but are no longer in the registry.
    QCOMPARE(m_panel->Registry().Count(), 1);
}

// In both cases AddTransfer returns false. They differ in the state of the row and in whether the
// main frame gets a text to show.
void TransferPanelTest::onlyAFailedStartIsSaid_data()
{
    QTest::addColumn<bool>("existingKept");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("said");

    QTest::newRow("start fails") << false << u"Failed: refused"_s << QStringList{u"refused"_s};
    QTest::newRow("existing file kept") << true << u"Cancelled"_s << QStringList{};
}

// The main frame is told why a transfer could not begin, and told nothing
// when the user chose not to replace a file.
void TransferPanelTest::onlyAFailedStartIsSaid()
{
    QFETCH(bool, existingKept);
    QFETCH(QString, state);
    QFETCH(QStringList, said);
    // The recorder stands in for the main frame and collects what is posted to its handle.
    MessageRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    QTemporaryDir folder;
    CTalOperation *operation = nullptr;
    if (existingKept) {
        QVERIFY(WriteFileBytes(folder.filePath(u"file.bin"_s), "mine"));
        auto *download = new CHttpDownload;
        // The file is in the folder already, so the download asks, and the answer Cancel ends it
        // as cancelled and not as failed. The bytes "mine" only have to be there.
        download->SetExistsQuestion([](const QString &) { return CTalOperation::Cancel; });
        QVERIFY(download->Init(u"http://127.0.0.1:9/file.bin"_s, folder.path()));
        operation = download;
    } else {
        operation = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s, false);
    }
    const quint32 serial = operation->GetSerial();
    QVERIFY(!m_panel->AddTransfer(operation));
    QCOMPARE(cell(serial, TransferCells::State), state);

    // Whatever the panel posted arrives before this mark.
    QVERIFY(Platform::Messenger::postMessage(frame.handle(), Message::MainFrame::FilesDownload, 0, 0));
    QTRY_COMPARE(frame.count(Message::MainFrame::FilesDownload), 1);
    QStringList texts;
    // The recorder keeps other messages as well, the mark among them, so the texts are taken from
    // the MessageBox ones alone.
    for (const MessageRecorder::Received &message : frame.received) {
        if (message.msg != Message::MainFrame::MessageBox)
            continue;
        const WinMsgCom::TakenRecord<ObjectWrapperEx::CStringEx> text(message.lParam);
        texts.append(text->GetString());
    }
    // Reset before the compare: a failing QCOMPARE leaves the function at once, and the target
    // would go on naming a recorder that is destroyed with it.
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, 0);
    QCOMPARE(texts, said);
}

void TransferPanelTest::cancelAndClear()
{
    auto *running = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    const quint32 serial = running->GetSerial();
    m_panel->AddTransfer(running);
    // A running row cannot be cleared. It has to end first, and RunCommand returns false for a
    // command the row does not allow.
    QVERIFY(!m_panel->RunCommand(Menu::Clear, serial));
    QVERIFY(m_panel->RunCommand(Menu::CancelTransfer, serial));
    // Cancelling stops the operation once and empties the registry, while the row stays to show
    // how the transfer ended.
    QCOMPARE(running->stops, 1);
    QCOMPARE(cell(serial, TransferCells::State), u"Cancelled"_s);
    QCOMPARE(m_panel->Registry().Count(), 0);

    // Clearing the last file of a site takes the site row too.
    QVERIFY(m_panel->RunCommand(Menu::Clear, serial));
    QVERIFY(!m_panel->Row(serial));
    QCOMPARE(m_panel->List()->Model().GetItemCount(), 0);
}

// Clear Finished takes every ended row at once, and a site only when none
// of its rows is left; the rows that stay keep their cells.
void TransferPanelTest::clearFinishedKeepsRunningRowsAndTheirSites()
{
    QList<FakeOperation *> operations;
    // Three transfers to one site and one to another, named file1.bin to file4.bin in order of
    // adding, so that the rows can be told apart later.
    for (const QString &host : {u"a.example"_s, u"a.example"_s, u"b.example"_s, u"a.example"_s}) {
        operations.append(new FakeOperation(CTalOperation::HttpKind, host));
        operations.last()->SetLocal(u"/tmp"_s, u"file%1.bin"_s.arg(operations.size()));
        QVERIFY(m_panel->AddTransfer(operations.last()));
    }
    const quint32 running = operations.at(1)->GetSerial();
    operations.at(0)->Finish();
    operations.at(2)->Fail(u"gone"_s);
    operations.at(3)->Finish();
    ReportModel &model = m_panel->List()->Model();
    // Two site rows and four file rows: the site rows count as items of the model too.
    QCOMPARE(model.GetItemCount(), 6);
    const QString state = cell(running, TransferCells::State);

    // The serials are still read from finished operations. That holds because they are deleted
    // later and the event loop has not turned since they ended.
    QVERIFY(m_panel->RunCommand(Menu::ClearFinished, operations.at(0)->GetSerial()));
    QCOMPARE(m_panel->Serials(), QList<quint32>{running});
    QStringList rows;
    // Walks the rows as they are seen and turns each into its item, since a row's place on the
    // screen and its item number need not agree.
    for (int row = 0; row < model.RowCount(); ++row)
        rows << model.GetItemText(model.RowToItem(row), 0);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments. The same is done wherever an expected list has more than one entry.
    QCOMPARE(rows, (QStringList{u"a.example"_s, u"file2.bin"_s}));
    QCOMPARE(model.GetItemData(model.RowToItem(1)), qintptr(running));
    QCOMPARE(cell(running, TransferCells::State), state);

    // The row left still finishes and clears as before.
    operations.at(1)->Finish();
    QVERIFY(m_panel->RunCommand(Menu::ClearFinished, running));
    QVERIFY(m_panel->Serials().isEmpty());
    QCOMPARE(model.GetItemCount(), 0);
}

void TransferPanelTest::menuFollowsTheRow()
{
    // The answers of the lambda below come in the order of this list, so the expected lists have
    // to follow it as well.
    const QList<int> commands{Menu::Open,           Menu::OpenFolder, Menu::NewDownload,    Menu::RestartUpload,
                              Menu::RestartDownload, Pause,      Resume,         Menu::CancelTransfer,
                              Menu::CancelAll,       Menu::Clear,      Menu::ClearFinished,  Menu::Properties};
    const auto enabled = [&](quint32 serial) {
        QList<int> on;
        for (const int command : commands) {
            if (m_panel->IsCommandEnabled(command, serial))
                on.append(command);
        }
        return on;
    };
    // Serial 0 stands for no row. New Download needs none and stays enabled.
    QCOMPARE(enabled(0), QList<int>{Menu::NewDownload});

    auto *operation = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    const quint32 serial = operation->GetSerial();
    m_panel->AddTransfer(operation);
    // Cancel All and Clear Finished are enabled as soon as a row is listed, whether or not there
    // is anything to cancel or clear. Open is missing because the file is not complete yet.
    QCOMPARE(enabled(serial), (QList<int>{Menu::OpenFolder, Menu::NewDownload, Menu::RestartDownload, Pause,
                                          Menu::CancelTransfer, Menu::CancelAll, Menu::ClearFinished,
                                          Menu::Properties}));
    // With rows listed but none under the menu, still only New Download.
    QCOMPARE(enabled(0), QList<int>{Menu::NewDownload});
    // Opened on the site row: its folder, its properties and the commands for every row.
    const quint32 site = quint32(m_panel->List()->Model().GetItemData(0));
    QCOMPARE(enabled(site), (QList<int>{Menu::OpenFolder, Menu::NewDownload, Menu::CancelAll, Menu::ClearFinished,
                                        Menu::Properties}));
    // Paused, the row offers to resume; resumed, to pause again.
    QVERIFY(m_panel->RunCommand(Pause, serial));
    QCOMPARE(m_panel->Row(serial)->stage, CProgressObj::Paused);
    QCOMPARE(enabled(serial), (QList<int>{Menu::OpenFolder, Menu::NewDownload, Menu::RestartDownload, Resume,
                                          Menu::CancelTransfer, Menu::CancelAll, Menu::ClearFinished,
                                          Menu::Properties}));
    // A paused row refuses a second Pause, just as it is missing from the list above; Resume then
    // brings the stage back to Running.
    QVERIFY(!m_panel->RunCommand(Pause, serial));
    QVERIFY(m_panel->RunCommand(Resume, serial));
    QCOMPARE(m_panel->Row(serial)->stage, CProgressObj::Running);
    QVERIFY(m_panel->IsCommandEnabled(Pause, serial));
    operation->Finish();
    // The finished row gains Open and Clear and loses Pause and Cancel, as there is no run left to
    // act on. Restart Download stays through all the stages.
    QCOMPARE(enabled(serial), (QList<int>{Menu::Open, Menu::OpenFolder, Menu::NewDownload, Menu::RestartDownload,
                                          Menu::CancelAll, Menu::Clear, Menu::ClearFinished, Menu::Properties}));
    QVERIFY(m_panel->RunCommand(Menu::ClearFinished, serial));
    QVERIFY(!m_panel->Row(serial));
    QCOMPARE(enabled(0), QList<int>{Menu::NewDownload});
}

void TransferPanelTest::rightClickMenuFollowsTheSpot_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("enabled");
    QTest::newRow("no row selected") << -1 << QList<int>{Menu::NewDownload};
    QTest::newRow("the site row") << 0
                                  << QList<int>{Menu::OpenFolder, Menu::NewDownload, Menu::CancelAll,
                                                Menu::ClearFinished, Menu::Properties};
    QTest::newRow("the file row") << 1
                                  << QList<int>{Menu::OpenFolder, Menu::NewDownload, Menu::RestartDownload, Pause,
                                                Menu::CancelTransfer, Menu::CancelAll, Menu::ClearFinished,
                                                Menu::Properties};
}

// A right click picks the row under the pointer (below the rows it keeps
// the selection, here none: the new row was unselected with Ctrl and a
// click), and the menu that opens enables what that row allows. Its Cancel
// shows the stop picture of the file menus, not the magnifier of Find.
void TransferPanelTest::rightClickMenuFollowsTheSpot()
{
    QFETCH(int, row);
    QFETCH(QList<int>, enabled);
    m_panel->resize(700, 300);
    // Adding a transfer shows the panel, so no show call is needed before waiting for the window.
    QVERIFY(m_panel->AddTransfer(new FakeOperation(CTalOperation::HttpKind, u"a.example"_s)));
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QWidget *viewport = m_panel->List()->viewport();
    const int rowHeight = m_panel->List()->GetRowHeight();
    // The middle of the wanted row, so with a row height of 20 the file row is hit at 20 + 10 =
    // 30. For -1 it is a spot just above the lower edge of the list.
    const QPoint spot(40, row < 0 ? viewport->height() - 5 : row * rowHeight + rowHeight / 2);
    // The list has two rows. If three row heights fit into the viewport, the low spot is sure to
    // lie on empty ground.
    QVERIFY(row >= 0 || 3 * rowHeight < viewport->height());
    if (row < 0) {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ControlModifier, QPoint(40, rowHeight + rowHeight / 2));
        QCOMPARE(m_panel->SelectedSerial(), 0u);
    }

    QList<int> shown;
    QImage cancelPicture;
    bool opened = false;
    QObject watch;
    // The watcher is set up before the click. It reads the open menu, notes the enabled commands
    // in menu order, and closes the menu again.
    WhenPopup<QMenu>(&watch, [&](QMenu *menu) {
        opened = true;
        for (QAction *action : menu->actions()) {
            if (action->data().toInt() == Menu::CancelTransfer)
                cancelPicture = action->icon().pixmap(16).toImage();
            if (!action->isSeparator() && action->isEnabled())
                shown.append(action->data().toInt());
        }
        menu->close();
    });
    // A press sent straight to the widget by QTest brings no context menu event with it, so one is
    // sent by hand between press and release.
    QTest::mousePress(viewport, Qt::RightButton, {}, spot);
    QContextMenuEvent click(QContextMenuEvent::Mouse, spot, viewport->mapToGlobal(spot));
    QApplication::sendEvent(viewport, &click);
    QTest::mouseRelease(viewport, Qt::RightButton, {}, spot);
    QVERIFY(opened);
    QCOMPARE(shown, enabled);
    const QImage stop(u":/gui/pictures/16/process-stop.png"_s);
    const QImage find(u":/gui/pictures/16/edit-find.png"_s);
    QVERIFY(!cancelPicture.isNull());
    // The icon may be drawn a little differently from the picture file, so the test asks which of
    // the two pictures it resembles more and not for equal pixels.
    QVERIFY(ShapeDistance(cancelPicture, stop) < ShapeDistance(cancelPicture, find));
}

// Restart Download begins the transfer again in its own row: the row keeps
// its place and its serial, and shows the new run from its beginning.
void TransferPanelTest::restartReportsIntoItsRow()
{
    QList<FakeOperation *> made;
    // Replaces the maker of HTTP transfers, so a restart gets a fake operation and no connection
    // is made. It takes host, folder and name from the request, which shows whether the row passed
    // them on.
    m_panel->SetHttpMaker([&](const TransferMaker::Request &request) -> CTalOperation * {
        made.append(new FakeOperation(CTalOperation::HttpKind, QUrl(request.url).host()));
        made.last()->SetLocal(request.folder, request.name);
        return made.last();
    });
    auto *first = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    first->SetLocal(u"/tmp"_s, u"report.txt"_s);
    const quint32 serial = first->GetSerial();
    QVERIFY(m_panel->AddTransfer(first));
    first->Bytes(4096, 4096);
    first->Finish();
    QCOMPARE(cell(serial, TransferCells::State), u"Done"_s);

    QVERIFY(m_panel->RunCommand(Menu::RestartDownload, serial));
    QCOMPARE(made.size(), 1);
    QCOMPARE(m_panel->Serials(), QList<quint32>{serial});
    const CProgressObj *row = m_panel->Row(serial);
    QVERIFY(row);
    // A row has two numbers: its own serial, which stays, and the serial of the run that reports
    // into it, which a restart changes. Commands go by the first.
    QCOMPARE(row->transfer, made.first()->GetSerial());
    QCOMPARE(row->stage, CProgressObj::Running);
    QCOMPARE(row->local, u"/tmp/report.txt"_s);
    ReportModel &model = m_panel->List()->Model();
    QCOMPARE(model.GetItemCount(), 2);
    QCOMPARE(model.GetItemData(1), qintptr(serial));
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"Download: Connecting"_s);

    // The new run's figures and its end reach the same row.
    made.first()->Bytes(1024, 4096);
    QCOMPARE(model.GetItemText(1, TransferCells::Percent), u"[ 25% ]"_s);
    made.first()->Bytes(4096, 4096);
    made.first()->Finish();
    QCOMPARE(model.GetItemText(1, TransferCells::State), u"Done"_s);
    QCOMPARE(m_panel->Registry().Count(), 0);
}

// A large download paused from its row keeps what it has; resumed from the
// row, it asks the server only for the rest and ends whole.
void TransferPanelTest::pauseAndResumeFromTheRow()
{
    LocalHttpServer server;
    QVERIFY(server.start());
    // One megabyte, sent slowly and with ranges allowed, so that the download is still under way
    // when the test pauses it and the server can send just the rest.
    const QByteArray body = SampleBody(1 << 20);
    LocalHttpServer::Response slow;
    slow.body = body;
    slow.ranges = true;
    slow.pace = 4096;
    server.setResponse("/large.bin", slow);
    QTemporaryDir folder;
    auto *download = new CHttpDownload;
    QVERIFY(download->Init(server.url(u"/large.bin"_s).toString(), folder.path(), QString()));
    const quint32 serial = download->GetSerial();
    QVERIFY(m_panel->AddTransfer(download));
    // Waits until a fair part has arrived, more than 100000 of 1048576 bytes, so that there is
    // something to keep and something left to fetch.
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->Row(serial) && m_panel->Row(serial)->doneBytes > 100000, 20000);

    QVERIFY(m_panel->IsCommandEnabled(Pause, serial));
    QVERIFY(!m_panel->IsCommandEnabled(Resume, serial));
    QVERIFY(m_panel->RunCommand(Pause, serial));
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Row(serial)->stage, CProgressObj::Paused, 10000);
    // The count is taken after the stage has become Paused, when no more bytes are added. The
    // request checked at the end must start exactly there.
    const qint64 kept = m_panel->Row(serial)->doneBytes;
    QVERIFY(kept > 0 && kept < body.size());
    QVERIFY(m_panel->IsCommandEnabled(Resume, serial));
    QVERIFY(!m_panel->IsCommandEnabled(Pause, serial));

    QVERIFY(m_panel->RunCommand(Resume, serial));
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Row(serial)->stage, CProgressObj::Done, 30000);
    // Comparing the whole content also finds bytes lost or written twice where the two parts meet.
    QCOMPARE(ReadFileBytes(m_panel->Row(serial)->local), body);
    // The last request must be open-ended from the kept size: with 131072 bytes kept the header
    // reads "bytes=131072-".
    QCOMPARE(server.requestsFor("/large.bin").last().headers.value("range"),
             "bytes=" + QByteArray::number(kept) + '-');
}

void TransferPanelTest::ftpPauseAndResumeFromTheRow_data()
{
    QTest::addColumn<bool>("restRefused");
    QTest::newRow("the server resumes") << false;
    QTest::newRow("the server cannot resume") << true;
}

// An FTP download pauses from its row and keeps its partial file; Resume
// asks the server for the rest (REST at the kept size) and appends it. A
// server that cannot resume sends the file again from its beginning into
// the emptied partial file, and the row says so. The file arrives whole.
void TransferPanelTest::ftpPauseAndResumeFromTheRow()
{
    QFETCH(bool, restRefused);
    QTemporaryDir serverRoot;
    const QByteArray body = SampleBody(1 << 20);
    // The file is served from a real folder, so it has to be written before the server is asked
    // for it.
    QVERIFY(WriteFileBytes(serverRoot.filePath(u"large.bin"_s), body));
    LocalFtpServer server;
    server.setRestRefused(restRefused);
    QVERIFY2(server.start(serverRoot.path(), LocalFtpServer::NoTls, 128 * 1024), qPrintable(server.errorText()));
    WinMsgCom::TalProperties::FtpLogin login;
    login.SetFtpHost(u"127.0.0.1"_s);
    // The port is read from the running server, so the login is filled in after start.
    login.SetPort(server.port());
    login.SetAnonymous(false);
    login.SetUsername(LocalFtpServer::userName());
    login.SetPassword(LocalFtpServer::password());
    QTemporaryDir folder;
    auto *download = new CFtpDownload;
    const FtpItem item{.location = u"/"_s, .name = u"large.bin"_s, .size = body.size(), .localName = {}};
    download->Init(login, folder.path(), {item}, true);
    const quint32 serial = download->GetSerial();
    QVERIFY(m_panel->AddTransfer(download));
    QTRY_VERIFY_WITH_TIMEOUT(m_panel->Row(serial) && m_panel->Row(serial)->doneBytes > 100000, 20000);

    QVERIFY(m_panel->IsCommandEnabled(Pause, serial));
    QVERIFY(!m_panel->IsCommandEnabled(Resume, serial));
    QVERIFY(m_panel->RunCommand(Pause, serial));
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Row(serial)->stage, CProgressObj::Paused, 10000);
    const qint64 kept = m_panel->Row(serial)->doneBytes;
    QVERIFY(kept > 0 && kept < body.size());
    // One partial file is expected, looked for among hidden files too. Its bytes must match the
    // size in the row, because that number is what Resume sends to the server.
    const QStringList parts = QDir(folder.path()).entryList({u"*.part"_s}, QDir::Files | QDir::Hidden);
    QCOMPARE(parts.size(), 1);
    QCOMPARE(ReadFileBytes(folder.filePath(parts.first())), body.left(kept));
    QVERIFY(m_panel->IsCommandEnabled(Resume, serial));
    QVERIFY(!m_panel->IsCommandEnabled(Pause, serial));

    QVERIFY(m_panel->RunCommand(Resume, serial));
    // The notice stands in the state cell only while the second run is going on, so it has to be
    // caught before waiting for Done.
    if (restRefused)
        QTRY_VERIFY_WITH_TIMEOUT(cell(serial, TransferCells::State).contains(u"from the beginning"_s), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Row(serial)->stage, CProgressObj::Done, 30000);
    QCOMPARE(ReadFileBytes(folder.filePath(u"large.bin"_s)), body);
    // Nothing but the finished file may remain: the partial file is gone under its own name.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"large.bin"_s});
    // 350 is the FTP reply that accepts REST and 502 the one for a command not implemented. With
    // 131072 bytes kept the log holds "REST 131072 350" or "REST 131072 502", so the resume is
    // asked for in both cases.
    const QString asked = u"REST %1 %2"_s.arg(kept).arg(restRefused ? 502 : 350);
    QVERIFY2(server.log().contains(asked), qPrintable(server.log()));
}

void TransferPanelTest::unknownFileDialogChoices()
{
    const QString url = u"http://127.0.0.1/setup.bin"_s;
    QString shownWhileOpen;
    // The choice of the default folder is kept by the class and not by a dialog, so it is set to a
    // known value before the first one opens.
    CUnknownFileDlg::SetDefaultDirectory(false);
    WhenModal<CUnknownFileDlg>(this, [&](CUnknownFileDlg *dialog) {
        shownWhileOpen = CUnknownFileDlg::GetShownUrl();
        QCOMPARE(static_cast<QLineEdit *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_URL))->text(), url);
        auto *save = static_cast<QRadioButton *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_SAVE));
        QVERIFY(save->isChecked());
        static_cast<QRadioButton *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_OPEN))->click();
        // The box can be ticked only when the default folder can be used. The result is therefore
        // read back after the dialog and not taken to be true.
        auto *box = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER));
        if (box->isEnabled())
            box->click();
        dialog->accept();
    });
    CUnknownFileDlg open;
    open.SetUrl(url);
    QCOMPARE(open.DoModal(), IDOK);
    QCOMPARE(open.GetChoice(), int(CUnknownFileDlg::OpenExternally));
    QCOMPARE(shownWhileOpen, url);
    // The shown address is held by the class while a dialog is open and is empty again once it has
    // closed.
    QVERIFY(CUnknownFileDlg::GetShownUrl().isEmpty());
    const bool defaultFolder = CUnknownFileDlg::IsDefaultDirectory();

    // The box keeps its state for the next dialog; Cancel answers IDCANCEL.
    bool carried = false;
    WhenModal<CUnknownFileDlg>(this, [&](CUnknownFileDlg *dialog) {
        carried = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER))
                      ->isChecked();
        dialog->reject();
    });
    CUnknownFileDlg cancelled;
    cancelled.SetUrl(url);
    QCOMPARE(cancelled.DoModal(), IDCANCEL);
    QCOMPARE(carried, defaultFolder);
    // The tick is carried over but the choice is not: the new dialog starts at saving, although
    // the one before was set to opening.
    QCOMPARE(cancelled.GetChoice(), int(CUnknownFileDlg::SaveFile));
}

// A fresh home has no download folder yet: the question still offers it,
// and choosing it makes the folder the file goes into.
void TransferPanelTest::defaultFolderIsOfferedBeforeItExists()
{
    QTemporaryDir home;
    const QString folder = home.filePath(u"Downloads"_s);
    // The options belong to the whole program, so the old path is kept and put back at the end.
    const QString kept = GetDownloadsOptions().GetDefaultPath();
    GetDownloadsOptions().SetDefaultPath(folder);
    bool offered = false;
    WhenModal<CUnknownFileDlg>(this, [&](CUnknownFileDlg *dialog) {
        auto *box = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER));
        offered = box->isEnabled();
        box->setChecked(true);
        dialog->accept();
    });
    CUnknownFileDlg question;
    question.SetUrl(u"http://127.0.0.1/setup.bin"_s);
    QCOMPARE(question.DoModal(), IDOK);
    QVERIFY(offered);
    QVERIFY(CUnknownFileDlg::IsDefaultDirectory());
    // Accepting the dialog makes nothing on the disk. The folder comes into being in
    // MakeDefaultFolder, which also returns its path.
    QVERIFY(!QFileInfo::exists(folder));
    QCOMPARE(TransferFolders::MakeDefaultFolder(), folder);
    QVERIFY(QFileInfo(folder).isDir());
    CUnknownFileDlg::SetDefaultDirectory(false);
    GetDownloadsOptions().SetDefaultPath(kept);
}

// The stored folder may end in a separator and lie under folders not made
// yet; the question offers it whenever it can be made, and only then.
void TransferPanelTest::defaultFolderIsOfferedWhenItCanBeMade_data()
{
    // The folders are relative to a new temporary home in which "there" is a folder and "file" a
    // plain file. A path through that file can never be made, whatever its ending.
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("offered");
    QTest::newRow("there") << u"there"_s << true;
    QTest::newRow("missing, ending in a separator") << u"Downloads/"_s << true;
    QTest::newRow("two folders missing") << u"new/Downloads"_s << true;
    QTest::newRow("two folders missing, ending in a separator") << u"new/Downloads/"_s << true;
    QTest::newRow("a file stands there") << u"file"_s << false;
    QTest::newRow("under a file") << u"file/Downloads/"_s << false;
}

void TransferPanelTest::defaultFolderIsOfferedWhenItCanBeMade()
{
    QFETCH(QString, folder);
    QFETCH(bool, offered);
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(u"there"_s));
    QVERIFY(WriteFileBytes(home.filePath(u"file"_s), "not a folder"));
    const QString kept = GetDownloadsOptions().GetDefaultPath();
    // Puts the path back on every way out, also when a check fails and leaves the function early.
    const auto restore = qScopeGuard([&] { GetDownloadsOptions().SetDefaultPath(kept); });
    GetDownloadsOptions().SetDefaultPath(home.path() + u'/' + folder);
    // Starts as the opposite of what is expected, so the compare fails if the dialog never opened.
    bool enabled = !offered;
    WhenModal<CUnknownFileDlg>(this, [&](CUnknownFileDlg *dialog) {
        enabled = DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER)->isEnabled();
        dialog->reject();
    });
    CUnknownFileDlg question;
    question.SetUrl(u"http://127.0.0.1/setup.bin"_s);
    QCOMPARE(question.DoModal(), IDCANCEL);
    QCOMPARE(enabled, offered);
    // The box, CanUseDefaultFolder and MakeDefaultFolder must agree. The last one answers with an
    // empty path when the folder cannot be made.
    QCOMPARE(TransferFolders::CanUseDefaultFolder(), offered);
    const QString made = TransferFolders::MakeDefaultFolder();
    QCOMPARE(!made.isEmpty(), offered);
    if (offered)
        QVERIFY(QFileInfo(home.path() + u'/' + folder).isDir());
}

void TransferPanelTest::newDownloadTakesItsAnswers()
{
    QTemporaryDir folder;
    QList<TransferMaker::Request> requests;
    // Keeps each request the panel makes from the dialog's answers, and hands back a fake so that
    // nothing is fetched.
    m_panel->SetHttpMaker([&](const TransferMaker::Request &request) -> CTalOperation * {
        requests.append(request);
        return new FakeOperation(CTalOperation::HttpKind, u"files.example"_s);
    });
    const auto answer = [&](const QString &url, bool login, const QString &user, const QString &password,
                            const QString &path) {
        // The callback takes copies of the answers, as it runs later, while OnNewDownload has the
        // dialog open.
        WhenModal<CNewDownloadDlg>(this, [=](CNewDownloadDlg *dialog) {
            static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_URL))->setText(url);
            auto *box = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_LOGIN));
            // A click turns the box over, so it is sent only when the box is not yet as wanted.
            if (box->isChecked() != login)
                box->click();
            static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_USER))->setText(user);
            static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_PASSWORD))->setText(password);
            static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_PATH))->setText(path);
            dialog->accept();
        });
        m_panel->OnNewDownload();
    };

    // A folder ending in "/" leaves the name to the download: the server's, else the address's.
    answer(u"http://files.example/dir/report.pdf"_s, true, u"ann"_s, u"secret"_s, folder.path() + u'/');
    QCOMPARE(requests.size(), 1);
    // The closing separator is taken off the folder, and since nothing follows it the name is
    // empty.
    QCOMPARE(requests[0].folder, folder.path());
    QCOMPARE(requests[0].name, QString());
    QCOMPARE(requests[0].userName, u"ann"_s);
    QCOMPARE(requests[0].password, u"secret"_s);

    // An emptied user name is taken as empty, and the last password is gone.
    QString passwordShown = u"(not shown)"_s;
    WhenModal<CNewDownloadDlg>(this, [&](CNewDownloadDlg *dialog) {
        passwordShown = static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_PASSWORD))->text();
        dialog->reject();
    });
    m_panel->OnNewDownload();
    QCOMPARE(passwordShown, QString());
    answer(u"http://files.example/b.zip"_s, true, QString(), u"other"_s, folder.filePath(u"saved.zip"_s));
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests[1].userName, QString());
    // Here the path has a last part, so it is split: the folder goes before it, and saved.zip
    // becomes the name in place of b.zip from the address.
    QCOMPARE(requests[1].name, u"saved.zip"_s);
}

// The New Download window comes back where the person left it, to the
// pixel, however often it is opened and closed.
void TransferPanelTest::newDownloadReopensWhereItWasLeft()
{
    QList<QPoint> corners;
    const auto escape = [&corners](QDialog *dialog) {
        // Takes the corner of the window without its frame, whereas pos and move count the frame
        // in. Mixing the two when storing and restoring would shift the window by the frame's size
        // at each opening.
        corners.append(dialog->geometry().topLeft());
        QTest::keyClick(dialog, Qt::Key_Escape);
    };
    WhenModal<CNewDownloadDlg>(this, [&corners](CNewDownloadDlg *dialog) {
        // Dragged aside by its caption.
        dialog->move(dialog->pos() + QPoint(37, 23));
        corners.append(dialog->geometry().topLeft());
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
    m_panel->OnNewDownload();
    // Opened twice more, because a small shift would add up from one showing to the next and show
    // in the third corner.
    for (int showing = 0; showing < 2; ++showing) {
        WhenModal<CNewDownloadDlg>(this, escape);
        m_panel->OnNewDownload();
    }
    QCOMPARE(corners.size(), 3);
    QCOMPARE(corners.at(1), corners.at(0));
    QCOMPARE(corners.at(2), corners.at(0));
}

// Name, content and permission each can be the reason to ask: plain words with the executable bit
// are asked about, and so are a program, a script and a launcher without it, and a type that is
// not known.
void TransferPanelTest::openAsksFirstForRiskyFiles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<bool>("asked");

    QTest::newRow("text") << u"notes.txt"_s << QByteArray("plain words\n") << false << false;
    QTest::newRow("picture") << u"photo.png"_s << QByteArray("\x89PNG\r\n\x1a\n", 8) << false << false;
    QTest::newRow("executable bit") << u"tool"_s << QByteArray("plain words\n") << true << true;
    // The literal is split after \x7f because a hex escape takes in all hex digits that follow,
    // and the E would become part of it.
    QTest::newRow("program without the bit") << u"setup.run"_s << QByteArray("\x7f" "ELF\x02\x01\x01", 7) << false
                                             << true;
    QTest::newRow("script") << u"install.sh"_s << QByteArray("#!/bin/sh\necho hi\n") << false << true;
    QTest::newRow("desktop launcher") << u"start.desktop"_s << QByteArray("[Desktop Entry]\nExec=x\n") << false
                                      << true;
    QTest::newRow("unknown type") << u"blob.qqq"_s << QByteArray("\x01\x02\x03\xff\xfe", 5) << false << true;
}

void TransferPanelTest::openAsksFirstForRiskyFiles()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, executable);
    QFETCH(bool, asked);

    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    QVERIFY(WriteFileBytes(path, bytes));
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    QStringList questions;
    QStringList opened;
    // The first answer is no. The lambda reads the variable by reference, so setting it later
    // changes the answer without a new hook.
    bool answer = false;
    TransferredFileOpener opener;
    opener.SetQuestion([&](const QString &file, QWidget *) {
        questions.append(file);
        return answer;
    });
    // Stands in for handing the file to the desktop, so no program is started by the test.
    // Returning true reports that it worked.
    opener.SetHand([&](const QString &file) {
        opened.append(file);
        return true;
    });

    // A harmless file is handed over without a question and Open returns true. For the others
    // there is one question, the no makes Open return false, and nothing is handed over.
    QCOMPARE(opener.Open(path), !asked);
    QCOMPARE(questions.size(), asked ? 1 : 0);
    QCOMPARE(opened.size(), asked ? 0 : 1);
    if (!asked)
        return;
    // Only a yes opens it, with the desktop's program.
    answer = true;
    QVERIFY(opener.Open(path));
    QCOMPARE(opened, QStringList{path});
}

void TransferPanelTest::completionNoticeOffersItsFile()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(u"notes.txt"_s);
    QVERIFY(WriteFileBytes(path, "words\n"));
    QStringList opened;
    // The click on the notice is expected to reach the opener of this panel, so the hand is
    // replaced there.
    m_panel->FileOpener().SetHand([&](const QString &file) {
        opened.append(file);
        return true;
    });
    GetDownloadsOptions().SetPromptComplete(true);

    CDownloadMessageDlg notice(nullptr, true);
    QVERIFY(notice.Show());
    CDownloadMessageDlg::MsgObj2 entry;
    entry.text = TransferNoticeText(u"http://a.example/notes.txt"_s, path, true, true);
    // The bare path goes along beside the shown text, in which it is only one line among others.
    entry.extraText = path;
    notice.AddMessage(entry);
    QVERIFY(notice.ShownText().startsWith(u"Download complete"_s));
    auto *openFile = static_cast<QPushButton *>(DialogTemplate::item(&notice, CDownloadMessageDlg::IDC_OPEN_FILE));
    QVERIFY(openFile->isEnabled());
    openFile->click();
    QCOMPARE(opened, QStringList{path});

    // "Do not tell me again" turns the notices off at once, and on again, and
    // the stored options say so too.
    auto *box = static_cast<QCheckBox *>(DialogTemplate::item(&notice, CDownloadMessageDlg::IDC_DO_NOT_TELL));
    QVERIFY(!box->isChecked());
    box->click();
    QVERIFY(!GetDownloadsOptions().IsPromptComplete());
    // The option in memory is set to the opposite before loading, so the value found afterwards
    // can only come from the store. The same is done the other way round after the second click.
    GetDownloadsOptions().SetPromptComplete(true);
    QVERIFY(LoadDownloadsOptions());
    QVERIFY(!GetDownloadsOptions().IsPromptComplete());
    box->click();
    QVERIFY(GetDownloadsOptions().IsPromptComplete());
    GetDownloadsOptions().SetPromptComplete(false);
    QVERIFY(LoadDownloadsOptions());
    QVERIFY(GetDownloadsOptions().IsPromptComplete());
    notice.Close();
}

// Success decides the heading alone. Which side is From depends on the direction, so a failed
// upload still goes from the file to the address.
void TransferPanelTest::completionNoticeFollowsTheDirection_data()
{
    QTest::addColumn<bool>("isDownload");
    QTest::addColumn<bool>("succeeded");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("fromAddress");
    QTest::newRow("download") << true << true << int(Text::DownloadComplete) << true;
    QTest::newRow("failed download") << true << false << int(Text::DownloadFailed) << true;
    QTest::newRow("upload") << false << true << int(Text::UploadComplete) << false;
    QTest::newRow("failed upload") << false << false << int(Text::UploadFailed) << false;
}

// An upload goes from the file to the address: the notice must not tell the
// person the file came down from the server.
void TransferPanelTest::completionNoticeFollowsTheDirection()
{
    QFETCH(bool, isDownload);
    QFETCH(bool, succeeded);
    QFETCH(int, result);
    QFETCH(bool, fromAddress);
    const QString address = u"ftp://walker@up.example/docs/up.txt"_s;
    const QString file = u"/tmp/up.txt"_s;
    const QString from = fromAddress ? address : file;
    const QString to = fromAddress ? file : address;
    // From comes first here, unlike in the properties text, where To leads. The address is shown
    // as given, with its user name.
    QCOMPARE(TransferNoticeText(address, file, isDownload, succeeded),
             GetLangString(result) + u"\n\n"_s + GetLangString(Text::TransferFrom) + u":\n"_s + from + u"\n\n"_s
                 + GetLangString(Text::TransferTo) + u":\n"_s + to);
}

void TransferPanelTest::statusWindowFollowsItsDownload()
{
    // Set before the first transfer is added, because it decides where a download shows itself;
    // cleanup puts it back.
    GetDownloadsOptions().SetStartDownload(DownloadsOptions::InDialog);
    // Finds the window by the serial of its download among the visible top-level windows, as a
    // window of another download or one already closed may still exist.
    const auto statusWindow = [](quint32 serial) -> CDownloadStatusDlg * {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<CDownloadStatusDlg *>(window);
            if (dialog && dialog->GetSerial() == serial && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    };
    // The dialog's texts stand partly in labels and partly in line edits, so the kind of control
    // is found out first.
    const auto text = [](CDownloadStatusDlg *dialog, int id) {
        QWidget *control = DialogTemplate::item(dialog, id);
        if (auto *label = qobject_cast<QLabel *>(control))
            return label->text();
        return static_cast<QLineEdit *>(control)->text();
    };

    auto *finishing = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    const quint32 serial = finishing->GetSerial();
    m_panel->AddTransfer(finishing);
    // The download shows in its own window, not in the list.
    QCOMPARE(m_panel->List()->Model().GetItemCount(), 0);
    CDownloadStatusDlg *dialog = statusWindow(serial);
    QVERIFY(dialog);
    // The path beside the label is the file's own, not its folder.
    QCOMPARE(text(dialog, CDownloadStatusDlg::IDC_PATH_LABEL), u"Download Path:"_s);
    QCOMPARE(text(dialog, CDownloadStatusDlg::IDC_LOCAL), u"/tmp/file.bin"_s);
    finishing->Bytes(2048, 4096);
    // The time before the brackets depends on how fast the test runs, so the end of the text is
    // compared: 2048 and 4096 bytes are 2 KB and 4 KB.
    QCOMPARE(text(dialog, CDownloadStatusDlg::IDC_TIME).endsWith(u"(2 KB / 4 KB)"_s), true);
    finishing->Finish();
    QCOMPARE(text(dialog, CDownloadStatusDlg::IDC_HEADING), u"Download complete"_s);
    QVERIFY(DialogTemplate::item(dialog, CDownloadStatusDlg::IDC_OPEN)->isEnabled());
    dialog->reject();

    // Closing the window of a running download stops it.
    auto *running = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    m_panel->AddTransfer(running);
    QPointer<CDownloadStatusDlg> second = statusWindow(running->GetSerial());
    QVERIFY(second);
    second->reject();
    QCOMPARE(running->stops, 1);
    // The window is not gone yet when reject returns; it is deleted once the event loop turns.
    QTRY_VERIFY(second.isNull());
}

// The site row above the files offers Open Folder and Properties, which
// tell about the site: its name, the size of its files together, their
// folder and the site's address; the row goes with its last file.
void TransferPanelTest::siteRowOpensFolderAndTells()
{
    auto *first = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    first->SetLocal(u"/tmp/in"_s, u"one.bin"_s);
    auto *second = new FakeOperation(CTalOperation::HttpKind, u"a.example"_s);
    second->SetLocal(u"/tmp/in"_s, u"two.bin"_s);
    m_panel->AddTransfer(first);
    m_panel->AddTransfer(second);
    first->Bytes(2048, 4096);
    // The total -1 means that the server did not tell the size, so the site can count only the
    // bytes that have come for this file.
    second->Bytes(1024, -1);
    ReportModel &model = m_panel->List()->Model();
    QCOMPARE(model.GetItemCount(), 3);
    const quint32 site = quint32(model.GetItemData(0));
    // The number must differ from 0, which stands for no row. Row knows file rows alone and finds
    // nothing under it, while RowOrSite finds both.
    QVERIFY(site != 0);
    QVERIFY(!m_panel->Row(site));
    QList<int> on;
    for (const int command : {Menu::Open, Menu::OpenFolder, Menu::RestartDownload, Menu::CancelTransfer, Menu::Clear,
                              Menu::Properties}) {
        if (m_panel->IsCommandEnabled(command, site))
            on.append(command);
    }
    QCOMPARE(on, (QList<int>{Menu::OpenFolder, Menu::Properties}));
    QStringList told;
    // The hook takes the place of the message box: it notes the text and answers OK, so no window
    // blocks the test. It is taken away right after the command.
    CMessageBox::SetAnswerHook([&](const QString &text, int) {
        told.append(text);
        return IDOK;
    });
    QVERIFY(m_panel->RunCommand(Menu::Properties, site));
    CMessageBox::SetAnswerHook(nullptr);
    QCOMPARE(told.size(), 1);
    const QStringList lines = told.first().split(u'\n');
    const auto line = [](int label, const QString &value) -> QString { return GetLangString(label) + u": "_s + value; };
    QCOMPARE(lines.value(0), line(Text::NameColumn, u"a.example"_s));
    // 4 KB of the one file of known size and the 1 KB come of the other.
    QCOMPARE(lines.value(1), line(Text::Size, u"5 KB"_s));
    QVERIFY(lines.contains(line(Text::TransferTo, u"/tmp/in"_s)));
    QVERIFY(lines.contains(line(Text::TransferFrom, u"http://a.example"_s)));
    // The site row goes with its last file.
    first->Finish();
    second->Finish();
    // The command works from the site row too. Both files have finished, so both rows go and the
    // site has nothing left to stand for.
    QVERIFY(m_panel->RunCommand(Menu::ClearFinished, site));
    QVERIFY(!m_panel->RowOrSite(site));
}

// The size the panel had floating comes back when it floats after a restart.
void TransferPanelTest::floatingSizeSurvivesARestart()
{
    const QSize floated(333, 222);
    {
        // The block ends the first frame and panel before the settings are loaded again, as a
        // restart would. The size has to get across through the saved database.
        QMainWindow frame;
        auto *panel = new CFileTransferPanel;
        QVERIFY(panel->Create(&frame));
        panel->setFloating(true);
        panel->resize(floated);
        panel->SaveSettings();
        QVERIFY(Databases().SaveDatabase(CDatabaseManager::Components, true));
    }
    QVERIFY(Databases().LoadDatabase(CDatabaseManager::Components));
    QMainWindow frame;
    auto *panel = new CFileTransferPanel;
    QVERIFY(panel->Create(&frame));
    // The new panel starts docked, so the size compared below is the one it takes on when it
    // floats.
    QVERIFY(!panel->isFloating());
    panel->setFloating(true);
    QCOMPARE(panel->size(), floated);
}

TALIRO_TEST_MAIN(TransferPanelTest)
#include "tst_transferpanel.moc"
