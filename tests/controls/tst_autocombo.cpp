/*
 * Types, clicks and turns the wheel in a combo box that suggests and completes addresses, and
 * checks its text, its drop-down and the signals it sends. Most tests build a Host, wait until
 * ready() says that the edit has the focus, add items, and then send keys to the edit; rows()
 * reads back the suggestions. Later tests take the focus away through FocusAway to see whose text
 * the edit keeps, the person's or the program's. The last three turn to CTalComboBox, which keeps
 * a list without repeats and reports choices to an owner.
 */
#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CDropListBox.h"
#include "controls/CDropWnd.h"
#include "controls/CTalComboBox.h"
#include "controls/CTalEditCtrl.h"
#include "controls/ITalInterface.h"
#include "tests/common/PaintWatch.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using Combo = CAutoComboBoxCtrl;
using namespace Qt::StringLiterals;

class AutoComboTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void suggestions_data();
    void suggestions();
    void typingOnKeepsTheSuggestionWindow();
    void closedSuggestionsOpenAgainInTheirWindow();
    void inlineCompletion();
    void backspaceStopsCompletion();
    void enterChoosesHighlightedSuggestion();
    void enterWithoutRowGoesOn();
    void escapeClosesOrIsSwallowed();
    void upDownOpenThenStep();
    void textChangeNotifies();
    void itemRules();
    void wheelStepsOnceForTwoHalfNotches();
    void shownTextAgainPaintsNothing_data();
    void shownTextAgainPaintsNothing();
    void personsTextOutlastsTheProgramsText_data();
    void personsTextOutlastsTheProgramsText();
    void typingGoesOnWhereTheWindowWasLeft_data();
    void typingGoesOnWhereTheWindowWasLeft();
    void extendedComboKeepsOneOfEachText_data();
    void extendedComboKeepsOneOfEachText();
    void extendedComboListOperations();
    void extendedComboTellsItsOwner();

private:
    // A shown window with one combo box in it. The id 1201 comes back in the arguments of the
    // changed signal, so the tests compare against it.
    struct Host
    {
        QWidget window;
        Combo *combo;
        explicit Host(int flags = Combo::ACBS_SUGGEST)
        {
            window.resize(300, 80);
            combo = new Combo(Combo::CBS_DROPDOWN | Combo::CBS_AUTOHSCROLL, &window, 1201);
            combo->setGeometry(10, 10, 200, 24);
            // Takes no style away and adds the given ones; a test that passes 0 gets a box that
            // neither suggests nor completes.
            combo->ModifyCtrlStyle(0, flags);
            combo->SetMaxVisibleItems(10);
            window.show();
            window.activateWindow();
            combo->Edit()->setFocus();
        }
        // Keys reach the edit as they would from a person only once the window is active, and the
        // window system may take a while for that. Call it before the first key.
        bool ready() { return QTest::qWaitForWindowActive(&window) && combo->Edit()->hasFocus(); }
        void add(const QStringList &items)
        {
            for (const QString &item : items)
                combo->AddString(item);
        }
    };
    // A box without an open drop-down gives an empty list. That includes one whose window is kept
    // hidden for later use, since DropWindow() is null then too.
    static QStringList rows(const Combo *combo)
    {
        QStringList texts;
        if (!combo->DropWindow())
            return texts;
        for (const ListItem &item : combo->DropWindow()->Items())
            texts << item.text;
        return texts;
    }
};

void AutoComboTest::suggestions_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QStringList>("noComplete");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    const QStringList items{QStringLiteral("abc"), QStringLiteral("xabcx"), QStringLiteral("ABCD"),
                            QStringLiteral("abcdef")};
    QTest::newRow("two characters give none") << items << QStringList() << "ab" << QStringList();
    QTest::newRow("contains, case-sensitive, not the exact item")
        << items << QStringList() << "abc" << QStringList{QStringLiteral("abcdef"), QStringLiteral("xabcx")};
    const QStringList web{QStringLiteral("https://example.com/xyzzy"), QStringLiteral("http://xyz.org")};
    const QStringList prefixes{QStringLiteral("http://"), QStringLiteral("https://")};
    QTest::newRow("prefix stripped: two letters") << web << prefixes << "http://xy" << QStringList();
    QTest::newRow("prefix stripped on both sides")
        << web << prefixes << "http://xyz"
        << QStringList{QStringLiteral("http://xyz.org"), QStringLiteral("https://example.com/xyzzy")};
}

