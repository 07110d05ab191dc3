/*
 * Tests locking, hiding and unlocking the program at two levels. The table tests drive the plain
 * state object and its static rules without a widget; the others run the controller on a real main
 * window and answer the dialogs it opens. Those dialogs are modal, so an answer is queued with
 * WhenModal before the call, or the turn of the event loop, that brings the dialog up. The message
 * box hook and the options belong to the whole process: cleanup drops the hook after each test,
 * and the access password test resets the lock options it changed.
 */
#include "app/lock/CLockAppDlg.h"
#include "app/lock/CLockController.h"
#include "app/lock/CLockState.h"
#include "app/lock/CUnLockAppDlg.h"
#include "controls/CMessageBox.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/CStringTable.h"
#include "core/messages/CommandIds.h"
#include "core/options/BrowserLockOptions.h"
#include "core/options/PopupControlOptions.h"
#include "gui/CAutoHidePanel.h"
#include "gui/CTalMenu.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestProgram.h"
#include "tests/common/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QTest>

using namespace Qt::StringLiterals;
using Window = CLockState::Window;
using Unlock = CLockState::UnlockFirst;
using Action = CLockState::Action;

// Lets the nested types serve as columns of a test table: addColumn and QFETCH pass their values
// through Qt's metatype system.
Q_DECLARE_METATYPE(CLockState::Window)
Q_DECLARE_METATYPE(CLockState::UnlockFirst)
Q_DECLARE_METATYPE(CLockState::Action)

namespace {

// Answers a password dialog without key events. It takes the first line edit found in the dialog,
// so the dialog must hold one and its password field must come first.
void typeAndConfirm(CRDialog *dialog, const QString &password)
{
    QLineEdit *edit = dialog->findChild<QLineEdit *>();
    edit->setText(password);
    // setText clears the modified flag that typing would set. It is raised by hand so that the
    // entry counts as typed and not as a preset the person left alone.
    edit->setModified(true);
    dialog->accept();
}

// The least a controller needs to hide and show: a visible main window with a central widget and
// one docked panel. Tests declare it before the controller, so the controller is destroyed first
// and does not outlive the window it was given.
struct Frame
{
    Frame()
    {
        window.setCentralWidget(new QWidget);
        sidePanel = new CAutoHidePanel(&window);
        window.addDockWidget(Qt::LeftDockWidgetArea, sidePanel);
        window.show();
        sidePanel->show();
    }
    QMainWindow window;
    // Owned by the window, which takes in a docked widget as its child; nothing here deletes it.
    CAutoHidePanel *sidePanel;
};

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls a slot ending in
// _data first to fill the table of its namesake. The tests with a window each make their own Frame
// and controller, so a lock left on by one does not reach the next.
class LockStateTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void transitions_data();
    void transitions();
    void commandPlans_data();
    void commandPlans();
    void trayCallbackAnswers_data();
    void trayCallbackAnswers();
    void lockAndUnlockFromTheTray();
    void cancelledLockLeavesThePanelsShown();
    void rememberedPasswordIsKeptAsHash();
    void trayMenuFirstItemFollowsTheLock();
    void exitFromTheTrayAsksToUnlockFirst();
    void withoutTrayNothingStaysUnreachable();
    void wrongEntryFromTheKeyboardAsksAgainInPlace();
    void accessPasswordGuardsTheLock();
};

