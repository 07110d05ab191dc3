/*
 * Checks the calculations and text rules behind transfers without opening a connection: splitting
 * addresses, joining local paths, speed and percent, report timing, proxy texts and the stored
 * download options. Most tests come as a table of rows and a body that feeds one row to the code
 * and compares the results. Where a transfer object is needed, a FakeOperation takes the place of
 * a real one. The tests build their own objects and share no state, so they can run in whatever
 * order; the timing test alone has to let the event loop run.
 */
#include "core/net/ProxyInfo.h"
#include "core/options/DownloadsOptions.h"
#include "core/records/CFileProperties.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/transfer/FakeOperation.h"
#include "transfer/CProgressObj.h"
#include "transfer/CTalOperation.h"
#include "transfer/TransferCells.h"
#include "transfer/TransferRate.h"

#include <QtTest>

#include <memory>

// The rules of the transfers that need no network: addresses, figures,
// proxies and the downloads options.
class TransferRulesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot ending in _data with the test of the same name and runs that test once
    // for each row of the table. The column names must match the names fetched in the test.
    void parseUrl_data();
    void parseUrl();
    void localPathJoinsFolderAndName_data();
    void localPathJoinsFolderAndName();
    void rate_data();
    void rate();
    void percent_data();
    void percent();
    void runningTransfersReportByTime();
    void modifiedTextFollowsEachRow();
    void proxyIsValid_data();
    void proxyIsValid();
    void proxyText_data();
    void proxyText();
    void proxyGroup();
    void downloadsOptionsRoundTrip();
    void downloadsOptionsRead_data();
    void downloadsOptionsRead();
};

// The kind decides what an address without a scheme means: 1 gives port 80 and 0 gives port 21. A
// scheme or port in the address goes first, so https yields 443 with the same kind 1, and 8080 is
// kept as written. Kind 2 is refused even for a well-formed address.
void TransferRulesTest::parseUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("parsed");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("localName");
    QTest::newRow("no scheme, http") << "example.com/dir/file.zip" << 1 << true << "example.com" << 80 << "file.zip";
    QTest::newRow("no scheme, ftp") << "ftp.example.com/pub/a.tar.gz" << 0 << true << "ftp.example.com" << 21 << "a.tar.gz";
    QTest::newRow("https port") << "https://h.example/x/y.iso" << 1 << true << "h.example" << 443 << "y.iso";
    QTest::newRow("own port") << "http://h:8080/f.txt" << 1 << true << "h" << 8080 << "f.txt";
    QTest::newRow("encoded blank") << "http://h/a%20b%26c.txt" << 1 << true << "h" << 80 << "a b&c.txt";
    QTest::newRow("no dot keeps the name") << "http://h/download" << 1 << true << "h" << 80 << "download";
    // The name is decoded before it is made fit for a folder. The encoded slashes become real ones
    // and must not survive as separators, and the result must not begin with a dot, so the saved
    // file stays inside the chosen folder.
    QTest::newRow("climbs out") << "http://h/..%2F..%2Fx" << 1 << true << "h" << 80 << "_._x";
    QTest::newRow("encoded slash") << "http://h/a%2Fb" << 1 << true << "h" << 80 << "a_b";
    QTest::newRow("hidden file") << "http://h/.bashrc" << 1 << true << "h" << 80 << "bashrc";
    // The query is cut off before the name is taken, so the part after the question mark never
    // reaches the file name.
    QTest::newRow("query not in name") << "http://h/get.php?id=7" << 1 << true << "h" << 80 << "get.php";
    QTest::newRow("other kind") << "http://h/f.txt" << 2 << false << "" << 0 << "";
    QTest::newRow("empty") << "" << 1 << false << "" << 0 << "";
}

void TransferRulesTest::parseUrl()
{
    QFETCH(QString, url);
    QFETCH(int, kind);
    QFETCH(bool, parsed);
    QFETCH(QString, server);
    QFETCH(int, port);
    QFETCH(QString, localName);
    CTalOperation::UrlParts parts;
    QCOMPARE(CTalOperation::ParseUrl(url, kind, parts), parsed);
    // After a refused address the parts are not looked at; the values in those rows are mere
    // fillers.
    if (!parsed)
        return;
    QCOMPARE(parts.server, server);
    QCOMPARE(int(parts.port), port);
    QCOMPARE(parts.localName, localName);
}

