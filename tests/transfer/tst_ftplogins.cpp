#include "core/CDatabaseManager.h"
#include "core/DataProtection.h"
#include "core/TalLogin.h"
#include "core/XmlLine.h"
#include "tests/common/TaliroTestCase.h"
#include "transfer/CFtpLoginDlgManager.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using WinMsgCom::TalProperties::FtpLogin;

namespace {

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

QStringList sectionLines()
{
    QStringList lines;
    bool inside = false;
    for (const QString &raw : GetDatabase(CDatabaseManager::Address)->GetList()) {
        const QString line = raw.trimmed();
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
    CFtpLoginDlgManager::Unload();
    GetDatabase(CDatabaseManager::Address)->RemoveAll();
    QVERIFY(LoadDatabase(CDatabaseManager::Address));
}

} // namespace

class FtpLoginsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void roundTrip();
    void sameAccountReplaced();
    void plainPasswordStillRead();
};

void FtpLoginsTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
}

void FtpLoginsTest::init()
{
    TaliroTestCase::init();
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Address));
    CFtpLoginDlgManager::Unload();
}

void FtpLoginsTest::roundTrip()
{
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
    QVERIFY(!CFtpLoginDlgManager::Find(u"ftp://one.example"_s, u"Alice"_s));
}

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

    WinMsgCom::TalProperties::TalLogin wanted;
    wanted.SetHost(u"ftp://one.example"_s);
    wanted.SetUsername(u"bob"_s);
    QVERIFY(CFtpLoginDlgManager::UserSearch(wanted));
    QCOMPARE(wanted.GetPassword(), u"other"_s);
}

void FtpLoginsTest::plainPasswordStillRead()
{
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Address);
    auto lines = document->GetList();
    const auto begin = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
        return line.trimmed().startsWith(u"<database id=\"201\""_s);
    });
    QVERIFY(begin != lines.end());
    const auto after = std::next(begin);
    lines.insert(after, u"<tal_login type=\"ftp:\" host=\"ftp://old.example\" port=\"21\" username=\"carol\" "
                            "password=\"kept in the clear\" is_remember=\"true\" is_anonymous=\"false\" "
                            "is_auto_reconnect=\"true\" is_open_newwin=\"true\" is_passive=\"true\" />"_s);
    lines.insert(after, u"<tal_login type=\"settings\" is_min=\"true\" />"_s);
    document->RemoveAll();
    for (const QString &line : lines)
        document->Insert(line, -1);
    const FtpLogin *found = CFtpLoginDlgManager::Find(u"ftp://old.example"_s, u"carol"_s);
    QVERIFY(found);
    QCOMPARE(found->GetPassword(), u"kept in the clear"_s);
    QVERIFY(CFtpLoginDlgManager::IsCompact());
}

QTEST_MAIN(FtpLoginsTest)

#include "tst_ftplogins.moc"
