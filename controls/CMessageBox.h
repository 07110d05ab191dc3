#pragma once

#include "controls/CRDialog.h"
#include "core/records/ObjectEx.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <functional>

class CXPStyleButtonST;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The program's own modal message box: the program caption as title, the
// classic style bits choosing the buttons and the icon, the classic button
// ids as the answer, and an optional link button. The style's default
// button has the focus: Return or Space presses the button with the focus,
// Tab steps between the buttons, a button's first letter presses it ("y"
// for Yes) and Escape answers as the third (rightmost) button; Return typed
// in the text answers no question. Called from
// another thread, the main frame shows it (message 2131) and the caller waits.
class CMessageBox : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 152, IDC_TEXT = 601, IDC_SEPARATOR = 603, IDC_ICON = 604, IDC_BUTTON1 = 605, IDC_BUTTON2 = 606,
           IDC_BUTTON3 = 607, IDC_LINK = 1172 };
    // What the link button does with its target.
    enum LinkAction { OpenFolder = 1, OpenUrl = 2, OpenDocument = 3 };
    // The images of GetIconList.
    enum IconIndex { InformationIcon = 0, QuestionIcon = 1, ErrorIcon = 2, WarningIcon = 3 };

    // One message: caption (empty: the program caption alone), text, icon
    // (none: the style chooses) and the link button, shown when the link
    // target is not empty.
    class Msg : public ObjectWrapperEx::ObjectEx
    {
    public:
        explicit Msg(bool autoDelete = false);
        Msg(const Msg &other);
        Msg &operator=(const Msg &other);

        virtual void Copy(const Msg &other);
        virtual void Reset();

        QString caption;
        QString text;
        QIcon icon;
        int linkAction = OpenFolder;
        QString linkLabel;
        QString linkTarget;
    };

    // Answers instead of a shown box: the test's (or an unattended run's)
    // choice; an answer of 0 lets the box show.
    using AnswerHook = std::function<int(const QString &text, int style)>;

    explicit CMessageBox(QWidget *parent = nullptr, bool topmost = false);
    ~CMessageBox() override;

    virtual int ShowMsg(const Msg &msg, int style);
    // A null icon lets the style choose.
    virtual int Show(const QString &text, int style, const QIcon &icon = QIcon());

    // Parented to the given window, or to the main frame when none.
    static int ShowMessage(const QString &text, QWidget *parent, int style);
    // The main frame, or null before it exists and off the main thread.
    static QWidget *MainFrameWidget();

    // The ids of the buttons the style shows, left to right.
    static QList<int> Buttons(int style);
    // The button the style's default bits name (for preset answers).
    static int DefaultButton(int style);
    // The third button's answer, which Escape gives.
    static int EscapeResult(int style);
    // The icon the style chooses when none is given.
    static int StyleIcon(int style);
    // Each lone "\n" becomes "\r\n"; pairs already there stay as they are.
    static QString WithCrLf(const QString &text);
    // The text as the box shows it: each lone "\n" becomes "\r\n" and the
    // name of the engine's old host browser, which its messages may carry, goes.
    static QString BoxText(const QString &text);
    // Information, question, error and warning, made on first use.
    static const QList<QIcon> &GetIconList();

    // While set, boxes are not shown: the hook answers. In a test build the
    // environment variable TALIRO_MESSAGE_BOX_ANSWER ("default" or a button
    // id) does the same for a whole run.
    static void SetAnswerHook(AnswerHook hook);
    // The box on screen, if any: for tests and for bringing it forward.
    static CMessageBox *ActiveBox();

    QString Text() const { return m_text; }
    int Result() const { return m_result; }
    int ShownIcon() const { return m_shownIcon; }
    bool HasScrollBar() const;
    CXPStyleButtonST *Button(int controlId) const;
    // The answer of button 605, 606 or 607; 0 for a hidden one.
    int ButtonResult(int controlId) const;

public slots:
    // Only the buttons answer; Escape and the close box press button 607.
    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPushButton *> AnswerButtons() const;
    // The button of the style's default answer.
    QPushButton *StartButton() const;
    int Run(int style);
    void Fill();
    void FillButtons();
    // Sizes the box for the lines it shows without a scroll bar (five, or
    // more where five lines wrap into more) and gives their number.
    int FitLinesShown();
    void OnButton(int controlId);
    void OnLink();

    QLabel *m_iconLabel;
    QPlainTextEdit *m_textEdit;
    CXPStyleButtonST *m_buttons[3];
    CXPStyleButtonST *m_link;
    QIcon m_icon;
    QString m_caption;
    QString m_text;
    int m_templateHeight = -1;
    Msg m_msg;
    int m_style = 0;
    int m_result = 0;
    int m_buttonResults[3] = {0, 0, 0};
    int m_shownIcon = -1;
};
