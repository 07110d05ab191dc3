/*
 * Runs the program's small question and input dialogs as a user would and checks what they return.
 * Because such a dialog blocks its caller until it is answered, each test first hands whenShown a
 * function that acts on the open dialog, then makes the call that opens it. That function copies
 * what it sees into locals, and the checks follow once the dialog has closed. The string list does
 * not block; it reports to a receiver, which records the calls, and the last test shows the combo
 * box passing such a report on to its owner.
 */
#include "controls/C2EditInput.h"
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/COverrideAllDlg.h"
#include "controls/CSingleEditDlg.h"
#include "controls/CStringListDlg.h"
#include "controls/CTalComboBox.h"
#include "controls/CTalListCtrl.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "tests/common/ButtonTexts.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/controls/DialogItems.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QLineEdit *edit(QWidget *dialog, int id)
{
    // Null if the id belongs to something other than a line edit, so ids must be those of the
    // dialog given.
    return qobject_cast<QLineEdit *>(DialogTemplate::item(dialog, id));
}

// Keeps what a string list tells its receiver.
struct Receiver : ITalInterface
{
    // Takes data as a pointer to a QString and copies the text at once, so the sender's string
    // need not outlive the call. A sender passing anything else, or null, cannot be used with this
    // receiver.
    int Invoke(int sender, int code, void *data) override
    {
        calls.append({sender, code, *static_cast<QString *>(data)});
        return 0;
    }

    struct Call
    {
        int sender;
        int code;
        QString text;
    };
    // In order of arrival, so last() is the newest report; it needs at least one call to have come
    // in.
    QList<Call> calls;
};

} // namespace

class InputDialogsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    // A failure here makes Qt Test skip all the tests of the class.
    void initTestCase() { QVERIFY(LoadButtonTexts()); }
    // Runs after each test, even a failed one. The hook set below refers to a local of its test
    // and must not stay in place once that test has returned.
    void cleanup() { CMessageBox::SetAnswerHook({}); }
    void overrideResults_data();
    void overrideResults();
    void overrideIgnoresEscapeAndClose();
    void overrideTakesTheKeys_data();
    void overrideTakesTheKeys();
    void overrideWithoutToAll();
    void overrideScrollBar();
    void overrideLongTextReadable_data();
    void overrideLongTextReadable();
    void singleEditReturnsText();
    void singleEditDisabledKeepsText();
    void twoEditsReturnBothTexts();
    void nameRefusesForbiddenCharacters();
    void nameEmpty_data();
    void nameEmpty();
    void nameUseDefaultGreysTheField();
    void stringListReports();
    void comboBoxOpensTheStringList();
};

void InputDialogsTest::overrideResults_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("result");
    // The results are written as bare numbers, so a change in the order of the dialog's result
    // values shows up here.
    QTest::newRow("yes to all") << int(COverrideAllDlg::IDC_YES_TO_ALL) << 0;
    QTest::newRow("yes") << int(COverrideAllDlg::IDC_YES) << 1;
    QTest::newRow("no") << int(COverrideAllDlg::IDC_NO) << 2;
    QTest::newRow("no to all") << int(COverrideAllDlg::IDC_NO_TO_ALL) << 3;
    QTest::newRow("cancel") << int(COverrideAllDlg::IDC_CANCEL) << 4;
}

void InputDialogsTest::overrideResults()
{
    QFETCH(int, button);
    QFETCH(int, result);
    // Has to come before the call below, which does not return until a button is pressed.
    whenShown([button](QWidget *dialog) { click(dialog, button); });
    QCOMPARE(ShowOverrideAllDlg(QStringLiteral("Download"), QStringLiteral("a.txt"), true), result);
}

void InputDialogsTest::overrideIgnoresEscapeAndClose()
{
    bool open = false;
    QString title;
    whenShown([&](QWidget *dialog) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        dialog->close();
        // Read after both attempts and before the click, the one moment that tells whether the
        // dialog withstood them.
        open = dialog->isVisible();
        title = dialog->windowTitle();
        click(dialog, COverrideAllDlg::IDC_YES);
    });
    COverrideAllDlg dialog;
    // Yes as the answer also shows that neither Escape nor close left a result of its own behind.
    QCOMPARE(dialog.Show(QStringLiteral("Upload"), QStringLiteral("b.txt\nexists"), true), int(COverrideAllDlg::Yes));
    QVERIFY(open);
    QCOMPARE(title, GetProgramCaption() + QStringLiteral(" - Upload"));
}

