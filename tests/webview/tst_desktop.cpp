/*
 * Checks the desktop behind the child windows: how its settings are read from and written to the
 * XML lines of the GUI document, how wallpaper and window positions are computed, what gets
 * painted, and how the properties dialog passes its result on. Records travel from XML line to
 * Properties and from there to CTalDesktop, or from the dialog through a main frame message. Fake
 * main frames and a fake page take the place of the real receivers and note what reaches them.
 * Exit option, error dialog option, main window position and page factory are static, so cleanup()
 * resets them after each test.
 */
#include "controls/ControlsProfile.h"
#include "core/program/CRegistry.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/TargetWindows.h"
#include "platform/MessageReceiver.h"
#include "platform/Registry.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "tests/webview/FakeMainFrame.h"
#include "webview/CCascadeRing.h"
#include "webview/CDesktopProperties.h"
#include "webview/CTalDesktop.h"
#include "webview/DesktopGeometry.h"
#include "webview/SysColor.h"
#include "webview/WallpaperLayout.h"

#include <QAbstractButton>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QtTest>

#include <memory>

using Props = CDesktopProperties::Properties;
using WinPos = CDesktopProperties::WinPos;

namespace {

// The desktop's message keeps its number beside the record it declares.
static_assert(Message::MainFrame::DesktopProperties == 2094);

// Also keeps the desktop properties it is asked to apply.
struct DesktopMainFrame : FakeMainFrame
{
    // Answers 0 for a message it does not handle and 1 for the one it takes.
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam, Platform::LParam lParam) override
    {
        if (msg != Message::MainFrame::DesktopProperties)
            return 0;
        // The record is unpacked from lParam with the same message and choice it is sent under.
        // The list gets a copy, because props ends with this call.
        const WinMsgCom::TakenRecord props(
            Message::MainFrame::DesktopProperties.With<Message::MainFrame::DesktopChoice::Apply>(), lParam);
        applied.append(*props);
        return 1;
    }
    QList<Props> applied;
};

// Counts the requests for the client-area menu.
struct MenuMainFrame : FakeMainFrame
{
    Platform::LResult OtherMessage(quint32 msg, Platform::WParam, Platform::LParam) override
    {
        if (msg != Message::MainFrame::ClientMenu)
            return 0;
        ++menus;
        return 1;
    }
    int menus = 0;
};

// Notes what the desktop asks of its page. The urls are kept as a list and not just the last one,
// so that a test can prove that an address was not visited.
struct FakePage : IDesktopPage
{
    void ShowPage(bool show) override { shown = show; }
    void Navigate(const QString &url) override { urls.append(url); }
    // The parameter hides the member of the same name, hence this->.
    void SetPageRect(const QRect &rect) override { this->rect = rect; }
    void BringToTop() override {}
    void Activate() override {}
    bool shown = false;
    QStringList urls;
    QRect rect;
};

// Builds the smallest document with a desktop section, the given lines inside it. The position -1
// appends, so the lines end up in the order of the calls. The menu section ahead of it makes sure
// the desktop section has to be looked for.
XmlObj::Lines documentWith(const QStringList &items)
{
    XmlObj::Lines lines;
    lines.Insert(QStringLiteral("<program>"), -1);
    lines.Insert(QStringLiteral("\t<menu id=\"100\">"), -1);
    lines.Insert(QStringLiteral("\t</menu>"), -1);
    lines.Insert(QStringLiteral("\t<desktop id=\"100\">"), -1);
    for (const QString &item : items)
        lines.Insert(QStringLiteral("\t\t") + item, -1);
    lines.Insert(QStringLiteral("\t</desktop>"), -1);
    lines.Insert(QStringLiteral("</program>"), -1);
    return lines;
}

// Returns the property lines in document order without their indentation, so that a comparison
// does not depend on the tabs.
QStringList sectionItems(XmlObj::Lines &document)
{
    QStringList items;
    for (const QString &line : document.GetList()) {
        if (line.trimmed().startsWith(QLatin1String("<properties")))
            items.append(line.trimmed());
    }
    return items;
}

// The left half is blue and the rest red. With an odd width the middle column is red: a width of 5
// gives two blue and three red columns.
QImage twoColourPicture(const QSize &size)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::red);
    for (int x = 0; x < size.width() / 2; ++x) {
        for (int y = 0; y < size.height(); ++y)
            picture.setPixelColor(x, y, Qt::blue);
    }
    return picture;
}

// Takes the viewport and not the whole widget, so that the points are counted from the corner of
// the painted area.
QImage grabDesktop(CTalDesktop &desktop)
{
    return desktop.viewport()->grab().toImage();
}

} // namespace

class DesktopTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void cleanup();

    void recordReadsItsLine_data();
    void recordReadsItsLine();
    void sectionRoundTrip();
    void sectionProgramWideValues();
    void damagedLinesKeepTheRest();
    void missingSectionGivesDefaults();
    void placementModes_data();
    void placementModes();
    void wallpaperLayout_data();
    void wallpaperLayout();
    void cascadeRing();
    void defaultFrameRect_data();
    void defaultFrameRect();
    void paintsColourAndPicture_data();
    void paintsColourAndPicture();
    void unreadablePictureKeepsThePrevious();
    void profileAndRecordsSetTheLook();
    void pageContextNeedsTheMainFrame();
    void pageContextShowsWebPagesOnly();
    void rightClickAsksForTheClientMenu_data();
    void rightClickAsksForTheClientMenu();
    void dialogAppliesAndReturnsRecord();
    void dialogColourChoices();
};

// Qt Test calls this after each test and each data row; sectionRoundTrip also calls it halfway.
// The page factory must go because the one set in pageContextShowsWebPagesOnly refers to a local
// variable of that test.
void DesktopTest::cleanup()
{
    CDesktopThread::SetPageFactory({});
    CDesktopProperties::SetExitOption(0);
    CDesktopProperties::SetErrorDialogOption(true);
    CDesktopProperties::SetMainWindowPos(WinPos());
}

// The file and the record number the placements differently: 0 in the file is centred and becomes
// 1, while 1 is tiled and becomes 0. Stretched is 2 in both, and an unknown number such as 9 falls
// back to tiled.
void DesktopTest::recordReadsItsLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("read");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("href");
    QTest::addColumn<int>("display");
    QTest::addColumn<quint32>("color");
    QTest::addColumn<bool>("useSystemColor");
    // Asked for at run time, so the expected values follow the workspace colour in use.
    const quint32 grey = SysColor::AppWorkspace();
    QTest::newRow("picture, file 0 is centred")
        << "<properties option=\"0\" href=\"/p/a.png\" display=\"0\"/>" << true << 0 << "/p/a.png" << 1 << grey << true;
    QTest::newRow("picture, file 1 is tiled")
        << "<properties option=\"0\" href=\"/p/a.png\" display=\"1\"/>" << true << 0 << "/p/a.png" << 0 << grey << true;
    QTest::newRow("picture, stretched")
        << "<properties option=\"0\" href=\"/p/a.png\" display=\"2\"/>" << true << 0 << "/p/a.png" << 2 << grey << true;
    QTest::newRow("picture, other display is tiled")
        << "<properties option=\"0\" href=\"/p/a.png\" display=\"9\"/>" << true << 0 << "/p/a.png" << 0 << grey << true;
    // The address is unescaped on reading: &amp; in the line becomes & in the record.
    QTest::newRow("page") << "<properties option=\"1\" href=\"http://a.test/?x=1&amp;y=2\"/>" << true << 1
                          << "http://a.test/?x=1&y=2" << 0 << grey << true;
    QTest::newRow("own colour") << "<properties option=\"2\" color=\"255\"/>" << true << 2 << "" << 0 << 255u << false;
    // No flag for the system colour is stored in the line. A colour equal to the workspace colour
    // sets useSystemColor, and a different one, such as 255 above, clears it.
    QTest::newRow("workspace colour")
        << QStringLiteral("<properties option=\"2\" color=\"%1\"/>").arg(grey) << true << 2 << "" << 0 << grey << true;
    // The line is refused, but the record is reset all the same: option 2 and no href, whatever it
    // held before.
    QTest::newRow("unknown option stays reset")
        << "<properties option=\"5\" href=\"/x\"/>" << false << 2 << "" << 0 << grey << true;
    QTest::newRow("empty line") << "" << false << 2 << "" << 0 << grey << true;
}

void DesktopTest::recordReadsItsLine()
{
    QFETCH(QString, line);
    QFETCH(bool, read);
    Props record;
    // Leftover text that has to disappear, so that a record used twice cannot mix two lines.
    record.href = QStringLiteral("left over");
    QCOMPARE(record.Read(line), read);
    // For an empty line only the return value is checked, not the fields.
    if (line.isEmpty())
        return;
    QTEST(record.option, "option");
    QTEST(record.href, "href");
    QTEST(record.display, "display");
    QTEST(record.color, "color");
    QTEST(record.useSystemColor, "useSystemColor");
}

