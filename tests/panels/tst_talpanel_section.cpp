/*
 * Checks how the side panels' section of the database is read, repaired and saved, and how the
 * container built from it behaves. The first tests work on TalPanelSection and PanelInfo alone,
 * with small documents made in memory. Later ones put such a document into the components database
 * and then call CTalPanel::Create(), which reads it, so the document has to be in place first.
 * They go on to ids, menu commands, messages, sizes, focus and tips. The last ones drive a bare
 * tab strip with mouse events and an owner that writes down what it was asked.
 */
#include "controls/CXInfoTip.h"
#include "controls/ITalInterface.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "gui/CPanelTab.h"
#include "gui/CTalMenu.h"
#include "gui/ITalPanel.h"
#include "panels/CPanelInfoDlg.h"
#include "panels/CPlaceholderPanel.h"
#include "panels/CTalPanel.h"
#include "panels/TalPanelSection.h"
#include "platform/Messenger.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QtTest>

namespace {

// What the side panels' container takes as an entry to add or remove.
template<typename R>
concept SendsEntry = requires(R *record) {
    // The calls are only checked for whether they compile and are never run, so the window handle
    // 0 receives nothing. The static_asserts in messagesWithoutTheirRecord use the answer.
    WinMsgCom::SendRecord(Platform::Hwnd(0), Message::Panels::AddPanel, 0, record);
    WinMsgCom::SendRecord(Platform::Hwnd(0), Message::Panels::RemovePanel, 0, record);
};

// Adds no section tags of its own, so a test can give a document whose section is absent or
// broken.
XmlObj::Lines SectionDocument(const QStringList &section)
{
    QStringList lines{QStringLiteral("<program name=\"Taliro Pro\" version=\"1\">")};
    lines << section << QStringLiteral("</program>");
    XmlObj::Lines document;
    document.Assign(std::list<QString>(lines.begin(), lines.end()));
    return document;
}

// The well-formed case: the given lines between the section's begin and end tags. With no lines it
// is an empty section, which the built-in kinds then fill.
XmlObj::Lines Section(const QStringList &items)
{
    QStringList lines{TalPanelSection::BeginTag()};
    lines << items << TalPanelSection::EndTag();
    return SectionDocument(lines);
}

// Keeps order and repeats, so twins and the place of added kinds show in the result.
QString Ids(const QList<PanelInfo> &entries)
{
    QStringList ids;
    for (const PanelInfo &entry : entries)
        ids << entry.GetId();
    return ids.join(QLatin1Char(','));
}

// Lines are compared without their indent, since saving may put tabs before them. The panel's own
// line starts with "<obj" too and counts as an item.
QStringList Items(const XmlObj::Lines &document)
{
    QStringList items;
    for (const QString &line : document.GetList()) {
        if (line.trimmed().startsWith(QLatin1String("<obj")))
            items << line.trimmed();
    }
    return items;
}

// A page whose label is all the test needs.
class LabelPanel : public ITalPanel
{
public:
    // The overrides give the least possible answers. SetLabel(), GetLabelShort() and
    // NotifyActivate() come from ITalPanel itself, and they are what labelShort tests.
    bool Create(QWidget *, ITalInterface *, const QRect &, int) override { return true; }
    bool Close() override { return true; }
    bool Show(int) override { return false; }
    void Move(const QRect &) override {}
    QIcon GetIcon() override { return {}; }
    void SetAnimate(bool) override {}
    int GetImageIndex() const override { return 0; }
    void SetImageIndex(int) override {}
    void SetGUIStyle(const GUIStyle &) override {}
    void Activate() override {}
    void Deactivate() override {}
    void Refresh() override {}
    QWidget *Widget() override { return nullptr; }
};

// Stands in for a tab strip's owner: answers its requests as told and
// writes down the moves it was asked for.
class TabOwner : public ITalInterface
{
public:
    // The data is read as a pair of positions for TabMoved alone; with another code it may be
    // something else and is left untouched. The answer 0 means the move was made and 1 that it was
    // refused. A move from the first tab to the second is noted as "0>1".
    int Invoke(int, int code, void *data) override
    {
        if (code != CPanelTab::TabMoved)
            return 1;
        const auto *move = static_cast<std::pair<int, int> *>(data);
        moves << QStringLiteral("%1>%2").arg(move->first).arg(move->second);
        return acceptMoves ? 0 : 1;
    }

    // Refuses by default; the note in moves is made either way.
    bool acceptMoves = false;
    QStringList moves;
};

void SendMouse(QWidget *widget, QEvent::Type type, const QPoint &point, Qt::MouseButtons buttons)
{
    // Qt reports a move with no button of its own and the held ones in buttons. For a press or
    // release the left button is the cause, and buttons holds what is down afterwards, so a
    // release passes NoButton.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

} // namespace

class TalPanelSectionTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void state_data();
    void state();
    void stateLine();
    void entries();
    void entryLineRoundTrip();
    void oldDatabaseGetsSection();
    void damagedSectionIsKept();
    void labelShort_data();
    void labelShort();
    void panelAddress_data();
    void panelAddress();
    void builtInKindsShowPlaceholders();
    void hiddenEntriesHaveIdsOfTheirOwn();
    void pageInFrontIsTold();
    void menuOverflow();
    void trackedSizes();
    void storedSizesLoadAsStored_data();
    void storedSizesLoadAsStored();
    void tabsNeverMove();
    void messagesWithoutTheirRecord();
    void broughtForwardStaysOpen();
    void tabTipShowsInTheProgramsTip();
    void pendingMoveRunsAgainOnItsMessage_data();
    void pendingMoveRunsAgainOnItsMessage();
};

