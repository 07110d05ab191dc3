/*
 * Drives the toolbar, its customisation dialogs, the maximize-all buttons and the busy-icon page
 * as a user or the main frame would, and checks what they show, store and send. The default string
 * table and GUI database are loaded once, and the database is put back before each test, so a test
 * may rewrite the toolbar section freely. Recorders take the place of the windows that receive
 * messages and keep what arrives for comparison. Tests with a _data partner run once per row.
 * Where a dialog runs modally, a zero timer queued beforehand does the clicking, and a hook
 * answers the message boxes.
 */
#include "controls/CMessageBox.h"
#include "controls/CToolbarListCtrl.h"
#include "controls/CXInfoTip.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/messages/CommandIds.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/MaximizeAllMode.h"
#include "core/records/ObjectEx.h"
#include "core/messages/RecordPost.h"
#include "core/messages/MainFrameMessages.h"
#include "core/messages/HtmlViewMessages.h"
#include "core/storage/XmlLine.h"
#include "core/text/TextIds.h"
#include "core/windows/TargetWindows.h"
#include "gui/CCustomizeBusyIconsDlg.h"
#include "gui/CCustomizeToolbarDlg.h"
#include "gui/CCustomizeToolbarPage.h"
#include "gui/CMaximizeAllButtonsDlg.h"
#include "gui/CMMAPanel.h"
#include "gui/CTalIconEditDlg.h"
#include "gui/CTalToolbar.h"
#include "gui/CToolBarButton.h"
#include "platform/MessageReceiver.h"
#include "tests/common/EventCount.h"
#include "tests/common/MessageRecorder.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

using Recorder = MessageRecorder;
using namespace Qt::StringLiterals;

// Publishes a recorder as a target window for the life of a test.
class TargetScope
{
public:
    // The recorder must outlive the scope, because its handle stays published until the destructor
    // runs. Declaring the recorder first is enough, since locals are destroyed in reverse order.
    TargetScope(int target, Recorder &recorder) : m_target(target)
    {
        WinMsgCom::TargetWindows::Set(target, recorder.handle());
    }
    // Clears the slot to 0 instead of putting back an earlier window, so two scopes for the same
    // target must not be nested.
    ~TargetScope() { WinMsgCom::TargetWindows::Set(m_target, 0); }

private:
    // Remembers which slot the destructor has to clear.
    int m_target;
};

// Gives the section as stored lines. The opening tag is at index 0, so the settings line is found
// at index 1 and the first button at index 2.
QStringList ToolbarSection()
{
    XmlObj::Lines section;
    XmlObj::ReadXmlSection(QStringLiteral("<toolbar id=\"100\""), QStringLiteral("</toolbar>"),
                           GetDatabase(CDatabaseManager::Gui), &section);
    return QStringList(section.GetList().begin(), section.GetList().end());
}

// Keeps order and repeats, with separators as 0, so comparing two results checks the sequence as
// well as the content.
QList<int> Ids(const CTalToolbar::ItemList &items)
{
    QList<int> ids;
    for (const GUIitem &item : items)
        ids.append(item.GetId());
    return ids;
}

// Reads the buttons on the bar itself, not the item list behind it. The two can differ: an unknown
// command is 0 here, and an item without a button is left out.
QList<int> BarCommands(const CToolBarEx &bar)
{
    QList<int> commands;
    for (int i = 0; i < bar.GetButtonCount(); ++i)
        commands.append(bar.GetCommandAt(i));
    return commands;
}

// A QList copy that tests can compare directly and also edit as their own model of the bar.
// Separators are 0.
QList<int> DefaultBar()
{
    const std::vector<int> &buttons = CTalToolbar::DefaultButtons();
    return QList<int>(buttons.begin(), buttons.end());
}

// True as soon as one pixel is not fully transparent. A null pixmap becomes an image of 0 by 0, so
// the loops never run and the answer is false.
bool PixmapHasPicture(const QPixmap &pixmap)
{
    // In this format each pixel has an alpha value to test. A picture without an alpha channel
    // converts to opaque pixels and therefore counts as a picture.
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
        }
    }
    return false;
}

// Loads a toolbar section of our own into the GUI database.
void UseSection(const QStringList &items)
{
    // The database is edited in place through this pointer, so call the helper before
    // CTalToolbar::Init, which reads the section.
    XmlObj::Lines *document = GetDatabase(CDatabaseManager::Gui);
    XmlObj::Lines lines;
    // Position -1 appends, so the lines are stored in the order in which the test lists them.
    for (const QString &item : items)
        lines.Insert(item, -1);
    QVERIFY(XmlObj::ReplaceXmlSection(QStringLiteral("<toolbar id=\"100\""), QStringLiteral("</toolbar>"),
                                      QStringLiteral("<gui_item"), &lines, document));
}

} // namespace

// QtTest runs the private slots in the order they are declared, with initTestCase first and init
// before each test and each of its data rows.
class ToolbarTest : public TaliroTestCase
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void sectionWrittenAndReadBackUnchanged();
    void settingsLineForm();
    void missingSectionFailsInit();
    void readingKeepsFirstOfDuplicates();
    void defaultSectionOffersEveryCommandOnce();
    void everyDefaultButtonHasPicturesAndTip_data();
    void everyDefaultButtonHasPicturesAndTip();
    void buttonsRebuiltForEachTextOption_data();
    void buttonsRebuiltForEachTextOption();
    void unknownStyleLeavesBarAsItWas();
    void clickPostsCommandToMainFrame();
    void dropDownAsksForMenuUnderButton();
    void rightPressAsksNotifyWindowForMenu();
    void backAndForwardListsFromRightClickAndHold();
    void tipsFollowTextMode_data();
    void tipsFollowTextMode();
    void resetWithoutAvailableItemGivesSeparator();
    void moveWrapsAround_data();
    void moveWrapsAround();
    void addAndRemoveButtons();
    void itemListsCarryTableImages();

    void maximizeAllButtonsFollowWindows_data();
    void maximizeAllButtonsFollowWindows();
    void maximizeAllEnableMessage_data();
    void maximizeAllEnableMessage();
    void hiddenMaximizeAllButtonsDoNotUpdate();
    void maximizeAllCloseCommands();
    void maximizeAllPanelAsksContainer();
    void iconEditorTakesOnlyWholeEntries_data();
    void iconEditorTakesOnlyWholeEntries();
    void customizePageListsToolbarButtonsWithLabelChecks();

    void busyIconsOkKeepsTheIconInUse_data();
    void busyIconsOkKeepsTheIconInUse();
    void busyIconsMarkFollowsItsPicture();
    void busyIconsAskForASelection();
    void busyIconsCancelPutsTheBarBack();
    void customizeDialogResetAsksFirst_data();
    void customizeDialogResetAsksFirst();
    void customizeDialogOkHandsOverLabelsAndPlace();

private:
    // Decides which web window counts as active. Number 0 means that there is none.
    StandInWebWindows m_windows;
    // The default GUI database as built once by initTestCase. It is assigned over the live one
    // before each test and is not changed after that.
    XmlObj::Lines m_defaultGui;
};

// Sets up what the tests share. The strings have to be there before any toolbar is built, because
// button texts and tips are compared with GetLangString.
void ToolbarTest::initTestCase()
{
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
    // Proves by one known entry that the table was loaded. 5053 is also the command number of
    // Back, which is why labels can be looked up by command.
    QCOMPARE(GetLangString(5053), QStringLiteral("Back"));
    QVERIFY(CreateDefaultDatabase(CDatabaseManager::Gui));
    m_defaultGui = *GetDatabase(CDatabaseManager::Gui);
}

// Runs the base class preparation and then resets the state that outlives a test: the GUI
// database, the active window, the maximize-all mode and the shared info tip. A test that stopped
// halfway therefore leaves nothing behind for the next.
void ToolbarTest::init()
{
    TaliroTestCase::init();
    *GetDatabase(CDatabaseManager::Gui) = m_defaultGui;
    m_windows.setActiveWindow(0);
    SetMaximizeAllMode(false);
    CXInfoTip::Shared()->Hide();
}

// A save, a read and a second save must give the same lines. The first toolbar writes, the second
// reads what was written, and its own save is compared with the first text.
void ToolbarTest::sectionWrittenAndReadBackUnchanged()
{
    CTalToolbar first;
    // Init returns the text option it read, which is greater than 0. A failure is -1, so tests
    // that do not care about the option just check for a positive result.
    QCOMPARE(first.Init(0), int(GUIStyle::TextRight));
    // Quotes, an ampersand and angle brackets would break the attribute if they were written
    // unescaped, so this text tests the escaping in both directions.
    first.SetBandState(QStringLiteral("bands \"a\" & <b>"));
    first.SetLocked(true);
    QVERIFY(first.Save());
    // Taken before the second toolbar saves, since that save writes to the same section.
    const QStringList written = ToolbarSection();

    CTalToolbar second;
    QCOMPARE(second.Init(0), int(GUIStyle::TextRight));
    QCOMPARE(second.GetBandState(), first.GetBandState());
    QVERIFY(second.IsLocked());
    QCOMPARE(second.GetStyle(), first.GetStyle());
    QCOMPARE(second.GetColor(), first.GetColor());
    QCOMPARE(Ids(*second.GetItemList(1)), Ids(*first.GetItemList(1)));
    QCOMPARE(Ids(*second.GetItemList(0)), Ids(*first.GetItemList(0)));
    QVERIFY(second.Save());
    QCOMPARE(ToolbarSection(), written);
    QCOMPARE(Ids(*second.GetItemList(1)), DefaultBar());
}

