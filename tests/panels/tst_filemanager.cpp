/*
 * Checks the file manager's tree against a real folder on disk. Each test gets a temporary
 * directory with two folders and two files, opened in a fresh view, while a hook records the
 * message boxes and answers them. The tests then drive the view through its notifications,
 * commands and direct calls, and compare both the rows and the disk afterwards. Rename and the
 * item menu block while they are open, so the code that handles them is armed before the command
 * or click that opens them.
 */
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CTalMenu.h"
#include "panels/CFileManager.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/common/WhenPopup.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;
namespace Menu = Command::FileListMenu;

namespace {

// Creates the file or overwrites it. A failed QVERIFY leaves only this helper, not the calling
// test, though the test is still marked as failed.
void Touch(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The first-cell texts of the node's children in their order.
QStringList ChildNames(CFileManager &view, ReportTreeNode *node)
{
    // Follows the sibling links, so the result is in display order and includes the blank row of a
    // folder that is not listed yet.
    QStringList names;
    for (ReportTreeNode *child = node->firstChild; child; child = child->nextSibling)
        names.append(view.Model().GetItemText(child->item, CFileManager::NameColumn));
    return names;
}

} // namespace

// The slots without _data are run by Qt Test, with init and cleanup around each one and around
// each data row.
class FileManagerTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsFoldersFirst();
    void refusesWhatIsNoFolder_data();
    void refusesWhatIsNoFolder();
    void listsSubFolderOnceWhenExpanded();
    void descendingSortPutsFoldersLast();
    void commandsFollowTheEntry_data();
    void commandsFollowTheEntry();
    void renameOntoExistingNameIsRefused_data();
    void renameOntoExistingNameIsRefused();
    void renameThroughDialogKeepsRowsBelowInStep();
    void deleteAsksOnceAndRemovesRows();
    void deleteAnsweredNoKeepsEverything();
    void uploadNeedsItsHandlerAndASelection();
    void rightClickMenuShowsPictures();

private:
    // Takes a path relative to the temporary directory and returns null if no row shows it.
    ReportTreeNode *Row(const QString &name) const;

    // Declared before the view, so the view would go first even without cleanup.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CFileManager> m_view;
    // The texts of the message boxes shown so far, in order; its size tells how often the user was
    // asked.
    QStringList m_told;
    // Read at the moment a box appears, so a test can change it after init has set the hook.
    int m_answer = IDYES;
};

// The names mix upper and lower case on purpose of order: sorted by character code, Zed.txt would
// come before a.txt. The root is listed when init returns, but beta is not.
void FileManagerTest::init()
{
    TaliroTestCase::init();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    const QDir dir(m_dir->path());
    QVERIFY(dir.mkpath(u"beta/inner"_s));
    QVERIFY(dir.mkpath(u"Alpha"_s));
    // 4096 bytes show as a size of 4, and the file is larger than the single byte of Zed.txt,
    // which the size sort relies on.
    Touch(dir.filePath(u"a.txt"_s), QByteArray(4096, 'a'));
    Touch(dir.filePath(u"Zed.txt"_s));
    Touch(dir.filePath(u"beta/inside.txt"_s));
    m_view = std::make_unique<CFileManager>();
    m_told.clear();
    m_answer = IDYES;
    // The comma operator records the text first and then gives m_answer as the result.
    CMessageBox::SetAnswerHook([this](const QString &text, int) { return m_told.append(text), m_answer; });
    QVERIFY(m_view->OpenPath(m_dir->path()));
}

// The hook captures the test object and is removed first; the view goes before the directory it
// displays.
void FileManagerTest::cleanup()
{
    CMessageBox::SetAnswerHook({});
    m_view.reset();
    m_dir.reset();
}

ReportTreeNode *FileManagerTest::Row(const QString &name) const
{
    return m_view->FindItemByPath(QDir(m_dir->path()).filePath(name));
}

