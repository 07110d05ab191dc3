/*
 * Tests the context menu of web pages: which commands it offers for the element under the mouse
 * and what a chosen command sets going. Some tests hand made-up contexts and addresses to
 * PageMenuModel, SaveTargetPath and CWebPopupMenu; others load a page into one shared CWebView and
 * right-click it, with a callback choosing in place of the user. Commands that go beyond the view
 * arrive as messages at registered target windows, so small receivers register themselves there
 * and record what they get. The save path chooser belongs to the class and not to one menu, so
 * tests that set it clear it again.
 */
#include "core/messages/CommandIds.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/MessageIds.h"
#include "core/options/DownloadsOptions.h"
#include "core/options/PopupControlOptions.h"
#include "core/records/TalUrl.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/TargetWindows.h"
#include "platform/MessageReceiver.h"
#include "tests/common/LocalHttpServer.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"
#include "tests/webview/RightClick.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CBrowserWnd.h"
#include "webview/CWebPopupMenu.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebProfile.h"
#include "webview/CWebView.h"
#include "webview/PageMenuModel.h"
#include "webview/SaveTargetPath.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QTemporaryDir>

#include <memory>

using Menu = PageMenuModel;
namespace Items = Command::PageMenu;

namespace {

// The file names report.pdf and cat.png come back in the save tests as proposed names and
// extensions.
const QUrl kLink(QStringLiteral("http://example.com/files/report.pdf"));
const QUrl kImage(QStringLiteral("http://example.com/pictures/cat.png"));

// The commands a link should offer, in menu order, with 0 for a separator. Copy appears only when
// text is selected: 11 entries with it, 10 without.
QList<int> linkCommands(bool withCopy)
{
    QList<int> commands{Items::OpenLink, Items::OpenLinkInNewWindow, Items::SaveTargetAs, 0};
    if (withCopy)
        commands << Items::Copy;
    return commands << Items::CopyShortcut << 0 << Items::AddFeed << Items::AddToFavorites << 0
                    << Items::Properties;
}

// A link over the top left, a picture inside a link below it, and a
// picture that follows a link without being inside it.
QByteArray menuPage(const QUrl &picture)
{
    // Laid out so that fixed points hit known elements: the link fills y 0 to 100 and the linked
    // picture 100 to 200. The second picture begins below one line of text, so y 280 lies in it as
    // long as that line is at most 80 pixels high.
    const QByteArray image = picture.toEncoded();
    return "<!DOCTYPE html><html><head><title>Menus</title></head><body style=\"margin:0\">"
           "<a id=\"link\" href=\"/target.html\" style=\"display:block;width:300px;height:100px;background:#ccc\">"
           "link</a>"
           "<a href=\"/linked.html\"><img src=\""
        + image
        + "\" width=\"100\" height=\"100\" style=\"display:block\"></a>"
          "<a href=\"/before.html\">before</a><img src=\""
        + image + "\" width=\"100\" height=\"100\" style=\"display:block\"></body></html>";
}

QByteArray png()
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJ"
                                  "RU5ErkJggg==");
}

// Stands in for the main frame: answers a page's new-window request with a
// new web view, as the frame registry does.
class NewWindowAnswerer : public Platform::MessageReceiver
{
public:
    explicit NewWindowAnswerer(QWidget *host) : m_host(host)
    {
        // The handle has to exist before it can be registered as the main frame's.
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, handle());
    }
    ~NewWindowAnswerer() override
    {
        // Taken off the register before the handle is destroyed, so that no later message is
        // addressed to it.
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, handle());
        destroyHandle();
    }

    // Answers a new-window request with the id of a fresh view, counting up from 5000, or with 0
    // when the view cannot be created. Other messages get 0 as well.
    Platform::LResult messageProc(quint32 msg, Platform::WParam, Platform::LParam) override
    {
        if (msg != Message::NewWindow)
            return 0;
        const quint32 id = 5000 + quint32(opened.size());
        auto *view = new CWebView(m_host);
        if (!view->Create(m_host, id)) {
            delete view;
            return 0;
        }
        opened.append(view);
        return id;
    }

    // The pointers turn null when a view is destroyed, so a test can check that the window is
    // still there.
    QList<QPointer<CWebView>> opened;