void TransferRulesTest::localPathJoinsFolderAndName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("plain") << "/tmp/in" << "file.bin" << "/tmp/in/file.bin";
    QTest::newRow("folder with a slash") << "/tmp/in/" << "file.bin" << "/tmp/in/file.bin";
    // The folder is cleaned before the join: the doubled slash and the single dot vanish, and x
    // followed by two dots cancels out, which leaves /tmp/in.
    QTest::newRow("folder not clean") << "/tmp//in/./x/.." << "file.bin" << "/tmp/in/file.bin";
    QTest::newRow("the root") << "/" << "file.bin" << "/file.bin";
    QTest::newRow("relative folder") << "in" << "file.bin" << "in/file.bin";
    // An absolute name wins over the folder, as it does with QDir. A name that starts with a colon
    // and a slash is a Qt resource path and counts as absolute too, while a colon further inside
    // is an ordinary character.
    QTest::newRow("absolute name") << "/tmp/in" << "/elsewhere/file.bin" << "/elsewhere/file.bin";
    QTest::newRow("resource name") << "/tmp/in" << ":/file.bin" << ":/file.bin";
    QTest::newRow("colon inside") << "/tmp/in" << "a:b.txt" << "/tmp/in/a:b.txt";
    // With either half missing there is no path at all, not a folder or a bare name that could be
    // mistaken for a target.
    QTest::newRow("no folder") << "" << "file.bin" << "";
    QTest::newRow("no name") << "/tmp/in" << "" << "";
}

// The path is kept as the folder and the name are set, whichever comes last,
// and reads as QDir would join them; the address's text and host follow the address.
void TransferRulesTest::localPathJoinsFolderAndName()
{
    QFETCH(QString, folder);
    QFETCH(QString, name);
    QFETCH(QString, path);
    FakeOperation operation(CTalOperation::HttpKind, QStringLiteral("www.h.example"));
    operation.SetLocal(folder, name);
    QCOMPARE(operation.GetLocalPath(), path);
    // The expected text is checked against QDir as well, so the table cannot drift from Qt's own
    // rules. Rows with an empty half are left out, because QDir would still return something for
    // them.
    if (!folder.isEmpty() && !name.isEmpty())
        QCOMPARE(operation.GetLocalPath(), QDir(QDir::cleanPath(folder)).filePath(name));
    // A second call has to replace the path made by the first. The remote text still ends in
    // file.bin afterwards, which shows that the local name does not leak into the address.
    operation.SetLocal(QStringLiteral("/other"), QStringLiteral("x.bin"));
    QCOMPARE(operation.GetLocalPath(), QStringLiteral("/other/x.bin"));
    QCOMPARE(operation.GetRemoteText(), QStringLiteral("http://www.h.example/file.bin"));
    QCOMPARE(operation.GetHost(), QStringLiteral("www.h.example"));
}

void TransferRulesTest::rate_data()
{
    // Samples as "ms:bytes" pairs; the speed in bytes a second, the time left in seconds.
    QTest::addColumn<QString>("samples");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<double>("speed");
    QTest::addColumn<qint64>("secondsLeft");
    // One sample spans no time, so the speed is 0 and the time left is unknown, written as -1.
    QTest::newRow("one sample") << "0:0" << qint64(1000) << 0.0 << qint64(-1);
    // 200000 bytes in 2 seconds make 100000 a second, and the 100000 still missing take 1 second.
    QTest::newRow("steady") << "0:0 1000:100000 2000:200000" << qint64(300000) << 100000.0 << qint64(1);
    // 1500 bytes are missing at 1000 a second; the 1.5 seconds are told as 2, so the time left
    // does not reach 0 while bytes are still to come.
    QTest::newRow("rounds up") << "0:0 1000:1000" << qint64(2500) << 1000.0 << qint64(2);
    QTest::newRow("unknown size") << "0:0 1000:1000" << qint64(-1) << 1000.0 << qint64(-1);
    QTest::newRow("done") << "0:0 1000:1000" << qint64(1000) << 1000.0 << qint64(0);
    // Counted from the first sample the speed would be 1300000 / 5 = 260000. The expected 100000
    // comes out only when that sample is dropped: 300000 bytes in the 3 seconds from 2000 to 5000.
    // The remaining 200000 then take 2 seconds.
    QTest::newRow("old samples drop out") << "0:0 1000:900000 2000:1000000 5000:1300000" << qint64(1500000) << 100000.0
                                          << qint64(2);
    // No growth gives speed 0, and the time left is -1 instead of a division by zero.
    QTest::newRow("stalled") << "0:500 1000:500" << qint64(1000) << 0.0 << qint64(-1);
    // A byte count that falls marks a new start, and the samples before it no longer count. From
    // 2000 to 3000 ms there are 2000 bytes, and the other 2000 take 1 second.
    QTest::newRow("a resume starts over") << "0:0 1000:1000 2000:0 3000:2000" << qint64(4000) << 2000.0 << qint64(1);
}

