/*
 * Checks the button controls from outside, through their setters, result codes, messages and
 * painted pixels, along with the memory painter and the theme state the buttons rely on. The
 * table-driven tests come in pairs: the function ending in _data fills rows, and QTest runs its
 * partner once for each row, with QFETCH reading columns by the same name and type. Tests build
 * their own controls, so no state passes from one to the next. Those that need real clicks show a
 * window first and wait until it is exposed.
 */
#include "controls/CBmpButton.h"
#include "controls/CButtonST.h"
#include "controls/CMemDC.h"
#include "controls/CUxTheme.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/CXPTheme.h"
#include "platform/MessageReceiver.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenPopup.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

// QTest finds the tests through the meta-object, as private slots. Since Q_OBJECT stands in a
// source file, the moc output has to be included at the end of it.
class ButtonsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void resultCodes_data();
    void resultCodes();
    void offsetColor_data();
    void offsetColor();
    void setCheckMessage_data();
    void setCheckMessage();
    void checkButtonToggles();
    void defaultButtonDialogCode();
    void openableAddresses_data();
    void openableAddresses();
    void themeState();
    void bmpButtonSetters();
    void memoryPaintCoversItsRectOnly_data();
    void memoryPaintCoversItsRectOnly();
    void menuCallbackFillsTheMenuBeforeItOpens();
    void capturedBackgroundIsWhatLiesUnderTheButton();
};

using Setter = std::function<int(CButtonST &)>;
// Lets the table hold a Setter, because QTest stores its cells by meta-type.
Q_DECLARE_METATYPE(Setter)

void ButtonsTest::resultCodes_data()
{
    QTest::addColumn<Setter>("call");
    QTest::addColumn<int>("result");
    // Read after every call, not just after SetAlign. Rows that leave the alignment alone expect
    // 0, the value of a new button.
    QTest::addColumn<int>("alignAfter");
    QTest::newRow("align 3") << Setter([](CButtonST &b) { return b.SetAlign(3); }) << 0 << 3;
    // The result alone would not show whether the refused value was stored; the 0 after it does.
    QTest::newRow("align 4 kept old") << Setter([](CButtonST &b) { return b.SetAlign(4); }) << 4 << 0;
    QTest::newRow("colour slot 5") << Setter([](CButtonST &b) { return b.SetColor(5, Qt::red); }) << 0 << 0;
    QTest::newRow("colour slot 6") << Setter([](CButtonST &b) { return b.SetColor(6, Qt::red); }) << 3 << 0;
    // The slot is out of range and the output pointer is null; the expected code is the one for
    // the slot.
    QTest::newRow("get colour slot 6") << Setter([](CButtonST &b) { return b.GetColor(6, nullptr); }) << 3 << 0;
    QTest::newRow("pressed style 1") << Setter([](CButtonST &b) { return b.SetPressedStyle(1); }) << 0 << 0;
    QTest::newRow("pressed style 2") << Setter([](CButtonST &b) { return b.SetPressedStyle(2); }) << 6 << 0;
    QTest::newRow("offset slot 6") << Setter([](CButtonST &b) { return b.OffsetColor(6, 10); }) << 3 << 0;
    QTest::newRow("offset shade 256") << Setter([](CButtonST &b) { return b.OffsetColor(0, 256); }) << 5 << 0;
    QTest::newRow("offset shade -256") << Setter([](CButtonST &b) { return b.OffsetColor(0, -256); }) << 5 << 0;
    QTest::newRow("null icon") << Setter([](CButtonST &b) { return b.SetIcon(QPixmap()); }) << 1 << 0;
    QTest::newRow("icon") << Setter([](CButtonST &b) {
        QPixmap p(16, 16);
        p.fill(Qt::blue);
        return b.SetIcon(p, CButtonST::GrayscaleRestImage);
    }) << 0 << 0;
}

void ButtonsTest::resultCodes()
{
    QFETCH(Setter, call);
    QFETCH(int, result);
    QFETCH(int, alignAfter);
    CButtonST button;
    QCOMPARE(call(button), result);
    QCOMPARE(button.GetAlign(), alignAfter);
}

