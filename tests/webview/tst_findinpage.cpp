/*
 * Drives the in-page keyword search against a small page served by a local HTTP server, first
 * through the search object and then through the find dialog. A fresh page and search object are
 * set up before each test, so match position, selection and marks start clean. Helpers turn
 * callback-style calls into blocking ones, and tests compare the returned counts with what scripts
 * read from the live document. The dialog tests instead rely on the message hook, which collects
 * message texts in a list, and on find options that outlive a dialog and are reset after each
 * test.
 */
#include "core/messages/WebViewMessages.h"
#include "core/storage/CDatabaseManager.h"
#include "platform/Messenger.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CFindKeywordDlg.h"
#include "webview/CHtmlKeywordSearch.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/CWebView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWebEngineView>

#include <memory>

namespace {

// Words in several cases, one inside a longer word, one split by inline
// markup and one in a paragraph of its own, so word and block rules show;
// blanks as the source spaces them, a line break, hidden text and two links
// with only a blank between them.
const QByteArray kPage = "<!DOCTYPE html><html><head><title>Find</title></head><body>"
                         "<p id=\"first\">alpha beta alphabet Alpha gamma</p>"
                         "<p>ALPHA al<b>pha</b> alpha-beta</p>"
                         "<p>omega</p><p>one two  three</p>"
                         "<p>spaced\n   out</p><p>left<br>right</p>"
                         "<p style=\"display:none\">hidden</p><p style=\"visibility:hidden\">hidden</p>"
                         "<p><a href=\"#n\">north</a> <a href=\"#s\">south</a></p>"
                         "</body></html>";

using Result = CHtmlKeywordSearch::Result;

} // namespace

// QtTest runs init and cleanup around each test and also around each data row, so no row sees the
// match position or marks of the row before. The server, profile and view are shared by the whole
// run.
class FindInPageTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void counts_data();
    void counts();
    void stepsWrapsAndGoesBack();
    void newKeywordStartsAtTheTop();
    void findAllMarksAndClears_data();
    void findAllMarksAndClears();
    void findAllTwiceDoesNotNest();
    void blankIsMarkedVisibly();
    void keywordIsNeverScript();
    void dialogAsksTheViewAndReports();
    void dialogRefusesEmptyKeywordAndSecondDialog();

private:
    // Uses m_page unless another page is given; the dialog test passes the page of its own view.
    QVariant runScript(const QString &script, QWebEnginePage *page = nullptr);
    Result find(const QString &keyword, long flags);
    int highlightAll(const QString &keyword, long flags);
    int removeMarks();

    LocalHttpServer m_server;
    std::unique_ptr<CWebProfile> m_profile;
    std::unique_ptr<QWebEngineView> m_view;
    // Made anew by init for each test and null between tests.
    CTalWebPage *m_page = nullptr;
    std::unique_ptr<CHtmlKeywordSearch> m_search;
    // Texts the dialog reported through the message hook since the last init, oldest first.
    QStringList m_boxes;
};

void FindInPageTest::initTestCase()
{
    QVERIFY(InitDatabases());
    QVERIFY(m_server.start());
    m_server.setResponse("/find.html", 200, kPage);
    m_profile = std::make_unique<CWebProfile>();
    m_view = std::make_unique<QWebEngineView>();
    m_view->resize(640, 480);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The hook captures this, so cleanupTestCase has to take it out again before the test object
    // goes away.
    CFindKeywordDlg::SetMessageHook([this](const QString &text) { m_boxes.append(text); });
}

void FindInPageTest::init()
{
    // This slot takes the place of the base class's init, which therefore has to be called by
    // hand.
    TaliroTestCase::init();
    m_page = new CTalWebPage(m_profile->profile(), m_view.get());
    m_view->setPage(m_page);
    // The spy must exist before load is called, or a quick loadFinished could be missed and the
    // wait would run into its timeout.
    QSignalSpy finished(m_page, &QWebEnginePage::loadFinished);
    m_page->load(m_server.url(QStringLiteral("/find.html")));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.first().first().toBool(), true);
    m_search = std::make_unique<CHtmlKeywordSearch>();
    m_search->SetPage(m_page);
    // The dialog tests compare the list as a whole, so texts left by an earlier test would make
    // them fail.
    m_boxes.clear();
}

void FindInPageTest::cleanup()
{
    // The search was handed m_page in init, so it goes first, while that page still exists.
    m_search.reset();
    m_view->setPage(nullptr);
    delete m_page;
    m_page = nullptr;
    // The option is static and outlives each dialog. Without the reset, a keyword or an unticked
    // whole-word box would carry over, and the dialog test expects an empty field and a ticked
    // box.
    CFindKeywordDlg::GetOption().Reset();
}

