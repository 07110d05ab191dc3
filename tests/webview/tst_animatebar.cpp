#include "core/program/CRegistry.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/XmlLine.h"
#include "core/messages/CommandIds.h"
#include "gui/CTalMenu.h"
#include "gui/CToolbarPanel.h"
#include "platform/Messenger.h"
#include "tests/common/FileBytes.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"
#include "tests/webview/FakeMainFrame.h"
#include "tests/webview/WebEngineTestMain.h"
#include "webview/CHtmlAnimateBar.h"
#include "webview/CTalWebPage.h"
#include "webview/CWebDlgView.h"

#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QtTest>

#include <optional>

#include <sys/stat.h>

using Platform::Messenger;

namespace {

constexpr int PageWaitMs = 15000;
const QString kBegin = QStringLiteral("<panel id=\"AnimateCtrl\">");

// A components database whose bar section holds the given item lines.
void SetSection(const QStringList &items)
{
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program>"), -1);
    lines.Insert(QStringLiteral("\t") + kBegin, -1);
    for (const QString &item : items)
        lines.Insert(QStringLiteral("\t\t") + item, -1);
    lines.Insert(QStringLiteral("\t</panel>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    *GetDatabase(CDatabaseManager::Components) = lines;
}

QStringList Section()
{
    XmlObj::Lines section;
    XmlObj::ReadXmlSection(kBegin, QStringLiteral("</panel>"), GetDatabase(CDatabaseManager::Components), &section);
    return QStringList(section.GetList().begin(), section.GetList().end());
}

QByteArray Shipped(const QString &name)
{
    return ReadFileBytes(QStringLiteral(":/talicon/") + name);
}

ino_t Inode(const QString &path)
{
    struct stat info{};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

QVariant Script(CHtmlAnimateBar *bar, const QString &script)
{
    CWebDlgView *view = bar->View();
    return view ? view->RunScriptAndWait(script, 5000) : QVariant();
}

// The running picture's page: its pictures and canvases, "1:0" while it runs.
QVariant PictureState(CHtmlAnimateBar *bar)
{
    return Script(bar, QStringLiteral("document.images.length + ':' + document.querySelectorAll('canvas').length"));
}

// The natural width of the page's one picture once it has loaded; 0 before.
int PictureWidth(CHtmlAnimateBar *bar)
{
    return Script(bar, QStringLiteral("document.images.length == 1 && document.images[0].complete "
                                      "? document.images[0].naturalWidth : 0"))
        .toInt();
}

// The process that renders the picture's page; 0 while it has none.
qint64 RendererPid(CHtmlAnimateBar *bar)
{
    CWebDlgView *view = bar->View();
    return view && view->Page() ? view->Page()->renderProcessPid() : 0;
}

// Whether a process runs (a child that has ended but is not reaped yet does not).
bool ProcessRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) != "Z";
}

// The picture stands still without a renderer process: the page has let its
// renderer go and the band still shows the picture.
void VerifyStill(CHtmlAnimateBar *bar, qint64 renderer)
{
    QTRY_VERIFY_WITH_TIMEOUT(bar->IsPageReleased(), PageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!ProcessRuns(renderer), PageWaitMs);
    QCOMPARE(RendererPid(bar), 0);
    QVERIFY(!bar->View()->isVisible());
}

// Pixels of the band that differ from its background.
int PaintedPixels(CHtmlAnimateBar *bar)
{
    const QImage shot = bar->grab().toImage();
    const QColor background = bar->palette().color(QPalette::Window);
    int painted = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x)
            painted += shot.pixelColor(x, y) != background ? 1 : 0;
    }
    return painted;
}

} // namespace

class AnimateBarTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void iconPath_data();
    void iconPath();
    void sectionReadAndWritten();
    void sizeMode_data();
    void sizeMode();
    void barShowsChosenIcon();
    void selectAndPreview();
    void busyRunsAndIdleHalts();
    void busySoonAfterIdleKeepsTheRenderer();
    void shortLoadLeavesThePictureStill();
    void runningPictureDrawsAtItsPace();
    void panelBand();
    void panelWithoutSectionHasNoBand();
    void bandMadeLaterShowsTheLastBusyReport_data();
    void bandMadeLaterShowsTheLastBusyReport();
    void bandMadeStillOpensItsPageAtTheFirstRun_data();
    void bandMadeStillOpensItsPageAtTheFirstRun();
    void hiddenSizeHidesBand();

