/*
 * Drives the message box, the paged list of error messages and the transfer notice as a person
 * would, with real key presses and clicks, and compares what they show and answer. A message box
 * blocks its caller until it closes, so those tests hand a check to showAndCheck, which runs it
 * from inside the box's own event loop. The check copies what it sees into locals of the test,
 * ends the box, and the comparisons follow once ShowMsg has returned. The error list and the
 * notice do not block: Show returns at once and the test works on them directly. The error list's
 * auto-activate setting outlives a dialog, so it is put back after each test.
 */
#include "controls/CDownloadMessageDlg.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/windows/IWebWindows.h"
#include "tests/common/ButtonTexts.h"
#include "tests/common/StandInWebWindows.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/controls/DialogItems.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Runs check on the box once it is on screen, then shows it; the check must end it.
int showAndCheck(const std::function<void(CMessageBox *)> &check, const CMessageBox::Msg &msg, int style)
{
    // The timer has to be set before ShowMsg, which does not return while the box is open. A
    // timeout of 0 fires once an event loop runs, and that is the loop of the box. The function
    // object is copied into the timer, but what it captured by reference still belongs to the
    // calling test; that holds because the caller waits here until the box is gone.
    QTimer::singleShot(0, [check] {
        CMessageBox *box = CMessageBox::ActiveBox();
        QVERIFY(box);
        check(box);
    });
    return CMessageBox().ShowMsg(msg, style);
}

// Fills in the text alone. Caption, icon and link keep the defaults of Msg, so a test that needs
// one of them sets it on the returned copy.
CMessageBox::Msg textMsg(const QString &text)
{
    CMessageBox::Msg msg;
    msg.text = text;
    return msg;
}

// Gives the answers of the three buttons in the order of their ids, with 0 for a hidden one. A Yes
// No box gives {0, IDYES, IDNO}. The loop relies on the three ids being consecutive.
QList<int> shownResults(const CMessageBox *box)
{
    QList<int> results;
    for (int id = CMessageBox::IDC_BUTTON1; id <= CMessageBox::IDC_BUTTON3; ++id)
        results.append(box->Button(id)->isVisible() ? box->ButtonResult(id) : 0);
    return results;
}

// A window of 0 means the entry belongs to no window; the error list then disables its activate
// check box.
CErrorMsgDlg::MsgObj entry(const QString &text, Platform::Hwnd window = 0)
{
    CErrorMsgDlg::MsgObj msg;
    msg.text = text;
    msg.window = window;
    return msg;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order of
// declaration. A slot whose name ends in _data fills the table for the slot of the same name,
// which then runs once for each row.
class MessageBoxTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // Runs once before the tests. If the button texts cannot be loaded, the failed check makes Qt
    // Test skip the tests, so they do not run against buttons without their captions.
    void initTestCase() { QVERIFY(LoadButtonTexts()); }
    void cleanup();
    void styleChoosesButtonsIconAndEscape_data();
    void styleChoosesButtonsIconAndEscape();
    void boxText_data();
    void boxText();
    void scrollBarAfterFiveLineBreaks();
    void wrappedLinesCountAsShown_data();
    void wrappedLinesCountAsShown();
    void returnDoesNotClose();
    void returnClosesANotice();
    void questionTakesTheKeys_data();
    void questionTakesTheKeys();
    void questionShowsTheButtonReturnPresses();
    void givenIconAndCaption();
    void linkButton_data();
    void linkButton();
    void linkOpensPageThroughOwner();
    void errorListPagesNewestFirst();
    void errorListKeepsEntriesUntilShownAndClosed();
    void errorListScrollBarAndActivateBox();
    void transferNoticeTakesTheKeyboard();
};

// Runs after each test and each data row, also after a failed one. The setting is static, and
// errorListScrollBarAndActivateBox switches it off by clicking the check box; left off, it would
// reach dialogs made later.
void MessageBoxTest::cleanup()
{
    CErrorMsgDlg::SetAutoActivate(true);
}