private:
    // Borrowed: the host has to outlive this object.
    QWidget *m_host;
};

// Stands in for the file transfer panel: keeps the transfers handed to it.
class TransferPanel : public Platform::MessageReceiver
{
public:
    TransferPanel()
    {
        createHandle();
        WinMsgCom::TargetWindows::Set(WinMsgCom::TargetFileTransferPanel, handle());
    }
    ~TransferPanel() override
    {
        WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetFileTransferPanel, handle());
        destroyHandle();
    }

    // The message carries the address of a transfer record, and the receiver has to release it.
    // The record is therefore copied first and released afterwards, as it may be gone after that.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        if (msg != Message::Panels::Transfer)
            return 0;
        auto *record = reinterpret_cast<WinMsgCom::TalProperties::CTalProperties *>(lParam);
        kinds << int(wParam);
        records << *record;
        record->Release();
        return 1;
    }

    // Filled together with `records`: entry i of both lists comes from the same message.
    QList<int> kinds;
    QList<WinMsgCom::TalProperties::CTalProperties> records;
};

} // namespace

class PageMenuTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void items_data();
    void items();
    void editableItemsFollowTheEditState();
    void properties_data();
    void properties();
    void fileNames_data();
    void fileNames();
    void withExtension_data();
    void withExtension();
    void inFolder_data();
    void inFolder();
    void saveDialogsStartInTheDownloadFolder_data();
    void saveDialogsStartInTheDownloadFolder();
    void saveLinkAsNeedsAnAddress();
    void savedTargetsGoToTheTransferPanel();
    void replacingIsAgreedOnlyForTheChosenFile();

    void rightClickGivesTheElementsItems_data();
    void rightClickGivesTheElementsItems();
    void openInNewWindowOpensOne();
    void copyShortcutCopiesTheLink();
    void feedItemOffersTheLinkTarget();
    void favouritesItemGoesThroughTheMainFrame();
    void noSecondMenuWhileOneIsUp();
    void printOpensThePrintDialog();

private:
    StandInWebWindows m_windows;
    void load(const QByteArray &path);
    bool rightClickChoosing(const QPoint &point, const std::function<int(QMenu *)> &choose);
    QList<int> rightClick(const QPoint &point);

    LocalHttpServer m_server;
    std::unique_ptr<QWidget> m_frame;
    // Made with m_frame as its parent and not deleted by the tests themselves.
    CWebView *m_view = nullptr;
    // The view holds a plain pointer to this menu as its provider, so the menu has to outlive the
    // view.
    std::unique_ptr<CWebPopupMenu> m_menu;
    PageMenuModel::Context m_context;
};

void PageMenuTest::initTestCase()
{
    QVERIFY(InitDatabases());
    QVERIFY(m_server.start());
    // The picture's full address goes into the page, so the server has to be running already.
    m_server.setResponse("/menu.html", 200, menuPage(m_server.url(QStringLiteral("/cat.png"))));
    LocalHttpServer::Response picture;
    picture.body = png();
    // Sets the content type outright, so that the engine receives the bytes as a PNG picture.
    picture.headers = {{"Content-Type", "image/png"}};
    m_server.setResponse("/cat.png", picture);
    m_server.setResponse("/target.html", 200, "<html><body>target</body></html>");
    m_frame = std::make_unique<QWidget>();
    m_frame->resize(640, 480);
    m_view = new CWebView(m_frame.get());
    QVERIFY(m_view->Create(m_frame.get(), 4711));
    m_view->resize(640, 480);
    m_menu = std::make_unique<CWebPopupMenu>();
    m_view->SetContextMenuProvider(m_menu.get());
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
}

void PageMenuTest::cleanup()
{
    // The choosing callbacks capture local variables of their test, so none may stay behind for
    // the next one.
    m_menu->SetChooser({});
    GetPopupControlOptions().Reset();
}