private:
    std::unique_ptr<TestHome> m_home;
    XmlObj::Lines m_defaultComponents;
};

void AnimateBarTest::initTestCase()
{
    m_home = std::make_unique<TestHome>();
    CRegistry::LoadPaths();
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Components));
    m_defaultComponents = *GetDatabase(CDatabaseManager::Components);
}

void AnimateBarTest::init()
{
    TaliroTestCase::init();
    *GetDatabase(CDatabaseManager::Components) = m_defaultComponents;
}

void AnimateBarTest::iconPath_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("path");
    // Icons by position 0-4: ids 101, 102, 5, 7 and 8.
    QTest::newRow("position") << 1 << QStringLiteral("<appdir>icons/b.gif");
    QTest::newRow("id beyond the positions") << 5 << QStringLiteral("http://example.test/c.gif");
    QTest::newRow("position before id") << 0 << QStringLiteral("<appdir>a.gif");
    QTest::newRow("drive letter stays") << 7 << QStringLiteral("C:\\pics\\d.gif");
    QTest::newRow("absolute path stays") << 8 << QStringLiteral("/pictures/e.gif");
    QTest::newRow("neither position nor id") << 99 << QString();
    QTest::newRow("negative") << -1 << QString();
}

void AnimateBarTest::iconPath()
{
    QFETCH(int, choice);
    QFETCH(QString, path);
    SetSection({QStringLiteral("<obj  id=\"option\" choice=\"0\" size=\"small\"/>"),
                QStringLiteral("<obj id=\"101\" label=\"A\" url=\"a.gif\"/>"),
                QStringLiteral("<obj id=\"102\" label=\"B\" url=\"icons/b.gif\"/>"),
                QStringLiteral("<obj id=\"5\" label=\"C\" url=\"http://example.test/c.gif\"/>"),
                QStringLiteral("<obj id=\"7\" label=\"D\" url=\"C:\\pics\\d.gif\"/>"),
                QStringLiteral("<obj id=\"8\" label=\"E\" url=\"/pictures/e.gif\"/>")});
    CHtmlAnimateBar bar;
    QVERIFY(bar.Load());
    QCOMPARE(CHtmlAnimateBar::Icons().size(), 5);
    QCOMPARE(CHtmlAnimateBar::GetIconPath(choice), path);
}

