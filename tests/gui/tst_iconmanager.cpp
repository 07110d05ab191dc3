/*
 * Checks the pictures commands and buttons get: the bitmap strips in the resources, the pairs of
 * normal and hot images the icon manager cuts from them, the lists TalIcon builds and the pictures
 * a themed button loads. Expected images are cut from a strip by StripImage and compared with what
 * GetImages gives for the same number. Some tests ask the shared manager behind IconManager();
 * others make a local one that starts without strips, so what they add or remove stays apart from
 * it.
 */
#include "controls/CXPStyleButtonST.h"
#include "gui/BitmapResource.h"
#include "gui/CIconManager.h"
#include "gui/CImageList.h"
#include "gui/GUIStyle.h"
#include "gui/TalIcon.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QtTest>

namespace {

// True when some pixel of the image can be seen.
bool HasPicture(const QImage &image)
{
    // In ARGB32 an image without an alpha channel counts as opaque, so its first pixel is enough.
    // A null image has no rows and gives false.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// The picture's index is its distance from the first command icon: with 383 as the first, number
// 400 is image 17. A strip that cannot be copied gives a null image.
QImage StripImage(CIconManager &manager, int strip, int number)
{
    CImageList list;
    if (!manager.CopyStrip(strip, list))
        return {};
    return list.GetImage(number - CIconManager::FirstCommandIcon);
}

} // namespace

// QtTest runs the private slots by name; a slot ending in _data fills the rows for the slot it is
// named after, so the two names must change together.
class IconManagerTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void everyStripPictureIsDrawn_data();
    void everyStripPictureIsDrawn();
    void commandImages_data();
    void commandImages();
    void otherNumbers_data();
    void otherNumbers();
    void unregisteredSizeStripGivesEmptyList();
    void talIconBuildsList_data();
    void talIconBuildsList();
    void stripOperations();
    void sharedIcons();
    void maskColourIsTransparent();
    void buttonPicturesFromResources();
};

void IconManagerTest::everyStripPictureIsDrawn_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("count");
    // The count of 36 matches the command numbers 383 to 418, one picture for each number.
    const struct {
        const char *name;
        int bitmap;
        int size;
        int count;
    } rows[] = {
        {"classic small plain", 449, 16, 36},   {"classic small coloured", 451, 16, 36},
        {"classic small greyed", 553, 16, 36},  {"classic large plain", 311, 21, 36},
        {"classic large coloured", 305, 21, 36}, {"classic large greyed", 494, 21, 36},
        {"modern small plain", 450, 16, 36},    {"modern small coloured", 452, 16, 36},
        {"modern small greyed", 552, 16, 36},   {"modern large plain", 446, 24, 36},
        {"modern large coloured", 314, 24, 36}, {"modern large greyed", 495, 24, 36},
        {"window buttons", 414, 16, 5},         {"shared icons", 487, 32, 12},
        {"built-in folder", 485, 16, 2},        {"built-in page", 486, 16, 2},
    };
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.bitmap << row.size << row.count;
}

void IconManagerTest::everyStripPictureIsDrawn()
{
    QFETCH(int, bitmap);
    QFETCH(int, size);
    QFETCH(int, count);
    // ImageSize is the size of one picture, not of the whole strip.
    QCOMPARE(BitmapResource::ImageSize(bitmap), QSize(size, size));
    QCOMPARE(BitmapResource::ImageCount(bitmap), count);
    // The list is made with the size of one picture, because AddStrip has to cut the strip into
    // pieces of that size to reach the count.
    CImageList list(size, size);
    QVERIFY(list.AddStrip(BitmapResource::Load(bitmap)));
    QCOMPARE(list.GetImageCount(), count);
    for (int i = 0; i < count; ++i)
        QVERIFY2(HasPicture(list.GetImage(i)), qPrintable(QStringLiteral("image %1 is blank").arg(i)));
}

void IconManagerTest::commandImages_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("forceSmall");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("normalStrip");
    QTest::addColumn<int>("hotStrip");

    // Colour 14 expects the plain strip for both images, 15 plain with a coloured hot image, 16
    // coloured for both. Large styles use 446 and 314, small ones 450 and 452, and the classic
    // styles 10 and 11 expect these same strips.
    QTest::newRow("first, modern large combo") << 383 << 13 << false << 15 << 24 << 446 << 314;
    QTest::newRow("first, modern small bw") << 383 << 12 << false << 14 << 16 << 450 << 450;
    QTest::newRow("last, classic large full") << 418 << 11 << false << 16 << 24 << 314 << 314;
    QTest::newRow("classic small combo") << 400 << 10 << false << 15 << 16 << 450 << 452;
    QTest::newRow("forced small") << 390 << 11 << true << 15 << 16 << 450 << 452;
    QTest::newRow("unknown colour as combo") << 395 << 13 << false << 99 << 24 << 446 << 314;
    QTest::newRow("unknown style as large") << 395 << 42 << false << 16 << 24 << 314 << 314;
}

