/*
 * Runs the favourites tree, its dialogs, the two panels and the import and export against a store
 * whose document lives in memory. Before each test init builds the document, the store reading it
 * and the tree showing the store, and cleanup takes them down in the reverse order after removing
 * the static hooks. A dialog that blocks is handled by WhenModal, armed before the call that opens
 * it; message boxes are answered by a hook that keeps their texts in m_answered. Panels work on
 * the program-wide store, so their tests create a SharedFavourites first. Results are checked in
 * the store and often also in the document or in a second store reading it.
 */
#include "controls/CFolderChooser.h"
#include "controls/CMessageBox.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/messages/PanelMessages.h"
#include "core/messages/RecordPost.h"
#include "core/program/CRegistry.h"
#include "core/records/CFileProperties.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "core/stores/typed/QueryHistory.h"
#include "core/text/TextIds.h"
#include "core/threads/CTalMonitor.h"
#include "core/windows/TargetWindows.h"
#include "panels/CBrowseFavoritesFolderDlg.h"
#include "panels/CFavoritesDlg.h"
#include "panels/CFavoritesDlgManager.h"
#include "panels/CFavoritesMinDlg.h"
#include "panels/CFavoritesPanel.h"
#include "panels/CFavourites.h"
#include "panels/CImportExportFavoritesDlg.h"
#include "panels/COrganizeFavoritesDlg.h"
#include "panels/CSearchDBPanel.h"
#include "platform/Messenger.h"
#include "tests/common/ButtonTexts.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/LinesText.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QDirIterator>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <functional>
#include <memory>

using WinMsgCom::CFileProperties;

namespace {

// A bar marks each line break. Below the root are ten entries, seven favourites and the folders
// News, Deep and Other. Several tests rest on these numbers and on the names, so an entry added
// here changes folderProperties, openAll and searchResultsMenu. Only Shop and Cart show their
// site's icon, and they share a domain. Script and Blank are there as addresses that must not be
// opened.
const QString kFavouritesDocument = QStringLiteral(
    "<program>|\t<database id=\"102\">"
    "|\t\t<obj id=\"folder\" serial=\"1\" label=\"News\">"
    "|\t\t\t<obj id=\"favorites.item\" serial=\"2\" label=\"Paper\" href=\"https://paper.example/\"/>"
    "|\t\t\t<obj id=\"folder\" serial=\"7\" label=\"Deep\">"
    "|\t\t\t\t<obj id=\"favorites.item\" serial=\"8\" label=\"Inner\" href=\"https://inner.example/\"/>"
    "|\t\t\t</obj serial=\"7\">"
    "|\t\t\t<obj id=\"favorites.item\" serial=\"6\" label=\"Script\" href=\"javascript:alert(1)\"/>"
    "|\t\t\t<obj id=\"favorites.item\" serial=\"9\" label=\"Blank\" href=\"about:blank\"/>"
    "|\t\t</obj serial=\"1\">"
    "|\t\t<obj id=\"folder\" serial=\"3\" label=\"Other\">"
    "|\t\t</obj serial=\"3\">"
    "|\t\t<obj id=\"favorites.item\" serial=\"4\" label=\"Top\" href=\"https://top.example/\"/>"
    "|\t\t<obj id=\"favorites.item\" serial=\"10\" label=\"Shop\" href=\"https://www.shop.example.co/a\" website_icon=\"true\"/>"
    "|\t\t<obj id=\"favorites.item\" serial=\"11\" label=\"Cart\" href=\"https://cart.shop.example.co/\" website_icon=\"true\"/>"
    "|\t</database>|</program>");

// Looks a control up by its dialog id. The result is null when the control found is not of class
// W, so the caller has to name the class that belongs to the id.
template<typename W>
W *control(QWidget *dialog, int id)
{
    return qobject_cast<W *>(DialogTemplate::item(dialog, id));
}

// Lists only the folder's direct children in row order. What lies in a subfolder is not included,
// though the subfolder's own name is.
QStringList labels(const CFavouritesStore &store, const QModelIndex &folder)
{
    QStringList names;
    for (int row = 0; row < store.rowCount(folder); ++row)
        names.append(store.index(row, 0, folder).data().toString());
    return names;
}

// The program-wide store read from a document of the test's own, emptied
// and let go again when the test ends, passed or failed.
struct SharedFavourites
{
    explicit SharedFavourites(const QString &text = kFavouritesDocument)
        : document(LinesOf(text)), store(CFavouritesStore::Shared())
    {
        // The document and the committer have to be in place before Load, which reads the one and
        // leaves later edits to the other. This committer reports success and stores nothing, so
        // edits stay in the document in memory.
        store.SetDocument(&document);
        store.SetCommitter([](QString &) { return true; });
        store.Load();
    }
    ~SharedFavourites()
    {
        // The store outlives this object but the document does not, so the store is emptied and
        // made to forget the document before that member goes.
        store.Unload();
        store.SetDocument(nullptr);
    }
    // A copy would unload the shared store a second time, perhaps while the first object is still
    // in use.
    Q_DISABLE_COPY_MOVE(SharedFavourites)

    XmlObj::Lines document;
    // A reference to the one store of the program and not a store of its own, so no two of these
    // objects should live at the same time.
    CFavouritesStore &store;
};

} // namespace

class FavouriteDialogsTest : public TaliroTestCase
{
    Q_OBJECT

private:
    // The store keeps a pointer to this document, so it is a member and not a local of init.
    XmlObj::Lines m_document;
    std::unique_ptr<CFavouritesStore> m_store;
    // Works on m_store by pointer. It is declared after the store and so is destroyed before it,
    // the order cleanup keeps as well.
    std::unique_ptr<CFavourites> m_tree;
    // The texts of the message boxes in the order they came. init empties it, so counts in a test
    // are that test's own.
    QStringList m_answered;

    // Searches the whole tree for the first entry with exactly this name, letter case included.
    // Without a match the index is invalid, which tests use to tell that an entry is gone. An
    // index does not outlast a change of the store, so tests look the entry up again and do not
    // keep it.
    QModelIndex Entry(const QString &label) const
    {
        return m_store
            ->match(m_store->RootIndex(), Qt::EditRole, label, 1, Qt::MatchExactly | Qt::MatchRecursive)
            .value(0);
    }

    // Message boxes are answered at once; their texts are kept.
    void AnswerBoxes(int answer)
    {
        // The hook refers to this object and stays until it is replaced or cleared, which cleanup
        // does. A second call changes the answer for later boxes, while the texts go on collecting
        // in the same list.
        CMessageBox::SetAnswerHook([this, answer](const QString &text, int) {
            m_answered.append(text);
            return answer;
        });
    }

private slots:
    void initTestCase()
    {
        // Whoever gets the notice has to release the copy that comes with it, even when, as here,
        // nothing else is done with it.
        CFavouritesStore::SetMenuNotice([](int, CFileProperties *copy) { copy->Release(); });
        QVERIFY(LoadButtonTexts());
    }

