/*
 * Tests the downloads page and the proxy dialog behind it, from the global options record to the
 * controls and back. Page tests fill the record, build a page and apply or click it; dialog tests
 * hand a proxy group straight to the dialog and read the outcome from its fields, its result code
 * or its group. The dialog is modal and blocks its caller, so what a test does inside it is queued
 * beforehand with onProxyDialog. Message boxes are answered by a hook that collects their texts
 * for the test to compare.
 */
#include "controls/CMessageBox.h"
#include "controls/CProxyIP2Dlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/OptionsSaveGate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "core/windows/MainFrameState.h"
#include "options/CDownloadsOptionsPage.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/options/OptionsPageProbe.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Runs the action on the proxy dialog once it is open.
void onProxyDialog(std::function<void(CProxyIP2Dlg *)> action)
{
    // The zero timer fires in the dialog's own event loop, so this has to be called before the
    // click or DoModal that opens the dialog. The action must also close the dialog, or the
    // blocked call does not return.
    QTimer::singleShot(0, [action] {
        auto *dialog = qobject_cast<CProxyIP2Dlg *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        action(dialog);
    });
}

QLineEdit *edit(QWidget *dialog, int id)
{
    return qobject_cast<QLineEdit *>(DialogTemplate::item(dialog, id));
}

} // namespace

// The Downloads page and the proxy dialog it opens.
class DownloadsPageTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void silentModeKeptUntilChosen();
    void newFolderCreatedOnApply();
    void proxyBoxOpensDialog_data();
    void proxyBoxOpensDialog();
    void dialogStartsFromGroup();
    void dialogRefusesBadPort_data();
    void dialogRefusesBadPort();
    void sameForAllCopiesFirstValid();
    void protocolOffResetsFields();

private:
    QScopedPointer<TestHome> m_home;
    // Texts of the message boxes shown in the current test, in order. init empties it, so a test
    // can compare the whole list.
    QStringList m_boxes;
};

void DownloadsPageTest::initTestCase()
{
    m_home.reset(new TestHome);
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    // Lets saving depend on the start-up flag, which these tests leave alone.
    SetOptionsSaveGate(&IsStartupInProgress);
}

void DownloadsPageTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    GetDownloadsOptions().Reset();
    m_boxes.clear();
    // Answering OK at once keeps a message box from blocking the test.
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return IDOK;
    });
}

// The hook holds a pointer to this object, and the record is global, so neither is left set after
// a test.
void DownloadsPageTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    GetDownloadsOptions().Reset();
}

void DownloadsPageTest::silentModeKeptUntilChosen()
{
    GetDownloadsOptions().SetStartDownload(DownloadsOptions::Silent);
    CDownloadsOptionsPage page;
    QVERIFY(item<QRadioButton>(&page, CDownloadsOptionsPage::IDC_IN_QUEUE)->isChecked());
    QVERIFY(item<QRadioButton>(&page, CDownloadsOptionsPage::IDC_SILENT)->isHidden());
    QVERIFY(page.OnApply());
    QCOMPARE(GetDownloadsOptions().GetStartDownload(), int(DownloadsOptions::Silent));
    QVERIFY(section(GetDownloadsOptions()).join(u'|').contains(u"option=\"in_silent\""_s));
}

void DownloadsPageTest::newFolderCreatedOnApply()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"new/downloads"_s);
    CDownloadsOptionsPage page;
    // Two levels of the path are missing, and spaces surround it. Applying has to trim the text
    // and create both folders.
    item<QLineEdit>(&page, CDownloadsOptionsPage::IDC_FOLDER)->setText(u"  "_s + folder + u" "_s);
    QVERIFY(page.OnApply());
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(GetDownloadsOptions().GetDefaultPath(), folder);
    // A folder that cannot be made keeps the page open and the old folder.
    item<QLineEdit>(&page, CDownloadsOptionsPage::IDC_FOLDER)->setText(u"/proc/no/such"_s);
    QVERIFY(!page.OnApply());
    // The list holds one text, so the first, successful apply showed no box.
    QCOMPARE(m_boxes, QStringList{GetLangString(Text::FolderCannotBeOpened)});
    QCOMPARE(GetDownloadsOptions().GetDefaultPath(), folder);
}

// In both rows the dialog is cancelled. The proxy box stays ticked only if the group already asks
// for one server for all; with nothing asked for it goes back to off.
void DownloadsPageTest::proxyBoxOpensDialog_data()
{
    QTest::addColumn<bool>("sameForAll");
    QTest::addColumn<bool>("staysOn");
    QTest::newRow("one server for all") << true << true;
    QTest::newRow("nothing asked for") << false << false;
}

void DownloadsPageTest::proxyBoxOpensDialog()
{
    QFETCH(bool, sameForAll);
    QFETCH(bool, staysOn);
    ProxyInfoGroup group;
    group.sameForAll = sameForAll;
    // Must come before the page is built, which takes the group from the record.
    GetDownloadsOptions().SetProxyInfo(group);
    CDownloadsOptionsPage page;
    auto *box = item<QCheckBox>(&page, CDownloadsOptionsPage::IDC_USE_PROXY);
    bool opened = false;
    onProxyDialog([&opened](CProxyIP2Dlg *dialog) {
        opened = true;
        dialog->reject();
    });
    // Returns after the queued action has closed the dialog, so opened is already set on the next
    // line.
    box->click();
    QVERIFY(opened);
    QCOMPARE(box->isChecked(), staysOn);
    QCOMPARE(DialogTemplate::item(&page, CDownloadsOptionsPage::IDC_PROXY_SETTINGS)->isEnabled(), staysOn);
}