// The settings line is compared as a whole, so the names, the order and the spelling of its
// attributes are all fixed. The button line is checked at both ends only, which leaves the
// attributes in between free.
void ToolbarTest::settingsLineForm()
{
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    // Gives three attributes known words to look for: ModernLarge is written as modernlarge,
    // ColorFull as full and NoText as notext.
    QVERIFY(toolbar.SetStyle(GUIStyle::NoText, GUIStyle::ColorFull, GUIStyle::ModernLarge));
    QVERIFY(toolbar.Save());
    const QStringList section = ToolbarSection();
    // Guards the two reads below, as at() must not be given an index outside the list.
    QVERIFY(section.size() > 2);
    QCOMPARE(section.at(1), QStringLiteral("<gui_item id=\"toolbar\" language=\"en\" style=\"modernlarge\" "
                                           "color=\"full\" textlabel=\"notext\" islock=\"false\" state=\"\"/>"));
    QVERIFY(section.at(2).startsWith(QStringLiteral("<gui_item id=\"5001\" tip=\"Open an address\"")));
    QVERIFY(section.at(2).endsWith(QStringLiteral("\"/>")));
}

// Without a toolbar section Init answers -1, and Save must fail instead of adding a section. The
// database keeps its two lines.
void ToolbarTest::missingSectionFailsInit()
{
    XmlObj::Lines empty;
    empty.Insert(QStringLiteral("<program>"), -1);
    empty.Insert(QStringLiteral("</program>"), -1);
    *GetDatabase(CDatabaseManager::Gui) = empty;
    CTalToolbar toolbar;
    QCOMPARE(toolbar.Init(0), -1);
    QVERIFY(!toolbar.Save());
    QCOMPARE(GetDatabase(CDatabaseManager::Gui)->GetCount(), 2);
}

// Traces seven lines: the settings, 5053, 0, 5053 again, 0, 4999 and 5054. The second 5053 is
// dropped whole, so its visible="false" has no effect. Separators may repeat, and 5054 is not
// visible and goes to the available items. What is shown is 5053, 0, 0, 4999.
void ToolbarTest::readingKeepsFirstOfDuplicates()
{
    UseSection({
        QStringLiteral("<gui_item id=\"toolbar\" style=\"modernsmall\" color=\"bw\" textlabel=\"textbottom\"/>"),
        QStringLiteral("<gui_item id=\"5053\" showlabel=\"true\" visible=\"true\"/>"),
        QStringLiteral("<gui_item id=\"0\" visible=\"true\"/>"),
        QStringLiteral("<gui_item id=\"5053\" showlabel=\"false\" visible=\"false\"/>"),
        QStringLiteral("<gui_item id=\"0\" visible=\"true\"/>"),
        QStringLiteral("<gui_item id=\"4999\" visible=\"true\"/>"),
        QStringLiteral("<gui_item id=\"5054\" visible=\"false\"/>"),
    });
    CTalToolbar toolbar;
    QCOMPARE(toolbar.Init(0), int(GUIStyle::TextBottom));
    QCOMPARE(toolbar.GetStyle(), int(GUIStyle::ModernSmall));
    QCOMPARE(toolbar.GetColor(), int(GUIStyle::ColorBlackWhite));
    // List 1 holds the shown items and list 0 the available ones. The unknown 4999 keeps its
    // number here, although the bar has just a separator in its place.
    QCOMPARE(Ids(*toolbar.GetItemList(1)), QList<int>({Command::BackButton, 0, 0, 4999}));
    QCOMPARE(Ids(*toolbar.GetItemList(0)), QList<int>({Command::ForwardButton}));
    // The label flag comes from the first of the two 5053 lines. The second one says false.
    QVERIFY(toolbar.GetItemList(1)->front().IsShowLabel());
    // A command the table does not know is shown as a separator.
    QCOMPARE(BarCommands(toolbar), QList<int>({Command::BackButton, 0, 0, 0}));
}

// Compares the shipped section with the button table in both directions. A command that is
// missing, left over or listed twice makes the two lists differ.
void ToolbarTest::defaultSectionOffersEveryCommandOnce()
{
    // Command -> stored icon number, for every command line of the shipped section.
    QList<int> stored;
    QHash<int, int> icons;
    // Skips the section tags, the settings line and the separators, so that what remains are
    // command lines.
    for (const QString &line : ToolbarSection()) {
        const QString id = XmlObj::GetAttribute(line, QStringLiteral("id"));
        if (!line.startsWith(QStringLiteral("<gui_item")) || id == QStringLiteral("toolbar") || id == QStringLiteral("0"))
            continue;
        stored.append(id.toInt());
        icons.insert(id.toInt(), XmlObj::GetAttribute(line, QStringLiteral("icon")).toInt());
    }
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    QList<int> tableCommands;
    // Walks the command numbers upwards, so the result is sorted and free of repeats. FileMenu is
    // the end and is not included. Numbers without a table entry give null.
    for (int command = Command::NewWindowButton; command < int(Command::FileMenu); ++command) {
        const CToolBarEx::TBBUTTONEX *entry = toolbar.FindButton(command);
        if (entry && entry->admitted)
            tableCommands.append(command);
    }
    // The section stands in bar order, whereas the table was walked by number, so the stored ids
    // need sorting before the comparison.
    std::sort(stored.begin(), stored.end());
    QCOMPARE(stored, tableCommands);

    // GetItemLists puts the table picture in place of the icon number.
    CTalToolbar::ItemList items;
    CTalToolbar::ItemList available;
    toolbar.GetItemLists(&available, &items);
    // Moves the available items behind the shown ones, so that one loop checks both lists.
    items.splice(items.end(), available);
    for (const GUIitem &item : items) {
        if (item.IsSeparator())
            continue;
        const QString which = QString::number(item.GetId());
        QVERIFY2(icons.value(item.GetId(), -1) == item.GetIcon(), qPrintable(which));
        QVERIFY2(!item.GetTip().isEmpty(), qPrintable(which));
        QVERIFY2(!item.GetLabel().isEmpty(), qPrintable(which));
    }
}

void ToolbarTest::everyDefaultButtonHasPicturesAndTip_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("color");
    QTest::addColumn<int>("size");
    for (int style : {10, 11, 12, 13}) {
        // Style 11 has pictures of 21 pixels, style 13 of 24, and styles 10 and 12 of 16. With
        // three colours for each of the four styles there are twelve rows.
        const int size = style == 11 ? 21 : (style == 13 ? 24 : 16);
        for (int color : {14, 15, 16}) {
            QTest::addRow("style %d colour %d", style, color) << style << color << size;
        }
    }
}

// Checks the pictures at two levels: first in the image lists, for shown and available commands
// alike, and then in the icons of the buttons on the bar.
void ToolbarTest::everyDefaultButtonHasPicturesAndTip()
{
    QFETCH(int, style);
    QFETCH(int, color);
    QFETCH(int, size);

    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    QVERIFY(toolbar.SetStyle(GUIStyle::TextRight, color, style));
    // Changing style and colour must not change which buttons are shown or their order.
    QCOMPARE(BarCommands(toolbar), DefaultBar());
    QCOMPARE(toolbar.GetNormalImages().GetImageSize(), QSize(size, size));

    // The shown buttons and every command the table offers.
    QList<int> commands = DefaultBar();
    commands.append(Ids(*toolbar.GetItemList(0)));
    for (int command : commands) {
        if (command == 0)
            continue;
        const CToolBarEx::TBBUTTONEX *entry = toolbar.FindButton(command);
        QVERIFY2(entry, qPrintable(QString::number(command)));
        // One index serves the normal, hot and disabled lists, so the three must hold their
        // pictures in the same order.
        const int image = entry->button.image;
        const QString which = QStringLiteral("command %1 image %2").arg(command).arg(image);
        QVERIFY2(PixmapHasPicture(toolbar.GetNormalImages().GetPixmap(image)), qPrintable(which));
        QVERIFY2(PixmapHasPicture(toolbar.GetHotImages().GetPixmap(image)), qPrintable(which));
        QVERIFY2(PixmapHasPicture(toolbar.GetDisabledImages().GetPixmap(image)), qPrintable(which));
    }
    // Goes through the default bar alone, because an available command has no button on the bar to
    // ask.
    for (int command : DefaultBar()) {
        if (command == 0)
            continue;
        QVERIFY2(!toolbar.GetButtonTip(command).isEmpty(), qPrintable(QString::number(command)));
        QVERIFY(!toolbar.GetButtonText(command).isEmpty());
        const CToolBarButton *button = toolbar.ButtonOf(command);
        QVERIFY(button);
        QCOMPARE(button->iconSize(), QSize(size, size));
        // QIcon falls back on another picture when a mode has none of its own. This check
        // therefore proves that something visible is drawn, while the checks above prove the three
        // lists one by one.
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Active, QIcon::Disabled})
            QVERIFY(PixmapHasPicture(button->icon().pixmap(QSize(size, size), mode)));
    }
}