void FileManagerTest::listsFoldersFirst()
{
    ReportTreeNode *root = m_view->RootItem();
    QVERIFY(root);
    // The root row carries the full path with a closing slash, while the rows below it carry bare
    // names.
    QCOMPARE(m_view->Model().GetItemText(root->item, 0), m_dir->path() + u'/');
    QVERIFY(root->expanded);
    // Folders come first, and within each group upper and lower case are treated alike.
    QCOMPARE(ChildNames(*m_view, root), (QStringList{u"Alpha"_s, u"beta"_s, u"a.txt"_s, u"Zed.txt"_s}));

    // A folder shows its expand button through a row that is no entry; a file has neither.
    ReportTreeNode *beta = Row(u"beta"_s);
    QCOMPARE(ChildNames(*m_view, beta), QStringList{u"  "_s});
    // The blank row exists only to give the folder something to expand. It has no entry, so code
    // that walks the rows must be ready for null.
    QVERIFY(!m_view->Entry(beta->firstChild));
    QVERIFY(!Row(u"a.txt"_s)->firstChild);
    // Files in beta have no row until beta itself is listed.
    QVERIFY(!Row(u"beta/inside.txt"_s));

    QCOMPARE(m_view->Model().GetItemText(beta->item, CFileManager::SizeColumn), QString());
    // Only the part before the first blank is compared, which leaves the unit open.
    QCOMPARE(m_view->Model().GetItemText(Row(u"a.txt"_s)->item, CFileManager::SizeColumn).section(u' ', 0, 0), u"4"_s);
    QVERIFY(!m_view->Model().GetItemText(Row(u"a.txt"_s)->item, CFileManager::ModifiedColumn).isEmpty());
    QVERIFY2(m_view->StatusText().startsWith(u"4 "_s), qPrintable(m_view->StatusText()));
}

void FileManagerTest::refusesWhatIsNoFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("empty") << QString();
    QTest::newRow("missing") << u"/no/such/folder/here"_s;
    // The name stays relative because this function runs before init, when there is no temporary
    // directory yet.
    QTest::newRow("a file") << u"a.txt"_s;
}

void FileManagerTest::refusesWhatIsNoFolder()
{
    QFETCH(QString, path);
    if (path == u"a.txt"_s)
        path = QDir(m_dir->path()).filePath(path);
    // init has already opened a valid folder, so this also shows that a refused path clears the
    // old rows instead of leaving them.
    QVERIFY(!m_view->OpenPath(path));
    QVERIFY(!m_view->RootItem());
    QCOMPARE(m_view->Model().RowCount(), 0);
    QVERIFY(m_view->StatusText().startsWith(GetLangString(Text::AddressCannotBeOpened)));
}

void FileManagerTest::listsSubFolderOnceWhenExpanded()
{
    ReportTreeNode *beta = Row(u"beta"_s);
    // Built by hand to stand for the notice the control sends when the user expands a row.
    ReportNotify expand;
    expand.code = RCN_ITEMEXPANDING;
    expand.node = beta;
    QCOMPARE(m_view->Notify(expand), 0);
    // The listing waits for the event loop; the click only asks for it.
    QCOMPARE(ChildNames(*m_view, beta), QStringList{u"  "_s});
    // Lets the event loop run until the queued listing has replaced the blank row, or fails after
    // the timeout.
    QTRY_COMPARE(ChildNames(*m_view, beta), (QStringList{u"inner"_s, u"inside.txt"_s}));
    // Expanding a folder also makes it the current one.
    QCOMPARE(m_view->CurrentFolder(), m_dir->path() + u"/beta/"_s);

    // Expanding again after a collapse lists nothing anew; refreshing does.
    Touch(QDir(m_dir->path()).filePath(u"beta/later.txt"_s));
    // Collapsed first, so that the second notice is a true new expansion.
    m_view->Expand(beta, 0);
    QCOMPARE(m_view->Notify(expand), 0);
    // Gives a queued listing its chance to run; without this the missing later.txt would prove
    // nothing.
    QCoreApplication::processEvents();
    QCOMPARE(ChildNames(*m_view, beta), (QStringList{u"inner"_s, u"inside.txt"_s}));
    // The refresh works on the selected row, so beta has to be selected first.
    m_view->SelectTreeItem(beta, false);
    QVERIFY(m_view->RunCommand(Menu::RefreshFolder));
    QCOMPARE(ChildNames(*m_view, beta), (QStringList{u"inner"_s, u"inside.txt"_s, u"later.txt"_s}));
}