void PageMenuTest::cleanupTestCase()
{
    // The frame goes first and takes the view with it; only then may the menu go that the view
    // points to.
    m_frame.reset();
    m_menu.reset();
}

// Checks the model without a page. A picture decides the kind even inside a link, yet the link's
// commands still come first in its menu. Selected text inside a link leaves the kind at anchor and
// only adds Copy.
void PageMenuTest::items_data()
{
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QUrl>("image");
    QTest::addColumn<QString>("selection");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<int>>("commands");
    const QList<int> picture{Items::ShowPicture, Items::SavePictureAs, Items::CopyPicture,
                             Items::CopyPictureAddress};
    const QList<int> page{Items::SelectAll, 0, Items::AddToFavorites, Items::ViewSource, Items::Encoding, 0,
                          Items::Print, Items::Refresh, 0, Items::Properties};
    QTest::newRow("link") << kLink << QUrl() << QString() << int(Menu::KindAnchor) << linkCommands(false);
    QTest::newRow("selected link text") << kLink << QUrl() << "report" << int(Menu::KindAnchor)
                                        << linkCommands(true);
    QTest::newRow("image") << QUrl() << kImage << QString() << int(Menu::KindImage)
                           << (QList<int>(picture) << 0 << Items::Properties);
    QTest::newRow("image inside a link")
        << kLink << kImage << QString() << int(Menu::KindImage)
        << (QList<int>{Items::OpenLink, Items::OpenLinkInNewWindow, Items::SaveTargetAs, 0} << picture
            << 0 << Items::CopyShortcut << 0 << Items::AddFeed << Items::AddToFavorites << 0
            << Items::Properties);
    QTest::newRow("selected text") << QUrl() << QUrl() << "some words" << int(Menu::KindTextSelect)
                                   << QList<int>{Items::Copy, 0, Items::SelectAll};
    QTest::newRow("page") << QUrl() << QUrl() << QString() << int(Menu::KindDefault) << page;
}

void PageMenuTest::items()
{
    QFETCH(QUrl, link);
    QFETCH(QUrl, image);
    QFETCH(QString, selection);
    QFETCH(int, kind);
    QFETCH(QList<int>, commands);
    Menu::Context context;
    context.linkUrl = link;
    context.imageUrl = image;
    context.selectedText = selection;
    QCOMPARE(int(Menu::KindOf(context)), kind);
    QCOMPARE(Menu::Commands(context), commands);
    // A command without a label would show as a blank line in the menu; on failure the message
    // gives its number.
    for (const Menu::Item &item : Menu::Items(context))
        QVERIFY2(item.IsSeparator() || !item.Text().isEmpty(), qPrintable(QString::number(item.command)));
}

// An editable field takes precedence: although the context also has a link, the kind is the
// control's and no link command appears. Undo, Cut and Delete stay disabled because their flags
// were not set, while Select All needs no flag.
void PageMenuTest::editableItemsFollowTheEditState()
{
    Menu::Context context;
    context.editable = true;
    context.linkUrl = kLink;
    context.canCopy = true;
    context.canPaste = true;
    QCOMPARE(Menu::KindOf(context), Menu::KindControl);
    // Keyed by command, so the separators fall together into the one entry 0, and the order of the
    // items is not checked here.
    QHash<int, bool> enabled;
    for (const Menu::Item &item : Menu::Items(context))
        enabled.insert(item.command, item.enabled);
    const QHash<int, bool> expected{{0, true},
                                    {Items::Undo, false},
                                    {Items::Cut, false},
                                    {Items::Copy, true},
                                    {Items::Paste, true},
                                    {Items::Delete, false},
                                    {Items::SelectAll, true}};
    QCOMPARE(enabled, expected);
}