void InputDialogsTest::overrideTakesTheKeys_data()
{
    QTest::addColumn<bool>("toAll");
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<int>("result");
    // No has the focus when the dialog opens, and the Tab rows count from there: forward to No To
    // All, back to Yes.
    QTest::newRow("Return: No, which has the focus") << true << QList<int>{Qt::Key_Return} << int(COverrideAllDlg::No);
    QTest::newRow("Space: No") << true << QList<int>{Qt::Key_Space} << int(COverrideAllDlg::No);
    QTest::newRow("Tab, Return: No To All") << true << QList<int>{Qt::Key_Tab, Qt::Key_Return}
                                            << int(COverrideAllDlg::NoToAll);
    QTest::newRow("Shift+Tab, Return: Yes") << true << QList<int>{Qt::Key_Backtab, Qt::Key_Return}
                                            << int(COverrideAllDlg::Yes);
    // With the to-all buttons hidden, Tab passes over No To All and lands on Cancel.
    QTest::newRow("without the to-all buttons, Tab goes on to Cancel")
        << false << QList<int>{Qt::Key_Tab, Qt::Key_Enter} << int(COverrideAllDlg::Cancel);
    QTest::newRow("c: Cancel") << true << QList<int>{Qt::Key_C} << int(COverrideAllDlg::Cancel);
    // With the to-all buttons shown, y would fit both Yes and Yes To All; hiding them leaves one
    // match.
    QTest::newRow("y without the to-all buttons: Yes") << false << QList<int>{Qt::Key_Y} << int(COverrideAllDlg::Yes);
}

// The question is answered from the keyboard: the button with the focus
// shows it and takes Return; a letter names a button when only one starts with it.
void InputDialogsTest::overrideTakesTheKeys()
{
    QFETCH(bool, toAll);
    QFETCH(QList<int>, keys);
    QFETCH(int, result);
    bool answered = false;
    whenShown([&](QWidget *dialog) {
        typeKeys(dialog, keys);
        answered = !dialog->isVisible();
        // If the keys did nothing, this click still ends the dialog, so the test fails instead of
        // hanging. Yes To All is not the expected result of any row.
        if (!answered)
            click(dialog, COverrideAllDlg::IDC_YES_TO_ALL);
    });
    const int answer = ShowOverrideAllDlg(QStringLiteral("Downloading File"), QStringLiteral("a.txt"), toAll);
    QVERIFY(answered);
    QCOMPARE(answer, result);
}

void InputDialogsTest::overrideWithoutToAll()
{
    QList<bool> shown;
    whenShown([&](QWidget *dialog) {
        // The order of the ids is the order of the expected list below: the first and fourth are
        // the to-all buttons.
        for (const int id : {COverrideAllDlg::IDC_YES_TO_ALL, COverrideAllDlg::IDC_YES, COverrideAllDlg::IDC_NO,
                             COverrideAllDlg::IDC_NO_TO_ALL, COverrideAllDlg::IDC_CANCEL})
            shown.append(DialogTemplate::item(dialog, id)->isVisible());
        click(dialog, COverrideAllDlg::IDC_NO);
    });
    QCOMPARE(ShowOverrideAllDlg(QStringLiteral("Copy"), QStringLiteral("c.txt"), false), int(COverrideAllDlg::No));
    QCOMPARE(shown, (QList<bool>{false, true, true, false, true}));
}

void InputDialogsTest::overrideScrollBar()
{
    // The two sides of the limit: five repeats of the line must do without a scroll bar, six must
    // bring it.
    for (const int lines : {5, 6}) {
        COverrideAllDlg dialog;
        bool scrolls = false;
        whenShown([&](QWidget *shown) {
            // The cast holds because the widget handed over is the dialog built just above.
            scrolls = static_cast<COverrideAllDlg *>(shown)->HasScrollBar();
            click(shown, COverrideAllDlg::IDC_CANCEL);
        });
        dialog.Show(QStringLiteral("Copy"), QStringLiteral("line\n").repeated(lines), true);
        QCOMPARE(scrolls, lines > 5);
    }
}