void FileManagerTest::descendingSortPutsFoldersLast()
{
    // By size the files come as 4096 and 1 byte. Folders have no size and fall back on their
    // names, also descending, so beta stands before Alpha.
    QVERIFY(m_view->SortItems(CFileManager::SizeColumn, false));
    QCOMPARE(ChildNames(*m_view, m_view->RootItem()), (QStringList{u"a.txt"_s, u"Zed.txt"_s, u"beta"_s, u"Alpha"_s}));
    QVERIFY(m_view->SortItems(CFileManager::NameColumn, false));
    QCOMPARE(ChildNames(*m_view, m_view->RootItem()), (QStringList{u"Zed.txt"_s, u"a.txt"_s, u"beta"_s, u"Alpha"_s}));
    // A folder listed later follows the last sort.
    m_view->SelectTreeItem(Row(u"beta"_s), false);
    // A direct ListFolder call fills the rows at once, without waiting for the event loop.
    QVERIFY(m_view->ListFolder(QDir(m_dir->path()).filePath(u"beta"_s), Row(u"beta"_s)));
    QCOMPARE(ChildNames(*m_view, Row(u"beta"_s)), (QStringList{u"inside.txt"_s, u"inner"_s}));
}

// An empty name stands for the root row. The lists name only the commands that matter for a case,
// so a command missing from both is not checked.
void FileManagerTest::commandsFollowTheEntry_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("enabled");
    QTest::addColumn<QList<int>>("greyed");
    QTest::newRow("file") << u"a.txt"_s << QList<int>{Menu::OpenWithDesktop, Menu::Delete, Menu::Rename}
                          << QList<int>{Menu::OpenInBrowser, Menu::AddToFavorites, Menu::RefreshFolder};
    // Refresh needs a folder that has been listed: beta still has its blank row and refuses it,
    // while the root accepts it.
    QTest::newRow("folder not listed") << u"beta"_s
                                       << QList<int>{Menu::OpenInBrowser, Menu::AddToFavorites, Menu::Delete}
                                       << QList<int>{Menu::OpenWithDesktop, Menu::RefreshFolder};
    QTest::newRow("listed root") << QString() << QList<int>{Menu::RefreshFolder, Menu::OpenInBrowser}
                                 << QList<int>{Menu::OpenWithDesktop};
}

void FileManagerTest::commandsFollowTheEntry()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, enabled);
    QFETCH(QList<int>, greyed);
    m_view->SelectTreeItem(name.isEmpty() ? m_view->RootItem() : Row(name), false);
    // The command number is printed on failure, since the loop alone would not tell which one it
    // was.
    for (int command : std::as_const(enabled))
        QVERIFY2(m_view->IsCommandEnabled(command), qPrintable(QString::number(command)));
    for (int command : std::as_const(greyed))
        QVERIFY2(!m_view->IsCommandEnabled(command), qPrintable(QString::number(command)));
}

// The message depends on what already has the target name, not on what is being renamed: anything
// onto Alpha reports a folder, anything onto a file reports a name.
void FileManagerTest::renameOntoExistingNameIsRefused_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("message");
    QTest::newRow("file onto folder") << u"a.txt"_s << u"Alpha"_s << int(Text::FolderExists);
    QTest::newRow("file onto file") << u"a.txt"_s << u"Zed.txt"_s << int(Text::FtpNameExists);
    QTest::newRow("folder onto file") << u"beta"_s << u"a.txt"_s << int(Text::FtpNameExists);
    QTest::newRow("folder onto folder") << u"beta"_s << u"Alpha"_s << int(Text::FolderExists);
}

