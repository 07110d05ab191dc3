/*
 * Checks what the program reports about the system it runs on, and the commands it would use to
 * end the session. Fixed answers, such as the version code and the short names, are compared with
 * constants, while the kernel name is compared with what uname gives. Reachability is tried
 * against a local server made for the case, so no outside network is needed. The shutdown commands
 * are only built and compared, never run.
 */
#include "core/program/SysInfo.h"
#include "core/windows/ScreenArea.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTcpServer>
#include <QTest>

#include <sys/utsname.h>

class SysInfoTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void versionCode();
    void shortNames_data();
    void shortNames();
    void longNameCarriesKernel();
    void names();
    void reachable_data();
    void reachable();
    void unreachable();
    void shutdownCommands_data();
    void shutdownCommands();
    void screenAreaWithoutScreen();
};

void SysInfoTest::versionCode()
{
    QCOMPARE(SysInfo::GetOSVersionCode(), 20);
    // A null pointer is refused with false instead of being written through.
    QVERIFY(!SysInfo::GetOSVersion(nullptr));
    SysInfo::OSVersion version;
    QVERIFY(SysInfo::GetOSVersion(&version));
    // All three ways to ask must agree on 20.
    QCOMPARE(version.code, 20);
    QCOMPARE(SysInfo::GetOSVersionCopy().code, 20);
}

void SysInfoTest::shortNames_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("9") << 9 << QStringLiteral("Win32s");
    QTest::newRow("12") << 12 << QStringLiteral("WinME");
    QTest::newRow("13") << 13 << QStringLiteral("WinNT3");
    QTest::newRow("16") << 16 << QStringLiteral("WinXP");
    QTest::newRow("17") << 17 << QStringLiteral("WinVista");
    QTest::newRow("18") << 18 << QStringLiteral("Unknow");
    // 20 is the code that this system reports, so its own short name is "Unknow", just like that
    // of an unlisted code.
    QTest::newRow("20") << 20 << QStringLiteral("Unknow");
    QTest::newRow("0") << 0 << QStringLiteral("Unknow");
}

void SysInfoTest::shortNames()
{
    QFETCH(int, code);
    // QTEST compares with the value in the named column of the current row.
    QTEST(SysInfo::GetOSShortName(code), "name");
}

void SysInfoTest::longNameCarriesKernel()
{
    utsname names{};
    QCOMPARE(uname(&names), 0);
    const QString longName = SysInfo::GetOSLongName();
    // The release differs between machines, so it is read at run time and must appear somewhere in
    // the long name.
    QVERIFY2(longName.contains(QString::fromLocal8Bit(names.release)), qPrintable(longName));
    QVERIFY(longName.contains(QString::fromLocal8Bit(names.sysname)));
}

void SysInfoTest::names()
{
    QString computer;
    QVERIFY(SysInfo::CopyComputerName(computer));
    QVERIFY(!computer.isEmpty());
    QCOMPARE(computer, SysInfo::GetComputerName());
    QString user;
    QVERIFY(SysInfo::CopyUserName(user));
    QVERIFY(!user.isEmpty());
    QVERIFY(SysInfo::GetInternetLibraryVersionText().startsWith(QStringLiteral("dwMajorVersion = ")));
}

void SysInfoTest::reachable_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QByteArray>("requestLine");
    QTest::newRow("http address") << QStringLiteral("http://127.0.0.1:%1/page?q=1") << QByteArray("GET /page?q=1 HTTP/1.1\r\n");
    // An address without a scheme is taken as http, and the missing path becomes "/".
    QTest::newRow("bare host and port") << QStringLiteral("127.0.0.1:%1") << QByteArray("GET / HTTP/1.1\r\n");
}

void SysInfoTest::reachable()
{
    QFETCH(QString, form);
    QFETCH(QByteArray, requestLine);
    QTcpServer server;
    // No port is given, so the system picks a free one, which then replaces %1 in the address.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The server never sends a reply, so being reachable cannot depend on an answer to the
    // request.
    QVERIFY(SysInfo::IsUrlReachable(form.arg(server.serverPort()), 5000));
    QVERIFY(server.waitForNewConnection(5000));
    QTcpSocket *peer = server.nextPendingConnection();
    // The request may arrive in pieces. This waits, with events running, until the whole first
    // line is there.
    QTRY_VERIFY(peer->bytesAvailable() >= requestLine.size());
    QVERIFY(peer->readAll().startsWith(requestLine));
}

void SysInfoTest::unreachable()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    // The port must be read before closing, since a closed server reports 0. Once closed, nothing
    // listens on it.
    const quint16 port = server.serverPort();
    server.close();
    QVERIFY(!SysInfo::IsUrlReachable(QStringLiteral("http://127.0.0.1:%1/").arg(port), 5000));
    // A scheme with no host must fail as well as an empty address.
    QVERIFY(!SysInfo::IsUrlReachable(QStringLiteral("http://"), 5000));
    QVERIFY(!SysInfo::IsUrlReachable(QString(), 5000));
}

void SysInfoTest::shutdownCommands_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("command");
    QTest::newRow("power off") << 1 << QStringList{QStringLiteral("systemctl"), QStringLiteral("poweroff")};
    QTest::newRow("reboot") << 2 << QStringList{QStringLiteral("systemctl"), QStringLiteral("reboot")};
    QTest::newRow("shut down") << 3 << QStringList{QStringLiteral("systemctl"), QStringLiteral("halt")};
    // Any kind other than 1 to 3 is meant to log off; 7 stands for them here.
    QTest::newRow("other logs off") << 7 << QStringList{QStringLiteral("loginctl"), QStringLiteral("terminate-session"), QStringLiteral("c7")};
}

void SysInfoTest::shutdownCommands()
{
    QFETCH(int, kind);
    // The log-off command takes its session from this variable, hence the "c7" in its row.
    qputenv("XDG_SESSION_ID", "c7");
    QTEST(SysInfo::ShutdownCommand(kind, false), "command");
    // The second argument must make no difference to the command.
    QTEST(SysInfo::ShutdownCommand(kind, true), "command");
    qunsetenv("XDG_SESSION_ID");
}

void SysInfoTest::screenAreaWithoutScreen()
{
    // With no GUI application there is no screen to measure, and the size must come out as 0 by 0.
    SysInfo::ScreenArea area;
    QCOMPARE(area.GetWidth(), 0);
    QCOMPARE(area.GetHeight(), 0);
}

TALIRO_TEST_GUILESS_MAIN(SysInfoTest)
#include "tst_sysinfo.moc"