void AnimateBarTest::sectionReadAndWritten()
{
    const QString folder = CRegistry::GetAppFolder();
    SetSection({QStringLiteral("<obj  id=\"option\" choice=\"101\" size=\"tiny\"/>"),
                QStringLiteral("<obj id=\"101\" label=\"Mine &amp; yours\" url=\"<appdir>res\\talicon\\m.gif\"/>"),
                QStringLiteral("<obj id=\"0\" label=\"no id\" url=\"x.gif\"/>"),
                QStringLiteral("<obj id=\"other\" label=\"ignored\"/>"),
                QStringLiteral("<obj id=\"3\" label=\"Elsewhere\" url=\"/pictures/e.gif\"/>")});
    CHtmlAnimateBar bar;
    QVERIFY(bar.Load());
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 101);
    // Any size other than small and large reads as hidden.
    QCOMPARE(bar.GetSizeMode(), int(IAnimatedIconBar::SizeHidden));
    const QList<CHtmlAnimateBar::IconUrl> &icons = CHtmlAnimateBar::Icons();
    QCOMPARE(icons.size(), 2);
    QCOMPARE(icons[0].GetLabel(), QStringLiteral("Mine & yours"));
    QCOMPARE(icons[0].GetUrl(), folder + QStringLiteral("res/talicon/m.gif"));
    QCOMPARE(bar.IconLabels(), QStringList({QStringLiteral("Mine & yours"), QStringLiteral("Elsewhere")}));
    QCOMPARE(bar.ChosenPosition(), 0);

    QVERIFY(bar.Save());
    QCOMPARE(Section(), QStringList({kBegin, QStringLiteral("<obj  id=\"option\" choice=\"101\" size=\"hide\"/>"),
                                     QStringLiteral("<obj id=\"101\" label=\"Mine &amp; yours\" "
                                                    "url=\"&lt;appdir&gt;res/talicon/m.gif\"/>"),
                                     QStringLiteral("<obj id=\"3\" label=\"Elsewhere\" url=\"/pictures/e.gif\"/>"),
                                     QStringLiteral("</panel>")}));

    // What was written reads back the same.
    CHtmlAnimateBar again;
    QVERIFY(again.Load());
    QCOMPARE(CHtmlAnimateBar::Icons().size(), 2);
    QCOMPARE(CHtmlAnimateBar::Icons()[0].GetUrl(), folder + QStringLiteral("res/talicon/m.gif"));
    QCOMPARE(again.SetSizeMode(IAnimatedIconBar::SizeLarge), int(IAnimatedIconBar::SizeHidden));
    QVERIFY(again.Save());
    QCOMPARE(Section().at(1), QStringLiteral("<obj  id=\"option\" choice=\"101\" size=\"large\"/>"));

    // Without the section there is nothing to read or write.
    XmlObj::Lines empty;
    empty.Insert(QStringLiteral("<program>"), -1);
    empty.Insert(QStringLiteral("</program>"), -1);
    *GetDatabase(CDatabaseManager::Components) = empty;
    CHtmlAnimateBar none;
    QVERIFY(!none.Load());
    QVERIFY(!none.Save());
    QCOMPARE(GetDatabase(CDatabaseManager::Components)->GetCount(), 2);
}

void AnimateBarTest::sizeMode_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("returned");
    QTest::addColumn<int>("after");
    QTest::addColumn<int>("previous");
    QTest::newRow("0 only reports") << 2 << 0 << 2 << 2 << 1;
    QTest::newRow("1 sets small") << 2 << 1 << 2 << 1 << 2;
    QTest::newRow("2 sets large") << 1 << 2 << 1 << 2 << 1;
    QTest::newRow("3 keeps the mode") << 2 << 3 << 2 << 2 << 2;
    QTest::newRow("4 is refused") << 2 << 4 << 0 << 2 << 1;
    QTest::newRow("negative is refused") << 1 << -1 << 0 << 1 << 2;
}

void AnimateBarTest::sizeMode()
{
    QFETCH(int, current);
    QFETCH(int, request);
    QFETCH(int, returned);
    QFETCH(int, after);
    QFETCH(int, previous);
    CHtmlAnimateBar bar;
    bar.SetSizeMode(current == 1 ? 2 : 1);
    bar.SetSizeMode(current);
    QCOMPARE(bar.SetSizeMode(request), returned);
    QCOMPARE(bar.GetSizeMode(), after);
    QCOMPARE(bar.GetPreviousSizeMode(), previous);
}

void AnimateBarTest::barShowsChosenIcon()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    QCOMPARE(bar->parentWidget(), &parent);
    QVERIFY(!bar->isWindow());
    QCOMPARE(bar->objectName(), QStringLiteral("140"));
    QCOMPARE(CHtmlAnimateBar::GetBarHwnd(), bar->handle());
    QCOMPARE(bar->GetSizeMode(), int(IAnimatedIconBar::SizeSmall));
    QCOMPARE(bar->GetFirstPage(), QStringLiteral("<appdir>res\\talicon\\spinner.gif"));

    // The shipped files are in place and the chosen picture is the one shown.
    const QString folder = CRegistry::GetAppFolder() + QStringLiteral("res/talicon/");
    QCOMPARE(ReadFileBytes(folder + QStringLiteral("dots.gif")), Shipped(QStringLiteral("dots.gif")));
    QVERIFY(ReadFileBytes(folder + QStringLiteral("talicon_s.html")).contains("width: 16px"));
    QVERIFY(ReadFileBytes(folder + QStringLiteral("talicon_l.html")).contains("width: 32px"));
    QCOMPARE(ReadFileBytes(CHtmlAnimateBar::PictureFile()), Shipped(QStringLiteral("spinner.gif")));
    QTRY_VERIFY_WITH_TIMEOUT(bar->View() && bar->View()->GetLocationURL().endsWith(QLatin1String("talicon_s.html")),
                             PageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(Script(bar, QStringLiteral("document.images.length == 1 && document.images[0].complete "
                                                         "? document.images[0].naturalWidth + 'x' + "
                                                         "document.images[0].width : ''")),
                              QVariant(QStringLiteral("32x16")), PageWaitMs);

    // Enter and Esc leave the band as it is.
    QTest::keyClick(bar, Qt::Key_Escape);
    QTest::keyClick(bar, Qt::Key_Return);
    QVERIFY(bar->IsCreated());
    delete bar;
}

