#pragma once

#include "core/messages/WebViewMessages.h"
#include "platform/MessageTypes.h"
#include "webview/CWebObj.h"

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The find-in-page dialog: it collects the keyword and the options into the
// program-wide record and asks its owner view to search (message 2153).
class CFindKeywordDlg : public QDialog
{
    Q_OBJECT

public:
    // The search the dialog asks for: the view's search record (keyword,
    // whole word, find all) with match case and direction. The view writes
    // back where the match is and how many there are.
    class Option : public CWebObj::SearchOption
    {
    public:
        Option() { Option::Reset(); }
        Option(const Option &other) : SearchOption(false) { Option::Copy(other); }
        Option &operator=(const Option &other)
        {
            Copy(other);
            return *this;
        }

        virtual void Copy(const Option &other);
        // Whole word on, everything else off.
        void Reset() override;

        bool matchCase = false;
        bool backward = false;
        // Filled by the view: the selected match (1-based) and the total.
        int matchIndex = 0;
        int matchCount = 0;
    };

    // Control ids of the dialog.
    enum ControlId : int {
        IdClose = 2,
        IdLabel = 1267,
        IdKeyword = 1268,
        IdWholeWord = 1269,
        IdFindAll = 1271,
        IdIcon = 1272,
        IdFind = 1273,
        IdMatchCase = 1274,
        IdFindPrevious = 1275,
        IdStatus = 1276,
    };

    // The record every dialog fills; it keeps its values for the next one.
    static Option &GetOption();
    // Whether a find dialog exists anywhere in the process.
    static bool IsOpen();
    // Runs the dialog modally for the view with that message handle, unless
    // one is open already (then false at once).
    static bool RunFor(Platform::Hwnd owner, QWidget *parent);

    // Shows the dialog's information boxes instead (tests, scripted runs);
    // empty restores the boxes.
    using MessageHook = std::function<void(const QString &text)>;
    static void SetMessageHook(MessageHook hook);

    explicit CFindKeywordDlg(Platform::Hwnd owner, QWidget *parent = nullptr);
    ~CFindKeywordDlg() override;

    Platform::Hwnd Owner() const { return m_owner; }

    // The dialog's commands, as its buttons run them.
    void OnFind();
    void OnFindPrevious();
    void OnFindAll();

private:
    void Search(bool findAll, bool backward);
    void ShowStatus(const Option &option);
    void Inform(const QString &text);
    QPushButton *AddButton(int id, int textId);

    Platform::Hwnd m_owner = 0;
    QLineEdit *m_keyword = nullptr;
    QCheckBox *m_wholeWord = nullptr;
    QCheckBox *m_matchCase = nullptr;
    QLabel *m_status = nullptr;
};
