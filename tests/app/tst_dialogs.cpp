/*
 * Opens the program's dialogs and checks the splash window, the exit, unlock and default browser
 * questions, and that controls fit inside their windows. A modal dialog blocks until it is closed,
 * so a test first queues a zero-delay timer; its lambda runs inside the dialog's own event loop,
 * works the controls and ends the dialog, and the remaining checks follow when the call returns.
 * The language lines loaded in initTestCase are what the text comparisons read. The exit choice is
 * static and outlives a dialog, so tests that depend on it set it first.
 */
#include "app/lock/CLockAppDlg.h"
#include "app/lock/CUnLockAppDlg.h"
#include "app/shell/CDefaultBrowserDlg.h"
#include "app/shell/CExitQDlg.h"
#include "app/shell/CLogoDlg.h"
#include "app/update/CNewUpdateAvailableDlg.h"
#include "app/update/CUpdateProgressDlg.h"
#include "controls/C2EditInput.h"
#include "controls/CAboutDlg.h"
#include "controls/CActivitiesDlg.h"
#include "controls/CErrorMsgDlg.h"
#include "controls/CGoOnlineDlg.h"
#include "controls/CMessageBox.h"
#include "controls/CNameInputDlg.h"
#include "controls/COpenURLDlg.h"
#include "controls/COverrideAllDlg.h"
#include "controls/CSingleEditDlg.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/program/DesktopIntegration.h"
#include "core/security/LockPassword.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/CStringTable.h"
#include "options/CTalOptionsDlg.h"
#include "tests/common/TaliroTestCase.h"
#include "tests/common/TestHome.h"
#include "tests/common/TestProgram.h"
#include "transfer/CFilesDownloadDlg.h"
#include "webview/CAutoRefreshTimerDlg.h"
#include "webview/CDesktopProperties.h"
#include "webview/CFindKeywordDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace Qt::StringLiterals;