void FileManagerTest::renameOntoExistingNameIsRefused()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, message);
    const QDir dir(m_dir->path());
    // Taken before the attempt, to show afterwards that nothing on disk was renamed, replaced or
    // lost.
    const QStringList before = dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    ReportTreeNode *row = Row(from);
    QVERIFY(!m_view->RenameEntry(row, to));
    QCOMPARE(m_told.size(), 1);
    // The text is the message, an empty line and the full path of the target.
    QCOMPARE(m_told.first(), GetLangString(message) + u"\n\n"_s + dir.filePath(to));
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    QCOMPARE(m_view->Model().GetItemText(row->item, CFileManager::NameColumn), from);
    // The row's text and its entry hold the name separately, so both are checked for a half-done
    // rename.
    QCOMPARE(m_view->Entry(row)->GetName(), from);
}

void FileManagerTest::renameThroughDialogKeepsRowsBelowInStep()
{
    ReportTreeNode *beta = Row(u"beta"_s);
    m_view->SelectTreeItem(beta, false);
    // Lists beta first, because the test is about rows that already exist below the renamed
    // folder.
    QVERIFY(m_view->ListFolder(m_dir->path() + u"/beta"_s, beta));
    m_view->SelectTreeItem(beta, false);
    // Has to be set up before RunCommand, which does not return until the dialog is closed.
    WhenModal<CNameInputDlg>(this, [](CNameInputDlg *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>();
        QVERIFY(edit);
        QCOMPARE(edit->text(), u"beta"_s);
        // The dialog refuses a colon and stays open; a plain name goes through.
        edit->setText(u"be:ta"_s);
        // The colon produces the one message counted below, and the dialog must survive it for the
        // second attempt.
        dialog->accept();
        QVERIFY(dialog->isVisible());
        edit->setText(u"gamma"_s);
        dialog->accept();
    });
    QVERIFY(m_view->RunCommand(Menu::Rename));
    QCOMPARE(m_told.size(), 1);
    QVERIFY2(m_told.first().endsWith(u"\t \\ / :  * ? \" < > |"_s), qPrintable(m_told.first()));
    const QDir dir(m_dir->path());
    QVERIFY(!dir.exists(u"beta"_s));
    QVERIFY(QFileInfo::exists(dir.filePath(u"gamma/inside.txt"_s)));
    // The old node pointer is still used here: the rename changes the row in place and does not
    // replace it.
    QCOMPARE(m_view->Model().GetItemText(beta->item, CFileManager::NameColumn), u"gamma"_s);
    // The child was listed under the old name, yet it must now be found by the new path and no
    // longer by the old one.
    QVERIFY(m_view->FindItemByPath(dir.filePath(u"gamma/inside.txt"_s)));
    QVERIFY(!m_view->FindItemByPath(dir.filePath(u"beta/inside.txt"_s)));
}

// Deletes a file, a folder with contents and another file in one go, with a single question for
// the three.
void FileManagerTest::deleteAsksOnceAndRemovesRows()
{
    const QDir dir(m_dir->path());
    // A link inside a deleted folder goes as a link; what it points to stays.
    QTemporaryDir outside;
    Touch(outside.filePath(u"keep.txt"_s));
    QVERIFY(QFile::link(outside.filePath(u"keep.txt"_s), dir.filePath(u"beta/link"_s)));

    // Selected as a.txt, beta, Zed.txt, but the question lists beta first, following the order of
    // the rows.
    m_view->SelectTreeItems({Row(u"a.txt"_s), Row(u"beta"_s), Row(u"Zed.txt"_s)}, false);
    m_view->OnDelete();
    QCOMPARE(m_told.size(), 1);
    QCOMPARE(m_told.first(), GetLangString(Text::FtpDeleteQuestion) + u"\n\n"_s + dir.filePath(u"beta"_s) + u'\n'
                                 + dir.filePath(u"a.txt"_s) + u'\n' + dir.filePath(u"Zed.txt"_s) + u'\n');
    QCOMPARE(dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{u"Alpha"_s});
    QCOMPARE(ChildNames(*m_view, m_view->RootItem()), QStringList{u"Alpha"_s});
    // Had the delete followed the link, this file would be gone.
    QVERIFY(QFileInfo::exists(outside.filePath(u"keep.txt"_s)));
    // The view must be usable again once the delete is over.
    QVERIFY(m_view->isEnabled());
}