void TalPanelSectionTest::initTestCase()
{
    // Default labels are compared with GetLangString(), so the table has to be loaded before the
    // first test runs.
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

void TalPanelSectionTest::state_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("dWidth");
    QTest::addColumn<int>("dHeight");
    QTest::addColumn<int>("tabPos");
    QTest::addColumn<bool>("autoHide");
    QTest::addColumn<bool>("visible");

    // The rows differ in these five values alone; the dock side and the two floating sizes stay
    // the same throughout.
    const auto line = [](const char *width, const char *height, const char *tab, const char *autoHide,
                         const char *visible) {
        return QStringLiteral("<obj id=\"panel\" dock=\"left\" is_docking=\"true\" d_width=\"%1\" d_height=\"%2\" "
                              "f_width=\"0\" f_height=\"0\" tab_pos=\"%3\" autohide=\"%4\" isvisible=\"%5\"/>")
            .arg(QLatin1String(width), QLatin1String(height), QLatin1String(tab), QLatin1String(autoHide),
                 QLatin1String(visible));
    };
    // A size out of range is not cut to the nearest bound but replaced by the default, 200 wide or
    // 300 high. So 700 by 500 is kept as it is, while 900 by 600 and 9 by 5 both become 200 by
    // 300.
    QTest::newRow("as stored") << line("250", "350", "0", "true", "true") << 250 << 350 << 0 << true << true;
    QTest::newRow("bounds") << line("700", "500", "1", "false", "false") << 700 << 500 << 1 << false << false;
    QTest::newRow("too wide and too high") << line("900", "600", "1", "true", "false") << 200 << 300 << 1 << true
                                           << false;
    QTest::newRow("too small") << line("9", "5", "3", "TRUE", "yes") << 200 << 300 << 3 << false << false;
    // Numbers are read from the front and what follows is ignored: " +240px" gives 240 and "2x"
    // gives 2. "-20" is read as a number too, but it is too small and becomes 300.
    QTest::newRow("numbers with blanks and signs") << line(" +240px", "-20", "2x", "true", "true") << 240 << 300 << 2
                                                   << true << true;
    // Missing values take the same defaults for the sizes, but 0 for the tab position and false
    // for both flags.
    QTest::newRow("nothing but the id") << QStringLiteral("<obj id=\"panel\"/>") << 200 << 300 << 0 << false << false;
}

void TalPanelSectionTest::state()
{
    QFETCH(QString, line);
    QFETCH(int, dWidth);
    QFETCH(int, dHeight);
    QFETCH(int, tabPos);
    QFETCH(bool, autoHide);
    QFETCH(bool, visible);

    XmlObj::Lines document = Section({line});
    TalPanelSection section;
    QVERIFY(section.Load(&document));
    // Tells that the panel's own line was found, apart from whether the section as a whole loaded.
    QVERIFY(section.state.read);
    QCOMPARE(section.state.dWidth, dWidth);
    QCOMPARE(section.state.dHeight, dHeight);
    QCOMPARE(section.state.tabPos, tabPos);
    QCOMPARE(section.state.autoHide, autoHide);
    QCOMPARE(section.state.visible, visible);

    // What is loaded is saved as it is, and loads the same again.
    QVERIFY(section.Save(&document));
    TalPanelSection again;
    QVERIFY(again.Load(&document));
    QCOMPARE(again.state.dWidth, dWidth);
    QCOMPARE(again.state.dHeight, dHeight);
    QCOMPARE(again.state.tabPos, tabPos);
    // Comparing the written lines covers the values that were not compared one by one, such as the
    // dock side.
    QCOMPARE(TalPanelSection::StateLine(again.state), TalPanelSection::StateLine(section.state));
}

void TalPanelSectionTest::stateLine()
{
    // The docking flag, the floating sizes and the tab position are not set here, so the expected
    // line also pins down their defaults. A new State has tab position 1, whereas a line read
    // without one gives 0.
    TalPanelSection::State state;
    state.dock = QStringLiteral("left");
    state.dWidth = 200;
    state.dHeight = 300;
    state.autoHide = false;
    state.visible = true;
    QCOMPARE(TalPanelSection::StateLine(state),
             QStringLiteral("<obj id=\"panel\" dock=\"left\" is_docking=\"true\" d_width=\"200\" d_height=\"300\" "
                            "f_width=\"0\" f_height=\"0\" tab_pos=\"1\" autohide=\"false\" isvisible=\"true\"/>"));
}