void AutoComboTest::suggestions()
{
    QFETCH(QStringList, items);
    QFETCH(QStringList, noComplete);
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    Host host;
    QVERIFY(host.ready());
    host.combo->SetNoCompleteList(noComplete);
    // Unsorted control: items stay in the order added, suggestions too.
    QStringList sorted = items;
    // QString compares by character code, so capitals come first: ABCD, abc, abcdef, xabcx. The
    // expected rows follow this order.
    std::sort(sorted.begin(), sorted.end());
    host.add(sorted);
    QSignalSpy notes(host.combo, &Combo::notify);
    QTest::keyClicks(host.combo->Edit(), typed);
    QCOMPARE(host.combo->GetWindowText(), typed);
    QCOMPARE(rows(host.combo), expected);
    QCOMPARE(bool(host.combo->DropWindow()), !expected.isEmpty());
    // A window with suggestions does not count as dropped down, although CBN_DROPDOWN is sent for
    // it. Only the list opened by a key such as Up reports true.
    QCOMPARE(host.combo->GetDroppedState(), false);
    if (!expected.isEmpty())
        QVERIFY(notes.contains({int(Combo::CBN_DROPDOWN)}));
}

// Each key typed changes the suggestions in the one window shown: a window
// made again for each key has the main window drawn again each time.
void AutoComboTest::typingOnKeepsTheSuggestionWindow()
{
    Host host;
    QVERIFY(host.ready());
    host.add({QStringLiteral("b10-one"), QStringLiteral("b11-one"), QStringLiteral("b12-two"), QStringLiteral("x-on")});
    // Three of the four items contain "-on"; with the "e" typed below, "x-on" falls out and two
    // are left, and with the "x" after it none.
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("-on"));
    // The QPointer turns null when the window is deleted, so a new window that happens to get the
    // same address cannot pass for the old one.
    const QPointer<CDropWnd> drop = host.combo->DropWindow();
    QVERIFY(drop);
    CDropListBox *list = drop->List();
    QCOMPARE(list->count(), 3);
    // Chooses a row now, so that the -1 expected after the next letter shows a real reset.
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 0);
    // The shift that a capital or a colon needs is part of typing it.
    QTest::keyPress(host.combo->Edit(), Qt::Key_Shift);
    QCOMPARE(host.combo->DropWindow(), drop.data());
    QTest::keyRelease(host.combo->Edit(), Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("e"));
    QCOMPARE(host.combo->DropWindow(), drop.data());
    QVERIFY(drop->isVisible());
    QCOMPARE(rows(host.combo), (QStringList{QStringLiteral("b10-one"), QStringLiteral("b11-one")}));
    QCOMPARE(list->count(), 2);
    // The rows are new: none is chosen, and the window fits them.
    QCOMPARE(list->currentRow(), -1);
    QCOMPARE(drop->height(), 2 * list->RowHeight());
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("x"));
    QVERIFY(!host.combo->DropWindow());
}

// A closed drop-down waits hidden for the next address: its rows there are
// new and fit, and while hidden it takes no press meant for another window.
void AutoComboTest::closedSuggestionsOpenAgainInTheirWindow()
{
    Host host;
    auto *button = new QPushButton(QStringLiteral("Go"), &host.window);
    button->setGeometry(220, 10, 60, 24);
    button->show();
    QVERIFY(host.ready());
    host.add({QStringLiteral("b10-one"), QStringLiteral("b11-one"), QStringLiteral("b12-two")});
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("-on"));
    const QPointer<CDropWnd> drop = host.combo->DropWindow();
    QVERIFY(drop);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Escape);
    QVERIFY(!host.combo->DropWindow());
    // Carries out a pending deleteLater() at once. Without this, a window already marked for
    // deletion would still pass the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(drop);
    QVERIFY(!drop->isVisible());
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);

    // The click may have given the button the focus, and clearing the old text makes "-tw" the
    // whole of what is typed.
    host.combo->Edit()->setFocus();
    host.combo->Edit()->clear();
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("-tw"));
    QCOMPARE(host.combo->DropWindow(), drop.data());
    QVERIFY(drop->isVisible());
    QCOMPARE(rows(host.combo), QStringList{QStringLiteral("b12-two")});
    QCOMPARE(drop->List()->currentRow(), -1);
    QCOMPARE(drop->height(), drop->List()->RowHeight());
}

