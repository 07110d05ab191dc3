#include "launcher/LaunchArguments.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

// What of the launcher's command line goes on to the browser as switches,
// and what is the address it opens.
class LaunchArgumentsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void LaunchArgumentsTest::parse_data()
{
    const QString ftp = u"<ftp op=\"DL\" host=\"ftp.example\" username=\"me\" remote=\"/a.txt\" local=\"/tmp\"/>"_s;
    const QString ftpWithPassword =
        u"<ftp op=\"DL\" host=\"ftp.example\" username=\"me\" password=\"secret\" remote=\"/a.txt\" local=\"/tmp\"/>"_s;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("url");

    QTest::newRow("an address") << QStringList{u"  https://a.example/"_s} << QStringList() << u"https://a.example/"_s;
    QTest::newRow("tray twice") << QStringList{u"-tray"_s, u"-tray"_s} << QStringList{u"-tray"_s} << QString();
    QTest::newRow("ftp element") << QStringList{u"-ftp"_s, ftp} << QStringList{u"-ftp"_s, ftp} << QString();
    QTest::newRow("ftp element loses its password")
        << QStringList{u"-ftp"_s, ftpWithPassword} << QStringList{u"-ftp"_s, ftp} << QString();
    QTest::newRow("open element and an address")
        << QStringList{u"-open"_s, u"<open href=\"x\"/>"_s, u"-lockapp"_s, u"b.html"_s}
        << QStringList{u"-open"_s, u"<open href=\"x\"/>"_s, u"-lockapp"_s} << u"b.html"_s;
    QTest::newRow("an element switch without its element is the address")
        << QStringList{u"-ftp"_s, u"a.example"_s} << QStringList() << u"-ftp"_s;
    QTest::newRow("after -- nothing is a switch")
        << QStringList{u"--"_s, u"-ftp"_s, ftp} << QStringList() << u"-ftp"_s;
}

void LaunchArgumentsTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, switches);
    QFETCH(QString, url);
    if (arguments.join(u' ').contains(u"password="_s))
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"password on the command line was ignored"_s));
    const LaunchArguments parsed = LaunchArguments::parse(arguments);
    QCOMPARE(parsed.switches, switches);
    QCOMPARE(parsed.url, url);
}

TALIRO_TEST_MAIN(LaunchArgumentsTest)
#include "tst_launcharguments.moc"
