#include "app/mainframe/CMainFrame.h"
#include "app/shell/CExitQDlg.h"
#include "app/webwindow/CWebFrame.h"
#include "app/webwindow/CWebThread.h"
#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/MessageBoxes.h"
#include "core/messages/MainFrameMessages.h"
#include "core/options/GeneralOptions.h"
#include "core/program/ErrorLog.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/windows/MainFrameState.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/SaveSessionFile.h"
#include "platform/Messenger.h"
#include "platform/Registry.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/SessionAddresses.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/WebEngineArgs.h"
#include "webview/CWebView.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextCursor>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Which part a process of this test plays: unset in the test itself, which
// starts the program's parts in processes of their own under the preloaded
// library that makes the disk refuse writes.
const char RoleVariable[] = "TALIRO_TEST_DISK_ROLE";
const char RefusedNames[] = "TALIRO_REFUSE_NAMES";

const QString SessionName = u"kept.tal"_s;
const QString ShortcutName = u"Kept page.url"_s;
const QString FolderValueKey = u"HKEY_CURRENT_USER\\Software\\Moravel\\Taliro Pro\\Favorites"_s;

QString DataFile(const QString &name)
{
    return qEnvironmentVariable("TALIRO_HOME") + u'/' + name;
}

QString SessionPath()
{
    return DataFile(u"sessions/"_s + SessionName);
}

QString ChosenFavouritesFolder()
{
    return DataFile(u"chosen-favourites"_s);
}

WinMsgCom::TalUrlList Windows(const QStringList &addresses)
{
    WinMsgCom::TalUrlList windows;
    for (const QString &address : addresses) {
        WinMsgCom::TalUrl url;
        url.SetHref(address);
        windows.Insert(url, -1);
    }
    return windows;
}

// Every file of the data folder that a write killed or refused could have
// left plain: a "<name>.XXXXXX" temporary.
QStringList Temporaries(const QString &folder)
{
    static const QRegularExpression temporary(u"\\.[A-Za-z0-9]{6}$"_s);
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = QFileInfo(path).fileName();
        if (temporary.match(name).hasMatch() && !name.startsWith(u"registry.json.lock"_s)
            && (name.contains(u".tal."_s) || name.contains(u".url."_s) || name.contains(u".json."_s)))
            found.append(path);
    }
    return found;
}

QString RegistryFileValue(const QString &key, const QString &name)
{
    const QJsonObject keys =
        QJsonDocument::fromJson(ReadFileBytes(DataFile(u"registry.json"_s))).object().value(u"keys"_s).toObject();
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0)
            return it.value().toObject().value(name).toObject().value(u"data"_s).toString();
    }
    return {};
}

// Runs this test again in a process of its own, in the role given, with the
// preloaded library; its output when it passed, else the test fails.
QString RunRole(const char *role, const QMap<QString, QString> &extra)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(RoleVariable), QString::fromLatin1(role));
    environment.insert(u"LD_PRELOAD"_s, QStringLiteral(TALIRO_REFUSE_WRITES_LIBRARY));
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), TestProgram::Arguments({}));
    if (!child.waitForStarted() || !child.waitForFinished(240000))
        return u"the %1 process did not end"_s.arg(QString::fromLatin1(role));
    const QString output = QString::fromLocal8Bit(child.readAll());
    return output + u"\nexit status %1, code %2"_s.arg(int(child.exitStatus())).arg(child.exitCode());
}

bool Passed(const QString &output)
{
    return output.endsWith(u"exit status 0, code 0"_s) && output.contains(u"Totals:"_s)
           && output.contains(u" 0 failed"_s);
}

} // namespace

// The writers outside the databases, each made to fail as a full and as a
// read-only disk fails: the session files (the previous session and one the
// person saves), the settings registry and a favourite's shortcut file. The
// program's parts run in processes of their own; between them, the files
// on the disk are what a restart finds.
class DiskRefusalTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void refusedWritesKeepTheFilesAndSaveOnceTheDiskTakesThem_data();
    void refusedWritesKeepTheFilesAndSaveOnceTheDiskTakesThem();
    void killedSessionSaveLeavesNothingPlainAfterTheNextStart();
    void exitOnAFullDiskAsksToSaveAgain_data();
    void exitOnAFullDiskAsksToSaveAgain();
};

void DiskRefusalTest::refusedWritesKeepTheFilesAndSaveOnceTheDiskTakesThem_data()
{
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("words");
    QTest::newRow("full disk") << u"ENOSPC"_s << u"is full (No space left on device). Free some space on that disk."_s;
    QTest::newRow("read-only disk") << u"EROFS"_s << u"is read-only (its disk takes no writes)"_s;
}