// Fills the string table once for all tests, since the later checks compare shown texts with
// GetLangString.
void LockStateTest::initTestCase()
{
    SetLangDatabaseTags(GetStringTable());
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

void LockStateTest::cleanup()
{
    // A failed check returns from its test at once, so the hook is dropped here and not at the end
    // of a test. A hook may hold references to a test's local variables, which are gone by now.
    CMessageBox::SetAnswerHook({});
}

// Each row replays its events in order on a new state and gives what must hold after the last one.
// Being in the tray and having an icon are separate answers: a lock without a tray puts the window
// away with no icon to stand for it.
void LockStateTest::transitions_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("inTray");
    QTest::addColumn<bool>("icon");
    QTest::addColumn<Window>("window");

    QTest::newRow("hide") << true << QStringList{u"hide"_s} << false << true << true << Window::Hidden;
    QTest::newRow("hide, restore") << true << QStringList{u"hide"_s, u"restore"_s} << false << false << false
                                   << Window::Shown;
    QTest::newRow("lock") << true << QStringList{u"lock"_s} << true << true << true << Window::Hidden;
    QTest::newRow("lock from the tray") << true << QStringList{u"hide"_s, u"lock"_s} << true << true << true
                                        << Window::Hidden;
    // The refused restore must leave exactly what the "lock" row leaves: locked, put away, icon
    // there, window hidden.
    QTest::newRow("restore refused while locked") << true << QStringList{u"lock"_s, u"restore"_s} << true << true
                                                  << true << Window::Hidden;
    QTest::newRow("unlock") << true << QStringList{u"lock"_s, u"unlock"_s} << false << false << false
                            << Window::Shown;
    // The lock goes but the window stays hidden, so the icon has to stay too as the way back.
    QTest::newRow("unlock staying hidden") << true << QStringList{u"lock"_s, u"unlockStay"_s} << false << true
                                           << true << Window::Hidden;
    // With no icon to click, a hidden window could not be fetched back, so hiding turns into
    // minimising and the state does not count as in the tray.
    QTest::newRow("no tray: hide minimises") << false << QStringList{u"hide"_s} << false << false << false
                                             << Window::Minimised;
    QTest::newRow("no tray: lock hides, no icon") << false << QStringList{u"lock"_s} << true << true << false
                                                  << Window::Hidden;
    // Staying hidden is not possible here once the lock is gone: nothing would lead back to the
    // window, so it ends minimised.
    QTest::newRow("no tray: unlock staying hidden minimises")
        << false << QStringList{u"lock"_s, u"unlockStay"_s} << false << false << false << Window::Minimised;
    QTest::newRow("no tray: unlock") << false << QStringList{u"lock"_s, u"unlock"_s} << false << false << false
                                     << Window::Shown;
}

void LockStateTest::transitions()
{
    QFETCH(bool, tray);
    QFETCH(QStringList, events);
    QFETCH(bool, locked);
    QFETCH(bool, inTray);
    QFETCH(bool, icon);
    QFETCH(Window, window);

    CLockState state(tray);
    for (const QString &event : events) {
        // A name outside these five is passed over without a failure, so a new event in the table
        // needs its own branch here.
        if (event == u"hide")
            state.HideToTray();
        else if (event == u"lock")
            QVERIFY(state.Lock());
        else if (event == u"unlock")
            QVERIFY(state.Unlock(false));
        else if (event == u"unlockStay")
            QVERIFY(state.Unlock(true));
        else if (event == u"restore")
            state.Restore();
    }
    QCOMPARE(state.IsLocked(), locked);
    QCOMPARE(state.IsInTray(), inTray);
    QCOMPARE(state.HasIcon(), icon);
    QCOMPARE(state.GetWindow(), window);
    // The state asks for a prompt of its own accord just when it is locked and has no tray to
    // click. For "no tray: lock hides, no icon" that is true and true; the same lock with a tray
    // gives false.
    QCOMPARE(state.NeedsUnlockPrompt(), locked && !tray);
    // Locking twice and unlocking an unlocked frame change nothing.
    QCOMPARE(state.Lock(), !locked);
    // After the line above the state is locked whichever row ran, so the first unlock has
    // something to undo and the second does not.
    QVERIFY(state.Unlock(false));
    QVERIFY(!state.Unlock(false));
}