// textLabel is the option given to SetStyle and textMode the number the bar reports for it: 21
// gives 0, 20 gives 1 and 22 gives 2. The label flag of a button makes a difference with labels on
// the right and in neither other mode.
void ToolbarTest::buttonsRebuiltForEachTextOption_data()
{
    QTest::addColumn<int>("textLabel");
    QTest::addColumn<int>("textMode");
    QTest::addColumn<int>("labelled");
    QTest::addColumn<int>("unlabelled");
    QTest::newRow("labels below") << 21 << 0 << int(Qt::ToolButtonTextUnderIcon) << int(Qt::ToolButtonTextUnderIcon);
    QTest::newRow("labels right") << 20 << 1 << int(Qt::ToolButtonTextBesideIcon) << int(Qt::ToolButtonIconOnly);
    QTest::newRow("no labels") << 22 << 2 << int(Qt::ToolButtonIconOnly) << int(Qt::ToolButtonIconOnly);
}

// SetStyle replaces the button objects, so a pointer from ButtonOf must not be kept across the
// call. The test shows this with a QPointer, which turns null when its button is deleted.
void ToolbarTest::buttonsRebuiltForEachTextOption()
{
    QFETCH(int, textLabel);
    QFETCH(int, textMode);
    QFETCH(int, labelled);
    QFETCH(int, unlabelled);

    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    const QPointer<CToolBarButton> before = toolbar.ButtonOf(Command::BackButton);
    QVERIFY(toolbar.SetStyle(textLabel, GUIStyle::ColorCombo, GUIStyle::ClassicLarge));
    QVERIFY(before.isNull());
    QCOMPARE(toolbar.GetTextMode(), textMode);
    QCOMPARE(toolbar.GetTextOption(), textMode);
    QCOMPARE(toolbar.GetTextLabel(), textLabel);
    QCOMPARE(BarCommands(toolbar), DefaultBar());
    // The default bar labels Back (5053) and hides the label of Forward (5054).
    QCOMPARE(int(toolbar.ButtonOf(Command::BackButton)->toolButtonStyle()), labelled);
    QCOMPARE(int(toolbar.ButtonOf(Command::ForwardButton)->toolButtonStyle()), unlabelled);
    QCOMPARE(toolbar.ButtonOf(Command::BackButton)->text(), GetLangString(Command::BackButton));
}

// 99 is no known style, so SetStyle returns false and must not have changed anything by then. The
// button object survives, and the NoText passed along with it is not taken over.
void ToolbarTest::unknownStyleLeavesBarAsItWas()
{
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    QVERIFY(toolbar.SetStyle(GUIStyle::TextRight, GUIStyle::ColorCombo, GUIStyle::ModernLarge));
    const QPointer<CToolBarButton> button = toolbar.ButtonOf(Command::OpenButton);
    QVERIFY(!toolbar.SetStyle(GUIStyle::NoText, GUIStyle::ColorFull, 99));
    QVERIFY(!button.isNull());
    QCOMPARE(toolbar.GetStyle(), int(GUIStyle::ModernLarge));
    QCOMPARE(toolbar.GetTextLabel(), int(GUIStyle::TextRight));
    // ModernLarge has pictures of 24 pixels, so this size shows that the image lists were not
    // exchanged either.
    QCOMPARE(toolbar.GetNormalImages().GetImageSize(), QSize(24, 24));
}

// A click on the face of a button reaches the main frame as a command message with the command
// number in wParam. Clicks on arrows and on disabled buttons must not.
void ToolbarTest::clickPostsCommandToMainFrame()
{
    Recorder frame;
    TargetScope scope(WinMsgCom::TargetMainFrame, frame);
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));

    QTest::mouseClick(toolbar.ButtonOf(Command::BackButton), Qt::LeftButton);
    // The command need not have arrived when the click returns, so the comparison is repeated
    // while the event loop runs.
    QTRY_COMPARE(frame.received.size(), 1);
    QCOMPARE(frame.received.at(0).msg, Platform::CommandMessage);
    QCOMPARE(frame.received.at(0).wParam, Platform::WParam(Command::BackButton));

    // The face of a drop-down button is the command, its arrow is not.
    CToolBarButton *open = toolbar.ButtonOf(Command::OpenButton);
    // Four pixels from the left edge and halfway down is on the face, away from the arrow.
    QTest::mouseClick(open, Qt::LeftButton, {}, QPoint(4, open->height() / 2));
    QTRY_COMPARE(frame.received.size(), 2);
    QCOMPARE(frame.received.at(1).wParam, Platform::WParam(Command::OpenButton));

    // Three clicks follow that must send no command: one on a disabled button, one on an arrow and
    // one on Arrange.
    toolbar.EnableButton(Command::ForwardButton, false);
    QTest::mouseClick(toolbar.ButtonOf(Command::ForwardButton), Qt::LeftButton);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->ArrowRect().center());
    QTest::mouseClick(toolbar.ButtonOf(Command::ArrangeButton), Qt::LeftButton);
    // Lets the event loop deliver a command that was sent by mistake. Without this the count could
    // still be 2 just because the message was waiting.
    QCoreApplication::processEvents();
    QCOMPARE(frame.received.size(), 2);
}

// The request carries the command and a line along the lower edge of its button, in screen
// coordinates. For a button 30 wide and 24 high this is a rectangle that starts at the global
// position of (0, 24), is 30 wide and has height 0.
void ToolbarTest::dropDownAsksForMenuUnderButton()
{
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    // Away from the screen origin, local and global coordinates differ, so a rectangle that was
    // not converted would be noticed.
    toolbar.move(30, 40);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    QSignalSpy spy(&toolbar, &CToolBarEx::dropDownRequested);

    // Back and Forward open their lists of pages from their arrows.
    for (int command : {Command::OpenButton, Command::ArrangeButton, Command::BackButton, Command::ForwardButton}) {
        CToolBarButton *button = toolbar.ButtonOf(command);
        QVERIFY(!button->ArrowRect().isEmpty());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->ArrowRect().center());
        QTRY_COMPARE(spy.count(), 1);
        // Takes the request out of the spy, so that the next command starts again from a count of
        // 0.
        const QList<QVariant> args = spy.takeFirst();
        QCOMPARE(args.at(0).toInt(), command);
        const QRect rect = args.at(1).toRect();
        const QPoint bottomLeft = button->mapToGlobal(QPoint(0, button->height()));
        QCOMPARE(rect.topLeft(), bottomLeft);
        QCOMPARE(rect.height(), 0);
        QCOMPARE(rect.width(), button->width());
        QCOMPARE(rect, toolbar.GetDropDownRect(command));
    }
    // A button without a drop-down has an empty arrow rectangle, and a command that is not on the
    // bar has a null drop-down rectangle.
    QVERIFY(toolbar.ButtonOf(Command::HomeButton)->ArrowRect().isEmpty());
    QVERIFY(toolbar.GetDropDownRect(4242).isNull());

    // An owner may rebuild the bar from the drop-down request.
    connect(&toolbar, &CToolBarEx::dropDownRequested, &toolbar,
            [&toolbar] { toolbar.SetStyle(GUIStyle::NoText, GUIStyle::ColorFull, GUIStyle::ModernSmall); });
    // The rebuild deletes the very button that was clicked. The QPointer tells when it is gone,
    // and the retry gives the bar time to delete it after the click has been handled.
    const QPointer<CToolBarButton> open = toolbar.ButtonOf(Command::OpenButton);
    QTest::mouseClick(open, Qt::LeftButton, {}, open->ArrowRect().center());
    QTRY_VERIFY(open.isNull());
    QCOMPARE(toolbar.GetStyle(), int(GUIStyle::ModernSmall));
}

// The window passed to Init is the one asked for the menu of the bars. The request comes from a
// right press on an ordinary button and carries 0 in both parameters.
void ToolbarTest::rightPressAsksNotifyWindowForMenu()
{
    Recorder panel;
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(panel.handle()) > 0);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    QTest::mousePress(toolbar.ButtonOf(Command::RefreshButton), Qt::RightButton);
    QTRY_COMPARE(panel.count(Message::Bars::ContextMenu), 1);
    QCOMPARE(panel.received.at(0).wParam, Platform::WParam(0));
    QCOMPARE(panel.received.at(0).lParam, Platform::LParam(0));
}

// Back and Forward open their lists of pages from a right click and from a
// press held past the pop-up delay, at the same place as from their arrows;
// a held press clicks nothing, a short one still goes back or forward.
void ToolbarTest::backAndForwardListsFromRightClickAndHold()
{
    Recorder panel;
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(panel.handle()) > 0);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    QSignalSpy lists(&toolbar, &CToolBarEx::dropDownRequested);
    // The right click's menu event stays with the button: no menu of the bars over the list.
    EventCount barMenus(QEvent::ContextMenu);
    barMenus.Watch(&toolbar);
    for (int command : {Command::BackButton, Command::ForwardButton}) {
        CToolBarButton *button = toolbar.ButtonOf(command);
        // A disabled button would react to none of the presses below, and the test would then fail
        // for the wrong reason.
        QVERIFY(button->isEnabled());
        QSignalSpy clicks(button, &CToolBarButton::commandClicked);
        // A quarter of the width from the left and halfway down. The check that follows makes sure
        // the point is outside the arrow, which opens the list in any case.
        const QPoint face(button->width() / 4, button->height() / 2);
        QVERIFY(!button->ArrowRect().contains(face));

        QTest::mousePress(button, Qt::RightButton, {}, face);
        // The menu event that belongs to a right press is sent by hand, so that the button has
        // both events to deal with.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, face, button->mapToGlobal(face));
        QApplication::sendEvent(button, &menuEvent);
        QTRY_COMPARE(lists.count(), 1);
        QCOMPARE(lists.first().at(0).toInt(), command);
        // The list opens at the rectangle of the arrow, not at the position of the mouse.
        QCOMPARE(lists.takeFirst().at(1).toRect(), toolbar.GetDropDownRect(command));

        QTest::mousePress(button, Qt::LeftButton, {}, face);
        // Keeps the button pressed while the event loop runs, until the hold delay is over and the
        // request comes.
        QVERIFY(lists.wait());
        // The release after a held press must not count as a click or ask for the list a second
        // time.
        QTest::mouseRelease(button, Qt::LeftButton, {}, face);
        QCOMPARE(lists.count(), 1);
        QCOMPARE(lists.first().at(0).toInt(), command);
        QCOMPARE(lists.takeFirst().at(1).toRect(), toolbar.GetDropDownRect(command));
        QCOMPARE(clicks.count(), 0);

        // A press and release without a pause is an ordinary click and must not open the list.
        QTest::mouseClick(button, Qt::LeftButton, {}, face);
        QCOMPARE(clicks.count(), 1);
        QCOMPARE(lists.count(), 0);
    }
    QCOMPARE(panel.count(Message::Bars::ContextMenu), 0);
    QCOMPARE(barMenus.count, 0);
    // Other buttons keep the plain press and the bar's own menu.
    CToolBarButton *other = toolbar.ButtonOf(Command::RefreshButton);
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2), other->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(other, &menuEvent);
    // This button leaves the menu event unhandled, so Qt passes it on to the bar, where it is
    // counted.
    QCOMPARE(barMenus.count, 1);
    QVERIFY(!other->HoldOpensDropDown());
    QVERIFY(toolbar.ButtonOf(Command::BackButton)->HoldOpensDropDown());
}