void ButtonsTest::offsetColor_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("shade");
    QTest::addColumn<QColor>("expected");
    // The brightest channel leaves room for 255 - 240 = 15, so the shade of 30 is cut to 15 for
    // all three channels: 200 becomes 215 and 100 becomes 115. The differences between channels
    // survive.
    QTest::newRow("up, capped by the brightest channel") << QColor(240, 200, 100) << 30 << QColor(255, 215, 115);
    // The darkest channel can drop by only 10, so -30 acts as -10 on each channel.
    QTest::newRow("down, capped by the darkest channel") << QColor(10, 20, 30) << -30 << QColor(0, 10, 20);
    QTest::newRow("up, room enough") << QColor(10, 20, 30) << 30 << QColor(40, 50, 60);
    QTest::newRow("white stays") << QColor(255, 255, 255) << 30 << QColor(255, 255, 255);
}

void ButtonsTest::offsetColor()
{
    QFETCH(QColor, colour);
    QFETCH(int, shade);
    QFETCH(QColor, expected);
    CButtonST button;
    button.SetColor(CButtonST::BTNST_COLOR_BK_IN, colour);
    // A shade that has to be cut still counts as success; the shift works on the colour stored
    // just before.
    QCOMPARE(button.OffsetColor(CButtonST::BTNST_COLOR_BK_IN, shade), 0);
    QColor result;
    button.GetColor(CButtonST::BTNST_COLOR_BK_IN, &result);
    QCOMPARE(result, expected);
}

void ButtonsTest::setCheckMessage_data()
{
    QTest::addColumn<int>("wParam");
    QTest::addColumn<int>("checked");
    QTest::newRow("unchecked") << 0 << 0;
    QTest::newRow("checked") << 1 << 1;
    QTest::newRow("indeterminate checks") << 2 << 1;
    QTest::newRow("above 2 unchecks") << 3 << 0;
}

void ButtonsTest::setCheckMessage()
{
    QFETCH(int, wParam);
    QFETCH(int, checked);
    CButtonST button;
    // Starting out checked makes the rows that expect 0 prove that the message clears the state.
    button.SetChecked(true);
    button.SendSetCheck(wParam);
    QCOMPARE(button.SendGetCheck(), checked);
    // Holds in every row, including those that leave the button unchecked.
    QVERIFY(button.IsCheckButton());
}

void ButtonsTest::checkButtonToggles()
{
    QWidget window;
    // The window owns the button as its parent and deletes it, so there is no delete here.
    auto *push = new CButtonST(&window);
    push->setGeometry(0, 0, 80, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(push->GetChecked(), 0);
    QVERIFY(!push->IsCheckButton());
    // A set-check message makes a push button a check button for good.
    push->SendSetCheck(0);
    // Two clicks are needed to see a toggle: the first takes 0 to 1, the second back to 0.
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(push->GetChecked(), 1);
    QTest::mouseClick(push, Qt::LeftButton);
    QCOMPARE(push->GetChecked(), 0);

    CButtonST fromStyle(nullptr, CButtonST::BS_CHECKBOX);
    QVERIFY(fromStyle.IsCheckButton());
}

void ButtonsTest::defaultButtonDialogCode()
{
    CButtonST button(nullptr, CButtonST::BS_DEFPUSHBUTTON);
    QVERIFY(button.GetDefault());
    // The dialog code is a set of flags, so the test masks out one bit instead of comparing the
    // whole value.
    QVERIFY(button.GetDlgCode() & CButtonST::DLGC_DEFPUSHBUTTON);
    button.SendSetStyle(CButtonST::BS_PUSHBUTTON);
    QVERIFY(!button.GetDefault());
    QVERIFY(button.GetDlgCode() & CButtonST::DLGC_UNDEFPUSHBUTTON);
    // The button is no longer the default here, so this checks that style 7 does not turn the
    // default back on.
    button.SendSetStyle(7);
    QVERIFY(!button.GetDefault());
}

void ButtonsTest::openableAddresses_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("opens");
    QTest::newRow("http") << "http://example.com/" << true;
    QTest::newRow("https") << "https://example.com/a?b" << true;
    // The upper-case scheme shows that case does not matter.
    QTest::newRow("ftp") << "FTP://files.example.com/x" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("plain path") << "/usr/bin/xterm" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("mail") << "mailto:a@example.com" << false;
    // An accepted scheme is not enough; the address must also name a host.
    QTest::newRow("no host") << "http://" << false;
}