// The first item in list order that begins with the typed text is filled in, and the added part is
// selected so that the next key replaces it. After "ap" the edit shows "apple" with "ple"
// selected; "r" makes that "apr", which becomes "apricot" with "icot" selected.
void AutoComboTest::inlineCompletion()
{
    Host host(Combo::ACBS_AUTOCOMPLETE);
    QVERIFY(host.ready());
    host.add({QStringLiteral("banana"), QStringLiteral("apple"), QStringLiteral("apricot")});
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("ap"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("apple"));
    QCOMPARE(host.combo->Edit()->selectedText(), QStringLiteral("ple"));
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("r"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("apricot"));
    QCOMPARE(host.combo->Edit()->selectedText(), QStringLiteral("icot"));
    // Case-sensitive: nothing begins with "B".
    host.combo->Edit()->clear();
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("B"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("B"));
}

// After "abc" the edit shows "abcdef" with "def" selected. Backspace removes just that selection,
// and completing again at once would put it straight back, so the key leaves "abc" alone and
// closes the suggestions. The next letter completes as before.
void AutoComboTest::backspaceStopsCompletion()
{
    Host host(Combo::ACBS_AUTOCOMPLETE | Combo::ACBS_SUGGEST);
    QVERIFY(host.ready());
    host.add({QStringLiteral("xxabcd"), QStringLiteral("abcdef")});
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("abc"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("abcdef"));
    QVERIFY(host.combo->DropWindow());
    QSignalSpy notes(host.combo, &Combo::notify);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Backspace);
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("abc"));
    QVERIFY(!host.combo->DropWindow());
    QCOMPARE(notes.last().at(0).toInt(), int(Combo::CBN_EDITUPDATE));
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("d"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("abcdef"));
}

void AutoComboTest::enterChoosesHighlightedSuggestion()
{
    Host host;
    QVERIFY(host.ready());
    host.add({QStringLiteral("a-one"), QStringLiteral("b-one"), QStringLiteral("c-one"), QStringLiteral("d-two")});
    QSignalSpy changed(host.combo, &Combo::changed);
    QSignalSpy notes(host.combo, &Combo::notify);
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("one"));
    QCOMPARE(rows(host.combo).size(), 3);
    // Drops what the typing itself sent, so that the codes compared at the end belong to the
    // choice alone.
    changed.clear();
    notes.clear();
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QCOMPARE(host.combo->DropWindow()->List()->currentRow(), 2);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Return);
    QVERIFY(!host.combo->DropWindow());
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("c-one"));
    QCOMPARE(host.combo->CurrentIndex(), 2);
    // For a choice the signal carries the item's index and then the box's id. For typed text, as
    // textChangeNotifies shows, the id comes first and 0 second.
    const QList<QVariant> chosen{QVariant::fromValue<qintptr>(2), QVariant::fromValue<qintptr>(1201)};
    QVERIFY(changed.contains(chosen));
    QList<int> codes;
    for (const auto &args : notes)
        codes << args.at(0).toInt();
    // The whole list is compared: the choice is confirmed, then announced, and the closing comes
    // last, with no other code in between.
    QCOMPARE(codes, (QList<int>{Combo::CBN_SELENDOK, Combo::CBN_SELCHANGE, Combo::CBN_CLOSEUP}));
}