void TalPanelSectionTest::entries()
{
    // The section has no line for the panel itself, and loading succeeds all the same. Six entries
    // go in, two are dropped and three built-in kinds are added, which makes seven.
    XmlObj::Lines document = Section({
        QStringLiteral("<obj id=\"history\" label=\"Past\" is_label=\"true\" href=\"\" alt_icon=\"\" show=\"false\"/>"),
        QStringLiteral("<obj id=\"email\" label=\"Mail\" show=\"true\"/>"),
        QStringLiteral("<obj id=\"webview\" label=\"News\" href=\"http://news.example/\"/>"),
        QStringLiteral("<obj id=\"calendar\" label=\"Kept\" is_label=\"false\" show=\"true\"/>"),
        QStringLiteral("<obj id=\"contacts\" label=\"People\" show=\"true\"/>"),
        QStringLiteral("<obj id=\"webview\" label=\"News\" href=\"http://news.example/\"/>"),
    });
    TalPanelSection section;
    QVERIFY(section.Load(&document));
    // Mail and contacts go; unknown kinds and twins stay; the missing
    // built-in kinds follow in their order.
    QCOMPARE(Ids(section.entries), QStringLiteral("history,webview,calendar,webview,favorites,sessions,rss"));
    QCOMPARE(section.entries.at(0).IsShow(), false);
    QCOMPARE(section.entries.at(0).GetLabel(), QStringLiteral("Past"));
    // A missing flag reads as false.
    QCOMPARE(section.entries.at(1).IsLabel(), false);
    // An entry stored without its show flag is therefore hidden, unlike the kinds added below,
    // which start out shown.
    QCOMPARE(section.entries.at(1).IsShow(), false);
    const PanelInfo &favourites = section.entries.at(4);
    QCOMPARE(favourites.GetLabel(), GetLangString(10018));
    QCOMPARE(favourites.IsLabel(), false);
    QCOMPARE(favourites.IsShow(), true);
    // The section hands out no page ids; the container does that when it takes the entries over.
    QCOMPARE(favourites.GetPanelId(), int(PanelInfo::NoPanel));
    QCOMPARE(section.entries.at(6).GetLabel(), GetLangString(10765));

    QVERIFY(section.Save(&document));
    const QStringList items = Items(document);
    // Seven entries and the panel's own line, which is written first although the document came
    // without one.
    QCOMPARE(items.size(), 8);
    QVERIFY(items.at(0).startsWith(QLatin1String("<obj id=\"panel\"")));
    // Item 3 is entry 2, as the panel's line comes before the entries. The unknown kind is written
    // back with its label, and the missing attributes are added as empty ones.
    QCOMPARE(items.at(3), QStringLiteral("<obj id=\"calendar\" label=\"Kept\" is_label=\"false\" href=\"\" "
                                         "alt_icon=\"\" show=\"true\"/>"));
    QVERIFY(!items.join(QString()).contains(QLatin1String("email")));
}

void TalPanelSectionTest::entryLineRoundTrip()
{
    // A new PanelInfo is a shown web page, so the id and the show flag in the written line are its
    // defaults.
    PanelInfo entry;
    // The ampersand, quotes and angle brackets would break the line if they were written bare. The
    // label has to come back the same, whatever form it has in between.
    entry.SetLabel(QStringLiteral("Tom & \"Jerry\" <news>"));
    entry.SetHref(QStringLiteral("https://news.example/?a=1&b=2"));
    entry.SetIsLabel(false);
    QString line;
    QVERIFY(entry.Write(line));
    QVERIFY(line.startsWith(QLatin1String("<obj id=\"webview\" label=\"")));
    QVERIFY(line.endsWith(QLatin1String(" show=\"true\"/>")));
    PanelInfo read;
    // Gives the reading entry an id beforehand, so that an overwritten one would be noticed.
    read.SetPanelId(7);
    QVERIFY(read.Read(line));
    QCOMPARE(read.GetLabel(), entry.GetLabel());
    QCOMPARE(read.GetHref(), entry.GetHref());
    QCOMPARE(read.IsLabel(), false);
    // Reading leaves the live page's id alone.
    QCOMPARE(read.GetPanelId(), 7);
}

// A database from before the side panels gets their section, with the
// default pages, when it is saved.
void TalPanelSectionTest::oldDatabaseGetsSection()
{
    XmlObj::Lines document = SectionDocument({QStringLiteral("\t<panel id=\"AnimateCtrl\">"), QStringLiteral("\t</panel>")});
    TalPanelSection section;
    // Loading reports that there is no section, yet the entries hold the default pages, and saving
    // is allowed.
    QVERIFY(!section.Load(&document));
    QVERIFY(!section.state.read);
    QCOMPARE(Ids(section.entries), QStringLiteral("favorites,sessions,history,rss"));
    QVERIFY(section.Save(&document));
    QStringList lines(document.GetList().begin(), document.GetList().end());
    // The new section goes in before the closing tag of the program, and the older panel lines
    // stay in front of it.
    QCOMPARE(lines.last(), QStringLiteral("</program>"));
    QVERIFY(lines.contains(QStringLiteral("\t<panel id=\"AnimateCtrl\">")));
    const int begin = lines.indexOf(QStringLiteral("\t") + TalPanelSection::BeginTag());
    QVERIFY(begin > lines.indexOf(QStringLiteral("\t<panel id=\"AnimateCtrl\">")));
    // Counted from the begin tag: the panel's line is at 1, the four default entries are at 2 to
    // 5, and the end tag is at 6.
    QCOMPARE(lines.at(begin + 6), QStringLiteral("\t") + TalPanelSection::EndTag());

    TalPanelSection again;
    QVERIFY(again.Load(&document));
    QVERIFY(again.state.read);
    QCOMPARE(Ids(again.entries), QStringLiteral("favorites,sessions,history,rss"));
}

