/*
 * Checks how FTP logins are stored, found again and entered, using the store behind
 * CFtpLoginDlgManager together with its compact and full dialogs. Remember and KeepPassword change
 * the store in memory, Save turns it into lines of the address database, and sectionLines shows
 * those lines raw. After reload the next look-up has to start from the file, which stands for a
 * restart of the program. init puts the database and the store back to their starting state, as
 * both outlive a single test. The dialog tests register a WhenModal handler before
 * ShowLoginDialog, since that call does not return until the handler has closed the dialog.
 */
#include "controls/CMessageBox.h"
#include "controls/CProxyIPDlg.h"
#include "core/options/DownloadsOptions.h"
#include "core/program/CRegistry.h"
#include "core/records/TalLogin.h"
#include "core/security/DataProtection.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "transfer/CFtpLoginDlg.h"
#include "transfer/CFtpLoginDlgManager.h"
#include "transfer/CSimpleFTPLoginDlg.h"
#include "transfer/FtpViewRules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace Qt::StringLiterals;
using WinMsgCom::TalProperties::FtpLogin;

namespace {

// An empty user makes the login anonymous and turns remembering off, so account(host, QString(),
// QString()) is an anonymous login and any other user gives a remembered one. The port starts at
// 21, and tests that care about the port set another one, mostly 2121, to tell it from this
// default.
FtpLogin account(const QString &host, const QString &user, const QString &password)
{
    FtpLogin login;
    login.SetType(WinMsgCom::TalProperties::TalLogin::Ftp);
    login.SetFtpHost(host);
    login.SetPort(21);
    login.SetAnonymous(user.isEmpty());
    login.SetUsername(user);
    login.SetPassword(password);
    login.SetRemember(!user.isEmpty());
    return login;
}

// Returns the trimmed lines between the opening tag of section 201 and the next closing tag, in
// stored order and without the two tags. A missing section gives an empty list. It reads the
// database lines in memory and bypasses the login store, so it shows what Save wrote and not what
// the store would make of it.
QStringList sectionLines()
{
    QStringList lines;
    bool inside = false;
    for (const QString &raw : GetDatabase(CDatabaseManager::Address)->GetList()) {
        const QString line = raw.trimmed();
        // Matches only the start of the tag, so further attributes after the id do no harm.
        if (line.startsWith(u"<database id=\"201\""_s))
            inside = true;
        else if (inside && line == u"</database>"_s)
            break;
        else if (inside)
            lines << line;
    }
    return lines;
}

// A new start: the database read again from its file, the store forgotten.
void reload()
{
    // The store has to go as well as the lines: a store still in memory would answer the next
    // look-up itself, and the test would pass without the file being read.
    CFtpLoginDlgManager::Unload();
    GetDatabase(CDatabaseManager::Address)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::Address));
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls init before each data
// row as well as before each plain test. A slot ending in _data fills the table for the slot of
// the same name, so its column names and types must match the QFETCH lines there.
class FtpLoginsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void roundTrip();
    void sameAccountReplaced();
    void plainPasswordStillRead();
    void clearedAtExit();
    void passwordThatConnectedIsKept_data();
    void passwordThatConnectedIsKept();
    void connectInCompactDialog_data();
    void connectInCompactDialog();
    void compactDialogKeepsThePortUsed_data();
    void compactDialogKeepsThePortUsed();
    void moreThenCancel();
    void proxySwitchInFullDialog_data();
    void proxySwitchInFullDialog();
};

void FtpLoginsTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
}

// Hides the init of the base class, so that one is called by hand, and first. Unload comes after
// the new database is made, so that logins remembered by the test before are not found in this
// one.
void FtpLoginsTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Address));
    CFtpLoginDlgManager::Unload();
}