// Enter on an open drop-down without a chosen row closes it as a cancel and keeps the text. Before
// that, "-x" is too short for suggestions, and "-xx" is long enough but fits no item.
void AutoComboTest::enterWithoutRowGoesOn()
{
    Host host;
    QVERIFY(host.ready());
    host.add({QStringLiteral("one-x"), QStringLiteral("two-x")});
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("-x"));
    QVERIFY(!host.combo->DropWindow());
    QTest::keyClicks(host.combo->Edit(), QStringLiteral("x"));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("-xx"));
    host.combo->Edit()->setText(QStringLiteral("one"));
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QVERIFY(host.combo->DropWindow());
    // No row highlighted (the pointer may rest over the new list).
    host.combo->DropWindow()->List()->setCurrentRow(-1);
    QSignalSpy notes(host.combo, &Combo::notify);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Return);
    QVERIFY(!host.combo->DropWindow());
    QCOMPARE(notes.at(0).at(0).toInt(), int(Combo::CBN_SELENDCANCEL));
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("one"));
}

// Escape closes an open list; with none open it still must not reach the window, where it could
// act on more than the box. Qt hands a key that a widget ignores on to its parent, so a filter on
// the window sees whether the edit kept it.
void AutoComboTest::escapeClosesOrIsSwallowed()
{
    Host host;
    QVERIFY(host.ready());
    host.add({QStringLiteral("alpha")});
    bool reachedWindow = false;
    struct Catcher : QObject
    {
        bool *flag;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::KeyPress)
                *flag = true;
            // False lets the event go on, so the filter watches without changing anything.
            return false;
        }
    } catcher;
    catcher.flag = &reachedWindow;
    host.window.installEventFilter(&catcher);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Escape);
    QVERIFY(!reachedWindow);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QVERIFY(host.combo->GetDroppedState());
    QSignalSpy notes(host.combo, &Combo::notify);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Escape);
    QVERIFY(!host.combo->GetDroppedState());
    QVERIFY(!host.combo->DropWindow());
    QCOMPARE(notes.size(), 2);
    QCOMPARE(notes.at(1).at(0).toInt(), int(Combo::CBN_CLOSEUP));
}

void AutoComboTest::upDownOpenThenStep()
{
    Host host;
    QVERIFY(host.ready());
    host.add({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    host.combo->SetItemDisabled(1, true);
    // The first Up or Down only opens the list, with all items whatever the edit holds. It chooses
    // no row, which is why the Down after it lands on row 0.
    QTest::keyClick(host.combo->Edit(), Qt::Key_Up);
    QVERIFY(host.combo->GetDroppedState());
    QCOMPARE(rows(host.combo).size(), 3);
    CDropListBox *list = host.combo->DropWindow()->List();
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 0);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Down);
    QCOMPARE(list->currentRow(), 2); // the disabled row is skipped
    QTest::keyClick(host.combo->Edit(), Qt::Key_Up);
    QCOMPARE(list->currentRow(), 0);
}

// One key gives exactly one changed signal, with the id first and 0 second.
void AutoComboTest::textChangeNotifies()
{
    Host host(0);
    QVERIFY(host.ready());
    QSignalSpy changed(host.combo, &Combo::changed);
    QTest::keyClick(host.combo->Edit(), Qt::Key_Q);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<qintptr>(), qintptr(1201));
    QCOMPARE(changed.at(0).at(1).value<qintptr>(), qintptr(0));
}