// For a picture inside a link, the address and the domain come from the link and the source from
// the picture. The page's own address serves only when there is neither link nor picture.
void PageMenuTest::properties_data()
{
    QTest::addColumn<QUrl>("link");
    QTest::addColumn<QUrl>("image");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("domain");
    QTest::newRow("link") << kLink << QUrl() << "A" << kLink.toString() << "" << "example.com";
    QTest::newRow("image inside a link") << kLink << kImage << "IMG" << kLink.toString() << kImage.toString()
                                         << "example.com";
    // A picture keeps its own address; no link before it lends it one.
    QTest::newRow("image alone") << QUrl() << kImage << "IMG" << "" << kImage.toString() << "";
    QTest::newRow("page") << QUrl() << QUrl() << "BODY" << "http://page.example/" << "" << "page.example";
}

void PageMenuTest::properties()
{
    QFETCH(QUrl, link);
    QFETCH(QUrl, image);
    QFETCH(QString, tag);
    QFETCH(QString, url);
    QFETCH(QString, source);
    QFETCH(QString, domain);
    Menu::Context context;
    // Set for all the rows, so the row for a lone picture also shows that the page's address does
    // not slip into its empty fields.
    context.pageUrl = QUrl(QStringLiteral("http://page.example/"));
    context.linkUrl = link;
    context.imageUrl = image;
    const auto properties = Menu::Properties(context);
    QCOMPARE(properties.GetTag(), tag);
    QCOMPARE(properties.GetUrl(), url);
    QCOMPARE(properties.GetSource(), source);
    QCOMPARE(properties.GetDomain(), domain);
}

// The name is the last part of the path after unescaping, and it counts only with a dot that is
// neither its first nor its last character. "a%2F..%2Fb.txt" unescapes to "a/../b.txt" and yields
// "b.txt", so escaped separators cannot carry a folder into the name. The extension is what
// follows the last dot, "gz" for file.tar.gz.
void PageMenuTest::fileNames_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::newRow("file") << "http://a.example/d/report.pdf" << "report.pdf" << "pdf";
    QTest::newRow("query kept off") << "http://a.example/get/file.tar.gz?x=1" << "file.tar.gz" << "gz";
    QTest::newRow("escaped") << "http://a.example/my%20file.txt" << "my file.txt" << "txt";
    QTest::newRow("no dot") << "http://a.example/download" << "" << "";
    QTest::newRow("folder") << "http://a.example/docs/" << "" << "";
    QTest::newRow("dot file") << "http://a.example/.hidden" << "" << "";
    QTest::newRow("trailing dot") << "http://a.example/name." << "" << "";
    QTest::newRow("escaped separators") << "http://a.example/a%2F..%2Fb.txt" << "b.txt" << "txt";
}

void PageMenuTest::fileNames()
{
    QFETCH(QString, url);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QCOMPARE(SaveTargetPath::FileNameOf(QUrl(url)), name);
    QCOMPARE(SaveTargetPath::ExtensionOf(QUrl(url)), extension);
}

// The address lends its extension only to a chosen name that has none. A dot in a folder's name
// does not count, so "/tmp/my.docs/report" still becomes "report.pdf". If the address has no
// extension either, the path stays as chosen.
void PageMenuTest::withExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("path");
    QTest::newRow("no extension chosen") << "/tmp/x/report" << "http://a.example/r.pdf" << "/tmp/x/report.pdf";
    QTest::newRow("own extension kept") << "/tmp/x/report.txt" << "http://a.example/r.pdf" << "/tmp/x/report.txt";
    QTest::newRow("dot only in folder") << "/tmp/my.docs/report" << "http://a.example/r.pdf"
                                        << "/tmp/my.docs/report.pdf";
    QTest::newRow("address without extension") << "/tmp/x/report" << "http://a.example/r" << "/tmp/x/report";
}

void PageMenuTest::withExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, url);
    QFETCH(QString, path);
    QCOMPARE(SaveTargetPath::WithExtension(chosen, QUrl(url)), path);
}

// Exactly one separator ends up between folder and name, whether or not the folder brings its own.
// Without a folder the bare name comes back, not a path from the root.
void PageMenuTest::inFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::newRow("no separator") << "/tmp/downloads" << "/tmp/downloads/report.pdf";
    QTest::newRow("separator") << "/tmp/downloads/" << "/tmp/downloads/report.pdf";
    QTest::newRow("no folder") << "" << "report.pdf";
}

