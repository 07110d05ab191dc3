/*
 * Runs two favourites trees over one shared store and checks that a change made through one shows
 * up in the other and in the document lines behind the store. Before each test a small document is
 * loaded into a fresh store, and both trees are attached to it and shown. Openings go to a hook
 * that notes them as text, so the tests compare strings and no browser starts. Other tests cover
 * the limits of the add dialog and the search box, which gets its results from the same store
 * through a callback.
 */
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/program/CRegistry.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/text/TextIds.h"
#include "panels/CFavoritesDlg.h"
#include "panels/CFavourites.h"
#include "panels/CSearchDBPanel.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QComboBox>
#include <QListWidget>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <memory>

using WinMsgCom::CFileProperties;

namespace {

// Labels are unique because Entry finds its rows by label and takes the first match. The folder
// Other starts empty, so the tests can tell an empty folder from a plain entry.
const QString kDocument = QStringLiteral(
    "<program>|\t<database id=\"102\">"
    "|\t\t<obj id=\"folder\" serial=\"1\" label=\"News\">"
    "|\t\t\t<obj id=\"favorites.item\" serial=\"2\" label=\"Paper\" href=\"https://paper.example/\"/>"
    "|\t\t</obj serial=\"1\">"
    "|\t\t<obj id=\"folder\" serial=\"3\" label=\"Other\">"
    "|\t\t</obj serial=\"3\">"
    "|\t\t<obj id=\"favorites.item\" serial=\"4\" label=\"Login\" href=\"https://mail.example/\" username=\"bob\" is_anonymous=\"false\"/>"
    "|\t\t<obj id=\"favorites.item\" serial=\"5\" label=\"Files\" href=\"ftp.example\" username=\"bob\" is_anonymous=\"false\"/>"
    "|\t\t<obj id=\"favorites.item\" serial=\"6\" label=\"Script\" href=\"javascript:alert(1)\"/>"
    "|\t</database>|</program>");

// What a tree shows, depth first, folders as "name[children]".
QString shown(const QAbstractItemModel *model, const QModelIndex &parent)
{
    // Recursion ends at rows without children. With Paper inside News and nothing inside Other,
    // the text is "News[Paper],Other[]".
    QStringList parts;
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex child = model->index(row, 0, parent);
        QString part = child.data().toString();
        // An empty folder has no children, so the role is asked as well; without it Other would
        // look like an entry.
        if (model->hasChildren(child) || child.data(CFavouritesStore::FolderRole).toBool())
            part += u'[' + shown(model, child) + u']';
        parts.append(part);
    }
    return parts.join(u',');
}

// Reads the tree's own model, not the store's, so a change the tree failed to follow shows up as a
// difference.
QString shown(const CFavourites &tree)
{
    return shown(tree.model(), QModelIndex());
}

} // namespace

// Test functions share one object, so whatever a test leaves in a member or a static hook is still
// there for the next. init and cleanup rebuild the members; hooks set inside a test are taken out
// by that test.
class FavouritesTest : public TaliroTestCase
{
    Q_OBJECT

private:
    // The store works on these lines through a pointer, so they have to stay in place as long as
    // the store lives. Tests read them directly to see what a change really wrote.
    XmlObj::Lines m_document;
    // Shared by both trees, which hold it as a plain pointer.
    std::unique_ptr<CFavouritesStore> m_store;
    std::unique_ptr<CFavourites> m_first;
    std::unique_ptr<CFavourites> m_second;
    QStringList m_opened;

    // Gives an index of the store's model, which the trees' models do not understand; pass it
    // through ViewIndex before using it on a tree. An unknown label gives an invalid index.
    QModelIndex Entry(const QString &label) const
    {
        const QModelIndexList found = m_store->match(m_store->RootIndex(), Qt::EditRole, label, 1,
                                                     Qt::MatchExactly | Qt::MatchRecursive);
        return found.value(0);
    }

private slots:
    void initTestCase()
    {
        // The hook is handed a copy of the record and has to release it, although the tests make
        // no use of the notice.
        CFavouritesStore::SetMenuNotice([](int, CFileProperties *copy) { copy->Release(); });
        // Set once for the whole run. It captures the test object, not a tree, so it stays valid
        // while init and cleanup replace the trees.
        CFavourites::SetOpener([this](int how, const CFileProperties &record) {
            m_opened.append(QString::number(how) + u' ' + record.GetHref());
        });
    }