// The buttons fill the slots from the right: a single OK sits in 607, two buttons take 606 and
// 607, three take them all. Escape gives the answer of the button in 607 in each of these rows,
// which is No for Yes No and Ignore for Abort Retry Ignore.
void MessageBoxTest::styleChoosesButtonsIconAndEscape_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<int>>("buttons"); // 605, 606, 607; 0 hidden
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("escape");
    QTest::newRow("OK, no icon bits") << MB_OK << QList<int>{0, 0, IDOK} << int(CMessageBox::InformationIcon) << IDOK;
    QTest::newRow("OK Cancel") << MB_OKCANCEL << QList<int>{0, IDOK, IDCANCEL} << int(CMessageBox::QuestionIcon)
                               << IDCANCEL;
    QTest::newRow("Abort Retry Ignore, error") << (MB_ABORTRETRYIGNORE | MB_ICONSTOP)
                                               << QList<int>{IDABORT, IDRETRY, IDIGNORE} << int(CMessageBox::ErrorIcon)
                                               << IDIGNORE;
    QTest::newRow("Yes No Cancel, warning") << (MB_YESNOCANCEL | MB_ICONEXCLAMATION)
                                            << QList<int>{IDYES, IDNO, IDCANCEL} << int(CMessageBox::WarningIcon)
                                            << IDCANCEL;
    QTest::newRow("Yes No without icon bits") << MB_YESNO << QList<int>{0, IDYES, IDNO}
                                              << int(CMessageBox::QuestionIcon) << IDNO;
    QTest::newRow("Retry Cancel, information") << (MB_RETRYCANCEL | MB_ICONINFORMATION)
                                               << QList<int>{0, IDRETRY, IDCANCEL}
                                               << int(CMessageBox::InformationIcon) << IDCANCEL;
    // The fallback affects the buttons but not the icon. Style 6 shows a lone OK like MB_OK, yet
    // without icon bits it gets the question icon, where MB_OK itself gets the information icon.
    QTest::newRow("button bits 6 act as OK") << 6 << QList<int>{0, 0, IDOK} << int(CMessageBox::QuestionIcon) << IDOK;
    QTest::newRow("button bits 15 act as OK") << 15 << QList<int>{0, 0, IDOK} << int(CMessageBox::QuestionIcon)
                                              << IDOK;
    QTest::newRow("question icon, default bits ignored") << (MB_OK | MB_ICONQUESTION | MB_DEFBUTTON2)
                                                         << QList<int>{0, 0, IDOK} << int(CMessageBox::QuestionIcon)
                                                         << IDOK;
}

void MessageBoxTest::styleChoosesButtonsIconAndEscape()
{
    QFETCH(int, style);
    QFETCH(QList<int>, buttons);
    QFETCH(int, icon);
    QFETCH(int, escape);
    // The static functions are asked first, then a live box with the same style, so the rule and
    // what the box does with it are held to the same row.
    QCOMPARE(CMessageBox::EscapeResult(style), escape);
    QCOMPARE(CMessageBox::StyleIcon(style), icon);
    QList<int> shown;
    // ShownIcon gives -1 for an icon supplied by the caller, so -2 cannot be mistaken for an
    // answer of the box if the check never ran.
    int shownIcon = -2;
    const int answer = showAndCheck(
        [&](CMessageBox *box) {
            shown = shownResults(box);
            shownIcon = box->ShownIcon();
            QTest::keyClick(box, Qt::Key_Escape);
        },
        textMsg(QStringLiteral("Question?")), style);
    QCOMPARE(shown, buttons);
    QCOMPARE(shownIcon, icon);
    QCOMPARE(answer, escape);
}

// Only a line feed without a carriage return before it is widened, so text that already has pairs
// does not get a second carriage return. A leading line feed has no character before it and is
// widened too. Where the name is removed, the spaces around it stay, which leaves one at the start
// and two in the middle.
void MessageBoxTest::boxText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("line feed becomes a pair") << "a\nb" << "a\r\nb";
    QTest::newRow("a pair stays a pair") << "a\r\nb\n" << "a\r\nb\r\n";
    QTest::newRow("leading line feed") << "\na" << "\r\na";
    QTest::newRow("old host's name goes") << "Internet Explorer cannot open Internet Explorer pages"
                                          << " cannot open  pages";
}

