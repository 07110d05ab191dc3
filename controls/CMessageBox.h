#pragma once

#include "core/ObjectEx.h"

#include <QPointer>
#include <QString>

#include <functional>

class QMessageBox;
class QWidget;

// The program's modal message box: the program caption as title, the
// classic style bits (buttons, icon, default button) and the classic button
// ids as the answer. Called from another thread, the main frame shows it
// (message 2131) and the caller waits for the answer.
class CMessageBox
{
public:
    // A box ready to show: the text, a second text shown under it, details
    // behind the details button, the caller's number and whether the program
    // icon stands in for the style's icon.
    class Msg : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Msg(bool autoDelete = false) : ObjectEx(autoDelete) {}

        QString text;
        QString text2;
        QString details;
        int number = 0;
        bool programIcon = false;
    };

    // Answers instead of a shown box: the test's (or an unattended run's)
    // choice; an answer of 0 lets the box show.
    using AnswerHook = std::function<int(const QString &text, int style)>;

    explicit CMessageBox(QWidget *parent = nullptr, bool topmost = false);

    int Show(const QString &text, int style, bool programIcon = false);
    int Show(const Msg &msg, int style);

    // Parented to the given window, or to the main frame when none.
    static int ShowMessage(const QString &text, QWidget *parent, int style);
    // The main frame, or null before it exists and off the main thread.
    static QWidget *MainFrameWidget();

    // The ids of the buttons the style offers, in order, and the default one.
    static QList<int> Buttons(int style);
    static int DefaultButton(int style);

    // While set, boxes are not shown: the hook answers. The environment
    // variable TALIRO_MESSAGE_BOX_ANSWER ("default" or a button id) does the
    // same for a whole run.
    static void SetAnswerHook(AnswerHook hook);

    // The box on screen, if any: for tests and for bringing it forward.
    static QMessageBox *ActiveBox();

private:

    QPointer<QWidget> m_parent;
    bool m_topmost;
};