void FtpLoginsTest::roundTrip()
{
    // The quote in the password would end the XML attribute early if it were not escaped, and the
    // blank shows that the value is not cut. The port and the passive setting are changed too, so
    // that reading them back proves they were stored.
    FtpLogin named = account(u"one.example"_s, u"alice"_s, u"pa ss\"word"_s);
    named.SetPort(2121);
    named.SetPassive(false);
    CFtpLoginDlgManager::Remember(named);
    CFtpLoginDlgManager::Remember(account(u"ftp://two.example"_s, QString(), QString()));
    CFtpLoginDlgManager::SetCompact(false);
    CFtpLoginDlgManager manager;
    QVERIFY(manager.Save());

    const QStringList lines = sectionLines();
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].contains(u"host=\"ftp://two.example\""_s));
    QVERIFY(lines[1].contains(u"host=\"ftp://one.example\""_s));
    // The password is stored protected, never as it was typed.
    QVERIFY(!lines[1].contains(u"pa ss"_s));
    QVERIFY(DataProtection::isProtected(XmlObj::GetAttribute(lines[1], u"password"_s)));
    // The settings line is compared whole: is_min carries the choice made with SetCompact, and the
    // line follows the logins.
    QCOMPARE(lines[2], u"<tal_login type=\"settings\" is_min=\"false\" />"_s);

    reload();
    const QList<FtpLogin> *list = GetFtpLoginList();
    QVERIFY(list);
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(0).GetHost(), u"ftp://two.example"_s);
    QVERIFY(list->at(0).IsAnonymous());
    const FtpLogin &back = list->at(1);
    QCOMPARE(back.GetUsername(), u"alice"_s);
    QCOMPARE(back.GetPassword(), u"pa ss\"word"_s);
    QCOMPARE(back.GetPort(), quint16(2121));
    QVERIFY(!back.IsPassive());
    QVERIFY(!CFtpLoginDlgManager::IsCompact());

    // The "<ftp" record's look-up: host and user name give the password.
    const FtpLogin *found = CFtpLoginDlgManager::Find(u"ftp://one.example"_s, u"alice"_s);
    QVERIFY(found);
    QCOMPARE(found->GetPassword(), u"pa ss\"word"_s);
    // User names are compared with their case, so "Alice" does not find the account of "alice".
    QVERIFY(!CFtpLoginDlgManager::Find(u"ftp://one.example"_s, u"Alice"_s));
}

// An account is its host and user name together. After the second call the list is bob, alice; the
// third call removes the old alice and puts the new one in front, giving alice, bob. Changing the
// entry in place would have left bob first.
void FtpLoginsTest::sameAccountReplaced()
{
    CFtpLoginDlgManager::Remember(account(u"one.example"_s, u"alice"_s, u"first"_s));
    CFtpLoginDlgManager::Remember(account(u"one.example"_s, u"bob"_s, u"other"_s));
    CFtpLoginDlgManager::Remember(account(u"one.example"_s, u"alice"_s, u"second"_s));
    const QList<FtpLogin> *list = GetFtpLoginList();
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->at(0).GetUsername(), u"alice"_s);
    QCOMPARE(list->at(0).GetPassword(), u"second"_s);
    QCOMPARE(list->at(1).GetUsername(), u"bob"_s);

    // UserSearch takes a record with host and user name set and fills in the password of the
    // matching account, where Find returns a pointer to the stored login.
    WinMsgCom::TalProperties::TalLogin wanted;
    wanted.SetHost(u"ftp://one.example"_s);
    wanted.SetUsername(u"bob"_s);
    QVERIFY(CFtpLoginDlgManager::UserSearch(wanted));
    QCOMPARE(wanted.GetPassword(), u"other"_s);
}

// A password stored as plain text must still be read as it stands, next to the protected form that
// Save writes. The lines are planted by hand because Save would protect the password.
void FtpLoginsTest::plainPasswordStillRead()
{
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Address);
    auto lines = document->GetList();
    const auto begin = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.trimmed().startsWith(u"<database id=\"201\""_s);
    });
    QVERIFY(begin != lines.end());
    // The records have to stand inside the section, so they go in behind its opening tag and not
    // at the end of the document.
    const auto after = std::next(begin);
    lines.insert(after, u"<tal_login type=\"ftp:\" host=\"ftp://old.example\" port=\"21\" username=\"carol\" "
                            "password=\"kept in the clear\" is_remember=\"true\" is_anonymous=\"false\" "
                            "is_auto_reconnect=\"true\" is_open_newwin=\"true\" is_passive=\"true\" />"_s);
    lines.insert(after, u"<tal_login type=\"settings\" is_min=\"true\" />"_s);
    // The edited lines are a copy, so the document is emptied and filled again from it. Without
    // RemoveAll the old lines would stay beside the new ones.
    document->RemoveAll();
    for (const QString &line : lines)
        document->Insert(line, -1);
    // init dropped the store and nothing has used it since, so this look-up has to read the
    // planted section.
    const FtpLogin *found = CFtpLoginDlgManager::Find(u"ftp://old.example"_s, u"carol"_s);
    QVERIFY(found);
    QCOMPARE(found->GetPassword(), u"kept in the clear"_s);
    QVERIFY(CFtpLoginDlgManager::IsCompact());
}