// The tip is left out when the labels are below the buttons, and shown both with labels on the
// right and with none.
void ToolbarTest::tipsFollowTextMode_data()
{
    QTest::addColumn<int>("textLabel");
    QTest::addColumn<bool>("tipShown");
    QTest::newRow("labels right") << 20 << true;
    QTest::newRow("labels below") << 21 << false;
    QTest::newRow("no labels") << 22 << true;
}

// ShowButtonTip returns false in all three modes, so its result says nothing about the tip. The
// shared info tip has to be asked instead.
void ToolbarTest::tipsFollowTextMode()
{
    QFETCH(int, textLabel);
    QFETCH(bool, tipShown);
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    QVERIFY(toolbar.SetStyle(textLabel, GUIStyle::ColorCombo, GUIStyle::ClassicLarge));
    // The bar's own tooltip stays empty; the info tip shows the button tip.
    QVERIFY(!toolbar.ShowButtonTip(Command::RefreshButton));
    QCOMPARE(CXInfoTip::Shared()->IsShowing(), tipShown);
    // The extra argument 1 picks the tip from the string entry of the command. Without it
    // GetLangString gives the label.
    if (tipShown)
        QCOMPARE(CXInfoTip::Shared()->Text(), GetLangString(Command::RefreshButton, 1));
    CXInfoTip::Shared()->Hide();
}

// ResetToDefault fills the default positions from the items the toolbar has. The section offers
// just 5012, which is not among the defaults, so each position becomes a separator and 5012 moves
// to the available items with its visible flag off.
void ToolbarTest::resetWithoutAvailableItemGivesSeparator()
{
    UseSection({
        QStringLiteral("<gui_item id=\"toolbar\" style=\"modernlarge\" color=\"full\" textlabel=\"notext\"/>"),
        QStringLiteral("<gui_item id=\"5012\" visible=\"true\"/>"),
    });
    CTalToolbar toolbar;
    QCOMPARE(toolbar.Init(0), int(GUIStyle::NoText));
    toolbar.ResetToDefault();
    QList<int> expected = DefaultBar();
    // The expected bar is as long as the default one, with 0 in each place.
    for (int &command : expected) {
        if (command != 0)
            command = 0;
    }
    QCOMPARE(Ids(*toolbar.GetItemList(1)), expected);
    QCOMPARE(Ids(*toolbar.GetItemList(0)), QList<int>({Command::OpenFileButton}));
    QVERIFY(!toolbar.GetItemList(0)->front().IsVisible());
    // The reset puts the text option back to labels on the right but keeps the colour and the
    // style read from the section.
    QCOMPARE(toolbar.GetTextLabel(), int(GUIStyle::TextRight));
    QCOMPARE(toolbar.GetColor(), int(GUIStyle::ColorFull));
    QCOMPARE(toolbar.GetStyle(), int(GUIStyle::ModernLarge));
}

// A button moved past an end is taken out and inserted at the other end; it does not change places
// with the button there. Back, Forward, Refresh with index 0 towards the start gives Forward,
// Refresh, Back, where an exchange would give Refresh, Forward, Back.
void ToolbarTest::moveWrapsAround_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("towardsStart");
    QTest::addColumn<QList<int>>("expected");
    QTest::newRow("first towards start") << 0 << true << QList<int>({Command::ForwardButton, Command::RefreshButton, Command::BackButton});
    QTest::newRow("last towards end") << 2 << false << QList<int>({Command::RefreshButton, Command::BackButton, Command::ForwardButton});
    QTest::newRow("middle towards start") << 1 << true << QList<int>({Command::ForwardButton, Command::BackButton, Command::RefreshButton});
    QTest::newRow("middle towards end") << 1 << false << QList<int>({Command::BackButton, Command::RefreshButton, Command::ForwardButton});
}

void ToolbarTest::moveWrapsAround()
{
    QFETCH(int, index);
    QFETCH(bool, towardsStart);
    QFETCH(QList<int>, expected);
    // Lines that carry just an id are enough: the three commands count as shown, and Init also
    // accepts a settings line without a style.
    UseSection({
        QStringLiteral("<gui_item id=\"toolbar\"/>"),
        QStringLiteral("<gui_item id=\"5053\"/>"),
        QStringLiteral("<gui_item id=\"5054\"/>"),
        QStringLiteral("<gui_item id=\"5055\"/>"),
    });
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    toolbar.MoveButton(index, towardsStart);
    QCOMPARE(Ids(*toolbar.GetItemList(1)), expected);
    // The item list and the buttons are kept separately, so the move has to show in both.
    QCOMPARE(BarCommands(toolbar), expected);
}

// The local list bar is edited in step with the toolbar and says what the buttons and the shown
// items must be after each change.
void ToolbarTest::addAndRemoveButtons()
{
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    QList<int> bar = DefaultBar();

    // Position 0 puts the button first. The item moves from the available list to the shown one,
    // so it must be gone from the former.
    toolbar.AddOrRemoveButton(Command::OpenFileButton, 0, true);
    bar.prepend(Command::OpenFileButton);
    QCOMPARE(BarCommands(toolbar), bar);
    QCOMPARE(Ids(*toolbar.GetItemList(1)), bar);
    QVERIFY(!Ids(*toolbar.GetItemList(0)).contains(Command::OpenFileButton));

    // Position -1 adds at the end. Command 0 stands for a separator, which is inserted here before
    // index 2.
    toolbar.AddOrRemoveButton(Command::FtpButton, -1, true);
    bar.append(Command::FtpButton);
    toolbar.AddOrRemoveButton(0, 2, true);
    bar.insert(2, 0);
    QCOMPARE(BarCommands(toolbar), bar);
    QCOMPARE(Ids(*toolbar.GetItemList(1)), bar);

    // Position 0 holds OpenFile by now, yet Back is the one that goes: a command is removed by its
    // number. Separators all have the number 0, so the one to remove is found by its position,
    // here 2.
    toolbar.AddOrRemoveButton(Command::BackButton, 0, false);
    bar.removeOne(Command::BackButton);
    toolbar.AddOrRemoveButton(0, 2, false);
    bar.removeAt(2);
    QCOMPARE(BarCommands(toolbar), bar);
    QCOMPARE(Ids(*toolbar.GetItemList(1)), bar);
    // A removed command goes to the end of the available list with its visible flag off. The
    // separator removed after it is not added there.
    QCOMPARE(toolbar.GetItemList(0)->back().GetId(), int(Command::BackButton));
    QVERIFY(!toolbar.GetItemList(0)->back().IsVisible());

    // Commands that are not where the request expects them change nothing.
    toolbar.AddOrRemoveButton(Command::BackButton, 0, false);
    // Back was taken off above, Open is already shown and so not available, and 4242 is in neither
    // list.
    toolbar.AddOrRemoveButton(Command::OpenButton, 0, true);
    toolbar.AddOrRemoveButton(4242, 0, true);
    QCOMPARE(BarCommands(toolbar), bar);

    // The tools button counts as shown but never gets a button.
    toolbar.GetItemList(0)->push_back(GUIitem());
    // GetItemList returns the toolbar's own list, so an item put in here is available to the next
    // call.
    toolbar.GetItemList(0)->back().SetId(Command::ToolsButton);
    toolbar.AddOrRemoveButton(Command::ToolsButton, 1, true);
    QCOMPARE(BarCommands(toolbar), bar);
    QCOMPARE(Ids(*toolbar.GetItemList(1)).at(1), int(Command::ToolsButton));
    // The index counts items, including those without a button. Items 0 and 1 change places here,
    // and since item 1 is the tools entry, the row of buttons stays the same.
    toolbar.MoveButton(0, false);
    QCOMPARE(Ids(*toolbar.GetItemList(1)).mid(0, 2), QList<int>({Command::ToolsButton, bar.at(0)}));
    QCOMPARE(BarCommands(toolbar), bar);
}