    void init()
    {
        TaliroTestCase::init();
        // Built anew for each test, since moves and deletes rewrite the lines.
        m_document = LinesOf(kDocument);
        m_store = std::make_unique<CFavouritesStore>();
        m_store->SetDocument(&m_document);
        // Agrees to each commit without writing anything, so changes stay in m_document.
        m_store->SetCommitter([](QString &) { return true; });
        // No parent widget is given, which leaves the unique_ptr as sole owner.
        m_first = std::make_unique<CFavourites>(nullptr, m_store.get());
        m_second = std::make_unique<CFavourites>(nullptr, m_store.get());
        m_first->Activate();
        m_second->Activate();
        m_first->show();
        m_second->show();
        // Cleared last, so a test starts with an empty list whatever the one before it opened.
        m_opened.clear();
    }

    void cleanup()
    {
        // The trees go first because they still point at the store.
        m_first.reset();
        m_second.reset();
        m_store.reset();
    }

    void twoTreesFollowAMoveByDrop()
    {
        const QString before = shown(*m_first);
        QVERIFY(before.contains(QStringLiteral("News[Paper]")));
        // mimeData hands ownership to the caller, hence the delete after the drop.
        QMimeData *drag = m_first->model()->mimeData({m_first->ViewIndex(Entry(QStringLiteral("Paper")))});
        QVERIFY(drag);
        const QModelIndex other = m_first->ViewIndex(Entry(QStringLiteral("Other")));
        // Row and column -1 with a valid parent mean a drop on the folder itself, not between two
        // of its rows.
        QVERIFY(m_first->model()->canDropMimeData(drag, Qt::MoveAction, -1, -1, other));
        m_first->model()->dropMimeData(drag, Qt::MoveAction, -1, -1, other);
        delete drag;
        QVERIFY(shown(*m_first).contains(QStringLiteral("News[],Other[Paper]")));
        // Nothing was called on the second tree, so it can have learned of the move only through
        // the shared store.
        QCOMPARE(shown(*m_second), shown(*m_first));
        // The lines moved with it.
        CFavouritesStore reread;
        // A second store reads the same lines from scratch. Equal trees prove that the move
        // reached the lines and not just the first store's rows.
        reread.SetDocument(&m_document);
        QVERIFY(reread.Load());
        QCOMPARE(shown(&reread, QModelIndex()), shown(m_store.get(), QModelIndex()));
    }

    void twoTreesFollowAMoveAndADelete()
    {
        // MoveEntry answers with the index at the new place, so a valid one means success. The
        // moved folder lands behind Paper, giving "News[Paper,Other[]]".
        QVERIFY(m_store->MoveEntry(Entry(QStringLiteral("Other")), Entry(QStringLiteral("News"))).isValid());
        QVERIFY(shown(*m_second).contains(QStringLiteral("News[Paper,Other[]]")));
        QCOMPARE(shown(*m_second), shown(*m_first));
        // The delete goes through the second tree this time, so that the first one has to follow.
        m_second->SelectEntry(Entry(QStringLiteral("News")));
        // Answers the delete question in place of a user; without a hook the message box would
        // wait for a click.
        CMessageBox::SetAnswerHook([](const QString &, int) { return IDYES; });
        QVERIFY(m_second->OnCommand(Command::FavouritesMenu::Delete));
        // The hook is static and would otherwise answer the boxes of later tests too.
        CMessageBox::SetAnswerHook({});
        QVERIFY(!shown(*m_first).contains(QStringLiteral("News")));
        QCOMPARE(shown(*m_first), shown(*m_second));
        // A stale tree cannot bring it back: the lines no longer hold it.
        QVERIFY(!TextOf(m_document).contains(QStringLiteral("News")));
    }