void MessageBoxTest::boxText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(CMessageBox::BoxText(text), shown);
}

// Tests both sides of the limit. Five breaks make six lines, the last one empty, and need no
// scroll bar; the sixth break brings it.
void MessageBoxTest::scrollBarAfterFiveLineBreaks()
{
    for (const int breaks : {5, 6}) {
        bool scrolls = false;
        showAndCheck(
            [&](CMessageBox *box) {
                scrolls = box->HasScrollBar();
                // With MB_OK the only button shown is in the third slot, so this is the click on
                // OK.
                box->Button(CMessageBox::IDC_BUTTON3)->click();
            },
            textMsg(QStringLiteral("line\n").repeated(breaks)), MB_OK);
        QCOMPARE(scrolls, breaks > 5);
    }
}

void MessageBoxTest::wrappedLinesCountAsShown_data()
{
    const QString sentence = QStringLiteral("The unusable file was kept as favorites-dbu.taldb.damaged in the data folder. ");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("five short lines") << "one\ntwo\nthree\nfour\nfive" << false;
    // Six repeats without a single line break: the scroll bar can only come from counting the
    // lines after wrapping.
    QTest::newRow("one paragraph of many lines") << sentence.repeated(6) << true;
    // Five lines whose long ones wrap: the box grows to show them whole, up
    // to eight lines; past them it scrolls.
    QTest::newRow("the last of five lines wraps") << QString(QStringLiteral("one\n\nthree\n\n") + sentence.repeated(2)) << false;
    QTest::newRow("update check failed")
        << QStringLiteral("The check for updates failed.\n\nThe updater could not start.\n\nThe update log has the "
                          "details: Tools, Options, Auto Update, View update log.")
        << false;
    // Four line breaks stay under the limit that scrollBarAfterFiveLineBreaks tests, so it is the
    // wrapped lines of the last paragraph that call for the scroll bar.
    QTest::newRow("five lines wrap past eight") << QString(QStringLiteral("one\n\nthree\n\n") + sentence.repeated(5)) << true;
    // A line that fits the box only while it has no scroll bar.
    QTest::newRow("restored session notice")
        << QStringLiteral("The previous session (\"default\") could not be read (it cannot be deciphered) and was "
                          "restored from its backup of 16 Dec 2026 15:53:10 (db-bk/default). Windows opened after "
                          "that backup are not in it.\n\nThe unusable file was kept as default.damaged in:\n"
                          "/tmp/home/data")
        << false;
}

// A person must be able to read every word: what the box cannot show whole
// it lets them scroll to.
void MessageBoxTest::wrappedLinesCountAsShown()
{
    QFETCH(QString, text);
    QFETCH(bool, scrolls);
    // These start with the values that make the test fail, so a check that never ran cannot pass
    // as a good result.
    bool scrollBar = !scrolls;
    bool wholeOrScrolls = false;
    bool sideways = true;
    showAndCheck(
        [&](CMessageBox *box) {
            auto *edit = qobject_cast<QPlainTextEdit *>(box->GetDlgItem(CMessageBox::IDC_TEXT));
            QVERIFY(edit);
            // textCursor returns a copy. Moving it to the end neither moves the cursor of the
            // widget nor scrolls the text, so the position measured below is the one the person
            // sees on opening.
            QTextCursor end = edit->textCursor();
            end.movePosition(QTextCursor::End);
            scrollBar = box->HasScrollBar();
            sideways = edit->horizontalScrollBar()->isVisible();
            // cursorRect is in the coordinates of the viewport. If the bottom of the last
            // character's line is above the lower edge, the whole text is on screen; if not, there
            // must be a scroll bar to reach the rest.
            wholeOrScrolls = scrollBar || edit->cursorRect(end).bottom() < edit->viewport()->height();
            box->Button(CMessageBox::IDC_BUTTON3)->click();
        },
        textMsg(text), MB_OK);
    QCOMPARE(scrollBar, scrolls);
    QVERIFY(wholeOrScrolls);
    // The text wraps: nothing is ever off to the side.
    QVERIFY(!sideways);
}