void ButtonsTest::openableAddresses()
{
    QFETCH(QString, url);
    QFETCH(bool, opens);
    QCOMPARE(CButtonST::IsOpenableAddress(url), opens);
}

void ButtonsTest::themeState()
{
    CXPStyleButtonST themed(nullptr, CButtonST::BS_DEFPUSHBUTTON);
    QCOMPARE(themed.Theme(), CXPTheme::global());
    QCOMPARE(themed.ThemeState(), int(CXPTheme::Default));
    themed.SetToolbarLook(true);
    themed.SetDrawBorder(false);
    // The button still has its default style, but with the toolbar look on and the border off the
    // state falls back to Normal.
    QCOMPARE(themed.ThemeState(), int(CXPTheme::Normal));
    themed.SetTheme(nullptr);
    // Without a theme the border counts as shown, although SetDrawBorder(false) was called above
    // and never undone.
    QVERIFY(themed.IsDrawBorderShown());
}

void ButtonsTest::bmpButtonSetters()
{
    CBmpButton button;
    button.SetAlign(2);
    // CButtonST accepts 3, but here the call must leave the earlier 2 in place.
    button.SetAlign(3);
    QCOMPARE(button.GetAlign(), 2);
    QCOMPARE(button.SetButtonCursor(-1), 1);
    QCOMPARE(button.SetTooltipText(nullptr), 0);
    button.SetBkColors(Qt::red);
    QCOMPARE(button.GetNormalBkColor(), QColor(Qt::red));
    QCOMPARE(button.GetHotBkColor(), QColor(Qt::red));
    // Resets the normal colour alone, which then follows the application palette; the hot colour
    // keeps the red set for both.
    button.ResetNormalBkColor();
    QCOMPARE(button.GetNormalBkColor(), QApplication::palette().color(QPalette::Button));
    QCOMPARE(button.GetHotBkColor(), QColor(Qt::red));
}

void ButtonsTest::memoryPaintCoversItsRectOnly_data()
{
    QTest::addColumn<QRect>("clip");  // null: no clipping
    QTest::addColumn<QRect>("given"); // null: none given
    QTest::addColumn<QRect>("covered");
    QTest::newRow("the clip box") << QRect(10, 5, 20, 10) << QRect() << QRect(10, 5, 20, 10);
    QTest::newRow("the whole target") << QRect() << QRect() << QRect(0, 0, 40, 30);
    QTest::newRow("a given rectangle") << QRect() << QRect(4, 4, 8, 6) << QRect(4, 4, 8, 6);
}

// Drawing through the memory painter lands where it would on the target, in
// one copy of the covered rectangle only; what was not drawn there shows the
// target's background, not what lay beneath.
void ButtonsTest::memoryPaintCoversItsRectOnly()
{
    QFETCH(QRect, clip);
    QFETCH(QRect, given);
    QFETCH(QRect, covered);
    QImage target(40, 30, QImage::Format_RGB32);
    target.fill(Qt::red);
    {
        // The block sets the order: memory is destroyed first and copies its picture to the
        // target, then the painter ends. The pixels are compared after that.
        QPainter painter(&target);
        // White differs from the red target, so an undrawn pixel tells whether the background or
        // the old content came through.
        painter.setBackground(Qt::white);
        if (!clip.isNull())
            painter.setClipRect(clip);
        CMemDC memory(&painter, given.isNull() ? nullptr : &given);
        QVERIFY(memory.IsOffScreen());
        QCOMPARE(memory.Rect(), covered);
        memory->fillRect(QRect(covered.topLeft(), QSize(2, 2)), Qt::blue);
        // Nothing reaches the target before the copy.
        QCOMPARE(target.pixelColor(covered.topLeft()), QColor(Qt::red));
    }
    QCOMPARE(target.pixelColor(covered.topLeft()), QColor(Qt::blue));
    // QRect's bottomRight is the last pixel inside, (29, 14) for the clip box row. The blue square
    // covers just 2 by 2 pixels at the other corner, so this one was never drawn.
    QCOMPARE(target.pixelColor(covered.bottomRight()), QColor(Qt::white));
    // Opposite corners of the 40 by 30 target. In the row that covers the whole target both lie
    // inside and are skipped.
    for (const QPoint &outside : {QPoint(0, 0), QPoint(39, 29)}) {
        if (!covered.contains(outside))
            QCOMPARE(target.pixelColor(outside), QColor(Qt::red));
    }
}