void TalPanelSectionTest::damagedSectionIsKept()
{
    // The first entry is cut off before its "/>" and the section has no end tag.
    XmlObj::Lines document = SectionDocument({TalPanelSection::BeginTag(),
                                       QStringLiteral("<obj id=\"webview\" label=\"Kept\" href=\"http://a.example/\""),
                                       QStringLiteral("<obj id=\"history\" label=\"H\" show=\"true\"/>")});
    // A copy to compare with, since Save() works on the document itself.
    const XmlObj::Lines before = document;
    TalPanelSection section;
    QVERIFY(!section.Load(&document));
    QVERIFY(!section.LastError().isEmpty());
    // A section that is there but cannot be read must not be overwritten with defaults, or the
    // user's entries would be lost. A document with no section at all differs in just this point:
    // there Save() goes ahead.
    QVERIFY(!section.Save(&document));
    QCOMPARE(document.GetList(), before.GetList());
}

// The limit counts the label's own characters and not the dots: 51 characters with a limit of 50
// give 50 and three dots, so 53. At exactly 50 nothing is cut, and a limit of 0 means none.
void TalPanelSectionTest::labelShort_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<int>("shownLength");
    QTest::newRow("51 of 50") << 51 << 50 << 53;
    QTest::newRow("50 of 50") << 50 << 50 << 50;
    QTest::newRow("no limit") << 80 << 0 << 80;
}

void TalPanelSectionTest::labelShort()
{
    QFETCH(int, length);
    QFETCH(int, maxChars);
    QFETCH(int, shownLength);
    LabelPanel panel;
    panel.SetLabel(QString(length, QLatin1Char('x')));
    const QString shown = panel.GetLabelShort(maxChars);
    QCOMPARE(shown.size(), shownLength);
    // The dots may appear only where something was cut away, so a label that fits must not end in
    // them.
    QCOMPARE(shown.endsWith(QLatin1String("...")), shownLength != length);
    // Never created: no container to ask.
    QCOMPARE(panel.NotifyActivate(), 0);
}

// The accepted rows name something a page can show, or have no scheme at all. Mail and script
// addresses open no page and are refused.
void TalPanelSectionTest::panelAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("http") << QStringLiteral("http://news.example/") << true;
    QTest::newRow("no scheme") << QStringLiteral("news.example") << true;
    QTest::newRow("https") << QStringLiteral("https://news.example/") << true;
    QTest::newRow("ftp") << QStringLiteral("ftp://files.example/pub/") << true;
    QTest::newRow("local file") << QStringLiteral("file:///tmp/page.html") << true;
    QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << false;
    QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
}

void TalPanelSectionTest::panelAddress()
{
    QFETCH(QString, address);
    QFETCH(bool, accepted);
    // The check is a static function, so no dialog has to be made for it.
    QCOMPARE(CPanelInfoDlg::IsPanelAddress(address), accepted);
}

void TalPanelSectionTest::builtInKindsShowPlaceholders()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    // No entries are stored, so the four pages counted below are the built-in kinds that loading
    // adds.
    XmlObj::Lines document = Section({QStringLiteral("<obj id=\"panel\" dock=\"left\" isvisible=\"true\"/>")});
    *GetDatabase(CDatabaseManager::Components) = document;
    QVERIFY(panel.Create(&frame));
    frame.show();
    QCOMPARE(panel.PanelCount(), 4);
    QCOMPARE(panel.Tabs()->count(), 4);
    for (int position = 0; position < 4; ++position) {
        auto *page = dynamic_cast<CPlaceholderPanel *>(panel.PanelAt(position));
        QVERIFY(page);
        // The tab's text has to be the kind's own label, which ties the order of the tabs to the
        // order of the pages.
        QCOMPARE(panel.Tabs()->tabText(position), CPlaceholderPanel::KindLabel(page->Kind()));
        QVERIFY(!page->Text().isEmpty());
        // An entry gets its positive id once its page has been made.
        QVERIFY(panel.Entries().at(position).GetPanelId() > 0);
    }
    // The favourites come forward at start; a command for them does so again.
    QCOMPARE(panel.CurrentKind(), QStringLiteral("favorites"));
    QVERIFY(panel.ExecPanelCommand(QStringLiteral("history"), Message::Panels::SelectTab));
    QCOMPARE(panel.CurrentKind(), QStringLiteral("history"));
    // There is no web page among the four, so the command finds nothing to bring forward and says
    // so.
    QVERIFY(!panel.ExecPanelCommand(QStringLiteral("webview"), Message::Panels::SelectTab));
    // The makers the program registers take over a kind.
    CTalPanel::SetPanelMaker(QStringLiteral("rss"), [] { return new CPlaceholderPanel(QStringLiteral("favorites")); });
    // Made after the maker was registered, because the pages come into being in Create().
    CTalPanel second(&frame);
    QVERIFY(second.Create(&frame));
    // The feeds are the last of the four kinds, at position 3. Finding the favourites there shows
    // that the registered maker was used.
    QCOMPARE(dynamic_cast<CPlaceholderPanel *>(second.PanelAt(3))->Kind(), QStringLiteral("favorites"));
    // The maker is kept for the class and not for one panel, so it is reset before other tests
    // make their panels.
    CTalPanel::SetPanelMaker(QStringLiteral("rss"), nullptr);
}

