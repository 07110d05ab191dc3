#include "core/security/AddressLogin.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CXmlFileStream.h"
#include "core/stores/favourites/CFavouritesStore.h"
#include "tests/common/FileBytes.h"
#include "tests/common/LinesText.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

using WinMsgCom::CFileProperties;
using XmlObj::GetAttribute;
using XmlObj::Lines;

namespace {

const QString kHead = QStringLiteral("<program>|\t<database id=\"102\">");
const QString kTail = QStringLiteral("\t</database>|\t<database id=\"103\">|\t\t<keep/>|\t</database>|</program>");

QString folderLine(qint64 serial, const QString &label, const QString &extra = {})
{
    return QStringLiteral("\t\t<obj id=\"folder\" serial=\"%1\" label=\"%2\" %3>").arg(serial).arg(label, extra);
}

QString favouriteLine(qint64 serial, const QString &label, const QString &href = QStringLiteral("http://a.example/"))
{
    return QStringLiteral("\t\t<obj id=\"favorites.item\" serial=\"%1\" label=\"%2\" href=\"%3\"/>").arg(serial).arg(label, href);
}

QString closeLine(qint64 serial)
{
    return QStringLiteral("\t\t</obj serial=\"%1\">").arg(serial);
}

Lines documentOf(const QStringList &entries)
{
    return LinesOf(kHead + u'|' + (entries.isEmpty() ? QString() : entries.join(u'|') + u'|') + kTail);
}

// The labels of the tree, depth first, folders as "name[children]".
QString shape(const CFavouritesStore &store, const QModelIndex &parent)
{
    QStringList parts;
    for (int row = 0; row < store.rowCount(parent); ++row) {
        const QModelIndex child = store.index(row, 0, parent);
        QString part = store.Record(child).GetName();
        if (store.IsFolder(child))
            part += u'[' + shape(store, child) + u']';
        parts.append(part);
    }
    return parts.join(u',');
}

// The labels of the section's entry lines in order, closing lines as "/".
QString lineShape(const Lines &document)
{
    QStringList parts;
    bool inside = false;
    for (const QString &line : document.GetList()) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(CFavouritesStore::BeginTag)) {
            inside = true;
            continue;
        }
        if (!inside)
            continue;
        if (trimmed.startsWith(CFavouritesStore::EndTag))
            break;
        if (trimmed.startsWith(QLatin1String("</obj")))
            parts.append(QStringLiteral("/"));
        else if (trimmed.startsWith(QLatin1String("<obj")))
            parts.append(GetAttribute(trimmed, QStringLiteral("label")));
    }
    return parts.join(u',');
}

QSet<qint64> serialsOf(const CFavouritesStore &store, const QModelIndex &parent)
{
    QSet<qint64> serials;
    for (int row = 0; row < store.rowCount(parent); ++row) {
        const QModelIndex child = store.index(row, 0, parent);
        serials.insert(store.Record(child).GetSerial());
        serials.unite(serialsOf(store, child));
    }
    return serials;
}

int entryCount(const CFavouritesStore &store, const QModelIndex &parent)
{
    int count = store.rowCount(parent);
    for (int row = 0; row < store.rowCount(parent); ++row)
        count += entryCount(store, store.index(row, 0, parent));
    return count;
}

} // namespace

class FavouritesStoreTest : public TaliroTestCase
{
    Q_OBJECT

private:
    Lines m_document;
    std::unique_ptr<CFavouritesStore> m_store;
    int m_commits = 0;
    QList<int> m_notices;

    CFavouritesStore &Store(const QStringList &entries)
    {
        m_document = documentOf(entries);
        m_store = std::make_unique<CFavouritesStore>();
        m_store->SetDocument(&m_document);
        m_commits = 0;
        m_store->SetCommitter([this](QString &) {
            ++m_commits;
            return true;
        });
        m_store->Load();
        return *m_store;
    }

    QModelIndex Child(const QModelIndex &parent, const QString &label) const
    {
        for (int row = 0; row < m_store->rowCount(parent); ++row) {
            const QModelIndex child = m_store->index(row, 0, parent);
            if (m_store->Record(child).GetName() == label)
                return child;
            const QModelIndex below = Child(child, label);
            if (below.isValid())
                return below;
        }
        return {};
    }