void FileManagerTest::deleteAnsweredNoKeepsEverything()
{
    m_answer = IDNO;
    m_view->SelectTreeItem(Row(u"a.txt"_s), false);
    // The command counts as handled even though the user said no, so the result does not tell
    // whether anything was deleted.
    QVERIFY(m_view->RunCommand(Menu::Delete));
    QCOMPARE(m_told.size(), 1);
    QVERIFY(QFileInfo::exists(QDir(m_dir->path()).filePath(u"a.txt"_s)));
    QVERIFY(Row(u"a.txt"_s));
}

void FileManagerTest::uploadNeedsItsHandlerAndASelection()
{
    // Upload comes from another menu's command set, so it is converted to the plain number the
    // view works with.
    const int upload = int(Command::FtpViewMenu::Upload);
    m_view->SelectTreeItem(Row(u"a.txt"_s), false);
    // A file is selected, so the missing handler alone is the reason for the refusal.
    QVERIFY(!m_view->RunCommand(upload));
    QVERIFY(!m_view->ItemMenu()->FindCommand(upload));

    QStringList handed;
    m_view->SetUploadHandler([&] { handed = m_view->SelectedPaths(); });
    // Opened again after the handler is set; the item menu now has the command, and no row is
    // selected, so the next call must still be refused.
    QVERIFY(m_view->OpenPath(m_dir->path()));
    QVERIFY(m_view->ItemMenu()->FindCommand(upload));
    QVERIFY(!m_view->RunCommand(upload));
    m_view->SelectTreeItems({Row(u"beta"_s), Row(u"a.txt"_s)}, false);
    QVERIFY(m_view->RunCommand(upload));
    const QDir dir(m_dir->path());
    // The handler sees the selection as it stands during the command, with full paths.
    QCOMPARE(handed, (QStringList{dir.filePath(u"beta"_s), dir.filePath(u"a.txt"_s)}));
}

// A right click on a row opens the item menu, whose upload, favourites,
// delete and refresh show their pictures; the open and rename commands
// show none.
void FileManagerTest::rightClickMenuShowsPictures()
{
    // An empty handler is enough to bring upload into the menu.
    m_view->SetUploadHandler([] {});
    QVERIFY(m_view->OpenPath(m_dir->path()));
    m_view->resize(600, 300);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // The click goes to the middle of the text in beta's first cell, in viewport coordinates.
    const QRect cell = m_view->GetItemRect(m_view->Model().GetTreeItemIndex(Row(u"beta"_s)), 0, RCP_TEXT);
    QMap<int, bool> pictures;
    // Armed before the click, because the menu may hold up the code until it is closed. Closing it
    // at the end lets the test go on.
    WhenPopup(m_view.get(), [&pictures](QWidget *popup) {
        for (const QAction *item : popup->actions()) {
            if (!item->isSeparator())
                pictures.insert(CTalMenu::Command(item), CTalMenu::HasIcon(item));
        }
        popup->close();
    });
    QTest::mousePress(m_view->viewport(), Qt::RightButton, {}, cell.center());
    QTest::mouseRelease(m_view->viewport(), Qt::RightButton, {}, cell.center());
    const QMap<int, bool> expected = {
        {int(Command::FtpViewMenu::Upload), true}, {Menu::AddToFavorites, true}, {Menu::OpenInBrowser, false},
        {Menu::OpenWithDesktop, false},            {Menu::Rename, false},        {Menu::Delete, true},
        {Menu::RefreshFolder, true},
    };
    // Comparing whole maps also catches a missing or an extra command; the order of the menu is
    // not tested.
    QCOMPARE(pictures, expected);
}

// The moc output follows the class, as it needs the full definition from this source file.
TALIRO_TEST_MAIN(FileManagerTest)
#include "tst_filemanager.moc"
