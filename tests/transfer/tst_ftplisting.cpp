/*
 * Checks FTP folder listings at two levels. The parsers of CTalFtpFileFind get their text
 * directly, with no connection: lines takes single lines from a table, wholeListing a short mixed
 * listing. The other two tests connect an FtpClient to a LocalFtpServer that misbehaves on
 * purpose, sending a listing without end or leaving a step of the login unanswered. They check
 * that the client gives up by itself, with the right message and the right state of the
 * connection. Each _data function fills the table for the slot of the same name.
 */
#include "core/net/CTalFtpFileFind.h"
#include "platform/FtpClient.h"
#include "tests/common/LocalFtpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <chrono>
#include <future>

namespace {

// The most memory the process has held so far, in bytes.
qint64 peakMemory()
{
    // Linux keeps the peak in this file as a line such as "VmHWM:   20480 kB". Cutting the six
    // characters of the label and taking the first word gives 20480, returned as 20971520 bytes.
    // The result is -1 when the file or the line is not there, which callers have to check before
    // they subtract.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

using namespace Qt::StringLiterals;
using Line = CTalFtpFileFind::Line;

// The slots share no members: each row of the network tests builds its own server and client. What
// does carry over between rows belongs to the process, its environment variables and its memory
// peak.
class FtpListingTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void lines_data();
    void lines();
    void wholeListing();
    void endlessListingStopsAtItsLimit_data();
    void endlessListingStopsAtItsLimit();
    void loginTimeOutSaysWhatCame_data();
    void loginTimeOutSaysWhatCame();
};

void FtpListingTest::lines_data()
{
    QTest::addColumn<bool>("mlsd");
    QTest::addColumn<QString>("line");
    // A Line kind as int. For Skip and Unreadable the columns after it are only placeholders, as
    // lines() returns before it compares them.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<bool>("link");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");

    // An invalid date and time, for rows whose line gives no usable one.
    const QDateTime none;
    // Unix "ls -l" lines; "today" is 2026-03-10.
    QTest::newRow("unix file, time form") << false << "-rw-r--r--   1 owner group    1234 Mar  5 14:07 notes.txt"
                                          << int(Line::Entry) << "notes.txt" << false << false << qint64(1234)
                                          << QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    // The time form has no year. November 30 of 2026 would lie after "today", so the year before
    // is taken, while March 5 above stays in 2026.
    QTest::newRow("unix time form of last year") << false << "-rw-r--r-- 1 o g 10 Nov 30 09:00 old.txt"
                                                 << int(Line::Entry) << "old.txt" << false << false << qint64(10)
                                                 << QDateTime(QDate(2025, 11, 30), QTime(9, 0));
    // The year form has no time of day, so midnight is expected.
    QTest::newRow("unix year form") << false << "-rw-r--r--   1 owner group  99 Jan 15  2019 archive.tar"
                                    << int(Line::Entry) << "archive.tar" << false << false << qint64(99)
                                    << QDateTime(QDate(2019, 1, 15), QTime(0, 0));
    QTest::newRow("unix folder") << false << "drwxr-xr-x   2 owner group    4096 Feb 28 23:59 docs" << int(Line::Entry)
                                 << "docs" << true << false << qint64(4096)
                                 << QDateTime(QDate(2026, 2, 28), QTime(23, 59));
    // Only one space after the time separates the name. Three stand there, so the other two belong
    // to the name, as do the double space and the one before the dot.
    QTest::newRow("unix name with spaces") << false << "-rw-r--r-- 1 owner group 5 Mar  1 10:00   two  spaces .txt"
                                           << int(Line::Entry) << "  two  spaces .txt" << false << false << qint64(5)
                                           << QDateTime(QDate(2026, 3, 1), QTime(10, 0));
    // One column fewer than usual: the size has to be found although the group is missing.
    QTest::newRow("unix without group") << false << "-rw-r--r--   1 owner   77 Mar  2 08:15 nogroup.bin"
                                        << int(Line::Entry) << "nogroup.bin" << false << false << qint64(77)
                                        << QDateTime(QDate(2026, 3, 2), QTime(8, 15));
    // The name ends before the arrow and the target is dropped. A link is not marked as a folder,
    // whatever it may point to.
    QTest::newRow("unix link") << false << "lrwxrwxrwx 1 owner group 11 Mar  3 12:00 current -> releases/v2"
                               << int(Line::Entry) << "current" << false << true << qint64(11)
                               << QDateTime(QDate(2026, 3, 3), QTime(12, 0));
    QTest::newRow("unix total") << false << "total 48" << int(Line::Skip) << "" << false << false << qint64(0) << none;
    QTest::newRow("unix dot") << false << "drwxr-xr-x 2 o g 4096 Mar  3 12:00 ." << int(Line::Skip) << "" << false
                              << false << qint64(0) << none;
    QTest::newRow("unix dot dot") << false << "drwxr-xr-x 2 o g 4096 Mar  3 12:00 .." << int(Line::Skip) << ""
                                  << false << false << qint64(0) << none;
    QTest::newRow("unix hidden file") << false << "-rw------- 1 o g 3 Mar  3 12:00 .profile" << int(Line::Entry)
                                      << ".profile" << false << false << qint64(3)
                                      << QDateTime(QDate(2026, 3, 3), QTime(12, 0));
    // A refused line still carries its parsed name, size and time, and lines() compares them as it
    // does for an entry.
    QTest::newRow("unix name with slash") << false << "-rw-r--r-- 1 o g 3 Mar  3 12:00 ../../.bashrc"
                                          << int(Line::Refused) << "../../.bashrc" << false << false << qint64(3)
                                          << QDateTime(QDate(2026, 3, 3), QTime(12, 0));
    // The arrow and the target are cut off before the name is judged: what remains is "..", which
    // is skipped, and the slash in "/etc" does not make the line Refused.
    QTest::newRow("unix link named up") << false << "lrwxrwxrwx 1 o g 3 Mar  3 12:00 .. -> /etc" << int(Line::Skip)
                                        << "" << false << false << qint64(0) << none;
    // The literal is split because a hex escape takes every hex digit that follows: "\x01b" would
    // be the single character 0x1B and not 0x01 and a "b".
    QTest::newRow("unix name with a control character") << false << "-rw-r--r-- 1 o g 3 Mar  3 12:00 a\x01" "b"
                                                 << int(Line::Refused) << "a\x01" "b" << false << false << qint64(3)
                                                 << QDateTime(QDate(2026, 3, 3), QTime(12, 0));
    QTest::newRow("unix negative size") << false << "-rw-r--r-- 1 o g -5 Mar  3 12:00 minus.txt"
                                        << int(Line::Unreadable) << "" << false << false << qint64(0) << none;
    QTest::newRow("unix garbage") << false << "-rw-r--r-- something odd" << int(Line::Unreadable) << "" << false
                                  << false << qint64(0) << none;

    // DOS lines.
    QTest::newRow("dos file") << false << "03-05-26  02:07PM              1234 report.doc" << int(Line::Entry)
                              << "report.doc" << false << false << qint64(1234)
                              << QDateTime(QDate(2026, 3, 5), QTime(14, 7));
    // The date is month, day, year. A folder has <DIR> in place of a size, so its size is 0.
    QTest::newRow("dos folder, four-digit year") << false << "12-31-2019  11:59AM       <DIR>          My Documents"
                                                 << int(Line::Entry) << "My Documents" << true << false << qint64(0)
                                                 << QDateTime(QDate(2019, 12, 31), QTime(11, 59));
    // Without AM or PM the hour is read as it stands. The two-digit year 99 means 1999, while 26
    // in the row above means 2026.
    QTest::newRow("dos 24-hour time") << false << "01-02-99  23:10                 7 y2k.txt" << int(Line::Entry)
                                      << "y2k.txt" << false << false << qint64(7)
                                      << QDateTime(QDate(1999, 1, 2), QTime(23, 10));
    QTest::newRow("dos negative size") << false << "01-02-24  10:10AM   -7 minus.txt" << int(Line::Unreadable)
                                       << "" << false << false << qint64(0) << none;
    QTest::newRow("dos name with slash") << false << "01-02-24  10:10AM   7 sub/evil.txt" << int(Line::Refused)
                                         << "sub/evil.txt" << false << false << qint64(7)
                                         << QDateTime(QDate(2024, 1, 2), QTime(10, 10));

    // MLSD lines.
    QTest::newRow("mlsd file") << true << "type=file;size=2048;modify=20260305140700;perm=r; data set.csv"
                               << int(Line::Entry) << "data set.csv" << false << false << qint64(2048)
                               << QDateTime(QDate(2026, 3, 5), QTime(14, 7), QTimeZone::utc());
    // Fact names are matched without regard to case, and the fraction of a second is dropped. MLSD
    // times are UTC, unlike those of the other two formats, which are expected as local time.
    QTest::newRow("mlsd folder, fractions") << true << "Type=dir;Modify=20240101000000.123;Perm=el; src"
                                            << int(Line::Entry) << "src" << true << false << qint64(0)
                                            << QDateTime(QDate(2024, 1, 1), QTime(0, 0), QTimeZone::utc());
    // A time that is not fourteen digits of a real date and time is no time.
    for (const char *value : {"20261305140700", "2026030514070x", "202603051407", "+0260305140700", "20260305250700"})
        QTest::addRow("mlsd modify %s", value)
            << true << QStringLiteral("type=file;size=1;modify=%1; odd.txt").arg(QLatin1String(value)) << int(Line::Entry)
            << "odd.txt" << false << false << qint64(1) << none;
    // This row and the next are the folder itself and its parent, which MLSD marks by type.
    QTest::newRow("mlsd cdir") << true << "type=cdir;modify=20240101000000; ." << int(Line::Skip) << "" << false
                               << false << qint64(0) << none;
    QTest::newRow("mlsd pdir") << true << "type=pdir;modify=20240101000000; .." << int(Line::Skip) << "" << false
                               << false << qint64(0) << none;
    // The fact's value contains an equals sign itself, so only the first one may separate name and
    // value.
    QTest::newRow("mlsd link") << true << "type=OS.unix=slink:/srv/target;size=9; latest" << int(Line::Entry)
                               << "latest" << false << true << qint64(9) << none;
    // The facts end at the first space, so a semicolon after it is part of the name.
    QTest::newRow("mlsd semicolon in name") << true << "type=file;size=1; a;b.txt" << int(Line::Entry) << "a;b.txt"
                                            << false << false << qint64(1) << none;
    QTest::newRow("mlsd hostile path") << true << "type=file;size=1; /etc/passwd" << int(Line::Refused)
                                       << "/etc/passwd" << false << false << qint64(1) << none;
    // The type claims a plain file, so here the name alone must lead to the skip.
    QTest::newRow("mlsd dot dot as a file") << true << "type=file;size=1; .." << int(Line::Skip) << "" << false
                                            << false << qint64(0) << none;
    QTest::newRow("mlsd negative size") << true << "type=file;size=-2048; minus.txt" << int(Line::Unreadable) << ""
                                        << false << false << qint64(0) << none;
    // A folder may give its size as sizd, and a negative one makes the line unreadable just as
    // size does.
    QTest::newRow("mlsd negative sizd of a folder") << true << "type=dir;sizd=-1; minus" << int(Line::Unreadable)
                                                    << "" << false << false << qint64(0) << none;
    QTest::newRow("mlsd without facts") << true << "no-facts-here" << int(Line::Unreadable) << "" << false << false
                                        << qint64(0) << none;
}

void FtpListingTest::lines()
{
    QFETCH(bool, mlsd);
    QFETCH(QString, line);
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(bool, link);
    QFETCH(qint64, size);
    QFETCH(QDateTime, modified);

    // A fixed day keeps the rows for the year-less time form true whenever the test runs. MLSD
    // lines carry the full year and do not need it.
    const QDate today(2026, 3, 10);
    const Line parsed = mlsd ? CTalFtpFileFind::ParseMlsdLine(line) : CTalFtpFileFind::ParseListLine(line, today);
    QCOMPARE(int(parsed.kind), kind);
    // Refused lines go on to the comparisons too, as the parser fills their entry.
    if (kind != Line::Entry && kind != Line::Refused)
        return;
    QCOMPARE(parsed.entry.name, name);
    QCOMPARE(parsed.entry.folder, folder);
    QCOMPARE(parsed.entry.link, link);
    QCOMPARE(parsed.entry.size, size);
    QCOMPARE(parsed.entry.modified, modified);
}

void FtpListingTest::wholeListing()
{
    // Line ends are mixed on purpose, with an empty line in between. A carriage return left on a
    // name would fail the comparison below, and so would a "." taken as an entry.
    const QByteArray listing = "total 2\r\n"
                               "drwxr-xr-x 2 o g 4096 Mar  3 12:00 .\r\n"
                               "-rw-r--r-- 1 o g 3 Mar  3 12:00 one.txt\r\n"
                               "\r\n"
                               "-rw-r--r-- 1 o g 4 Mar  3 12:00 two words.txt\n";
    const QList<Line> lines = CTalFtpFileFind::ParseListing(listing, false, QDate(2026, 3, 10));
    QStringList names;
    for (const Line &line : lines) {
        if (line.kind == Line::Entry)
            names << line.entry.name;
    }
    QCOMPARE(names, QStringList({QStringLiteral("one.txt"), QStringLiteral("two words.txt")}));
}

void FtpListingTest::endlessListingStopsAtItsLimit_data()
{
    QTest::addColumn<int>("listing");
    // Both times are text because they go into environment variables as they are; an empty one
    // shortens nothing.
    QTest::addColumn<QByteArray>("waitMs");
    QTest::addColumn<QByteArray>("timeMs");
    QTest::addColumn<QString>("error");
    // The byte count follows the constant, but "32 MB" is written out: a changed limit needs a
    // changed text here, and the same holds for "64 KB" in the next row.
    QTest::newRow("lines without end") << int(LocalFtpServer::EndlessLines) << QByteArray() << QByteArray()
                                       << QStringLiteral("listing is larger than its limit of 32 MB (%1 bytes)")
                                              .arg(Platform::FtpClient::ListingLimit);
    QTest::newRow("one line without end") << int(LocalFtpServer::EndlessLine) << QByteArray() << QByteArray()
                                          << QStringLiteral("line of the folder's listing is longer than its limit "
                                                            "of 64 KB (%1 bytes)")
                                                 .arg(Platform::FtpClient::ListingLineLimit);
    // The wait, 30 seconds, shortened for the test; the message tells it.
    QTest::newRow("a byte every second or two") << int(LocalFtpServer::Trickled) << QByteArray("1500") << QByteArray()
                                                << QStringLiteral("The server sent less than 1 KB of the folder's "
                                                                  "listing in 1.5 seconds: the listing was given up.");
    // Above the rate a stall has (1 KB in 30 seconds) for as long as it is
    // taken; the whole listing's time, 5 minutes, shortened for the test.
    QTest::newRow("a line a second") << int(LocalFtpServer::LineASecond) << QByteArray() << QByteArray("2500")
                                     << QStringLiteral("The server took longer than 2.5 seconds to send the folder's "
                                                       "listing: the listing was given up.");
}

void FtpListingTest::endlessListingStopsAtItsLimit()
{
    QFETCH(int, listing);
    QFETCH(QByteArray, waitMs);
    QFETCH(QByteArray, timeMs);
    QFETCH(QString, error);
    // Set before the client exists, so that it finds the row's times whenever it reads them.
    qputenv("TALIRO_FTP_LISTING_WAIT_MS", waitMs);
    qputenv("TALIRO_FTP_LISTING_TIME_MS", timeMs);
    // Runs on every way out, including a failed QVERIFY, which returns from the function. Without
    // it a shortened time would reach later tests.
    const auto restore = qScopeGuard([] {
        qunsetenv("TALIRO_FTP_LISTING_WAIT_MS");
        qunsetenv("TALIRO_FTP_LISTING_TIME_MS");
    });
    QTemporaryDir root;
    QVERIFY(root.isValid());
    LocalFtpServer server;
    server.setListing(LocalFtpServer::Listing(listing));
    QVERIFY2(server.start(root.path()), qPrintable(server.errorText()));
    Platform::FtpEndpoint endpoint;
    endpoint.host = QStringLiteral("127.0.0.1");
    endpoint.port = server.port();
    endpoint.userName = LocalFtpServer::userName();
    endpoint.password = LocalFtpServer::password();
    Platform::FtpClient client(endpoint);
    QVERIFY2(client.connect(), qPrintable(client.errorText()));

    // The peak never falls during the run, so only its growth from here on says something about
    // this listing. A row that follows a larger one may show no growth at all.
    const qint64 before = peakMemory();
    QVERIFY(before > 0);
    QByteArray lines;
    bool machineReadable = false;
    // The listing runs on a second thread so that this one can watch the clock. That thread writes
    // to lines and machineReadable by reference, so neither may be read before get() has returned.
    auto listed =
        std::async(std::launch::async, [&] { return client.list(QStringLiteral("/"), lines, machineReadable); });
    // A listing that never ends is stopped, so that the test fails rather than hang.
    const bool ended = listed.wait_for(std::chrono::minutes(1)) == std::future_status::ready;
    if (!ended)
        client.cancel();
    // get() waits for the thread to finish, so it comes before the other checks. A cancelled
    // listing may return false as well, which is why ended is checked on its own.
    QVERIFY(!listed.get());
    QVERIFY2(ended, "the listing did not end");
    QVERIFY2(client.errorText().contains(error), qPrintable(client.errorText()));
    // Giving up a listing must not count as a lost connection, and the over-limit flag has to be
    // set in every row, for the two time limits as well as for the two size limits.
    QVERIFY(!client.lostConnection());
    QVERIFY(client.listingOverLimit());
    // What came before the stop is not handed out as if it were the whole folder.
    QVERIFY(lines.isEmpty());
    // The buffer never grew past its limit (and what its growth costs).
    QVERIFY2(peakMemory() - before < 4 * Platform::FtpClient::ListingLimit,
             qPrintable(QString::number(peakMemory() - before)));
    // The session goes on after the refused listing.
    QVERIFY2(client.noop(), qPrintable(client.errorText()));
}

void FtpListingTest::loginTimeOutSaysWhatCame_data()
{
    QTest::addColumn<QString>("unanswered");
    // The start of the expected message, with %1 left in it for the time that is known only after
    // the wait.
    QTest::addColumn<QString>("error");
    // %1: how long it waited.
    const QString command = uR"(The server did not answer the command "%1" in %2 (it had sent %3, the last ")"_s;
    // With no greeting there is no reply to quote, so this row has a sentence of its own.
    QTest::newRow("no greeting") << u"greeting"_s << u"The server took the connection but sent no greeting in %1."_s;
    // The three-argument arg() replaces all places in one pass, so the "%1" put in for %2
    // survives: the text becomes "USER tester" in %1 (it had sent 1 reply, the last "220 . Chained
    // calls would fill that %1 with the reply count. The text stops after the code, as the words
    // behind it are the server's.
    QTest::newRow("user name") << u"USER"_s << command.arg(u"USER tester"_s, u"%1"_s, u"1 reply"_s) + u"220 "_s;
    // The password stays out of the message.
    QTest::newRow("password") << u"PASS"_s << command.arg(u"PASS"_s, u"%1"_s, u"2 replies"_s) + u"331 "_s;
    // Three replies came before this command: 220 for the greeting, 331 for the user name and 230
    // for the password.
    QTest::newRow("folder") << u"PWD"_s << command.arg(u"PWD"_s, u"%1"_s, u"3 replies"_s) + u"230 "_s;
}