    // The store reloaded from its own lines shows what the model shows.
    void VerifyLinesMatchModel()
    {
        CFavouritesStore again;
        again.SetDocument(&m_document);
        QVERIFY(again.Load());
        QCOMPARE(shape(again, again.RootIndex()), shape(*m_store, m_store->RootIndex()));
    }

private slots:
    void initTestCase()
    {
        CFavouritesStore::SetMenuNotice([this](int kind, CFileProperties *copy) {
            m_notices.append(kind);
            copy->Release();
        });
    }
    void init()
    {
        TaliroTestCase::init();
        m_notices.clear();
    }

    void parse_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("shape");
        QTest::addColumn<bool>("dirty");
        QTest::newRow("default item line") << QStringList{QStringLiteral("\t\t<obj />")} << QString() << true;
        QTest::newRow("nested folders")
            << QStringList{folderLine(1, QStringLiteral("News")), favouriteLine(2, QStringLiteral("Paper")),
                           folderLine(3, QStringLiteral("Local")), favouriteLine(4, QStringLiteral("Town")),
                           closeLine(3), closeLine(1), favouriteLine(5, QStringLiteral("Top"))}
            << QStringLiteral("News[Paper,Local[Town]],Top") << false;
        QTest::newRow("duplicate and zero serials renewed")
            << QStringList{favouriteLine(7, QStringLiteral("A")), favouriteLine(7, QStringLiteral("B")),
                           favouriteLine(0, QStringLiteral("C"))}
            << QStringLiteral("A,B,C") << true;
        QTest::newRow("closing line too many, other ids and append lines dropped")
            << QStringList{closeLine(9), QStringLiteral("\t\t<obj id=\"append.tal.favorites\" serial=\"8\"/>"),
                           QStringLiteral("\t\t<obj id=\"other\" serial=\"6\"/>"), favouriteLine(5, QStringLiteral("A"))}
            << QStringLiteral("A") << false;
        QTest::newRow("missing closing line keeps what follows in the folder")
            << QStringList{folderLine(1, QStringLiteral("F")), favouriteLine(2, QStringLiteral("A"))}
            << QStringLiteral("F[A]") << false;
    }
    void parse()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, shape);
        QFETCH(bool, dirty);
        CFavouritesStore &store = Store(entries);
        QVERIFY(store.IsLoaded());
        QCOMPARE(::shape(store, store.RootIndex()), shape);
        QCOMPARE(store.IsDirty(), dirty);
        const QSet<qint64> serials = serialsOf(store, store.RootIndex());
        QCOMPARE(serials.size(), entryCount(store, store.RootIndex()));
        QVERIFY(!serials.contains(0));
    }

    void missingSectionLoadsNothing()
    {
        Lines document = LinesOf(QStringLiteral("<program>|</program>"));
        CFavouritesStore store;
        store.SetDocument(&document);
        QVERIFY(!store.Load());
        QCOMPARE(store.rowCount(store.RootIndex()), 0);
    }

    void inPlaceEdits_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("lines");
        QTest::newRow("favourite under the root goes last")
            << QStringLiteral("add-favourite") << QString() << QStringLiteral("News,Paper,/,Top,New");
        QTest::newRow("favourite into a folder goes before its closing line")
            << QStringLiteral("add-favourite") << QStringLiteral("News") << QStringLiteral("News,Paper,New,/,Top");
        QTest::newRow("folder under the root goes first")
            << QStringLiteral("add-folder") << QString() << QStringLiteral("New,/,News,Paper,/,Top");
        QTest::newRow("folder into a folder is its first child")
            << QStringLiteral("add-folder") << QStringLiteral("News") << QStringLiteral("News,New,/,Paper,/,Top");
        QTest::newRow("update rewrites the first entry line")
            << QStringLiteral("rename") << QStringLiteral("News") << QStringLiteral("Renamed,Paper,/,Top");
        QTest::newRow("update inside a folder")
            << QStringLiteral("rename") << QStringLiteral("Paper") << QStringLiteral("News,Renamed,/,Top");
        QTest::newRow("delete a favourite")
            << QStringLiteral("delete") << QStringLiteral("Top") << QStringLiteral("News,Paper,/");
        QTest::newRow("delete a folder with what it holds")
            << QStringLiteral("delete") << QStringLiteral("News") << QStringLiteral("Top");
    }
    void inPlaceEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, target);
        QFETCH(QString, lines);
        CFavouritesStore &store =
            Store({folderLine(1, QStringLiteral("News")), favouriteLine(2, QStringLiteral("Paper")), closeLine(1),
                   favouriteLine(5, QStringLiteral("Top"))});
        const QModelIndex at = target.isEmpty() ? store.RootIndex() : Child(store.RootIndex(), target);
        QVERIFY(at.isValid());
        CFileProperties record;
        record.SetName(QStringLiteral("New"));
        if (edit == QLatin1String("add-favourite")) {
            record.SetHref(QStringLiteral("https://new.example/"));
            QVERIFY(store.InsertRecord(record, at).isValid());
        } else if (edit == QLatin1String("add-folder")) {
            record.SetId(CFavouritesStore::FolderId);
            QVERIFY(store.InsertRecord(record, at).isValid());
        } else if (edit == QLatin1String("rename")) {
            QVERIFY(store.Rename(at, QStringLiteral("Renamed")));
        } else {
            QVERIFY(store.RemoveEntry(at));
        }
        QCOMPARE(lineShape(m_document), lines);
        QVERIFY(store.IsDirty());
        QCOMPARE(m_commits, 0);
        QCOMPARE(m_notices.size(), 1);
    }

    void moveEditsLinesAndRenewsFolderSerials()
    {
        CFavouritesStore &store =
            Store({folderLine(1, QStringLiteral("News")), folderLine(3, QStringLiteral("Local")),
                   favouriteLine(4, QStringLiteral("Town")), closeLine(3), closeLine(1),
                   folderLine(6, QStringLiteral("Other")), closeLine(6), favouriteLine(5, QStringLiteral("Top"))});
        const QModelIndex local = Child(store.RootIndex(), QStringLiteral("Local"));
        const QModelIndex moved = store.MoveEntry(local, Child(store.RootIndex(), QStringLiteral("Other")));
        QVERIFY(moved.isValid());
        QCOMPARE(shape(store, store.RootIndex()), QStringLiteral("News[],Other[Local[Town]],Top"));
        QVERIFY(store.Record(moved).GetSerial() != 3);
        QCOMPARE(store.Record(Child(store.RootIndex(), QStringLiteral("Town"))).GetSerial(), 4);
        VerifyLinesMatchModel();
        // Nothing moves into itself, its own parent or below itself.
        const QModelIndex other = Child(store.RootIndex(), QStringLiteral("Other"));
        QVERIFY(!store.MoveEntry(other, Child(store.RootIndex(), QStringLiteral("Local"))).isValid());
        QVERIFY(!store.MoveEntry(Child(store.RootIndex(), QStringLiteral("Local")), other).isValid());
        QVERIFY(!store.MoveEntry(store.RootIndex(), other).isValid());
    }

    void fullSaveKeepsOtherLines()
    {
        CFavouritesStore &store = Store({favouriteLine(7, QStringLiteral("A")), favouriteLine(7, QStringLiteral("B"))});
        QVERIFY(store.IsDirty());
        QVERIFY(store.Save());
        QCOMPARE(m_commits, 1);
        QVERIFY(!store.IsDirty());
        const QString text = TextOf(m_document);
        QVERIFY(text.startsWith(kHead + u'|'));
        QVERIFY(text.endsWith(kTail));
        QCOMPARE(lineShape(m_document), QStringLiteral("A,B"));
        VerifyLinesMatchModel();
        // A clean store does not write again.
        QVERIFY(store.Save());
        QCOMPARE(m_commits, 1);
    }

    void fullSaveWritesTheFileOnce()
    {
        QVERIFY(Databases().CreateDefaultDatabase(CDatabaseManager::Favorites));
        const QString path = Databases().GetPath(CDatabaseManager::Favorites);
        CFavouritesStore store;
        QVERIFY(store.Load());
        CFileProperties record;
        record.SetName(QStringLiteral("Example"));
        record.SetHref(QStringLiteral("https://example.org/"));
        store.InsertRecord(record, store.RootIndex());
        QVERIFY(store.Save());
        CXmlFileStream stream;
        QVERIFY(CDatabaseManager::ReadDatabase(path, stream).isEmpty());
        QCOMPARE(lineShape(stream.GetLines()), QStringLiteral("Example"));
        QVERIFY(TextOf(stream.GetLines()).contains(QStringLiteral("<maker ")));
    }

    // A favourite of an address with its login: the file keeps the address
    // without the password, and the login sealed; reloaded, it opens the
    // address as it was.
    void loginInAddressIsSealedInTheFile()
    {
        QVERIFY(Databases().CreateDefaultDatabase(CDatabaseManager::Favorites));
        const QString path = Databases().GetPath(CDatabaseManager::Favorites);
        const QString address = QStringLiteral("http://user:pa55word@127.0.0.1:8080/");
        {
            CFavouritesStore store;
            QVERIFY(store.Load());
            CFileProperties record;
            record.SetName(QStringLiteral("Login"));
            record.SetHref(address);
            store.InsertRecord(record, store.RootIndex());
            QVERIFY(store.Save());
        }
        CXmlFileStream stream;
        QVERIFY(CDatabaseManager::ReadDatabase(path, stream).isEmpty());
        const QString text = TextOf(stream.GetLines());
        QVERIFY2(!text.contains(QStringLiteral("pa55word")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("href=\"http://user@127.0.0.1:8080/\"")));

        QVERIFY(Databases().LoadDatabase(CDatabaseManager::Favorites));
        CFavouritesStore reloaded;
        QVERIFY(reloaded.Load());
        const QModelIndex root = reloaded.RootIndex();
        QStringList opened;
        for (int row = 0; row < reloaded.rowCount(root); ++row) {
            const CFileProperties entry = reloaded.Record(reloaded.index(row, 0, root));
            if (entry.GetName() == QLatin1String("Login"))
                opened.append(AddressLogin::AddressToOpen(entry, entry.GetHref()));
        }
        QCOMPARE(opened, QStringList{address});
    }

    void launcherTimeoutLeavesUnsaved()
    {
        CFavouritesStore &store = Store({favouriteLine(7, QStringLiteral("A")), favouriteLine(7, QStringLiteral("B"))});
        store.SetCommitter([](QString &error) {
            error = QStringLiteral("timed out");
            return false;
        });
        QSignalSpy failed(&store, &CFavouritesStore::saveFailed);
        QVERIFY(!store.Save());
        QVERIFY(store.IsDirty());
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().first().toString(), QStringLiteral("timed out"));
    }

    void importFolder()
    {
        QTemporaryDir dir;
        WriteFileBytes(dir.filePath(QStringLiteral("news.url.url")), "[InternetShortcut]\r\nURL=https://news.example/\r\n");
        WriteFileBytes(dir.filePath(QStringLiteral("empty.url")), "[InternetShortcut]\r\n");
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Sub")));
        WriteFileBytes(dir.filePath(QStringLiteral("Sub/deep.url")), "[InternetShortcut]\r\nURL=ftp://files.example/\r\n");
        WriteFileBytes(dir.filePath(QStringLiteral("Sub/script.url")), "[InternetShortcut]\r\nURL= JavaScript:alert(1)\r\n");
        CFavouritesStore &store = Store({favouriteLine(5, QStringLiteral("Top"))});
        const CFavouritesStore::FolderImport imported = store.ImportFolder(store.RootIndex(), dir.path());
        QCOMPARE(imported.added, 2);
        QCOMPARE(imported.skipped, (QStringList{QStringLiteral("Sub/script.url"), QStringLiteral("empty.url")}));
        QCOMPARE(shape(store, store.RootIndex()), QStringLiteral("Top,Sub[deep],news"));
        QCOMPARE(store.Record(Child(store.RootIndex(), QStringLiteral("news"))).GetHref(),
                 QStringLiteral("https://news.example/"));
        QVERIFY(!store.IsDirty());
        QCOMPARE(m_commits, 1);
        VerifyLinesMatchModel();
    }

    void importFileDropsSystemFolderAndLogins()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("other.xml"));
        const QString other = QStringLiteral("<program>\n<database id=\"102\">\n")
            + folderLine(1, QStringLiteral("System"), QStringLiteral("type=\"system.favorites\""))
            + u'\n' + favouriteLine(2, QStringLiteral("Inside")) + u'\n' + closeLine(1) + u'\n'
            + QStringLiteral("<obj id=\"favorites.item\" serial=\"5\" label=\"Login\" href=\"ftp.example\" type=\"ftp:\" "
                             "username=\"bob\" password=\"x\" is_anonymous=\"false\"/>\n")
            + QStringLiteral("</database>\n</program>\n");
        WriteFileBytes(path, other.toUtf8());
        CFavouritesStore &store = Store({favouriteLine(5, QStringLiteral("Top"))});
        QVERIFY(store.ImportFile(store.RootIndex(), path));
        QCOMPARE(shape(store, store.RootIndex()), QStringLiteral("Top,Login"));
        const CFileProperties login = store.Record(Child(store.RootIndex(), QStringLiteral("Login")));
        QVERIFY(login.GetUsername().isEmpty());
        QVERIFY(login.GetSerial() != 5);
        VerifyLinesMatchModel();
    }

    void exportStaysInsideTheFolder()
    {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out"));
        CFavouritesStore &store =
            Store({folderLine(1, QStringLiteral("../up")), favouriteLine(2, QStringLiteral("../../evil")),
                   favouriteLine(3, QStringLiteral("a/b")), closeLine(1)});
        QCOMPARE(store.Export(Child(store.RootIndex(), QStringLiteral("../up")), target), 2);
        QStringList written;
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = QFileInfo(it.next()).canonicalFilePath();
            QVERIFY2(path.startsWith(QFileInfo(target).canonicalFilePath() + u'/'), qPrintable(path));
            QVERIFY(path.endsWith(QLatin1String(".url")));
            written.append(path);
        }
        QCOMPARE(written.size(), 2);
        // One folder below the target, named after the folder's label.
        QCOMPARE(QDir(target).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void exportAsksBeforeReplacing()
    {
        QTemporaryDir dir;
        CFavouritesStore &store = Store({folderLine(1, QStringLiteral("F")), favouriteLine(2, QStringLiteral("A")),
                                         favouriteLine(3, QStringLiteral("B")), closeLine(1)});
        const QModelIndex folder = Child(store.RootIndex(), QStringLiteral("F"));
        QCOMPARE(store.Export(folder, dir.path()), 2);
        int asked = 0;
        QCOMPARE(store.Export(folder, dir.path(), [&](const QString &, bool) {
            ++asked;
            return CFavouritesStore::OverwriteNoToAll;
        }), 0);
        QCOMPARE(asked, 1);
        QCOMPARE(store.Export(folder, dir.path(), [](const QString &, bool) { return CFavouritesStore::OverwriteCancel; }), -1);
    }

    // A folder of four favourites where only A and C were exported before:
    // the question comes only for files that exist, and after "No To All"
    // nothing more is written, also where no file is in the way.
    void exportAnswersToAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("written");
        QTest::newRow("No To All") << int(CFavouritesStore::OverwriteNoToAll) << 0 << QStringLiteral("A")
                                   << QString();
        QTest::newRow("Yes To All") << int(CFavouritesStore::OverwriteYesToAll) << 4 << QStringLiteral("A")
                                    << QStringLiteral("A,B,C,D");
        QTest::newRow("No") << int(CFavouritesStore::OverwriteNo) << 2 << QStringLiteral("A,C")
                            << QStringLiteral("B,D");
        QTest::newRow("Yes") << int(CFavouritesStore::OverwriteYes) << 4 << QStringLiteral("A,C")
                             << QStringLiteral("A,B,C,D");
        QTest::newRow("Cancel") << int(CFavouritesStore::OverwriteCancel) << -1 << QStringLiteral("A")
                                << QString();
    }
    void exportAnswersToAll()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(QString, asked);
        QFETCH(QString, written);
        QTemporaryDir dir;
        CFavouritesStore &store =
            Store({folderLine(1, QStringLiteral("F")), favouriteLine(2, QStringLiteral("A")),
                   favouriteLine(3, QStringLiteral("B"), QStringLiteral("http://b.example/")),
                   favouriteLine(4, QStringLiteral("C")), favouriteLine(5, QStringLiteral("D"), QStringLiteral("http://d.example/")),
                   closeLine(1)});
        const QString out = dir.filePath(QStringLiteral("F"));
        QVERIFY(QDir().mkpath(out));
        const QByteArray old("[InternetShortcut]\nURL=http://old.example/\n");
        for (const QString &name : {QStringLiteral("A.url"), QStringLiteral("C.url")})
            QVERIFY(WriteFileBytes(QDir(out).filePath(name), old));
        QStringList questions;
        QList<bool> toAll;
        QCOMPARE(store.Export(Child(store.RootIndex(), QStringLiteral("F")), dir.path(),
                              [&](const QString &path, bool all) {
                                  questions.append(QFileInfo(path).completeBaseName());
                                  toAll.append(all);
                                  return CFavouritesStore::Overwrite(answer);
                              }),
                 result);
        QCOMPARE(questions.join(u','), asked);
        QVERIFY(!toAll.contains(false));
        QStringList replaced;
        for (const QString &name : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")}) {
            const QString path = QDir(out).filePath(name + QStringLiteral(".url"));
            if (QFileInfo::exists(path) && ReadFileBytes(path) != old)
                replaced.append(name);
        }
        QCOMPARE(replaced.join(u','), written);
    }

    // One favourite is asked about whether or not its file exists, and
    // without the "to all" answers.
    void exportOfOneFavouriteAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("written");
        QTest::newRow("Yes") << int(CFavouritesStore::OverwriteYes) << 1 << true;
        QTest::newRow("No") << int(CFavouritesStore::OverwriteNo) << 0 << false;
        QTest::newRow("Cancel") << int(CFavouritesStore::OverwriteCancel) << -1 << false;
    }
    void exportOfOneFavouriteAsks()
    {
        QFETCH(int, answer);
        QFETCH(int, result);
        QFETCH(bool, written);
        QTemporaryDir dir;
        CFavouritesStore &store = Store({favouriteLine(2, QStringLiteral("A"))});
        QStringList questions;
        QCOMPARE(store.Export(Child(store.RootIndex(), QStringLiteral("A")), dir.path(),
                              [&](const QString &path, bool all) {
                                  questions.append(QFileInfo(path).fileName() + (all ? QStringLiteral(" to all") : QString()));
                                  return CFavouritesStore::Overwrite(answer);
                              }),
                 result);
        QCOMPARE(questions, QStringList{QStringLiteral("A.url")});
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("A.url"))), written);
    }

    // New folders come first in their folder; in the root they follow the
    // system favourites folder.
    void newFolderPlace_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in a folder") << QStringList{folderLine(1, QStringLiteral("F")), favouriteLine(2, QStringLiteral("A")),
                                                    folderLine(3, QStringLiteral("G")), closeLine(3), closeLine(1)}
                                     << QStringLiteral("F") << QStringLiteral("F[New[],A,G[]]");
        QTest::newRow("in the root") << QStringList{favouriteLine(2, QStringLiteral("A")), folderLine(3, QStringLiteral("G")),
                                                    closeLine(3)}
                                     << QString() << QStringLiteral("New[],A,G[]");
        QTest::newRow("after the system folder")
            << QStringList{favouriteLine(2, QStringLiteral("A")),
                           folderLine(3, QStringLiteral("Sys"), QStringLiteral("type=\"system.favorites\"")), closeLine(3),
                           favouriteLine(4, QStringLiteral("B"))}
            << QString() << QStringLiteral("A,Sys[],New[],B");
    }
    void newFolderPlace()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        CFavouritesStore &store = Store(entries);
        const QModelIndex at = target.isEmpty() ? store.RootIndex() : Child(store.RootIndex(), target);
        CFileProperties record;
        record.SetName(QStringLiteral("New"));
        const QModelIndex added = store.InsertNewFolder(record, at);
        QVERIFY(store.IsFolder(added));
        QCOMPARE(shape(store, store.RootIndex()), expected);
    }

    void systemFolderDiskPaths_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("path");
        QTest::newRow("favourite in the system folder") << QStringLiteral("A") << QStringLiteral("A.url");
        QTest::newRow("favourite in a subfolder") << QStringLiteral("B") << QStringLiteral("Sub/B.url");
        QTest::newRow("subfolder") << QStringLiteral("Sub") << QStringLiteral("Sub");
        QTest::newRow("label climbing out") << QStringLiteral("../../evil") << QStringLiteral("_._evil.url");
        QTest::newRow("label with a slash") << QStringLiteral("x/y") << QStringLiteral("x_y.url");
        QTest::newRow("the system folder itself") << QStringLiteral("IE") << QString();
        QTest::newRow("outside the system folder") << QStringLiteral("Out") << QString();
    }
    void systemFolderDiskPaths()
    {
        QFETCH(QString, label);
        QFETCH(QString, path);
        QTemporaryDir dir;
        QVERIFY(CFavouritesStore::SetFavouritesFolder(dir.path()));
        CFavouritesStore &store = Store(
            {folderLine(1, QStringLiteral("IE"), QStringLiteral("type=\"system.favorites\"")),
             favouriteLine(2, QStringLiteral("A")), folderLine(3, QStringLiteral("Sub")), favouriteLine(4, QStringLiteral("B")),
             closeLine(3), favouriteLine(5, QStringLiteral("../../evil")), favouriteLine(6, QStringLiteral("x/y")),
             closeLine(1), favouriteLine(7, QStringLiteral("Out"))});
        QCOMPARE(store.DiskPath(Child(store.RootIndex(), label)), path.isEmpty() ? QString() : dir.filePath(path));
        CFavouritesStore::SetFavouritesFolder(QString());
    }

    // Deleting and moving inside the system favourites folder act on its
    // disk folder; a link that leads out of it is never followed.
    void systemFolderFollowsOnDisk()
    {
        QTemporaryDir dir;
        QTemporaryDir outside;
        QVERIFY(CFavouritesStore::SetFavouritesFolder(dir.path()));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Sub")));
        QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("Link"))));
        QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral("Sub/B.url")), "[InternetShortcut]\nURL=http://b.example/\n"));
        QVERIFY(WriteFileBytes(outside.filePath(QStringLiteral("Victim.url")), "[InternetShortcut]\nURL=http://v.example/\n"));
        CFavouritesStore &store = Store(
            {folderLine(1, QStringLiteral("IE"), QStringLiteral("type=\"system.favorites\"")),
             folderLine(3, QStringLiteral("Sub")), favouriteLine(4, QStringLiteral("B")), closeLine(3),
             folderLine(8, QStringLiteral("Link")), favouriteLine(9, QStringLiteral("Victim")), closeLine(8),
             closeLine(1), favouriteLine(7, QStringLiteral("Out"), QStringLiteral("http://out.example/"))});
        QCOMPARE(store.DiskPath(Child(store.RootIndex(), QStringLiteral("Victim"))), QString());
        QVERIFY(store.RemoveEntry(Child(store.RootIndex(), QStringLiteral("Link"))));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("Victim.url"))));

        QVERIFY(store.MoveEntry(Child(store.RootIndex(), QStringLiteral("Out")),
                                Child(store.RootIndex(), QStringLiteral("Sub"))).isValid());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("Sub/Out.url"))));
        QVERIFY(store.MoveEntry(Child(store.RootIndex(), QStringLiteral("B")), store.RootIndex()).isValid());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("Sub/B.url"))));
        QVERIFY(store.RemoveEntry(Child(store.RootIndex(), QStringLiteral("Sub"))));
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("Sub"))));
        // Lines below the system favourites folder are rebuilt by the full save.
        QVERIFY(store.Save());
        VerifyLinesMatchModel();
        CFavouritesStore::SetFavouritesFolder(QString());
    }

    void openableAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openable");
        QTest::newRow("http") << QStringLiteral("http://a.example/") << true;
        QTest::newRow("https") << QStringLiteral("HTTPS://a.example/") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://a.example/") << true;
        QTest::newRow("file") << QStringLiteral("file:///tmp/x.html") << true;
        QTest::newRow("bare host") << QStringLiteral("a.example") << true;
        QTest::newRow("javascript") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,x") << false;
    }
    void openableAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, openable);
        QCOMPARE(CFavouritesStore::IsOpenableAddress(address), openable);
    }
};

TALIRO_TEST_GUILESS_MAIN(FavouritesStoreTest)
#include "tst_favouritesstore.moc"