    void init()
    {
        TaliroTestCase::init();
        // Each test gets the document afresh, so deletions and additions of the one before are not
        // seen.
        m_document = LinesOf(kFavouritesDocument);
        m_store = std::make_unique<CFavouritesStore>();
        m_store->SetDocument(&m_document);
        m_store->SetCommitter([](QString &) { return true; });
        // The tree is given the test's own store, which therefore has to exist and have its
        // document before this line.
        m_tree = std::make_unique<CFavourites>(nullptr, m_store.get());
        m_tree->Activate();
        m_tree->show();
        m_answered.clear();
        AnswerBoxes(IDOK);
        // siteIconsFromTheMonitor switches this setting on for a while. Putting it back here keeps
        // a test that stopped half way from changing the next one.
        CRegistry::SetMinimizeResource(false);
    }

    void cleanup()
    {
        // The hooks are static and many refer to local variables of the test that set them. Left
        // in place, they would be called in a later test when those variables no longer exist.
        CMessageBox::SetAnswerHook({});
        CTalFile::SetFolderBrowser({});
        CFavourites::SetOpener({});
        CFavourites::SetListOpener({});
        CSearchDBPanel::SetOpener({});
        // The tree goes first because it still points at the store.
        m_tree.reset();
        m_store.reset();
    }