void AnimateBarTest::selectAndPreview()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    const QString picture = CHtmlAnimateBar::PictureFile();
    QTRY_COMPARE_WITH_TIMEOUT(ReadFileBytes(picture), Shipped(QStringLiteral("spinner.gif")), PageWaitMs);

    Messenger::sendMessage(bar->handle(), Message::AnimateBar::Bar,
                           Message::WParamOf(Message::AnimateBar::Request::Select), 1);
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 1);
    QCOMPARE(bar->ChosenPosition(), 1);
    QCOMPARE(ReadFileBytes(picture), Shipped(QStringLiteral("dots.gif")));

    // A choice that is neither a position nor an id changes nothing.
    bar->SelectIcon(42);
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 1);
    QCOMPARE(ReadFileBytes(picture), Shipped(QStringLiteral("dots.gif")));

    // A preview shows another picture and keeps the choice.
    auto *path = new ObjectWrapperEx::CStringEx(true);
    path->SetString(QStringLiteral("<appdir>res\\talicon\\spinner.gif"));
    QCOMPARE(Messenger::sendMessage(bar->handle(), Message::AnimateBar::Bar,
                                    Message::WParamOf(Message::AnimateBar::Request::Preview),
                                    Platform::LParam(path)),
             Platform::LResult(1));
    QCOMPARE(ReadFileBytes(picture), Shipped(QStringLiteral("spinner.gif")));
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 1);

    // Showing the shown picture itself copies nothing; a missing one keeps the old picture.
    const ino_t before = Inode(picture);
    QVERIFY(before != 0);
    bar->ShowIconFile(picture);
    QCOMPARE(Inode(picture), before);
    bar->ShowIconFile(CRegistry::GetAppFolder() + QStringLiteral("no-such.gif"));
    QCOMPARE(ReadFileBytes(picture), Shipped(QStringLiteral("spinner.gif")));
    QVERIFY(!QFile::exists(picture + QStringLiteral(".new")));
    // The page opens all the same and shows the picture.
    QTRY_COMPARE_WITH_TIMEOUT(PictureWidth(bar), 32, PageWaitMs);
    QCOMPARE(Messenger::sendMessage(bar->handle(), Message::AnimateBar::Bar, 9, 0), Platform::LResult(0));
    delete bar;
}

void AnimateBarTest::busyRunsAndIdleHalts()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    bar->resize(CToolbarPanel::SmallAnimatedSide, CToolbarPanel::SmallAnimatedSide);
    parent.show();

    // Idle while the picture's own page still opens: the page opens all the
    // same, then the picture stands still without a renderer.
    bar->ShowBusy(false);
    QVERIFY(!bar->IsPageReleased());
    VerifyStill(bar, 0);
    QCOMPARE(QUrl(bar->View()->GetLocationURL()).toLocalFile(), CHtmlAnimateBar::PageFile(IAnimatedIconBar::SizeSmall));
    QTRY_VERIFY_WITH_TIMEOUT(PaintedPixels(bar) > 0, PageWaitMs);
    // Busy: the page comes back with a renderer of its own and the picture runs.
    bar->ShowBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->IsPageReleased(), PageWaitMs);
    QVERIFY(bar->View()->isVisible());
    QCOMPARE(bar->View()->Page()->lifecycleState(), QWebEnginePage::LifecycleState::Active);
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(PaintedPixels(bar) > 0, PageWaitMs);
    // That renderer ends when the picture stands still again.
    qint64 renderer = RendererPid(bar);
    QVERIFY(ProcessRuns(renderer));
    bar->ShowBusy(false);
    VerifyStill(bar, renderer);
    // Busy and idle at once: the picture never starts and the renderer stays gone.
    bar->ShowBusy(true);
    bar->ShowBusy(false);
    VerifyStill(bar, 0);
    // A preview while the picture stands still shows the page again at once.
    bar->ShowIconFile(QStringLiteral("<appdir>res\\talicon\\dots.gif"));
    QTRY_VERIFY_WITH_TIMEOUT(!bar->IsPageReleased(), PageWaitMs);
    QVERIFY(bar->View()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    QCOMPARE(ReadFileBytes(CHtmlAnimateBar::PictureFile()), Shipped(QStringLiteral("dots.gif")));
    delete bar;
}