void InputDialogsTest::overrideLongTextReadable_data()
{
    const QString folder = QStringLiteral("/home/person/Downloads/a folder with a rather long name/");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<bool>("scrolls");
    QTest::newRow("short name") << "a.txt" << false;
    // The test adds a blank line and the question, so three lines of name make five in all, the
    // most that fits without scrolling.
    QTest::newRow("five lines") << "first\nsecond\nthird" << false;
    QTest::newRow("long path") << QString(folder.repeated(4) + QStringLiteral("page.html")) << true;
    // With no space to break at, the address has to be broken inside a word to stay within the
    // text's width.
    QTest::newRow("long address without spaces")
        << QString(QStringLiteral("https://downloads.example.test/get?") + QStringLiteral("part=abcdefgh&").repeated(30))
        << true;
}

// The question comes after the name: however long the name, a person must
// be able to read it.
void InputDialogsTest::overrideLongTextReadable()
{
    QFETCH(QString, fileName);
    QFETCH(bool, scrolls);
    // Starts as the opposite of what is expected, so the test cannot pass if the function below
    // never ran.
    bool scrollBar = !scrolls;
    bool readable = false;
    whenShown([&](QWidget *shown) {
        scrollBar = static_cast<COverrideAllDlg *>(shown)->HasScrollBar();
        // Measured before the click, while the dialog is still open and laid out.
        readable = lastLineReadable(shown, COverrideAllDlg::IDC_TEXT);
        click(shown, COverrideAllDlg::IDC_CANCEL);
    });
    // Laid out as a download asks it: the name, a blank line, the question.
    const QString text = fileName + QStringLiteral("\n\nThis file already exists. Replace it?");
    COverrideAllDlg dialog;
    // Cancel is what the function clicked, so the dialog was ended by it and by nothing earlier.
    QCOMPARE(dialog.Show(QStringLiteral("Download"), text, true), int(COverrideAllDlg::Cancel));
    QCOMPARE(scrollBar, scrolls);
    QVERIFY(readable);
}

