#pragma once

#include <QFont>
#include <QList>
#include <QRect>
#include <QString>

class CXPStyleButtonST;
class QKeyEvent;
class QPushButton;
class QWidget;

// Set-up helpers the program's dialogs share.
class DialogHelpers
{
public:
    static void SetupButton(CXPStyleButtonST *button, const QString *caption, const QString *tip, const QFont *font,
                            bool flat);
    // The given font, or the program-wide font; false without a window.
    static bool SetWindowFont(QWidget *window, const QFont *font);
    static void FitControlToDialogWidth(QWidget *dialog, QWidget *control);
    static bool IsRectOnDesktop(const QRect &rect);
    static bool IsRectOnDesktop(const QRect &rect, const QRect &desktop);
    // Where a window's frame goes so it lies inside the area (a screen's
    // work area): one inside stays; one that crosses an edge comes in to
    // EdgeMargin from that edge (less where the room is short), not onto it;
    // one larger than the area keeps its top left corner inside it, so its
    // caption can be reached.
    static constexpr int EdgeMargin = 32;
    static QPoint PositionInside(const QRect &frame, const QRect &area);
    // Moves a shown window inside its screen's work area when it is not.
    static void KeepInsideScreen(QWidget *window);
    static bool IsCursorInRightHalf();
    static bool IsCursorInRightHalf(int cursorX, int desktopWidth);
    static QFont DefaultFont();
    // The keyboard of a question's buttons: each takes Return and Space
    // while it has the focus, and the first one has it when the box opens.
    static void ArmButtons(const QList<QPushButton *> &buttons, QPushButton *first);
    // The keys a question takes itself, true when taken: Return typed in its
    // text answers nothing (the person is reading), and a plain letter
    // presses the one shown button whose text starts with it (or names it as
    // its mnemonic), as "y" answers Yes.
    static bool TakeQuestionKey(const QList<QPushButton *> &buttons, const QWidget *text, QKeyEvent *event);
};