namespace {

// Counts the times a widget was hidden.
class HideWatch : public QObject
{
public:
    // Watches without owning the widget. The widget's own handling is not disturbed, since the
    // filter passes events on.
    explicit HideWatch(QWidget *widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Counting the events catches a hide that is followed at once by a show, which a check of
        // the visible state afterwards would miss.
        if (event->type() == QEvent::Hide)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

// Qt Test calls initTestCase once before the other slots, and a _data slot ahead of the test it
// belongs to.
class DialogsTest : public TaliroTestCase
{
    Q_OBJECT

private slots:
    void initTestCase();
    void splashShowsStatusTexts();
    void splashStaysShownWhileItsTopmostStateChanges();
    void splashStepsAsideForAQuestion_data();
    void splashStepsAsideForAQuestion();
    void splashClosesAfterItsTimeout_data();
    void splashClosesAfterItsTimeout();
    void exitQuestionOffers_data();
    void exitQuestionOffers();
    void exitQuestionSelectionIsKeptAlsoOnCancel();
    void exitQuestionDrawsTheKeyboardOnOk();
    void storedExitChoice_data();
    void storedExitChoice();
    void unlockDialogChecksThePassword_data();
    void unlockDialogChecksThePassword();
    void defaultBrowserQuestion();
    void dialogsShowAllTheirContent_data();
    void dialogsShowAllTheirContent();
};

void DialogsTest::initTestCase()
{
    SetLangDatabaseTags(GetStringTable());
    // A failure here stops the whole run: Qt Test executes no test function when initTestCase
    // fails.
    QVERIFY(GetStringTable().LoadLines(CDatabaseManager::DefaultLines(CDatabaseManager::Lang), QString()));
}

void DialogsTest::splashShowsStatusTexts()
{
    CLogoDlg splash;
    QVERIFY(!splash.IsShown());
    // The timeout is in seconds; 172800 is 2 x 86400, two days, so it cannot run out during the
    // test. The second number is the id of the first status text, as the comparison below shows.
    splash.ShowSplash(172800, 10178);
    QVERIFY(splash.IsShown());
    QVERIFY(splash.IsTimerActive());
    QCOMPARE(splash.StatusText(), GetLangString(10178));
    QVERIFY(splash.SetStatus(10031));
    QCOMPARE(splash.StatusText(), GetLangString(10031));
    // The status line is a disabled button across the bottom, the picture fills the rest.
    QWidget *status = splash.GetDlgItem(CLogoDlg::IDC_STATUS);
    auto *picture = qobject_cast<QLabel *>(splash.GetDlgItem(CLogoDlg::IDC_PICTURE));
    QVERIFY(!status->isEnabled());
    // QRect::bottom() is top plus height minus 1, hence the minus 1 for a button that ends exactly
    // at the window's edge.
    QCOMPARE(status->geometry().bottom(), splash.height() - 1);
    QCOMPARE(status->width(), splash.width());
    // The heights add up to the full window, so there is neither a gap between picture and status
    // line nor an overlap.
    QCOMPARE(picture->height() + status->height(), splash.height());
    QVERIFY(!picture->pixmap().isNull());

    // A non-zero close only restarts the timeout; zero closes.
    QVERIFY(splash.Close(5));
    QVERIFY(splash.IsShown());
    QCOMPARE(splash.Timeout(), 5);
    QVERIFY(splash.Close());
    QVERIFY(!splash.IsShown());
    QVERIFY(!splash.IsTimerActive());
    // Closing a splash that is already closed still reports success, so callers need not ask first
    // whether it is shown.
    QVERIFY(splash.Close());
}

// The start-up takes the splash's topmost state away and gives it back at
// several steps; the splash never goes away and comes back meanwhile.
void DialogsTest::splashStaysShownWhileItsTopmostStateChanges()
{
    CLogoDlg splash;
    splash.ShowSplash(172800, 10178);
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    // The native window exists only once the widget has been shown. Its pointer is kept to prove
    // at the end that it is still the same window.
    QWindow *native = splash.windowHandle();
    QVERIFY(native && native->flags().testFlag(Qt::WindowStaysOnTopHint));
    // Installed after the splash is up, so the count covers just the changes below.
    // QWidget::setWindowFlags hides a shown widget, which is the very thing that must not happen
    // here.
    HideWatch hides(&splash);
    // The repeated true covers setting a state that is already in force.
    for (const bool topmost : {false, true, true, false, true}) {
        splash.SetTopmost(topmost);
        // The widget and its native window each keep their own flags, so both are compared;
        // changing one alone would leave them in disagreement.
        QCOMPARE(splash.windowFlags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QCOMPARE(native->flags().testFlag(Qt::WindowStaysOnTopHint), topmost);
        QVERIFY(splash.IsShown());
    }
    QCOMPARE(splash.windowHandle(), native);
    QCOMPARE(hides.count, 0);
    QVERIFY(splash.Close());
}

// A window that stays on top would cover a question the person has to
// answer; only the splash's own messages show over it.
void DialogsTest::splashStepsAsideForAQuestion_data()
{
    // Only a modal window that does not belong to the splash makes it go. The other two rows each
    // lack one of these two conditions.
    QTest::addColumn<bool>("modal");
    QTest::addColumn<bool>("ownedBySplash");
    QTest::addColumn<bool>("splashStays");
    QTest::newRow("a question of the start-up") << true << false << false;
    QTest::newRow("the splash's own message") << true << true << true;
    QTest::newRow("a window that asks nothing") << false << false << true;
}

void DialogsTest::splashStepsAsideForAQuestion()
{
    QFETCH(bool, modal);
    QFETCH(bool, ownedBySplash);
    QFETCH(bool, splashStays);
    // The splash and the owner are declared before the dialogs they parent. Locals are destroyed
    // in reverse order, so a dialog leaves its parent's list of children before the parent deletes
    // what is left in it.
    CLogoDlg splash;
    splash.ShowSplash(172800, 10178);
    QVERIFY(QTest::qWaitForWindowExposed(&splash));
    QWidget owner;
    QDialog question(ownedBySplash ? static_cast<QWidget *>(&splash) : &owner);
    question.setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    question.show();
    QVERIFY(QTest::qWaitForWindowExposed(&question));
    QCOMPARE(splash.IsShown(), splashStays);
    // The timer must stop together with the splash and keep running where the splash stays.
    QCOMPARE(splash.IsTimerActive(), splashStays);
    question.hide();
    // A question after that closes it too; the start-up's own close then changes nothing.
    QDialog later(&owner);
    later.setModal(true);
    // There is no wait for exposure here: the splash has to be gone as soon as show() returns. In
    // the two rows where it survived the first window, this is the step that closes it.
    later.show();
    QVERIFY(!splash.IsShown());
    QVERIFY(splash.Close());
    QVERIFY(!splash.IsShown());
}

void DialogsTest::splashClosesAfterItsTimeout_data()
{
    QTest::addColumn<int>("timeout");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("shown");
    // The rows come in pairs on either side of the limit: from a fresh start, 2 s still stand
    // after three ticks and end on the fourth.
    QTest::newRow("2 s, 3 ticks") << 2 << 3 << true;
    QTest::newRow("2 s, 4 ticks") << 2 << 4 << false;
    QTest::newRow("0 s, 2 ticks") << 0 << 2 << false;
    QTest::newRow("two days, 1000 ticks") << 172800 << 1000 << true;
    // The minus sign marks a restart, and the tick count includes the two before it. Here -3 with
    // 6 means two ticks, Close(3), then four more ticks, after which the splash is still up; a
    // fifth closes it.
    QTest::newRow("restarted at 3 s after 2 ticks, 4 more") << -3 << 6 << true;
    QTest::newRow("restarted at 3 s after 2 ticks, 5 more") << -3 << 7 << false;
}

void DialogsTest::splashClosesAfterItsTimeout()
{
    QFETCH(int, timeout);
    QFETCH(int, ticks);
    QFETCH(bool, shown);
    // A negative timeout: shown for 100 s, restarted with the positive one after two ticks.
    CLogoDlg splash;
    // 100 s is far more than the ticks used in the restart rows, so the first timeout cannot be
    // what closes the splash.
    splash.Show(timeout < 0 ? 100 : timeout);
    for (int i = 0; i < ticks; ++i) {
        // The restart falls after two calls of OnTimer and before the third, because the counter
        // starts at 0 and the check precedes the tick.
        if (timeout < 0 && i == 2)
            splash.Close(-timeout);
        // Called directly instead of waiting for the real timer, so even the row with 1000 ticks
        // needs no waiting.
        splash.OnTimer();
    }
    QCOMPARE(splash.IsShown(), shown);
    // The tick count is static, so it would carry over into the next splash if closing did not
    // reset it.
    if (!shown)
        QCOMPARE(CLogoDlg::Ticks(), 0);
    splash.Close();
}

void DialogsTest::exitQuestionOffers_data()
{
    QTest::addColumn<bool>("tray");
    QTest::addColumn<int>("programChoice");
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<int>("shown");
    const QList<int> all{0, 1, 2, 3};
    const QList<int> noHiding{2, 3};
    // With a tray all four choices are offered. Without one the two hiding choices, 0 and 1, are
    // missing, and a remembered 0 or 1 is shown as 2, exit.
    QTest::newRow("tray, first run hides") << true << 0 << all << 0;
    QTest::newRow("tray, last restart") << true << 3 << all << 3;
    QTest::newRow("no tray, hide reads exit") << false << 0 << noHiding << 2;
    QTest::newRow("no tray, hide and close reads exit") << false << 1 << noHiding << 2;
    QTest::newRow("no tray, restart kept") << false << 3 << noHiding << 3;
}

void DialogsTest::exitQuestionOffers()
{
    QFETCH(bool, tray);
    QFETCH(int, programChoice);
    QFETCH(QList<int>, offered);
    QFETCH(int, shown);
    // Has to come before the dialog is built, because the combo box already shows the choice when
    // the constructor returns.
    CExitQDlg::SetProgramChoice(programChoice);
    CExitQDlg dialog(nullptr, tray);
    auto *combo = qobject_cast<QComboBox *>(dialog.GetDlgItem(CExitQDlg::IDC_CHOICE));
    QCOMPARE(dialog.OfferedChoices(), offered);
    QCOMPARE(combo->count(), offered.size());
    // The item data holds the choice number, which is not the row index: without a tray, index 0
    // carries choice 2.
    QCOMPARE(combo->currentData().toInt(), shown);
    QCOMPARE(combo->currentText(), GetLangString(CExitQDlg::ItemTextId(shown)));
    QCOMPARE(qobject_cast<QLabel *>(dialog.GetDlgItem(CExitQDlg::IDC_DESCRIPTION))->text(),
             GetLangString(CExitQDlg::DescriptionTextId(shown)));
    QCOMPARE(dialog.Choice(), shown);

    // Item 1 is the OK button and item 2 Cancel, as the accepted and rejected results in these
    // tests show. The click is queued before exec(), which does not return until the dialog ends.
    QTimer::singleShot(0, &dialog, [&] { qobject_cast<QPushButton *>(dialog.GetDlgItem(1))->click(); });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QCOMPARE(dialog.Choice(), shown);
}

void DialogsTest::exitQuestionSelectionIsKeptAlsoOnCancel()
{
    CExitQDlg::SetProgramChoice(CExitQDlg::HideToTray);
    CExitQDlg dialog(nullptr, true);
    auto *combo = qobject_cast<QComboBox *>(dialog.GetDlgItem(CExitQDlg::IDC_CHOICE));
    auto *description = qobject_cast<QLabel *>(dialog.GetDlgItem(CExitQDlg::IDC_DESCRIPTION));
    QTimer::singleShot(0, &dialog, [&] {
        // Index and choice number agree here only because the tray is present and all four entries
        // are offered.
        combo->setCurrentIndex(3);
        qobject_cast<QPushButton *>(dialog.GetDlgItem(2))->click();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    QCOMPARE(description->text(), GetLangString(10886));
    // The selection is kept although the dialog was rejected, so it is not OK that stores it.
    // Cancel stops the exit but does not undo what was picked.
    QCOMPARE(CExitQDlg::ProgramChoice(), int(CExitQDlg::Restart));
    // The next question opens on it.
    CExitQDlg next(nullptr, true);
    QCOMPARE(qobject_cast<QComboBox *>(next.GetDlgItem(CExitQDlg::IDC_CHOICE))->currentData().toInt(), 3);
}

// The keyboard, tabbed from the choice to OK, shows on OK, and leaves it
// with the keyboard.
void DialogsTest::exitQuestionDrawsTheKeyboardOnOk()
{
    CExitQDlg dialog(nullptr, true);
    dialog.show();
    // Key presses need a focus widget, and QApplication has one only while a window of the program
    // is active.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *ok = qobject_cast<QPushButton *>(dialog.GetDlgItem(1));
    auto *cancel = qobject_cast<QPushButton *>(dialog.GetDlgItem(2));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTRY_VERIFY(ok->hasFocus());
    // The button is captured twice, with and without the focus. Only a difference between the
    // images is required, so the test does not depend on how the style draws the focus.
    const QImage focused = ok->grab().toImage();
    QTest::keyClick(ok, Qt::Key_Tab);
    QTRY_VERIFY(cancel->hasFocus());
    QVERIFY(ok->grab().toImage() != focused);
}

void DialogsTest::storedExitChoice_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("choice");
    // Stored values from 0 to 3 are valid. Those outside, here 4 and -1, become 0, the choice that
    // hides to the tray.
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("3") << 3 << 3;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("-1") << -1 << 0;
}

void DialogsTest::storedExitChoice()
{
    QFETCH(int, stored);
    QFETCH(int, choice);
    // Starts from a choice that no row expects, so a result of 0 must come from SetStoredChoice
    // and cannot be left over from before.
    CExitQDlg::SetProgramChoice(2);
    CExitQDlg::SetStoredChoice(stored);
    QCOMPARE(CExitQDlg::ProgramChoice(), choice);
}

void DialogsTest::unlockDialogChecksThePassword_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("right") << u"Let me in 1"_s << true;
    QTest::newRow("case differs") << u"let me in 1"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void DialogsTest::unlockDialogChecksThePassword()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QStringList told;
    // Stands in for the person at message boxes: the comma expression records the text and then
    // returns IDOK as the answer.
    CMessageBox::SetAnswerHook([&](const QString &text, int) { return told.append(text), IDOK; });
    CUnLockAppDlg dialog;
    dialog.SetHash(LockPassword::Hash(u"Let me in 1"_s));
    QTimer::singleShot(0, &dialog, [&] {
        dialog.PasswordEdit()->setText(typed);
        qobject_cast<QPushButton *>(dialog.GetDlgItem(1))->click();
    });
    // The button is clicked once, so a wrong password must end the dialog as not accepted instead
    // of leaving it open for another try; otherwise exec() would not return.
    QCOMPARE(dialog.exec() == QDialog::Accepted, accepted);
    // A refusal is reported with exactly one message, and the right password with none.
    QCOMPARE(told, accepted ? QStringList() : QStringList{GetLangString(10190)});
    // The typed text does not stay in the dialog.
    QVERIFY(dialog.PasswordEdit()->text().isEmpty());
    CMessageBox::SetAnswerHook({});
}

void DialogsTest::defaultBrowserQuestion()
{
    TestHome home;
    CDefaultBrowserDlg dialog;
    auto *check = qobject_cast<QCheckBox *>(DialogTemplate::item(&dialog, CDefaultBrowserDlg::IDC_ALWAYS_CHECK));
    QTimer::singleShot(0, &dialog, [&] {
        QCOMPARE(check->isChecked(), true);
        check->click();
        qobject_cast<QPushButton *>(DialogTemplate::item(&dialog, 2))->click();
    });
    // The result is the number of the button pressed, here 2. The box opens checked because true
    // is passed, and its new state can be read back even though the answer was no.
    QCOMPARE(dialog.Ask(u"Make Taliro Pro your default browser?"_s, true), 2);
    QVERIFY(!dialog.IsAlwaysCheck());

    // A yes makes it the default browser on the desktop too.
    bool alwaysCheck = true;
    const QString program = home.path() + u"/talirolaunch"_s;
    // The same dialog object is used again. The check box is left alone this time, so alwaysCheck
    // is expected to remain true, although the box was cleared in the run before.
    QTimer::singleShot(0, &dialog, [&] { qobject_cast<QPushButton *>(DialogTemplate::item(&dialog, 1))->click(); });
    QCOMPARE(dialog.CheckAtStartup(program, u"Default?"_s, alwaysCheck), 1);
    QVERIFY(alwaysCheck);
    QVERIFY(DesktopIntegration::isDefaultBrowser());
    // Once it is, nothing is asked.
    QCOMPARE(dialog.CheckAtStartup(program, u"Default?"_s, alwaysCheck), 0);
}

void DialogsTest::dialogsShowAllTheirContent_data()
{
    QTest::addColumn<QString>("dialog");
    // These names are the keys that modalRun and dialogsShowAllTheirContent compare with. A name
    // that matches none of them ends in the last branch and silently tests the downloads dialog,
    // so a new entry needs its own branch.
    for (const char *name : {"options", "exit", "default browser", "new update", "update progress", "lock", "unlock",
                             "error list", "auto refresh", "find", "downloads", "desktop properties", "message box",
                             "file exists", "text input", "two text inputs", "name input", "open address",
                             "go online", "about", "activity"})
        QTest::newRow(name) << QString::fromLatin1(name);
    // The number is the page the options sheet opens at. Plain "options" has no second word, so
    // the conversion gives 0 and the sheet opens at page 0.
    for (const char *name : {"options 1", "options 5", "options 9", "options 10", "options 11"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// The controls of a shown window that lie outside it or lack room for their text.
static QStringList clippedControls(QWidget *window)
{
    const QRect inside = window->rect();
    QStringList clipped;
    // The search goes through all levels, so controls nested in group boxes or pages are found as
    // well.
    for (QWidget *control : window->findChildren<QWidget *>()) {
        // Looks at visible buttons, labels, line edits and combo boxes. Controls on a page that is
        // not in front are skipped, which is why some pages of the options sheet have rows of
        // their own.
        if (!control->isVisible()
            || (!qobject_cast<QAbstractButton *>(control) && !qobject_cast<QLabel *>(control)
                && !qobject_cast<QLineEdit *>(control) && !qobject_cast<QComboBox *>(control)))
            continue;
        // A control's own geometry is relative to its direct parent. Mapping its origin to the
        // window makes nested controls comparable with the window's rectangle.
        const QRect place(control->mapTo(window, QPoint()), control->size());
        const auto *button = qobject_cast<QAbstractButton *>(control);
        // A push button's hint has a least width of its own; its text is what must fit.
        const int needed = !button || button->text().isEmpty() ? 0
            : qobject_cast<const QPushButton *>(button)
            ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove(u'&'))
            : button->sizeHint().width();
        if (inside.contains(place) && control->width() >= needed)
            continue;
        // The entry gives position, size, needed width and window size, so a failure can be
        // understood without opening the dialog.
        clipped.append(u"%1 \"%2\" at %3,%4 %5x%6 (needs %7) in %8x%9"_s
                           .arg(QString::fromLatin1(control->metaObject()->className()),
                                button ? button->text() : QString())
                           .arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())
                           .arg(needed).arg(inside.width()).arg(inside.height()));
    }
    return clipped;
}

// How a modal dialog of the list is run, or nothing for a modeless one.
static std::function<void()> modalRun(const QString &dialog)
{
    // The functions returned here block until their dialog is closed. The caller must therefore
    // queue whatever closes it before running one.
    if (dialog == u"message box"_s)
        return [] { CMessageBox().Show(u"Are you sure?"_s, MB_YESNOCANCEL | MB_ICONQUESTION); };
    if (dialog == u"file exists"_s)
        return [] { ShowOverrideAllDlg(u"Download"_s, u"page.html"_s, true); };
    if (dialog == u"text input"_s)
        return [] { CSingleEditDlg().DoModal(); };
    if (dialog == u"two text inputs"_s)
        return [] { C2EditInput().DoModal(); };
    if (dialog == u"name input"_s)
        return [] {
            CNameInputDlg name;
            name.SetCheckOption(QString(), QString(), false, true);
            name.Show(u"New folder"_s, u"Enter the new folder name:"_s, u"Use the default name"_s);
        };
    if (dialog == u"open address"_s)
        return [] { COpenURLDlg().DoModal(); };
    if (dialog == u"go online"_s)
        return [] { CGoOnlineDlg().Show(u"This page is not available offline."_s); };
    if (dialog == u"about"_s)
        return [] { CAboutDlg().DoModal(); };
    // An empty std::function tests as false, which sends the caller on to the modeless windows.
    return {};
}

// Opened as a person opens it, every control lies inside the window and
// has room for its text.
void DialogsTest::dialogsShowAllTheirContent()
{
    QFETCH(QString, dialog);
    TestHome home;
    // Handled apart from modalRun because the lambda uses the dialog object itself, both to
    // measure it and to reject it.
    if (dialog == u"desktop properties"_s) {
        CDesktopProperties properties;
        QStringList clipped{u"never shown"_s};
        QTimer::singleShot(0, &properties, [&] {
            clipped = clippedControls(&properties);
            properties.reject();
        });
        properties.exec();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
        return;
    }
    if (const std::function<void()> run = modalRun(dialog)) {
        // Starts with an entry so that the final check fails if the lambda never measured
        // anything; an empty list would pass unnoticed.
        QStringList clipped{u"never shown"_s};
        // The dialog does not exist yet at this point, since run() creates it, so the test object
        // serves as the timer's context.
        QTimer::singleShot(0, this, [&] {
            // The dialog is local to the function in run(), so the application's active modal
            // widget is the way to reach it.
            QWidget *shown = QApplication::activeModalWidget();
            QVERIFY(shown);
            clipped = clippedControls(shown);
            // Only its own buttons end the file-exists question.
            if (auto *cancel = qobject_cast<QPushButton *>(DialogTemplate::item(shown, COverrideAllDlg::IDC_CANCEL)))
                cancel->click();
            else
                QMetaObject::invokeMethod(shown, "reject");
        });
        run();
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
        return;
    }
    // Owns whichever window the branches create. Branches that need the concrete type for set-up
    // keep a raw pointer beside it and hand over ownership first, so a QVERIFY that returns early
    // does not leak the window.
    std::unique_ptr<QWidget> window;
    if (dialog == u"activity"_s) {
        auto *activity = new CActivitiesDlg;
        window.reset(activity);
        activity->Open(u"Working"_s, nullptr, 0);
        activity->SetText(u"Please wait"_s);
    } else if (dialog.startsWith(u"options"_s)) {
        auto *sheet = new CTalOptionsDlg;
        window.reset(sheet);
        // The page number is the second word of the row name.
        sheet->OpenAtPage(dialog.section(u' ', 1).toInt());
    } else if (dialog == u"exit"_s) {
        window = std::make_unique<CExitQDlg>();
    } else if (dialog == u"default browser"_s) {
        window = std::make_unique<CDefaultBrowserDlg>();
    } else if (dialog == u"new update"_s) {
        window = std::make_unique<CNewUpdateAvailableDlg>();
    } else if (dialog == u"update progress"_s) {
        auto *progress = new CUpdateProgressDlg;
        window.reset(progress);
        QVERIFY(progress->CreateAndShow());
    } else if (dialog == u"lock"_s) {
        window = std::make_unique<CLockAppDlg>();
    } else if (dialog == u"unlock"_s) {
        window = std::make_unique<CUnLockAppDlg>();
    } else if (dialog == u"error list"_s) {
        auto *list = new CErrorMsgDlg;
        window.reset(list);
        CErrorMsgDlg::MsgObj entry;
        entry.text = u"This page could not be opened."_s;
        list->AddMessage(entry);
        list->AddMessage(entry);
        QVERIFY(list->Show());
    } else if (dialog == u"auto refresh"_s) {
        window = std::make_unique<CAutoRefreshTimerDlg>();
    } else if (dialog == u"find"_s) {
        window = std::make_unique<CFindKeywordDlg>(0);
    } else {
        window = std::make_unique<CFilesDownloadDlg>();
    }
    // Some branches have already shown their window; calling show() on a visible widget does no
    // harm.
    window->show();
    // Layouts are applied when a window is shown, so measuring earlier could see controls at
    // places they do not keep.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    const QStringList clipped = clippedControls(window.get());
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(u"; "_s)));
}

TALIRO_TEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
