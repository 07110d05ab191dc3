/*
 * Builds the favourites menu from files written to a temporary folder and checks its ids, texts,
 * pictures and submenus, and which addresses a shortcut file gives out. The menu tests write the
 * files first, call Build once with an id range, then read the resulting actions. Build returns 1
 * when everything got an id and Overflow when the range ran out. Opening a shortcut needs no menu:
 * OpenFile reads the file and passes an accepted address to a callback.
 */
#include "core/messages/CommandIds.h"
#include "gui/CFavouritesMenu.h"
#include "tests/common/FileBytes.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

class FavouritesMenuTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Files take the ids of the range in order; the one that would take the
    // last id becomes "..." with it, and nothing after it is listed.
    void idsRunOut_data()
    {
        QTest::addColumn<int>("files");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("lastFileId");
        QTest::addColumn<bool>("more");
        // The first file takes FirstListEntry and the 300th takes LastListEntry - 1, so the range
        // holds 301 ids and the last one stays free for "...".
        QTest::newRow("300 fit") << 300 << 1 << int(Command::LastListEntry) - 1 << false;
        QTest::newRow("301 do not") << 301 << int(CFavouritesMenu::Overflow) << int(Command::LastListEntry) - 1 << true;
        QTest::newRow("305 do not") << 305 << int(CFavouritesMenu::Overflow) << int(Command::LastListEntry) - 1 << true;
    }
    void idsRunOut()
    {
        QFETCH(int, files);
        QFETCH(int, result);
        QFETCH(int, lastFileId);
        QFETCH(bool, more);
        QTemporaryDir dir;
        for (int i = 0; i < files; ++i) {
            // Three digits with leading zeros make name order equal number order, so site299 is
            // the 300th entry. Without them "site10" would sort before "site2" and the path check
            // below would look at another file.
            const QString name = QStringLiteral("site%1.url").arg(i, 3, 10, QLatin1Char('0'));
            QVERIFY(WriteFileBytes(dir.filePath(name), QStringLiteral("[InternetShortcut]\nURL=https://s%1.example/\n").arg(i).toUtf8()));
        }
        // Hidden files stay out.
        QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral(".hidden.url")), "[InternetShortcut]\nURL=https://h.example/\n"));
        CFavouritesMenu menu;
        QCOMPARE(menu.Build(dir.path(), Command::FirstListEntry, Command::LastListEntry, CFavouritesMenu::WithSubfolders),
                 result);
        const QList<QAction *> items = menu.actions();
        // The overflowing rows both end at 300 files plus "...", whether 301 or 305 files were
        // written.
        QCOMPARE(items.size(), more ? 301 : 300);
        QCOMPARE(CTalMenu::Command(items.first()), int(Command::FirstListEntry));
        QCOMPARE(CTalMenu::Command(items.at(299)), lastFileId);
        QCOMPARE(menu.GetPath(Command::FirstListEntry + 299), dir.filePath(QStringLiteral("site299.url")));
        if (more) {
            QCOMPARE(items.last()->text(), QStringLiteral("..."));
            QCOMPARE(CTalMenu::Command(items.last()), int(Command::LastListEntry));
            // The "..." item carries the last id, but the menu does not count that id among its
            // entries.
            QVERIFY(!menu.Contains(Command::LastListEntry));
        }
    }

    // A shortcut from anywhere hands over only web, FTP and file addresses.
    void shortcutAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("handed");
        QTest::newRow("https") << QStringLiteral("https://a.example/") << true;
        QTest::newRow("ftp") << QStringLiteral("ftp://a.example/") << true;
        QTest::newRow("script") << QStringLiteral("javascript:alert(1)") << false;
        QTest::newRow("data") << QStringLiteral("data:text/html,<b>x</b>") << false;
    }
    void shortcutAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, handed);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("site.url"));
        QVERIFY(WriteFileBytes(path, (QStringLiteral("[InternetShortcut]\nURL=") + address + u'\n').toUtf8()));
        QString given;
        const auto result = CFavouritesMenu::OpenFile(path, [&](const QString &url) { given = url; });
        QCOMPARE(result == CFavouritesMenu::OpenResult::Address, handed);
        // For a refused address the callback must not run at all, so the string stays empty.
        QCOMPARE(given, handed ? address : QString());
    }

    // What an entry shows: a file its name without its extension, a folder
    // its whole name, an "&" as it is; long names are cut to 50 with "...",
    // hidden folders are listed while hidden files are not, and every entry
    // has a picture.
    void entriesAsShown()
    {
        QTemporaryDir dir;
        const QByteArray shortcut("[InternetShortcut]\nURL=https://a.example/\n");
        const QString longName = QString(60, u'n');
        for (const QString &name : {QStringLiteral("news.url"), QStringLiteral("MAIL.URL"), QStringLiteral("notes.txt"),
                                    QString(longName + QStringLiteral(".url")), QStringLiteral(".secret.url"),
                                    QStringLiteral("R&D.url")})
            QVERIFY(WriteFileBytes(dir.filePath(name), shortcut));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral(".hidden/inner")));
        QVERIFY(WriteFileBytes(dir.filePath(QStringLiteral(".hidden/inner/deep.url")), shortcut));
        // A folder keeps its ".d", which makes 62 characters, and is cut to the same text as the
        // long file name without its extension.
        QVERIFY(QDir(dir.path()).mkpath(longName + QStringLiteral(".d")));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("A&B.folder")));
        CFavouritesMenu menu;
        QCOMPARE(menu.Build(dir.path(), Command::FirstListEntry, Command::LastListEntry, CFavouritesMenu::WithSubfolders), 1);
        QStringList shown;
        for (QAction *item : menu.actions()) {
            shown.append(item->text());
            QVERIFY2(CTalMenu::HasIcon(item), qPrintable(item->text()));
        }
        // The cut text is 47 characters plus three dots, which makes 50 in all.
        const QString cut = longName.left(47) + QStringLiteral("...");
        // "&&" draws one "&" and gives the item no shortcut key.
        QCOMPARE(shown, (QStringList{QStringLiteral(".hidden"), QStringLiteral("A&&B.folder"), cut, QStringLiteral("MAIL"),
                                     QStringLiteral("news"), cut, QStringLiteral("notes"), QStringLiteral("R&&D")}));
        // Folders come first and ".hidden" sorts before the others, so the first action is the one
        // with the submenu to look into.
        QMenu *hidden = menu.actions().first()->menu();
        QVERIFY(hidden);
        QCOMPARE(hidden->actions().size(), 1);
        QMenu *inner = hidden->actions().first()->menu();
        QVERIFY(inner);
        // One call of Build has filled the submenus two levels down; nothing has to be opened
        // first.
        QCOMPARE(inner->actions().size(), 1);
        QCOMPARE(inner->actions().first()->text(), QStringLiteral("deep"));
        QVERIFY(CTalMenu::HasIcon(inner->actions().first()));
    }
};

TALIRO_TEST_MAIN(FavouritesMenuTest)
#include "tst_favouritesmenu.moc"