void PageMenuTest::inFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QCOMPARE(SaveTargetPath::InFolder(folder, QStringLiteral("report.pdf")), path);
}

void PageMenuTest::saveDialogsStartInTheDownloadFolder_data()
{
    QTest::addColumn<int>("command");
    QTest::newRow("save page") << int(Command::SaveAs);
    QTest::newRow("save picture") << int(Command::PageMenu::SavePictureAs);
    QTest::newRow("save target") << int(Command::PageMenu::SaveTargetAs);
}

// A fresh home has no download folder yet: a page's save dialog must start in
// it (made on first use), not in the folder the program was started from.
void PageMenuTest::saveDialogsStartInTheDownloadFolder()
{
    QFETCH(int, command);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // Only named here and not created, so that the last check can show that the save command made
    // it.
    const QString folder = home.filePath(QStringLiteral("Downloads"));
    const QString kept = GetDownloadsOptions().GetDefaultPath();
    // Set with a closing separator, while the comparison below uses the cleaned path without one.
    GetDownloadsOptions().SetDefaultPath(folder + u'/');
    // Puts the user's folder back even when a check fails and leaves the test early.
    const auto restore = qScopeGuard([kept] { GetDownloadsOptions().SetDefaultPath(kept); });

    QString started;
    // Arranged beforehand, because the save command does not return while its dialog is open. The
    // folder is read before the dialog is dismissed.
    WhenModal<QFileDialog>(this, [&started](QFileDialog *dialog) {
        started = QDir::cleanPath(dialog->directory().absolutePath());
        dialog->reject();
    });
    if (command == Command::SaveAs) {
        // Saving the whole page goes through the view, the other two commands through the menu.
        // Both routes report false when the dialog is dismissed.
        QVERIFY(!m_view->SaveAs());
    } else {
        // Carries both a link and a picture, so one context serves either command.
        PageMenuModel::Context context;
        context.linkUrl = kLink;
        context.imageUrl = m_server.url(QStringLiteral("/cat.png"));
        QVERIFY(!m_menu->RunCommand(m_view, command, context));
    }
    QCOMPARE(started, folder);
    QVERIFY(QFileInfo(folder).isDir());
}

void PageMenuTest::saveLinkAsNeedsAnAddress()
{
    int asked = 0;
    CWebPopupMenu::SetSavePathChooser([&](const QString &, const QString &) {
        ++asked;
        // An empty path stands for a dismissed dialog.
        return QString();
    });
    WinMsgCom::TalProperties::CTalProperties properties;
    QVERIFY(!CWebPopupMenu::SaveLinkAs(properties));
    // Without an address there is nothing to save, so the user must not even be asked for a path.
    QCOMPARE(asked, 0);
    properties.SetUrl(kLink.toString());
    QVERIFY(!CWebPopupMenu::SaveLinkAs(properties));
    QCOMPARE(asked, 1);
    // The callback refers to a local variable and would outlive it if it stayed set.
    CWebPopupMenu::SetSavePathChooser({});
}