// A load soon after the last one finds the picture's renderer still there;
// the picture stands still at once all the same, and the renderer goes once
// the bar has rested.
void AnimateBarTest::busySoonAfterIdleKeepsTheRenderer()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    bar->SetRendererRest(600000);
    bar->resize(CToolbarPanel::SmallAnimatedSide, CToolbarPanel::SmallAnimatedSide);
    parent.show();
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    const qint64 renderer = RendererPid(bar);
    QVERIFY(ProcessRuns(renderer));

    bar->ShowBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(bar->IsStill(), PageWaitMs);
    QVERIFY(!bar->View()->isVisible());
    QVERIFY(!bar->IsPageReleased());
    QTRY_VERIFY_WITH_TIMEOUT(PaintedPixels(bar) > 0, PageWaitMs);

    bar->ShowBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(bar->View()->isVisible(), PageWaitMs);
    QVERIFY(!bar->IsStill());
    QCOMPARE(RendererPid(bar), renderer);
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);

    bar->SetRendererRest(0);
    bar->ShowBusy(false);
    VerifyStill(bar, renderer);
    delete bar;
}

// A load over before the picture's delay leaves the picture standing still
// with its page untouched; a load that lasts runs it.
void AnimateBarTest::shortLoadLeavesThePictureStill()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    bar->SetRendererRest(600000);
    bar->resize(CToolbarPanel::SmallAnimatedSide, CToolbarPanel::SmallAnimatedSide);
    parent.show();
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    bar->ShowBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(bar->IsStill(), PageWaitMs);
    QSignalSpy loads(bar->View()->Page(), &QWebEnginePage::loadStarted);

    bar->SetRunDelay(600000);
    bar->ShowBusy(true);
    QVERIFY(bar->IsRunning());
    // A reload asked for now would start during a script's round trip.
    QCOMPARE(Script(bar, QStringLiteral("1 + 1")), QVariant(2));
    QCOMPARE(loads.count(), 0);
    bar->ShowBusy(false);
    QVERIFY(bar->IsStill());
    QVERIFY(!bar->View()->isVisible());

    bar->SetRunDelay(0);
    bar->ShowBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(bar->View()->isVisible(), PageWaitMs);
    QVERIFY(!bar->IsStill());
    QCOMPARE(loads.count(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    delete bar;
}

// Each frame of the running picture is a drawing of the whole main window:
// the picture's own redraws wait for its pace, and a halted picture draws freely.
void AnimateBarTest::runningPictureDrawsAtItsPace()
{
    FakeMainFrame mainFrame;
    QWidget parent;
    auto *bar = new CHtmlAnimateBar;
    QVERIFY(bar->Create(&parent, 0));
    bar->SetRendererRest(600000);
    bar->SetRunDelay(0);
    bar->resize(CToolbarPanel::SmallAnimatedSide, CToolbarPanel::SmallAnimatedSide);
    parent.show();
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);

    // A pace longer than the test: the picture runs and renders its frames,
    // and none of them is drawn into the window.
    bar->SetFrameInterval(600000);
    bar->ShowBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(bar->IsStill(), PageWaitMs);
    bar->ShowBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(bar->View()->isVisible(), PageWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    auto *surface = bar->View()->findChild<QQuickWidget *>();
    QVERIFY(surface);
    PaintWatch paced(surface);
    paced.Clear();
    QSignalSpy rendered(surface->quickWindow(), &QQuickWindow::afterRendering);
    QTRY_VERIFY_WITH_TIMEOUT(rendered.count() >= 3, PageWaitMs);
    PaintWatch::Settle();
    QVERIFY(!paced.painted);

    // At a short pace its frames are drawn again.
    bar->SetFrameInterval(20);
    bar->ShowBusy(false);
    QTRY_VERIFY_WITH_TIMEOUT(bar->IsStill(), PageWaitMs);
    bar->ShowBusy(true);
    QTRY_VERIFY_WITH_TIMEOUT(bar->View()->isVisible(), PageWaitMs);
    surface = bar->View()->findChild<QQuickWidget *>();
    QVERIFY(surface);
    PaintWatch drawn(surface);
    QTRY_VERIFY_WITH_TIMEOUT(drawn.painted, PageWaitMs);
    // Halted, the picture's page draws freely.
    bar->ShowBusy(false);
    QVERIFY(bar->View()->updatesEnabled());
    delete bar;
}

void AnimateBarTest::panelBand()
{
    FakeMainFrame mainFrame;
    QMainWindow frame;
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::Make);
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    // The panel gives every menu its check mark and radio bullet.
    QCOMPARE(CTalMenu::GetSmallCheckImages().size(), 2);
    QCOMPARE(CTalMenu::GetLargeCheckImages().first().size(), QSize(21, 21));
    frame.show();
    IAnimatedIconBar *bar = panel->GetAnimatedBar();
    QVERIFY(bar);
    auto *dialog = static_cast<CHtmlAnimateBar *>(bar);
    QCOMPARE(panel->GetBand(CToolbarPanel::AnimatedBand), bar->Widget());
    QVERIFY(panel->IsBandVisible(CToolbarPanel::AnimatedBand));
    QCOMPARE(bar->Widget()->size(), QSize(CToolbarPanel::SmallAnimatedSide, CToolbarPanel::SmallAnimatedSide));

    // The busy report reaches the picture.
    QTRY_COMPARE_WITH_TIMEOUT(PictureWidth(dialog), 32, PageWaitMs);
    Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, 0);
    VerifyStill(dialog, 0);
    // A right click on the still picture opens the bars' menu too.
    // The menu is posted to the panel and runs its own loop: close it once it shows.
    bool menuOpened = false;
    QObject watch;
    WhenPopup(&watch, [&menuOpened](QWidget *popup) {
        menuOpened = true;
        popup->close();
    });
    const QPoint middle = dialog->rect().center();
    QWidget *picture = dialog->childAt(middle);
    QVERIFY(picture);
    QContextMenuEvent click(QContextMenuEvent::Mouse, picture->mapFrom(dialog, middle),
                            picture->mapToGlobal(picture->mapFrom(dialog, middle)));
    QApplication::sendEvent(picture, &click);
    QTRY_VERIFY(menuOpened);

    // The band is hidden and shown through the panel's own messages.
    Messenger::sendMessage(dialog->handle(), Message::AnimateBar::Bar,
                           Message::WParamOf(Message::AnimateBar::Request::ShowBand), 0);
    QVERIFY(!panel->IsBandVisible(CToolbarPanel::AnimatedBand));
    QVERIFY(dialog->IsHidden());
    Messenger::sendMessage(dialog->handle(), Message::AnimateBar::Bar,
                           Message::WParamOf(Message::AnimateBar::Request::ShowBand), 1);
    QVERIFY(panel->IsBandVisible(CToolbarPanel::AnimatedBand));
    QVERIFY(!dialog->IsHidden());

    // The bars' menu lists the icons, the chosen one checked; choosing one shows it.
    QStringList offered;
    WhenPopup(&watch, [&watch, &offered](QWidget *popup) {
        QTest::keyClick(popup, Qt::Key_Up);
        QTest::keyClick(popup, Qt::Key_Right);
        WhenPopup<CTalMenu>(&watch, [&offered](CTalMenu *icons) {
            // The chosen icon shows the radio bullet.
            for (QAction *item : icons->actions()) {
                const bool bullet = item->isChecked() && icons->CheckKindOf(item) == CTalMenu::RadioBullet;
                offered << item->text() + (bullet ? QStringLiteral(" *") : QString());
            }
            QTest::keyClick(icons, Qt::Key_Down);
            QTest::keyClick(icons, Qt::Key_Return);
        });
    });
    Messenger::sendMessage(panel->handle(), Message::Bars::BandMenu, 0, 0);
    QCOMPARE(offered, QStringList({QStringLiteral("Spinner *"), QStringLiteral("Dots")}));
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 1);
    QCOMPARE(ReadFileBytes(CHtmlAnimateBar::PictureFile()), Shipped(QStringLiteral("dots.gif")));

    // Icon commands choose by position; other ids are not theirs.
    QVERIFY(panel->OnAnimatedIconCommand(Command::FirstAnimatedIcon));
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 0);
    QVERIFY(panel->OnAnimatedIconCommand(Command::FirstAnimatedIcon + 1));
    QCOMPARE(CHtmlAnimateBar::GetChoice(), 1);
    QVERIFY(!panel->OnAnimatedIconCommand(Command::LastAnimatedIcon + 1));
    QVERIFY(!panel->OnAnimatedIconCommand(Command::FirstAnimatedIcon - 1));

    panel->SaveSettings();
    QCOMPARE(Section().at(1), QStringLiteral("<obj  id=\"option\" choice=\"1\" size=\"small\"/>"));
    QCOMPARE(Section().at(2), QStringLiteral("<obj id=\"100\" label=\"Spinner\" url=\"res\\talicon\\spinner.gif\"/>"));
    delete panel;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
}