// A plan has two halves: how to unlock first, if at all, and what to do afterwards. The rows pair
// commands with both lock states to show that the lock changes the first half and, for restoring
// and toggling, the second as well.
void LockStateTest::commandPlans_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<Unlock>("unlock");
    QTest::addColumn<Action>("action");

    QTest::newRow("restore restores") << int(Command::TrayRestore) << false << Unlock::None << Action::Restore;
    // Unlocking with Show already brings the window back, so no action is left to do.
    QTest::newRow("restore locked: unlock only") << int(Command::TrayRestore) << true << Unlock::Show << Action::None;
    QTest::newRow("default restore locked: unlock only") << int(Command::TrayRestoreDefault) << true << Unlock::Show << Action::None;
    // An id without a plan of its own falls back to restoring the window.
    QTest::newRow("other id restores") << 4599 << false << Unlock::None << Action::Restore;
    QTest::newRow("open url") << int(Command::TrayOpenAddress) << false << Unlock::None << Action::OpenUrl;
    // The command needs the lock gone but not the window, so the unlock leaves the window hidden
    // and the action still follows.
    QTest::newRow("open url locked") << int(Command::TrayOpenAddress) << true << Unlock::StayHidden << Action::OpenUrl;
    QTest::newRow("session locked") << int(Command::TrayOpenSession) << true << Unlock::StayHidden << Action::OpenSession;
    QTest::newRow("ftp locked") << int(Command::TrayFtpLogin) << true << Unlock::StayHidden << Action::FtpLogin;
    QTest::newRow("about locked") << int(Command::TrayAbout) << true << Unlock::StayHidden << Action::About;
    QTest::newRow("exit") << int(Command::TrayExit) << false << Unlock::None << Action::Exit;
    QTest::newRow("exit locked") << int(Command::TrayExit) << true << Unlock::StayHidden << Action::Exit;
    // The toggle turns into a different plan with the lock: unlocked it is an action, locked it is
    // just the unlock with Show.
    QTest::newRow("toggle locks") << int(Command::TrayLockToggle) << false << Unlock::None << Action::Lock;
    QTest::newRow("toggle unlocks") << int(Command::TrayLockToggle) << true << Unlock::Show << Action::None;
}

void LockStateTest::commandPlans()
{
    QFETCH(int, command);
    QFETCH(bool, locked);
    QFETCH(Unlock, unlock);
    QFETCH(Action, action);
    const CLockState::Plan plan = CLockState::PlanCommand(command, locked);
    QCOMPARE(plan.unlock, unlock);
    QCOMPARE(plan.action, action);
}

// The answer is 0 in one case, a left click after which the program is still locked; the other
// rows expect 2.
void LockStateTest::trayCallbackAnswers_data()
{
    QTest::addColumn<int>("mouse");
    QTest::addColumn<bool>("lockedAfter");
    QTest::addColumn<int>("answer");
    QTest::newRow("left, still locked") << int(CLockState::LeftButtonUp) << true << 0;
    QTest::newRow("left, unlocked") << int(CLockState::LeftButtonUp) << false << 2;
    QTest::newRow("right") << int(CLockState::RightButtonUp) << true << 2;
    // A mouse message that is no button release answers 2 even while locked.
    QTest::newRow("move") << 0x0200 << true << 2;
}

void LockStateTest::trayCallbackAnswers()
{
    QFETCH(int, mouse);
    QFETCH(bool, lockedAfter);
    QFETCH(int, answer);
    QCOMPARE(CLockState::TrayCallbackAnswer(mouse, lockedAfter), answer);
}

