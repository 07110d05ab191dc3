#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/windows/IWebWindows.h"
#include "core/windows/TargetWindows.h"
#include "gui/CTalMenu.h"
#include "panels/CDirManagement.h"
#include "panels/CSessionFile.h"
#include "panels/CSessions.h"
#include "panels/CSessionsPanel.h"
#include "panels/SaveSessionFile.h"
#include "tests/common/ChooseFile.h"
#include "tests/common/FileBytes.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QContextMenuEvent>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

void TouchFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVERIFY(WriteFileBytes(path, "x"));
}

QStringList Labels(QTreeWidgetItem *parent)
{
    QStringList labels;
    for (int i = 0; parent && i < parent->childCount(); ++i)
        labels.append(parent->child(i)->text(0));
    return labels;
}

QTreeWidgetItem *Child(QTreeWidgetItem *parent, const QString &label)
{
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == label)
            return parent->child(i);
    }
    return nullptr;
}

} // namespace

class SessionsTreeTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsSessionFilesFoldersFirst();
    void renameChangesTheDisk_data();
    void renameChangesTheDisk();
    void failedRenameRestoresTheLabel();
    void clickOpensASession();
    void rightClickOpensOneMenu_data();
    void rightClickOpensOneMenu();
    void dragMovesOnDisk();
    void deleteKeepsWhatALinkPointsTo();
    void deleteAsksOnlyForAFolderWithEntries_data();
    void deleteAsksOnlyForAFolderWithEntries();
    void protectedFoldersAreNeverEmptied();
    void createPathKeepsTheCurrentFolder();
    void savedSessionReadsBackAndShows();
    void saveWhereTheUserChooses();
    void openableAddresses_data();
    void openableAddresses();

private:
    QString Folder() const { return m_home->path() + QStringLiteral("/sessions/"); }
    void Load();

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<CSessionsPanel> m_panel;
    CSessions *m_tree = nullptr;
    QStringList m_boxes;
    int m_answer = IDYES;
};

void SessionsTreeTest::init()
{
    TaliroTestCase::init();
    m_home = std::make_unique<TestHome>();
    QDir().mkpath(Folder());
    CSessions::SetFolderSource([this] { return Folder(); });
    m_boxes.clear();
    m_answer = IDYES;
    CMessageBox::SetAnswerHook([this](const QString &text, int) {
        m_boxes.append(text);
        return m_answer;
    });
    m_panel = std::make_unique<CSessionsPanel>();
    m_panel->resize(300, 400);
    m_tree = m_panel->Tree();
}

void SessionsTreeTest::cleanup()
{
    m_panel.reset();
    CMessageBox::SetAnswerHook(nullptr);
    CSessions::SetFolderSource(nullptr);
    m_home.reset();
}

void SessionsTreeTest::Load()
{
    m_panel->Activate();
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    QVERIFY(m_tree->RootItem());
}

void SessionsTreeTest::listsSessionFilesFoldersFirst()
{
    TouchFile(Folder() + QStringLiteral("work.tal"));
    TouchFile(Folder() + QStringLiteral("HOME.TAL"));
    TouchFile(Folder() + QStringLiteral("notes.txt"));
    TouchFile(Folder() + QStringLiteral(".secret.tal"));
    TouchFile(Folder() + QStringLiteral("trips/paris.tal"));
    TouchFile(Folder() + QStringLiteral(".hidden/inside.tal"));
    Load();
    QTreeWidgetItem *root = m_tree->RootItem();
    const QStringList top = Labels(root);
    QCOMPARE(top.size(), 3);
    QCOMPARE(top.first(), QStringLiteral("trips"));
    QVERIFY(top.contains(QStringLiteral("work")));
    QVERIFY(top.contains(QStringLiteral("HOME")));
    QCOMPARE(Labels(Child(root, QStringLiteral("trips"))), QStringList{QStringLiteral("paris")});
    QVERIFY(m_tree->IsLoaded());
}

void SessionsTreeTest::renameChangesTheDisk_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("escape");
    QTest::addColumn<QString>("onDisk");
    QTest::newRow("renamed") << "holiday" << false << "holiday.tal";
    QTest::newRow("escape cancels") << "holiday" << true << "work.tal";
    QTest::newRow("forbidden character refused") << "what?" << false << "work.tal";
}