void DesktopTest::sectionRoundTrip()
{
    TestHome home;
    CRegistry::LoadPaths();
    // The app folder ends with a separator, so the relative path is simply added. Saving must turn
    // this prefix into the placeholder <appdir>, which lets the picture be found when the folder
    // is elsewhere.
    const QString inAppFolder = CRegistry::GetAppFolder() + QStringLiteral("walls/sky.png");

    XmlObj::Lines document = documentWith({});
    CDesktopProperties written;
    written.Record(CDesktopProperties::Bitmap).href = inAppFolder;
    written.Record(CDesktopProperties::Bitmap).display = CDesktopProperties::Centred;
    written.Record(CDesktopProperties::Webpage).href = QStringLiteral("http://a.test/\"quoted\"");
    // The file holds the colour in decimal: 0x00336699 is 3368601.
    written.Record(CDesktopProperties::Colour).color = 0x00336699;
    written.SetChoice(CDesktopProperties::Webpage);
    CDesktopProperties::SetExitOption(2);
    CDesktopProperties::SetErrorDialogOption(false);
    WinPos pos;
    pos.x1 = 10;
    pos.y1 = 20;
    pos.x2 = 810;
    pos.y2 = 620;
    pos.showCmd = WinPos::Maximize;
    CDesktopProperties::SetMainWindowPos(pos);
    QVERIFY(written.Save(&document));

    // One line for each of the three records, then the choice and the program-wide values, in this
    // fixed order. Angle brackets and quotes are escaped, and the centred picture is written as
    // display 0.
    const QStringList expected = {
        QStringLiteral("<properties option=\"0\" href=\"&lt;appdir&gt;walls/sky.png\" display=\"0\"/>"),
        QStringLiteral("<properties option=\"1\" href=\"http://a.test/&quot;quoted&quot;\"/>"),
        QStringLiteral("<properties option=\"2\" color=\"3368601\"/>"),
        QStringLiteral("<properties option=\"10\" choice=\"1\"/>"),
        QStringLiteral("<properties option=\"11\" error_dlg_op=\"false\"/>"),
        QStringLiteral("<properties option=\"12\" exit_op=\"2\"/>"),
        QStringLiteral("<properties option=\"13\" x1=\"10\" y1=\"20\" x2=\"810\" y2=\"620\" mode=\"maximize\"/>"),
    };
    QCOMPARE(sectionItems(document), expected);
    // The lines must go inside the desktop section, which leaves the end of the document in place.
    QCOMPARE(document.GetList().back(), QStringLiteral("</program>"));

    // Puts the static values back to their defaults. Otherwise the checks after Load would pass on
    // what was set above, without anything having been read.
    cleanup();
    CDesktopProperties read;
    QVERIFY(read.Load(&document));
    QVERIFY(read.LastError().isEmpty());
    QCOMPARE(read.Record(CDesktopProperties::Bitmap).href, inAppFolder);
    QCOMPARE(read.Record(CDesktopProperties::Bitmap).display, int(CDesktopProperties::Centred));
    QCOMPARE(read.Record(CDesktopProperties::Webpage).href, QStringLiteral("http://a.test/\"quoted\""));
    QCOMPARE(read.Record(CDesktopProperties::Colour).color, 0x00336699u);
    QCOMPARE(read.GetChoice(), int(CDesktopProperties::Webpage));
    QCOMPARE(CDesktopProperties::GetExitOption(), 2);
    QCOMPARE(CDesktopProperties::GetErrorDialogOption(), false);
    const WinPos back = CDesktopProperties::GetMainWindowPos();
    // Both rectangles are built from corner points in the same way, so the inclusive right and
    // bottom edges of QRect do not matter.
    QCOMPARE(QRect(QPoint(back.x1, back.y1), QPoint(back.x2, back.y2)), QRect(QPoint(10, 20), QPoint(810, 620)));
    QCOMPARE(back.showCmd, int(WinPos::Maximize));

    // Files written before values were escaped keep the placeholder as it is.
    XmlObj::Lines older = documentWith({QStringLiteral("<properties option=\"0\" href=\"<appdir>walls/sky.png\" display=\"1\"/>")});
    CDesktopProperties fromOlder;
    QVERIFY(fromOlder.Load(&older));
    QCOMPARE(fromOlder.Record(CDesktopProperties::Bitmap).href, inAppFolder);

    // Saving what was loaded has to give the same lines again, so repeated runs do not alter the
    // file or escape a value twice.
    XmlObj::Lines again = documentWith({});
    QVERIFY(read.Save(&again));
    QCOMPARE(sectionItems(again), expected);

    // The caller owns the new record, hence the unique_ptr. It carries the chosen option together
    // with the colour of the colour record, although a web page is chosen here.
    std::unique_ptr<Props> current(read.NewCurrentProperties());
    QVERIFY(current && current->IsAutoDelete());
    QCOMPARE(current->option, int(CDesktopProperties::Webpage));
    QCOMPARE(current->color, 0x00336699u);
    QVERIFY(!current->useSystemColor);
}

// Values outside their range do not make Load fail, but each is treated in its own way: exit
// option 7 is ignored and 3 stays, "yes" counts as false because it is not "true", and choice 9
// falls back to the picture, even though the colour was chosen before.
void DesktopTest::sectionProgramWideValues()
{
    CDesktopProperties::SetExitOption(3);
    XmlObj::Lines document = documentWith({QStringLiteral("<properties option=\"12\" exit_op=\"7\"/>"),
                                           QStringLiteral("<properties option=\"11\" error_dlg_op=\"yes\"/>"),
                                           QStringLiteral("<properties option=\"10\" choice=\"9\"/>")});
    CDesktopProperties properties;
    properties.SetChoice(CDesktopProperties::Colour);
    QVERIFY(properties.Load(&document));
    QCOMPARE(CDesktopProperties::GetExitOption(), 3);
    QCOMPARE(CDesktopProperties::GetErrorDialogOption(), false);
    QCOMPARE(properties.GetChoice(), int(CDesktopProperties::Bitmap));
}