void FtpLoginsTest::clearedAtExit()
{
    // The list was stored in an earlier run; this run never read it.
    CFtpLoginDlgManager::Remember(account(u"one.example"_s, u"alice"_s, u"secret"_s));
    QVERIFY(CFtpLoginDlgManager().Save());
    reload();
    // Switched on only after the first Save, so that there is a stored login to clear. The guard
    // switches it off again even when a check below leaves the function early, as the setting
    // would otherwise reach the tests that follow.
    CRegistry::SetAutoClearWhenExit(true);
    const auto restore = qScopeGuard([] { CRegistry::SetAutoClearWhenExit(false); });
    QVERIFY(CFtpLoginDlgManager().Save());
    // The login is gone but the settings line remains, so clearing at exit does not cost the user
    // the choice of dialog.
    QCOMPARE(sectionLines(), QStringList{u"<tal_login type=\"settings\" is_min=\"true\" />"_s});
}

void FtpLoginsTest::passwordThatConnectedIsKept_data()
{
    // A null stored password means that no account is planted beforehand, which is why those rows
    // use QString() and not an empty literal.
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<bool>("storedRemember");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("connected");
    // After a restart: the account's password and port, "" and 0 for no entry.
    QTest::addColumn<QString>("keptPassword");
    QTest::addColumn<int>("keptPort");
    QTest::newRow("new account") << QString() << false << "alice" << "typed" << "typed" << 2121;
    QTest::newRow("kept password replaced") << "old" << true << "alice" << "typed" << "typed" << 2121;
    // The account was kept without its password, and that choice wins over the new password. The
    // port still moves from 21 to 2121, so the entry is updated and not skipped.
    QTest::newRow("account kept without its password") << "old" << false << "alice" << "typed" << "" << 2121;
    // Connecting without a password changes nothing: the old password and the old port 21 both
    // stay, although the window used 2121.
    QTest::newRow("no password") << "old" << true << "alice" << "" << "old" << 21;
    QTest::newRow("anonymous") << QString() << false << "" << "" << "" << 0;
}

// A password a window connected with goes to the login store for its account
// (with the port it used) and is there after a restart, unless the user
// keeps that account without its password.
void FtpLoginsTest::passwordThatConnectedIsKept()
{
    QFETCH(QString, storedPassword);
    QFETCH(bool, storedRemember);
    QFETCH(QString, user);
    QFETCH(QString, connected);
    QFETCH(QString, keptPassword);
    QFETCH(int, keptPort);
    if (!storedPassword.isNull()) {
        FtpLogin stored = account(u"one.example"_s, u"alice"_s, storedPassword);
        stored.SetRemember(storedRemember);
        // Set only on the stored login and never on the one that connected. Finding it again after
        // the restart shows that KeepPassword updates the entry and does not put the new login in
        // its place.
        stored.SetPassive(false);
        CFtpLoginDlgManager::Remember(stored);
    }
    FtpLogin used = account(u"one.example"_s, user, connected);
    used.SetPort(2121);
    CFtpLoginDlgManager::KeepPassword(used);
    // This run uses what connected, kept on disk or not.
    const FtpLogin *now = CFtpLoginDlgManager::Find(u"ftp://one.example"_s, user);
    // With an empty password the stored one must still be there: the row "no password" expects
    // "old". For the anonymous row Find returns null, which counts as an empty password here.
    QCOMPARE(now ? now->GetPassword() : QString(), connected.isEmpty() ? storedPassword : connected);
    QVERIFY(CFtpLoginDlgManager().Save());
    // Looks for the typed password as plain text in the whole section, so it also covers the rows
    // where the password is stored and must be protected.
    QVERIFY(!sectionLines().join(u' ').contains(u"typed"_s));

    reload();
    const FtpLogin *found = CFtpLoginDlgManager::Find(u"ftp://one.example"_s, user);
    QCOMPARE(found ? found->GetPassword() : QString(), keptPassword);
    QCOMPARE(found ? int(found->GetPort()) : 0, keptPort);
    if (found && !storedPassword.isNull())
        QVERIFY(!found->IsPassive());
}