// The lists can be taken out, rearranged and handed back, as a customising dialog needs. The
// copies carry the picture number from the button table.
void ToolbarTest::itemListsCarryTableImages()
{
    CTalToolbar toolbar;
    QVERIFY(toolbar.Init(0) > 0);
    CTalToolbar::ItemList shown;
    CTalToolbar::ItemList available;
    toolbar.GetItemLists(&available, &shown);
    QCOMPARE(Ids(shown), DefaultBar());
    QCOMPARE(shown.front().GetIcon(), 1);
    // The fourth default item is a separator, which has no picture and therefore -1.
    QCOMPARE(std::next(shown.begin(), 3)->GetIcon(), -1);
    // Null stands for a list that is not wanted. The other list is filled afresh, not added to;
    // otherwise the bar below would come out twice as long.
    toolbar.GetItemLists(nullptr, &shown);

    shown.reverse();
    // LabelsBelow is a mode of the bar, and the toolbar has to translate it into its own
    // TextBottom option.
    toolbar.SetItemLists(shown, available, CToolBarEx::LabelsBelow);
    QCOMPARE(toolbar.GetTextLabel(), int(GUIStyle::TextBottom));
    QList<int> reversed = DefaultBar();
    std::reverse(reversed.begin(), reversed.end());
    QCOMPARE(BarCommands(toolbar), reversed);
}

// The four minimise and close buttons need just an active window. Maximize also needs the
// maximize-all mode to be off, as there is nothing left to maximise while it is on.
void ToolbarTest::maximizeAllButtonsFollowWindows_data()
{
    QTest::addColumn<quint32>("active");
    QTest::addColumn<bool>("maximizeAll");
    QTest::addColumn<bool>("others");
    QTest::addColumn<bool>("maximize");
    QTest::newRow("no window") << 0u << false << false << false;
    QTest::newRow("active window") << 77u << false << true << true;
    QTest::newRow("active window, maximize-all") << 77u << true << true << false;
    QTest::newRow("no window, maximize-all") << 0u << true << false << false;
}

// The host is never shown, and hidden buttons do not refresh themselves, so the test calls
// UpdateCommandStates.
void ToolbarTest::maximizeAllButtonsFollowWindows()
{
    QFETCH(quint32, active);
    QFETCH(bool, maximizeAll);
    QFETCH(bool, others);
    QFETCH(bool, maximize);

    QWidget host;
    CMaximizeAllButtonsDlg buttons;
    QVERIFY(buttons.Create(&host, GUIStyle::ClassicSmall, GUIStyle::ColorCombo));
    // Create itself publishes the buttons as a target window, which lets messages reach them
    // without a pointer.
    QCOMPARE(WinMsgCom::TargetWindows::Get(WinMsgCom::TargetMMAPanel), buttons.handle());
    m_windows.setActiveWindow(active);
    SetMaximizeAllMode(maximizeAll);
    buttons.UpdateCommandStates();
    for (int control : {CMaximizeAllButtonsDlg::MinimizeButton, CMaximizeAllButtonsDlg::CloseButton,
                        CMaximizeAllButtonsDlg::CloseAllButton, CMaximizeAllButtonsDlg::CloseOthersButton})
        QCOMPARE(buttons.Button(control)->isEnabled(), others);
    QCOMPARE(buttons.Button(CMaximizeAllButtonsDlg::MaximizeButton)->isEnabled(), maximize);
}

// Hidden, the buttons are not kept up to date; shown again they catch up at once.
void ToolbarTest::hiddenMaximizeAllButtonsDoNotUpdate()
{
    QWidget host;
    CMaximizeAllButtonsDlg buttons;
    QVERIFY(buttons.Create(&host, GUIStyle::ClassicSmall, GUIStyle::ColorCombo));
    m_windows.setActiveWindow(77);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QVERIFY(buttons.IsUpdating());
    buttons.hide();
    QVERIFY(!buttons.IsUpdating());
    // The window goes while the buttons are hidden, so Close is still enabled from before.
    m_windows.setActiveWindow(0);
    buttons.show();
    QVERIFY(buttons.IsUpdating());
    // No events are processed between show and this check, so the refresh has to happen within
    // show itself.
    QVERIFY(!buttons.Button(CMaximizeAllButtonsDlg::CloseButton)->isEnabled());
    // Hiding the parent hides the buttons as well, and that must stop the updating just as hiding
    // them directly does.
    host.hide();
    QVERIFY(!buttons.IsUpdating());
}

// Control 0 addresses all the buttons, and another number just that one. A request for all leaves
// Maximize off in maximize-all mode, while a request that names Maximize turns it on even then.
// The value 2 counts as off, because 1 alone enables.
void ToolbarTest::maximizeAllEnableMessage_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("enable");
    QTest::addColumn<bool>("maximizeAll");
    QTest::addColumn<bool>("others");
    QTest::addColumn<bool>("maximize");
    QTest::newRow("all on") << 0 << 1 << false << true << true;
    QTest::newRow("all on, maximize-all") << 0 << 1 << true << true << false;
    QTest::newRow("maximise alone, maximize-all") << int(CMaximizeAllButtonsDlg::MaximizeButton) << 1 << true << false << true;
    QTest::newRow("all off") << 0 << 0 << false << false << false;
    QTest::newRow("only 1 enables") << 0 << 2 << false << false << false;
}

// No window is active, so UpdateCommandStates first turns all five buttons off. Whatever is on
// afterwards was turned on by the message.
void ToolbarTest::maximizeAllEnableMessage()
{
    QFETCH(int, control);
    QFETCH(int, enable);
    QFETCH(bool, maximizeAll);
    QFETCH(bool, others);
    QFETCH(bool, maximize);

    CMaximizeAllButtonsDlg buttons;
    QVERIFY(buttons.Create(nullptr, GUIStyle::ClassicSmall, GUIStyle::ColorCombo));
    SetMaximizeAllMode(maximizeAll);
    buttons.UpdateCommandStates();
    // The answer 1 says that the buttons handled the message.
    QCOMPARE(Platform::Messenger::sendMessage(buttons.handle(), Message::CommandState,
                                              Platform::WParam(control), enable),
             Platform::LResult(1));
    for (int other : {CMaximizeAllButtonsDlg::MinimizeButton, CMaximizeAllButtonsDlg::CloseButton,
                      CMaximizeAllButtonsDlg::CloseAllButton, CMaximizeAllButtonsDlg::CloseOthersButton})
        QCOMPARE(buttons.Button(other)->isEnabled(), others);
    QCOMPARE(buttons.Button(CMaximizeAllButtonsDlg::MaximizeButton)->isEnabled(), maximize);
}

// Both close commands use the same message, and wParam tells them apart. The frame has received
// them by the time click returns, so no waiting is needed.
void ToolbarTest::maximizeAllCloseCommands()
{
    Recorder frame;
    TargetScope scope(WinMsgCom::TargetMainFrame, frame);
    CMaximizeAllButtonsDlg buttons;
    QVERIFY(buttons.Create(nullptr, GUIStyle::ClassicSmall, GUIStyle::ColorCombo));
    m_windows.setActiveWindow(4711);
    buttons.UpdateCommandStates();

    buttons.Button(CMaximizeAllButtonsDlg::CloseAllButton)->click();
    buttons.Button(CMaximizeAllButtonsDlg::CloseOthersButton)->click();
    QCOMPARE(frame.received.size(), 2);
    QCOMPARE(frame.received.at(0).msg, quint32(Message::MainFrame::CloseAll));
    QCOMPARE(frame.received.at(0).wParam, Message::WParamOf(Message::MainFrame::CloseAllKind::Every));
    QCOMPARE(frame.received.at(0).lParam, Platform::LParam(0));
    QCOMPARE(frame.received.at(1).msg, quint32(Message::MainFrame::CloseAll));
    QCOMPARE(frame.received.at(1).wParam, Message::WParamOf(Message::MainFrame::CloseAllKind::AllButOne));
    // Close-others passes the number of the active window, which is the one to keep. Close-all has
    // no such window and passes 0.
    QCOMPARE(frame.received.at(1).lParam, Platform::LParam(4711));

    // Without an active window the window commands send nothing.
    m_windows.setActiveWindow(0);
    // The handlers are called directly, because the buttons have not been updated and may still be
    // enabled. The test for an active window therefore has to be in the handlers.
    buttons.OnMinimize();
    buttons.OnMaximize();
    buttons.OnClose();
    QCOMPARE(frame.received.size(), 2);
}

// The panel does not lay out its band itself but asks the window published as the toolbar panel.
// It asks when its width changes and when a menu is wanted.
void ToolbarTest::maximizeAllPanelAsksContainer()
{
    Recorder container;
    TargetScope scope(WinMsgCom::TargetToolbarPanel, container);
    QWidget host;
    CMMAPanel panel;
    QVERIFY(panel.Create(&host));
    CMaximizeAllButtonsDlg buttons;
    QVERIFY(buttons.Create(&panel, GUIStyle::ClassicSmall, GUIStyle::ColorCombo));
    panel.InsertBand(&buttons);
    QVERIFY(panel.HasBand(&buttons));

    // Sized before it is shown, so that the first appearance is not a change of size. Up to the
    // next resize the container must not have been asked for anything.
    panel.resize(100, 20);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QCoreApplication::processEvents();
    QCOMPARE(container.count(Message::Bars::ShowBand), 0);
    // One pixel more is enough to cause one request.
    panel.resize(101, 20);
    QTRY_COMPARE(container.count(Message::Bars::ShowBand), 1);
    // Searches by message number, since the recorder may hold other messages ahead of this one.
    const auto layout = std::find_if(container.received.begin(), container.received.end(),
                                     [](const MessageRecorder::Received &m) { return m.msg == Message::Bars::ShowBand; });
    QCOMPARE(layout->wParam, Platform::WParam(CMMAPanel::LayoutBand));

    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), panel.mapToGlobal(QPoint(5, 5)));
    QCoreApplication::sendEvent(&panel, &menu);
    QCOMPARE(container.count(Message::Bars::BandMenu), 1);

    panel.RemoveBand(&buttons);
    QVERIFY(!panel.HasBand(&buttons));
}