    // The expanded form comes first; once the user finished in the short
    // form, the short form comes first. What was typed in a form left for
    // the other is dropped.
    void formUsedLastComesFirst()
    {
        CFavoritesDlgManager forms;
        CFileProperties page;
        page.SetName(QStringLiteral("Page"));
        page.SetHref(QStringLiteral("https://page.example/"));
        // Run returns only when the person is done, so what happens in each form is arranged
        // beforehand. Less closes this form and opens the short one within the same Run.
        WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) {
            control<QLineEdit>(dialog, CFavoritesDlg::IDC_TITLE)->setText(QStringLiteral("Typed and dropped"));
            control<QAbstractButton>(dialog, CFavoritesDlg::IDC_LESS)->click();
        });
        QString shortTitle;
        WhenModal<CFavoritesMinDlg>(this, [&shortTitle](CFavoritesMinDlg *dialog) {
            shortTitle = control<QLineEdit>(dialog, CFavoritesMinDlg::IDC_TITLE)->text();
            control<QLineEdit>(dialog, CFavoritesMinDlg::IDC_TITLE)->setText(QStringLiteral("Short \"one\""));
            dialog->accept();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultOk));
        // The short form shows the page's own title, so the text typed before Less was dropped.
        QCOMPARE(shortTitle, QStringLiteral("Page"));
        // Double quotes come back as single ones; the document keeps a label between double
        // quotes.
        QCOMPARE(forms.GetRecord().GetName(), QStringLiteral("Short 'one'"));
        QVERIFY(forms.IsLastShort());

        // This Run has to begin with the short form, since that is where the last one was
        // finished. If the expanded form came first, the wrong handler would meet it.
        WhenModal<CFavoritesMinDlg>(this, [](CFavoritesMinDlg *dialog) {
            control<QLineEdit>(dialog, CFavoritesMinDlg::IDC_TITLE)->setText(QStringLiteral("Typed and dropped"));
            control<QAbstractButton>(dialog, CFavoritesMinDlg::IDC_MORE)->click();
        });
        QString longTitle;
        WhenModal<CFavoritesDlg>(this, [&longTitle](CFavoritesDlg *dialog) {
            longTitle = control<QLineEdit>(dialog, CFavoritesDlg::IDC_TITLE)->text();
            dialog->reject();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultCancel));
        QCOMPARE(longTitle, QStringLiteral("Page"));
        // Going over to the expanded form counts as using it last, although it was then cancelled.
        QVERIFY(!forms.IsLastShort());
        // With no page to add there is nothing to show: the result is Cancel and no form opens.
        QCOMPARE(forms.Run(nullptr), int(CFavoritesDlgManager::ResultCancel));
    }

    // Return in the form's folder tree adds the favourite to the folder
    // chosen, as OK does, instead of doing nothing there.
    void returnInTheFolderTreeAddsThere()
    {
        CFavoritesDlgManager forms;
        CFileProperties page;
        page.SetName(QStringLiteral("Page"));
        page.SetHref(QStringLiteral("https://page.example/"));
        bool closedByReturn = false;
        WhenModal<CFavoritesDlg>(this, [this, &closedByReturn](CFavoritesDlg *dialog) {
            auto *tree = control<CFavourites>(dialog, CFavoritesDlg::IDC_TREE);
            // The tree in the form shows the same store, so an index from Entry can be used in it.
            tree->SelectEntry(Entry(QStringLiteral("News")));
            tree->setFocus();
            QTest::keyClick(tree, Qt::Key_Return);
            // Whether the form is still visible right after the key tells if Return closed it. If
            // it did not, the form is rejected here, because Run would otherwise wait and the test
            // would hang instead of failing.
            closedByReturn = !dialog->isVisible();
            if (!closedByReturn)
                dialog->reject();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultOk));
        QVERIFY(closedByReturn);
        // After OK the record carries the serial of the folder that was chosen, which is how the
        // form tells where the favourite should go.
        QCOMPARE(forms.GetRecord().GetSerial(), m_store->Record(Entry(QStringLiteral("News"))).GetSerial());
    }

    void formsReopenWhereTheyWereLeft_data()
    {
        QTest::addColumn<bool>("shortForm");
        QTest::newRow("expanded form") << false;
        QTest::newRow("short form") << true;
    }

    // Each showing of a form comes up where the person left it the time
    // before, to the pixel, however often it is opened and closed.
    void formsReopenWhereTheyWereLeft()
    {
        QFETCH(bool, shortForm);
        CFavoritesDlgManager forms;
        CFileProperties page;
        page.SetName(QStringLiteral("Page"));
        page.SetHref(QStringLiteral("https://page.example/"));
        QList<QPoint> corners;
        // Notes the outer corner, window frame included, before Escape closes the form. The same
        // handler serves both forms since it needs no more than a QDialog.
        const auto escape = [&corners](QDialog *dialog) {
            corners.append(dialog->frameGeometry().topLeft());
            QTest::keyClick(dialog, Qt::Key_Escape);
        };
        // A new manager begins with the expanded form, so the first showing has to pass through
        // Less to reach the short one. This is armed once only: the later showings open the short
        // form directly.
        if (shortForm) {
            WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) {
                control<QAbstractButton>(dialog, CFavoritesDlg::IDC_LESS)->click();
            });
        }
        for (int showing = 0; showing < 3; ++showing) {
            if (shortForm)
                WhenModal<CFavoritesMinDlg>(this, escape);
            else
                WhenModal<CFavoritesDlg>(this, escape);
            // Each showing ends with Cancel, so the place has to be remembered even when nothing
            // is added.
            QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultCancel));
        }
        QCOMPARE(corners.size(), 3);
        QCOMPARE(corners.at(1), corners.at(0));
        QCOMPARE(corners.at(2), corners.at(0));
    }

    void shortFormRefusesAShortAddress()
    {
        CFavoritesDlgManager forms;
        CFileProperties page;
        page.SetName(QStringLiteral("Page"));
        page.SetHref(QStringLiteral("x"));
        // The expanded form lets the address through here, as Less changes the form without
        // checking it.
        WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) {
            control<QAbstractButton>(dialog, CFavoritesDlg::IDC_LESS)->click();
        });
        bool stayedOpen = false;
        WhenModal<CFavoritesMinDlg>(this, [&stayedOpen](CFavoritesMinDlg *dialog) {
            // With the address "x" this call shows the message and leaves the form open. The
            // second accept, after a proper address was put in, closes it.
            dialog->accept();
            stayedOpen = dialog->isVisible();
            control<QLineEdit>(dialog, CFavoritesMinDlg::IDC_ADDRESS)->setText(QStringLiteral("https://ok.example/"));
            dialog->accept();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultOk));
        QVERIFY(stayedOpen);
        // Exactly one message came, so the corrected address was taken without another question.
        QCOMPARE(m_answered, QStringList{GetLangString(Text::AddressCannotBeOpened)});
        QCOMPARE(forms.GetRecord().GetHref(), QStringLiteral("https://ok.example/"));
    }

    void siteIconChoiceCarriesOver()
    {
        CFavoritesDlgManager forms;
        CFileProperties page;
        page.SetName(QStringLiteral("Page"));
        page.SetHref(QStringLiteral("https://page.example/"));
        // The page asks for its icon in both runs, so a difference between the two showings can
        // only come from the manager.
        page.SetWebsiteIcon(true);
        QList<bool> shown;
        WhenModal<CFavoritesDlg>(this, [&shown](CFavoritesDlg *dialog) {
            auto *box = control<QCheckBox>(dialog, CFavoritesDlg::IDC_SITE_ICON);
            shown.append(box->isChecked());
            box->setChecked(false);
            dialog->accept();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultOk));
        QVERIFY(!forms.GetRecord().IsWebsiteIcon());
        WhenModal<CFavoritesDlg>(this, [&shown](CFavoritesDlg *dialog) {
            shown.append(control<QCheckBox>(dialog, CFavoritesDlg::IDC_SITE_ICON)->isChecked());
            dialog->accept();
        });
        QCOMPARE(forms.Run(&page, nullptr, m_store.get()), int(CFavoritesDlgManager::ResultOk));
        // The box was ticked at first, as the page says. The second form shows the person's last
        // choice instead, although the page is still set to true.
        QCOMPARE(shown, (QList<bool>{true, false}));
        QVERIFY(!forms.ShowsSiteIcon());
    }

    // The page menu's and the panel's adding goes through the forms and
    // lands in the folder chosen there.
    void addedPageLandsInTheChosenFolder_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("a short title") << QStringLiteral("Added");
        // As long as the stored kind's extension less its dot, with no dot of its own.
        QTest::newRow("twelve characters") << QStringLiteral("Twelve chars");
        // The part after the dot looks like a file extension, and the title must not lose it.
        QTest::newRow("a site's name") << QStringLiteral("added.example");
    }

    // The tree shows the title the favourite was added with, in the folder
    // chosen for it, and again once the favourites are read anew; it is
    // dated as its page (a file of an FTP listing brings the server's date).
    void addedPageLandsInTheChosenFolder()
    {
        QFETCH(QString, title);
        // The tree uses the one shared manager, which remembers the form used last. After Reset
        // the expanded form comes first, the one the handler below waits for.
        CFavoritesDlgManager::Instance().Reset();
        // 2019-03-04 05:06:07 UTC.
        const qint64 serverDate = 1551675967;
        WinMsgCom::TalUrl page;
        page.SetLabel(title);
        page.SetHref(QStringLiteral("https://added.example/"));
        page.SetDateCreated(serverDate);
        WhenModal<CFavoritesDlg>(this, [this](CFavoritesDlg *dialog) {
            // The folder is chosen in the form's own tree and not in m_tree, because the form
            // decides where the page goes.
            dialog->Tree()->SelectEntry(Entry(QStringLiteral("Other")));
            dialog->accept();
        });
        QVERIFY(m_tree->AddToFavorites(page));
        QCOMPARE(labels(*m_store, Entry(QStringLiteral("Other"))), QStringList{title});
        // Adding also makes the new favourite the tree's current entry, so it can be read from
        // there.
        const QModelIndex shown = m_tree->currentIndex();
        QCOMPARE(shown.data().toString(), title);

        // A second store on the same document shows what was really written, apart from anything
        // m_store only holds in memory.
        CFavouritesStore reread;
        reread.SetDocument(&m_document);
        QVERIFY(reread.Load());
        const QModelIndex other =
            reread.match(reread.RootIndex(), Qt::EditRole, QStringLiteral("Other"), 1, Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        QCOMPARE(labels(reread, other), QStringList{title});
        QCOMPARE(reread.Record(reread.index(0, 0, other)).GetCreated(), serverDate);
    }

    // A name already in the chosen folder (letter case aside) is asked
    // about: No goes back to the form with what was typed, Yes replaces the
    // favourite there. The folder never holds the name twice.
    void nameAlreadyInTheFolderIsAsked()
    {
        CFavoritesDlgManager::Instance().Reset();
        WinMsgCom::TalUrl page;
        page.SetLabel(QStringLiteral("Fresh"));
        page.SetHref(QStringLiteral("https://fresh.example/"));
        const auto title = [](CFavoritesDlg *dialog) { return control<QLineEdit>(dialog, CFavoritesDlg::IDC_TITLE); };
        QString shownAgain;
        WhenModal<CFavoritesDlg>(this, [this, title, &shownAgain](CFavoritesDlg *dialog) {
            dialog->Tree()->SelectEntry(m_store->RootIndex());
            title(dialog)->setText(QStringLiteral("top"));
            // Armed from inside the first form's handler, so it serves the form that comes back
            // after the question is answered with No.
            WhenModal<CFavoritesDlg>(this, [title, &shownAgain](CFavoritesDlg *again) {
                shownAgain = title(again)->text();
                title(again)->setText(QStringLiteral("Fresh top"));
                again->accept();
            });
            dialog->accept();
        });
        // Set before AddToFavorites, since the question comes up while that call is still running.
        AnswerBoxes(IDNO);
        QVERIFY(m_tree->AddToFavorites(page));
        // The question names the title as it was typed, in small letters, although the favourite
        // in the folder is called "Top".
        QCOMPARE(m_answered, QStringList{GetLangString(Text::FavoriteNameTaken) + QStringLiteral("\n\ntop")});
        QCOMPARE(shownAgain, QStringLiteral("top"));
        // Keeps the names after the first part. The replacement further down must leave this list
        // unchanged, in number and in order.
        const QStringList root = labels(*m_store, m_store->RootIndex());
        QCOMPARE(root.count(QStringLiteral("Top")), 1);
        QCOMPARE(root.count(QStringLiteral("Fresh top")), 1);
        // After No the old favourite still has its old address.
        QCOMPARE(m_store->Record(Entry(QStringLiteral("Top"))).GetHref(), QStringLiteral("https://top.example/"));

        AnswerBoxes(IDYES);
        WhenModal<CFavoritesDlg>(this, [this, title](CFavoritesDlg *dialog) {
            dialog->Tree()->SelectEntry(m_store->RootIndex());
            title(dialog)->setText(QStringLiteral("Top"));
            dialog->accept();
        });
        QVERIFY(m_tree->AddToFavorites(page));
        CFavouritesStore reread;
        reread.SetDocument(&m_document);
        QVERIFY(reread.Load());
        // The same names in the same order: Yes puts the page in the old favourite's place and
        // does not add one at the end.
        QCOMPARE(labels(reread, reread.RootIndex()), root);
        const QModelIndex top =
            reread.match(reread.RootIndex(), Qt::EditRole, QStringLiteral("Top"), 1, Qt::MatchExactly | Qt::MatchRecursive)
                .value(0);
        QCOMPARE(reread.Record(top).GetHref(), QStringLiteral("https://fresh.example/"));
    }

    void addOpenWindowsAsksForTheFolderOnly()
    {
        QList<WinMsgCom::TalUrl> pages;
        for (const QString &name : {QStringLiteral("one"), QStringLiteral("two")}) {
            WinMsgCom::TalUrl page;
            page.SetLabel(name);
            page.SetHref(QStringLiteral("https://") + name + QStringLiteral(".example/"));
            pages.append(page);
        }
        // With no pages the answer is false at once. No handler is armed here, so no form may
        // open.
        QVERIFY(!m_tree->AddOpenWindows({}));
        WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) { dialog->reject(); });
        // Cancel counts for all the pages together, and the folder stays empty.
        QVERIFY(!m_tree->AddOpenWindows(pages));
        QVERIFY(labels(*m_store, Entry(QStringLiteral("Other"))).isEmpty());

        bool textsEnabled = true;
        // Several pages share this one form, so title and Less are of no use in it. The flag comes
        // out false only when both are disabled.
        WhenModal<CFavoritesDlg>(this, [this, &textsEnabled](CFavoritesDlg *dialog) {
            textsEnabled = control<QLineEdit>(dialog, CFavoritesDlg::IDC_TITLE)->isEnabled()
                || control<QAbstractButton>(dialog, CFavoritesDlg::IDC_LESS)->isEnabled();
            // The one choice made here holds for the pages added, as the check on the first of
            // them shows further down.
            control<QCheckBox>(dialog, CFavoritesDlg::IDC_SITE_ICON)->setChecked(false);
            dialog->Tree()->SelectEntry(Entry(QStringLiteral("Other")));
            dialog->accept();
        });
        QVERIFY(m_tree->AddOpenWindows(pages));
        QVERIFY(!textsEnabled);
        const QModelIndex other = Entry(QStringLiteral("Other"));
        // The pages come into the folder in the order in which they were given.
        QCOMPARE(labels(*m_store, other), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
        QVERIFY(!m_store->Record(m_store->index(0, 0, other)).IsWebsiteIcon());
        QVERIFY(TextOf(m_document).contains(QStringLiteral("https://two.example/")));
    }

    // Another window's list of pages (the feeds' Add to Favorites) reaches
    // the panel as AddFavorite with a list: each page becomes a favourite.
    void panelTakesAListOfPages()
    {
        // The panel takes the program-wide store and not m_store, so that store has to be filled
        // before the panel is made.
        SharedFavourites favourites;
        CFavoritesPanel panel;
        // Made with new and not freed in this test, because the message hands it over to the
        // panel.
        auto *pages = new WinMsgCom::TalUrlList(true);
        for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
            WinMsgCom::TalUrl page;
            page.SetLabel(name);
            page.SetHref(QStringLiteral("https://") + name + QStringLiteral(".example/"));
            pages->GetList().push_back(page);
        }
        // One form is answered for the whole list. Nothing is chosen in it, so the pages go to the
        // folder it proposes.
        WhenModal<CFavoritesDlg>(this, [](CFavoritesDlg *dialog) { dialog->accept(); });
        QCOMPARE(Platform::Messenger::sendMessage(panel.handle(), Message::Panels::AddFavorite,
                                                  Message::WParamOf(Message::MainFrame::FavouritesKind::PageList),
                                                  reinterpret_cast<Platform::LParam>(pages)),
                 Platform::LResult(1));
        QVERIFY(TextOf(favourites.document).contains(QStringLiteral("https://second.example/")));
    }

    // Only the page and the list codes hand the panel a record: a favourite
    // record under another code is not read, and nothing is added.
    void panelReadsNoRecordUnderAnotherCode()
    {
        SharedFavourites favourites;
        CFavoritesPanel panel;
        WinMsgCom::CFileProperties entry;
        entry.SetName(QStringLiteral("stray"));
        entry.SetHref(QStringLiteral("https://stray.example/"));
        // The two codes stand for neither a page nor a list, and what lParam points at is a record
        // of another type. The panel has to decide by the code before it looks at the pointer, and
        // the result 0 says that nothing was taken.
        for (const Platform::WParam code : {Platform::WParam(0), Platform::WParam(3)})
            QCOMPARE(Platform::Messenger::sendMessage(panel.handle(), Message::Panels::AddFavorite, code,
                                                      reinterpret_cast<Platform::LParam>(&entry)),
                     Platform::LResult(0));
        QVERIFY(!TextOf(favourites.document).contains(QStringLiteral("stray.example")));
        // Looks in the store as well as in the document, so an entry that was added but not
        // written would be found too.
        QVERIFY(favourites.store.SearchRecords(QStringLiteral("stray")).isEmpty());
    }

    // Organize (Ctrl+B, the panel's button) leaves the open panel showing
    // the favourites, and the panel follows the window's edits at once.
    void panelStaysFilledWhileOrganising()
    {
        SharedFavourites favourites;
        CFavoritesPanel panel;
        panel.resize(300, 400);
        panel.show();
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        QTreeView *shown = panel.Tree();
        // Counts all rows below an index, going down into each folder. It is a std::function
        // because a lambda held in auto could not call itself by name.
        const std::function<int(const QModelIndex &)> countUnder = [&](const QModelIndex &parent) {
            int count = shown->model()->rowCount(parent);
            for (int row = 0; row < shown->model()->rowCount(parent); ++row)
                count += countUnder(shown->model()->index(row, 0, parent));
            return count;
        };
        // Counts from the tree's own root index, so only what the panel's tree can show is counted
        // and not the rest of the model.
        const auto rowsShown = [&] { return countUnder(shown->rootIndex()); };
        const int before = rowsShown();
        QVERIFY(before > 0);
        AnswerBoxes(IDYES);
        bool visibleWhileOpen = false;
        int rowsWhileOpen = 0;
        int rowsAfterDelete = 0;
        // This runs while the window is open, which is the only time at which the panel behind it
        // can be looked at during an edit.
        WhenModal<COrganizeFavoritesDlg>(this, [&](COrganizeFavoritesDlg *dialog) {
            visibleWhileOpen = shown->isVisible();
            rowsWhileOpen = rowsShown();
            // Entry searches only m_store, so the favourite is looked up in the shared store here.
            CFavouritesStore &store = favourites.store;
            dialog->Tree()->SelectEntry(store
                                            .match(store.RootIndex(), Qt::EditRole, QStringLiteral("Top"), 1,
                                                   Qt::MatchExactly | Qt::MatchRecursive)
                                            .value(0));
            control<QAbstractButton>(dialog, COrganizeFavoritesDlg::IDC_DELETE)->click();
            // Counted before the window closes: the panel must have lost the row already and not
            // only after OK.
            rowsAfterDelete = rowsShown();
            control<QAbstractButton>(dialog, IDOK)->click();
        });
        QVERIFY(panel.OnCommand(CFavoritesPanel::IDC_ORGANIZE));
        QVERIFY(visibleWhileOpen);
        QCOMPARE(rowsWhileOpen, before);
        QCOMPARE(rowsAfterDelete, before - 1);
        QVERIFY(shown->isVisible());
        QCOMPARE(rowsShown(), before - 1);
    }

    // The answer decides both checks: whether the folder is still in the store and whether its
    // favourites are still in the document.
    void deleteKeyAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("no keeps the folder") << int(IDNO) << true;
        QTest::newRow("yes deletes it with its favourites") << int(IDYES) << false;
    }

    // Delete asks before a folder with entries goes, naming it.
    void deleteKeyAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, kept);
        // Replaces the answer set in init. It has to be done before the key, since the question
        // comes up while the key is handled.
        AnswerBoxes(answer);
        m_tree->SelectEntry(Entry(QStringLiteral("News")));
        m_tree->setFocus();
        QTest::keyClick(m_tree.get(), Qt::Key_Delete);
        QCOMPARE(m_answered.size(), 1);
        QVERIFY(m_answered.first().contains(QStringLiteral("News")));
        QCOMPARE(Entry(QStringLiteral("News")).isValid(), kept);
        // Paper lies inside News, so it tells whether the folder's content went or stayed together
        // with the folder.
        QCOMPARE(TextOf(m_document).contains(QStringLiteral("https://paper.example/")), kept);
    }

    // No has the focus and is the default, so Return and Space both keep the folder. The letter y
    // chooses Yes directly, and one Tab goes from No to Yes. The last two rows have no keys,
    // because no box may come for them.
    void deleteQuestionTakesTheKeys_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("kept");
        const QString folder = QStringLiteral("News");
        QTest::newRow("Return: No, the default") << folder << QList<int>{Qt::Key_Return} << true << true;
        QTest::newRow("Space: No, which has the focus") << folder << QList<int>{Qt::Key_Space} << true << true;
        QTest::newRow("y: Yes") << folder << QList<int>{Qt::Key_Y} << true << false;
        QTest::newRow("Tab, Return: Yes") << folder << QList<int>{Qt::Key_Tab, Qt::Key_Return} << true << false;
        QTest::newRow("a single favourite goes without a question")
            << QStringLiteral("Top") << QList<int>() << false << false;
        QTest::newRow("an empty folder goes without a question")
            << QStringLiteral("Other") << QList<int>() << false << false;
    }

    // The Delete key's question is answered with the keys a person uses on
    // the box itself; only a folder that holds entries is asked about.
    void deleteQuestionTakesTheKeys()
    {
        QFETCH(QString, label);
        QFETCH(QList<int>, keys);
        QFETCH(bool, asked);
        QFETCH(bool, kept);
        // Takes out the hook from init, which would answer before a real box could be shown.
        CMessageBox::SetAnswerHook({});
        bool shown = false;
        bool answered = false;
        // The watch ends with the test, also when no box comes.
        QObject watch;
        WhenModal<CMessageBox>(&watch, [&](CMessageBox *box) {
            shown = true;
            // Each key goes to the control that has the focus at that moment, asked anew because
            // Tab moves it. The box itself gets the key when nothing has the focus.
            for (const int key : keys)
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key(key));
            // If the keys did not close the box, it is rejected below. The Delete key click would
            // otherwise not return, and the test would hang instead of failing.
            answered = !box->isVisible();
            if (!answered)
                box->reject();
        });
        m_tree->SelectEntry(Entry(label));
        m_tree->setFocus();
        QTest::keyClick(m_tree.get(), Qt::Key_Delete);
        QCOMPARE(shown, asked);
        // Where a box was expected, the keys alone must have closed it; where none was expected,
        // both flags stay false.
        QCOMPARE(answered, asked);
        QCOMPARE(Entry(label).isValid(), kept);
    }

    void openAll_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("recursive");
        QTest::addColumn<QStringList>("opened");
        const QString paper = QStringLiteral("https://paper.example/");
        const QString inner = QStringLiteral("https://inner.example/");
        // News also holds a script and a blank page, yet only Paper is opened. Inner lies in the
        // subfolder Deep and comes in only with the next row.
        QTest::newRow("folder only") << QStringLiteral("News") << false << QStringList{paper};
        QTest::newRow("with subfolders") << QStringLiteral("News") << true << QStringList{paper, inner};
        QTest::newRow("empty folder") << QStringLiteral("Other") << true << QStringList();
    }
    void openAll()
    {
        QFETCH(QString, folder);
        QFETCH(bool, recursive);
        QFETCH(QStringList, opened);
        QStringList lists;
        // Each call adds one joined string, so the comparison further down also proves that the
        // addresses come in a single call, and that there is no call at all for an empty folder.
        CFavourites::SetListOpener([&](const QStringList &addresses) { lists.append(addresses.join(u' ')); });
        // Read before opening, so the checks at the end look at the increase and not at a fixed
        // count.
        const unsigned paperHits = m_store->Record(Entry(QStringLiteral("Paper"))).GetHits();
        const unsigned scriptHits = m_store->Record(Entry(QStringLiteral("Script"))).GetHits();
        // The result is the number of addresses opened, which leaves out the entries that were
        // skipped.
        QCOMPARE(m_tree->OpenAll(Entry(folder), recursive), int(opened.size()));
        QCOMPARE(lists, opened.isEmpty() ? QStringList() : QStringList{opened.join(u' ')});
        // Each address opened counts a hit; a script address is never opened.
        QCOMPARE(m_store->Record(Entry(QStringLiteral("Paper"))).GetHits(), paperHits + (opened.isEmpty() ? 0 : 1));
        QCOMPARE(m_store->Record(Entry(QStringLiteral("Script"))).GetHits(), scriptHits);
    }

    void openAllAsksForTheFolder()
    {
        QStringList opened;
        CFavourites::SetListOpener([&](const QStringList &addresses) { opened = addresses; });
        // The choice is static and outlives the dialog, so it is set here to give the test a known
        // start.
        CBrowseFavoritesFolderDlg::SetIncludeSubFolders(false);
        QString prompt;
        WhenModal<CBrowseFavoritesFolderDlg>(this, [this, &prompt](CBrowseFavoritesFolderDlg *dialog) {
            prompt = dialog->findChild<QLabel *>()->text();
            dialog->Tree()->SelectEntry(Entry(QStringLiteral("News")));
            // Ticked, so that Inner is opened along with Paper. The second half of the test checks
            // that the tick is remembered.
            control<QCheckBox>(dialog, CBrowseFavoritesFolderDlg::IDC_SUBFOLDERS)->setChecked(true);
            dialog->accept();
        });
        m_tree->OpenAllChosen();
        QCOMPARE(prompt, GetLangString(Text::ChooseFolderPrompt));
        QCOMPARE(opened, (QStringList{QStringLiteral("https://paper.example/"), QStringLiteral("https://inner.example/")}));
        // The subfolders choice is still ticked at the next use; Cancel opens nothing.
        opened.clear();
        bool ticked = false;
        WhenModal<CBrowseFavoritesFolderDlg>(this, [&ticked](CBrowseFavoritesFolderDlg *dialog) {
            ticked = control<QCheckBox>(dialog, CBrowseFavoritesFolderDlg::IDC_SUBFOLDERS)->isChecked();
            dialog->reject();
        });
        m_tree->OpenAllChosen();
        QVERIFY(ticked);
        QVERIFY(opened.isEmpty());
    }

    // News holds Paper, Deep, Inner, Script and Blank at all depths, so 5 entries, of which 4 are
    // favourites and 1 is a folder. A folder does not count itself, but the root does: 10 entries
    // below it and itself make 11, and 3 folders become 4. An empty name stands for the root.
    void folderProperties_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("entries");
        QTest::addColumn<int>("favourites");
        QTest::addColumn<int>("folders");
        QTest::newRow("folder with a subfolder") << QStringLiteral("News") << 5 << 4 << 1;
        QTest::newRow("empty folder") << QStringLiteral("Other") << 0 << 0 << 0;
        QTest::newRow("root counts itself") << QString() << 11 << 7 << 4;
    }
    void folderProperties()
    {
        QFETCH(QString, folder);
        QFETCH(int, entries);
        QFETCH(int, favourites);
        QFETCH(int, folders);
        const QString text = m_tree->FolderSummary(folder.isEmpty() ? m_store->RootIndex() : Entry(folder));
        // The colon before and the blank after the number belong to the check. Without them an
        // expected 1 would also be found in 11.
        QVERIFY2(text.contains(GetLangString(Text::EntriesCount) + QStringLiteral(": %1 ").arg(entries)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral(": %1 %2, %3 %4")
                                   .arg(favourites)
                                   .arg(GetLangString(Text::FavoritesPanel))
                                   .arg(folders)
                                   .arg(GetLangString(Text::FoldersCount))),
                 qPrintable(text));
    }

    // An empty second column means that no popup may open. That holds for a blank page and a
    // script as well as for a folder, which has no address to show.
    void openInPopup_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::newRow("web page") << QStringLiteral("Paper") << QStringLiteral("https://paper.example/");
        QTest::newRow("blank page") << QStringLiteral("Blank") << QString();
        QTest::newRow("script") << QStringLiteral("Script") << QString();
        QTest::newRow("folder") << QStringLiteral("News") << QString();
    }
    void openInPopup()
    {
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QStringList popups;
        // The opener is called for other ways of opening too, so only those marked as popup are
        // collected.
        CFavourites::SetOpener([&](int how, const CFileProperties &record) {
            if (how == CFavourites::OpenPopup)
                popups.append(record.GetHref());
        });
        m_tree->SelectEntry(Entry(label));
        // The command counts as handled in each row, also when nothing opens, so the collected
        // addresses have to be checked separately.
        QVERIFY(m_tree->OnCommand(Command::FavouritesMenu::OpenInPopup));
        QCOMPARE(popups, shown.isEmpty() ? QStringList() : QStringList{shown});
    }

    // The window's buttons act on its own tree; the panel's tree shows the
    // same store. It opens again where it was closed.
    void organiseWindow()
    {
        QSize closedAt;
        AnswerBoxes(IDYES);
        WhenModal<COrganizeFavoritesDlg>(this, [this, &closedAt](COrganizeFavoritesDlg *dialog) {
            // The window has a tree of its own on the same store, so the index found through
            // m_store fits it.
            dialog->Tree()->SelectEntry(Entry(QStringLiteral("Top")));
            control<QAbstractButton>(dialog, COrganizeFavoritesDlg::IDC_DELETE)->click();
            // Changes the size so that it differs from the one the window came up with; otherwise
            // the second window would match without remembering anything.
            dialog->resize(dialog->size() + QSize(60, 40));
            closedAt = dialog->size();
            control<QAbstractButton>(dialog, IDOK)->click();
        });
        COrganizeFavoritesDlg first(nullptr, m_store.get());
        first.DoModal();
        QVERIFY(!Entry(QStringLiteral("Top")).isValid());
        QVERIFY(!TextOf(m_document).contains(QStringLiteral("top.example")));

        QSize openedAt;
        WhenModal<COrganizeFavoritesDlg>(this, [&openedAt](COrganizeFavoritesDlg *dialog) {
            openedAt = dialog->size();
            dialog->accept();
        });
        // A new object, so the size must have been kept outside the first window.
        COrganizeFavoritesDlg second(nullptr, m_store.get());
        second.DoModal();
        QCOMPARE(openedAt, closedAt);
    }

    void importExportFolderChoice()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QStringList startedAt;
        QString answer = dir.path();
        // The path goes both ways: it comes in as the folder where browsing starts and goes out as
        // the folder chosen. The answer is held by reference, so changing it later changes what
        // the next browse returns.
        CTalFile::SetFolderBrowser([&](const QString &, QString &path, QObject *, int) {
            startedAt.append(path);
            path = answer;
            return int(CTalFile::FolderChosen);
        });
        CImportExportFavoritesDlg exporting;
        QCOMPARE(exporting.DoModal(false, nullptr), int(CImportExportFavoritesDlg::FolderChosen));
        QCOMPARE(exporting.GetOption().kind, int(CImportExportFavoritesDlg::DiskFolder));
        QCOMPARE(exporting.GetOption().path, dir.path());
        // Importing next starts where the export went.
        answer = dir.filePath(QStringLiteral("missing"));
        CImportExportFavoritesDlg importing;
        // The browser reports a folder as chosen, but the folder does not exist. The dialog turns
        // that into Cancelled, leaves its option without a kind and tells the person once.
        QCOMPARE(importing.DoModal(true, nullptr), int(CImportExportFavoritesDlg::Cancelled));
        // Uses value and not at, so a second browse that never came gives an empty path and a
        // failed comparison instead of stopping the program.
        QCOMPARE(startedAt.value(1), dir.path());
        QCOMPARE(importing.GetOption().kind, int(CImportExportFavoritesDlg::NoKind));
        QCOMPARE(m_answered.size(), 1);
        QVERIFY(m_answered.constFirst().startsWith(GetLangString(Text::FolderCannotBeOpened)));
    }

    // Import... and Export... open the program's folder chooser; the folder
    // chosen there is where the favourites come from and go to. The import
    // tells what came in and which files it passed over: those without an
    // address, and scripts, which a favourite never runs.
    void importAndExportChooseTheirFolder()
    {
        CFolderChooser::Install();
        QTemporaryDir exported;
        int asked = 0;
        // Arms the answer for the next chooser. The folder is copied because the handler runs
        // later, while the count is shared so that the test can tell how many choosers came.
        const auto choose = [&](const QString &folder) {
            WhenModal<QFileDialog>(this, [&asked, folder](QFileDialog *chooser) {
                ++asked;
                chooser->setDirectory(folder);
                ChooseFile(chooser, folder);
                // The accept of QFileDialog is protected but that of QDialog is public. The call
                // is virtual, so the file dialog's own accept still runs.
                static_cast<QDialog *>(chooser)->accept();
            });
        };
        // What is selected is what gets exported, so the root is selected to export everything.
        m_tree->SelectEntry(m_store->RootIndex());
        choose(exported.path());
        QVERIFY(m_tree->OnCommand(Command::FavouritesMenu::Export));
        QCOMPARE(asked, 1);
        // Looks in subfolders as well, so the check does not depend on how the export arranges its
        // folders.
        QDirIterator written(exported.path(), {QStringLiteral("Top.url")}, QDir::Files, QDirIterator::Subdirectories);
        QVERIFY(written.hasNext());

        QTemporaryDir source;
        CTalFile file;
        QVERIFY(file.WriteInternetShortcut(QStringLiteral("https://brought.example/"),
                                           QDir(source.path()).filePath(QStringLiteral("Brought in.url"))));
        QVERIFY(file.WriteInternetShortcut(QStringLiteral("javascript:alert(1)"),
                                           QDir(source.path()).filePath(QStringLiteral("Runs a script.url"))));
        // A shortcut with its heading but no address line, the case of a file without an address.
        QVERIFY(file.WriteTextFile(QDir(source.path()).filePath(QStringLiteral("Broken.url")),
                                   QStringLiteral("[InternetShortcut]\n")));
        // A shortcut far larger than any real one is not read: its address would fill the database.
        const QString huge = QDir(source.path()).filePath(QStringLiteral("Huge.url"));
        QVERIFY(file.WriteTextFile(huge, QStringLiteral("[InternetShortcut]\nURL=https://huge.example/")
                                             + QString(70000, u'a') + u'\n'));
        choose(source.path());
        QVERIFY(m_tree->OnCommand(Command::FavouritesMenu::Import));
        QCOMPARE(asked, 2);
        // The import goes on after the command returns, so its closing message is waited for.
        QTRY_COMPARE(m_answered.size(), 1);
        QVERIFY(Entry(QStringLiteral("Brought in")).isValid());
        QVERIFY(!Entry(QStringLiteral("Runs a script")).isValid());
        QVERIFY(!Entry(QStringLiteral("Broken")).isValid());
        QVERIFY(!Entry(QStringLiteral("Huge")).isValid());
        // Rounds up to whole kilobytes as the message does. A file of 70045 bytes, for example,
        // gives 71068 / 1024 and so 69.
        const QString hugeKb = QString::number((QFileInfo(huge).size() + 1023) / 1024);
        // One message tells everything: 1 favourite brought in, 2 files passed over with their
        // names, and 1 too large with its size. The large one is not counted among the two.
        QCOMPARE(m_answered,
                 QStringList{GetLangString(Text::FavoritesImported) + QStringLiteral(" 1\n")
                             + GetLangString(Text::ShortcutsPassedOver) + QStringLiteral(" 2\n\nBroken.url\nRuns a script.url")
                             + QStringLiteral("\n\n") + GetLangString(Text::ShortcutsTooLarge)
                             + QStringLiteral(" 1\n\nHuge.url (%1 KB)").arg(hugeKb)});
    }

    void largeImportShowsItsProgressAndCanBeStopped_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("to its end") << false;
        QTest::newRow("stopped with Cancel") << true;
    }

    // Ten thousand shortcuts come in a slice at a time: the window's loop
    // runs in between (this test sees the progress part way), Cancel stops
    // the import with what came in kept, and the summary tells which.
    void largeImportShowsItsProgressAndCanBeStopped()
    {
        QFETCH(bool, stop);
        constexpr int Shortcuts = 10000;
        QTemporaryDir source;
        for (int i = 0; i < Shortcuts; ++i) {
            // The number is filled up with zeros to five digits, so 42 gives "Site 00042". No two
            // files share a name, and sorting by name keeps them in the order of their numbers.
            QFile shortcut(QDir(source.path()).filePath(QStringLiteral("Site %1.url").arg(i, 5, 10, QLatin1Char('0'))));
            QVERIFY(shortcut.open(QIODevice::WriteOnly));
            shortcut.write("[InternetShortcut]\r\nURL=https://site" + QByteArray::number(i) + ".example/\r\n");
        }
        // The root already has entries, so the number brought in is worked out from the
        // difference.
        const int before = m_store->rowCount(m_store->RootIndex());
        // Returns while most of the work is still to come, so the progress window can be looked at
        // right after.
        m_tree->ImportFolder(m_store->RootIndex(), source.path());
        QProgressDialog *progress = m_tree->findChild<QProgressDialog *>();
        QVERIFY(progress);
        QVERIFY(progress->isVisible());
        QCOMPARE(progress->maximum(), Shortcuts);
        // Waiting lets the event loop run, and with it the first slices. The next check then needs
        // the import to be unfinished still.
        QTRY_VERIFY(progress->value() > 0);
        QVERIFY2(progress->value() < Shortcuts, "the import held the loop to its end");
        if (stop) {
            // The progress window has one push button, its Cancel, so the search by class is
            // enough.
            auto *cancel = progress->findChild<QPushButton *>();
            QVERIFY(cancel);
            cancel->click();
        }
        // Ten thousand favourites can take far longer than the usual five seconds, so up to two
        // minutes are allowed.
        QTRY_COMPARE_WITH_TIMEOUT(m_answered.size(), 1, 120000);
        QTRY_VERIFY(!m_tree->findChild<QProgressDialog *>());
        // Counted only after the closing message, when no further slice can add to the root.
        const int added = m_store->rowCount(m_store->RootIndex()) - before;
        QString told = GetLangString(Text::FavoritesImported) + u' ' + QString::number(added);
        if (stop)
            told += u'\n' + GetLangString(Text::ImportStopped);
        QCOMPARE(m_answered.constFirst(), told);
        // After a stop there must be some favourites but not all of them, or the stop came too
        // early or had no effect. Without a stop none may be missing.
        if (stop)
            QVERIFY2(added > 0 && added < Shortcuts, qPrintable(QString::number(added)));
        else
            QCOMPARE(added, Shortcuts);
        QVERIFY(Entry(QStringLiteral("Site 00000")).isValid());
    }

    // The monitor is asked once for every favourite that shows its site's
    // icon; an icon keyed by domain serves every host of that domain, and
    // an answer for a site the favourite no longer names is dropped.
    void siteIconsFromTheMonitor()
    {
        // The icons are shared by all trees, so those from an earlier test would make the checks
        // below pass or fail for the wrong reason.
        CFavourites::ForgetSiteIcons();
        MessageRecorder frame;
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
        // Using few resources, no icon is asked for.
        CRegistry::SetMinimizeResource(true);
        // Activated while few resources are to be used. Had this tree sent a request too, the
        // count of exactly one below would fail.
        CFavourites spare(nullptr, m_store.get());
        spare.Activate();
        CRegistry::SetMinimizeResource(false);
        CFavourites tree(nullptr, m_store.get());
        tree.Activate();
        QTRY_COMPARE(frame.count(Message::MainFrame::RegisterWebHandle), 1);
        const MessageRecorder::Received request = frame.received.constFirst();
        QCOMPARE(request.wParam, Message::WParamOf(Message::MainFrame::ViewRecord::FavouriteIcons));
        const WinMsgCom::TakenRecord<IconObjectEx::SiteIconList> list(request.lParam);
        QStringList asked;
        for (const IconObjectEx::SiteIcon &icon : list->GetList()) {
            QVERIFY(icon.IsCacheOnly());
            // The request carries the window to be answered, and it has to be the second tree, the
            // one activated with icons allowed.
            QCOMPARE(icon.GetOwnerWnd(), tree.handle());
            asked.append(icon.GetUrl() + u' ' + icon.GetDomain());
        }
        // Only Shop and Cart have their site's icon switched on in the document, so the others are
        // not asked about. Their hosts differ but the domain is the same.
        QCOMPARE(asked, (QStringList{QStringLiteral("www.shop.example.co shop.example.co"),
                                     QStringLiteral("cart.shop.example.co shop.example.co")}));

        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(Qt::red);
        IconObjectEx::SiteIcon answer;
        // The serial of Shop. Serial and domain both fit the favourite, so the host set in the
        // next line is the only thing wrong with the first answer.
        answer.SetItem(10);
        answer.SetUrl(QStringLiteral("elsewhere.example"));
        answer.SetDomain(QStringLiteral("shop.example.co"));
        answer.SetKeyByDomain(true);
        answer.SetIcon(red);
        const auto shownRed = [](const QString &href) {
            return CFavourites::SiteIcon(href).pixmap(16, 16).toImage().pixelColor(8, 8) == QColor(Qt::red);
        };
        Platform::Messenger::sendMessage(tree.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                         reinterpret_cast<Platform::LParam>(&answer));
        // The favourite has another host than the answer names, so the icon must not be taken
        // although it is keyed by a fitting domain.
        QVERIFY(!shownRed(QStringLiteral("https://www.shop.example.co/a")));
        // The same answer with the right host. It is now taken, and through the domain it serves
        // Cart as well, while Top stays without.
        answer.SetUrl(QStringLiteral("www.shop.example.co"));
        Platform::Messenger::sendMessage(tree.handle(), Message::Status, Message::WParamOf(Message::StatusKind::SiteIcon),
                                         reinterpret_cast<Platform::LParam>(&answer));
        QVERIFY(shownRed(QStringLiteral("https://www.shop.example.co/a")));
        QVERIFY(shownRed(QStringLiteral("https://cart.shop.example.co/")));
        QVERIFY(!shownRed(QStringLiteral("https://top.example/")));
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    }

    void searchResultsMenu()
    {
        // The history belongs to the whole program, and the end of this test expects exactly one
        // query in it.
        QueryHistory::Instance().Reset();
        QList<QPair<QString, bool>> opened;
        CSearchDBPanel::SetOpener([&](const QString &address, bool newWindow) { opened.append({address, newWindow}); });
        // The box does not search by itself: it is given this function, which fills the list and
        // tells by its result whether anything was found.
        CSearchDBPanel box(nullptr, [this](const QString &text, QList<WinMsgCom::TalUrl> &found) {
            found = m_store->SearchRecords(text);
            return !found.isEmpty();
        });
        box.Field()->setEditText(QStringLiteral(".example/"));
        QVERIFY(box.Search());
        // The text has to stand in the address with the slash directly after it. That fits Paper,
        // Inner and Top, but not Shop and Cart, whose hosts go on before the slash.
        QCOMPARE(box.Results()->count(), 3);
        box.Results()->item(0)->setSelected(true);
        QVERIFY(box.OnCommand(Command::SearchResultsMenu::Open));
        QCOMPARE(opened.size(), 1);
        // A single row opens without asking for a new window, in contrast to the three rows opened
        // below.
        QVERIFY(!opened.constFirst().second);
        // Several rows open each in a window of its own.
        opened.clear();
        box.Results()->selectAll();
        QVERIFY(box.OnCommand(Command::SearchResultsMenu::Open));
        QCOMPARE(opened.size(), 3);
        QVERIFY(std::all_of(opened.begin(), opened.end(), [](const auto &open) { return open.second; }));
        QVERIFY(box.OnCommand(Command::SearchResultsMenu::Clear));
        QCOMPARE(box.Results()->count(), 0);
        QVERIFY(box.SelectedResults().isEmpty());

        // The query joined the program's history; emptying it empties the field.
        QCOMPARE(QueryHistory::Instance().Queries(), QStringList{QStringLiteral(".example/")});
        // The field offers the same single query as the history, and it must follow when the
        // history is emptied elsewhere.
        QCOMPARE(box.Field()->count(), 1);
        QueryHistory::Instance().Clear();
        QCOMPARE(box.Field()->count(), 0);
    }

    void searchResultsExportAsShortcuts()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Answers the export's question for a folder at once, so no chooser opens during the test.
        CTalFile::SetFolderBrowser([&](const QString &, QString &path, QObject *, int) {
            path = dir.path();
            return int(CTalFile::FolderChosen);
        });
        CSearchDBPanel box(nullptr, [this](const QString &text, QList<WinMsgCom::TalUrl> &found) {
            found = m_store->SearchRecords(text);
            return !found.isEmpty();
        });
        box.Field()->setEditText(QStringLiteral("Paper"));
        QVERIFY(box.Search());
        box.Results()->selectAll();
        QVERIFY(box.OnCommand(Command::SearchResultsMenu::Export));
        // The file is named after the favourite's label, and only the one match was written.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("Paper.url")});
    }

    // Offered only for a favourites folder that holds shortcuts; Yes brings
    // them into the favourites.
    void firstStartImportOffer()
    {
        // Begins with an empty list of favourites, so whatever is in the document afterwards came
        // from the import.
        SharedFavourites favourites(QStringLiteral("<program>|\t<database id=\"102\">|\t</database>|</program>"));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QVERIFY(CFavouritesStore::SetFavouritesFolder(folder.path()));
        CFavoritesPanel panel;
        panel.OfferFirstImport();
        // The folder is there but holds no shortcut yet, so no question may be asked.
        QVERIFY(m_answered.isEmpty());

        CTalFile file;
        QVERIFY(file.WriteInternetShortcut(QStringLiteral("https://imported.example/"),
                                           folder.filePath(QStringLiteral("Imported.url"))));
        AnswerBoxes(IDYES);
        panel.OfferFirstImport();
        // The first message is the offer itself and the second the summary. The import runs on
        // after the call, so both are waited for.
        QTRY_COMPARE(m_answered.size(), 2);
        QCOMPARE(m_answered.at(1), GetLangString(Text::FavoritesImported) + QStringLiteral(" 1"));
        QTRY_VERIFY(TextOf(favourites.document).contains(QStringLiteral("https://imported.example/")));
        // The setting is static and cleanup does not reset it. The temporary folder goes with this
        // test, so the setting must not go on naming it.
        CFavouritesStore::SetFavouritesFolder(QString());
    }
};

TALIRO_TEST_MAIN(FavouriteDialogsTest)
#include "tst_favouritedialogs.moc"