void FtpLoginsTest::connectInCompactDialog_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("anonymous");
    QTest::addColumn<bool>("remember");
    // Empty when the dialog refuses the input and stays open.
    QTest::addColumn<QString>("storedHost");
    // Parts the stored line holds, and parts it must not hold.
    QTest::addColumn<QStringList>("inLine");
    QTest::addColumn<QStringList>("notInLine");

    QTest::newRow("bare host and user") << u"files.example"_s << u"alice"_s << false << true << u"ftp://files.example"_s
                                        << QStringList{u"port=\"21\""_s, u"username=\"alice\""_s}
                                        << QStringList{u"password=\"pw\""_s};
    // A row of the host list reads "host [user]". Choosing it puts that whole text into the field,
    // and the dialog must cut the user off again before it stores the host.
    QTest::newRow("a chosen caption gives its host back")
        << u"ftp://files.example [alice]"_s << u"alice"_s << false << true << u"ftp://files.example"_s
        << QStringList{u"host=\"ftp://files.example\""_s} << QStringList{u"["_s};
    // This row and the next mark the shortest host accepted: "a.b" has three characters and is
    // refused, "ab.c" has four and passes.
    QTest::newRow("three characters refused") << u"a.b"_s << u"alice"_s << false << true << QString() << QStringList()
                                              << QStringList();
    QTest::newRow("four characters accepted") << u"ab.c"_s << u"alice"_s << false << true << u"ftp://ab.c"_s
                                              << QStringList() << QStringList();
    // The test types a password and ticks remember in this row too, so the missing attributes show
    // that an anonymous login drops both.
    QTest::newRow("anonymous without a user name")
        << u"files.example"_s << QString() << true << true << u"ftp://files.example"_s
        << QStringList{u"is_anonymous=\"true\""_s} << QStringList{u"username="_s, u"password="_s, u"is_remember"_s};
    QTest::newRow("a named login without a user name refused")
        << u"files.example"_s << QString() << false << true << QString() << QStringList() << QStringList();
    QTest::newRow("remember off keeps no password")
        << u"files.example"_s << u"alice"_s << false << false << u"ftp://files.example"_s
        << QStringList{u"password=\"\""_s, u"is_remember=\"false\""_s} << QStringList();
}

void FtpLoginsTest::connectInCompactDialog()
{
    QFETCH(QString, host);
    QFETCH(QString, user);
    QFETCH(bool, anonymous);
    QFETCH(bool, remember);
    QFETCH(QString, storedHost);
    QFETCH(QStringList, inLine);
    QFETCH(QStringList, notInLine);

    // A login stored beforehand makes the count tell the outcomes apart: it stays 1 after a
    // refusal and becomes 2 after a connection.
    CFtpLoginDlgManager::Remember(account(u"other.example"_s, u"bob"_s, u"x"_s));
    bool refused = false;
    WhenModal<CSimpleFTPLoginDlg>(this, [&](CSimpleFTPLoginDlg *dialog) {
        dialog->findChild<QComboBox *>(u"host"_s)->setEditText(host);
        dialog->findChild<QCheckBox *>(u"anonymous"_s)->setChecked(anonymous);
        dialog->findChild<QLineEdit *>(u"userName"_s)->setText(user);
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(u"pw"_s);
        dialog->findChild<QCheckBox *>(u"remember"_s)->setChecked(remember);
        // Registered before accept, because accept itself opens the box and waits for it when it
        // refuses the input.
        WhenModal<CMessageBox>(dialog, [&](CMessageBox *box) {
            refused = true;
            box->reject();
        });
        dialog->accept();
        // A refusal leaves the dialog open. It must be closed here, or ShowLoginDialog would never
        // return.
        if (dialog->isVisible())
            dialog->reject();
    });
    CFtpLoginDlgManager manager;
    const int result = manager.ShowLoginDialog(nullptr, nullptr, true);
    QCOMPARE(refused, storedHost.isEmpty());
    if (storedHost.isEmpty()) {
        QCOMPARE(result, int(CFtpLoginDlgManager::Cancelled));
        QCOMPARE(GetFtpLoginList()->size(), 1);
        return;
    }
    QCOMPARE(result, int(CFtpLoginDlgManager::Connected));
    const QList<FtpLogin> *list = GetFtpLoginList();
    QCOMPARE(list->size(), 2);
    QCOMPARE(list->first().GetHost(), storedHost);
    QCOMPARE(list->first().GetPort(), quint16(21));
    QCOMPARE(manager.GetLogin().GetHost(), storedHost);
    QVERIFY(manager.Save());
    // The newest login is the first line. value(0) gives an empty string when the section has no
    // lines, so the checks below fail with a message and do not read past the end.
    const QString line = sectionLines().value(0);
    for (const QString &part : inLine)
        QVERIFY2(line.contains(part), qPrintable(line));
    for (const QString &part : notInLine)
        QVERIFY2(!line.contains(part), qPrintable(line));
}