void ToolbarTest::iconEditorTakesOnlyWholeEntries_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("small");
    QTest::addColumn<QString>("large");
    QTest::addColumn<int>("refusal"); // the text of the box, 0 for none
    QTest::addColumn<int>("focused"); // the edit box given the focus
    QTest::addColumn<QString>("kept");
    const QString fifty(50, u'x');
    // The spaces around the label are cut off before it is kept.
    QTest::newRow("whole") << u"  Spinner  "_s << u"s.gif"_s << u"l.gif"_s << 0 << 0 << u"Spinner"_s;
    QTest::newRow("fifty characters stay whole") << fifty << u"s.gif"_s << u"l.gif"_s << 0 << 0 << fifty;
    // A label may have 50 characters. One of 51 is cut to its first 47 with three dots behind,
    // which makes 50 again.
    QTest::newRow("fifty-one are cut") << fifty + u'y' << u"s.gif"_s << u"l.gif"_s << 0 << 0
                                       << QString(47, u'x') + u"..."_s;
    QTest::newRow("blanks only are no label") << u"   "_s << u"s.gif"_s << u"l.gif"_s << int(Text::TypeTitle)
                                              << int(CTalIconEditDlg::LabelEdit) << QString();
    // Both addresses are missing here. The small one is reported and gets the focus, so it is
    // checked before the large one.
    QTest::newRow("no small address, whatever the large") << u"Spinner"_s << QString() << QString()
                                                           << int(Text::AddressCannotBeOpened)
                                                           << int(CTalIconEditDlg::SmallEdit) << QString();
    QTest::newRow("no large address") << u"Spinner"_s << u"s.gif"_s << QString() << int(Text::AddressCannotBeOpened)
                                      << int(CTalIconEditDlg::LargeEdit) << QString();
}

// OK keeps the three texts only when all are there; otherwise it says which
// is missing, puts the focus there and the dialog stays, its fields as they were.
void ToolbarTest::iconEditorTakesOnlyWholeEntries()
{
    QFETCH(QString, label);
    QFETCH(QString, small);
    QFETCH(QString, large);
    QFETCH(int, refusal);
    QFETCH(int, focused);
    QFETCH(QString, kept);
    QStringList boxes;
    // Answers the box at once and notes its text, so that no box waits for a person.
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int) {
        boxes.append(text);
        return IDOK;
    });
    // The hook refers to the local list, so it has to go however the test ends. A failed
    // comparison returns early, and the guard covers that case too.
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    CTalIconEditDlg dialog;
    dialog.label = u"before"_s;
    int focus = 0;
    bool stayed = false;
    // exec does not return until the dialog closes, so the work is queued first. The timer fires
    // once the dialog's own event loop runs.
    QTimer::singleShot(0, &dialog, [&] {
        qobject_cast<QLineEdit *>(dialog.GetDlgItem(CTalIconEditDlg::LabelEdit))->setText(label);
        qobject_cast<QLineEdit *>(dialog.GetDlgItem(CTalIconEditDlg::SmallEdit))->setText(small);
        qobject_cast<QLineEdit *>(dialog.GetDlgItem(CTalIconEditDlg::LargeEdit))->setText(large);
        dialog.accept();
        // Still visible after accept means that the dialog refused. This has to be read before the
        // reject below closes it.
        stayed = dialog.isVisible();
        for (const int id : {CTalIconEditDlg::LabelEdit, CTalIconEditDlg::SmallEdit, CTalIconEditDlg::LargeEdit}) {
            // Asks for the focus within the dialog, which is known even when its window is not the
            // active one.
            if (dialog.focusWidget() == dialog.GetDlgItem(id))
                focus = id;
        }
        // Ends a refused dialog, as exec would otherwise not return.
        if (stayed)
            dialog.reject();
    });
    const int result = dialog.exec();
    QCOMPARE(stayed, refusal != 0);
    QCOMPARE(result, refusal ? int(QDialog::Rejected) : int(QDialog::Accepted));
    QCOMPARE(boxes, refusal ? QStringList{GetLangString(refusal)} : QStringList());
    // After a refusal the label still has the text set before the dialog ran, and there are no
    // accepted values to check.
    if (refusal) {
        QCOMPARE(focus, focused);
        QCOMPARE(dialog.label, u"before"_s);
        return;
    }
    QCOMPARE(dialog.label, kept);
    QCOMPARE(dialog.smallAddress, small);
    QCOMPARE(dialog.largeAddress, large);
}

namespace {

// Makes one entry for the customisation record. Id 0 gives a separator.
CustomizeToolbarParameter::ButtonItem Button(int id, bool showLabel)
{
    CustomizeToolbarParameter::ButtonItem button;
    button.item.SetId(id);
    button.item.SetShowLabel(showLabel);
    return button;
}

// Gives each row as its text and its check state: 1 for checked, 0 for unchecked and -1 for no
// check box. A separator reads "-------- -1". Rows are in the order shown, and RowToItem finds the
// model's item for each.
QStringList ListRows(CToolbarListCtrl *list)
{
    QStringList rows;
    for (int row = 0; row < list->Model().RowCount(); ++row) {
        const int item = list->Model().RowToItem(row);
        rows.append(list->Model().GetItemText(item, 0) + u' ' + QString::number(list->Model().GetItemCheck(item, 0)));
    }
    return rows;
}

// Moves along the middle of the cell, pixel by pixel, until the hit test reports the check box.
// The test thus does not depend on where the box is drawn or how large it is.
void ClickCheckBox(CToolbarListCtrl *list, int row)
{
    const QRect cell = list->GetCellRect(row, 0);
    ReportHitTestInfo hit;
    for (int x = cell.left(); x <= cell.right(); ++x) {
        hit.point = QPoint(x, cell.center().y());
        list->HitTest(hit);
        if (hit.flags & RCHT_ONCHECK)
            break;
    }
    QVERIFY(hit.flags & RCHT_ONCHECK);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, hit.point);
}

} // namespace

// The toolbar's buttons stand in the page's toolbar list, with a check box
// for each button's label while labels are shown per button; a click on a
// box toggles it, moves keep it and the page's Apply hands it over.
void ToolbarTest::customizePageListsToolbarButtonsWithLabelChecks()
{
    CustomizeToolbarParameter parameter;
    parameter.toolbar = {Button(Command::BackButton, false), Button(0, false), Button(Command::ForwardButton, true)};
    parameter.available = {Button(Command::RefreshButton, false)};
    parameter.labels = {{Command::BackButton, u"Back"_s}, {Command::ForwardButton, u"Forward"_s}, {Command::RefreshButton, u"Stop"_s}};
    QImage red(16, 16, QImage::Format_ARGB32);
    red.fill(Qt::red);
    parameter.icons = {{Command::BackButton, QIcon(QPixmap::fromImage(red))}, {Command::ForwardButton, QIcon(QPixmap::fromImage(red))}};
    // Shown last first: row 2 is the per-button labels (20).
    parameter.textOptions = {{20, u"labels per button"_s}, {21, u"no labels"_s}, {22, u"labels below"_s}};
    parameter.textRow = 2;
    // Codes the page sends to its owner. This test sees 8 after a move down, 5 after an add and 11
    // after a change of the text option.
    QList<int> requests;
    CCustomizeToolbarPage page(false);
    page.SetRequest([&requests](int code, void *) {
        requests.append(code);
        return 0;
    });
    page.Load(parameter);
    page.resize(600, 400);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));

    CToolbarListCtrl *list = page.ToolbarListCtrl();
    QCOMPARE(DialogTemplate::item(&page, CCustomizeToolbarPage::ToolbarList), static_cast<QWidget *>(list));
    QCOMPARE(ListRows(list), (QStringList{u"Back 0"_s, u"-------- -1"_s, u"Forward 1"_s}));
    // Back has the first picture in the list. The separator has none, which is -1.
    QCOMPARE(list->Model().GetItemImage(list->Model().RowToItem(0), 0), 0);
    QCOMPARE(list->Model().GetItemImage(list->Model().RowToItem(1), 0), -1);

    QSignalSpy modified(&page, &CCustomizeToolbarPage::modified);
    ClickCheckBox(list, 0);
    QCOMPARE(ListRows(list).first(), u"Back 1"_s);
    QVERIFY(modified.count() >= 1);

    // Down on the selected first row: the row and its check move together.
    list->SelectItems({list->Model().RowToItem(0)}, false);
    // Back and the separator change places. Back keeps the check it was given by the click.
    qobject_cast<QPushButton *>(DialogTemplate::item(&page, CCustomizeToolbarPage::DownButton))->click();
    QCOMPARE(ListRows(list), (QStringList{u"-------- -1"_s, u"Back 1"_s, u"Forward 1"_s}));
    // The move is the first thing the owner hears of. The click on the check box marked the page
    // as modified but sent no request.
    QCOMPARE(requests, QList<int>{8});

    // Add with the first row selected puts the button first.
    list->SelectItems({list->Model().RowToItem(0)}, false);
    // There is one available button, and it stands at row 1 of the list, not at row 0.
    qobject_cast<QListWidget *>(DialogTemplate::item(&page, CCustomizeToolbarPage::AvailableList))->setCurrentRow(1);
    page.Add();
    QCOMPARE(ListRows(list).first(), u"Stop 0"_s);
    QCOMPARE(requests.last(), 5);

    // Apply writes into an empty record, so what is found there came from the page. The order
    // follows from the steps above: Back, separator, Forward, then the separator first, then
    // Refresh in front of it.
    CustomizeToolbarParameter applied;
    QVERIFY(page.Apply(applied));
    QVERIFY(applied.changed);
    QList<QPair<int, bool>> shown;
    for (const auto &button : applied.toolbar)
        shown.append({button.item.GetId(), button.item.IsShowLabel()});
    QCOMPARE(shown, (QList<QPair<int, bool>>{{Command::RefreshButton, false}, {0, false}, {Command::BackButton, true}, {Command::ForwardButton, true}}));

    // Without per-button labels the list has no check boxes.
    auto *textBox = qobject_cast<QComboBox *>(DialogTemplate::item(&page, CCustomizeToolbarPage::TextBox));
    textBox->setCurrentIndex(1);
    // Qt emits activated when a person chooses an entry, not when code sets the index, so the
    // signal is sent by hand.
    emit textBox->activated(1);
    QCOMPARE(ListRows(list), (QStringList{u"Stop -1"_s, u"-------- -1"_s, u"Back -1"_s, u"Forward -1"_s}));
    QCOMPARE(requests.last(), 11);
}