void TalPanelSectionTest::hiddenEntriesHaveIdsOfTheirOwn()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) = Section({
        QStringLiteral("<obj id=\"favorites\" label=\"F\" show=\"false\"/>"),
        QStringLiteral("<obj id=\"sessions\" label=\"S\" show=\"false\"/>"),
        QStringLiteral("<obj id=\"history\" label=\"H\" show=\"true\"/>"),
        QStringLiteral("<obj id=\"rss\" label=\"R\" show=\"false\"/>"),
    });
    QVERIFY(panel.Create(&frame));
    QCOMPARE(panel.PanelCount(), 1);
    // A set drops repeats, so four ids in it mean that no two entries share one, hidden or not.
    QSet<int> ids;
    for (const PanelInfo &entry : panel.Entries())
        ids.insert(entry.GetPanelId());
    QCOMPARE(ids.size(), 4);
    QVERIFY(!ids.contains(PanelInfo::NoPanel));

    // Showing the sessions entry shows the sessions, not the first hidden entry.
    PanelInfo sessions(panel.Entries().at(1));
    // The copy carries the entry's id, and by it the container finds the entry to change.
    sessions.SetShow(true);
    const int id = panel.UpdatePanelFromInfo(sessions);
    QVERIFY(id > 0);
    QCOMPARE(panel.PanelCount(), 2);
    // The entry takes the id that the call returned, now that it has a page.
    QCOMPARE(panel.Entries().at(1).GetPanelId(), id);
    QVERIFY(!panel.Entries().at(0).IsShow());
    QVERIFY(!panel.Entries().at(3).IsShow());
    // Hidden again, it gets a new id of its own.
    sessions.Copy(panel.Entries().at(1));
    // The entry was copied afresh just above, because showing it changed its id and the older copy
    // would no longer match.
    sessions.SetShow(false);
    const int hidden = panel.UpdatePanelFromInfo(sessions);
    // Ids of hidden entries lie below NoPanel and those of live pages above 0, so the two cannot
    // be mixed up.
    QVERIFY(hidden < PanelInfo::NoPanel);
    QCOMPARE(panel.Entries().at(1).GetPanelId(), hidden);
    QCOMPARE(panel.PanelCount(), 1);
    // A kind without an entry is refused. For the feeds the entry is there but hidden, and showing
    // it makes its page, the second beside the history.
    QVERIFY(!panel.ShowPanel(QStringLiteral("nothing")));
    QVERIFY(panel.ShowPanel(QStringLiteral("rss")));
    QCOMPARE(panel.PanelCount(), 2);
}

// Whatever brings another page forward, the bar tells, and the kind it then
// answers is the new page's, a page made there and then included.
void TalPanelSectionTest::pageInFrontIsTold()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) =
        Section({QStringLiteral("<obj id=\"panel\" dock=\"left\" isvisible=\"true\"/>")});
    QVERIFY(panel.Create(&frame));
    frame.show();
    QCOMPARE(panel.CurrentKind(), QStringLiteral("favorites"));
    QStringList told;
    // The kind is asked for while the signal is being sent, so a signal that came before the
    // change would note the old page.
    connect(&panel, &CTalPanel::currentPanelChanged, &panel, [&told, &panel] { told.append(panel.CurrentKind()); });

    QVERIFY(panel.ExecPanelCommand(QStringLiteral("history"), Message::Panels::SelectTab));
    QCOMPARE(told, QStringList{QStringLiteral("history")});
    // Brought forward again, nothing changed.
    QVERIFY(panel.ExecPanelCommand(QStringLiteral("history"), Message::Panels::SelectTab));
    QCOMPARE(told.size(), 1);
    // The second way to another page: a click on the fourth tab, the feeds, which passes through
    // the tab strip and not through a command.
    QTest::mouseClick(panel.Tabs(), Qt::LeftButton, {}, panel.Tabs()->tabRect(3).center());
    QCOMPARE(told.last(), QStringLiteral("rss"));
    // The page in front closed: the first page comes forward.
    PanelInfo feeds(panel.Entries().at(3));
    feeds.SetShow(false);
    // Hiding the page in front closes it, and the container has to choose another and tell of that
    // one too.
    panel.UpdatePanelFromInfo(feeds);
    QCOMPARE(told.last(), QStringLiteral("favorites"));
    QCOMPARE(panel.CurrentKind(), QStringLiteral("favorites"));
    // Shown again, it is made in front.
    QVERIFY(panel.ShowPanel(QStringLiteral("rss")));
    QCOMPARE(told.last(), QStringLiteral("rss"));
    panel.RemoveAllPanels();
    // With no page left the signal still comes, and the kind is empty.
    QCOMPARE(told.last(), QString());
}