void FtpLoginsTest::compactDialogKeepsThePortUsed_data()
{
    QTest::addColumn<QString>("address");
    // What the host field shows, having no port field beside it.
    QTest::addColumn<QString>("shownHost");
    QTest::addColumn<QString>("typedHost");
    QTest::addColumn<int>("port");
    // The stored login's row in the host list.
    QTest::addColumn<QString>("caption");
    // The port is part of the shown host when it is not the default, and a path such as "/pub"
    // stays with it. A lone "/" is dropped, as the next row shows. The caption is the shown host
    // followed by the user in brackets.
    QTest::newRow("the address's port") << u"ftp://alice@files.example:2121/pub"_s
                                        << u"ftp://files.example:2121/pub"_s << QString() << 2121
                                        << u"ftp://files.example:2121/pub [alice]"_s;
    QTest::newRow("a secure address's port") << u"ftps://alice@files.example:2990/"_s
                                             << u"ftps://files.example:2990"_s << QString() << 2990
                                             << u"ftps://files.example:2990 [alice]"_s;
    QTest::newRow("the default port of an address without one")
        << u"ftp://alice@files.example/"_s << u"ftp://files.example"_s << QString() << 21
        << u"ftp://files.example [alice]"_s;
    QTest::newRow("another host typed takes the default")
        << u"ftp://alice@files.example:2121/"_s << u"ftp://files.example:2121"_s << u"other.example"_s << 21
        << u"ftp://other.example [alice]"_s;
    // Removing ":2121" from the field counts as a choice of port 21. The port of the address must
    // not come back unseen.
    QTest::newRow("the port taken off the host takes the default")
        << u"ftp://alice@files.example:2121/"_s << u"ftp://files.example:2121"_s << u"ftp://files.example"_s << 21
        << u"ftp://files.example [alice]"_s;
}

void FtpLoginsTest::compactDialogKeepsThePortUsed()
{
    QFETCH(QString, address);
    QFETCH(QString, shownHost);
    QFETCH(QString, typedHost);
    QFETCH(int, port);
    QFETCH(QString, caption);
    CFtpLoginDlgManager::SetCompact(true);
    // The address gives the dialog its host, port and user name. The handler below types only the
    // password, so the "alice" found after the restart comes from here.
    const FtpLogin used = FtpViewRules::LoginFromAddress(address);
    QString shown;
    WhenModal<CSimpleFTPLoginDlg>(this, [&](CSimpleFTPLoginDlg *dialog) {
        auto *host = dialog->findChild<QComboBox *>(u"host"_s);
        shown = host->currentText();
        if (!typedHost.isEmpty())
            host->setEditText(typedHost);
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(u"pw"_s);
        dialog->findChild<QCheckBox *>(u"remember"_s)->setChecked(true);
        dialog->accept();
    });
    CFtpLoginDlgManager manager;
    QCOMPARE(manager.ShowLoginDialog(&used, nullptr, false), int(CFtpLoginDlgManager::Connected));
    QCOMPARE(shown, shownHost);
    QCOMPARE(int(manager.GetLogin().GetPort()), port);
    QVERIFY(manager.Save());

    reload();
    const QList<FtpLogin> *list = GetFtpLoginList();
    QVERIFY(list && !list->isEmpty());
    QCOMPARE(int(list->first().GetPort()), port);
    QCOMPARE(list->first().GetUsername(), u"alice"_s);
    // The list shows the port where it is the site's own, and the caption
    // chosen there connects on it.
    WhenModal<CSimpleFTPLoginDlg>(this, [&](CSimpleFTPLoginDlg *dialog) {
        auto *host = dialog->findChild<QComboBox *>(u"host"_s);
        shown = host->itemText(0);
        host->setEditText(shown);
        dialog->findChild<QLineEdit *>(u"userName"_s)->setText(u"alice"_s);
        dialog->findChild<QLineEdit *>(u"password"_s)->setText(u"pw"_s);
        dialog->accept();
    });
    QCOMPARE(manager.ShowLoginDialog(nullptr, nullptr, false), int(CFtpLoginDlgManager::Connected));
    QCOMPARE(shown, caption);
    QCOMPARE(int(manager.GetLogin().GetPort()), port);
}

