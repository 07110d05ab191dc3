#include "app/mainframe/CMainFrame.h"
#include "app/shell/CBrowserApp.h"
#include "core/options/AutoCompleteOptions.h"
#include "core/options/COptionsModel.h"
#include "core/options/GeneralOptions.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MainFrameState.h"
#include "gui/CAddressBar.h"
#include "gui/CToolbarPanel.h"
#include "tests/common/MainFrameFixture.h"
#include "tests/common/ProgramPhase.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QApplication>
#include <QPointer>
#include <QtTest>

using namespace Qt::StringLiterals;

// Typed addresses in the real main frame, through the program's exit and a
// new start on the same data folder.
class TypedAddressesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void storedAutoCompleteSectionChangesNothing();

private:
    QStringList TypedAddresses() const;

    MainFrameFixture m_fixture;
};

void TypedAddressesTest::initTestCase()
{
    QVERIFY(m_fixture.loadData());
    // The data folder holds an auto-complete section, as an older run left
    // it: addresses cleared at exit, no completion of typed addresses.
    AutoCompleteOptions &section = GetAutoCompleteOptions();
    section.SetAutoClearWhenExit(true);
    section.SetWebAddress(false);
    QVERIFY(section.Save());
    section.Reset();
    GetGeneralOptions().SetStartupOption(GeneralOptions::NoOpen);
    QVERIFY(GetGeneralOptions().Save());
    QVERIFY(SaveDatabase(CDatabaseManager::Gui, true));
    // The program's own start-up load.
    QVERIFY(CRegistry::LoadEnvironment(CBrowserApp::LoadStartOptions()));
    QVERIFY(m_fixture.buildFrame());
}

void TypedAddressesTest::cleanupTestCase()
{
    if (m_fixture.frame())
        QVERIFY(m_fixture.closeAllFrames());
}

QStringList TypedAddressesTest::TypedAddresses() const
{
    QStringList addresses;
    for (const WinMsgCom::TalUrl &url : m_fixture.frame()->GetToolbarPanel()->GetAddressBar()->GetUrlList())
        addresses << url.GetHref();
    return addresses;
}

// The section changes nothing: completion stays on, and the address typed
// before the exit is offered again after the new start.
void TypedAddressesTest::storedAutoCompleteSectionChangesNothing()
{
    QVERIFY(CRegistry::IsWebAddressAutoComplete());
    const QString address = m_fixture.url("/a");
    // The address as the bar's list keeps it.
    const QString typed = CAddressBar::NormalizeUrl(address);
    m_fixture.typeAddress(address);
    QTRY_VERIFY2_WITH_TIMEOUT(TypedAddresses().contains(typed), qPrintable(TypedAddresses().join(u'\n')), 30000);

    // The program's own closing road, then a start that reads only the files.
    QVERIFY(m_fixture.endFrame(30000));
    SetTearingDown(false);
    QVERIFY(Databases().InitDatabases());
    QVERIFY(CRegistry::LoadEnvironment(CBrowserApp::LoadStartOptions()));
    QVERIFY(m_fixture.buildFrame());

    QVERIFY2(TypedAddresses().contains(typed), qPrintable(TypedAddresses().join(u'\n')));
    QVERIFY(CRegistry::IsWebAddressAutoComplete());
    QVERIFY(!CRegistry::IsAutoClearWhenExit());
}

TALIRO_WEBENGINE_TEST_MAIN(TypedAddressesTest)
#include "tst_typedaddresses.moc"