void TransferRulesTest::rate()
{
    QFETCH(QString, samples);
    QFETCH(qint64, total);
    QFETCH(double, speed);
    QFETCH(qint64, secondsLeft);
    TransferRate rate;
    qint64 done = 0;
    for (const QString &sample : samples.split(u' ')) {
        const QStringList pair = sample.split(u':');
        // The last sample's byte count is kept after the loop, because the time left is worked out
        // from it and the total.
        done = pair.at(1).toLongLong();
        rate.AddSample(pair.at(0).toLongLong(), done);
    }
    QCOMPARE(rate.BytesPerSecond(), speed);
    QCOMPARE(rate.SecondsLeft(done, total), secondsLeft);
}

void TransferRulesTest::percent_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    // A total of -1 means the size is not known, and the percent stays at 0.
    QTest::newRow("unknown") << qint64(10) << qint64(-1) << 0;
    QTest::newRow("half") << qint64(50) << qint64(100) << 50;
    // 99.9 is cut to 99 and not rounded, so 100 appears only when all the bytes are there.
    QTest::newRow("truncated") << qint64(999) << qint64(1000) << 99;
    QTest::newRow("all") << qint64(100) << qint64(100) << 100;
    // A server may send more than it announced; 120 of 100 is held at 100.
    QTest::newRow("more than told") << qint64(120) << qint64(100) << 100;
    // The total is 4294967296, one more than 32 bits can hold. The first factor is a qint64, so
    // the product is worked out in 64 bits.
    QTest::newRow("large") << qint64(3) << qint64(4) * 1024 * 1024 * 1024 << 0;
}

void TransferRulesTest::percent()
{
    QFETCH(qint64, done);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    CTalOperation::Progress progress;
    progress.doneBytes = done;
    progress.totalBytes = total;
    QCOMPARE(progress.Percent(), percent);
}

// Every running transfer reports its figures by time, from one timer they
// share; a report whose listener stops one transfer and deletes another
// reaches neither again, and the rest go on reporting.
void TransferRulesTest::runningTransfersReportByTime()
{
    FakeOperation first(CTalOperation::HttpKind, QStringLiteral("a.example"));
    FakeOperation stopped(CTalOperation::HttpKind, QStringLiteral("b.example"));
    // Held by a unique_ptr so that the listener below can destroy it in the middle of a report.
    auto deleted = std::make_unique<FakeOperation>(CTalOperation::HttpKind, QStringLiteral("c.example"));
    FakeOperation idle(CTalOperation::HttpKind, QStringLiteral("d.example"));
    QSignalSpy firstReports(&first, &CTalOperation::progressChanged);
    QSignalSpy stoppedReports(&stopped, &CTalOperation::progressChanged);
    QSignalSpy idleReports(&idle, &CTalOperation::progressChanged);
    for (FakeOperation *operation : {&first, &stopped, deleted.get()})
        QVERIFY(operation->Start());
    // Two reports are awaited from both, so the transfers are known to be running by time before
    // one of them is stopped.
    QTRY_VERIFY(firstReports.size() >= 2);
    QTRY_VERIFY(stoppedReports.size() >= 2);
    // Runs inside a report of the first transfer, at the moment when the others may be next in
    // line. It is called again at later reports, where resetting the empty pointer does nothing.
    connect(&first, &CTalOperation::progressChanged, this, [&] {
        stopped.Stop();
        deleted.reset();
    });
    QTRY_VERIFY(!deleted);
    // Both counts are taken after the listener has run. Two more reports of the first transfer
    // then give the stopped one time to show a stray report, which would change its count.
    const qsizetype afterStop = stoppedReports.size();
    const qsizetype reached = firstReports.size();
    QTRY_VERIFY(firstReports.size() >= reached + 2);
    QCOMPARE(stoppedReports.size(), afterStop);
    // The idle transfer was never started, so sharing the timer must not make it report.
    QCOMPARE(idleReports.size(), 0);
    first.Finish();
    QCOMPARE(first.GetState(), CTalOperation::Complete);
}

