/*
 * Runs the side panels' container with real web pages, served by a local HTTP server, and changes
 * its entries through the customise and entry dialogs. Start() writes a document with the wanted
 * entries into the components database, makes a CTalPanel from it and shows it in a fresh main
 * window. The tests then compare three views that have to agree: the container's entries, its live
 * pages with their tabs, and the dialog's rows. An entry that is hidden stays in the list but has
 * no page and no tab, so positions in the entries and in the tabs can differ.
 */
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "gui/CPanelTab.h"
#include "panels/CCustomizeTalPanelDlg.h"
#include "panels/CPanelInfoDlg.h"
#include "panels/CPlaceholderPanel.h"
#include "panels/CTalPanel.h"
#include "panels/CWebPagePanel.h"
#include "panels/TalPanelSection.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestPages.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

namespace {

// The longest wait for a page to load and set its title; the waiting checks go on as soon as the
// text matches.
constexpr int PageWaitMs = 15000;

// The line is written by PanelInfo itself, so it has the form that the section reads. The label
// flag is set for web pages and left off for the built-in kinds.
QString EntryLine(const QString &id, const QString &label, const QString &href, bool show)
{
    PanelInfo entry;
    entry.SetId(id);
    entry.SetLabel(label);
    entry.SetHref(href);
    entry.SetIsLabel(id == PanelInfo::WebView());
    entry.SetShow(show);
    QString line;
    entry.Write(line);
    return line;
}

XmlObj::Lines PagesDocument(const QStringList &items)
{
    QStringList lines{QStringLiteral("<program name=\"Taliro Pro\" version=\"1\">"), TalPanelSection::BeginTag()};
    // Auto-hiding is off, so the bar does not collapse while a test waits for its pages.
    lines << QStringLiteral("<obj id=\"panel\" dock=\"left\" d_width=\"300\" autohide=\"false\" isvisible=\"true\"/>");
    lines << items << TalPanelSection::EndTag() << QStringLiteral("</program>");
    XmlObj::Lines document;
    document.Assign(std::list<QString>(lines.begin(), lines.end()));
    return document;
}

// Joins kinds in order and marks hidden ones, so one comparison covers order, kind and visibility,
// as in "webview,history(hidden)".
QString Kinds(const QList<PanelInfo> &entries)
{
    QStringList kinds;
    for (const PanelInfo &entry : entries)
        kinds << entry.GetId() + (entry.IsShow() ? QString() : QStringLiteral("(hidden)"));
    return kinds.join(QLatin1Char(','));
}

} // namespace

class TalPanelPagesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void webAndBuiltInPagesMakeTabs();
    void customiseAddsHidesAndRemoves();
    void entryDialogTakesSecureAddresses();

private:
    void Start(const QStringList &items);

    LocalHttpServer m_server;
    std::unique_ptr<FakeMainFrame> m_mainFrame;
    std::unique_ptr<QMainWindow> m_frame;
    // Owned by m_frame, its parent, and valid only until cleanup() resets the frame.
    CTalPanel *m_panel = nullptr;
};

void TalPanelPagesTest::initTestCase()
{
    // The tab texts of the built-in kinds come from the string table, so it is filled before the
    // first panel is made.
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    QVERIFY(m_server.start());
    m_server.setResponse("/one", 200, PageWithTitle("Panel one"));
    m_server.setResponse("/two", 200, PageWithTitle("Panel two"));
    m_server.setResponse("/three", 200, PageWithTitle("Panel three"));
}

void TalPanelPagesTest::init()
{
    // This init() stands in front of the base class's, which therefore has to be called by hand.
    TaliroTestCase::init();
    m_mainFrame = std::make_unique<FakeMainFrame>();
    m_frame = std::make_unique<QMainWindow>();
    m_frame->setCentralWidget(new QWidget);
    m_frame->resize(1000, 700);
}

void TalPanelPagesTest::cleanup()
{
    // The order matters: the pointer is dropped first, then the frame goes and deletes the panel,
    // and the main frame that was there before the panel outlives it.
    m_panel = nullptr;
    m_frame.reset();
    m_mainFrame.reset();
}

