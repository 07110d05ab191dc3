#pragma once

#include "controls/CRDialog.h"

#include <QString>

class QCheckBox;
class QPlainTextEdit;

// Asks whether to go online before a page loads while the program works
// offline (template 151). Ticking the box and answering Cancel stops the
// question for as long as the program runs.
class CGoOnlineDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 151, IDC_TEXT = 602, IDC_DONT_ASK = 609, IDC_ICON = 642, IDC_SEPARATOR = 643 };

    explicit CGoOnlineDlg(QWidget *parent = nullptr);

    // IDOK or IDCANCEL; IDCANCEL at once while another question is open.
    int Show(const QString &text);
    bool HasScrollBar() const;

    static bool IsCheckRemembered();
    static bool IsShowing();
    // Forgets the remembered answer (a new run starts without it).
    static void ForgetCheck();

public slots:
    void reject() override;

private:
    void InitDialog();

    QString m_text;
    QPlainTextEdit *m_edit;
    QCheckBox *m_check;
    bool m_laidOut = false;
};
