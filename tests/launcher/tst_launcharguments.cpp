#include "core/program/LoadExternalInfo.h"
#include "launcher/LaunchArguments.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;

using Entries = QList<int>;

// What of the launcher's command line goes on to the browser as switches,
// and what is the address it opens.
class LaunchArgumentsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void handOverKeepsWhatWasParsed_data();
    void handOverKeepsWhatWasParsed();
};

void LaunchArgumentsTest::parse_data()
{
    using Info = CRegistry::LoadExternalInfo;
    const QString ftp = u"<ftp op=\"DL\" host=\"ftp.example\" username=\"me\" remote=\"/a.txt\" local=\"/tmp\"/>"_s;
    const QString ftpWithPassword =
        u"<ftp op=\"DL\" host=\"ftp.example\" username=\"me\" password=\"secret\" remote=\"/a.txt\" local=\"/tmp\"/>"_s;
    const QString autoExit = u"<x autoexit=\"5\"/>"_s;
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<QString>("url");
    // What the launcher says on its error output.
    QTest::addColumn<QStringList>("warnings");
    // What the browser's own parser makes of the switches.
    QTest::addColumn<Entries>("entries");

    QTest::newRow("an address") << QStringList{u"  https://a.example/"_s} << QStringList() << u"https://a.example/"_s
                                << QStringList() << Entries();
    QTest::newRow("tray twice") << QStringList{u"-tray"_s, u"-tray"_s} << QStringList{u"-tray"_s} << QString()
                                << QStringList() << Entries{Info::Tray};
    QTest::newRow("auto-exit element")
        << QStringList{u"-autoexit"_s, autoExit} << QStringList{u"-autoexit"_s, autoExit} << QString() << QStringList()
        << Entries{Info::AutoExit};
    QTest::newRow("every switch and an address")
        << QStringList{u"-tray"_s, u"-lockapp"_s, u"-autoexit"_s, autoExit, u"-ftp"_s, ftp, u"-http"_s,
                       u"<http href=\"h\"/>"_s, u"-open"_s, u"<open href=\"o\"/>"_s, u"a.html"_s}
        << QStringList{u"-tray"_s, u"-lockapp"_s, u"-autoexit"_s, autoExit, u"-ftp"_s, ftp, u"-http"_s,
                       u"<http href=\"h\"/>"_s, u"-open"_s, u"<open href=\"o\"/>"_s}
        << u"a.html"_s << QStringList() << Entries{Info::Ftp, Info::LockApp, Info::AutoExit, Info::Tray};
    QTest::newRow("ftp element") << QStringList{u"-ftp"_s, ftp} << QStringList{u"-ftp"_s, ftp} << QString()
                                 << QStringList() << Entries{Info::Ftp};
    QTest::newRow("ftp element loses its password")
        << QStringList{u"-ftp"_s, ftpWithPassword} << QStringList{u"-ftp"_s, ftp} << QString()
        << QStringList{u"password on the command line was ignored"_s} << Entries{Info::Ftp};
    QTest::newRow("open element loses the password of its address")
        << QStringList{u"-open"_s, u"<open href=\"http://ann:s3cret@a.example/\"/>"_s}
        << QStringList{u"-open"_s, u"<open href=\"http://ann@a.example/\"/>"_s} << QString()
        << QStringList{u"a password in the -open element was left out"_s} << Entries{Info::Open};
    QTest::newRow("open element and an address")
        << QStringList{u"-open"_s, u"<open href=\"x\"/>"_s, u"-lockapp"_s, u"b.html"_s}
        << QStringList{u"-open"_s, u"<open href=\"x\"/>"_s, u"-lockapp"_s} << u"b.html"_s << QStringList()
        << Entries{Info::LockApp, Info::Open};
    QTest::newRow("an element switch without its element is dropped")
        << QStringList{u"-ftp"_s, u"a.example"_s} << QStringList() << u"a.example"_s
        << QStringList{u"-ftp without its element was ignored"_s} << Entries();
    QTest::newRow("auto-exit without its element is dropped")
        << QStringList{u"-autoexit"_s, u"-tray"_s} << QStringList{u"-tray"_s} << QString()
        << QStringList{u"-autoexit without its element was ignored"_s} << Entries{Info::Tray};
    QTest::newRow("an element that breaks the line goes with its switch")
        << QStringList{u"-autoexit"_s, u"<x autoexit=\"5\"\n/>"_s, u"-tray"_s} << QStringList{u"-tray"_s}
        << QString() << QStringList{u"-autoexit was ignored: its element breaks the line"_s} << Entries{Info::Tray};
    QTest::newRow("an unknown switch is dropped, not taken for the address")
        << QStringList{u"-autoexitt"_s, u"a.example"_s} << QStringList() << u"a.example"_s
        << QStringList{u"unknown switch -autoexitt was ignored"_s} << Entries();
    QTest::newRow("the engine's flags stay out")
        << QStringList{u"--webEngineArgs"_s, u"--renderer-cmd-prefix=/bin/x"_s, u"-lockapp"_s}
        << QStringList{u"-lockapp"_s} << QString()
        << QStringList{u"unknown switch --webEngineArgs was ignored"_s,
                       u"unknown switch --renderer-cmd-prefix=/bin/x was ignored"_s}
        << Entries{Info::LockApp};
    QTest::newRow("after -- nothing is a switch")
        << QStringList{u"--"_s, u"-ftp"_s, ftp} << QStringList() << u"-ftp"_s << QStringList() << Entries();
    QTest::newRow("the address ends at a line break")
        << QStringList{u"http://a.example/\r\n-lockapp"_s} << QStringList() << u"http://a.example/"_s
        << QStringList{u"the address ends at its line break"_s} << Entries();
}

