#pragma once

#include "controls/CRDialog.h"

class QCheckBox;
class QRadioButton;

// Asks at start what to open: the home page (0), a session file (1), the
// previous session (2, offered only when "default.tal" exists) or nothing
// (3), and whether to ask again.
class CStartupPromptDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 208, IDC_HOME = 781, IDC_SESSION = 782, IDC_PREVIOUS = 783, IDC_NOTHING = 784, IDC_DONOTPROMPT = 914,
           IDC_ICON = 790 };

    explicit CStartupPromptDlg(QWidget *parent = nullptr);

    int GetChoice() const { return m_choice; }
    bool IsDoNotPrompt() const;
    QRadioButton *Choice(int choice) const;

    // Whether a start should ask at all: not for a new data folder, nor
    // without a previous session to offer, nor when TALIRO_NO_STARTUP_PROMPT
    // is set (unattended starts).
    static bool ShouldPrompt(bool newDataFolder);

private:
    int m_choice = 0;
    QCheckBox *m_doNotPrompt = nullptr;
};