// Pages beyond the range of the menu's commands go to a submenu whose
// items carry their position under the range's last command.
void TalPanelSectionTest::menuOverflow()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    QStringList items;
    // These 31 entries are all of one kind, and repeats stay. The three kinds that are missing are
    // added to them, which makes 34 pages.
    for (int i = 0; i < 31; ++i)
        items << QStringLiteral("<obj id=\"history\" label=\"H%1\" show=\"true\"/>").arg(i);
    *GetDatabase(CDatabaseManager::Components) = Section(items);
    QVERIFY(panel.Create(&frame));
    QCOMPARE(panel.PanelCount(), 34);
    CTalMenu *menu = panel.BuildContextMenu();
    QList<int> commands;
    QList<qint64> overflow;
    // AllItems() has to reach into the submenu as well, or the pages beyond the range would not be
    // counted.
    for (QAction *action : menu->AllItems()) {
        const int command = CTalMenu::Command(action);
        if (command >= CTalPanel::FirstPageCommand && command <= CTalPanel::LastPageCommand)
            commands << command;
        if (command == CTalPanel::LastPageCommand)
            overflow << CTalMenu::Serial(action);
    }
    QCOMPARE(commands.size(), 34);
    QCOMPARE(*std::max_element(commands.cbegin(), commands.cend()), int(CTalPanel::LastPageCommand));
    // Positions 0 to 27 have a command each. The remaining six, 28 to 33, share the last command
    // and are told apart by the serial they carry.
    QCOMPARE(overflow.size(), 34 - 28);
    QCOMPARE(overflow.first(), qint64(28));
    QCOMPARE(overflow.last(), qint64(33));
    QVERIFY(menu->FindCommand(CTalPanel::RefreshAllCommand));
    QVERIFY(menu->FindCommand(CTalPanel::CustomizeCommand));
    QVERIFY(!menu->FindCommand(CTalPanel::OpenPageCommand));

    // The last command needs its second argument to name the page, while for the others the
    // distance from the first command is enough: first plus 2 selects position 2.
    QVERIFY(panel.OnCommand(CTalPanel::LastPageCommand, 33));
    QCOMPARE(panel.Selected(), 33);
    QVERIFY(panel.OnCommand(CTalPanel::FirstPageCommand + 2));
    QCOMPARE(panel.Selected(), 2);
    QVERIFY(panel.OnCommand(CTalPanel::TabsOnTopCommand));
    // Position 0 means the tabs are on top, and the tab strip has to follow the container's
    // setting.
    QCOMPARE(panel.TabPosition(), 0);
    QCOMPARE(panel.Tabs()->GetPlacement(), int(CPanelTab::TabsTop));
}

void TalPanelSectionTest::trackedSizes()
{
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    // Wide enough for a bar of 750 beside the central widget.
    frame.resize(1400, 900);
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) =
        Section({QStringLiteral("<obj id=\"panel\" dock=\"left\" d_width=\"240\" autohide=\"false\" isvisible=\"true\"/>")});
    QVERIFY(panel.Create(&frame));
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // The stored width of 240 is within range and is the one the bar opens with.
    QTRY_COMPARE(panel.width(), 240);
    frame.resizeDocks({&panel}, {750}, Qt::Horizontal);
    QTRY_COMPARE(panel.width(), 750);
    XmlObj::Lines document;
    // A copy, so that saving does not change the document in the database.
    document = *GetDatabase(CDatabaseManager::Components);
    QVERIFY(panel.SaveState(&document));
    TalPanelSection saved;
    QVERIFY(saved.Load(&document));
    // The bar was 750 wide, more than the 700 that a stored width may have, so the default of 200
    // comes back and not 700.
    QCOMPARE(saved.state.dWidth, 200);
    QCOMPARE(saved.state.dock, QStringLiteral("left"));
    QVERIFY(saved.state.visible);
    QVERIFY(!saved.state.autoHide);
}

// The width is given for the left and right sides and the height for top and bottom, because a
// docked bar keeps its own size in that one direction.
void TalPanelSectionTest::storedSizesLoadAsStored_data()
{
    QTest::addColumn<QString>("dock");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("extent");
    QTest::newRow("left, its width") << QStringLiteral("left") << int(CAutoHidePanel::DockLeft) << 320;
    QTest::newRow("right, its width") << QStringLiteral("right") << int(CAutoHidePanel::DockRight) << 320;
    QTest::newRow("bottom, its height") << QStringLiteral("bottom") << int(CAutoHidePanel::DockBottom) << 250;
    QTest::newRow("top, its height") << QStringLiteral("top") << int(CAutoHidePanel::DockTop) << 250;
}