void AutoComboTest::itemRules()
{
    Combo sorted(Combo::CBS_DROPDOWN | Combo::CBS_SORT);
    sorted.SetNoCompleteList({QStringLiteral("http://")});
    QCOMPARE(sorted.SetCurSel(0), -1);
    QCOMPARE(sorted.AddString(QStringLiteral("a")), 0);
    QCOMPARE(sorted.AddString(QStringLiteral("B")), 0);
    QCOMPARE(sorted.AddString(QStringLiteral("ab")), 2);
    QCOMPARE(sorted.AddString(QStringLiteral("ab")), 2);
    QCOMPARE(sorted.AddString(QStringLiteral("http://x")), 4);
    // A text that is nothing but a listed prefix is not taken as an item, whatever its case.
    QCOMPARE(sorted.AddString(QStringLiteral("HTTP://")), -1);
    QCOMPARE(sorted.FindStringPrefix(-1, QStringLiteral("HTTP://")), -1);
    // The length counts one more than the characters: 3 for "ab", and 4 for "abc" below.
    QCOMPARE(sorted.GetLBTextLen(3), 3);
    QString text = QStringLiteral("kept");
    // A wrong index also empties the caller's string, so an old value cannot be mistaken for an
    // item.
    QCOMPARE(sorted.GetLBText(99, text), -1);
    QVERIFY(text.isEmpty());
    const int count = sorted.GetCount();
    // A position given outright is kept even in a sorted box. The count as position means behind
    // the last item, while for DeleteString it is already out of range.
    QCOMPARE(sorted.InsertString(count, QStringLiteral("end")), count);
    QCOMPARE(sorted.DeleteString(sorted.GetCount()), -1);

    Combo plain(Combo::CBS_DROPDOWN);
    plain.AddString(QStringLiteral("abc"));
    QCOMPARE(plain.GetLBTextLen(0), 4);
    // The text must match a whole item here; the beginning "ab" does not select "abc".
    QCOMPARE(plain.SelectString(-1, QStringLiteral("ab")), -1);
    QCOMPARE(plain.CurrentIndex(), -1);
    plain.SetWindowText(QStringLiteral("abc"));
    // The selection follows the text: equal to an item it gives that item's index, and after an
    // edit to "abx" it is -1 again.
    QCOMPARE(plain.GetCurSel(), 0);
    plain.Edit()->setText(QStringLiteral("abx"));
    QCOMPARE(plain.GetCurSel(), -1);
}

// A full notch of the wheel is 120 units in Qt, and fine wheels send parts of it. The first -60 is
// only kept, the second completes the notch, and the box steps from no entry (-1) to entry 0.
// Dropping the remainder would leave such wheels without effect; stepping for each event would
// move twice.
void AutoComboTest::wheelStepsOnceForTwoHalfNotches()
{
    Host host(0);
    QVERIFY(host.ready());
    host.add({QStringLiteral("one"), QStringLiteral("two")});
    QSignalSpy notes(host.combo, &Combo::notify);
    auto wheel = [&](int delta) {
        QWheelEvent event(QPointF(5, 5), host.combo->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(host.combo, &event);
    };
    wheel(-60);
    QCOMPARE(host.combo->CurrentIndex(), -1);
    wheel(-60);
    QCOMPARE(host.combo->CurrentIndex(), 0);
    QCOMPARE(host.combo->GetWindowText(), QStringLiteral("one"));
    QVERIFY(notes.contains({int(Combo::CBN_SELENDOK)}));
    QVERIFY(notes.contains({int(Combo::CBN_SELCHANGE)}));
}

void AutoComboTest::shownTextAgainPaintsNothing_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("selectFirst");
    QTest::addColumn<bool>("painted");
    QTest::newRow("same entry and text") << 0 << "alpha.example" << false << false;
    QTest::newRow("other entry") << 1 << "beta.example" << false << true;
    QTest::newRow("other text") << 0 << "alpha.example/more" << false << true;
    // Set again, a selected text keeps its selection: typing still replaces it.
    QTest::newRow("selected text") << 0 << "alpha.example" << true << false;
}

void AutoComboTest::shownTextAgainPaintsNothing()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(bool, selectFirst);
    QFETCH(bool, painted);
    Host host;
    // A window that is not yet exposed gets no paint events, and each row would then look
    // unpainted.
    QVERIFY(QTest::qWaitForWindowExposed(&host.window));
    host.add({QStringLiteral("alpha.example"), QStringLiteral("beta.example")});
    host.combo->SetCurSel(0);
    host.combo->SetWindowText(QStringLiteral("alpha.example"));
    // Done before the watches start, since selecting paints the edit too.
    if (selectFirst)
        host.combo->Edit()->selectAll();
    PaintWatch comboWatch(host.combo);
    PaintWatch editWatch(host.combo->Edit());
    comboWatch.Clear();
    editWatch.Clear();
    host.combo->SetCurSel(entry);
    host.combo->SetWindowText(text);
    PaintWatch::Settle();
    // Either widget counts: a new entry may be drawn by the box and a new text by its edit.
    QCOMPARE(comboWatch.painted || editWatch.painted, painted);
    QCOMPARE(host.combo->GetWindowText(), text);
    QCOMPARE(host.combo->Edit()->selectedText(), selectFirst ? text : QString());
    QCOMPARE(host.combo->Edit()->cursorPosition(), int(text.size()));
}