// One good line stands among four bad ones: an address cut off before its closing quote, a colour
// that is no number, an unknown option and a position with a letter in it. Load still succeeds,
// the good picture is kept, the damaged entries have their defaults, and LastError quotes the four
// lines.
void DesktopTest::damagedLinesKeepTheRest()
{
    TestHome home;
    const QString good = QStringLiteral("<properties option=\"0\" href=\"/walls/a.png\" display=\"2\"/>");
    const QString cut = QStringLiteral("<properties option=\"1\" href=\"http://a.te");
    const QString badColour = QStringLiteral("<properties option=\"2\" color=\"blue\"/>");
    const QString unknown = QStringLiteral("<properties option=\"44\" href=\"/elsewhere.png\"/>");
    const QString badPlace = QStringLiteral("<properties option=\"13\" x1=\"a\" y1=\"0\" x2=\"1\" y2=\"1\"/>");
    XmlObj::Lines document = documentWith({good, cut, badColour, unknown, badPlace});

    CDesktopProperties properties;
    QVERIFY(properties.Load(&document));
    QCOMPARE(properties.Record(CDesktopProperties::Bitmap).href, QStringLiteral("/walls/a.png"));
    QCOMPARE(properties.Record(CDesktopProperties::Bitmap).display, int(CDesktopProperties::Stretched));
    QCOMPARE(properties.Record(CDesktopProperties::Webpage).href, QString());
    QCOMPARE(properties.Record(CDesktopProperties::Colour).color, SysColor::AppWorkspace());
    QCOMPARE(CDesktopProperties::GetMainWindowPos().showCmd, int(WinPos::Restore));
    for (const QString &line : {cut, badColour, unknown, badPlace})
        QVERIFY2(properties.LastError().contains(line), qPrintable(line));

    // The user hears of it once, through the error log.
    QFile log(QDir(home.dataFolder()).filePath(QStringLiteral("errorlog.txt")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // The log is UTF-16, two bytes to a character unit, so the length in units is half the number
    // of bytes.
    const QString logged = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.constData()), bytes.size() / 2);
    // Four bad lines, but a single entry: they are gathered and reported together.
    QCOMPARE(logged.count(QStringLiteral("CDesktopProperties::Load")), 1);

    // Saving writes the good values back and drops only the unreadable lines.
    QVERIFY(properties.Save(&document));
    QCOMPARE(sectionItems(document).first(), good);
}

// Without a desktop section Load fails, yet it still clears the records, so the old picture is
// gone. The static exit option is left alone. Save fails too and must not add a section of its
// own, so the document keeps its two lines.
void DesktopTest::missingSectionGivesDefaults()
{
    XmlObj::Lines document;
    document.Insert(QStringLiteral("<program>"), -1);
    document.Insert(QStringLiteral("</program>"), -1);
    CDesktopProperties::SetExitOption(2);
    CDesktopProperties properties;
    properties.Record(CDesktopProperties::Bitmap).href = QStringLiteral("/old.png");
    QVERIFY(!properties.Load(&document));
    QVERIFY(!properties.LastError().isEmpty());
    QCOMPARE(properties.Record(CDesktopProperties::Bitmap).href, QString());
    // A reset record has the colour option by default, so the record in the picture's place needs
    // its own option set again.
    QCOMPARE(properties.Record(CDesktopProperties::Bitmap).option, int(CDesktopProperties::Bitmap));
    QCOMPARE(CDesktopProperties::GetExitOption(), 2);
    QVERIFY(!properties.Save(&document));
    QCOMPARE(document.GetCount(), 2);
    QVERIFY(!properties.Load(nullptr));
}

// The expected numbers are written out instead of taken from WinPos, so a changed constant is
// noticed. The comparison minds upper and lower case: "Maximize" counts as restore, like an
// unknown word.
void DesktopTest::placementModes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("showCmd");
    QTest::newRow("maximize") << "maximize" << 3;
    QTest::newRow("minimize") << "minimize" << 6;
    QTest::newRow("restore") << "restore" << 9;
    QTest::newRow("other") << "Maximize" << 9;
    QTest::newRow("absent") << "" << 9;
}

void DesktopTest::placementModes()
{
    QFETCH(QString, mode);
    WinPos pos;
    QVERIFY(pos.Read(QStringLiteral("<properties option=\"13\" x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\" mode=\"%1\"/>").arg(mode)));
    QTEST(pos.showCmd, "showCmd");
    // Shows that an unknown mode does not spoil the coordinates.
    QCOMPARE(pos.x2, 3);
}