void DiskRefusalTest::refusedWritesKeepTheFilesAndSaveOnceTheDiskTakesThem()
{
    QFETCH(QString, error);
    QFETCH(QString, words);
    TestHome home;
    const QString output = RunRole("refused", {{u"TALIRO_REFUSE_ERROR"_s, error}, {u"TALIRO_REFUSE_WORDS"_s, words}});
    QVERIFY2(Passed(output), qPrintable(output));

    // A restart's view of the disk: what the person did while it refused
    // was written once it took writes again, and nothing is left plain.
    const QStringList both{u"http://first.example/"_s, u"http://second.example/"_s};
    QStringList windows = SessionAddresses(DataFile(u"default.tal"_s));
    windows.sort();
    QCOMPARE(windows.size(), 2);
    QVERIFY(windows.at(0).endsWith(u"/a"_s) && windows.at(1).endsWith(u"/b"_s));
    QCOMPARE(SessionAddresses(SessionPath()), both);
    QCOMPARE(RegistryFileValue(FolderValueKey, u"Folder"_s), ChosenFavouritesFolder());
    QVERIFY(ReadFileBytes(ChosenFavouritesFolder() + u'/' + ShortcutName).contains("URL=http://second.example/"));
    const QStringList left = Temporaries(home.dataFolder());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(u'\n')));
}

// A session save killed at its write, before its rename: the saved file
// keeps what it held, and the next start removes the plain temporary the
// kill left in the sessions folder, with those of the previous session,
// the registry and a favourite's shortcut; a file of the person's own of a
// like name stays.
void DiskRefusalTest::killedSessionSaveLeavesNothingPlainAfterTheNextStart()
{
    TestHome home;
    QVERIFY(QDir().mkpath(DataFile(u"sessions"_s)));
    CSessionFile before;
    before.AddUrl(Windows({u"http://first.example/"_s}).GetList().front());
    QVERIFY(before.Save(SessionPath()));
    const QByteArray saved = ReadFileBytes(SessionPath());
    const QString own = DataFile(u"sessions/notes.tal.backup"_s);
    QVERIFY(WriteFileBytes(own, "mine"));

    const QString killed = RunRole("killed", {{QString::fromLatin1(RefusedNames), SessionName}, {u"TALIRO_REFUSE_KILL"_s, u"1"_s}});
    QVERIFY2(killed.contains(u"exit status 1"_s), qPrintable(killed));
    QStringList left = Temporaries(home.dataFolder());
    left.removeAll(own);
    QCOMPARE(left.size(), 1);
    QVERIFY2(left.first().contains(u"/sessions/kept.tal."_s), qPrintable(left.first()));
    QCOMPARE(ReadFileBytes(SessionPath()), saved);

    // What killed writes of the other writers left, as a file system
    // without unnamed temporaries leaves them.
    const QByteArray sessionStart = saved.left(24);
    QVERIFY(WriteFileBytes(DataFile(u"default.tal.Qq1Ww2"_s), sessionStart));
    QVERIFY(WriteFileBytes(DataFile(u"sessions/older.tal.Zz9Yy8"_s), sessionStart));
    QVERIFY(QDir().mkpath(DataFile(u"favorites/Work"_s)));
    QVERIFY(WriteFileBytes(DataFile(u"favorites/Work/Page.url.Aa1Bb2"_s), "[InternetShortcut]\r\nURL=http://a"));
    QVERIFY(WriteFileBytes(DataFile(u"registry.json.Rr5Tt6"_s), "{\n    \"keys\""));
    QCOMPARE(Temporaries(home.dataFolder()).size(), 6);

    const QString started = RunRole("start", {});
    QVERIFY2(Passed(started), qPrintable(started));
    const QStringList after = Temporaries(home.dataFolder());
    QVERIFY2(after == QStringList{own}, qPrintable(after.join(u'\n')));
    QCOMPARE(ReadFileBytes(SessionPath()), saved);
    QCOMPARE(ReadFileBytes(own), QByteArray("mine"));
}

void DiskRefusalTest::exitOnAFullDiskAsksToSaveAgain_data()
{
    QTest::addColumn<QString>("answer");
    // What the next start tells; empty when the person was told at the close.
    QTest::addColumn<QString>("report");
    QTest::newRow("room freed, saved again") << u"retry"_s << QString();
    QTest::newRow("ended without the changes") << u"end"_s << QString();
    QTest::newRow("a logout ends the question") << u"logout"_s
                                                << u"When Taliro Pro last ended, the disk that holds its data folder"_s;
}