namespace {

// The window a button tells before its menu opens: it adds an entry.
class MenuFiller : public Platform::MessageReceiver
{
public:
    MenuFiller() { createHandle(); }
    ~MenuFiller() override { destroyHandle(); }

    // Takes every message as the menu one, so wParam must carry a QMenu pointer; lParam is the
    // value registered with the callback. Visibility is noted before the entry is added.
    Platform::LResult messageProc(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override
    {
        auto *menu = reinterpret_cast<QMenu *>(wParam);
        told.append({msg, lParam, menu->isVisible()});
        menu->addAction(QStringLiteral("filled in"));
        return 0;
    }

    struct Told
    {
        quint32 msg;
        Platform::LParam value;
        bool menuOpen;
    };
    QList<Told> told;
};

} // namespace

void ButtonsTest::menuCallbackFillsTheMenuBeforeItOpens()
{
    QWidget window;
    auto *button = new CButtonST(&window);
    button->setGeometry(0, 0, 80, 24);
    QMenu menu;
    QCOMPARE(button->SetMenu(&menu, &window), 0);
    // The menu starts out empty, so any entry read from it later must have come from this
    // receiver.
    MenuFiller filler;
    QCOMPARE(button->SetMenuCallback(filler.handle(), 2090, 77), 0);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QStringList shown;
    const auto readMenu = [&shown](QMenu *open) {
        for (const QAction *action : open->actions())
            shown.append(action->text());
        open->close();
    };
    // Set up before the click, since the click is what opens the menu. QTRY_VERIFY then keeps
    // events running until the entries have been read.
    WhenPopup<QMenu>(&window, readMenu);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(filler.told.size(), 1);
    QCOMPARE(filler.told.first().msg, 2090u);
    QCOMPARE(filler.told.first().value, Platform::LParam(77));
    QVERIFY(!filler.told.first().menuOpen);
    QCOMPARE(shown, QStringList{QStringLiteral("filled in")});

    // Without a window nobody is told.
    button->SetMenuCallback(0, 2090, 77);
    // Without this the old text would satisfy the wait below at once. The entry added the first
    // time is still in the menu, so the list fills again although nobody is told.
    shown.clear();
    WhenPopup<QMenu>(&window, readMenu);
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(filler.told.size(), 1);
}

void ButtonsTest::capturedBackgroundIsWhatLiesUnderTheButton()
{
    QWidget parent;
    parent.resize(100, 60);
    auto *button = new CButtonST(&parent);
    button->setGeometry(50, 20, 40, 30);
    QPixmap picture(parent.size());
    picture.fill(Qt::red);
    {
        QPainter painter(&picture);
        // Green lies exactly under the button's geometry and red everywhere else, so a capture
        // taken from the wrong offset would show red.
        painter.fillRect(QRect(50, 20, 40, 30), Qt::green);
    }
    // Refused with 5 until SetTransparent has been called; a null picture gets the same code
    // afterwards. Passing false to SetTransparent does not prevent the capture that follows.
    QCOMPARE(button->CaptureBackground(&picture), 5);
    button->SetTransparent(false);
    QCOMPARE(button->CaptureBackground(nullptr), 5);
    QCOMPARE(button->CaptureBackground(&picture), 0);

    QImage image(button->size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // Empty flags keep Qt from drawing the widget's own background, so green can come only from
    // the button's painting, and black would mean nothing was painted.
    button->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::green));
    // One pixel in from the far corner of the 40 by 30 button, so both ends of the captured area
    // are checked.
    QCOMPARE(image.pixelColor(38, 28), QColor(Qt::green));
}

TALIRO_TEST_MAIN(ButtonsTest)
#include "tst_buttons.moc"