void AnimateBarTest::panelWithoutSectionHasNoBand()
{
    FakeMainFrame mainFrame;
    XmlObj::Lines empty;
    empty.Insert(QStringLiteral("<program>"), -1);
    empty.Insert(QStringLiteral("</program>"), -1);
    *GetDatabase(CDatabaseManager::Components) = empty;
    QMainWindow frame;
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::Make);
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    QVERIFY(!panel->GetAnimatedBar());
    QVERIFY(!panel->GetBand(CToolbarPanel::AnimatedBand));
    QVERIFY(panel->GetToolbar());
    // The busy report has nowhere to go and harms nothing.
    QCOMPARE(Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, 1), Platform::LResult(1));
    delete panel;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
}

void AnimateBarTest::bandMadeLaterShowsTheLastBusyReport_data()
{
    QTest::addColumn<std::optional<bool>>("report");
    QTest::addColumn<bool>("runs");
    // A new picture runs until it is told otherwise.
    QTest::newRow("no report") << std::optional<bool>() << true;
    QTest::newRow("idle") << std::optional<bool>(false) << false;
    QTest::newRow("busy") << std::optional<bool>(true) << true;
}

// The start-up makes the band after the first page may have reported.
void AnimateBarTest::bandMadeLaterShowsTheLastBusyReport()
{
    QFETCH(std::optional<bool>, report);
    QFETCH(bool, runs);
    FakeMainFrame mainFrame;
    QMainWindow frame;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    QVERIFY(!panel->GetAnimatedBar());
    if (report)
        Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, *report ? 1 : 0);
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::Make);
    panel->CreateAnimatedBar();
    auto *bar = static_cast<CHtmlAnimateBar *>(panel->GetAnimatedBar());
    QVERIFY(bar);
    QCOMPARE(panel->GetBand(CToolbarPanel::AnimatedBand), bar->Widget());
    // Made once only.
    panel->CreateAnimatedBar();
    QCOMPARE(panel->GetAnimatedBar(), static_cast<IAnimatedIconBar *>(bar));
    frame.show();
    if (runs) {
        QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
        QVERIFY(!bar->IsPageReleased());
    } else {
        VerifyStill(bar, 0);
    }
    delete panel;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
}