// Rows in a row of the same second, another hour, none and the first again:
// each shows its own time.
void TransferRulesTest::modifiedTextFollowsEachRow()
{
    // The order is chosen to catch a text carried over from the row before: the same second twice,
    // one hour later, no time, and then the first second again.
    const qint64 times[] = {1700000000, 1700000000, 1700003600, 0, 1700000000};
    for (const qint64 seconds : times) {
        CProgressObj row;
        row.modified = seconds;
        QString expected;
        WinMsgCom::FormatDateTime(expected, seconds);
        QCOMPARE(TransferCells::Text(row, TransferCells::Modified), expected);
    }
    QVERIFY(TransferCells::Text(CProgressObj{}, TransferCells::Modified).isEmpty());
    // The loop takes its expected text from the same formatter, so it would not notice if all
    // times read alike. Two times an hour apart must therefore give different texts.
    CProgressObj later;
    later.modified = 1700003600;
    CProgressObj earlier;
    earlier.modified = 1700000000;
    QVERIFY(TransferCells::Text(later, TransferCells::Modified) != TransferCells::Text(earlier, TransferCells::Modified));
}

void TransferRulesTest::proxyIsValid_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("valid");
    // Ports run from 1 to 65535, and the address has to be a full dotted number: a host name, a
    // number with a part missing and an empty text are refused.
    QTest::newRow("port 0") << "10.0.0.1" << 0 << false;
    QTest::newRow("port 65535") << "10.0.0.1" << 65535 << true;
    QTest::newRow("port 65536") << "10.0.0.1" << 65536 << false;
    QTest::newRow("host name") << "proxy.example.com" << 8080 << false;
    QTest::newRow("two dots") << "10.0.1" << 8080 << false;
    QTest::newRow("empty") << "" << 8080 << false;
}

void TransferRulesTest::proxyIsValid()
{
    QFETCH(QString, address);
    QFETCH(int, port);
    QFETCH(bool, valid);
    IPInfo info;
    info.address = address;
    info.port = port;
    QCOMPARE(info.IsValid(), valid);
    // The address text for the proxy is empty exactly when the entry is not valid, so a caller can
    // test the text alone.
    QCOMPARE(info.ToProxyUrl().isEmpty(), !valid);
}

void TransferRulesTest::proxyText_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("text");
    // Here port 0 stands for the kind's usual port, 80, 21 or 1080, although IsValid refuses it. A
    // port that was given is kept, as with 3128, and a kind without a usual port keeps its 0.
    QTest::newRow("http default") << 1 << 0 << "http=http://10.0.0.1:80";
    QTest::newRow("ftp default") << 0 << 0 << "ftp=ftp://10.0.0.1:21";
    QTest::newRow("https given") << 2 << 3128 << "https=https://10.0.0.1:3128";
    QTest::newRow("socks default") << 3 << 0 << "sock=sock://10.0.0.1:1080";
    QTest::newRow("other keeps 0") << 7 << 0 << "other=other://10.0.0.1:0";
}

void TransferRulesTest::proxyText()
{
    QFETCH(int, kind);
    QFETCH(int, port);
    QFETCH(QString, text);
    IPInfo info;
    info.address = QStringLiteral("10.0.0.1");
    info.port = port;
    QCOMPARE(info.ToProxyText(kind), text);
}

void TransferRulesTest::proxyGroup()
{
    ProxyInfoGroup group;
    // A new group has all protocols switched off but one server for all switched on, with the
    // usual ports already filled in.
    QVERIFY(!group.httpEnabled && !group.httpsEnabled && !group.ftpEnabled && group.sameForAll);
    QCOMPARE(group.http.port, 80);
    QCOMPARE(group.https.port, 443);
    QCOMPARE(group.ftp.port, 21);
    group.http.address = QStringLiteral("10.1.1.1");
    group.http.port = 3128;
    group.https.address = QStringLiteral("10.2.2.2");
    group.https.port = 3129;
    // One server for all is the first entry, whatever the protocol.
    QCOMPARE(group.ProxyUrlFor(QStringLiteral("https://x/")), QStringLiteral("http://10.1.1.1:3128"));
    group.sameForAll = false;
    // Once the protocols are separate, an entry counts only when its own switch is on. Address and
    // port are filled in here, yet the result is empty until httpEnabled is set.
    QCOMPARE(group.ProxyUrlFor(QStringLiteral("http://x/")), QString());
    group.httpEnabled = true;
    group.httpsEnabled = true;
    QCOMPARE(group.ProxyUrlFor(QStringLiteral("http://x/")), QStringLiteral("http://10.1.1.1:3128"));
    // The scheme is compared without regard to case. The proxy itself is still addressed by http,
    // even when it serves https pages.
    QCOMPARE(group.ProxyUrlFor(QStringLiteral("HTTPS://x/")), QStringLiteral("http://10.2.2.2:3129"));
    ProxyInfo single;
    single.bypass = QStringLiteral("localhost");
    single.enabled = true;
    // Reset switches the proxy off but keeps the bypass list.
    single.Reset();
    QVERIFY(!single.enabled);
    QCOMPARE(single.bypass, QStringLiteral("localhost"));
}