// Cancelling the full dialog ends the whole login and does not lead back to the compact one. The
// switch is remembered all the same: IsCompact is false afterwards although nothing was connected.
void FtpLoginsTest::moreThenCancel()
{
    QPoint compactCorner;
    QPoint fullCorner;
    WhenModal<CSimpleFTPLoginDlg>(this, [&](CSimpleFTPLoginDlg *dialog) {
        compactCorner = dialog->geometry().topLeft();
        // Has to be in place before the click, since the click is what brings up the full dialog.
        WhenModal<CFtpLoginDlg>(dialog, [&](CFtpLoginDlg *full) {
            fullCorner = full->geometry().topLeft();
            full->reject();
        });
        dialog->findChild<QAbstractButton *>(u"switch"_s)->click();
    });
    CFtpLoginDlgManager manager;
    QCOMPARE(manager.ShowLoginDialog(nullptr, nullptr, true), int(CFtpLoginDlgManager::Cancelled));
    QVERIFY(!CFtpLoginDlgManager::IsCompact());
    // The full dialog takes the compact one's place.
    QCOMPARE(fullCorner, compactCorner);
}

void FtpLoginsTest::proxySwitchInFullDialog_data()
{
    QTest::addColumn<bool>("proxyOk");
    QTest::newRow("a proxy given") << true;
    QTest::newRow("the proxy dialog cancelled") << false;
}

void FtpLoginsTest::proxySwitchInFullDialog()
{
    QFETCH(bool, proxyOk);
    // The proxy belongs to the download options, which outlive this test. The copy is put back by
    // the guard on every way out, failed checks included.
    const ProxyInfoGroup saved = GetDownloadsOptions().GetProxyInfo();
    const auto restore = qScopeGuard([&] { GetDownloadsOptions().SetProxyInfo(saved); });
    ProxyInfoGroup none;
    GetDownloadsOptions().SetProxyInfo(none);
    CFtpLoginDlgManager::SetCompact(false);

    bool boxStartedOff = false;
    bool buttonFollows = false;
    WhenModal<CFtpLoginDlg>(this, [&](CFtpLoginDlg *dialog) {
        auto *useProxy = dialog->findChild<QCheckBox *>(u"useProxy"_s);
        auto *settings = dialog->findChild<QAbstractButton *>(u"proxySettings"_s);
        // With no proxy set, the box must start unticked and the settings button must be disabled.
        boxStartedOff = !useProxy->isChecked() && !settings->isEnabled();
        // Without a valid proxy, turning the switch on asks for one at once.
        WhenModal<CProxyIPDlg>(dialog, [&](CProxyIPDlg *proxy) {
            // The two fields are told apart by their order alone: the address is the first line
            // edit of the proxy dialog, the port the second. A field added before them would break
            // this.
            const QList<QLineEdit *> fields = proxy->findChildren<QLineEdit *>();
            fields.at(0)->setText(u"10.1.2.3"_s);
            fields.at(1)->setText(u"3128"_s);
            proxyOk ? proxy->accept() : proxy->reject();
        });
        useProxy->click();
        // After a cancelled proxy dialog the box must fall back to unticked, with the button
        // disabled again. Ticked and enabled is right only when a proxy was given.
        buttonFollows = useProxy->isChecked() == proxyOk && settings->isEnabled() == proxyOk;
        // The login itself is called off in both rows, yet the checks below expect the proxy to be
        // stored. It takes effect when its own dialog is accepted and does not wait for a
        // connection.
        dialog->reject();
    });
    CFtpLoginDlgManager manager;
    manager.ShowLoginDialog(nullptr, nullptr, true);
    QVERIFY(boxStartedOff);
    QVERIFY(buttonFollows);
    const ProxyInfoGroup &group = GetDownloadsOptions().GetProxyInfo();
    QCOMPARE(group.ftpEnabled, proxyOk);
    QCOMPARE(CFtpLoginDlgManager::GetFtpProxy().enabled, proxyOk);
    if (proxyOk) {
        QCOMPARE(group.ftp.address, u"10.1.2.3"_s);
        QCOMPARE(group.ftp.port, 3128);
        QCOMPARE(CFtpLoginDlgManager::FtpProxyUrl(), u"http://10.1.2.3:3128"_s);
    } else {
        QVERIFY(!group.ftp.IsValid());
        QCOMPARE(CFtpLoginDlgManager::FtpProxyUrl(), QString());
    }
}

// The test class is declared in this source file, so the moc output has to be included after it
// for Q_OBJECT to link.
TALIRO_TEST_MAIN(FtpLoginsTest)

#include "tst_ftplogins.moc"