namespace {

// Where the focus goes once the person has typed.
enum class Away { Nowhere, OtherField, OtherWindow };

// Moves the focus away from the combo box's edit, and back.
class FocusAway
{
public:
    FocusAway(QWidget *window, Away away) : m_window(window), m_away(away) {}

    // Returns once the focus has really moved, or false after the wait runs out, so a test must
    // check the result before going on. With Nowhere there is nothing to wait for.
    bool leave()
    {
        if (m_away == Away::OtherField) {
            m_field = new QLineEdit(m_window);
            m_field->show();
            m_field->setFocus();
            return QTest::qWaitFor([this] { return m_field->hasFocus(); });
        }
        if (m_away == Away::OtherWindow) {
            m_other = std::make_unique<QWidget>();
            m_other->show();
            m_other->activateWindow();
            return QTest::qWaitFor([this] { return !m_window->isActiveWindow(); });
        }
        return true;
    }
    // After another window was active, only the window is activated again: Qt returns the focus to
    // the widget that had it, and calling setFocus here would hide whether that works by itself. A
    // field of the same window gives the focus back only when asked.
    bool comeBack(QWidget *edit)
    {
        if (m_away == Away::OtherWindow) {
            m_other.reset();
            m_window->activateWindow();
        } else {
            edit->setFocus();
        }
        return QTest::qWaitFor([edit] { return edit->hasFocus(); });
    }

private:
    QWidget *m_window;
    Away m_away;
    QLineEdit *m_field = nullptr;
    // Without a parent, so this object has to destroy it; m_field belongs to the window instead.
    std::unique_ptr<QWidget> m_other;
};

} // namespace

// Lets the enum travel through the test table. Qt needs this outside the namespace that holds the
// type.
Q_DECLARE_METATYPE(Away)

// The program's text for the edit waits while the person's own stands
// there, wherever the focus went meanwhile, and even when the control is
// first drawn with its current entry after the typing; given up, the
// person's text makes way for the program's last.
void AutoComboTest::personsTextOutlastsTheProgramsText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Away>("away");
    QTest::addColumn<bool>("drawnAfterTyping");
    QTest::newRow("nothing typed") << QString() << Away::Nowhere << false;
    QTest::newRow("typed") << "new." << Away::Nowhere << false;
    QTest::newRow("typed, another field focused") << "new." << Away::OtherField << false;
    QTest::newRow("typed, the window left") << "new." << Away::OtherWindow << false;
    QTest::newRow("typed before the first drawing") << "new." << Away::Nowhere << true;
}

void AutoComboTest::personsTextOutlastsTheProgramsText()
{
    QFETCH(QString, typed);
    QFETCH(Away, away);
    QFETCH(bool, drawnAfterTyping);
    Host host;
    QVERIFY(host.ready());
    host.add({u"alpha.example"_s, u"beta.example"_s});
    host.combo->SetWindowText(u"alpha.example"_s);
    CTalEditCtrl *edit = host.combo->Edit();
    PaintWatch drawn(host.combo);
    drawn.Clear();
    // Asks for a drawing that comes only when events are handled again, so the typing below gets
    // in before it.
    if (drawnAfterTyping)
        host.combo->SetCurSel(0);
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    // Waits for that drawing, which must not put the entry's text over what was typed.
    if (drawnAfterTyping)
        QTRY_VERIFY(drawn.painted);
    FocusAway focus(&host.window, away);
    QVERIFY(focus.leave());

    // With "new." typed, the offer is refused: it returns false and "new." stays. With nothing
    // typed, "beta.example" is shown at once.
    const QString shown = typed.isEmpty() ? u"beta.example"_s : typed;
    QCOMPARE(host.combo->OfferWindowText(u"beta.example"_s), typed.isEmpty());
    QCOMPARE(host.combo->GetWindowText(), shown);
    QCOMPARE(host.combo->IsBeingEdited(), !typed.isEmpty());

    // A refused offer is not lost: the text restored is "beta.example", the last one offered, and
    // not the "alpha.example" set at the start. From here on the box no longer counts as edited,
    // so the next offer is taken.
    host.combo->RestoreWindowText();
    QCOMPARE(host.combo->GetWindowText(), u"beta.example"_s);
    QVERIFY(!host.combo->IsBeingEdited());
    QVERIFY(host.combo->OfferWindowText(u"alpha.example"_s));
    QCOMPARE(host.combo->GetWindowText(), u"alpha.example"_s);
}