void DownloadsPageTest::dialogStartsFromGroup()
{
    ProxyInfoGroup group;
    group.sameForAll = false;
    // The flag says separate servers but the three entries are made equal, which the dialog must
    // show as one server.
    for (IPInfo *entry : {&group.http, &group.https, &group.ftp}) {
        entry->address = u"10.0.0.9"_s;
        entry->port = 3128;
    }
    group.httpEnabled = true;
    CProxyIP2Dlg dialog;
    dialog.SetProxyInfo(group);
    onProxyDialog([](CProxyIP2Dlg *shown) {
        // Three equal entries are one server for all.
        QVERIFY(qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CProxyIP2Dlg::IDC_SAME))->isChecked());
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_HTTP_IP)->text(), u"10.0.0.9"_s);
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_HTTP_PORT)->text(), u"3128"_s);
        shown->reject();
    });
    QCOMPARE(dialog.DoModal(), int(IDCANCEL));

    // Three numbers with two dots are not a full IPv4 address, so the field must come up empty and
    // not show part of it.
    group.https.address = u"10.0.1"_s;
    CProxyIP2Dlg twoDots;
    twoDots.SetProxyInfo(group);
    onProxyDialog([](CProxyIP2Dlg *shown) {
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_HTTPS_IP)->text(), QString());
        shown->reject();
    });
    twoDots.DoModal();
}

// Ports run from 1 to 65535, so the rows take the value just below, the one just above and one
// inside. A refused port ends as IDCANCEL because the test then cancels.
void DownloadsPageTest::dialogRefusesBadPort_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("result");
    QTest::newRow("0") << "0" << int(IDCANCEL);
    QTest::newRow("65536") << "65536" << int(IDCANCEL);
    QTest::newRow("8080") << "8080" << int(IDOK);
}

void DownloadsPageTest::dialogRefusesBadPort()
{
    QFETCH(QString, port);
    QFETCH(int, result);
    ProxyInfoGroup group;
    group.sameForAll = false;
    group.httpEnabled = true;
    // The two addresses differ, so the entries do not count as one server for all.
    group.http.address = u"10.0.0.1"_s;
    group.https.address = u"10.0.0.2"_s;
    CProxyIP2Dlg dialog;
    dialog.SetProxyInfo(group);
    onProxyDialog([port](CProxyIP2Dlg *shown) {
        edit(shown, CProxyIP2Dlg::IDC_HTTP_PORT)->setText(port);
        shown->accept();
        // A refused accept leaves the dialog open. It has to be rejected here or DoModal would go
        // on waiting.
        if (shown->isVisible())
            shown->reject();
    });
    QCOMPARE(dialog.DoModal(), result);
    // A bad port gives exactly one message, a good one none.
    QCOMPARE(m_boxes, result == IDOK ? QStringList() : QStringList{GetLangString(Text::ProxyPortInvalid)});
    if (result == IDOK)
        QCOMPARE(dialog.GetProxyInfo().http.port, 8080);
}

void DownloadsPageTest::sameForAllCopiesFirstValid()
{
    ProxyInfoGroup group;
    group.https.address = u"10.2.2.2"_s;
    group.https.port = 3129;
    group.ftp.address = u"10.3.3.3"_s;
    CProxyIP2Dlg dialog;
    dialog.SetProxyInfo(group);
    onProxyDialog([](CProxyIP2Dlg *shown) {
        QVERIFY(qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CProxyIP2Dlg::IDC_SAME))->isChecked() == false);
        qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CProxyIP2Dlg::IDC_SAME))->click();
        // Filled in after the tick, so accept works from these values whatever the click did to
        // the fields.
        edit(shown, CProxyIP2Dlg::IDC_HTTPS_IP)->setText(u"10.2.2.2"_s);
        edit(shown, CProxyIP2Dlg::IDC_HTTPS_PORT)->setText(u"3129"_s);
        shown->accept();
    });
    QCOMPARE(dialog.DoModal(), int(IDOK));
    const ProxyInfoGroup &result = dialog.GetProxyInfo();
    for (const IPInfo *entry : {&result.http, &result.https, &result.ftp}) {
        QCOMPARE(entry->address, u"10.2.2.2"_s);
        QCOMPARE(entry->port, 3129);
    }
}

// Switching ftp off takes effect in the open dialog: the address empties, the port goes from 2121
// to ftp's standard 21, and the address field is disabled.
void DownloadsPageTest::protocolOffResetsFields()
{
    ProxyInfoGroup group;
    group.sameForAll = false;
    group.ftpEnabled = true;
    group.ftp.address = u"10.3.3.3"_s;
    group.ftp.port = 2121;
    CProxyIP2Dlg dialog;
    dialog.SetProxyInfo(group);
    onProxyDialog([](CProxyIP2Dlg *shown) {
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_FTP_PORT)->text(), u"2121"_s);
        qobject_cast<QCheckBox *>(DialogTemplate::item(shown, CProxyIP2Dlg::IDC_FTP_ENABLE))->click();
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_FTP_IP)->text(), QString());
        QCOMPARE(edit(shown, CProxyIP2Dlg::IDC_FTP_PORT)->text(), u"21"_s);
        QVERIFY(!edit(shown, CProxyIP2Dlg::IDC_FTP_IP)->isEnabled());
        shown->reject();
    });
    dialog.DoModal();
}

TALIRO_TEST_MAIN(DownloadsPageTest)

#include "tst_downloadspage.moc"
