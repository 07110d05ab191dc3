#pragma once

#include "controls/DialogTemplate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

// Runs act on the modal dialog once it is on screen.
inline void whenShown(const std::function<void(QWidget *)> &act)
{
    QTimer::singleShot(0, [act] {
        QWidget *dialog = QApplication::activeModalWidget();
        QVERIFY(dialog);
        act(dialog);
    });
}

// Clicks the dialog's button of the id.
inline void click(QWidget *dialog, int id)
{
    auto *button = qobject_cast<QAbstractButton *>(DialogTemplate::item(dialog, id));
    QVERIFY(button);
    button->click();
}

// Whether a person can read the text box's last line: it shows whole, or the
// scroll bar is there and brings it into view.
inline bool lastLineReadable(QWidget *dialog, int id)
{
    auto *edit = qobject_cast<QPlainTextEdit *>(DialogTemplate::item(dialog, id));
    if (!edit)
        return false;
    if (edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    else if (edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff && edit->verticalScrollBar()->value() != 0)
        return false;
    // Empty lines at the end hold nothing to read.
    qsizetype last = edit->toPlainText().size();
    while (last > 0 && edit->toPlainText().at(last - 1) == QLatin1Char('\n'))
        --last;
    QTextCursor end = edit->textCursor();
    end.setPosition(int(last));
    return edit->cursorRect(end).bottom() < edit->viewport()->height();
}

// Types the keys as a person would: each goes to the widget that has the
// dialog's focus at that moment, or to the dialog when none has it.
inline void typeKeys(QWidget *dialog, const QList<int> &keys)
{
    for (const int key : keys) {
        QWidget *target = dialog->focusWidget() ? dialog->focusWidget() : dialog;
        QTest::keyClick(target, Qt::Key(key));
    }
}