void PageMenuTest::savedTargetsGoToTheTransferPanel()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    TransferPanel panel;
    QStringList proposed;
    // Notes each proposed name and answers with a name that has no extension, which makes
    // SaveLinkAs add the one from the address.
    CWebPopupMenu::SetSavePathChooser([&](const QString &name, const QString &) {
        proposed << name;
        return folder.filePath(QStringLiteral("mine"));
    });
    WinMsgCom::TalProperties::CTalProperties properties;
    properties.SetUrl(kLink.toString());
    QVERIFY(CWebPopupMenu::SaveLinkAs(properties));
    properties.SetUrl(QStringLiteral("ftp://ftp.example.com/pub/tool.tar.gz"));
    QVERIFY(CWebPopupMenu::SaveLinkAs(properties));
    // Into an existing folder without asking, named once after the address.
    QVERIFY(CWebPopupMenu::DownloadToFolder(kImage.toString(), folder.path(), true));
    CWebPopupMenu::SetSavePathChooser({});

    // The transfers may arrive after the calls have returned, hence the wait.
    QTRY_COMPARE(panel.records.size(), 3);
    // Two names for three transfers: the one into a given folder did not ask.
    QCOMPARE(proposed, (QStringList{QStringLiteral("report.pdf"), QStringLiteral("tool.tar.gz")}));
    // The ftp address arrives as kind 10, the two http addresses as kind 11.
    QCOMPARE(panel.kinds, (QList<int>{11, 10, 11}));
    QCOMPARE(panel.records[0].GetSource(), folder.filePath(QStringLiteral("mine.pdf")));
    QCOMPARE(panel.records[0].GetUrl(), kLink.toString());
    // Only the last part of "tool.tar.gz" is lent, so "mine" becomes "mine.gz" and not
    // "mine.tar.gz".
    QCOMPARE(panel.records[1].GetSource(), folder.filePath(QStringLiteral("mine.gz")));
    QCOMPARE(panel.records[2].GetSource(), folder.filePath(QStringLiteral("cat.png")));
    QCOMPARE(panel.records[2].GetTitle(), QStringLiteral("cat.png"));
    // The `true` given to DownloadToFolder travels along in the record.
    QVERIFY(panel.records[2].GetFlag());
}

// The save dialog asks before it hands back a file that exists; the
// transfer is told so and does not ask again. A name that gains the
// address's extension, or a name nobody chose, was never asked about.
void PageMenuTest::replacingIsAgreedOnlyForTheChosenFile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString &name : {QStringLiteral("report.pdf"), QStringLiteral("mine"), QStringLiteral("cat.png")}) {
        // Empty files are enough, as only their existence matters.
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    TransferPanel panel;
    QString answer;
    // Reads `answer` at the time of the call, so a new value there changes the next reply without
    // setting another chooser.
    CWebPopupMenu::SetSavePathChooser([&](const QString &, const QString &) { return answer; });
    WinMsgCom::TalProperties::CTalProperties properties;
    properties.SetUrl(kLink.toString());
    answer = folder.filePath(QStringLiteral("report.pdf"));
    QVERIFY(CWebPopupMenu::SaveLinkAs(properties));
    answer = folder.filePath(QStringLiteral("new.pdf"));
    QVERIFY(CWebPopupMenu::SaveLinkAs(properties));
    answer = folder.filePath(QStringLiteral("mine"));
    QVERIFY(CWebPopupMenu::SaveLinkAs(properties));
    QVERIFY(CWebPopupMenu::DownloadToFolder(kImage.toString(), folder.path(), false));
    CWebPopupMenu::SetSavePathChooser({});

    QTRY_COMPARE(panel.records.size(), 4);
    QList<bool> confirmed;
    for (const auto &record : std::as_const(panel.records))
        confirmed << record.IsReplaceConfirmed();
    // In order: report.pdf exists and was chosen as it is, so replacing is agreed. new.pdf does
    // not exist. "mine" exists but is saved as mine.pdf, which the dialog did not ask about.
    // cat.png exists but was named by the program.
    QCOMPARE(confirmed, (QList<bool>{true, false, false, false}));
}

// Waits for a first end of the load and then until the latest one reports success. A QVERIFY that
// fails here leaves only this helper, not the test that called it.
void PageMenuTest::load(const QByteArray &path)
{
    QSignalSpy finished(m_view->Page(), &QWebEnginePage::loadFinished);
    m_view->Page()->load(m_server.url(QString::fromLatin1(path)));
    QVERIFY(finished.wait(20000));
    // Pictures are laid out once they arrived.
    QTRY_VERIFY_WITH_TIMEOUT(finished.last().first().toBool(), 20000);
}