// The login's time limit runs out while the server keeps the connection
// open: the message tells what the server sent and what it left unanswered.
void FtpListingTest::loginTimeOutSaysWhatCame()
{
    QFETCH(QString, unanswered);
    QFETCH(QString, error);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    LocalFtpServer server;
    server.setUnanswered(unanswered);
    QVERIFY2(server.start(root.path()), qPrintable(server.errorText()));
    Platform::FtpEndpoint endpoint;
    endpoint.host = u"127.0.0.1"_s;
    endpoint.port = server.port();
    endpoint.userName = LocalFtpServer::userName();
    endpoint.password = LocalFtpServer::password();
    // Shortens the wait, as each row has to sit through it in full.
    endpoint.connectTimeoutMs = 1500;
    Platform::FtpClient client(endpoint);
    QVERIFY(!client.connect());
    const QString told = client.errorText();
    // How long it waited is the clock's; the rest is exact.
    static const QRegularExpression waited(uR"(in \d+(\.\d)? seconds?)"_s);
    // From a match such as "in 1.5 seconds", mid(3) cuts "in " and leaves "1.5 seconds", which
    // fills the %1 of the expected text.
    const QRegularExpressionMatch match = waited.match(told);
    QVERIFY2(match.hasMatch(), qPrintable(told));
    QVERIFY2(told.startsWith(error.arg(match.captured().mid(3))), qPrintable(told));
    // Checked for every row, so the password may not turn up in the message whichever step timed
    // out.
    QVERIFY2(!told.contains(LocalFtpServer::password()), qPrintable(told));
    // Unlike a listing that was given up, a login that timed out leaves no session to go on with.
    QVERIFY(client.lostConnection());
}

TALIRO_TEST_MAIN(FtpListingTest)

#include "tst_ftplisting.moc"
