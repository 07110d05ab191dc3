#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The prompt through which one site entry joins a list (the blocked
// addresses, the sites allowed to open popups): the user edits the text in a
// one-line dialog; a text that is no site entry is refused with a notice and
// one listed already is not added again. Nothing is saved here.
class CSiteEntryPrompt
{
public:
    struct Texts
    {
        int caption = 0;
        int prompt = 0;
        // Options icon of the dialog.
        int icon = 0;
    };

    // True when the edited text was appended to the list. text is the
    // dialog's initial value (the active page's address when it is empty and
    // useActivePage is set) and receives the entry; index receives the
    // entry's position, also of one listed already.
    static bool Add(QStringList &list, const Texts &texts, QString &text, bool useActivePage, int *index,
                    QWidget *parent);
    // The address of the page in the active web window; empty without one.
    static QString ActivePageAddress();
};