void DesktopTest::wallpaperLayout_data()
{
    QTest::addColumn<QSize>("image");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<QRect>>("rects");
    const QSize tile(40, 30);
    // Tiles keep their full size and may run past the area: the columns start at 0, 40 and 80, so
    // the last ends at 120 in an area of 100. The order counts as well, row by row from the left.
    QTest::newRow("tiled, partial tiles at the edges")
        << tile << QSize(100, 50) << 0
        << QList<QRect>{QRect(0, 0, 40, 30), QRect(40, 0, 40, 30), QRect(80, 0, 40, 30),
                        QRect(0, 30, 40, 30), QRect(40, 30, 40, 30), QRect(80, 30, 40, 30)};
    QTest::newRow("tiled, exact fit") << tile << QSize(80, 30) << 0
                                      << QList<QRect>{QRect(0, 0, 40, 30), QRect(40, 0, 40, 30)};
    // Half of the free space goes on each side: (100 - 40) / 2 = 30 and (50 - 30) / 2 = 10.
    QTest::newRow("centred") << tile << QSize(100, 50) << 1 << QList<QRect>{QRect(30, 10, 40, 30)};
    // The same sum turns negative, (100 - 300) / 2 = -100 and (50 - 200) / 2 = -75, so the middle
    // of the picture is what shows.
    QTest::newRow("centred, larger than the area")
        << QSize(300, 200) << QSize(100, 50) << 1 << QList<QRect>{QRect(-100, -75, 300, 200)};
    QTest::newRow("stretched") << tile << QSize(100, 50) << 2 << QList<QRect>{QRect(0, 0, 100, 50)};
    // A picture without size has to be caught before tiling, since steps of zero would not move
    // on. An empty area and an unknown mode give an empty list too.
    QTest::newRow("empty picture") << QSize(0, 0) << QSize(100, 50) << 0 << QList<QRect>{};
    QTest::newRow("empty area") << tile << QSize(0, 50) << 1 << QList<QRect>{};
    QTest::newRow("unknown mode") << tile << QSize(100, 50) << 3 << QList<QRect>{};
}

void DesktopTest::wallpaperLayout()
{
    QFETCH(QSize, image);
    QFETCH(QSize, area);
    QFETCH(int, mode);
    QTEST(WallpaperLayout::Rects(image, area, mode), "rects");
}

// The offsets grow by 22 to the right, from 0 to 330 over sixteen calls, with no downward step.
// The seventeenth and eighteenth calls both give the origin before the steps go on. Next(true)
// starts over at the origin, and the call after it gives 22.
void DesktopTest::cascadeRing()
{
    CCascadeRing ring;
    QList<QPoint> seen;
    for (int i = 0; i < 20; ++i)
        seen.append(ring.Next(false));
    QList<QPoint> expected;
    for (int i = 0; i < 16; ++i)
        expected.append(QPoint(22 * i, 0));
    expected << QPoint(0, 0) << QPoint(0, 0) << QPoint(22, 0) << QPoint(44, 0);
    QCOMPARE(seen, expected);
    QCOMPARE(ring.Next(true), QPoint(0, 0));
    QCOMPARE(ring.Next(false), QPoint(22, 0));
}

void DesktopTest::defaultFrameRect_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<bool>("maximised");
    QTest::addColumn<QRect>("rect");
    // Three quarters of the area: 750 of 1000 and 600 of 800.
    QTest::newRow("first window") << QRect(0, 0, 1000, 800) << QPoint(0, 0) << false << QRect(0, 0, 750, 600);
    // The offset moves the right edge by less than itself: 22 + 744 = 766, which is three quarters
    // of 1000 + 22, rounded down.
    QTest::newRow("cascaded") << QRect(0, 0, 1000, 800) << QPoint(22, 0) << false << QRect(22, 0, 744, 600);
    // With the main window maximised the share drops to five eighths, 625 by 500.
    QTest::newRow("main window maximised") << QRect(0, 0, 1000, 800) << QPoint(0, 0) << true << QRect(0, 0, 625, 500);
    // The width is cut to what is left beside the offset, 100 - 66 = 34. The height of 60 is still
    // three quarters of 80.
    QTest::newRow("never past the area") << QRect(0, 0, 100, 80) << QPoint(66, 0) << false << QRect(66, 0, 34, 60);
}

void DesktopTest::defaultFrameRect()
{
    QFETCH(QRect, area);
    QFETCH(QPoint, offset);
    QFETCH(bool, maximised);
    QTEST(DesktopGeometry::DefaultFrameRect(area, offset, maximised), "rect");
}