void IconManagerTest::commandImages()
{
    QFETCH(int, number);
    QFETCH(int, style);
    QFETCH(bool, forceSmall);
    QFETCH(int, color);
    QFETCH(int, size);
    QFETCH(int, normalStrip);
    QFETCH(int, hotStrip);

    CIconManager &manager = IconManager();
    GUIStyle guiStyle;
    guiStyle.SetStyle(style);
    guiStyle.SetColor(color);
    guiStyle.SetForceSmall(forceSmall);
    QSize imageSize;
    const CImageList *images = manager.GetImages(number, guiStyle, &imageSize);
    // The pointer is used from here on, so the test has to stop if nothing was found.
    QVERIFY(images);
    QCOMPARE(imageSize, QSize(size, size));
    QCOMPARE(images->GetImageSize(), QSize(size, size));
    QCOMPARE(images->GetImageCount(), 2);
    // Image 0 is the normal picture and image 1 the hot one.
    QCOMPARE(images->GetImage(0), StripImage(manager, normalStrip, number));
    QCOMPARE(images->GetImage(1), StripImage(manager, hotStrip, number));
}

void IconManagerTest::otherNumbers_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("found");
    // 382 and 419 lie just outside the range 383 to 418.
    QTest::newRow("below the command icons") << 382 << false;
    QTest::newRow("above the command icons") << 419 << false;
    QTest::newRow("zero") << 0 << false;
    QTest::newRow("built-in folder icon") << 485 << true;
    QTest::newRow("built-in page icon") << 486 << true;
}

void IconManagerTest::otherNumbers()
{
    QFETCH(int, number);
    QFETCH(bool, found);
    // An odd size that no picture has, to show that a failed lookup leaves the caller's variable
    // alone.
    QSize size(7, 7);
    const CImageList *images = IconManager().GetImages(number, GUIStyle(), &size);
    QCOMPARE(images != nullptr, found);
    if (!found) {
        QCOMPARE(size, QSize(7, 7));
        return;
    }
    QCOMPARE(size, QSize(16, 16));
    QCOMPARE(images->GetImageCount(), 2);
}

void IconManagerTest::unregisteredSizeStripGivesEmptyList()
{
    // This manager has no strips. A command number still gives a list, but an empty one, so a
    // caller cannot take a non-null pointer as proof of a picture.
    CIconManager manager;
    QSize size(7, 7);
    const CImageList *images = manager.GetImages(383, GUIStyle(), &size);
    QVERIFY(images);
    QCOMPARE(images->GetImageCount(), 0);
    QCOMPARE(size, QSize(7, 7));
}

void IconManagerTest::talIconBuildsList_data()
{
    QTest::addColumn<int>("bitmap");
    QTest::addColumn<int>("secondBitmap");
    QTest::addColumn<int>("cx");
    QTest::addColumn<int>("initialCount");
    QTest::addColumn<bool>("useFirst");
    QTest::addColumn<int>("images");

    // The initial count of 35 is no limit, as all 36 pictures arrive, but 0 is refused. A value of
    // -1 in the last column means that no list may be built.
    QTest::newRow("first bitmap") << 450 << 414 << 16 << 35 << true << 36;
    QTest::newRow("second bitmap") << 450 << 414 << 16 << 35 << false << 5;
    QTest::newRow("width 0") << 450 << 0 << 0 << 35 << true << -1;
    QTest::newRow("no bitmaps") << 0 << 0 << 16 << 35 << true << -1;
    QTest::newRow("initial count 0") << 450 << 0 << 16 << 0 << true << -1;
    QTest::newRow("unknown bitmap") << 9999 << 0 << 16 << 35 << true << -1;
    QTest::newRow("size unlike the strip") << 450 << 0 << 24 << 35 << true << -1;
}

void IconManagerTest::talIconBuildsList()
{
    QFETCH(int, bitmap);
    QFETCH(int, secondBitmap);
    QFETCH(int, cx);
    QFETCH(int, initialCount);
    QFETCH(bool, useFirst);
    QFETCH(int, images);

    const TalIcon icon(bitmap, secondBitmap, cx, cx, initialCount);
    CImageList list;
    QCOMPARE(icon.CreateImageList(list, useFirst), images >= 0);
    if (images >= 0)
        QCOMPARE(list.GetImageCount(), images);
}