// Covers a question while the focus is in its text: neither Return nor Enter may pick an answer
// there. When a button has the focus, Return does press it, as questionTakesTheKeys shows.
void MessageBoxTest::returnDoesNotClose()
{
    bool stillOpen = false;
    const int answer = showAndCheck(
        [&](CMessageBox *box) {
            QWidget *text = box->GetDlgItem(CMessageBox::IDC_TEXT);
            text->setFocus();
            // Return goes to the text widget and Enter, the key of the number pad, to the box
            // itself, so both the child and the dialog have to leave the key without effect.
            QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClick(box, Qt::Key_Enter);
            stillOpen = box->isVisible() && CMessageBox::ActiveBox() == box;
            // In a Yes No box the second slot holds Yes, so IDYES below proves that the click
            // ended the box and not one of the keys.
            box->Button(CMessageBox::IDC_BUTTON2)->click();
        },
        textMsg(QStringLiteral("Sure?")), MB_YESNO);
    QVERIFY(stillOpen);
    QCOMPARE(answer, IDYES);
}

// A box with only OK asks nothing: Return closes it from the keyboard.
void MessageBoxTest::returnClosesANotice()
{
    bool closedByReturn = false;
    const int answer = showAndCheck(
        [&](CMessageBox *box) {
            QWidget *text = box->GetDlgItem(CMessageBox::IDC_TEXT);
            text->setFocus();
            QTest::keyClick(text, Qt::Key_Return);
            // Read straight after the key press, before the fallback click. Without that click a
            // box that ignored Return would stay open and ShowMsg would never return; with it the
            // test fails on closedByReturn instead of hanging. MB_ICONSTOP has no button bits,
            // which is the same as MB_OK.
            closedByReturn = !box->isVisible();
            if (!closedByReturn)
                box->Button(CMessageBox::IDC_BUTTON3)->click();
        },
        textMsg(QStringLiteral("Wrong password")), MB_ICONSTOP);
    QVERIFY(closedByReturn);
    QCOMPARE(answer, IDOK);
}

// The default bits count the buttons shown, not the slots. In a Yes No box Yes is in IDC_BUTTON2
// and No in IDC_BUTTON3, yet MB_DEFBUTTON2 means No.
void MessageBoxTest::questionTakesTheKeys_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("answer");
    QTest::newRow("Return: the first button without default bits") << MB_YESNOCANCEL << QList<int>{Qt::Key_Return}
                                                                   << IDYES;
    QTest::newRow("Return: the second when the style names it") << (MB_YESNO | MB_DEFBUTTON2)
                                                                << QList<int>{Qt::Key_Return} << IDNO;
    QTest::newRow("Enter of the number pad") << (MB_OKCANCEL | MB_DEFBUTTON2) << QList<int>{Qt::Key_Enter}
                                             << IDCANCEL;
    QTest::newRow("Space presses the button with the focus") << (MB_YESNO | MB_DEFBUTTON2)
                                                             << QList<int>{Qt::Key_Space} << IDNO;
    QTest::newRow("Tab, Return: the next button") << MB_YESNO << QList<int>{Qt::Key_Tab, Qt::Key_Return} << IDNO;
    // The focus starts on Cancel, the third button. Tab wraps round to Yes, and Space presses it.
    QTest::newRow("Tab from the last button to the first") << (MB_YESNOCANCEL | MB_DEFBUTTON3)
                                            << QList<int>{Qt::Key_Tab, Qt::Key_Space} << IDYES;
    // Each letter row expects an answer other than the default button's: No is the default here,
    // Yes in the next row and Abort in the last. A letter that merely pressed the focused button
    // would give the wrong answer.
    QTest::newRow("y: Yes, though No is the default") << (MB_YESNO | MB_DEFBUTTON2) << QList<int>{Qt::Key_Y} << IDYES;
    QTest::newRow("n: No") << MB_YESNOCANCEL << QList<int>{Qt::Key_N} << IDNO;
    QTest::newRow("r: Retry") << MB_ABORTRETRYIGNORE << QList<int>{Qt::Key_R} << IDRETRY;
}