void DesktopTest::paintsColourAndPicture_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QList<QPoint>>("bluePoints");
    QTest::addColumn<QList<QPoint>>("redPoints");
    QTest::addColumn<QList<QPoint>>("greenPoints");
    // The picture's left half is blue, its right half red; the colour is green.
    QTest::newRow("no picture") << -1 << QSize() << QList<QPoint>{} << QList<QPoint>{}
                                << QList<QPoint>{QPoint(0, 0), QPoint(199, 149)};
    // The tiles repeat every 40 pixels: x = 45 and x = 165 both lie 5 pixels into a tile and are
    // blue, while 25 and 65 lie 25 pixels in and are red.
    QTest::newRow("tiled") << 0 << QSize(40, 40) << QList<QPoint>{QPoint(5, 5), QPoint(45, 45), QPoint(165, 125)}
                           << QList<QPoint>{QPoint(25, 5), QPoint(65, 85)} << QList<QPoint>{};
    // In the area of 200 by 150 the picture covers x from 80 to 119 and y from 55 to 94, so the
    // point (100, 50) just above it shows the colour.
    QTest::newRow("centred") << 1 << QSize(40, 40) << QList<QPoint>{QPoint(85, 60)} << QList<QPoint>{QPoint(115, 90)}
                             << QList<QPoint>{QPoint(5, 5), QPoint(195, 145), QPoint(100, 50)};
    // The picture starts at x = -100, so its colours meet at x = 100. It is 40 high, so the colour
    // still shows above it.
    QTest::newRow("centred, larger") << 1 << QSize(400, 40) << QList<QPoint>{QPoint(5, 75)}
                                     << QList<QPoint>{QPoint(195, 75)} << QList<QPoint>{QPoint(100, 5)};
    // The colours meet at x = 100. The points 95 and 105 keep a little distance from there, where
    // scaling may blend them.
    QTest::newRow("stretched") << 2 << QSize(40, 40) << QList<QPoint>{QPoint(5, 5), QPoint(95, 145)}
                               << QList<QPoint>{QPoint(105, 5), QPoint(195, 145)} << QList<QPoint>{};
}