void IconManagerTest::stripOperations()
{
    CIconManager manager;
    // The failed call must leave nothing behind, which the strip count of 1 confirms.
    QVERIFY(!manager.Add(9999, 16, 16, 35, 383, 418));
    QVERIFY(manager.Add(450, 16, 16, 35, 383, 418));
    QCOMPARE(manager.GetStripCount(), 1);

    QSize size(1, 1);
    // Strip 446 was not added here, so the size keeps its starting value.
    manager.GetStripSize(446, size);
    QCOMPARE(size, QSize(1, 1));
    manager.GetStripSize(450, size);
    QCOMPARE(size, QSize(16, 16));

    CImageList target(16, 16);
    // Copying needs both a registered strip and a number within its range. The two refused calls
    // add nothing, so the target ends with one image.
    QVERIFY(manager.CopyIconTo(450, 418, target));
    QVERIFY(!manager.CopyIconTo(446, 418, target));
    QVERIFY(!manager.CopyIconTo(450, 419, target));
    QCOMPARE(target.GetImageCount(), 1);

    IconObjectEx::CImageListIcon *icon = manager.NewStripIcon(450, 383);
    QVERIFY(icon);
    QVERIFY(icon->IsAutoDelete());
    // The comparison comes before Release, after which the icon is not used again.
    QCOMPARE(icon->GetIcon(), StripImage(manager, 450, 383));
    icon->Release();
    QVERIFY(!manager.NewStripIcon(446, 383));

    manager.RemoveStrip(450);
    QCOMPARE(manager.GetStripCount(), 0);
    QVERIFY(!manager.CopyStrip(450, target));
    // This check is static and goes by the number alone, so it holds with no strip registered.
    QVERIFY(CIconManager::IsBuiltinCommandIcon(383));
    QVERIFY(CIconManager::IsBuiltinCommandIcon(418));
    QVERIFY(!CIconManager::IsBuiltinCommandIcon(419));
}

void IconManagerTest::sharedIcons()
{
    CIconManager empty;
    QVERIFY(!empty.NewIcon(0));

    IconObjectEx::CImageListIcon *icon = IconManager().NewIcon(0);
    QVERIFY(icon);
    QCOMPARE(icon->GetIcon().size(), QSize(32, 32));
    icon->Release();
    QVERIFY(!IconManager().NewIcon(-1));
    QVERIFY(!IconManager().NewIcon(1000));
}

void IconManagerTest::maskColourIsTransparent()
{
    // RGB32 carries no alpha, so any transparency in the list must come from the mask colour.
    QImage strip(32, 16, QImage::Format_RGB32);
    strip.fill(QColor(255, 0, 255));
    // Pixel 20 falls in the second picture, at 20 - 16 = 4, where it is looked for below.
    strip.setPixel(20, 5, qRgb(10, 20, 30));
    CImageList list(16, 16);
    QVERIFY(list.AddStrip(strip));
    QCOMPARE(list.GetImageCount(), 2);
    QVERIFY(!HasPicture(list.GetImage(0)));
    QCOMPARE(list.GetImage(1).pixel(4, 5), qRgb(10, 20, 30));
    QCOMPARE(qAlpha(list.GetImage(1).pixel(0, 0)), 0);
}

// A themed button takes its pictures from the program's resources; a path
// that is no resource, or names no picture, leaves it without any.
void IconManagerTest::buttonPicturesFromResources()
{
    const QString picture = QStringLiteral(":/gui/pictures/16/web-browser.png");
    const QString missing = QStringLiteral(":/gui/pictures/16/no-such-picture.png");
    const QSize before(70, 30);
    // Tells whether the button has a picture: SizeToContent changes the 70 by 30 size only if
    // there is one to fit. The picture itself must not have that size.
    const auto sizedToPicture = [&before](CXPStyleButtonST &button) {
        button.resize(before);
        button.SizeToContent();
        return button.size() != before;
    };
    CXPStyleButtonST button;
    QCOMPARE(button.SetIconFromResource(picture), 0);
    QVERIFY(sizedToPicture(button));
    QCOMPARE(button.size(), QPixmap(picture).size());
    QCOMPARE(button.SetIconFromResource(picture, CButtonST::GrayscaleRestImage), 0);
    QVERIFY(sizedToPicture(button));
    QCOMPARE(button.SetBitmapsFromResource(picture, Qt::magenta, picture, Qt::magenta), 0);
    QVERIFY(sizedToPicture(button));

    // Each refused call follows a successful one, so it must also drop the pictures set before.
    // One bad path among two is enough to refuse the whole call.
    QCOMPARE(button.SetIconFromResource(missing), 1);
    QVERIFY(!sizedToPicture(button));
    QCOMPARE(button.SetIconFromResource(picture, missing), 1);
    QVERIFY(!sizedToPicture(button));
    QCOMPARE(button.SetBitmapsFromResource(picture, Qt::magenta, missing), 1);
    QVERIFY(!sizedToPicture(button));

    // The same picture as a file is not a resource.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("web-browser.png"));
    // The file has to be a readable picture, or the refusal below would prove nothing about
    // resources.
    QVERIFY(QPixmap(picture).save(file));
    QCOMPARE(button.SetIconFromResource(file), 1);
    QVERIFY(!sizedToPicture(button));
}

// The moc output is included below because the Q_OBJECT class is declared in this source file, not
// in a header.
TALIRO_TEST_MAIN(IconManagerTest)
#include "tst_iconmanager.moc"