// The tests defined after this line run as well: QtTest finds its slots through the class
// declaration, not by where their bodies stand.
TALIRO_TEST_MAIN(ToolbarTest)
namespace {

// The busy-icon band as far as the customisation page sees it; its requests
// go to a recorder.
class FakeBusyBar : public IAnimatedIconBar
{
public:
    bool Create(QWidget *, int) override { return true; }
    QWidget *Widget() override { return nullptr; }
    int SetSizeMode(int) override { return SizeSmall; }
    int GetSizeMode() const override { return SizeSmall; }
    // Just notes the position. ChosenPosition returns the same number.
    void SelectIcon(int choice) override { chosen = choice; }
    void ShowBusy(bool) override {}
    QStringList IconLabels() const override { return {}; }
    int ChosenPosition() const override { return chosen; }
    bool Save() override { return true; }
    QList<IconEntry> IconEntries() const override { return entries; }
    // Both the page's Apply and its Cancel write the list back through this method.
    void SetIconEntries(const QList<IconEntry> &list) override { entries = list; }
    // Messages the page sends to the bar's window end up in the recorder, where the tests read
    // them.
    Platform::Hwnd BarWindow() const override { return window.handle(); }

    // In bar order, with the person's own pictures ahead of the built-in icons. An entry with an
    // empty path is built in.
    QList<IconEntry> entries;
    // A position in the entries, not an id. -1 means that no icon is chosen.
    int chosen = -1;
    MessageRecorder window;
};

} // namespace

// Positions count the own pictures first. Without one, the globe is at 1. Adding a picture puts it
// ahead of the built-in icons and moves the globe to 2, so the same icon is then selected by
// another number.
void ToolbarTest::busyIconsOkKeepsTheIconInUse_data()
{
    QTest::addColumn<bool>("ownPicture");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("selected");
    QTest::newRow("built-in chosen from the bar") << false << 1 << QString() << -1 << 1;
    QTest::newRow("built-in chosen, a picture added") << false << 1 << "/pictures/mine.gif" << -1 << 2;
    QTest::newRow("own picture in use") << true << 0 << QString() << -1 << 0;
    QTest::newRow("own picture marked on the page") << true << 2 << QString() << 0 << 0;
    // With no choice to keep, the first icon is selected.
    QTest::newRow("none chosen") << false << -1 << QString() << -1 << 0;
}

// Customize Toolbar > OK chooses the icon the page's person marked, and
// otherwise keeps the one in use, however it was chosen.
void ToolbarTest::busyIconsOkKeepsTheIconInUse()
{
    QFETCH(bool, ownPicture);
    QFETCH(int, chosen);
    QFETCH(QString, added);
    QFETCH(int, marked);
    QFETCH(int, selected);
    FakeBusyBar bar;
    // The own picture takes position 0 and moves the spinner to 1 and the globe to 2.
    if (ownPicture)
        bar.entries.append({1, QString(), QStringLiteral("/pictures/own.gif")});
    bar.entries.append({100, QStringLiteral("spinner"), QString()});
    bar.entries.append({101, QStringLiteral("globe"), QString()});
    bar.chosen = chosen;
    CCustomizeBusyIconsDlg page(&bar);
    if (!added.isEmpty())
        page.AddPath(added);
    if (marked >= 0) {
        auto *list = page.findChild<QTreeWidget *>();
        list->setCurrentItem(list->topLevelItem(marked));
        page.SelectIcon();
    }
    // Forgets what marking a row sent, so that the check below sees the messages from Apply.
    bar.window.received.clear();
    page.Apply();
    QList<Platform::LParam> selections;
    for (const MessageRecorder::Received &message : bar.window.received) {
        if (message.msg == Message::AnimateBar::Bar && message.wParam == Message::WParamOf(Message::AnimateBar::Request::Select))
            selections.append(message.lParam);
    }
    // Comparing whole lists also proves that exactly one selection was sent.
    QCOMPARE(selections, QList<Platform::LParam>{Platform::LParam(selected)});
}

namespace {

// What the page asked of the bar, in order: "preview <path>", "use <n>", "band <n>".
QStringList BarRequests(FakeBusyBar &bar)
{
    QStringList requests;
    // Empties the record while reading it, so each call returns what has come in since the one
    // before.
    for (const MessageRecorder::Received &message : std::exchange(bar.window.received, {})) {
        if (message.msg != Message::AnimateBar::Bar)
            continue;
        if (message.wParam == Message::WParamOf(Message::AnimateBar::Request::Preview)) {
            // The lParam of a preview carries a string record, which is taken over here. Such a
            // message can be read once, and emptying the record above makes sure of that.
            const WinMsgCom::TakenRecord<ObjectWrapperEx::CStringEx> path(message.lParam);
            requests.append(u"preview "_s + path->GetString());
        } else {
            // Apart from previews, the page's requests carry a plain number. Any that is not a
            // selection is listed as "band".
            const bool select = message.wParam == Message::WParamOf(Message::AnimateBar::Request::Select);
            requests.append((select ? u"use "_s : u"band "_s) + QString::number(message.lParam));
        }
    }
    return requests;
}

// The first column shows " * " for the marked picture and a single space for the others.
QStringList Marks(const CCustomizeBusyIconsDlg &page)
{
    QStringList marks;
    for (int row = 0; row < page.List()->topLevelItemCount(); ++row)
        marks.append(page.List()->topLevelItem(row)->text(0));
    return marks;
}

// A negative row leaves the list without a current row.
void SelectRow(CCustomizeBusyIconsDlg &page, int row)
{
    page.List()->setCurrentItem(row < 0 ? nullptr : page.List()->topLevelItem(row));
}

// OK, Reset or Cancel of the stand-alone toolbar editor.
QPushButton *DialogButton(const CCustomizeToolbarDlg &dialog, int id)
{
    return qobject_cast<QPushButton *>(DialogTemplate::item(dialog.findChild<QDialogButtonBox *>(), id));
}

} // namespace

// The page lists only the person's own pictures; a mark follows its picture
// when a row above it goes, a removed mark passes to the first row (shown at
// once), and Apply numbers the pictures from 1 in row order, without labels,
// before the built-in icons.
void ToolbarTest::busyIconsMarkFollowsItsPicture()
{
    FakeBusyBar bar;
    // The ids are 2, 4, 6 and 8, so a renumbering from 1 shows up after Apply.
    for (int i = 1; i <= 4; ++i)
        bar.entries.append({i * 2, u"own %1"_s.arg(i), u"/pictures/%1.gif"_s.arg(i)});
    bar.entries.append({100, u"spinner"_s, QString()});
    bar.chosen = 0;
    CCustomizeBusyIconsDlg page(&bar);
    QSignalSpy modified(&page, &CCustomizeBusyIconsDlg::modified);
    QCOMPARE(page.Paths(), (QStringList{u"/pictures/1.gif"_s, u"/pictures/2.gif"_s, u"/pictures/3.gif"_s,
                                        u"/pictures/4.gif"_s}));
    QCOMPARE(Marks(page), (QStringList{u" * "_s, u" "_s, u" "_s, u" "_s}));

    SelectRow(page, 3);
    page.SelectIcon();
    QCOMPARE(page.MarkedRow(), 3);
    QCOMPARE(BarRequests(bar), QStringList{u"preview /pictures/4.gif"_s});
    // Row 1 is above the marked row 3, so the mark moves to row 2. It still belongs to the same
    // picture, and for that reason no new preview is sent.
    SelectRow(page, 1);
    page.Remove();
    QCOMPARE(page.MarkedRow(), 2);
    QCOMPARE(Marks(page), (QStringList{u" "_s, u" "_s, u" * "_s}));
    QVERIFY(BarRequests(bar).isEmpty());

    // The marked row goes: the first row takes the mark and is shown.
    SelectRow(page, 2);
    page.Remove();
    QCOMPARE(page.MarkedRow(), 0);
    QCOMPARE(Marks(page), (QStringList{u" * "_s, u" "_s}));
    QCOMPARE(BarRequests(bar), QStringList{u"preview /pictures/1.gif"_s});
    // One change for the mark and one for each of the two removals.
    QCOMPARE(modified.count(), 3);

    page.Apply();
    QList<QPair<int, QString>> kept;
    for (const IAnimatedIconBar::IconEntry &entry : bar.entries)
        kept.append({entry.id, entry.label + u'|' + entry.path});
    // Pictures 1 and 3 are left. Their ids 2 and 6 have become 1 and 2 and their labels are empty,
    // while the built-in icon keeps its id 100 and its label.
    QCOMPARE(kept, (QList<QPair<int, QString>>{{1, u"|/pictures/1.gif"_s}, {2, u"|/pictures/3.gif"_s},
                                               {100, u"spinner|"_s}}));
    QCOMPARE(BarRequests(bar), QStringList{u"use 0"_s});

    // The last row goes: nothing is marked any more.
    CCustomizeBusyIconsDlg single(&bar);
    // The new page starts with the two pictures just applied. Removing row 1 first leaves row 0
    // where it was.
    SelectRow(single, 1);
    single.Remove();
    SelectRow(single, 0);
    single.Remove();
    QCOMPARE(single.MarkedRow(), -1);
    QVERIFY(single.Paths().isEmpty());
}