void TransferRulesTest::downloadsOptionsRoundTrip()
{
    XmlObj::Lines lines = LinesOf(QStringLiteral("<options_downloads>|</options_downloads>"));
    DownloadsOptions written;
    written.SetStartDownload(DownloadsOptions::InDialog);
    written.SetPromptComplete(false);
    written.SetDefaultPath(QStringLiteral("/home/u/Downloads/"));
    written.SetUseProxy(true);
    // The http entry gets an address but is not switched on, so the test can see that a disabled
    // entry is stored with its address and comes back still disabled.
    ProxyInfoGroup group;
    group.http.address = QStringLiteral("10.0.0.1");
    group.http.port = 8080;
    group.sameForAll = false;
    written.SetProxyInfo(group);
    QVERIFY2(written.Save(&lines), qPrintable(written.LastError()));
    QVERIFY(TextOf(lines).contains(QStringLiteral("is_http_proxy=\"false\" http_ip=\"10.0.0.1\"")));
    // The ftp port was never set here; the default is written out like a chosen value.
    QVERIFY(TextOf(lines).contains(QStringLiteral("ftp_port=\"21\"/>")));
    DownloadsOptions read;
    QVERIFY(read.Load(&lines));
    QCOMPARE(read.GetStartDownload(), int(DownloadsOptions::InDialog));
    QCOMPARE(read.IsPromptComplete(), false);
    QCOMPARE(read.GetDefaultPath(), QStringLiteral("/home/u/Downloads/"));
    QCOMPARE(read.IsUseProxy(), true);
    QCOMPARE(read.GetProxyInfo().http.address, QStringLiteral("10.0.0.1"));
    QCOMPARE(read.GetProxyInfo().http.port, 8080);
    QVERIFY(!read.GetProxyInfo().sameForAll && !read.GetProxyInfo().AnyProtocol());
    // The proxy is used only while it is switched on.
    QCOMPARE(read.HttpProxyFor(QStringLiteral("http://x/")), QString());
}

void TransferRulesTest::downloadsOptionsRead_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("prompt");
    QTest::newRow("silent") << "<property id=\"start_download\" option=\"in_silent\" prompt_complete=\"true\"/>" << 2 << true;
    // An unknown mode falls back to 0. The prompt value has to be written in small letters, so
    // TRUE reads as false.
    QTest::newRow("unknown mode") << "<property id=\"start_download\" option=\"soon\" prompt_complete=\"TRUE\"/>" << 0 << false;
    // With no line at all the defaults stay, and there the prompt is true, unlike a line whose
    // value is not recognised.
    QTest::newRow("no line") << "" << 0 << true;
}

void TransferRulesTest::downloadsOptionsRead()
{
    QFETCH(QString, line);
    QFETCH(int, mode);
    QFETCH(bool, prompt);
    XmlObj::Lines lines = LinesOf(QStringLiteral("<options_downloads>|") + line + QStringLiteral("|</options_downloads>"));
    DownloadsOptions options;
    options.Load(&lines);
    QCOMPARE(options.GetStartDownload(), mode);
    QCOMPARE(options.IsPromptComplete(), prompt);
    // The default folder is the user's download folder.
    QCOMPARE(options.GetDefaultPath(), DownloadsOptions::DefaultDownloadFolder());
}

// Supplies main for the test class; the moc include after it is needed because the Q_OBJECT class
// is defined in this source file.
TALIRO_TEST_MAIN(TransferRulesTest)

#include "tst_transferrules.moc"
