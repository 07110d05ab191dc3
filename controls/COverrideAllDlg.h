#pragma once

#include "controls/CRDialog.h"

#include <QList>
#include <QString>

class CXPStyleButtonST;
class QPlainTextEdit;
class QPushButton;

// The question asked when a file already exists where a copy or transfer
// goes: yes to all (0), yes (1), no (2), no to all (3) or cancel (4). Only
// the buttons end it: Escape does nothing and there is no close box. No has
// the focus at first; Return or Space presses the button with the focus, Tab
// steps between the buttons, a letter that starts one button's text presses
// it ("c" for Cancel) and Return typed in the text does nothing.
class COverrideAllDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 216, IDC_TEXT = 601, IDC_SEPARATOR = 603, IDC_ICON = 604, IDC_YES_TO_ALL = 608,
           IDC_NO_TO_ALL = 609, IDC_CANCEL = 760, IDC_YES = 1164, IDC_NO = 1165 };
    enum Result { YesToAll = 0, Yes = 1, No = 2, NoToAll = 3, Cancel = 4 };

    explicit COverrideAllDlg(QWidget *parent = nullptr);

    // Without toAll the two "to all" buttons are hidden. -1 only when the
    // dialog could not run.
    virtual int Show(const QString &title, const QString &text, bool toAll);

    int Result() const { return m_result; }
    bool HasScrollBar() const;

public slots:
    void accept() override;
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPushButton *> Buttons() const;
    void Fill();
    void OnButton(int result);

    QPlainTextEdit *m_textEdit;
    QString m_text;
    QString m_title;
    bool m_toAll = true;
    int m_result = -1;
};

// The file name, a blank line and the overwrite question, for no parent.
int ShowOverrideAllDlg(const QString &title, const QString &fileName, bool toAll);