// Walks one lock through a wrong and a right password, and checks the window, the panel, the icon
// and the popup block at each stage.
void LockStateTest::lockAndUnlockFromTheTray()
{
    Frame frame;
    CLockController lock(&frame.window, true);
    // The second panel is left out, so the controller has to manage with one.
    lock.SetPanels(frame.sidePanel, nullptr);

    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { typeAndConfirm(d, u"secret"_s); });
    QVERIFY(lock.LockApp(false));
    QVERIFY(lock.IsLocked());
    QVERIFY(frame.window.isHidden());
    QVERIFY(lock.State().HasIcon());
    // The window is hidden as well, so isVisible would be false whatever the panel did.
    // isVisibleTo asks whether the panel would show if the window did, which proves that the lock
    // hid the panel itself.
    QVERIFY(!frame.sidePanel->isVisibleTo(&frame.window));
    // Hidden by the lock, the panel is still shown by the person's choice.
    QVERIFY(frame.sidePanel->IsShownByChoice());
    // Popups are held back for as long as the lock lasts; the last check of this test sees the
    // block lifted again.
    QVERIFY(GetPopupControlOptions().IsBlockedTemporarily());
    // Locking again does nothing.
    QVERIFY(!lock.LockApp(true));

    // A wrong entry is told, keeps the lock and answers 0 to the click.
    QStringList told;
    // The comma expression first records the text and then yields IDOK as the answer to the box.
    CMessageBox::SetAnswerHook([&](const QString &text, int) { return told.append(text), IDOK; });
    // Differs from the password in the case of one letter, so this also shows that case counts.
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"Secret"_s); });
    QCOMPARE(lock.OnTrayCallback(CLockState::LeftButtonUp), 0);
    QCOMPARE(told, QStringList{GetLangString(10190)});
    QVERIFY(lock.IsLocked());
    QVERIFY(lock.State().HasIcon());
    QVERIFY(frame.window.isHidden());

    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"secret"_s); });
    // The same click now answers 2, because the lock is gone by the time the answer is worked out.
    QCOMPARE(lock.OnTrayCallback(CLockState::LeftButtonUp), 2);
    QVERIFY(!lock.IsLocked());
    QVERIFY(frame.window.isVisible());
    QVERIFY(frame.sidePanel->isVisible());
    QVERIFY(!lock.State().HasIcon());
    QVERIFY(!GetPopupControlOptions().IsBlockedTemporarily());
}

void LockStateTest::cancelledLockLeavesThePanelsShown()
{
    Frame frame;
    CLockController lock(&frame.window, true);
    lock.SetPanels(frame.sidePanel, nullptr);
    // Escape rejects a QDialog, which stands for the person changing their mind.
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { QTest::keyClick(d, Qt::Key_Escape); });
    QVERIFY(!lock.LockApp(false));
    QVERIFY(!lock.IsLocked());
    QVERIFY(frame.sidePanel->isVisible());
    // Checked apart from visibility: the abandoned lock must leave no hold on the panel either.
    QVERIFY(!frame.sidePanel->IsHeldHidden());
}

void LockStateTest::rememberedPasswordIsKeptAsHash()
{
    Frame frame;
    CLockController lock(&frame.window, true);
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) {
        // Ticked before the password is confirmed, so that this lock is one whose password is
        // remembered for the next.
        d->findChild<QCheckBox *>()->click();
        typeAndConfirm(d, u"open sesame"_s);
    });
    QVERIFY(lock.LockApp(false));
    const QByteArray hash = lock.LockDialog()->GetHash();
    // This prefix opens the standard text form of an Argon2id hash, so what the dialog keeps is a
    // hash and not the password.
    QVERIFY(hash.startsWith("$argon2id$"));
    QVERIFY(!hash.contains("sesame"));
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"open sesame"_s); });
    QVERIFY(lock.UnlockApp(false));

    // The next lock presets a masked stand-in, never the password, and an
    // untouched field keeps the previous password.
    QString preset;
    WhenModal<CLockAppDlg>(this, [&](CLockAppDlg *d) {
        preset = d->PasswordEdit()->text();
        // Accepted without touching the field, so its modified flag stays clear, unlike after
        // typeAndConfirm.
        d->accept();
    });
    QVERIFY(lock.LockApp(false));
    QVERIFY(!preset.isEmpty());
    QVERIFY(!preset.contains(u"sesame"_s));
    // The old password still opens the lock, so the preset text was not itself taken as a new
    // password.
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"open sesame"_s); });
    QVERIFY(lock.UnlockApp(false));
}