void InputDialogsTest::singleEditReturnsText()
{
    CSingleEditDlg::Option1 option;
    option.caption = QStringLiteral("Add site");
    option.prompt = QStringLiteral("Site:");
    option.text = QStringLiteral("old.test");
    CSingleEditDlg dialog;
    dialog.SetOption(option);
    QString prompt;
    // Nothing is checked inside: a failing QCOMPARE would return from this function alone, leaving
    // the dialog open and the test waiting.
    whenShown([&](QWidget *shown) {
        prompt = qobject_cast<QLabel *>(DialogTemplate::item(shown, CSingleEditDlg::IDC_PROMPT))->text();
        edit(shown, CSingleEditDlg::IDC_EDIT)->setText(QStringLiteral("new.test"));
        // Item 1 is the OK button and item 2 is Cancel, giving IDOK and IDCANCEL.
        click(shown, 1);
    });
    QCOMPARE(dialog.DoModal(), IDOK);
    QCOMPARE(prompt, QStringLiteral("Site:"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Add site"));
    // The text typed in the dialog comes back through the option, replacing the "old.test" that
    // went in.
    QCOMPARE(dialog.GetOption().text, QStringLiteral("new.test"));
}

void InputDialogsTest::singleEditDisabledKeepsText()
{
    CSingleEditDlg::Option1 option;
    option.text = QStringLiteral("fixed");
    // A disabled field still hands its text back on OK rather than an empty one.
    option.editEnabled = false;
    CSingleEditDlg dialog;
    dialog.SetOption(option);
    bool enabled = true;
    whenShown([&](QWidget *shown) {
        enabled = edit(shown, CSingleEditDlg::IDC_EDIT)->isEnabled();
        click(shown, 1);
    });
    QCOMPARE(dialog.DoModal(), IDOK);
    QVERIFY(!enabled);
    QCOMPARE(dialog.GetOption().text, QStringLiteral("fixed"));

    // The same dialog object is opened a second time, now answered with Cancel.
    whenShown([](QWidget *shown) { click(shown, 2); });
    QCOMPARE(dialog.DoModal(), IDCANCEL);
}

void InputDialogsTest::twoEditsReturnBothTexts()
{
    C2EditInput::Option2 option;
    option.text = QStringLiteral("Name");
    option.secondText = QStringLiteral("Agent");
    // Only the second field is locked, so the first can change while the second must return as it
    // was given.
    option.secondEnabled = false;
    C2EditInput dialog;
    dialog.SetOption(option);
    bool secondEnabled = true;
    whenShown([&](QWidget *shown) {
        secondEnabled = edit(shown, C2EditInput::IDC_EDIT2)->isEnabled();
        edit(shown, C2EditInput::IDC_EDIT)->setText(QStringLiteral("New name"));
        click(shown, 1);
    });
    QCOMPARE(dialog.DoModal(), IDOK);
    QVERIFY(!secondEnabled);
    QCOMPARE(dialog.GetOption().text, QStringLiteral("New name"));
    QCOMPARE(dialog.GetOption().secondText, QStringLiteral("Agent"));
}

void InputDialogsTest::nameRefusesForbiddenCharacters()
{
    QStringList told;
    // Answers the message box in place of a user. The comma first records the text, then gives
    // IDOK as the result.
    CMessageBox::SetAnswerHook([&](const QString &text, int) { return told.append(text), IDOK; });
    CNameInputDlg dialog;
    // The arguments are the forbidden characters, the message for them, whether an empty name is
    // allowed, and whether the use-default choice is offered.
    dialog.SetCheckOption(QStringLiteral("\\/:*?\"<>|"), QStringLiteral("Not a file name"), false, false);
    bool stayed = false;
    whenShown([&](QWidget *shown) {
        edit(shown, CNameInputDlg::IDC_NAME)->setText(QStringLiteral("a:b"));
        click(shown, 1);
        // OK with "a:b" must leave the dialog open for another try; the second OK, with "ab",
        // closes it.
        stayed = shown->isVisible();
        edit(shown, CNameInputDlg::IDC_NAME)->setText(QStringLiteral("ab"));
        click(shown, 1);
    });
    QCOMPARE(dialog.Show(QStringLiteral("New folder"), QStringLiteral("Name:"), QString()), IDOK);
    QVERIFY(stayed);
    // Exactly one message: the refused name caused it and the accepted one did not.
    QCOMPARE(told, QStringList{QStringLiteral("Not a file name")});
    QCOMPARE(dialog.GetName(), QStringLiteral("ab"));

    // Without forbidden characters any name passes.
    CNameInputDlg open;
    whenShown([](QWidget *shown) {
        edit(shown, CNameInputDlg::IDC_NAME)->setText(QStringLiteral("a:b"));
        click(shown, 1);
    });
    QCOMPARE(open.Show(QString(), QString(), QString()), IDOK);
    QCOMPARE(open.GetName(), QStringLiteral("a:b"));
}

void InputDialogsTest::nameEmpty_data()
{
    QTest::addColumn<bool>("allowEmpty");
    QTest::addColumn<int>("result");
    // With an empty name not allowed, OK closes the dialog all the same, but the caller gets
    // IDCANCEL.
    QTest::newRow("empty refused as cancel") << false << IDCANCEL;
    QTest::newRow("empty allowed") << true << IDOK;
}

void InputDialogsTest::nameEmpty()
{
    QFETCH(bool, allowEmpty);
    QFETCH(int, result);
    CNameInputDlg dialog;
    dialog.SetName(QStringLiteral("old"));
    dialog.SetCheckOption(QString(), QString(), allowEmpty, false);
    whenShown([](QWidget *shown) {
        edit(shown, CNameInputDlg::IDC_NAME)->clear();
        click(shown, 1);
    });
    QCOMPARE(dialog.Show(QString(), QString(), QString()), result);
}

void InputDialogsTest::nameUseDefaultGreysTheField()
{
    CNameInputDlg dialog;
    // Set before the dialog opens, so the field starts disabled; clicking the box once turns the
    // default off and frees the field.
    dialog.SetUseDefault(true);
    dialog.SetCheckOption(QString(), QString(), true, true);
    bool enabledFirst = true;
    bool enabledAfter = false;
    whenShown([&](QWidget *shown) {
        enabledFirst = edit(shown, CNameInputDlg::IDC_NAME)->isEnabled();
        click(shown, CNameInputDlg::IDC_USE_DEFAULT);
        enabledAfter = edit(shown, CNameInputDlg::IDC_NAME)->isEnabled();
        click(shown, 2);
    });
    QCOMPARE(dialog.Show(QString(), QString(), QStringLiteral("Is use default")), IDCANCEL);
    QVERIFY(!enabledFirst);
    QVERIFY(enabledAfter);
    // The dialog was cancelled, yet the changed check box is kept: Cancel does not bring the old
    // setting back.
    QVERIFY(!dialog.IsUseDefault());
}

void InputDialogsTest::stringListReports()
{
    const QStringList strings{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")};
    Receiver receiver;
    CStringListDlg list;
    // The 7 is the sender number that comes back with the reports, which lets one receiver tell
    // several lists apart.
    QVERIFY(list.Open(7, &receiver, &strings, false, QRect(10, 10, 200, 80)));
    QVERIFY(list.IsOpen());
    QCOMPARE(list.GetItemString(1), QStringLiteral("beta"));
    // An index past the end gives an empty text, not an error.
    QCOMPARE(list.GetItemString(5), QString());
    QWidget *view = list.List();

    // Releasing a key with nothing selected tells an empty text.
    QTest::keyRelease(view, Qt::Key_A);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::KeyReleased));
    QCOMPARE(receiver.calls.last().text, QString());

    QVERIFY(list.SelectItem(2));
    // Down on the last row has nowhere to go: the list reports Leave and keeps its selection, so
    // the receiver can take the focus back.
    QTest::keyPress(view, Qt::Key_Down);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::Leave));
    QCOMPARE(list.GetSelection(), 2);
    QTest::keyRelease(view, Qt::Key_Down);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::KeyReleased));
    QCOMPARE(receiver.calls.last().text, QStringLiteral("gamma"));

    QVERIFY(list.SelectItem(0));
    // The same at the other end, with Up on the first row.
    QTest::keyPress(view, Qt::Key_Up);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::Leave));
    QCOMPARE(list.GetSelection(), 0);
    QTest::keyPress(view, Qt::Key_Escape);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::Leave));
    // Escape is reported as Leave and nothing more; whether the list closes is left to the
    // receiver.
    QVERIFY(list.IsOpen());

    // Row 0 is still selected after the keys above, so Return reports "alpha".
    QTest::keyPress(view, Qt::Key_Return);
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::Chosen));
    QCOMPARE(receiver.calls.last().text, QStringLiteral("alpha"));
    QCOMPARE(receiver.calls.last().sender, 7);

    const QRect second = list.List()->visualItemRect(list.List()->topLevelItem(1));
    // The right button chooses too, and the row under the pointer counts, not the selected one.
    // The click goes to the viewport because visualItemRect gives viewport coordinates.
    QTest::mouseClick(list.List()->viewport(), Qt::RightButton, {}, second.center());
    QCOMPARE(receiver.calls.last().code, int(CStringListDlg::Chosen));
    QCOMPARE(receiver.calls.last().text, QStringLiteral("beta"));

    QVERIFY(list.DeleteItem(0));
    QVERIFY(!list.DeleteItem(9));
    // The rows after a deleted one move up, so "beta" is now at 0; the refused index 9 changed
    // nothing.
    QCOMPARE(list.GetItemString(0), QStringLiteral("beta"));
    QCOMPARE(list.Invoke(0, 0, nullptr), 1);
    QVERIFY(list.Close());
    QVERIFY(!list.IsOpen());
}