// A question is answered from the keyboard as a person expects: the default
// button has the focus and shows it, Return and Space press the button with
// the focus, Tab steps to the next one and a button's first letter presses it.
void MessageBoxTest::questionTakesTheKeys()
{
    QFETCH(int, style);
    QFETCH(QList<int>, keys);
    QFETCH(int, answer);
    bool answered = false;
    const int shown = showAndCheck(
        [&](CMessageBox *box) {
            typeKeys(box, keys);
            answered = !box->isVisible();
            // Closes a box that the keys left open, so ShowMsg returns and the failure is reported
            // by the check on answered.
            if (!answered)
                box->reject();
        },
        textMsg(QStringLiteral("Delete this entry and everything in it?")), style);
    QVERIFY(answered);
    QCOMPARE(shown, answer);
}

// The person sees which button Return presses: it looks apart from the
// others when the box opens, and the look moves with Tab to the next one.
void MessageBoxTest::questionShowsTheButtonReturnPresses()
{
    QImage yesOpen, noOpen, yesAfterTab, noAfterTab;
    showAndCheck(
        [&](CMessageBox *box) {
            // A widget has the focus only while its window is active, so the test waits for that
            // before it asks hasFocus.
            QVERIFY(QTest::qWaitForWindowActive(box));
            QPushButton *yes = nullptr;
            QPushButton *no = nullptr;
            // Looks the buttons up by their answer rather than by slot, so the test does not
            // depend on where Yes and No are placed.
            for (int id = CMessageBox::IDC_BUTTON1; id <= CMessageBox::IDC_BUTTON3; ++id) {
                if (box->ButtonResult(id) == IDYES)
                    yes = box->Button(id);
                if (box->ButtonResult(id) == IDNO)
                    no = box->Button(id);
            }
            QVERIFY(yes && no);
            // MB_DEFBUTTON2 makes No the default. The picture must be taken only after the focus
            // has arrived, so this polls for it.
            QTRY_VERIFY(no->hasFocus());
            yesOpen = yes->grab().toImage();
            noOpen = no->grab().toImage();
            // No is the last button, so Tab wraps round to Yes. Afterwards there are two pictures
            // of each button, one with the focus and one without.
            typeKeys(box, {Qt::Key_Tab});
            QTRY_VERIFY(yes->hasFocus());
            yesAfterTab = yes->grab().toImage();
            noAfterTab = no->grab().toImage();
            box->reject();
        },
        textMsg(QStringLiteral("Delete this entry and everything in it?")), MB_YESNO | MB_DEFBUTTON2);
    // A null image means the check ended before it took a picture; that is reported here rather
    // than as two equal looks. Each button is then compared with itself, since Yes and No differ
    // by their captions anyway.
    QVERIFY(!noOpen.isNull());
    QVERIFY2(noOpen != noAfterTab, "No looks the same with and without the keyboard on it");
    QVERIFY2(yesOpen != yesAfterTab, "Yes looks the same with and without the keyboard on it");
}

void MessageBoxTest::givenIconAndCaption()
{
    CMessageBox::Msg msg = textMsg(QStringLiteral("Saved"));
    msg.caption = QStringLiteral("Shortcuts");
    // Takes an icon from the box's own list but passes it as the caller's. ShownIcon then reports
    // -1 and not the index of the error icon, and the question icon named by the style is not
    // used.
    msg.icon = CMessageBox::GetIconList().at(CMessageBox::ErrorIcon);
    QString title;
    int icon = 0;
    showAndCheck(
        [&](CMessageBox *box) {
            title = box->windowTitle();
            icon = box->ShownIcon();
            box->reject();
        },
        msg, MB_ICONQUESTION);
    // A message box puts its caption before the program's name. The error list does the reverse,
    // as errorListPagesNewestFirst expects.
    QCOMPARE(title, QStringLiteral("Shortcuts - ") + GetProgramCaption());
    QCOMPARE(icon, -1);
}

// The target alone decides whether the button appears. With a target and no label it is shown with
// an empty caption; with a label and no target it stays hidden.
void MessageBoxTest::linkButton_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("shown");
    QTest::newRow("target and label") << "Open folder" << "/tmp" << true;
    QTest::newRow("target without label") << "" << "/tmp" << true;
    QTest::newRow("label without target") << "Open folder" << "" << false;
}