void SessionsTreeTest::renameChangesTheDisk()
{
    QFETCH(QString, typed);
    QFETCH(bool, escape);
    QFETCH(QString, onDisk);
    TouchFile(Folder() + QStringLiteral("work.tal"));
    Load();
    QTreeWidgetItem *item = Child(m_tree->RootItem(), QStringLiteral("work"));
    QVERIFY(item);
    m_tree->setCurrentItem(item);
    m_tree->RenameCommand();
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = m_tree->viewport()->findChild<QLineEdit *>()) && editor->isVisible());
    editor->setText(typed);
    QTest::keyClick(editor, escape ? Qt::Key_Escape : Qt::Key_Return);
    QTRY_VERIFY(!m_tree->IsEditing());
    QVERIFY(QFileInfo::exists(Folder() + onDisk));
    const QString title = QFileInfo(onDisk).completeBaseName();
    QCOMPARE(item->text(0), title);
    QCOMPARE(m_tree->Record(item)->GetName(), onDisk);
}

void SessionsTreeTest::failedRenameRestoresTheLabel()
{
    TouchFile(Folder() + QStringLiteral("work.tal"));
    Load();
    QTreeWidgetItem *item = Child(m_tree->RootItem(), QStringLiteral("work"));
    m_tree->setCurrentItem(item);
    m_tree->RenameCommand();
    QLineEdit *editor = nullptr;
    QTRY_VERIFY((editor = m_tree->viewport()->findChild<QLineEdit *>()) && editor->isVisible());
    // The file goes while the name is edited: the move cannot be made.
    QVERIFY(QFile::remove(Folder() + QStringLiteral("work.tal")));
    editor->setText(QStringLiteral("holiday"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!m_tree->IsEditing());
    QCOMPARE(item->text(0), QStringLiteral("work"));
    QCOMPARE(m_tree->Record(item)->GetName(), QStringLiteral("work.tal"));
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY(!QFileInfo::exists(Folder() + QStringLiteral("holiday.tal")));
}

namespace {

// The web windows' owner while it lives; keeps what it is asked to open.
struct SessionOpeningOwner : StandInWebWindows
{
    bool open(const OpenAddressRequest &request) override
    {
        requests.append(request);
        return true;
    }
    QList<OpenAddressRequest> requests;
};

} // namespace

void SessionsTreeTest::clickOpensASession()
{
    TouchFile(Folder() + QStringLiteral("trips/paris.tal"));
    Load();
    MessageRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    SessionOpeningOwner owner;
    QTreeWidgetItem *trips = Child(m_tree->RootItem(), QStringLiteral("trips"));
    QWidget *view = m_tree->viewport();
    // A click on a folder's label opens it; a click on a session opens its pages.
    QTest::mouseClick(view, Qt::LeftButton, {}, m_tree->visualItemRect(trips).center());
    QVERIFY(trips->isExpanded());
    QTreeWidgetItem *paris = Child(trips, QStringLiteral("paris"));
    QTest::mouseClick(view, Qt::LeftButton, {}, m_tree->visualItemRect(paris).center());
    // The owner of the web windows is asked during the click, for a new window.
    QCOMPARE(owner.requests.size(), 1);
    const OpenAddressRequest &open = owner.requests.constLast();
    QCOMPARE(open.target, OpenTarget::NewWindow);
    QCOMPARE(QDir::cleanPath(open.text), QDir::cleanPath(Folder() + QStringLiteral("trips/paris.tal")));
    QCoreApplication::processEvents();
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    QCOMPARE(frame.count(Message::MainFrame::OpenRequest), 0);
}

namespace {

// Stands in for the side panel around the tree: a right click that reaches
// it opens its own menu.
class MenuContainer : public QWidget
{
protected:
    void contextMenuEvent(QContextMenuEvent *event) override
    {
        event->accept();
        QMenu menu;
        menu.addAction(QStringLiteral("panel"));
        menu.exec(event->globalPos());
    }
};

// Notes the first entry of each menu that opens and closes it as it shows.
class MenuWatch : public QObject
{
public:
    QStringList shown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<QMenu *>(watched);
        if (event->type() != QEvent::Show || !menu)
            return false;
        const QList<QAction *> actions = menu->actions();
        shown.append(actions.isEmpty() ? QString() : actions.first()->text());
        QTimer::singleShot(0, menu, &QMenu::close);
        return false;
    }
};

// Chooses the command in the first of the tree's menus that shows, with
// the keys a person uses in a menu.
class MenuChoice : public QObject
{
public:
    explicit MenuChoice(int command) : m_command(command) {}
    bool chosen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *menu = qobject_cast<CTalMenu *>(watched);
        if (event->type() != QEvent::Show || !menu || chosen)
            return false;
        chosen = true;
        QTimer::singleShot(0, menu, [menu, command = m_command] {
            menu->setActiveAction(menu->FindCommand(command));
            QTest::keyClick(menu, Qt::Key_Return);
        });
        return false;
    }

private:
    int m_command;
};

} // namespace

