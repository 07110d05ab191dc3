#pragma once

#include "controls/CMessageBox.h"
#include "controls/CRDialog.h"
#include "platform/MessageTypes.h"

#include <QIcon>
#include <QList>
#include <QRect>

class CXPStyleButtonST;
class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The modeless list of messages that arrive while the user works on: one
// entry shown at a time, newest first, paged with Previous and Next. The
// main frame keeps one for the errors any thread posts; other features keep
// their own with their own heading. Entries that arrive while the window is
// hidden wait for it; closing it discards them.
class CErrorMsgDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 209, IDC_TEXT = 664, IDC_HEADER_ICON = 916, IDC_AUTO_ACTIVATE = 1093, IDC_SEPARATOR = 1094,
           IDC_NEXT = 1108, IDC_PREVIOUS = 1117 };

    // One entry: the message, the window it is about (activated when it is
    // shown, while the auto-activate flag is on) and a text carried along.
    class MsgObj : public CMessageBox::Msg
    {
    public:
        explicit MsgObj(bool autoDelete = false) : Msg(autoDelete) {}
        MsgObj(const MsgObj &other) : Msg(other) { CopyAll(other); }
        MsgObj &operator=(const MsgObj &other)
        {
            CopyAll(other);
            return *this;
        }

        void Reset() override;
        virtual void CopyAll(const MsgObj &other);

        Platform::Hwnd window = 0;
        QString extraText;
    };

    explicit CErrorMsgDlg(QWidget *parent = nullptr);

    // Creates the window when needed and shows it, on top, with the
    // keyboard on Close; true when shown.
    virtual bool Show();
    // Remembers the place, discards the entries and hides the window.
    virtual bool Close();
    // Adds a copy of the entry as the newest and shows it when the window is
    // shown; an entry of the same text and caption gives way to it unless
    // repeats are listed apart.
    virtual void AddMessage(const MsgObj &entry);

    bool IsShown() const { return m_shown; }
    // Before the first show: the heading icon (a null icon keeps the
    // standard one), the heading, and whether the auto-activate box shows.
    void SetHeader(const QIcon &icon, const QString &heading, bool showAutoActivate);
    void ShowEntry(const QString &text, const QString &caption, Platform::Hwnd window);

    int Count() const { return int(m_entries.size()); }
    int Index() const { return m_index; }
    // The text of the entry counted from the newest, without its trailing line breaks.
    QString EntryText(int index) const;
    QString ShownText() const;
    bool HasScrollBar() const;

    // The program-wide auto-activate flag (check box 1093 of every list),
    // on when the program starts; the desktop properties keep it.
    static bool IsAutoActivate();
    static void SetAutoActivate(bool on);

public slots:
    void OnNext();
    void OnPrevious();
    void accept() override;
    void reject() override;

protected:
    virtual void SetFonts();
    virtual void InitLayout();
    virtual void InitTexts();
    // After an entry is shown (first, or paged to).
    virtual void OnEntryShown() {}
    // The entry shown, null when there is none.
    const MsgObj *ShownEntry() const;
    // Whether an entry of the same text and caption as one listed replaces
    // it (the default) or is listed beside it.
    void SetMergeRepeats(bool on) { m_mergeRepeats = on; }
    void closeEvent(QCloseEvent *event) override;

private:
    // The remembered place while it lies on the desktop, else centred.
    void Place();
    void ShowIndexed();
    void TakeKeyboard();
    static bool IsSameMessage(const MsgObj &one, const MsgObj &other);
    QString EntryCaption(const MsgObj &entry) const;

    QLabel *m_headerIcon;
    QPlainTextEdit *m_text;
    CXPStyleButtonST *m_next;
    CXPStyleButtonST *m_previous;
    CXPStyleButtonST *m_ok;
    QCheckBox *m_autoActivate;
    QIcon m_headingIcon;
    QString m_heading;
    bool m_showAutoActivate = true;
    bool m_mergeRepeats = true;
    bool m_shown = false;
    bool m_laidOut = false;
    QRect m_lastRect;
    QList<MsgObj> m_entries;
    int m_index = 0;
};