// A bar that collapses as it is made comes back on its stored side at its
// stored width or height.
void TalPanelSectionTest::storedSizesLoadAsStored()
{
    QFETCH(QString, dock);
    QFETCH(int, side);
    QFETCH(int, extent);
    QMainWindow frame;
    frame.setCentralWidget(new QWidget);
    frame.resize(1400, 900);
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) = Section(
        {QStringLiteral("<obj id=\"panel\" dock=\"%1\" d_width=\"320\" d_height=\"250\" autohide=\"true\" "
                        "isvisible=\"true\"/>")
             .arg(dock)});
    QVERIFY(panel.Create(&frame));
    // The side is already right after Create(), before the frame is shown.
    QCOMPARE(int(panel.GetDockSide()), side);
    // The pointer rests on the bar, so its timer keeps it open.
    CAutoHidePanel::Probe probe;
    probe.pointerInside = [] { return true; };
    probe.foreground = [] { return true; };
    // Set before the frame is shown, so the bar's first ticks already find the pointer on it.
    panel.SetProbe(probe);
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    // Shown, the bar expands unless another program was in front.
    if (panel.IsCollapsed())
        QVERIFY(panel.AutoHide(false, false, 1));
    // At the left and right the stored 320 is compared with the width, at the top and bottom the
    // stored 250 with the height.
    const bool vertical = side == CAutoHidePanel::DockLeft || side == CAutoHidePanel::DockRight;
    QTRY_COMPARE(vertical ? panel.width() : panel.height(), extent);
}

void TalPanelSectionTest::tabsNeverMove()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) = Section({});
    QVERIFY(panel.Create(&frame));
    // From the first position to the second, in the form in which a tab strip hands a move to its
    // owner.
    std::pair<int, int> move(0, 1);
    // The answer 1 refuses the move, and the favourites have to be at position 0 still.
    QCOMPARE(panel.Invoke(CTalPanel::TabStripId, CPanelTab::TabMoved, &move), 1);
    QCOMPARE(dynamic_cast<CPlaceholderPanel *>(panel.PanelAt(0))->Kind(), QStringLiteral("favorites"));
    // A request under an id that is not the tab strip's gets 1 as well, and the missing data must
    // do no harm.
    QCOMPARE(panel.Invoke(99, CPanelTab::SelectionChanged, nullptr), 1);
}

void TalPanelSectionTest::messagesWithoutTheirRecord()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) = Section({});
    QVERIFY(panel.Create(&frame));
    // The message carries the kind's name as a pointer. Without it the handler answers 0 and does
    // not read through the null.
    QCOMPARE(panel.messageProc(Message::Panels::PanelCommand, Message::Panels::SelectTab, 0), 0);
    // The address of this record travels in the message, so it has to live until messageProc()
    // returns.
    ObjectWrapperEx::CStringEx name;
    name.SetString(QStringLiteral("sessions"));
    QCOMPARE(panel.messageProc(Message::Panels::PanelCommand, Message::Panels::SelectTab,
                               reinterpret_cast<Platform::LParam>(&name)), 1);
    QCOMPARE(panel.CurrentKind(), QStringLiteral("sessions"));
    // A record of another kind cannot go as an entry; a message without its
    // entry is refused.
    static_assert(SendsEntry<PanelInfo>);
    // The other half of the check: that the entry type is accepted proves little unless another
    // record type is turned down.
    static_assert(!SendsEntry<ObjectWrapperEx::CStringEx>);
    QCOMPARE(panel.messageProc(Message::Panels::AddPanel, 0, 0), Platform::LResult(PanelInfo::NoPanel));
    QCOMPARE(panel.messageProc(Message::Panels::RemovePanel, 0, 0), Platform::LResult(PanelInfo::NoPanel));
    // The refused messages have neither added an entry nor taken one away.
    QCOMPARE(panel.Entries().size(), 4);
}

// A page brought forward by a command keeps the bar open while the bar has the focus.
void TalPanelSectionTest::broughtForwardStaysOpen()
{
    QMainWindow frame;
    // Lies outside the bar and gives the focus somewhere else to go.
    auto *field = new QLineEdit;
    frame.setCentralWidget(field);
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) =
        Section({QStringLiteral("<obj id=\"panel\" dock=\"left\" autohide=\"true\" isvisible=\"true\"/>")});
    QVERIFY(panel.Create(&frame));
    CAutoHidePanel::Probe probe;
    // The pointer is answered for by the test, while the focus is left to the real widgets.
    probe.pointerInside = [] { return false; };
    panel.SetProbe(probe);
    frame.show();
    frame.activateWindow();
    // Moving the real focus takes an active window, so this has to hold before setFocus() can be
    // relied on.
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    field->setFocus();
    QVERIFY(panel.ExecPanelCommand(QStringLiteral("history"), Message::Panels::SelectTab));
    QVERIFY(!panel.IsCollapsed());
    QVERIFY(panel.IsKeepOpen());
    // Six ticks are more than the five after which the bar collapses without the focus, so staying
    // open here is due to the focus.
    for (int tick = 0; tick < 6; ++tick)
        panel.CheckAutoHide(true);
    QVERIFY(!panel.IsCollapsed());
    // The focus goes elsewhere: brought forward with a delay of 3, the bar
    // collapses on the fifth tick.
    field->setFocus();
    for (int tick = 0; tick < 4; ++tick)
        panel.CheckAutoHide(true);
    QVERIFY(!panel.IsCollapsed());
    panel.CheckAutoHide(true);
    QVERIFY(panel.IsCollapsed());
}