void SessionsTreeTest::rightClickOpensOneMenu_data()
{
    QTest::addColumn<bool>("onItem");
    QTest::newRow("on a session: the tree's menu") << true;
    QTest::newRow("below the items: the panel's menu") << false;
}

void SessionsTreeTest::rightClickOpensOneMenu()
{
    QFETCH(bool, onItem);
    TouchFile(Folder() + QStringLiteral("paris.tal"));
    // The container owns the panel from here on.
    MenuContainer container;
    m_panel->setParent(&container);
    const auto release = qScopeGuard([this] { m_panel.release(); });
    container.resize(300, 400);
    m_panel->resize(300, 400);
    m_panel->Activate();
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    QTreeWidgetItem *paris = Child(m_tree->RootItem(), QStringLiteral("paris"));
    QVERIFY(paris);
    const QRect row = m_tree->visualItemRect(paris);
    const QPoint at = onItem ? row.center() : QPoint(row.center().x(), m_tree->viewport()->height() - 5);
    QCOMPARE(m_tree->itemAt(at) != nullptr, onItem);

    MenuWatch watch;
    qApp->installEventFilter(&watch);
    const auto unwatch = qScopeGuard([&watch] { qApp->removeEventFilter(&watch); });
    // A right press, then the context-menu event the window system sends after it.
    QWidget *view = m_tree->viewport();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &menuEvent);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    // The tree shows its menu once the press is done; a second menu would follow at once.
    QTRY_VERIFY(!watch.shown.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(watch.shown.size(), 1);
    QCOMPARE(watch.shown.first() == QStringLiteral("panel"), !onItem);
}

void SessionsTreeTest::dragMovesOnDisk()
{
    TouchFile(Folder() + QStringLiteral("trips/a.tal"));
    TouchFile(Folder() + QStringLiteral("trips/b.tal"));
    TouchFile(Folder() + QStringLiteral("trips/sub1/x.tal"));
    TouchFile(Folder() + QStringLiteral("trips/sub2/y.tal"));
    TouchFile(Folder() + QStringLiteral("work/w.tal"));
    TouchFile(Folder() + QStringLiteral("loose.tal"));
    Load();
    QTreeWidgetItem *root = m_tree->RootItem();
    QTreeWidgetItem *trips = Child(root, QStringLiteral("trips"));
    QTreeWidgetItem *work = Child(root, QStringLiteral("work"));
    trips->setExpanded(true);
    const QStringList subOrder = Labels(trips);

    // A file dragged onto a folder moves into it.
    QTreeWidgetItem *loose = Child(root, QStringLiteral("loose"));
    QWidget *view = m_tree->viewport();
    const QPoint from = m_tree->visualItemRect(loose).center();
    const QPoint to = m_tree->visualItemRect(work).center();
    QTest::mousePress(view, Qt::LeftButton, {}, from);
    QTest::mouseMove(view, from + QPoint(0, 8));
    QTest::mouseMove(view, to);
    QVERIFY(m_tree->IsDragging());
    QTest::mouseRelease(view, Qt::LeftButton, {}, to);
    QVERIFY(!m_tree->IsDragging());
    QVERIFY(QFileInfo::exists(Folder() + QStringLiteral("work/loose.tal")));
    QVERIFY(!QFileInfo::exists(Folder() + QStringLiteral("loose.tal")));
    QCOMPARE(loose->parent(), work);

    // A folder moves with its tree; its sub-folders keep their order.
    const QPoint tripsAt = m_tree->visualItemRect(trips).center();
    const QPoint workAt = m_tree->visualItemRect(work).center();
    QTest::mousePress(view, Qt::LeftButton, {}, tripsAt);
    QTest::mouseMove(view, tripsAt + QPoint(0, 8));
    QTest::mouseMove(view, workAt);
    QTest::mouseRelease(view, Qt::LeftButton, {}, workAt);
    QVERIFY(QFileInfo::exists(Folder() + QStringLiteral("work/trips/sub2/y.tal")));
    QVERIFY(!QFileInfo::exists(Folder() + QStringLiteral("trips")));
    QCOMPARE(trips->parent(), work);
    QCOMPARE(Labels(trips), subOrder);
}