void LockStateTest::trayMenuFirstItemFollowsTheLock()
{
    Frame frame;
    CLockController lock(&frame.window, true);
    lock.HideToTray();
    QVERIFY(frame.window.isHidden());

    // A failed check in here returns from the lambda alone: the test is marked as failed but goes
    // on after the call.
    const auto check = [&](bool locked) {
        lock.ShowTrayMenu();
        QMenu *menu = lock.TrayMenu();
        QTRY_VERIFY(menu->isVisible());
        // The program's own menu: open, it holds the pump.
        QVERIFY(qobject_cast<CTalMenu *>(menu));
        QVERIFY(CTalMenu::IsTracking());
        const QList<QAction *> actions = menu->actions();
        QCOMPARE(actions.first()->data().toInt(), int(Command::TrayLockToggle));
        QCOMPARE(actions.first()->text(), GetLangString(locked ? 10231 : 10230));
        // The default entry moves with the lock, to the toggle while locked and to restoring
        // otherwise, in step with what a restore may do in each state.
        QCOMPARE(menu->defaultAction()->data().toInt(), locked ? int(Command::TrayLockToggle) : int(Command::TrayRestore));
        // The menu is shown twice in this test, so an entry added again at each showing would
        // count 2 here.
        QCOMPARE(std::count_if(actions.begin(), actions.end(), [](QAction *a) { return a->data().toInt() == int(Command::TrayLockToggle); }),
                 1);
        // The menu stays open after ShowTrayMenu returns, so it is closed here, or it would still
        // be tracking when the lock dialog comes up.
        menu->hide();
        QVERIFY(!CTalMenu::IsTracking());
    };
    check(false);
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { typeAndConfirm(d, u"pw"_s); });
    QVERIFY(lock.OnCommand(Command::TrayLockToggle));
    QVERIFY(lock.IsLocked());
    check(true);
}

void LockStateTest::exitFromTheTrayAsksToUnlockFirst()
{
    Frame frame;
    CLockController lock(&frame.window, true);
    int exits = 0;
    QObject::connect(&lock, &CLockController::exitRequested, &lock, [&] { ++exits; });
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { typeAndConfirm(d, u"pw"_s); });
    QVERIFY(lock.LockApp(false));

    // Answers the box that reports the wrong entry, which would otherwise wait for a person.
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"wrong"_s); });
    // True says that the command was taken, not that the program exits: the wrong password leaves
    // the count at 0 and the lock on.
    QVERIFY(lock.OnCommand(Command::TrayExit));
    QCOMPARE(exits, 0);
    QVERIFY(lock.IsLocked());

    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"pw"_s); });
    QVERIFY(lock.OnCommand(Command::TrayExit));
    QCOMPARE(exits, 1);
    // Unlocked on the way out, the frame stays hidden.
    QVERIFY(frame.window.isHidden());
}

// With no icon, each way of putting the window away must still lead back: hiding gives a minimised
// window, and locking gives an unlock dialog that returns until it is answered.
void LockStateTest::withoutTrayNothingStaysUnreachable()
{
    Frame frame;
    CLockController lock(&frame.window, false);
    lock.HideToTray();
    QVERIFY(frame.window.isMinimized());
    QVERIFY(!frame.window.isHidden());

    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { typeAndConfirm(d, u"pw"_s); });
    QVERIFY(lock.LockApp(false));
    QVERIFY(frame.window.isHidden());

    // The unlock dialog comes up by itself, and again after a cancel.
    bool cancelled = false;
    // Nothing here calls for the dialog. It appears once the waits below let events run, so the
    // flags show whether it came.
    WhenModal<CUnLockAppDlg>(this, [&](CUnLockAppDlg *d) {
        cancelled = true;
        d->reject();
    });
    QTRY_VERIFY(cancelled);
    bool unlocked = false;
    WhenModal<CUnLockAppDlg>(this, [&](CUnLockAppDlg *d) {
        typeAndConfirm(d, u"pw"_s);
        unlocked = true;
    });
    QTRY_VERIFY(unlocked);
    // The flag is set inside the dialog's own loop, before the controller has acted on the result,
    // so the end of the lock needs a wait of its own.
    QTRY_VERIFY(!lock.IsLocked());
    QVERIFY(frame.window.isVisible());
}

