#pragma once

#include "options/COptionsPage.h"

class CXPStyleButtonST;
class QCheckBox;
class QRadioButton;

// The Task Bar page: where a new window's tab goes, whether the windows of
// one site are grouped, flat or standard tab buttons, the default style, and
// the clock's own settings dialog. Applying it saves the task bar options and
// tells the task panel each setting, the clock's last.
class CTaskbarOptionsPage : public COptionsPage
{
    Q_OBJECT
public:
    enum {
        IDD = 203,
        IDC_NEXT_TO_CURRENT = 908,
        IDC_FRONT = 910,
        IDC_BACK = 911,
        IDC_AUTO_GROUP = 1144,
        IDC_FLAT = 932,
        IDC_STANDARD = 933,
        IDC_DEFAULT_STYLE = 934,
        IDC_CUSTOMIZE_CLOCK = 1110,
    };

    explicit CTaskbarOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;

    // Runs the program's clock configuration dialog; its OK saves the clock options.
    void OnCustomizeClock();

private:
    void Fill();

    int m_insert = 0;
    int m_style = 11;
    bool m_autoGroup = true;
    bool m_defaultStyle = true;

    QRadioButton *m_nextToCurrent = nullptr;
    QRadioButton *m_front = nullptr;
    QRadioButton *m_back = nullptr;
    QCheckBox *m_autoGroupCheck = nullptr;
    QRadioButton *m_flat = nullptr;
    QRadioButton *m_standard = nullptr;
    QCheckBox *m_defaultStyleCheck = nullptr;
    CXPStyleButtonST *m_customizeClock = nullptr;
};
