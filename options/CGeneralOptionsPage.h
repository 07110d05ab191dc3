#pragma once

#include "core/COptionsRecord.h"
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
    class Options : public COptionsRecord
    {
    public:
        enum Startup { OpenHome = 0, OpenSession = 1, OpenPrevious = 2, NoOpen = 3, PromptOpen = 4 };

        Options();

        void Reset() override;
        bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

        int GetStartupOption() const { return m_startup; }
        void SetStartupOption(int option);
        // The session file opened at start-up for options 1 and 2.
        QString GetStartupUrl() const { return m_startupUrl; }
        void SetStartupUrl(const QString &url) { m_startupUrl = url; }
        QString GetHomePage() const { return m_homePage; }
        void SetHomePage(const QString &url) { m_homePage = url; }
        QString GetDefaultUrl() const { return m_defaultUrl; }
        void SetDefaultUrl(const QString &url) { m_defaultUrl = url; }
        bool IsMinimizeResource() const { return m_minimizeResource; }
        void SetMinimizeResource(bool on) { m_minimizeResource = on; }
        bool IsCheckDefaultBrowser() const { return m_checkDefaultBrowser; }
        void SetCheckDefaultBrowser(bool on) { m_checkDefaultBrowser = on; }
        bool IsAppStartup() const { return m_appStartup; }
        void SetAppStartup(bool on) { m_appStartup = on; }
        bool IsFirstTime() const { return m_firstTime; }
        void SetFirstTime(bool on) { m_firstTime = on; }

        // The previous session's file in the data folder.
        static QString DefaultStartupUrl();
        // Whether the last load found the section written by an earlier
        // run (a new data folder ships it empty).
        bool WasStored() const { return m_stored; }

    protected:
        void ReadProperty(const QString &id, const QString &line) override;

    private:
        int m_startup = PromptOpen;
        QString m_startupUrl;
        QString m_homePage;
        QString m_defaultUrl;
        bool m_minimizeResource = false;
        bool m_checkDefaultBrowser = false;
        bool m_appStartup = false;
        bool m_firstTime = true;
        bool m_stored = false;
    };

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
    // Launcher commands: is this the default browser, make it so, is
    // autostart registered.
    static constexpr int IsDefaultBrowserCommand = 1106;
    static constexpr int RegisterCommand = 1105;
    static constexpr int IsAutostartCommand = 1109;

    explicit CGeneralOptionsPage(QWidget *parent = nullptr);

    static Options &GetOptions();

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

// Loads and saves the global record (nothing is saved during start-up).
bool LoadGeneralOptions();
bool SaveGeneralOptions();