    void foldersOnlyTreeShowsFolders()
    {
        // In this mode the root is a row of its own, so the expected text wraps the folders in its
        // name. Paper, Login, Files and Script drop out, which leaves News with empty brackets.
        CFavourites::Options options;
        options.foldersOnly = true;
        m_second->SetOptions(options);
        QCOMPARE(shown(*m_second), m_store->RootIndex().data().toString() + QStringLiteral("[News[],Other[]]"));
    }

    void openingRules_data()
    {
        // The column "opened" holds the text expected in m_opened, and an empty one means the
        // opening is refused. Its first number is what the opener receives: 0 for a page, 1 for a
        // new window, 2 for an FTP site and 4 for a new window that takes the login along.
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("newWindow");
        QTest::addColumn<QString>("opened");
        QTest::newRow("web address") << QStringLiteral("Paper") << false << QStringLiteral("0 https://paper.example/");
        QTest::newRow("new window") << QStringLiteral("Paper") << true << QStringLiteral("1 https://paper.example/");
        QTest::newRow("login with a web address opens the page")
            << QStringLiteral("Login") << false << QStringLiteral("0 https://mail.example/");
        QTest::newRow("login with an FTP host opens the site") << QStringLiteral("Files") << false
                                                                << QStringLiteral("2 ftp.example");
        QTest::newRow("login in a new window takes its login along")
            << QStringLiteral("Login") << true << QStringLiteral("4 https://mail.example/");
        QTest::newRow("FTP login in a new window takes its login along")
            << QStringLiteral("Files") << true << QStringLiteral("4 ftp.example");
        QTest::newRow("script address is refused") << QStringLiteral("Script") << false << QString();
    }
    void openingRules()
    {
        QFETCH(QString, label);
        QFETCH(bool, newWindow);
        QFETCH(QString, opened);
        const QModelIndex entry = Entry(label);
        // Read before opening, since only the difference matters.
        const unsigned hits = m_store->Record(entry).GetHits();
        QCOMPARE(m_first->OpenRecord(entry, newWindow), !opened.isEmpty());
        // Compares the whole list, so a second opening of the same address would fail as well.
        QCOMPARE(m_opened, opened.isEmpty() ? QStringList() : QStringList{opened});
        // A refused address must not count as a visit: Script keeps its number while Paper gains
        // one.
        QCOMPARE(m_store->Record(entry).GetHits(), opened.isEmpty() ? hits : hits + 1);
    }

    // The panel's click rule: one click on a favourite opens it, one on a
    // folder opens or closes it; a double click opens no second window.
    void oneClickOpens()
    {
        const auto click = [this](const QString &label, bool twice = false) {
            const QModelIndex shownAt = m_first->ViewIndex(Entry(label));
            // visualRect is in viewport coordinates, so the events are sent to the viewport and
            // not to the tree widget.
            const QPoint point = m_first->visualRect(shownAt).center();
            // A double click as the desktop delivers it: a click, then a
            // press that comes as the double click, then its release.
            QTest::mouseClick(m_first->viewport(), Qt::LeftButton, {}, point);
            if (twice)
                QTest::mouseDClick(m_first->viewport(), Qt::LeftButton, {}, point);
        };
        // The clicks need real row positions, so the tree gets a fixed size and has to be on
        // screen first.
        m_first->resize(300, 400);
        QVERIFY(QTest::qWaitForWindowExposed(m_first.get()));
        click(QStringLiteral("Login"));
        QCOMPARE(m_opened, QStringList{QStringLiteral("0 https://mail.example/")});
        const QModelIndex news = m_first->ViewIndex(Entry(QStringLiteral("News")));
        // The starting state is read, not assumed; two clicks must flip it and bring it back.
        const bool wasOpen = m_first->isExpanded(news);
        click(QStringLiteral("News"));
        QCOMPARE(m_first->isExpanded(news), !wasOpen);
        click(QStringLiteral("News"));
        QCOMPARE(m_first->isExpanded(news), wasOpen);
        m_opened.clear();
        // A click and a double click on the same spot still have to leave a single opening in the
        // list.
        click(QStringLiteral("Login"), true);
        QCOMPARE(m_opened, QStringList{QStringLiteral("0 https://mail.example/")});
        m_opened.clear();
        m_first->setCurrentIndex(m_first->ViewIndex(Entry(QStringLiteral("Login"))));
        // The Return key opens the current row just as a click does.
        QTest::keyClick(m_first.get(), Qt::Key_Return);
        QCOMPARE(m_opened, QStringList{QStringLiteral("0 https://mail.example/")});
    }