void AnimateBarTest::bandMadeStillOpensItsPageAtTheFirstRun_data()
{
    QTest::addColumn<std::optional<bool>>("report");
    QTest::newRow("no report") << std::optional<bool>();
    QTest::newRow("idle") << std::optional<bool>(false);
    // The start's first pages still load: the bar sits that load out.
    QTest::newRow("busy") << std::optional<bool>(true);
}

// The start's bar shows the picture's first frame without opening its page
// (no renderer beside the first pages'); the first load after its making
// that lasts a moment opens the page and runs the picture.
void AnimateBarTest::bandMadeStillOpensItsPageAtTheFirstRun()
{
    QFETCH(std::optional<bool>, report);
    FakeMainFrame mainFrame;
    QMainWindow frame;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    const auto busy = [panel](bool on) { Messenger::sendMessage(panel->handle(), Message::Bars::Busy, 0, on ? 1 : 0); };
    if (report)
        busy(*report);
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::MakeStill);
    panel->CreateAnimatedBar();
    auto *bar = static_cast<CHtmlAnimateBar *>(panel->GetAnimatedBar());
    QVERIFY(bar);
    frame.show();
    const QString page = CHtmlAnimateBar::PageFile(bar->GetSizeMode());
    const auto shown = [bar] { return QUrl(bar->View()->GetLocationURL()).toLocalFile(); };
    QVERIFY(bar->IsStill());
    QTRY_VERIFY_WITH_TIMEOUT(PaintedPixels(bar) > 0, PageWaitMs);
    // Longer than a load must last to run the picture.
    QTest::qWait(2 * CHtmlAnimateBar::RunDelayMs);
    QVERIFY(bar->IsPageUnopened());
    QVERIFY(shown() != page);
    // The picture, and no page at all: even a blank one would start a renderer.
    QVERIFY(bar->IsStill());
    QVERIFY(bar->View()->isHidden());
    QCOMPARE(bar->View()->GetLocationURL(), QString());
    QCOMPARE(RendererPid(bar), 0);
    if (report.value_or(false))
        busy(false);
    QVERIFY(bar->IsPageUnopened());

    busy(true);
    QTRY_COMPARE_WITH_TIMEOUT(PictureState(bar), QVariant(QStringLiteral("1:0")), PageWaitMs);
    QVERIFY(!bar->IsPageUnopened());
    QCOMPARE(shown(), page);
    QTRY_VERIFY_WITH_TIMEOUT(bar->View()->isVisible(), PageWaitMs);
    const qint64 renderer = RendererPid(bar);
    QVERIFY(ProcessRuns(renderer));
    busy(false);
    VerifyStill(bar, renderer);
    delete panel;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
}