// The person asks for the end while the disk is full and refuses every file
// the close writes: the close says the disk is full and what the person made
// that keeps what was saved before (in the person's words, never a file's
// name), and offers to save again once there is room or to end without those
// changes, in a box that shows it all with its choices. Either way the files
// are never left empty or short.
void DiskRefusalTest::exitOnAFullDiskAsksToSaveAgain()
{
    QFETCH(QString, answer);
    QFETCH(QString, report);
    TestHome home;
    const QString output = RunRole("exit", {{u"TALIRO_CLOSE_ANSWER"_s, answer}});
    QVERIFY2(Passed(output), qPrintable(output));
    const QString told = QString::fromUtf8(ReadFileBytes(DataFile(u"lastrun.txt"_s)));
    if (report.isEmpty())
        QCOMPARE(told, QString());
    else
        QVERIFY2(told.contains(report) && told.contains(u"was full"_s) && told.contains(u"the typed addresses"_s)
                     && !told.contains(u"-dbu"_s),
                 qPrintable(told));
}

// The program under a disk that refuses, then takes writes again.
class RefusedDiskStart : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void refusedThenTaken();

private:
    void IdleSave();
    void WaitForAddress(CWebFrame *window);
    QStringList BoxesTelling(const QString &name) const;

    MainFrameFixture m_fixture;
    CMainFrame *m_frame = nullptr;
    QStringList m_boxes;
};

void RefusedDiskStart::initTestCase()
{
    // As the program's start installs them: what tells the person.
    InstallMessageBoxHandlers();
    QVERIFY(m_fixture.loadStoredData());
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenPrevious);
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes << text;
        return IDOK;
    });
    QVERIFY(m_fixture.buildFrame());
    m_frame = m_fixture.frame();
}

void RefusedDiskStart::cleanupTestCase()
{
    if (m_frame) {
        QVERIFY(m_fixture.endFrame(30000));
    }
    CMessageBox::SetAnswerHook(nullptr);
}

void RefusedDiskStart::IdleSave()
{
    Platform::Messenger::sendMessage(m_frame->handle(), Message::MainFrame::IdleSave, 0, 0);
    QCoreApplication::processEvents();
}

QStringList RefusedDiskStart::BoxesTelling(const QString &name) const
{
    QStringList told;
    for (const QString &box : m_boxes) {
        if (box.contains(name))
            told << box;
    }
    return told;
}

void RefusedDiskStart::WaitForAddress(CWebFrame *window)
{
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(!window->Thread()->WebView()->GetLocationURL().isEmpty(), 15000);
}