// Right-clicks the page at `point` and lets `choose` pick a command from the menu that was built;
// a choice of 0 picks nothing. The click goes to the browser's focus proxy, the widget through
// which the engine takes its input.
bool PageMenuTest::rightClickChoosing(const QPoint &point, const std::function<int(QMenu *)> &choose)
{
    return RightClickChoosing(*m_menu, m_view->Browser()->focusProxy(), point, choose);
}

// Returns the commands of the menu at that point, with 0 for a separator like the expected lists.
// It chooses nothing, so looking at the menu sets no command going. Without a menu it warns and
// returns an empty list.
QList<int> PageMenuTest::rightClick(const QPoint &point)
{
    QList<int> shown;
    const bool menu = rightClickChoosing(point, [&](QMenu *built) {
        for (QAction *action : built->actions())
            shown << (action->isSeparator() ? 0 : action->data().toInt());
        return 0;
    });
    if (!menu)
        qWarning("no context menu at %d,%d", point.x(), point.y());
    return shown;
}

// The same lists as the model's own test, but now the context comes from the engine's report on a
// real click. At (40, 280) lies a picture that follows a link, which must not be offered that
// link's commands; (500, 20) lies to the right of the 300 pixel wide link, on the bare page.
void PageMenuTest::rightClickGivesTheElementsItems_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QList<int>>("commands");
    const QList<int> picture{Items::ShowPicture, Items::SavePictureAs, Items::CopyPicture,
                             Items::CopyPictureAddress};
    QTest::newRow("link") << QPoint(40, 40) << linkCommands(false);
    QTest::newRow("image inside a link")
        << QPoint(40, 150)
        << (QList<int>{Items::OpenLink, Items::OpenLinkInNewWindow, Items::SaveTargetAs, 0} << picture << 0
            << Items::CopyShortcut << 0 << Items::AddFeed << Items::AddToFavorites << 0
            << Items::Properties);
    QTest::newRow("image after a link") << QPoint(40, 280) << (QList<int>(picture) << 0 << Items::Properties);
    QTest::newRow("page") << QPoint(500, 20)
                          << QList<int>{Items::SelectAll, 0, Items::AddToFavorites, Items::ViewSource,
                                        Items::Encoding, 0, Items::Print, Items::Refresh, 0, Items::Properties};
}

void PageMenuTest::rightClickGivesTheElementsItems()
{
    QFETCH(QPoint, point);
    QFETCH(QList<int>, commands);
    load("/menu.html");
    QCOMPARE(rightClick(point), commands);
}

void PageMenuTest::openInNewWindowOpensOne()
{
    // Only popups the user asked for may open; the menu's choice is one.
    GetPopupControlOptions().SetMode(PopupControlOptions::BlockUnrequested);
    m_windows.setActiveWindow(m_view->GetWindowId());
    load("/menu.html");
    NewWindowAnswerer mainFrame(m_frame.get());
    // Set up before the click, so a refusal at any later moment of the test is counted.
    QSignalSpy blocked(m_view->Page(), &CTalWebPage::popupBlocked);
    QVERIFY(rightClickChoosing(QPoint(40, 40), [](QMenu *) { return int(Items::OpenLinkInNewWindow); }));
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened.size(), 1, 10000);
    QVERIFY(mainFrame.opened.first());
    // A window alone is not enough: it also has to arrive at the link's target.
    QTRY_COMPARE_WITH_TIMEOUT(mainFrame.opened.first()->Page()->url(), m_server.url(QStringLiteral("/target.html")),
                              20000);
    QCOMPARE(blocked.count(), 0);
    // Once the window has opened, the page must hold no menu request that could pass for the
    // user's wish again.
    QVERIFY(!m_view->Page()->hasMenuRequest());
    delete mainFrame.opened.first();
}

void PageMenuTest::copyShortcutCopiesTheLink()
{
    load("/menu.html");
    // Emptied first, so that text left on the clipboard cannot pass for the copied address.
    QGuiApplication::clipboard()->clear();
    QVERIFY(rightClickChoosing(QPoint(40, 40), [](QMenu *) { return int(Items::CopyShortcut); }));
    QTRY_COMPARE_WITH_TIMEOUT(QGuiApplication::clipboard()->text(),
                              m_server.url(QStringLiteral("/target.html")).toString(), 10000);
}

