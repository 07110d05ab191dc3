#pragma once

#include "core/options/GeneralOptions.h"
#include "options/COptionsPage.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The General options page: the home page, what opens at start-up, the
// resource switch, the default-browser check and starting with the desktop.
class CGeneralOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = GeneralOptions;

    enum {
        IDD = 192,
        IDC_HOME_PAGE = 664,
        IDC_BROWSE_HOME = 786,
        IDC_USE_CURRENT = 778,
        IDC_USE_BLANK = 779,
        IDC_USE_DEFAULT = 780,
        IDC_OPEN_HOME = 781,
        IDC_OPEN_SESSION = 782,
        IDC_OPEN_PREVIOUS = 783,
        IDC_NO_OPEN = 784,
        IDC_PROMPT = 785,
        IDC_SESSION_FILE = 685,
        IDC_BROWSE_SESSION = 1101,
        IDC_MINIMIZE = 1090,
        IDC_CHECK_DEFAULT = 788,
        IDC_SET_DEFAULT = 1127,
        IDC_APP_STARTUP = 1331,
    };
    explicit CGeneralOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;
    // The address of the active web window for "Use Current"; empty when
    // there is none (the main frame sets it).
    static void SetCurrentUrlSource(std::function<QString()> source);

private:
    void SelectStartup(int option);
    void BrowseHomePage();
    void BrowseSessionFile();

    QLineEdit *m_homePage = nullptr;
    QLineEdit *m_sessionFile = nullptr;
    QPushButton *m_browseSession = nullptr;
    QPushButton *m_setDefault = nullptr;
    QRadioButton *m_startup[5] = {};
    QCheckBox *m_minimize = nullptr;
    QCheckBox *m_checkDefault = nullptr;
    QCheckBox *m_appStartup = nullptr;
    int m_option = Options::PromptOpen;
};
