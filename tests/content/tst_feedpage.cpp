/*
 * Loads the HTML built from a parsed feed into a real web engine page and checks that markup
 * inside the feed shows up as plain text. The feed's scripts, image and links all point at the
 * local server, which therefore acts as a tripwire: a request arriving there means something ran
 * or was loaded. The channel's page and its item's page are built separately, so each goes through
 * render and is checked.
 */
#include "content/feeds/FeedPage.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/CRSSObject.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WaitUntil.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QSignalSpy>
#include <QWebEnginePage>
#include <QtTest>

using namespace Qt::StringLiterals;

class FeedPageTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostileContentIsText();

private:
    // The page's text and markup once it has loaded.
    void render(const QString &html, QString *text, QString *markup);

    LocalHttpServer m_server;
};

void FeedPageTest::initTestCase()
{
    QVERIFY(Databases().InitDatabases());
    QVERIFY(m_server.start());
}

void FeedPageTest::render(const QString &html, QString *text, QString *markup)
{
    QWebEnginePage page;
    // Created before the page is filled, so the signal cannot be missed.
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    ShowFeedPage(&page, html);
    QVERIFY(loaded.wait(20000));
    // loadFinished carries a success flag; a failed load emits it too.
    QVERIFY(loaded.first().first().toBool());
    bool haveText = false;
    bool haveMarkup = false;
    // Both getters return at once and deliver through callbacks that write to locals by reference,
    // so the function must not return before the wait below sees both flags.
    page.toPlainText([&](const QString &result) {
        *text = result;
        haveText = true;
    });
    page.toHtml([&](const QString &result) {
        *markup = result;
        haveMarkup = true;
    });
    QVERIFY(WaitUntil([&] { return haveText && haveMarkup; }));
}

void FeedPageTest::hostileContentIsText()
{
    const QString server = u"http://127.0.0.1:"_s + QString::number(m_server.port());
    const QString script = u"<script>fetch('"_s + server + u"/script')</script>"_s;
    const QString image = u"<img src=\""_s + server + u"/image\">"_s;
    // CDATA lets the tags pass through the XML parser as literal characters. Each probe has its
    // own path, such as /script or /itemlink.
    const QString feed = u"<title>News</title><link>javascript:fetch('"_s + server + u"/link')</link>"
                         u"<description><![CDATA["_s + script + image + u"]]></description>"
                         u"<item><title>Item</title><link>javascript:fetch('"_s + server + u"/itemlink')</link>"
                         u"<description><![CDATA["_s + script + u"]]></description></item>"_s;
    CRSSObject::CChannel channel;
    channel.SetUrl(server + u"/feed"_s);
    QVERIFY(channel.Parse(feed));

    QString html;
    QString text;
    QString markup;
    channel.GetDescription(html, false, true);
    render(html, &text, &markup);
    // A real script element would not appear in the page's plain text, so finding the tag there
    // shows it was escaped.
    QVERIFY2(text.contains(script), qPrintable(text));
    QVERIFY(text.contains(image));
    // A link's target is not visible in the text, hence the search in the markup.
    QVERIFY(!markup.contains(u"href=\"javascript"_s, Qt::CaseInsensitive));

    channel.GetItems().first().GetDescription(html, false, true);
    render(html, &text, &markup);
    QVERIFY2(text.contains(script), qPrintable(text));
    QVERIFY(!markup.contains(u"href=\"javascript"_s, Qt::CaseInsensitive));

    // Comes last so that it covers both renders.
    QCOMPARE(m_server.requests().size(), 0);
}

TALIRO_WEBENGINE_TEST_MAIN(FeedPageTest)
#include "tst_feedpage.moc"