// Resting on a tab shows the page's title and address in the program's
// tip; a press takes the tip away.
void TalPanelSectionTest::tabTipShowsInTheProgramsTip()
{
    QMainWindow frame;
    CTalPanel panel(&frame);
    *GetDatabase(CDatabaseManager::Components) = Section({});
    QVERIFY(panel.Create(&frame));
    CPanelTab *tabs = panel.Tabs();
    // The test points at the second tab, so there has to be one.
    QVERIFY(tabs->count() > 1);
    const QPoint point = tabs->tabRect(1).center();
    const QPoint global = tabs->mapToGlobal(point);
    // The whole program shares this one tip, so it is hidden first in case an earlier test left it
    // showing.
    CXInfoTip *tip = CXInfoTip::Shared();
    tip->Hide();
    // Events that are sent do not move the screen's pointer, so the tip is told where the pointer
    // is meant to be.
    tip->SetCursorSource([global] { return global; });
    // Runs on any way out, also when a failed check returns early, so the shared tip does not keep
    // this test's cursor position.
    const auto restore = qScopeGuard([tip] {
        tip->Hide();
        tip->SetCursorSource({});
    });
    SendMouse(tabs, QEvent::MouseMove, point, Qt::NoButton);
    // The tip does not have to be there as soon as the pointer comes, so it is waited for; the
    // press below has to remove it at once.
    QTRY_VERIFY(tip->IsShowing());
    ITalPanel *page = panel.PanelAt(1);
    // Two lines, the label above the address, each cut after 50 characters.
    QCOMPARE(tip->Text(), page->GetLabelShort(50) + QLatin1Char('\n') + page->GetHrefShort(50));
    QCOMPARE(tip->Anchor(), global);
    SendMouse(tabs, QEvent::MouseButtonPress, point, Qt::LeftButton);
    QVERIFY(!tip->IsShowing());
    // Ends the press, so the strip is not left in the middle of a drag.
    SendMouse(tabs, QEvent::MouseButtonRelease, point, Qt::NoButton);
}

void TalPanelSectionTest::pendingMoveRunsAgainOnItsMessage_data()
{
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QStringList>("asked");
    // Refused, the move stays pending and the message asks for it again.
    QTest::newRow("refused") << false << QStringList{QStringLiteral("0>1"), QStringLiteral("0>1")};
    // Made, the dragged tab is now the one under the pointer: nothing is left to move.
    QTest::newRow("made") << true << QStringList{QStringLiteral("0>1")};
}

// A drag of one tab over another asks the owner to move the page; message
// PendingMove runs that move again while the button is down, and does nothing
// once it is up.
void TalPanelSectionTest::pendingMoveRunsAgainOnItsMessage()
{
    QFETCH(bool, accept);
    QFETCH(QStringList, asked);
    // Declared before the tab strip and so destroyed after it, since the strip holds a pointer to
    // its owner.
    TabOwner owner;
    owner.acceptMoves = accept;
    CPanelTab tabs;
    QVERIFY(tabs.Create(nullptr, &owner, CPanelTab::TabsBottom, 101));
    for (const QString &label : {QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")})
        tabs.addTab(label);
    // The strip is never shown, so it gets a size by hand, with room for the three tabs whose
    // places are read next.
    tabs.resize(400, 30);
    const QPoint first = tabs.tabRect(0).center();
    const QPoint second = tabs.tabRect(1).center();
    SendMouse(&tabs, QEvent::MouseButtonPress, first, Qt::LeftButton);
    // With the button still down this is a drag from the first tab to the second, and the owner is
    // asked once whatever it answers.
    SendMouse(&tabs, QEvent::MouseMove, second, Qt::LeftButton);
    QCOMPARE(owner.moves.size(), 1);
    // The answer is 1 in both rows: the message was taken, whether or not it led to another
    // request.
    QCOMPARE(Platform::Messenger::sendMessage(tabs.handle(), CPanelTab::PendingMove, 0, 0), 1);
    QCOMPARE(owner.moves, asked);

    SendMouse(&tabs, QEvent::MouseButtonRelease, second, Qt::NoButton);
    // After the release the refused move is forgotten as well, so the list stays as it was.
    QCOMPARE(Platform::Messenger::sendMessage(tabs.handle(), CPanelTab::PendingMove, 0, 0), 1);
    QCOMPARE(owner.moves, asked);
    // Another message number gets 0, so the 1 above is the strip's answer to PendingMove and not
    // what it says to everything.
    QCOMPARE(Platform::Messenger::sendMessage(tabs.handle(), 2127, 0, 0), 0);
}

TALIRO_TEST_MAIN(TalPanelSectionTest)
#include "tst_talpanel_section.moc"