// Remove and Select Icon without a selected row say so and change nothing;
// the page offers no Modify (it is neither shown nor usable).
void ToolbarTest::busyIconsAskForASelection()
{
    QStringList boxes;
    CMessageBox::SetAnswerHook([&boxes](const QString &text, int) {
        boxes.append(text);
        return IDOK;
    });
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    FakeBusyBar bar;
    bar.entries = {{1, QString(), u"/pictures/a.gif"_s}, {2, QString(), u"/pictures/b.gif"_s}};
    bar.chosen = 1;
    CCustomizeBusyIconsDlg page(&bar);
    QSignalSpy modified(&page, &CCustomizeBusyIconsDlg::modified);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The first three buttons must be visible and enabled, and Modify neither. The page is shown
    // beforehand because isVisible is false for children of a hidden window.
    for (const int id : {CCustomizeBusyIconsDlg::AddButton, CCustomizeBusyIconsDlg::RemoveButton,
                         CCustomizeBusyIconsDlg::SelectButton, CCustomizeBusyIconsDlg::ModifyButton}) {
        const QWidget *button = DialogTemplate::item(&page, id);
        const bool offered = id != CCustomizeBusyIconsDlg::ModifyButton;
        QVERIFY(button);
        QCOMPARE(button->isVisible(), offered);
        QCOMPARE(button->isEnabled(), offered);
    }
    SelectRow(page, -1);
    page.Remove();
    page.SelectIcon();
    // One box for each of the two calls, both with the same text.
    QCOMPARE(boxes, (QStringList{GetLangString(Text::SelectIconFirst), GetLangString(Text::SelectIconFirst)}));
    QCOMPARE(page.Paths(), (QStringList{u"/pictures/a.gif"_s, u"/pictures/b.gif"_s}));
    QCOMPARE(page.MarkedRow(), 1);
    // Neither call may reach the bar or mark the page as changed, and the mark stays on row 1.
    QVERIFY(BarRequests(bar).isEmpty());
    QCOMPARE(modified.count(), 0);
}

// Cancel after a preview and an added picture puts the bar's list, its
// chosen icon and its band back as they were when the page opened.
void ToolbarTest::busyIconsCancelPutsTheBarBack()
{
    FakeBusyBar bar;
    bar.entries = {{1, u"mine"_s, u"/pictures/a.gif"_s}, {100, u"spinner"_s, QString()}};
    bar.chosen = 1;
    CCustomizeBusyIconsDlg page(&bar);
    // The new picture follows the one already there, so it is at row 1.
    page.AddPath(u"/pictures/new.gif"_s);
    SelectRow(page, 1);
    page.SelectIcon();
    QCOMPARE(BarRequests(bar), QStringList{u"preview /pictures/new.gif"_s});
    // Empties the bar's list, so that the entries found after Cancel can come from nowhere but the
    // copy the page kept.
    bar.entries.clear();

    page.Cancel();
    QCOMPARE(bar.entries.size(), 2);
    QCOMPARE(bar.entries.at(0).path, u"/pictures/a.gif"_s);
    QCOMPARE(bar.entries.at(1).id, 100);
    // Position 1 is the spinner in the restored list, so the list has to be back for this number
    // to mean the same icon.
    QCOMPARE(BarRequests(bar), (QStringList{u"use 1"_s, u"band "_s + QString::number(IAnimatedIconBar::SizeSmall)}));
}

// The stand-alone toolbar editor: without a record it cancels at once;
// Reset asks first and, when agreed, asks its owner (9) and ends as OK.
void ToolbarTest::customizeDialogResetAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("agreed") << int(IDOK);
    QTest::newRow("not agreed") << int(IDCANCEL);
}

void ToolbarTest::customizeDialogResetAsksFirst()
{
    QFETCH(int, answer);
    QList<int> requests;
    const CCustomizeToolbarDlg::Owner owner = [&requests](int code, void *) {
        requests.append(code);
        return 0;
    };
    CCustomizeToolbarDlg none;
    // A null record ends the call as rejected, before the owner is asked for anything.
    QCOMPARE(none.RunModal(owner, nullptr), int(QDialog::Rejected));
    QVERIFY(requests.isEmpty());

    QStringList boxes;
    CMessageBox::SetAnswerHook([&boxes, answer](const QString &text, int) {
        boxes.append(text);
        return answer;
    });
    const auto unhook = qScopeGuard([] { CMessageBox::SetAnswerHook({}); });
    CustomizeToolbarParameter parameter;
    parameter.toolbar = {Button(Command::BackButton, false)};
    CCustomizeToolbarDlg dialog;
    bool stayed = false;
    // Queued before RunModal, which blocks until the dialog closes. If Reset was not agreed to,
    // the dialog is still open and has to be closed here.
    QTimer::singleShot(0, &dialog, [&] {
        DialogButton(dialog, CCustomizeToolbarDlg::ResetButton)->click();
        stayed = dialog.isVisible();
        if (stayed)
            dialog.reject();
    });
    const int result = dialog.RunModal(owner, &parameter);
    QCOMPARE(boxes, QStringList{GetLangString(Text::ResetToolbarQuestion)});
    QCOMPARE(stayed, answer != IDOK);
    QCOMPARE(result, answer == IDOK ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // The owner is asked once after an agreed reset and not at all otherwise. The reset is the
    // owner's work; the dialog just passes on the code.
    QCOMPARE(requests, answer == IDOK ? QList<int>{9} : QList<int>());
}

// OK hands over the label checks as the person left them; the next dialog
// opens where this one closed; the edits reach the owner as they are made.
void ToolbarTest::customizeDialogOkHandsOverLabelsAndPlace()
{
    QList<int> requests;
    const CCustomizeToolbarDlg::Owner owner = [&requests](int code, void *) {
        requests.append(code);
        return 0;
    };
    CustomizeToolbarParameter parameter;
    parameter.toolbar = {Button(Command::BackButton, false), Button(Command::ForwardButton, true)};
    parameter.available = {Button(Command::RefreshButton, false)};
    parameter.labels = {{Command::BackButton, u"Back"_s}, {Command::ForwardButton, u"Forward"_s}, {Command::RefreshButton, u"Stop"_s}};
    parameter.textOptions = {{20, u"labels per button"_s}, {21, u"no labels"_s}, {22, u"labels below"_s}};
    parameter.textRow = 2;
    CCustomizeToolbarDlg dialog;
    const QRect place(40, 50, 640, 480);
    QTimer::singleShot(0, &dialog, [&] {
        CToolbarListCtrl *list = dialog.Page()->ToolbarListCtrl();
        ClickCheckBox(list, 0);
        qobject_cast<QListWidget *>(DialogTemplate::item(dialog.Page(), CCustomizeToolbarPage::AvailableList))
            ->setCurrentRow(1);
        // With no row selected, the added button goes to the end of the toolbar list.
        list->Model().ClearSelection();
        qobject_cast<QPushButton *>(DialogTemplate::item(dialog.Page(), CCustomizeToolbarPage::AddButton))->click();
        // Moved before OK is pressed, as the place is kept from the moment the dialog closes.
        dialog.setGeometry(place);
        DialogButton(dialog, CCustomizeToolbarDlg::OkButton)->click();
    });
    QCOMPARE(dialog.RunModal(owner, &parameter), int(QDialog::Accepted));
    // Just the added button was reported while the dialog was open. The change of a label check is
    // found in the result instead.
    QCOMPARE(requests, QList<int>{5});
    QList<QPair<int, bool>> shown;
    for (const auto &button : dialog.Result().toolbar)
        shown.append({button.item.GetId(), button.item.IsShowLabel()});
    QCOMPARE(shown, (QList<QPair<int, bool>>{{Command::BackButton, true}, {Command::ForwardButton, true}, {Command::RefreshButton, false}}));

    // A new object, so the place must be kept outside the dialog that was closed.
    CCustomizeToolbarDlg next;
    QRect opened;
    QTimer::singleShot(0, &next, [&] {
        // Read while the dialog is open, because its place is set as it opens.
        opened = next.geometry();
        next.reject();
    });
    QCOMPARE(next.RunModal(owner, &parameter), int(QDialog::Rejected));
    QCOMPARE(opened, place);
}

#include "tst_toolbar.moc"
