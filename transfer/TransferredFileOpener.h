#pragma once

#include <QString>

#include <functional>

class QWidget;

// Opens transferred files. A file is never run: the desktop opens it with
// the program it names for the file's type, in view of the user. A file that
// could be a program, or whose type the desktop does not know, is opened
// only after the user says yes.
class TransferredFileOpener
{
public:
    // What asks whether to open a risky file (true: open) and what hands a
    // file to the desktop. Null restores the program's own.
    using Question = std::function<bool(const QString &path, QWidget *parent)>;
    using Hand = std::function<bool(const QString &path)>;
    void SetQuestion(Question question) { m_question = std::move(question); }
    void SetHand(Hand hand) { m_hand = std::move(hand); }

    // Opens the file, asking first when it is risky; false when the file is
    // gone, the user said no, or the desktop could not open it. Missing and
    // failed files are reported in a box over the parent.
    bool Open(const QString &path, QWidget *parent = nullptr) const;

private:
    bool Ask(const QString &path, QWidget *parent) const;
    bool HandOver(const QString &path) const;

    Question m_question;
    Hand m_hand;
};
