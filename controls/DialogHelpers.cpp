/*
 * Collects stateless helpers for dialogs: button set-up, placing windows on a screen, and the
 * keyboard of question boxes. The screen tests work on plain numbers or rectangles, and thin
 * wrappers fetch the live screen, window or cursor for them. For a question box, ArmButtons
 * prepares the focus and TakeQuestionKey judges a key event; false leaves the event to the caller.
 */
#include "controls/DialogHelpers.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/CXPTheme.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

QFont DialogHelpers::DefaultFont()
{
    return QApplication::font();
}

void DialogHelpers::SetupButton(CXPStyleButtonST *button, const QString *caption, const QString *tip,
                                const QFont *font, bool flat)
{
    if (!button)
        return;
    // A button with a null theme keeps its look; otherwise the flat wish becomes a toolbar look or
    // a flat plain button.
    if (button->Theme()) {
        if (button->Theme()->IsThemeActive())
            button->SetToolbarLook(flat);
        else
            button->SetFlat(flat);
    }
    button->OffsetColor(CButtonST::BTNST_COLOR_BK_IN, 30);
    SetWindowFont(button, font);
    if (caption)
        button->setText(*caption);
    if (tip)
        button->SetTooltipText(*tip);
}

bool DialogHelpers::SetWindowFont(QWidget *window, const QFont *font)
{
    if (!window)
        return false;
    window->setFont(font ? *font : DefaultFont());
    return true;
}

void DialogHelpers::FitControlToDialogWidth(QWidget *dialog, QWidget *control)
{
    if (!dialog || !control)
        return;
    // The 20 pixels are slack: a control 300 wide stays as it is in a dialog of 320, but in one of
    // 321 it moves to the top left corner and becomes 321 wide.
    if (dialog->width() > control->width() + 20)
        control->setGeometry(0, 0, dialog->width(), control->height());
}

bool DialogHelpers::IsRectOnDesktop(const QRect &rect, const QRect &desktop)
{
    // A corner on the right or bottom edge lies outside.
    const QPoint bottomRight(rect.x() + rect.width(), rect.y() + rect.height());
    return desktop.contains(rect.topLeft()) && desktop.contains(bottomRight);
}

bool DialogHelpers::IsRectOnDesktop(const QRect &rect)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && IsRectOnDesktop(rect, screen->virtualGeometry());
}

namespace {

// One axis of PositionInside: the start of a span of the length in the area's span.
int spanStartInside(int start, int length, int areaStart, int areaLength)
{
    const int spare = areaLength - length;
    if (spare < 0)
        return areaStart;
    if (start >= areaStart && start <= areaStart + spare)
        return start;
    // Halving the spare room keeps qBound's lower limit from passing the upper one. In an area
    // from 0 to 1920, a span of 400 starting at 1900 has 1520 spare and moves to 1488; with 40
    // spare the margin shrinks to 20.
    const int margin = qMin(int(DialogHelpers::EdgeMargin), spare / 2);
    return qBound(areaStart + margin, start, areaStart + spare - margin);
}

} // namespace

QPoint DialogHelpers::PositionInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame.topLeft();
    return {spanStartInside(frame.left(), frame.width(), area.left(), area.width()),
            spanStartInside(frame.top(), frame.height(), area.top(), area.height())};
}

void DialogHelpers::KeepInsideScreen(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    // The frame, title bar included, is compared because move() places a window by its frame.
    const QRect frame = window->frameGeometry();
    const QPoint inside = PositionInside(frame, screen->availableGeometry());
    if (inside != frame.topLeft())
        window->move(inside);
}

bool DialogHelpers::IsCursorInRightHalf(int cursorX, int desktopWidth)
{
    // At a width of 1920 this takes 961 to 1920; 960 still counts as left.
    return desktopWidth / 2 < cursorX && cursorX <= desktopWidth;
}

bool DialogHelpers::IsCursorInRightHalf()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && IsCursorInRightHalf(QCursor::pos().x(), screen->geometry().width());
}

void DialogHelpers::ArmButtons(const QList<QPushButton *> &buttons, QPushButton *first)
{
    for (QPushButton *button : buttons)
        button->setAutoDefault(true);
    if (first)
        first->setFocus(Qt::TabFocusReason);
}

namespace {

// The letter after a single "&", else the text's first letter.
QChar buttonLetter(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1);
        // Skips the second half of "&&", which stands for a literal ampersand, so "A && &B" gives
        // B.
        ++i;
    }
    for (const QChar c : text) {
        if (c.isLetter())
            return c;
    }
    return {};
}

// The letter of the key, from its text, or from its code when it comes
// without one.
QChar typedLetter(const QKeyEvent *event)
{
    const QString text = event->text();
    if (text.size() == 1 && text.at(0).isLetter())
        return text.at(0);
    if (text.isEmpty() && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(u'a' + (event->key() - Qt::Key_A));
    return {};
}

} // namespace

bool DialogHelpers::TakeQuestionKey(const QList<QPushButton *> &buttons, const QWidget *text, QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && text && text->window()->focusWidget() == text) {
        event->accept();
        return true;
    }
    // Shift and the keypad flag still leave a plain letter; with Ctrl, Alt or Meta the key is not
    // taken.
    if (event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier))
        return false;
    const QChar typed = typedLetter(event);
    // Without this test a null letter would match a button whose text has no letter.
    if (typed.isNull())
        return false;
    QPushButton *found = nullptr;
    for (QPushButton *button : buttons) {
        // Hidden and disabled buttons are passed over first, so they cannot make a letter
        // ambiguous.
        if (!button->isVisible() || !button->isEnabled()
            || buttonLetter(button->text()).toCaseFolded() != typed.toCaseFolded())
            continue;
        // Two buttons of one letter: the letter names neither.
        if (found)
            return false;
        found = button;
    }
    if (!found)
        return false;
    found->click();
    return true;
}