void SessionsTreeTest::deleteKeepsWhatALinkPointsTo()
{
    QTemporaryDir outside;
    TouchFile(outside.path() + QStringLiteral("/keep.txt"));
    TouchFile(Folder() + QStringLiteral("old/a.tal"));
    QVERIFY(QFile::link(outside.path(), Folder() + QStringLiteral("old/link")));
    Load();
    QTreeWidgetItem *old = Child(m_tree->RootItem(), QStringLiteral("old"));
    m_tree->setCurrentItem(old);
    m_tree->DeleteCommand();
    QVERIFY(!QFileInfo::exists(Folder() + QStringLiteral("old")));
    QVERIFY(QFileInfo::exists(outside.path() + QStringLiteral("/keep.txt")));
    QVERIFY(!Child(m_tree->RootItem(), QStringLiteral("old")));
    QCOMPARE(m_boxes.size(), 1);
}

void SessionsTreeTest::deleteAsksOnlyForAFolderWithEntries_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a session file goes at once") << u"a"_s << u"a.tal"_s << int(IDNO) << false << false;
    QTest::newRow("an empty folder goes at once") << u"empty"_s << u"empty"_s << int(IDNO) << false << false;
    QTest::newRow("a folder with sessions: No keeps it") << u"trips"_s << u"trips"_s << int(IDNO) << true << true;
    QTest::newRow("a folder with sessions: Yes deletes it") << u"trips"_s << u"trips"_s << int(IDYES) << true
                                                            << false;
}

// Delete from the entry's right-click menu: only a folder that holds
// sessions is asked about.
void SessionsTreeTest::deleteAsksOnlyForAFolderWithEntries()
{
    QFETCH(QString, label);
    QFETCH(QString, path);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, kept);
    TouchFile(Folder() + u"a.tal"_s);
    TouchFile(Folder() + u"trips/paris.tal"_s);
    QVERIFY(QDir().mkpath(Folder() + u"empty"_s));
    Load();
    m_answer = answer;
    QTreeWidgetItem *entry = Child(m_tree->RootItem(), label);
    QVERIFY(entry);

    // The menu's Delete is chosen with the keys as it shows.
    MenuChoice choice(Command::SessionsMenu::Delete);
    qApp->installEventFilter(&choice);
    const auto unwatch = qScopeGuard([&choice] { qApp->removeEventFilter(&choice); });
    const QPoint at = m_tree->visualItemRect(entry).center();
    QWidget *view = m_tree->viewport();
    QTest::mousePress(view, Qt::RightButton, {}, at);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
    QApplication::sendEvent(view, &menuEvent);
    QTest::mouseRelease(view, Qt::RightButton, {}, at);
    QTRY_VERIFY(choice.chosen);
    QTRY_COMPARE(QFileInfo::exists(Folder() + path), kept);
    QCOMPARE(m_boxes.size(), asked ? 1 : 0);
    QCOMPARE(Child(m_tree->RootItem(), label) != nullptr, kept);
}

void SessionsTreeTest::protectedFoldersAreNeverEmptied()
{
    CDirManagement dir;
    TouchFile(QDir::homePath() + QStringLiteral("/precious.txt"));
    QVERIFY(!dir.DeleteDir(QDir::homePath(), true, false));
    QVERIFY(!dir.DeleteDir(QStringLiteral("/"), true, false));
    QVERIFY(!dir.DeleteDir(QDir::homePath() + QStringLiteral("/.."), true, false));
    QVERIFY(QFileInfo::exists(QDir::homePath() + QStringLiteral("/precious.txt")));
}

void SessionsTreeTest::createPathKeepsTheCurrentFolder()
{
    const QString before = QDir::currentPath();
    QVERIFY(CDirManagement::CreatePath(Folder() + QStringLiteral("a/b/c")));
    QVERIFY(QFileInfo(Folder() + QStringLiteral("a/b/c")).isDir());
    QCOMPARE(QDir::currentPath(), before);
    QVERIFY(CDirManagement::isPathExist(Folder() + QStringLiteral("a/b")));
    QVERIFY(!CDirManagement::isPathExist(Folder() + QStringLiteral("a/x")));
}

