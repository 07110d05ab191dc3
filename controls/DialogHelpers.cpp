#include "controls/DialogHelpers.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/CXPTheme.h"

#include <QApplication>
#include <QCursor>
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

QPoint DialogHelpers::PositionInside(const QRect &frame, const QRect &area)
{
    if (area.isEmpty())
        return frame.topLeft();
    const int left = qMax(area.left(), qMin(frame.left(), area.left() + area.width() - frame.width()));
    const int top = qMax(area.top(), qMin(frame.top(), area.top() + area.height() - frame.height()));
    return {left, top};
}

void DialogHelpers::KeepInsideScreen(QWidget *window)
{
    if (!window || !window->isWindow() || !window->isVisible())
        return;
    const QScreen *screen = window->screen();
    if (!screen)
        return;
    const QRect frame = window->frameGeometry();
    const QPoint inside = PositionInside(frame, screen->availableGeometry());
    if (inside != frame.topLeft())
        window->move(inside);
}

bool DialogHelpers::IsCursorInRightHalf(int cursorX, int desktopWidth)
{
    return desktopWidth / 2 < cursorX && cursorX <= desktopWidth;
}

bool DialogHelpers::IsCursorInRightHalf()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen && IsCursorInRightHalf(QCursor::pos().x(), screen->geometry().width());
}