void MessageBoxTest::linkButton()
{
    QFETCH(QString, label);
    QFETCH(QString, target);
    QFETCH(bool, shown);
    CMessageBox::Msg msg = textMsg(QStringLiteral("Saved"));
    msg.linkLabel = label;
    msg.linkTarget = target;
    // Starts as the opposite of what the row expects, so the comparison fails if the check never
    // ran.
    bool visible = !shown;
    QString caption;
    showAndCheck(
        [&](CMessageBox *box) {
            visible = box->Button(CMessageBox::IDC_LINK)->isVisible();
            caption = box->Button(CMessageBox::IDC_LINK)->text();
            box->reject();
        },
        msg, MB_OK);
    QCOMPARE(visible, shown);
    if (shown)
        QCOMPARE(caption, label);
}

// A link to a page opens it in a new web window through the windows' owner.
void MessageBoxTest::linkOpensPageThroughOwner()
{
    // Records the requests instead of opening windows, and answers true as if each had succeeded.
    // It is created before the box and lives to the end of the test, so it is there when the link
    // is clicked.
    struct Owner : StandInWebWindows
    {
        bool open(const OpenAddressRequest &request) override
        {
            requests.append(request);
            return true;
        }
        QList<OpenAddressRequest> requests;
    } owner;
    CMessageBox::Msg msg = textMsg(QStringLiteral("Updated"));
    msg.linkLabel = QStringLiteral("What is new");
    msg.linkTarget = QStringLiteral("https://example.org/new");
    msg.linkAction = CMessageBox::OpenUrl;
    showAndCheck(
        [&](CMessageBox *box) {
            box->Button(CMessageBox::IDC_LINK)->click();
            box->reject();
        },
        msg, MB_OK);
    // Comparing the whole list also proves that one click made exactly one request, with the
    // address unchanged and a new window as its target.
    const QList<OpenAddressRequest> expected{
        {QStringLiteral("https://example.org/new"), AddressKind::Unclassified, OpenTarget::NewWindow}};
    QCOMPARE(owner.requests, expected);
}

void MessageBoxTest::errorListPagesNewestFirst()
{
    CErrorMsgDlg dialog;
    QVERIFY(dialog.Show());
    const QString program = GetProgramCaption();
    dialog.AddMessage(entry(QStringLiteral("first")));
    // With a single entry the title has no counter, and there is nothing to page to, so the Next
    // button is disabled.
    QCOMPARE(dialog.windowTitle(), program);
    QVERIFY(!dialog.GetDlgItem(CErrorMsgDlg::IDC_NEXT)->isEnabled());
    CErrorMsgDlg::MsgObj second = entry(QStringLiteral("second"));
    second.caption = QStringLiteral("Feeds");
    dialog.AddMessage(second);
    // New entries go to the front: third is now at index 0, second at 1 and first at 2. The title
    // counts from 1, so index 0 of three entries reads 1 / 3, and an entry's own caption stands
    // between the program's name and the counter.
    dialog.AddMessage(entry(QStringLiteral("third")));
    QCOMPARE(dialog.ShownText(), QStringLiteral("third"));
    QCOMPARE(dialog.windowTitle(), program + QStringLiteral(" - 1 / 3"));
    QVERIFY(dialog.GetDlgItem(CErrorMsgDlg::IDC_NEXT)->isEnabled());

    dialog.OnNext();
    QCOMPARE(dialog.ShownText(), QStringLiteral("second"));
    QCOMPARE(dialog.windowTitle(), program + QStringLiteral(" - Feeds - 2 / 3"));
    dialog.OnNext();
    // Paging wraps at both ends. From index 1 the two steps go to 2 and then back to 0, and
    // OnPrevious from 0 lands on 2.
    dialog.OnNext();
    QCOMPARE(dialog.Index(), 0);
    QCOMPARE(dialog.ShownText(), QStringLiteral("third"));
    dialog.OnPrevious();
    QCOMPARE(dialog.Index(), 2);
    QCOMPARE(dialog.ShownText(), QStringLiteral("first"));
    // The oldest entry, at index 2, is on screen when this one arrives. The dialog leaves it and
    // jumps to the new entry at index 0.
    dialog.AddMessage(entry(QStringLiteral("fourth")));
    QCOMPARE(dialog.Index(), 0);
    QCOMPARE(dialog.ShownText(), QStringLiteral("fourth"));
}

