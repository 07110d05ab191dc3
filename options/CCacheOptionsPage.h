#pragma once

#include "core/options/CacheOptions.h"
#include "options/COptionsPage.h"

class CXPStyleButtonST;
class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSlider;
class QSpinBox;

// The cache settings. The web engine keeps its own cache in the data
// folder; the sheet does not show this page and nothing reads the record
// but its own page, so it keeps its defaults unless it is applied.
class CCacheOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = CacheOptions;

    enum {
        IDD = 195,
        IDC_ICON = 1148,
        IDC_CHECK_LABEL = 1152,
        IDC_AUTOMATICALLY = 817,
        IDC_EVERY_VISIT = 818,
        IDC_EVERY_START = 819,
        IDC_NO_CHECK = 820,
        IDC_FOLDER_LABEL = 821,
        IDC_FOLDER = 664,
        IDC_BROWSE = 600,
        IDC_DISK_LABEL = 822,
        IDC_SLIDER = 825,
        IDC_DISK_USE = 823,
        IDC_SPIN = 824,
        IDC_MB = 826,
        IDC_EMPTY_CACHE = 1128,
        IDC_DELETE_COOKIES = 1139,
        IDC_AUTO_EMPTY = 1145,
        IDC_AUTO_DELETE_COOKIES = 834,
    };

    explicit CCacheOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;

private:
    void SelectPageCheck(int check);
    void Browse();

    QRadioButton *m_checks[4] = {};
    QLineEdit *m_folder = nullptr;
    CXPStyleButtonST *m_browse = nullptr;
    CXPStyleButtonST *m_emptyCache = nullptr;
    CXPStyleButtonST *m_deleteCookies = nullptr;
    QSlider *m_slider = nullptr;
    QLineEdit *m_diskUse = nullptr;
    QSpinBox *m_spin = nullptr;
    QCheckBox *m_autoEmpty = nullptr;
    QCheckBox *m_autoDeleteCookies = nullptr;
    int m_pageCheck = Options::Automatically;
};