void SessionsTreeTest::savedSessionReadsBackAndShows()
{
    Load();
    WinMsgCom::TalUrlList windows;
    for (const char *address : {"http://a.example/", "https://b.example/x"}) {
        WinMsgCom::TalUrl page;
        page.SetHref(QString::fromLatin1(address));
        page.SetLabel(QString::fromLatin1(address).section(u'/', 2, 2));
        windows.GetList().push_back(page);
    }
    const QString path = Folder() + QStringLiteral("saved.tal");
    QVERIFY(SaveSessionFile(windows, path));
    CSessionFile session;
    QVERIFY(session.Open(path));
    QCOMPARE(session.GetUrlList().GetList().size(), size_t(2));
    QCOMPARE(session.GetUrlList().GetList().front().GetHref(), QStringLiteral("http://a.example/"));
    QCOMPARE(session.GetUrlList().GetList().back().GetLabel(), QStringLiteral("b.example"));
    // The panel hears of the save and shows the new file, also in a folder not chosen.
    QTRY_VERIFY(Child(m_tree->RootItem(), QStringLiteral("saved")));
    QDir().mkpath(Folder() + QStringLiteral("trips"));
    const QString inFolder = Folder() + QStringLiteral("trips/later.tal");
    QVERIFY(SaveSessionFile(windows, inFolder));
    Platform::Messenger::postMessage(CSessionsPanel::GetSessionsPanelHwnd(), Message::SessionsPanel::AddItem, 0,
                                     Platform::LParam(WinMsgCom::NewTextRecord(inFolder)),
                                     &WinMsgCom::DropRecord<ObjectWrapperEx::CStringEx>);
    QTRY_VERIFY(Child(Child(m_tree->RootItem(), QStringLiteral("trips")), QStringLiteral("later")));
    QVERIFY(!SaveSessionFile(windows, m_home->path() + QStringLiteral("/no/such/folder/x.tal")));
    QCOMPARE(m_boxes.size(), 1);
}

void SessionsTreeTest::saveWhereTheUserChooses()
{
    WinMsgCom::TalUrlList windows;
    WinMsgCom::TalUrl page;
    page.SetHref(QStringLiteral("http://a.example/"));
    windows.GetList().push_back(page);
    // Answers the save dialog once it is up: a path, or cancel for an empty one.
    const auto answer = [this](const QString &path) {
        QTimer::singleShot(0, this, [path] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (path.isEmpty()) {
                dialog->reject();
                return;
            }
            ChooseFile(dialog, path);
            static_cast<QDialog *>(dialog)->accept();
        });
    };

    answer({});
    QVERIFY(!SaveSessionFile(windows));
    QVERIFY(m_boxes.isEmpty());

    const QString existing = Folder() + QStringLiteral("kept.tal");
    QVERIFY(SaveSessionFile(windows, existing));
    answer(existing);
    QVERIFY(SaveSessionFile(windows));
    CSessionFile session;
    QVERIFY(session.Open(existing));
    QCOMPARE(session.GetUrlList().GetList().size(), size_t(2));

    // A file there that is no session stays as it was, and the user hears why.
    const QString damaged = Folder() + QStringLiteral("damaged.tal");
    TouchFile(damaged);
    answer(damaged);
    QVERIFY(!SaveSessionFile(windows));
    QCOMPARE(QFileInfo(damaged).size(), 1);
    QCOMPARE(m_boxes.size(), 1);
}

void SessionsTreeTest::openableAddresses_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://a.example/" << true;
    QTest::newRow("https in capitals") << "HTTPS://a.example/" << true;
    QTest::newRow("ftp") << "ftp://files.example/pub/" << true;
    QTest::newRow("file") << "file:///tmp/page.html" << true;
    QTest::newRow("script") << "javascript:alert(1)" << false;
    QTest::newRow("other program's scheme") << "ms-settings:privacy" << false;
    QTest::newRow("data") << "data:text/html,<b>x</b>" << false;
    QTest::newRow("no scheme") << "a.example/page" << false;
}

void SessionsTreeTest::openableAddresses()
{
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QCOMPARE(CSessions::IsOpenableAddress(address), opens);
}

TALIRO_TEST_MAIN(SessionsTreeTest)
#include "tst_sessionstree.moc"