void LaunchArgumentsTest::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, switches);
    QFETCH(QString, url);
    QFETCH(QStringList, warnings);
    QFETCH(Entries, entries);
    for (const QString &warning : warnings)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(warning));
    const LaunchArguments parsed = LaunchArguments::parse(arguments);
    QCOMPARE(parsed.switches, switches);
    QCOMPARE(parsed.url, url);

    // Every switch handed on is one the browser knows: an unknown one would
    // be warned of there.
    CRegistry::LoadExternalInfo browser;
    browser.ParseCommand(parsed.switches);
    Entries set;
    for (int entry = 0; entry < CRegistry::LoadExternalInfo::EntryCount; ++entry) {
        if (browser.IsSet(CRegistry::LoadExternalInfo::Entry(entry)))
            set << entry;
    }
    QCOMPARE(set, entries);
}

void LaunchArgumentsTest::handOverKeepsWhatWasParsed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("an address") << QStringList{u"http://a.example/x y"_s};
    QTest::newRow("switches") << QStringList{u"-tray"_s, u"-autoexit"_s, u"<x autoexit=\"1\"/>"_s};
    QTest::newRow("both") << QStringList{u"-lockapp"_s, u"file.html"_s};
    QTest::newRow("an address that looks like a switch") << QStringList{u"--"_s, u"-lockapp"_s};
    QTest::newRow("nothing") << QStringList();
}

// The hand-over file gives back what the second start was asked: its
// address stays data, and the first line still holds only the address.
void LaunchArgumentsTest::handOverKeepsWhatWasParsed()
{
    QFETCH(QStringList, arguments);
    const LaunchArguments parsed = LaunchArguments::parse(arguments);
    const QString text = parsed.handOverText();
    QCOMPARE(text.section(u'\n', 0, 0), parsed.url);
    const LaunchArguments back = LaunchArguments::fromHandOverText(text);
    QCOMPARE(back.switches, parsed.switches);
    QCOMPARE(back.url, parsed.url);
}

TALIRO_TEST_MAIN(LaunchArgumentsTest)
#include "tst_launcharguments.moc"