// A field of the window taking the focus collapses the edit's selection to
// its start; the window's deactivation leaves the selection and the caret
// as they were, so typing goes on there once the window is back.
void AutoComboTest::typingGoesOnWhereTheWindowWasLeft_data()
{
    QTest::addColumn<Away>("away");
    QTest::addColumn<bool>("selectedWhole");
    QTest::addColumn<QString>("typedOn");
    QTest::newRow("another field, caret at the end") << Away::OtherField << false << "xnew.";
    QTest::newRow("another field, text selected") << Away::OtherField << true << "xalpha.example";
    QTest::newRow("the window left, caret at the end") << Away::OtherWindow << false << "new.x";
    QTest::newRow("the window left, text selected") << Away::OtherWindow << true << "x";
}

void AutoComboTest::typingGoesOnWhereTheWindowWasLeft()
{
    QFETCH(Away, away);
    QFETCH(bool, selectedWhole);
    QFETCH(QString, typedOn);
    Host host;
    QVERIFY(host.ready());
    host.combo->SetWindowText(u"alpha.example"_s);
    CTalEditCtrl *edit = host.combo->Edit();
    edit->selectAll();
    // The typing replaces the selected address by "new." and leaves the caret at its end; skipped,
    // the whole address stays selected.
    if (!selectedWhole)
        QTest::keyClicks(edit, u"new."_s);
    FocusAway focus(&host.window, away);
    QVERIFY(focus.leave());
    QVERIFY(focus.comeBack(edit));
    QTest::keyClicks(edit, u"x"_s);
    QCOMPARE(host.combo->GetWindowText(), typedOn);
}

// Case mode 0 stores lower case, 1 upper case, and 2 the text as given, and repeats are found
// after that change. With mode 0, "B" and "a" give b, a; then "b" is a repeat, so the old one goes
// and the new one is put at the end: a, b. Adding at the front also chooses the entry, while
// adding at the end leaves the choice at -1.
void AutoComboTest::extendedComboKeepsOneOfEachText_data()
{
    QTest::addColumn<int>("caseMode");
    QTest::addColumn<QStringList>("added"); // a leading "^" adds at the front
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("current");
    QTest::newRow("appended as given") << 2 << QStringList{u"b"_s, u"A"_s, u"c"_s} << QStringList{u"b"_s, u"A"_s, u"c"_s}
                                       << -1;
    QTest::newRow("lower case, a repeat moves to the end")
        << 0 << QStringList{u"B"_s, u"a"_s, u"b"_s} << QStringList{u"a"_s, u"b"_s} << -1;
    QTest::newRow("upper case, equal after it") << 1 << QStringList{u"ab"_s, u"Ab"_s} << QStringList{u"AB"_s} << -1;
    QTest::newRow("case kept, case tells apart") << 2 << QStringList{u"ab"_s, u"Ab"_s} << QStringList{u"ab"_s, u"Ab"_s}
                                                 << -1;
    QTest::newRow("most recent first, chosen")
        << 2 << QStringList{u"^one"_s, u"^two"_s, u"^one"_s} << QStringList{u"one"_s, u"two"_s} << 0;
}