// All from the keyboard: a wrong password, Return on the box that says so,
// and the dialog that asks again is where the person left it, ready to type.
void LockStateTest::wrongEntryFromTheKeyboardAsksAgainInPlace()
{
    Frame frame;
    CLockController lock(&frame.window, false);
    WhenModal<CLockAppDlg>(this, [](CLockAppDlg *d) { typeAndConfirm(d, u"pw"_s); });
    QVERIFY(lock.LockApp(false));

    QPoint placed;
    bool typed = false;
    WhenModal<CUnLockAppDlg>(this, [&](CUnLockAppDlg *d) {
        // Moved away from where it opened, so that a second dialog at the default place would not
        // match by chance.
        d->move(d->pos() + QPoint(40, 30));
        placed = d->pos();
        // Real key events this time, because typeAndConfirm would bypass the Return key that this
        // test is about.
        QTest::keyClicks(d->PasswordEdit(), u"nope"_s);
        QTest::keyClick(d->PasswordEdit(), Qt::Key_Return);
        typed = true;
    });
    bool toldByBox = false;
    WhenModal<CMessageBox>(this, [&](CMessageBox *box) {
        // Return goes to the text and not to a button, so the box has to react to the key itself.
        QWidget *text = box->GetDlgItem(CMessageBox::IDC_TEXT);
        QTest::keyClick(text, Qt::Key_Return);
        toldByBox = !box->isVisible();
        // If Return did not close the box it is closed here, so the test fails on the flag instead
        // of waiting on an open box.
        if (!toldByBox)
            box->reject();
    });
    QTRY_VERIFY(typed);
    QTRY_VERIFY(toldByBox);
    QVERIFY(lock.IsLocked());

    QPoint askedAgainAt;
    bool focused = false;
    bool unlocked = false;
    WhenModal<CUnLockAppDlg>(this, [&](CUnLockAppDlg *d) {
        askedAgainAt = d->pos();
        QTRY_VERIFY(QApplication::focusWidget() == d->PasswordEdit());
        focused = true;
        // Sent to whatever has the focus, as a person's typing would be, and not to the password
        // field by name.
        QTest::keyClicks(QApplication::focusWidget(), u"pw"_s);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        unlocked = true;
    });
    QTRY_VERIFY(unlocked);
    QCOMPARE(askedAgainAt, placed);
    QVERIFY(focused);
    QTRY_VERIFY(!lock.IsLocked());
}

// Runs in two halves: the item is flagged as locked first without an access password and then with
// one. The flag alone changes nothing; flag and password together replace the lock's own password.
void LockStateTest::accessPasswordGuardsTheLock()
{
    BrowserLockOptions &options = GetBrowserLockOptions();
    options.SetItemLocked(BrowserLockOptions::LastItem, true);
    Frame frame;
    CLockController lock(&frame.window, true);

    // Without an access password the lock dialog still asks for one.
    bool asked = false;
    WhenModal<CLockAppDlg>(this, [&](CLockAppDlg *d) {
        asked = true;
        typeAndConfirm(d, u"own"_s);
    });
    QVERIFY(lock.LockApp(false));
    QVERIFY(asked);
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"own"_s); });
    QVERIFY(lock.UnlockApp(false));

    // With one, locking asks nothing and only the access password unlocks.
    QVERIFY(options.SetAccessPassword(u"master"_s));
    // No dialog answer is queued, because none is needed: the access password is already set.
    QVERIFY(lock.LockApp(false));
    QVERIFY(lock.IsLocked());
    CMessageBox::SetAnswerHook([](const QString &, int) { return IDOK; });
    // The password that opened the previous lock is no longer accepted, so UnlockApp reports
    // false.
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"own"_s); });
    QVERIFY(!lock.UnlockApp(false));
    WhenModal<CUnLockAppDlg>(this, [](CUnLockAppDlg *d) { typeAndConfirm(d, u"master"_s); });
    QVERIFY(lock.UnlockApp(false));
    options.Reset();
}

// A Q_OBJECT class defined in a source file needs its generated moc code in the same unit, which
// is why the include below follows the class.
TALIRO_TEST_MAIN(LockStateTest)
#include "tst_lockstate.moc"