void AnimateBarTest::hiddenSizeHidesBand()
{
    FakeMainFrame mainFrame;
    SetSection({QStringLiteral("<obj  id=\"option\" choice=\"0\" size=\"hide\"/>"),
                QStringLiteral("<obj id=\"100\" label=\"Spinner\" url=\"res\\talicon\\spinner.gif\"/>")});
    QMainWindow frame;
    CToolbarPanel::SetAnimatedBarMaker(&CHtmlAnimateBar::Make);
    auto *panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    QVERIFY(panel->GetAnimatedBar());
    QVERIFY(!panel->IsBandVisible(CToolbarPanel::AnimatedBand));
    delete panel;

    SetSection({QStringLiteral("<obj  id=\"option\" choice=\"0\" size=\"large\"/>"),
                QStringLiteral("<obj id=\"100\" label=\"Spinner\" url=\"res\\talicon\\spinner.gif\"/>")});
    panel = new CToolbarPanel(&frame);
    QVERIFY(panel->Create(&frame));
    QVERIFY(panel->IsBandVisible(CToolbarPanel::AnimatedBand));
    // Its size follows the toolbar's labels: large only below them.
    const int side = panel->GetTextLabel() == CToolbarPanel::TextBelow ? CToolbarPanel::LargeAnimatedSide
                                                                        : CToolbarPanel::SmallAnimatedSide;
    QCOMPARE(panel->GetAnimatedBar()->Widget()->size(), QSize(side, side));
    delete panel;
    CToolbarPanel::SetAnimatedBarMaker(nullptr);
}

TALIRO_WEBENGINE_TEST_MAIN(AnimateBarTest)
#include "tst_animatebar.moc"