void RefusedDiskStart::refusedThenTaken()
{
    const QString words = qEnvironmentVariable("TALIRO_REFUSE_WORDS");
    const QString first = u"http://first.example/"_s;
    const QString second = u"http://second.example/"_s;
    const QString previous = CSessionFile::GetDefaultSessionPath();
    const QString shortcut = ChosenFavouritesFolder() + u'/' + ShortcutName;

    // What the disk took before it refused.
    WaitForAddress(m_fixture.openWindow(m_fixture.url("/a")));
    IdleSave();
    QVERIFY(SaveSessionFile(Windows({first}), SessionPath()));
    CFavouritesStore &store = CFavouritesStore::Shared();
    QVERIFY(store.Load());
    WinMsgCom::CFileProperties favourite;
    favourite.SetName(u"Kept page"_s);
    favourite.SetHref(first);
    const QModelIndex index = store.InsertRecord(favourite, store.RootIndex());
    QVERIFY(index.isValid());
    QVERIFY(QDir().mkpath(ChosenFavouritesFolder()));
    QCOMPARE(store.Export(index, ChosenFavouritesFolder()), 1);
    QCOMPARE(SessionAddresses(previous), QStringList{m_fixture.url("/a")});
    QVERIFY2(m_boxes.isEmpty(), qPrintable(m_boxes.join(u'\n')));
    const QByteArray previousBytes = ReadFileBytes(previous);
    const QByteArray sessionBytes = ReadFileBytes(SessionPath());
    const QByteArray shortcutBytes = ReadFileBytes(shortcut);
    const QByteArray registryBytes = ReadFileBytes(Platform::Registry::filePath());

    // The disk refuses: a second window, saved twice on idle, the session
    // saved with both, the favourites folder chosen, the favourite changed
    // and exported again.
    qputenv(RefusedNames, (u"default.tal,registry.json,"_s + SessionName + u',' + ShortcutName).toUtf8());
    WaitForAddress(m_fixture.openWindow(m_fixture.url("/b")));
    IdleSave();
    IdleSave();
    QVERIFY(!SaveSessionFile(Windows({first, second}), SessionPath()));
    QVERIFY(!CFavouritesStore::SetFavouritesFolder(ChosenFavouritesFolder()));
    favourite.SetHref(second);
    QVERIFY(store.UpdateRecord(index, favourite));
    QCOMPARE(store.Export(index, ChosenFavouritesFolder()), 0);

    // Nothing on the disk changed, and each refusal was told in words, once.
    QCOMPARE(ReadFileBytes(previous), previousBytes);
    QCOMPARE(ReadFileBytes(SessionPath()), sessionBytes);
    QCOMPARE(ReadFileBytes(shortcut), shortcutBytes);
    QCOMPARE(ReadFileBytes(Platform::Registry::filePath()), registryBytes);
    for (const QString &name : {u"default.tal"_s, SessionName, u"registry.json"_s, ShortcutName}) {
        QTRY_COMPARE_WITH_TIMEOUT(BoxesTelling(name).size(), 1, 10000);
        QVERIFY2(BoxesTelling(name).first().contains(words), qPrintable(BoxesTelling(name).first()));
        const QStringList logged = ErrorLog::Lines().filter(name);
        QVERIFY2(!logged.isEmpty() && logged.first().contains(words), qPrintable(ErrorLog::Lines().join(u'\n')));
    }
    QVERIFY(BoxesTelling(u"default.tal"_s).first().contains(u"The previous session keeps the windows saved before."_s));
    // What the person set holds meanwhile.
    QCOMPARE(CFavouritesStore::FavouritesFolder(), ChosenFavouritesFolder());

    // The disk takes writes again: the next saves write everything; the
    // close that follows writes the previous session once more.
    qunsetenv(RefusedNames);
    IdleSave();
    QVERIFY(SaveSessionFile(Windows({first, second}), SessionPath()));
    QCOMPARE(store.Export(index, ChosenFavouritesFolder()), 1);
    QStringList windows = SessionAddresses(previous);
    windows.sort();
    QCOMPARE(windows, (QStringList{m_fixture.url("/a"), m_fixture.url("/b")}));
}

// The person ends the program while the disk refuses the typed addresses' file.
class FullDiskExit : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void askedWhatToDo();

private:
    MainFrameFixture m_fixture;
};

