/*
 * Checks which addresses can be shown without a connection, and that the offline switch is one
 * state read and set through static calls. Web and FTP addresses, typed hosts included, need the
 * network; local files, about: and data: do not.
 */
#include "core/net/InternetState.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QTest>

class InternetStateTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void availableOffline_data();
    void availableOffline();
    void offlineIsOneState();
};

void InternetStateTest::availableOffline_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("available");
    const QString file = QStringLiteral("file:///");
    QTest::newRow("web page") << QStringLiteral("http://example.com/") << false;
    QTest::newRow("secure page") << QStringLiteral("HTTPS://example.com/") << false;
    QTest::newRow("ftp site") << QStringLiteral("ftp://example.com/") << false;
    QTest::newRow("typed host") << QStringLiteral("example.com") << false;
    QTest::newRow("local file") << QStringLiteral("file:///home/a.html") << true;
    QTest::newRow("local path") << QStringLiteral("/home/a.html") << true;
    QTest::newRow("blank page") << QStringLiteral("about:blank") << true;
    QTest::newRow("data") << QStringLiteral("data:text/html,x") << true;
    // The prefix has 8 characters, so 252 letters bring the address to 260, the longest that still
    // counts. One more makes it unavailable, local file or not.
    QTest::newRow("260 characters") << file + QString(260 - file.size(), u'a') << true;
    QTest::newRow("261 characters") << file + QString(261 - file.size(), u'a') << false;
}

void InternetStateTest::availableOffline()
{
    QFETCH(QString, url);
    QTEST(InternetState::IsAvailableOffline(url), "available");
}

// The state belongs to no object and lasts as long as the program, so the test returns it to
// online at the end.
void InternetStateTest::offlineIsOneState()
{
    QVERIFY(!InternetState::IsOffline());
    InternetState::SetOffline(true);
    QVERIFY(InternetState::IsOffline());
    InternetState::SetOffline(false);
    QVERIFY(!InternetState::IsOffline());
}

TALIRO_TEST_GUILESS_MAIN(InternetStateTest)
#include "tst_internetstate.moc"
