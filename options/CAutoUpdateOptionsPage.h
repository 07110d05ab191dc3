#pragma once

#include "core/options/AutoUpdateOptions.h"

#include <QString>
#include <QWidget>

class CXPStyleButtonST;
class QCheckBox;
class QFileSystemWatcher;
class QRadioButton;

// The options sheet's page for the update settings: how often the browser
// looks for updates, whether found updates install without asking, or no
// automatic checks at all. It also asks for a check at once and opens the
// launcher's update log. The page edits its own copy of the settings; OK
// puts them into the program-wide record and its database section.
class CAutoUpdateOptionsPage : public QWidget
{
    Q_OBJECT

public:
    using Options = AutoUpdateOptions;

    enum {
        IDD = 193,
        IDC_PERIODIC = 799,
        IDC_AT_START = 800,
        IDC_AUTO_INSTALL = 801,
        IDC_GROUP = 802,
        IDC_ICON = 803,
        IDC_VIEW_LOG = 672,
        IDC_CHECK_NOW = 1102,
        IDC_DISABLE = 1143,
    };
    // The launcher's update request and the argument that marks it as asked
    // for by the user.
    static constexpr int UpdateRequest = 1094;
    static constexpr int ManualCheckArgument = 1095;

    explicit CAutoUpdateOptionsPage(QWidget *parent = nullptr);


    // The page's own copy of the settings, as the user left them.
    const Options &PageOptions() const { return m_options; }
    bool IsModified() const { return m_modified; }

    // Takes the page's settings into the record and saves it.
    bool OnOK();
    void OnCheckForUpdate();
    void OnViewUpdateLog();

    // The launcher's update log in the data folder.
    static QString UpdateLogPath();

signals:
    void modified();

private:
    void SetModified();
    void EnableChoices();
    void OnDisableToggled();
    void WatchLog();
    void UpdateViewLog();
    static QString CheckButtonText();

    Options m_options;
    QRadioButton *m_periodic = nullptr;
    QRadioButton *m_atStart = nullptr;
    QCheckBox *m_autoInstall = nullptr;
    QCheckBox *m_disable = nullptr;
    CXPStyleButtonST *m_checkNow = nullptr;
    CXPStyleButtonST *m_viewLog = nullptr;
    QFileSystemWatcher *m_logWatch = nullptr;
    bool m_modified = false;
};