void MessageBoxTest::errorListKeepsEntriesUntilShownAndClosed()
{
    CErrorMsgDlg dialog;
    // The dialog has not been shown yet. The entry must be kept and be on screen as soon as Show
    // is called.
    dialog.AddMessage(entry(QStringLiteral("while hidden")));
    QCOMPARE(dialog.Count(), 1);
    QVERIFY(dialog.Show());
    QCOMPARE(dialog.ShownText(), QStringLiteral("while hidden"));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.IsShown());
    // Closing empties the list, so the next Show starts with no entry and an empty text. Showing
    // an empty list is allowed and still returns true.
    QCOMPARE(dialog.Count(), 0);
    QVERIFY(dialog.Show());
    QCOMPARE(dialog.ShownText(), QString());
    // Here Return goes to the button with id 1 while it has the focus. Together with Escape above,
    // both ways of closing from the keyboard are covered.
    dialog.GetDlgItem(1)->setFocus();
    QTest::keyClick(dialog.GetDlgItem(1), Qt::Key_Return);
    QVERIFY(!dialog.IsShown());
}

void MessageBoxTest::errorListScrollBarAndActivateBox()
{
    CErrorMsgDlg dialog;
    QVERIFY(dialog.Show());
    auto *box = qobject_cast<QCheckBox *>(dialog.GetDlgItem(CErrorMsgDlg::IDC_AUTO_ACTIVATE));
    QVERIFY(box && box->isVisible());
    QVERIFY(box->isChecked());
    // The limit is one higher than in the message box: six line breaks fit without a scroll bar
    // here, and the seventh brings it.
    dialog.AddMessage(entry(QStringLiteral("line\r\n").repeated(6)));
    QVERIFY(!dialog.HasScrollBar());
    QVERIFY(!box->isEnabled());
    // The new entry goes to the front and is the one shown. It names a window, which enables the
    // check box; the entry before it had none.
    dialog.AddMessage(entry(QStringLiteral("line\r\n").repeated(7), 12345));
    QVERIFY(dialog.HasScrollBar());
    QVERIFY(box->isEnabled());
    // The box was checked, so the click clears it, and the shared setting has to follow at once
    // without the dialog being closed. cleanup switches it on again.
    box->click();
    QVERIFY(!CErrorMsgDlg::IsAutoActivate());
}

// The notice of a finished download comes while the link that started it
// still has the focus: it takes the keyboard, so Return closes the notice
// and does not reach the page to fetch the file again.
void MessageBoxTest::transferNoticeTakesTheKeyboard()
{
    QWidget page;
    auto *link = new QLineEdit(&page);
    // Stands for following the link: the line edit emits returnPressed when Return reaches it, so
    // the count shows whether the key got through to the page.
    QSignalSpy followed(link, &QLineEdit::returnPressed);
    page.show();
    page.activateWindow();
    link->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&page));
    // The starting point has to be certain: if the link did not have the focus first, the test
    // could not show that the notice takes it away.
    QTRY_COMPARE(QApplication::focusWidget(), link);

    CDownloadMessageDlg notice(&page, true);
    QVERIFY(notice.Show());
    CDownloadMessageDlg::MsgObj2 done;
    done.text = QStringLiteral("Download complete: report.txt\r\n");
    notice.AddMessage(done);
    QVERIFY(QTest::qWaitForWindowActive(&notice));
    QTRY_COMPARE(QApplication::focusWidget(), notice.GetDlgItem(1));
    // Sent to whichever widget has the focus, as a real keyboard would do, and not to the notice
    // by name. The notice must be gone afterwards and the count for the link must still be 0.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QVERIFY(!notice.IsShown());
    QCOMPARE(followed.count(), 0);
}

// The class with Q_OBJECT is declared in this .cpp file and not in a header, so the moc file is
// included below, after the class it describes.
TALIRO_TEST_MAIN(MessageBoxTest)
#include "tst_messagebox.moc"