    void addDialogLimits_data()
    {
        // "problem" is 0 for accepted input and otherwise the id of the text that explains the
        // refusal. The stored columns count only for accepted rows, and "storedDescription" is a
        // length, not a text.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("storedTitle");
        QTest::addColumn<int>("storedDescription");
        const QString ok = QStringLiteral("https://a.example/");
        QTest::newRow("plain") << QStringLiteral(" Page ") << ok << QString() << 0 << QStringLiteral("Page") << 0;
        // Blanks at the ends are cut off first, so two blanks count as no title.
        QTest::newRow("empty title") << QStringLiteral("  ") << ok << QString() << int(Text::TypeTitle) << QString() << 0;
        QTest::newRow("title of 512 stays") << QString(512, u'a') << ok << QString() << 0 << QString(512, u'a') << 0;
        // The cut keeps 512 characters and adds three dots, so the stored title is 515 long.
        QTest::newRow("title of 600 is cut") << QString(600, u'a') << ok << QString() << 0
                                             << QString(512, u'a') + QStringLiteral("...") << 0;
        QTest::newRow("quote becomes an apostrophe") << QStringLiteral("a \"b\"") << ok << QString() << 0
                                                     << QStringLiteral("a 'b'") << 0;
        // This row and the next three pin the address length: 1 is refused, 2 and 2048 pass, 2049
        // is refused.
        QTest::newRow("address of one") << QStringLiteral("t") << QStringLiteral("a") << QString()
                                        << int(Text::AddressCannotBeOpened) << QString() << 0;
        QTest::newRow("address of two") << QStringLiteral("t") << QStringLiteral("ab") << QString() << 0
                                        << QStringLiteral("t") << 0;
        QTest::newRow("address of 2048") << QStringLiteral("t") << QString(2048, u'a') << QString() << 0
                                         << QStringLiteral("t") << 0;
        QTest::newRow("address of 2049") << QStringLiteral("t") << QString(2049, u'a') << QString()
                                         << int(Text::AddressCannotBeOpened) << QString() << 0;
        QTest::newRow("description of 1024 stays") << QStringLiteral("t") << ok << QString(1024, u'd') << 0
                                                   << QStringLiteral("t") << 1024;
        // 1024 characters kept plus three dots make 1027.
        QTest::newRow("description of 1025 is cut") << QStringLiteral("t") << ok << QString(1025, u'd') << 0
                                                    << QStringLiteral("t") << 1027;
    }
    void addDialogLimits()
    {
        QFETCH(QString, title);
        QFETCH(QString, address);
        QFETCH(QString, description);
        QFETCH(int, problem);
        QFETCH(QString, storedTitle);
        QFETCH(int, storedDescription);
        // CheckInput rewrites title and description in place, which is why the variables are
        // compared again below.
        QCOMPARE(CFavoritesDlg::CheckInput(title, address, description), problem);
        if (problem)
            return;
        QCOMPARE(title, storedTitle);
        QCOMPARE(description.size(), storedDescription);
    }

    void addDialogAddsIntoTheChosenFolder()
    {
        // Paper is an entry, not a folder; the new favourite is expected beside it, in News.
        m_first->SelectEntry(Entry(QStringLiteral("Paper")));
        WinMsgCom::TalUrl page;
        page.SetLabel(QStringLiteral("Added"));
        page.SetHref(QStringLiteral("https://added.example/"));
        // Queued before the call because AddToFavorites does not return while its dialog is open.
        // The timer fires inside the dialog's own event loop and accepts it with the values from
        // page.
        QTimer::singleShot(0, this, [] {
            auto *dialog = qobject_cast<CFavoritesDlg *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            dialog->accept();
        });
        QVERIFY(m_first->AddToFavorites(page));
        QVERIFY(shown(*m_second).contains(QStringLiteral("News[Paper,Added]")));
    }