void AutoComboTest::extendedComboKeepsOneOfEachText()
{
    QFETCH(int, caseMode);
    QFETCH(QStringList, added);
    QFETCH(QStringList, texts);
    QFETCH(int, current);
    CTalComboBox combo;
    QVERIFY(combo.Setup(nullptr, 7, caseMode));
    for (const QString &text : added) {
        // The mark only steers the test and is cut off before the text is added.
        const bool front = text.startsWith(u'^');
        combo.AddItem(front ? text.mid(1) : text, -1, -1, front);
    }
    // The texts the control reports and the rows of the box below must agree, since a repeat has
    // to leave both.
    QCOMPARE(combo.GetTexts(), texts);
    QCOMPARE(combo.count(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(combo.itemText(i), texts.at(i));
    QCOMPARE(combo.currentIndex(), current);
}

void AutoComboTest::extendedComboListOperations()
{
    CTalComboBox combo;
    QVERIFY(combo.Setup(nullptr, 7, 2));
    QVERIFY(combo.SetItems({u"abc"_s, u"xab"_s, u"abd"_s}));
    QString found;
    // With true as the last argument the beginning is enough and the full text found is handed
    // back; with false the whole text must match, so "ab" is not found.
    QCOMPARE(combo.FindText(u"ab"_s, &found, true), 0);
    QCOMPARE(found, u"abc"_s);
    QCOMPARE(combo.FindText(u"ab"_s, nullptr, false), -1);
    QCOMPARE(combo.FindText(u"xab"_s, nullptr, false), 1);
    // Three items have the indexes 0 to 2, so 3 is just past the end and nothing is deleted.
    QVERIFY(!combo.DeleteItem(3));
    QVERIFY(combo.RemoveText(u"xab"_s));
    QVERIFY(!combo.RemoveText(u"xab"_s));
    QCOMPARE(combo.GetTexts(), (QStringList{u"abc"_s, u"abd"_s}));
    QCOMPARE(combo.GetItemText(5), QString());
    // An index out of range gives -1, and the valid one below comes back unchanged.
    QCOMPARE(combo.SelectItem(5), -1);
    QCOMPARE(combo.SelectItem(1), 1);
    QCOMPARE(combo.GetWindowText(), u"abd"_s);
    // An empty list empties the box and says so.
    QVERIFY(!combo.SetItems({}));
    QCOMPARE(combo.GetCount(), 0);
    QCOMPARE(combo.count(), 0);
}

// The owner hears of each choice, and once for each Enter key, with the
// box's id as the sender.
void AutoComboTest::extendedComboTellsItsOwner()
{
    struct Owner : ITalInterface
    {
        int Invoke(int sender, int code, void *data) override
        {
            // The data points to the chosen text as a QString. It is copied into the record during
            // the call, so the test does not depend on how long the pointer stays valid.
            told.append(QStringLiteral("%1/%2/%3").arg(sender).arg(code).arg(*static_cast<QString *>(data)));
            return 0;
        }
        QStringList told;
    } owner;
    QWidget window;
    auto *combo = new CTalComboBox(&window);
    QVERIFY(combo->Setup(&owner, 1201, 2));
    QVERIFY(combo->SetItems({u"one"_s, u"two"_s}));
    window.show();
    combo->setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Sends the signal a person's choice in the list would send, without opening the list.
    emit combo->activated(1);
    QCOMPARE(owner.told, QStringList{u"1201/2/two"_s});
    // A selection made by the program is not reported: after the Enter that follows, the owner has
    // just one entry more.
    combo->SelectItem(0);
    QTest::keyClick(combo, Qt::Key_Return);
    QCOMPARE(owner.told, (QStringList{u"1201/2/two"_s, u"1201/2/one"_s}));
    // A second release of the same Enter tells nothing more.
    QTest::keyRelease(combo, Qt::Key_Return);
    QCOMPARE(owner.told.size(), 2);
    // Without an owner a choice goes nowhere.
    QVERIFY(combo->Setup(nullptr, 1201, 2));
    emit combo->activated(0);
    QCOMPARE(owner.told.size(), 2);
}

TALIRO_TEST_MAIN(AutoComboTest)
#include "tst_autocombo.moc"