void TalPanelPagesTest::Start(const QStringList &items)
{
    *GetDatabase(CDatabaseManager::Components) = PagesDocument(items);
    // The database is filled by now, because Create() takes its entries from there.
    m_panel = new CTalPanel(m_frame.get());
    QVERIFY(m_panel->Create(m_frame.get()));
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void TalPanelPagesTest::webAndBuiltInPagesMakeTabs()
{
    Start({EntryLine(PanelInfo::WebView(), QStringLiteral("One"), m_server.url(QStringLiteral("/one")).toString(), true),
           EntryLine(QStringLiteral("favorites"), QStringLiteral("F"), QString(), true),
           EntryLine(QStringLiteral("sessions"), QStringLiteral("S"), QString(), true),
           EntryLine(PanelInfo::WebView(), QStringLiteral("Two"), m_server.url(QStringLiteral("/two")).toString(), true),
           EntryLine(QStringLiteral("history"), QStringLiteral("H"), QString(), true),
           EntryLine(QStringLiteral("rss"), QStringLiteral("R"), QString(), true)});
    // All four built-in kinds are named among the six entries, so none is added and the count
    // stays at six.
    QCOMPARE(m_panel->Tabs()->count(), 6);
    QCOMPARE(m_panel->PanelCount(), 6);
    QVERIFY(dynamic_cast<CWebPagePanel *>(m_panel->PanelAt(0)));
    QVERIFY(dynamic_cast<CWebPagePanel *>(m_panel->PanelAt(3)));
    QCOMPARE(dynamic_cast<CPlaceholderPanel *>(m_panel->PanelAt(4))->Kind(), QStringLiteral("history"));
    // Each web page loads, and its tab follows the page's title.
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Tabs()->tabText(0), QStringLiteral("Panel one"), PageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Tabs()->tabText(3), QStringLiteral("Panel two"), PageWaitMs);
    // The stored label "F" is not shown; the kind's name from the string table is.
    QCOMPARE(m_panel->Tabs()->tabText(1), GetLangString(10018));

    // The favourites are brought forward at the start.
    QCOMPARE(m_panel->CurrentKind(), QStringLiteral("favorites"));
    QVERIFY(m_panel->PanelAt(1)->Widget()->isVisible());
    QVERIFY(!m_panel->PanelAt(0)->Widget()->isVisible());
    // Changing the tab strip alone has to select the page, show it and fit it to the page area.
    m_panel->Tabs()->setCurrentIndex(3);
    QCOMPARE(m_panel->Selected(), 3);
    QVERIFY(m_panel->PanelAt(3)->Widget()->isVisible());
    QCOMPARE(m_panel->PanelAt(3)->Widget()->size(), m_panel->PageArea()->size());
    QVERIFY(m_panel->windowTitle().startsWith(QStringLiteral("Panel two - ")));
}