    void searchBoxFindsAnEntry()
    {
        // The history is static and may still hold texts from an earlier test.
        CSearchDBPanel::ClearHistory();
        QStringList opened;
        // The hook captures a local list, so it has to be removed before the test returns.
        CSearchDBPanel::SetOpener([&](const QString &address, bool) { opened.append(address); });
        // The callback fills found and reports whether there was anything, which is also what
        // Search returns here.
        CSearchDBPanel box(nullptr, [this](const QString &text, QList<WinMsgCom::TalUrl> &found) {
            found = m_store->SearchRecords(text);
            return !found.isEmpty();
        });
        // The text matches Paper's address and not its label, while the result row shows the
        // label.
        box.Field()->setEditText(QStringLiteral("paper.example"));
        QVERIFY(box.Search());
        QCOMPARE(box.Results()->count(), 1);
        QCOMPARE(box.Results()->item(0)->text(), QStringLiteral("Paper"));
        box.OpenRow(0, false);
        QCOMPARE(opened, QStringList{QStringLiteral("https://paper.example/")});
        // The same text again searches nothing new; a text that begins a
        // stored one is a query of its own and is kept.
        QVERIFY(!box.Search());
        box.Field()->setEditText(QStringLiteral("paper"));
        QVERIFY(box.Search());
        // The latest search comes first.
        QCOMPARE(CSearchDBPanel::History(), (QStringList{QStringLiteral("paper"), QStringLiteral("paper.example")}));
        CSearchDBPanel::SetOpener({});
    }

    // While a search runs its field, button and results are greyed; they
    // come back after it, found or not.
    void searchBoxGreyedWhileSearching()
    {
        CSearchDBPanel::ClearHistory();
        // The callback needs the panel, but it is passed to the panel's constructor, so the
        // pointer is filled in afterwards and before the first search.
        CSearchDBPanel *box = nullptr;
        const auto controlsEnabled = [&box] {
            QList<bool> enabled;
            // The order is field, results, button. The button is looked up by type, and its
            // existence is checked below before this runs.
            for (QWidget *control : std::initializer_list<QWidget *>{box->Field(), box->Results(),
                                                                      box->findChild<QPushButton *>()})
                enabled.append(control->isEnabled());
            return enabled;
        };
        QList<bool> during;
        CSearchDBPanel panel(nullptr, [&](const QString &text, QList<WinMsgCom::TalUrl> &found) {
            // Runs in the middle of Search, the one moment at which the controls should be greyed.
            during = controlsEnabled();
            found = m_store->SearchRecords(text);
            return !found.isEmpty();
        });
        box = &panel;
        QVERIFY(box->findChild<QPushButton *>());
        // A search without a hit shows a message, which has to be answered for Search to return.
        CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
        for (const QString &text : {QStringLiteral("paper"), QStringLiteral("nothing here")}) {
            // Emptied each round, so that a callback that was not called cannot pass on the states
            // of the round before.
            during.clear();
            panel.Field()->setEditText(text);
            QCOMPARE(panel.Search(), text == QLatin1String("paper"));
            QCOMPARE(during, (QList<bool>{false, false, false}));
            QCOMPARE(controlsEnabled(), (QList<bool>{true, true, true}));
        }
        CMessageBox::SetAnswerHook(nullptr);
    }

    // The field completes from the history only with the web-search
    // auto-complete option on.
    void searchBoxFollowsAutoComplete()
    {
        // The option outlives the test, so its value is put back at the end.
        const bool before = CRegistry::IsWebSearchAutoComplete();
        for (const bool on : {true, false}) {
            CRegistry::SetWebSearchAutoComplete(on);
            // Built after the option is set, so each round tests a fresh panel. No search runs, so
            // the callback can be empty.
            CSearchDBPanel box(nullptr, {});
            QCOMPARE(box.Field()->completer() != nullptr, on);
        }
        CRegistry::SetWebSearchAutoComplete(before);
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// below it.
TALIRO_TEST_MAIN(FavouritesTest)
#include "tst_favourites.moc"