void DesktopTest::paintsColourAndPicture()
{
    QFETCH(int, mode);
    QFETCH(QSize, picture);
    QTemporaryDir dir;
    CTalDesktop desktop;
    // A frame would take pixels from the viewport and shift the expected points; the size check on
    // the shot guards this.
    desktop.setFrameShape(QFrame::NoFrame);
    desktop.resize(200, 150);
    desktop.SetBackgroundColor(Qt::green);
    // Mode -1 is this test's own mark for a desktop without a picture.
    if (mode >= 0) {
        const QString file = dir.filePath(QStringLiteral("wall.png"));
        QVERIFY(twoColourPicture(picture).save(file));
        desktop.SetDisplayType(mode);
        QVERIFY(desktop.SetWallpaper(file));
        QVERIFY(desktop.HasWallpaper());
    }
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));
    const QImage shot = grabDesktop(desktop);
    QCOMPARE(shot.size(), QSize(200, 150));
    QFETCH(QList<QPoint>, bluePoints);
    QFETCH(QList<QPoint>, redPoints);
    QFETCH(QList<QPoint>, greenPoints);
    for (const QPoint &p : bluePoints)
        QVERIFY2(shot.pixelColor(p) == QColor(Qt::blue), qPrintable(QStringLiteral("blue at %1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : redPoints)
        QVERIFY2(shot.pixelColor(p) == QColor(Qt::red), qPrintable(QStringLiteral("red at %1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : greenPoints)
        QVERIFY2(shot.pixelColor(p) == QColor(Qt::green), qPrintable(QStringLiteral("green at %1,%2").arg(p.x()).arg(p.y())));
}

// SetWallpaper returns true even when nothing could be loaded, so its result does not tell whether
// the picture changed; WallpaperFile does. A broken file, a missing one and an empty name leave
// the previous picture, and ClearWallpaper is the way to remove it.
void DesktopTest::unreadablePictureKeepsThePrevious()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.png"));
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QVERIFY(twoColourPicture(QSize(10, 10)).save(good));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();

    CTalDesktop desktop;
    QVERIFY(desktop.SetWallpaper(good));
    QVERIFY(desktop.SetWallpaper(broken));
    QCOMPARE(desktop.WallpaperFile(), good);
    QVERIFY(desktop.SetWallpaper(dir.filePath(QStringLiteral("missing.png"))));
    QCOMPARE(desktop.WallpaperFile(), good);
    QVERIFY(desktop.SetWallpaper(QString()));
    QCOMPARE(desktop.WallpaperFile(), good);
    desktop.ClearWallpaper();
    QVERIFY(!desktop.HasWallpaper());
}

void DesktopTest::profileAndRecordsSetTheLook()
{
    TestHome home;
    CRegistry::LoadPaths();
    const QString picture = CRegistry::GetAppFolder() + QStringLiteral("wall.png");
    QVERIFY(twoColourPicture(QSize(8, 8)).save(picture));
    const QString key = ControlsProfile::key(CTalDesktop::ProfileSection());
    // The profile has to be written before the desktop is made, because its values are expected
    // right after construction. Red is in the lowest byte of the number: 0x000000FF is red and
    // 0x00FF0000, used below, is blue.
    QVERIFY(Platform::Registry::setNumber(key, QStringLiteral("BackgroundColor"), 0x000000FF));
    QVERIFY(Platform::Registry::setNumber(key, QStringLiteral("DisplayType"), 2));
    QVERIFY(Platform::Registry::setText(key, QStringLiteral("Filename"), QStringLiteral("<appdir>wall.png")));

    CTalDesktop desktop;
    QCOMPARE(desktop.BackgroundColor(), QColor(Qt::red));
    QCOMPARE(desktop.DisplayType(), int(CTalDesktop::Stretched));
    QCOMPARE(desktop.WallpaperFile(), picture);

    // A new record has the colour option, so applying it also takes the wallpaper away.
    Props colour;
    colour.color = 0x00FF0000;
    desktop.ApplyProperties(colour);
    QVERIFY(!desktop.HasWallpaper());
    QCOMPARE(desktop.BackgroundColor(), QColor(Qt::blue));

    Props bitmap;
    bitmap.option = CDesktopProperties::Bitmap;
    // The placeholder is resolved when the record is applied as well, not just when the profile or
    // a file is read.
    bitmap.href = QStringLiteral("<appdir>wall.png");
    bitmap.display = CDesktopProperties::Centred;
    desktop.ApplyProperties(bitmap);
    QCOMPARE(desktop.WallpaperFile(), picture);
    QCOMPARE(desktop.DisplayType(), int(CTalDesktop::Centred));
}

// With no main frame in existence Create fails and no page is started, but the desktop is still
// the one GetDesktopHwnd reports. A web page asked for in this state is dropped.
void DesktopTest::pageContextNeedsTheMainFrame()
{
    CTalDesktop desktop;
    QVERIFY(!desktop.Create());
    QCOMPARE(GetDesktopHwnd(), desktop.handle());
    QVERIFY(!desktop.Thread().IsRunning());
    desktop.SetWebpage(QStringLiteral("http://a.test/"));
    QCOMPARE(desktop.Thread().PageUrl(), QString());
}

void DesktopTest::rightClickAsksForTheClientMenu_data()
{
    QTest::addColumn<bool>("onWindow");
    QTest::addColumn<int>("menus");
    QTest::newRow("bare desktop") << false << 1;
    QTest::newRow("inside a window") << true << 0;
}

void DesktopTest::rightClickAsksForTheClientMenu()
{
    QFETCH(bool, onWindow);
    // Declared ahead of the desktop, so it outlives it and can take the message for as long as the
    // desktop exists.
    MenuMainFrame mainFrame;
    CTalDesktop desktop;
    desktop.resize(400, 300);
    QWidget *content = new QWidget;
    QMdiSubWindow *child = desktop.addSubWindow(content);
    child->setGeometry(10, 10, 150, 120);
    child->show();
    desktop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&desktop));

    // The child window covers x from 10 to 159 and y from 10 to 129, so the point (300, 250) is on
    // the bare desktop.
    QWidget *target = onWindow ? content : desktop.viewport();
    const QPoint pos = onWindow ? content->rect().center() : QPoint(300, 250);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target->mapToGlobal(pos));
    // Qt hands a context menu event that a widget ignores on to its parent, so a click inside a
    // child window could reach the desktop; no menu may come of it. sendEvent returns after
    // delivery, so the count can be read at once.
    QApplication::sendEvent(target, &event);
    QTEST(mainFrame.menus, "menus");
}

void DesktopTest::pageContextShowsWebPagesOnly()
{
    // Its existence is what lets Create succeed, in contrast to pageContextNeedsTheMainFrame.
    DesktopMainFrame mainFrame;
    FakePage *page = nullptr;
    // Ownership of the page passes to the caller. The test keeps a plain pointer to watch it, so
    // that pointer may be used only while the desktop holds the page.
    CDesktopThread::SetPageFactory([&page](QWidget *, const QRect &) {
        auto made = std::make_unique<FakePage>();
        page = made.get();
        return made;
    });
    QTemporaryDir dir;
    CTalDesktop desktop;
    desktop.resize(300, 200);
    QVERIFY(desktop.Create());
    QVERIFY(desktop.Thread().IsRunning());

    QRect area;
    GetDesktopRect(area, true);
    QCOMPARE(area, desktop.viewport()->rect());

    // No page until there is a web page to show: a folder makes none.
    desktop.SetWebpage(dir.path());
    desktop.SetWebpage(QStringLiteral("http://a.test/"));
    // The page is brought up through the event loop, so the test waits for the address and can
    // look at the page after that.
    QTRY_COMPARE(desktop.Thread().PageUrl(), QStringLiteral("http://a.test/"));
    QVERIFY(page);
    QVERIFY(page->shown);
    QCOMPARE(page->urls, QStringList{QStringLiteral("http://a.test/")});

    // The folder is asked for first and the web page second. Once the second address has arrived,
    // the folder's turn is over, and its absence from the list means something.
    desktop.SetWebpage(dir.path());
    desktop.SetWebpage(QStringLiteral("http://b.test/"));
    QTRY_COMPARE(desktop.Thread().PageUrl(), QStringLiteral("http://b.test/"));
    QVERIFY(!page->urls.contains(dir.path()));

    // Choosing a colour has to hide the page, which would otherwise cover it.
    desktop.SetBackgroundColor(Qt::darkCyan);
    QTRY_VERIFY(!page->shown);

    // Qt holds back the resize event of a hidden widget until it is shown, so show() is needed for
    // the page to get its new size.
    desktop.resize(320, 240);
    desktop.show();
    QTRY_COMPARE(page->rect.size(), desktop.viewport()->size());
}

void DesktopTest::dialogAppliesAndReturnsRecord()
{
    TestHome home;
    QVERIFY(InitDatabases());
    CDesktopProperties dialog;
    QVERIFY(dialog.OnInitDialog());
    auto *bitmapEdit = qobject_cast<QLineEdit *>(dialog.GetDlgItem(CDesktopProperties::IDC_EDIT_BITMAP));
    auto *urlEdit = qobject_cast<QLineEdit *>(dialog.GetDlgItem(CDesktopProperties::IDC_EDIT_URL));
    QVERIFY(bitmapEdit && urlEdit);

    qobject_cast<QAbstractButton *>(dialog.GetDlgItem(CDesktopProperties::IDC_RADIO_URL))->click();
    QCOMPARE(dialog.GetChoice(), int(CDesktopProperties::Webpage));
    QVERIFY(urlEdit->isEnabled());
    QVERIFY(!bitmapEdit->isEnabled());
    // The address field is still empty at this point, so Apply refuses.
    QVERIFY2(!dialog.Apply(), "an empty address keeps the dialog open");

    qobject_cast<QAbstractButton *>(dialog.GetDlgItem(CDesktopProperties::IDC_RADIO_BITMAP))->click();
    bitmapEdit->setText(QStringLiteral("/walls/sea.png"));
    QString stretched = GetLangString(10167);
    QCOMPARE(dialog.Invoke(CDesktopProperties::IDC_COMBO_DISPLAY, 2, &stretched), 0);
    // Made before the button is clicked, so that the message with the record finds a receiver.
    DesktopMainFrame mainFrame;
    qobject_cast<QAbstractButton *>(dialog.GetDlgItem(CDesktopProperties::IDC_APPLY))->click();
    QTRY_COMPARE(mainFrame.applied.size(), 1);
    QCOMPARE(mainFrame.applied[0].option, int(CDesktopProperties::Bitmap));
    QCOMPARE(mainFrame.applied[0].href, QStringLiteral("/walls/sea.png"));
    QCOMPARE(mainFrame.applied[0].display, int(CDesktopProperties::Stretched));

    // Applied settings are in the GUI database file, not only in memory.
    QVERIFY(LoadDatabase(CDatabaseManager::Gui));
    CDesktopProperties reread;
    QVERIFY(reread.Load());
    QCOMPARE(reread.GetChoice(), int(CDesktopProperties::Bitmap));
    QCOMPARE(reread.Record(CDesktopProperties::Bitmap).href, QStringLiteral("/walls/sea.png"));
    QCOMPARE(reread.Record(CDesktopProperties::Bitmap).display, int(CDesktopProperties::Stretched));
}

void DesktopTest::dialogColourChoices()
{
    TestHome home;
    QVERIFY(InitDatabases());
    CDesktopProperties dialog;
    QVERIFY(dialog.OnInitDialog());
    auto *useSystem = qobject_cast<QAbstractButton *>(dialog.GetDlgItem(CDesktopProperties::IDC_CHECK_SYSCOLOR));
    qobject_cast<QAbstractButton *>(dialog.GetDlgItem(CDesktopProperties::IDC_RADIO_COLOR))->click();
    QVERIFY(useSystem->isEnabled());

    // The check box follows the colour: an own colour clears it, and the workspace colour, set
    // further down, ticks it.
    dialog.SetCurrentColor(QColor(10, 20, 30));
    QVERIFY(!useSystem->isChecked());
    useSystem->click();
    QCOMPARE(dialog.CurrentColor(), SysColor::ToColor(SysColor::AppWorkspace()));
    // Clearing the box brings back the own colour, so the dialog has to remember it while the
    // system colour is in use.
    useSystem->click();
    QCOMPARE(dialog.CurrentColor(), QColor(10, 20, 30));

    dialog.SetCurrentColor(SysColor::ToColor(SysColor::AppWorkspace()));
    QVERIFY(useSystem->isChecked());

    dialog.SetCurrentColor(QColor(10, 20, 30));
    // Apply succeeds here although no main frame exists to receive the record.
    QVERIFY(dialog.Apply());
    std::unique_ptr<Props> record(dialog.NewCurrentProperties());
    QCOMPARE(record->option, int(CDesktopProperties::Colour));
    // In the number, red is the lowest byte, so the colour (10, 20, 30) is 0x001E140A.
    QCOMPARE(record->color, SysColor::ToColorRef(QColor(10, 20, 30)));
    QVERIFY(!record->useSystemColor);
}

TALIRO_TEST_MAIN(DesktopTest)
#include "tst_desktop.moc"
