#pragma once

#include "core/options/PopupControlOptions.h"
#include "options/CSiteListPage.h"

class QCheckBox;
class QRadioButton;

// The Popup Windows options page: the popup mode, the sites allowed to open
// popups and the popup flags. The sites' edits are in force at once; the
// mode and the flags reach the record at Apply.
class CPopupControlOptionsPage : public CSiteListPage
{
    Q_OBJECT

public:
    using Options = PopupControlOptions;

    enum {
        IDD = 202,
        IDC_ICON = 807,
        IDC_GROUP = 808,
        IDC_ALLOW_ALL = 905,
        IDC_BLOCK_ALL = 906,
        IDC_BLOCK_UNREQUESTED = 907,
        IDC_ALLOW_TOPMOST = 809,
        IDC_ALLOW_MANUAL = 1089,
        IDC_MINIMIZE_AUTO = 891,
        IDC_MINIMIZE_ALL = 938,
        IDC_BLOCK_DIALOGS = 805,
        IDC_NO_NOTICE = 1265,
    };

    explicit CPopupControlOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;

private:
    QCheckBox *AddFlag(DialogTemplate &tpl, int id, int text, const QRect &rect, bool on);
    void SetMode(int mode);
    void EnableControls();

    int m_mode = Options::BlockUnrequested;
    QRadioButton *m_allowAll = nullptr;
    QRadioButton *m_blockAll = nullptr;
    QRadioButton *m_blockUnrequested = nullptr;
    QCheckBox *m_allowTopmost = nullptr;
    QCheckBox *m_allowManual = nullptr;
    QCheckBox *m_minimizeAuto = nullptr;
    QCheckBox *m_minimizeAll = nullptr;
    QCheckBox *m_blockDialogs = nullptr;
    QCheckBox *m_noNotice = nullptr;
};

// Asks for a site to allow popups from (the active page's address when text
// is empty and useActivePage is set) and appends it to the allowed sites;
// nothing is saved. index receives the entry's position, also of one listed already.
bool AddAllowedSite(QString &text, bool useActivePage, int *index = nullptr, QWidget *parent = nullptr);