void FullDiskExit::askedWhatToDo()
{
    const QString answer = qEnvironmentVariable("TALIRO_CLOSE_ANSWER");
    InstallMessageBoxHandlers();
    QVERIFY(m_fixture.loadStoredData());
    SetTearingDown(false);
    // The close saves the open windows as well.
    GetGeneralOptions().SetStartupOption(GeneralOptions::OpenPrevious);
    CExitQDlg::SetProgramChoice(CExitQDlg::Exit);
    QVERIFY(m_fixture.buildFrame());
    CMainFrame *frame = m_fixture.frame();
    const QString addresses = Databases().GetPath(CDatabaseManager::Address);
    // The typed addresses keep an address without its "http://".
    const auto holds = [](const QByteArray &bytes, const QString &url) {
        const QString kept = url.mid(url.indexOf(u"//"_s) + 2);
        return bytes.contains(QByteArray(reinterpret_cast<const char *>(kept.utf16()), kept.size() * 2));
    };
    const QString saved = m_fixture.url("/a");
    m_fixture.typeAddress(saved);
    QTRY_VERIFY_WITH_TIMEOUT((Platform::Messenger::sendMessage(frame->handle(), Message::MainFrame::IdleSave, 0, 0),
                              holds(ReadFileBytes(addresses), saved)),
                             15000);
    const QByteArray savedBytes = ReadFileBytes(addresses);

    // The disk fills: an address that only the close would save.
    QStringList everyFile{u"default.tal"_s};
    for (int type = 1; type <= CDatabaseManager::Count; ++type)
        everyFile << CDatabaseManager::GetName(type) + u".taldb"_s;
    qputenv(RefusedNames, everyFile.join(u',').toUtf8());
    const QString unsaved = m_fixture.url("/b");
    m_fixture.typeAddress(unsaved);
    QStringList asked;
    QByteArray whileAsked;
    QPointer<CMainFrame> closing(m_fixture.releaseFrame());
    CMessageBox::SetAnswerHook([&](const QString &text, int style) {
        if (!text.contains(u"cannot save before it ends"_s))
            return IDOK;
        asked << text + u" (buttons %1)"_s.arg(style & 0xF);
        whileAsked = ReadFileBytes(addresses);
        // The end comes while the question is open: whatever the box
        // returns, the close goes on without asking again.
        if (answer == u"logout"_s)
            closing->EndProgram(ProgramEnd::Asker::Signal);
        // Room was freed.
        if (answer == u"retry"_s)
            qunsetenv(RefusedNames);
        // The box itself shows, as the person meets it.
        return 0;
    });
    // Read as a person reads it on a common small screen: the whole text
    // and its choices, with nothing to scroll to.
    QString shownWhole;
    WhenModal<CMessageBox>(this, [&](CMessageBox *box) {
        auto *edit = qobject_cast<QPlainTextEdit *>(box->GetDlgItem(CMessageBox::IDC_TEXT));
        QTextCursor end = edit->textCursor();
        end.movePosition(QTextCursor::End);
        QStringList faults;
        if (box->HasScrollBar() || edit->cursorRect(end).bottom() >= edit->viewport()->height())
            faults << u"the text does not show whole"_s;
        if (box->frameGeometry().width() > 1024 || box->frameGeometry().height() > 768)
            faults << u"the box is larger than 1024x768"_s;
        QPushButton *retry = box->Button(CMessageBox::IDC_BUTTON2);
        QPushButton *cancel = box->Button(CMessageBox::IDC_BUTTON3);
        if (!retry->isVisible() || QString(retry->text()).remove(u'&') != u"Retry"_s || !cancel->isVisible()
            || QString(cancel->text()).remove(u'&') != u"Cancel"_s)
            faults << u"Retry and Cancel are not both shown"_s;
        shownWhole = faults.isEmpty() ? edit->toPlainText() : faults.join(u"; "_s) + u": "_s + edit->toPlainText();
        (answer == u"end"_s ? cancel : retry)->click();
    });
    // The hook holds this function's locals: it goes with them, however the function ends.
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook(nullptr); });
    WhenModal<CExitQDlg>(this, [](CExitQDlg *question) { question->accept(); });
    closing->OnCommand(Command::Exit);
    QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), 30000);

    QCOMPARE(asked.size(), 1);
    const QString question = asked.first();
    QVERIFY2(question.contains(u"is full"_s) && question.endsWith(u"(buttons %1)"_s.arg(MB_RETRYCANCEL)),
             qPrintable(question));
    // What the person made, never a file's name; what each choice does.
    QVERIFY2(question.contains(u"the typed addresses"_s) && question.contains(u"the open windows"_s)
                 && !question.contains(u"-dbu"_s) && !question.contains(u".tal"_s)
                 && question.contains(u"Retry to save again"_s) && question.contains(u"Cancel to end without"_s),
             qPrintable(question));
    QVERIFY2(shownWhole.startsWith(u"Taliro Pro cannot save before it ends"_s), qPrintable(shownWhole));
    // The file keeps what was saved before while the person decides.
    QCOMPARE(whileAsked, savedBytes);
    const QByteArray after = ReadFileBytes(addresses);
    if (answer == u"retry"_s)
        QVERIFY(holds(after, unsaved));
    else
        QCOMPARE(after, savedBytes);
}

// A session save that the preloaded library kills at its write.
class KilledSaveStart : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void saveIsKilled();
};

void KilledSaveStart::saveIsKilled()
{
    CSessionFile session;
    session.AddUrl(Windows({u"http://second.example/"_s}).GetList().front());
    session.Save(SessionPath());
    QFAIL("the save was not killed");
}

// A start on the data folder the killed save left.
class NextStart : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void starts();

private:
    MainFrameFixture m_fixture;
};

void NextStart::starts()
{
    QVERIFY(m_fixture.loadStoredData());
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(m_fixture.buildFrame());
    QVERIFY(m_fixture.endFrame(30000));
}

static int diskRefusalMain(int argc, char **argv)
{
    WebEngineArgs appArgs(argc, argv);
    QApplication app(appArgs.Count(), appArgs.Values());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QTEST_SET_MAIN_SOURCE_PATH
    const QByteArray role = qgetenv(RoleVariable);
    if (role == "refused") {
        RefusedDiskStart test;
        return QTest::qExec(&test, argc, argv);
    }
    if (role == "exit") {
        FullDiskExit test;
        return QTest::qExec(&test, argc, argv);
    }
    if (role == "killed") {
        KilledSaveStart test;
        return QTest::qExec(&test, argc, argv);
    }
    if (role == "start") {
        NextStart test;
        return QTest::qExec(&test, argc, argv);
    }
    DiskRefusalTest test;
    return QTest::qExec(&test, argc, argv);
}
TALIRO_TEST_REGISTER(diskRefusalMain)

#include "tst_diskrefusal.moc"
