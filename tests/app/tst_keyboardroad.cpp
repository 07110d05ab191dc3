#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApplication.h"
#include "app/webwindow/CWebFrame.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/MessageBoxes.h"
#include "core/options/GeneralOptions.h"
#include "core/windows/MainFrameState.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

constexpr int NoticeTimeoutMs = 30000;

// The program's error list while it is shown; null otherwise.
CErrorMsgDlg *shownNotices()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (qstrcmp(window->metaObject()->className(), "CErrorMsgDlg") == 0 && window->isVisible())
            return static_cast<CErrorMsgDlg *>(window);
    }
    return nullptr;
}

} // namespace

// The keyboard of a person at the real main window: the notices that come
// while they work (a page the server does not deliver) take the keys, so
// Return or Escape closes them, and a notice that comes again is listed once.
class KeyboardRoadTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noticeTakesTheKeyboard_data();
    void noticeTakesTheKeyboard();
    void noticeThatComesAgainIsListedOnce();

private:
    // Opens the address in a new window; the notices once they list the
    // number of entries.
    CErrorMsgDlg *OpenAndWaitForNotices(const char *path, int entries);

    MainFrameFixture m_fixture;
};

void KeyboardRoadTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    SetTearingDown(false);
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    InstallMessageBoxHandlers();
    m_fixture.server().setResponse("/missing", 404, MainFrameFixture::page("Missing"));
    m_fixture.server().setResponse("/gone", 404, MainFrameFixture::page("Gone"));
    QVERIFY(m_fixture.buildFrame());
}

void KeyboardRoadTest::cleanupTestCase()
{
    QVERIFY(m_fixture.closeAllFrames());
    QVERIFY(m_fixture.endFrame(10000));
}

CErrorMsgDlg *KeyboardRoadTest::OpenAndWaitForNotices(const char *path, int entries)
{
    // The person works in the main window, as the desktop hands it back
    // once a notice has closed.
    m_fixture.frame()->activateWindow();
    if (!QTest::qWaitForWindowActive(m_fixture.frame()))
        return nullptr;
    if (!m_fixture.openWindow(m_fixture.url(path)))
        return nullptr;
    const auto listed = [path, entries] {
        const CErrorMsgDlg *notices = shownNotices();
        return notices && notices->Count() == entries && notices->EntryText(0).contains(QLatin1String(path));
    };
    return WaitUntil(listed, NoticeTimeoutMs) ? shownNotices() : nullptr;
}

void KeyboardRoadTest::noticeTakesTheKeyboard_data()
{
    QTest::addColumn<int>("key");
    // The list is open already, behind the main window the person went
    // back to, when the notice comes.
    QTest::addColumn<bool>("listOpen");
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    QTest::newRow("Return, list open behind") << int(Qt::Key_Return) << true;
    QTest::newRow("Escape, list open behind") << int(Qt::Key_Escape) << true;
}

void KeyboardRoadTest::noticeTakesTheKeyboard()
{
    QFETCH(int, key);
    QFETCH(bool, listOpen);
    if (listOpen)
        QVERIFY(OpenAndWaitForNotices("/gone", 1));
    CErrorMsgDlg *notices = OpenAndWaitForNotices("/missing", listOpen ? 2 : 1);
    QVERIFY(notices);
    QTRY_COMPARE(QApplication::focusWidget(), notices->GetDlgItem(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QVERIFY(!notices->IsShown());
    QVERIFY(m_fixture.closeAllFrames());
}

// The same page failing again is one entry, the newest; another page's
// failure is an entry of its own, and each takes the keyboard as it comes.
void KeyboardRoadTest::noticeThatComesAgainIsListedOnce()
{
    QVERIFY(OpenAndWaitForNotices("/missing", 1));
    QVERIFY(m_fixture.closeAllFrames());
    CErrorMsgDlg *notices = OpenAndWaitForNotices("/gone", 2);
    QVERIFY(notices);
    QVERIFY(m_fixture.closeAllFrames());
    QVERIFY(OpenAndWaitForNotices("/missing", 2));
    QVERIFY(notices->EntryText(1).contains(u"/gone"_s));
    QTRY_COMPARE(QApplication::focusWidget(), notices->GetDlgItem(1));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!notices->IsShown());
    QVERIFY(m_fixture.closeAllFrames());
}

TALIRO_WEBENGINE_TEST_MAIN_WITH(CBrowserApplication, KeyboardRoadTest)

#include "tst_keyboardroad.moc"