// The combo box's list is the program's string list under the box; a
// chosen text becomes the box's choice and reaches its owner, Escape only
// closes the list.
void InputDialogsTest::comboBoxOpensTheStringList()
{
    Receiver owner;
    CTalComboBox box;
    // Sender 9 and code 2 are the box's own, and the owner gets these instead of the numbers the
    // list uses.
    box.Setup(&owner, 9, 2);
    QVERIFY(box.SetItems({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}));
    box.show();
    box.showPopup();
    CStringListDlg *list = box.DropList();
    QVERIFY(list);
    QVERIFY(list->IsOpen());
    QCOMPARE(list->GetItemString(2), QStringLiteral("gamma"));
    // The list is placed in screen coordinates, so the box's bottom edge is mapped to the screen
    // before comparing.
    QVERIFY(list->geometry().top() >= box.mapToGlobal(QPoint(0, box.height())).y());

    QTest::keyPress(list->List(), Qt::Key_Escape);
    QVERIFY(!list->IsOpen());
    // The list's Leave report ends at the box and does not reach the owner.
    QVERIFY(owner.calls.isEmpty());

    box.showPopup();
    // The pointer taken at the first opening is used again, so the box must keep the same list
    // between popups.
    QVERIFY(list->SelectItem(1));
    QTest::keyPress(list->List(), Qt::Key_Return);
    QVERIFY(!list->IsOpen());
    QCOMPARE(box.currentText(), QStringLiteral("beta"));
    // One choice means one call: a second would mean that the box also passes on other reports or
    // tells its owner twice.
    QCOMPARE(owner.calls.size(), 1);
    QCOMPARE(owner.calls.first().sender, 9);
    QCOMPARE(owner.calls.first().code, 2);
    QCOMPARE(owner.calls.first().text, QStringLiteral("beta"));
}

TALIRO_TEST_MAIN(InputDialogsTest)
#include "tst_inputdialogs.moc"