void TalPanelPagesTest::customiseAddsHidesAndRemoves()
{
    Start({EntryLine(PanelInfo::WebView(), QStringLiteral("One"), m_server.url(QStringLiteral("/one")).toString(), true)});
    // One web page was stored and the four missing built-in kinds follow it, which makes five.
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("webview,favorites,sessions,history,rss"));
    QCOMPARE(m_panel->PanelCount(), 5);
    CCustomizeTalPanelDlg dialog(m_panel, m_panel->handle());
    dialog.Fill(m_panel->Entries(), m_panel->Tabs()->Images());

    // New... with "hide" checked: stored, without a page.
    PanelInfo hidden;
    hidden.SetLabel(QStringLiteral("Later"));
    hidden.SetHref(m_server.url(QStringLiteral("/three")).toString());
    hidden.SetShow(false);
    dialog.AddEntry(hidden);
    QCOMPARE(m_panel->PanelCount(), 5);
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("webview,favorites,sessions,history,rss,webview(hidden)"));
    // A hidden entry has an id below NoPanel and one with a live page an id above 0, so the dialog
    // can tell rows apart even without a page.
    QVERIFY(dialog.RowEntries().at(5).GetPanelId() < PanelInfo::NoPanel);

    // Remove on a built-in page hides it; again it does nothing.
    dialog.SelectRow(3);
    // Row 3 is the history. Its entry stays in the list, marked hidden, and only its page goes,
    // from five pages to four.
    dialog.OnRemove();
    QCOMPARE(m_panel->PanelCount(), 4);
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("webview,favorites,sessions,history(hidden),rss,webview(hidden)"));
    dialog.OnRemove();
    QCOMPARE(m_panel->PanelCount(), 4);

    // Show/Hide on the hidden web page shows that page, not the history.
    dialog.SelectRow(5);
    dialog.OnShowHide();
    QCOMPARE(m_panel->PanelCount(), 5);
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("webview,favorites,sessions,history(hidden),rss,webview"));
    // Showing the entry gives it a new id, and the dialog's row has to take it over or later
    // commands on that row would miss the page.
    QVERIFY(dialog.RowEntries().at(5).GetPanelId() > 0);
    QCOMPARE(dialog.RowEntries().at(5).GetPanelId(), m_panel->Entries().at(5).GetPanelId());
    // The entry at position 5 has the tab at position 4, because the hidden history before it has
    // no tab.
    QTRY_COMPARE_WITH_TIMEOUT(m_panel->Tabs()->tabText(4), QStringLiteral("Panel three"), PageWaitMs);

    // Remove on a web page deletes its entry and its row.
    dialog.SelectRow(0);
    dialog.OnRemove();
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("favorites,sessions,history(hidden),rss,webview"));
    QCOMPARE(Kinds(dialog.RowEntries()), Kinds(m_panel->Entries()));
    QCOMPARE(m_panel->PanelCount(), 4);

    // Show/Hide brings the history back.
    dialog.SelectRow(2);
    // Row 2 is the history now; it moved up from 3 when the first row was deleted.
    dialog.OnShowHide();
    QCOMPARE(m_panel->PanelCount(), 5);
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("favorites,sessions,history,rss,webview"));

    // What the dialog changed is in the section when it is saved.
    XmlObj::Lines document = PagesDocument({});
    // The state goes into a document of the test's own, and loading that one shows what was
    // written.
    QVERIFY(m_panel->SaveState(&document));
    TalPanelSection saved;
    QVERIFY(saved.Load(&document));
    QCOMPARE(Kinds(saved.entries), QStringLiteral("favorites,sessions,history,rss,webview"));
    QCOMPARE(saved.entries.at(4).GetHref(), m_server.url(QStringLiteral("/three")).toString());
}

// New... through the entry dialog: an https address is taken.
void TalPanelPagesTest::entryDialogTakesSecureAddresses()
{
    Start({});
    CCustomizeTalPanelDlg dialog(m_panel, m_panel->handle());
    dialog.Fill(m_panel->Entries(), m_panel->Tabs()->Images());
    bool filled = false;
    // OnNew() does not return while its dialog is open, so the callback is queued beforehand and
    // runs inside the dialog's own event loop.
    QTimer::singleShot(0, this, [&filled] {
        auto *entry = qobject_cast<CPanelInfoDlg *>(QApplication::activeModalWidget());
        if (!entry)
            return;
        QCheckBox *useTitle = nullptr;
        QLineEdit *address = nullptr;
        for (QWidget *child : entry->findChildren<QWidget *>()) {
            // The controls are found by their ids in the dialog template, and qobject_cast then
            // makes sure of their type.
            if (DialogTemplate::id(child) == CPanelInfoDlg::IDC_USE_TITLE)
                useTitle = qobject_cast<QCheckBox *>(child);
            if (DialogTemplate::id(child) == CPanelInfoDlg::IDC_ADDRESS)
                address = qobject_cast<QLineEdit *>(child);
        }
        if (!useTitle || !address)
            return;
        // Stays false if the dialog or a control was not found, so the check after OnNew() also
        // shows that the callback did its work. It holds the box's state before anything was
        // changed.
        filled = useTitle->isChecked();
        address->setText(QStringLiteral("https://127.0.0.1:1/secure"));
        entry->accept();
    });
    dialog.OnNew();
    QVERIFY(filled);
    QCOMPARE(Kinds(m_panel->Entries()), QStringLiteral("favorites,sessions,history,rss,webview"));
    // Nothing has to answer at this address, since only the stored entry is compared. It comes
    // after the four built-in kinds, at position 4.
    QCOMPARE(m_panel->Entries().at(4).GetHref(), QStringLiteral("https://127.0.0.1:1/secure"));
    QCOMPARE(m_panel->PanelCount(), 5);
}

// Web pages are loaded for real here, so the program starts through the web engine's test main and
// not through TALIRO_TEST_MAIN.
TALIRO_WEBENGINE_TEST_MAIN(TalPanelPagesTest)
#include "tst_talpanel_pages.moc"
