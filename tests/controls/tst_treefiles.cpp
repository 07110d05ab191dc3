/*
 * Checks the records behind a tree control and the parts of the file dialog that work without
 * showing it. The tree test follows one parent and child through inserting, expanding and
 * deleting, where each step builds on the state left by the one before. The dialog tests call
 * static functions directly: ApplyResult turns a chosen path into the stored options, and the
 * others build filter strings or complete a typed name.
 */
#include "controls/CTalFileDlg.h"
#include "controls/CTreeCtrl2.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TreeFilesTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void treeRecords();
    void itemOrder();
    void chosenFile_data();
    void chosenFile();
    void filters();
    void saveExtension_data();
    void saveExtension();
};

void TreeFilesTest::treeRecords()
{
    CTreeCtrl2 tree;
    tree.DeleteAllItems();
    QCOMPARE(tree.RecordCount(), 0);
    FileItem parent;
    parent.SetText(QStringLiteral("Parent"));
    parent.SetImage(1);
    parent.SetOpenImage(2);
    // Inserting stores the new tree item in the record as its handle, so a parent must be inserted
    // before a child can name it through SetParent.
    QVERIFY(tree.InsertRecord(&parent));
    FileItem child;
    child.SetParent(parent.GetHandle());
    child.SetText(QStringLiteral("Child"));
    QVERIFY(tree.InsertRecord(&child));
    QCOMPARE(tree.GetItemRecord(parent.GetHandle())->GetChildCount(), 1);

    tree.ToggleExpand(parent.GetHandle());
    QVERIFY(parent.GetHandle()->isExpanded());
    // The image number shown is kept in the item's user data: the open image 2 while expanded, the
    // normal image 1 once collapsed again.
    QCOMPARE(parent.GetHandle()->data(0, Qt::UserRole).toInt(), 2);
    tree.ToggleExpand(parent.GetHandle());
    QCOMPARE(parent.GetHandle()->data(0, Qt::UserRole).toInt(), 1);

    QVERIFY(tree.DeleteRecord(child.GetHandle()));
    QCOMPARE(tree.GetItemRecord(parent.GetHandle())->GetChildCount(), 0);
    // The parent has lost its only child by now, and ExpandAll leaves an item without children
    // collapsed.
    tree.ExpandAll();
    QVERIFY(!parent.GetHandle()->isExpanded());
    QVERIFY(!tree.DeleteRecord(nullptr));

    // Deleting a parent forgets its whole subtree.
    FileItem again;
    again.SetParent(parent.GetHandle());
    tree.InsertRecord(&again);
    QVERIFY(tree.DeleteRecord(parent.GetHandle()));
    QCOMPARE(tree.RecordCount(), 0);
}

void TreeFilesTest::itemOrder()
{
    TreeItem a, b, c;
    a.SetText(QStringLiteral("abc"));
    b.SetText(QStringLiteral("ABC"));
    c.SetText(QStringLiteral("abd"));
    // Order ignores case, so "abc" and "ABC" are neither less nor greater than each other.
    QVERIFY(!a.IsLess(b) && !a.IsGreater(b));
    QVERIFY(a.IsLess(c));
    FileItem source;
    // This address and the one further down are made-up marks that the test only compares; no tree
    // item exists there.
    source.SetParent(reinterpret_cast<QTreeWidgetItem *>(0x10));
    source.SetExpanded(1);
    source.SetKey(QStringLiteral("k"));
    // A copied record takes the content, such as the key, but not the place in the tree: parent
    // and expanded state start empty.
    FileItem copy(source);
    QCOMPARE(copy.GetParent(), nullptr);
    QCOMPARE(copy.GetExpanded(), quint8(0));
    QCOMPARE(copy.GetKey(), QStringLiteral("k"));
    TreeItem kept;
    kept.SetParent(reinterpret_cast<QTreeWidgetItem *>(0x20));
    // Copy onto an existing record likewise leaves the target's own parent in place.
    kept.Copy(source);
    QCOMPARE(kept.GetParent(), reinterpret_cast<QTreeWidgetItem *>(0x20));
}

void TreeFilesTest::chosenFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expectedPath");
    // For a .url file the address inside becomes the path; without an address the path is empty.
    // An "@" in the last column stands for the file's own path, known only once the test has its
    // home folder.
    QTest::newRow("url with address") << "site.url" << QByteArray("[InternetShortcut]\r\nURL=http://example.com/a\r\n")
                                      << "http://example.com/a";
    QTest::newRow("url without address") << "empty.URL" << QByteArray("[InternetShortcut]\r\n") << "";
    QTest::newRow("plain file") << "page.htm" << QByteArray("<html>") << "@";
    // The dot belongs to the folder, so the file counts as having no extension.
    QTest::newRow("dot only in folder") << "a.b/file" << QByteArray("x") << "@";
}

void TreeFilesTest::chosenFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, expectedPath);
    TestHome home;
    const QString path = home.path() + u'/' + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // QFile buffers what is written, so the file is closed before ApplyResult reads it.
    file.close();
    CTalFileDlg::Options options;
    options.SetOpenDialog(true);
    CTalFileDlg::ApplyResult(options, {path});
    QCOMPARE(options.GetPathName(), expectedPath == u"@" ? path : expectedPath);
    // Title and folder come from the chosen file itself, even when the path was replaced by the
    // address in it. The folder ends in a slash.
    QCOMPARE(options.GetTitle(), QFileInfo(path).fileName());
    QCOMPARE(options.GetInitialDir(), QFileInfo(path).absolutePath() + u'/');
}

void TreeFilesTest::filters()
{
    const QChar nul(0);
    // The string is a list of pairs, description then pattern, each part ended by a NUL. The
    // extension gives the first pair and "*.*" the second.
    QCOMPARE(CTalFileDlg::MakeExtensionFilter(QStringLiteral(".htm")),
             QStringLiteral("*.htm") + nul + QStringLiteral("*.htm") + nul + QStringLiteral("*.*") + nul +
                 QStringLiteral("*.*") + nul);
    QCOMPARE(CTalFileDlg::MakeExtensionFilter(QString()),
             QStringLiteral("*") + nul + QStringLiteral("*") + nul + QStringLiteral("*.*") + nul + QStringLiteral("*.*") + nul);
    QCOMPARE(CTalFileDlg::GetFilterString(0), CTalFileDlg::GetFilterString(3));
    QCOMPARE(CTalFileDlg::ToNameFilters(CTalFileDlg::GetFilterString(2)).size(), 2);
    CTalFileDlg::Options options;
    // A folder that does not exist is not taken over, so the initial folder stays empty.
    options.SetInitialDir(QStringLiteral("/no/such/folder"));
    QVERIFY(options.GetInitialDir().isEmpty());
}

void TreeFilesTest::saveExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("returned");
    QTest::newRow("added") << "/tmp/report" << "/tmp/report.htm";
    // Only a name without an extension gets ".htm"; a different extension, or the same one in
    // capitals, is left as typed.
    QTest::newRow("own extension kept") << "/tmp/report.txt" << "/tmp/report.txt";
    QTest::newRow("same extension") << "/tmp/report.HTM" << "/tmp/report.HTM";
}

void TreeFilesTest::saveExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, returned);
    QCOMPARE(CTalFileDlg::EnsureExtension(typed, QStringLiteral(".htm")), returned);
}

TALIRO_TEST_MAIN(TreeFilesTest)
#include "tst_treefiles.moc"