void PageMenuTest::feedItemOffersTheLinkTarget()
{
    load("/menu.html");
    // The signal comes from the profile shared by the browser windows, not from the page, so it is
    // watched there.
    QSignalSpy offered(CBrowserWnd::Profile(), &CWebProfile::feedWanted);
    // The picture inside the link offers the link's target, not the picture.
    QVERIFY(rightClickChoosing(QPoint(40, 150), [](QMenu *) { return int(Items::AddFeed); }));
    QTRY_COMPARE(offered.count(), 1);
    QCOMPARE(offered.first().first().toUrl(), m_server.url(QStringLiteral("/linked.html")));
}

// The main frame brings the favourites page forward (making it when needed)
// and hands it the link.
void PageMenuTest::favouritesItemGoesThroughTheMainFrame()
{
    load("/menu.html");
    MessageRecorder frame;
    WinMsgCom::TargetWindows::Set(WinMsgCom::TargetMainFrame, frame.handle());
    QVERIFY(rightClickChoosing(QPoint(40, 40), [](QMenu *) { return int(Items::AddToFavorites); }));
    // The wait also makes sure there is a message for the search below to find, since its result
    // is used without a check.
    QTRY_COMPARE(frame.count(Message::MainFrame::FavoritesPanel), 1);
    // The recorder is a local object, so its handle must not stay registered as the main frame.
    WinMsgCom::TargetWindows::Clear(WinMsgCom::TargetMainFrame, frame.handle());
    const auto asked = *std::find_if(frame.received.cbegin(), frame.received.cend(), [](const auto &m) {
        return m.msg == Message::MainFrame::FavoritesPanel;
    });
    // The message hands over a link record. The recorder only notes its address, so the test reads
    // it and then releases it in the receiver's place.
    auto *link = reinterpret_cast<WinMsgCom::TalUrl *>(asked.lParam);
    QCOMPARE(asked.wParam, Message::WParamOf(Message::MainFrame::FavouritesKind::OnePage));
    QCOMPARE(link->GetHref(), m_server.url(QStringLiteral("/target.html")).toString());
    link->Release();
}

void PageMenuTest::noSecondMenuWhileOneIsUp()
{
    load("/menu.html");
    // Both values start as the opposite of what is expected, so the test also fails if the
    // callback does not run.
    bool inner = true;
    bool tracking = false;
    QVERIFY(rightClickChoosing(QPoint(40, 40), [&](QMenu *) {
        tracking = m_menu->IsTracking();
        QWebEngineContextMenuRequest *request = m_view->Browser()->lastContextMenuRequest();
        // Asks for a second menu from inside the callback, while the first one is still up; it
        // must be turned down.
        inner = request && m_menu->ShowPageMenu(m_view, *request, QPoint());
        return 0;
    }));
    QVERIFY(tracking);
    // The mark has to go when the menu closes, or later right-clicks would find the menu still
    // busy.
    QVERIFY(!m_menu->IsTracking());
    QVERIFY(!inner);
}

void PageMenuTest::printOpensThePrintDialog()
{
    load("/menu.html");
    bool asked = false;
    // Closes the dialog once it is up; the menu's command waits on it.
    QTimer closer;
    // Looks every 50 ms, as the dialog appears only after the command has started. Any other modal
    // widget is left alone, so `asked` becomes true only for a print dialog.
    connect(&closer, &QTimer::timeout, this, [&asked, &closer] {
        auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        asked = true;
        // Stopped before the dialog is dismissed, so that no further tick answers it twice.
        closer.stop();
        dialog->reject();
    });
    closer.start(50);
    // The point lies on the bare page, whose menu is the one that offers Print.
    QVERIFY(rightClickChoosing(QPoint(500, 20), [](QMenu *) { return int(Items::Print); }));
    QTRY_VERIFY(asked);
}

TALIRO_WEBENGINE_TEST_MAIN(PageMenuTest)

#include "tst_pagemenu.moc"