void FindInPageTest::cleanupTestCase()
{
    CFindKeywordDlg::SetMessageHook({});
    // The view goes before the profile, as a profile must outlive whatever still uses it.
    m_view.reset();
    m_profile.reset();
}

// Runs a script and spins the event loop until its answer arrives, at most ten seconds. A timeout
// only warns, because QVERIFY returns without a value and cannot stand in a function that returns
// one. The caller then gets an invalid QVariant, which reads as 0 or an empty string.
QVariant FindInPageTest::runScript(const QString &script, QWebEnginePage *page)
{
    QVariant result;
    bool done = false;
    (page ? page : m_page)->runJavaScript(script, [&](const QVariant &value) {
        result = value;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("script gave no answer: %s", qPrintable(script));
    return result;
}

// Blocking form of FindNextAsync. Each call moves the position kept by m_search, so the order of
// calls within a test matters. After a timeout the caller gets a default Result.
Result FindInPageTest::find(const QString &keyword, long flags)
{
    Result result;
    bool done = false;
    m_search->FindNextAsync(keyword, flags, [&](const Result &answer) {
        result = answer;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        qWarning("find gave no answer");
    return result;
}

int FindInPageTest::highlightAll(const QString &keyword, long flags)
{
    // Starts at -1 so that 0 marks counts as a real answer. A timeout returns -1, which matches no
    // expected count.
    int count = -1;
    m_search->HighlightAllAsync(keyword, flags, CHtmlKeywordSearch::MarkStyle(), CHtmlKeywordSearch::MarkId(),
                                [&](int marked) { count = marked; });
    if (!QTest::qWaitFor([&] { return count >= 0; }, 10000))
        qWarning("find all gave no answer");
    return count;
}

int FindInPageTest::removeMarks()
{
    // Here too -1 means no answer yet, while 0 means there was nothing to remove.
    int count = -1;
    m_search->RemoveMarksAsync(CHtmlKeywordSearch::MarkId(), [&](int removed) { count = removed; });
    if (!QTest::qWaitFor([&] { return count >= 0; }, 10000))
        qWarning("removing marks gave no answer");
    return count;
}

void FindInPageTest::counts_data()
{
    QTest::addColumn<QString>("keyword");
    // QtTest checks each value against the column type, so flags must be long: hence 0L and the
    // long constants in the rows.
    QTest::addColumn<long>("flags");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("selected");
    const long whole = CHtmlKeywordSearch::FlagWholeWord;
    const long matchCase = CHtmlKeywordSearch::FlagMatchCase;
    // The five are alpha and Alpha in the first paragraph, then ALPHA, the split al/pha and the
    // alpha before the hyphen in the second. The hyphen ends a word; alphabet is left out.
    QTest::newRow("whole word, any case") << "alpha" << whole << 5 << "alpha";
    // Dropping the whole-word rule adds alphabet, so 5 becomes 6.
    QTest::newRow("part of words") << "alpha" << 0L << 6 << "alpha";
    // Alpha and ALPHA drop out of the five, leaving the plain alpha, the split one and the one
    // before the hyphen.
    QTest::newRow("whole word, match case") << "alpha" << (whole | matchCase) << 3 << "alpha";
    QTest::newRow("capitalised, match case") << "Alpha" << (whole | matchCase) << 1 << "Alpha";
    QTest::newRow("inside words only") << "lph" << whole << 0 << "";
    QTest::newRow("inside words, part") << "lph" << 0L << 6 << "lph";
    // gamma ends the first paragraph and ALPHA starts the second, so this would match only if the
    // text were joined across blocks.
    QTest::newRow("not across paragraphs") << "gammaALPHA" << 0L << 0 << "";
    QTest::newRow("two words") << "beta alphabet" << whole << 1 << "beta alphabet";
    QTest::newRow("missing") << "delta" << 0L << 0 << "";
    // The source has a line break and three blanks here; the selection reads back with the single
    // blank that is rendered.
    QTest::newRow("a blank matches the source's spacing") << "spaced out" << whole << 1 << "spaced out";
    QTest::newRow("two blanks match one") << "two  three" << whole << 1 << "two three";
    QTest::newRow("a line break ends a word") << "left" << whole << 1 << "left";
    QTest::newRow("not across a line break") << "leftright" << 0L << 0 << "";
    // Covers both ways of hiding, display:none and visibility:hidden, as the page has one
    // paragraph of each.
    QTest::newRow("hidden text is not searched") << "hidden" << 0L << 0 << "";
    QTest::newRow("a blank between two links parts their words") << "south" << whole << 1 << "south";
    QTest::newRow("two links' words") << "north south" << whole << 1 << "north south";
}

void FindInPageTest::counts()
{
    QFETCH(QString, keyword);
    QFETCH(long, flags);
    QFETCH(int, count);
    QFETCH(QString, selected);
    const Result result = find(keyword, flags);
    QCOMPARE(result.count, count);
    QCOMPARE(result.found, count > 0);
    // Index counts from 1, and 0 stands for no match. A first search lands on match 1 because init
    // made a new search object for this row.
    QCOMPARE(result.index, count > 0 ? 1 : 0);
    // With no match the selection must stay empty, which holds because the page was just loaded.
    QCOMPARE(runScript(QStringLiteral("window.getSelection().toString()")).toString(), selected);
}

// Walks the five whole-word matches: 1 to 5 forward, on to 1 with wrapped set, back to 5 with
// wrapped set again, then back to 4. The last forward step from 4 gives 5, so both directions and
// both call forms share one position.
void FindInPageTest::stepsWrapsAndGoesBack()
{
    const long whole = CHtmlKeywordSearch::FlagWholeWord;
    for (int expected = 1; expected <= 5; ++expected) {
        const Result step = find(QStringLiteral("alpha"), whole);
        QCOMPARE(step.index, expected);
        QVERIFY(!step.wrapped);
    }
    // The split word "al<b>pha</b>" is the fourth match, selected whole.
    const Result wrapped = find(QStringLiteral("alpha"), whole);
    QCOMPARE(wrapped.index, 1);
    QVERIFY(wrapped.wrapped);
    // The index alone would not prove that the selection moved. The anchor is a text node, so its
    // parent is the paragraph with the id.
    QCOMPARE(runScript(QStringLiteral("window.getSelection().anchorNode.parentNode.id")).toString(),
             QStringLiteral("first"));
    const Result back = find(QStringLiteral("alpha"), whole | CHtmlKeywordSearch::FlagBackward);
    QCOMPARE(back.index, 5);
    QVERIFY(back.wrapped);
    QCOMPARE(find(QStringLiteral("alpha"), whole | CHtmlKeywordSearch::FlagBackward).index, 4);
    QCOMPARE(runScript(QStringLiteral("window.getSelection().toString()")).toString(), QStringLiteral("alpha"));
    // The waiting form gives the same answer.
    QVERIFY(m_search->FindNext(QStringLiteral("alpha"), whole));
    QCOMPARE(m_search->LastResult().index, 5);
    QVERIFY(!m_search->FindNext(QStringLiteral("delta"), whole));
}

// The position belongs to the current keyword: alpha reaches 2, beta starts at 1, and going back
// to alpha starts at 1 again instead of resuming at 3.
void FindInPageTest::newKeywordStartsAtTheTop()
{
    QCOMPARE(find(QStringLiteral("alpha"), 0).index, 1);
    QCOMPARE(find(QStringLiteral("alpha"), 0).index, 2);
    QCOMPARE(find(QStringLiteral("beta"), 0).index, 1);
    QCOMPARE(find(QStringLiteral("alpha"), 0).index, 1);
}

void FindInPageTest::findAllMarksAndClears_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<long>("flags");
    QTest::addColumn<int>("count");
    // A word split by markup is marked piece by piece.
    QTest::addColumn<int>("pieces");
    // Five matches but six spans: the match in al<b>pha</b> lies in two text nodes and takes one
    // span for each.
    QTest::newRow("whole words") << "alpha" << long(CHtmlKeywordSearch::FlagWholeWord) << 5 << 6;
    QTest::newRow("parts of words") << "alpha" << 0L << 6 << 7;
    QTest::newRow("match case") << "ALPHA" << long(CHtmlKeywordSearch::FlagMatchCase) << 1 << 1;
    QTest::newRow("nothing") << "delta" << 0L << 0 << 0;
}

void FindInPageTest::findAllMarksAndClears()
{
    QFETCH(QString, keyword);
    QFETCH(long, flags);
    QFETCH(int, count);
    QFETCH(int, pieces);
    // Taken before marking, as the visible text must be the same with the marks in place and after
    // their removal.
    const QString text = runScript(QStringLiteral("document.body.innerText")).toString();
    QCOMPARE(highlightAll(keyword, flags), count);
    // The marks share one id, so getElementById would return just one of them; filtering the spans
    // finds the whole set.
    const QString marks = QStringLiteral("Array.from(document.querySelectorAll('span')).filter(s => s.id == "
                                         "'CHtmlKeywordSearch')");
    QCOMPARE(runScript(marks + QStringLiteral(".length")).toInt(), pieces);
    if (count > 0) {
        QCOMPARE(runScript(marks + QStringLiteral("[0].style.backgroundColor")).toString(), QStringLiteral("yellow"));
        // The first match is not split, so its first span holds the entire keyword; case is
        // levelled because the search may ignore it.
        QCOMPARE(runScript(marks + QStringLiteral("[0].textContent")).toString().toLower(), keyword.toLower());
    }
    QCOMPARE(runScript(QStringLiteral("document.body.innerText")).toString(), text);
    // Removal reports spans, not matches: 6 for the whole-word row where marking reported 5.
    QCOMPARE(removeMarks(), pieces);
    QCOMPARE(runScript(marks + QStringLiteral(".length")).toInt(), 0);
    QCOMPARE(runScript(QStringLiteral("document.body.innerText")).toString(), text);
    // The first paragraph began as a single text node. Unequal innerText would not reveal leftover
    // splits, so the node count checks that the pieces were joined again.
    QCOMPARE(runScript(QStringLiteral("document.getElementById('first').childNodes.length")).toInt(), 1);
}

void FindInPageTest::findAllTwiceDoesNotNest()
{
    QCOMPARE(highlightAll(QStringLiteral("beta"), CHtmlKeywordSearch::FlagWholeWord), 2);
    // The same count again shows that the old marks neither hide the words nor add matches: beta
    // stands alone once and once after the hyphen.
    QCOMPARE(highlightAll(QStringLiteral("beta"), CHtmlKeywordSearch::FlagWholeWord), 2);
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span span').length")).toInt(), 0);
    // The page has no spans of its own, so each span counted here is a mark.
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span').length")).toInt(), 2);
    // The waiting forms, as the view's find message uses them.
    QVERIFY(m_search->HighlightAll(QStringLiteral("omega"), 0, CHtmlKeywordSearch::MarkStyle(),
                                   CHtmlKeywordSearch::MarkId()));
    // One span, not three: marking omega also took away the two beta marks.
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span').length")).toInt(), 1);
    m_search->RemoveMarks(CHtmlKeywordSearch::MarkId());
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span').length")).toInt(), 0);
}

void FindInPageTest::blankIsMarkedVisibly()
{
    // textContent rather than innerText, since it keeps the source's line break and repeated
    // blanks, which must come back exactly once the marks are gone.
    const QString text = runScript(QStringLiteral("document.body.textContent")).toString();
    // A run of blanks counts once; hidden paragraphs not at all.
    const int blanks = runScript(QStringLiteral(
        "Array.from(document.querySelectorAll('p')).filter(p => p.getClientRects().length"
        " && getComputedStyle(p).visibility == 'visible')"
        ".reduce((n, p) => n + (p.textContent.match(/[\\s\\u00a0]+/g) || []).length, 0)")).toInt();
    // Guards the checks below: with no blanks the counts would agree at 0, and every() is true for
    // an empty list.
    QVERIFY(blanks > 0);
    QCOMPARE(highlightAll(QStringLiteral(" "), CHtmlKeywordSearch::FlagWholeWord), blanks);
    // A marked blank is shown as one no-break space, which does not collapse, so the span keeps a
    // width to be seen.
    const QString marked = QStringLiteral("Array.from(document.querySelectorAll('span')).every(s => s.textContent "
                                          "== '\\u00a0' && s.offsetWidth > 0)");
    QVERIFY(runScript(marked).toBool());
    QCOMPARE(removeMarks(), blanks);
    QCOMPARE(runScript(QStringLiteral("document.body.textContent")).toString(), text);
}

void FindInPageTest::keywordIsNeverScript()
{
    // The quote and bracket would end a string literal and a call if the keyword were pasted raw
    // into a script, and the title would change. The title check at the end shows the keyword
    // stayed plain text.
    const QString keyword = QStringLiteral("\"); document.title = 'hacked'; (\"");
    QVERIFY(!find(keyword, 0).found);
    // The page source does contain this tag, so 0 shows that text is searched and markup is not.
    QCOMPARE(highlightAll(QStringLiteral("<b>"), 0), 0);
    QCOMPARE(runScript(QStringLiteral("document.title")).toString(), QStringLiteral("Find"));
}

void FindInPageTest::dialogAsksTheViewAndReports()
{
    // A web view answers the dialog with its own page's search.
    QWidget frame;
    frame.resize(640, 480);
    auto *view = new CWebView(&frame);
    QVERIFY(view->Create(&frame, 6001));
    view->resize(640, 480);
    frame.show();
    QSignalSpy finished(view->Page(), &QWebEnginePage::loadFinished);
    view->Page()->load(m_server.url(QStringLiteral("/find.html")));
    QVERIFY(finished.wait(20000));
    QWebEnginePage *page = view->Page();
    // Declared after frame, so it is destroyed first, while the view whose handle it was given
    // still exists.
    CFindKeywordDlg dialog(view->handle());
    dialog.show();
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("1268"));
    auto *wholeWord = dialog.findChild<QCheckBox *>(QStringLiteral("1269"));
    auto *status = dialog.findChild<QLabel *>(QStringLiteral("1276"));
    QVERIFY(edit && wholeWord && status);
    QVERIFY(edit->text().isEmpty());
    QVERIFY(wholeWord->isChecked());

    edit->setText(QStringLiteral("alpha"));
    QTest::keyClick(edit, Qt::Key_Return);
    QVERIFY(m_boxes.isEmpty());
    QVERIFY(dialog.isVisible());
    // Checked right after the key press without waiting, so the search has to finish before
    // keyClick returns. The values are match 1 of 5.
    QCOMPARE(status->text(), GetLangString(12492).arg(1).arg(5));
    QCOMPARE(runScript(QStringLiteral("window.getSelection().toString()"), page).toString(), QStringLiteral("alpha"));

    wholeWord->setChecked(false);
    // The box writes to the shared option as soon as it is toggled, before a search is started.
    QVERIFY(!CFindKeywordDlg::GetOption().wholeWord);
    dialog.findChild<QPushButton *>(QStringLiteral("1271"))->click();
    // The status counts matches, 6 without the whole-word rule, while the page holds 7 spans
    // because of the split word.
    QCOMPARE(status->text(), GetLangString(12493).arg(6));
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span').length"), page).toInt(), 7);

    // A non-zero wParam clears the marks.
    Platform::Messenger::sendMessage(view->handle(), Message::WebView::Find,
                                     Message::WParamOf(Message::WebView::FindKind::Clear), 0);
    QCOMPARE(runScript(QStringLiteral("document.querySelectorAll('span').length"), page).toInt(), 0);

    edit->setText(QStringLiteral("delta"));
    dialog.findChild<QPushButton *>(QStringLiteral("1273"))->click();
    // Comparing the whole list also proves that the earlier searches and the clearing raised no
    // message.
    QCOMPARE(m_boxes, QStringList{GetLangString(10655) + QStringLiteral(" delta")});
    QVERIFY(dialog.isVisible());
}

void FindInPageTest::dialogRefusesEmptyKeywordAndSecondDialog()
{
    QVERIFY(!CFindKeywordDlg::IsOpen());
    {
        // Handle 0 means no view to ask. The inner block ends the dialog's life so that IsOpen can
        // be checked afterwards.
        CFindKeywordDlg dialog(0);
        dialog.show();
        QVERIFY(CFindKeywordDlg::IsOpen());
        QVERIFY(!CFindKeywordDlg::RunFor(0, nullptr));
        dialog.findChild<QPushButton *>(QStringLiteral("1273"))->click();
        // Exactly one text: the empty keyword was reported, and the refused RunFor above added
        // nothing.
        QCOMPARE(m_boxes, QStringList{GetLangString(10260)});
        QVERIFY(dialog.isVisible());
        // Without a view the keyword cannot be found.
        dialog.findChild<QLineEdit *>(QStringLiteral("1268"))->setText(QStringLiteral("alpha"));
        dialog.findChild<QPushButton *>(QStringLiteral("1273"))->click();
        QCOMPARE(m_boxes.last(), GetLangString(10655) + QStringLiteral(" alpha"));
    }
    QVERIFY(!CFindKeywordDlg::IsOpen());
    // The keyword is kept although the search failed and the dialog is gone, ready for the next
    // dialog.
    QCOMPARE(CFindKeywordDlg::GetOption().text, QStringLiteral("alpha"));
}

// The class with Q_OBJECT is defined in a source file, so its moc output has to be included after
// the class is complete.
TALIRO_WEBENGINE_TEST_MAIN(FindInPageTest)

#include "tst_findinpage.moc"
