#pragma once

#include "core/options/DownloadsOptions.h"
#include "options/COptionsPage.h"

class CXPStyleButtonST;
class QCheckBox;
class QLineEdit;
class QRadioButton;

// The Downloads page of the options sheet: how a download starts, whether a
// finished one is announced, the default download folder and the proxies
// of the program's own transfers.
class CDownloadsOptionsPage : public COptionsPage
{
    Q_OBJECT

public:
    using Options = DownloadsOptions;

    enum {
        IDD = 198,
        IDC_IN_QUEUE = 863,
        IDC_IN_DIALOG = 864,
        IDC_SILENT = 865,
        IDC_START_GROUP = 866,
        IDC_START_ICON = 867,
        IDC_FOLDER_GROUP = 868,
        IDC_FOLDER_ICON = 869,
        IDC_FOLDER_LABEL = 870,
        IDC_PROMPT_COMPLETE = 1149,
        IDC_FOLDER = 664,
        IDC_BROWSE = 600,
        IDC_PROXY_GROUP = 1220,
        IDC_USE_PROXY = 1219,
        IDC_PROXY_SETTINGS = 675,
    };

    explicit CDownloadsOptionsPage(QWidget *parent = nullptr);

    bool OnApply() override;

private:
    void SelectMode(int mode);
    void Browse();
    void OnUseProxy();
    void OnProxySettings();
    // The proxy dialog on the stored group; OK stores its group at once.
    void EditProxies();
    void SetUseProxy(bool on);

    QRadioButton *m_modes[3] = {};
    QCheckBox *m_prompt = nullptr;
    QLineEdit *m_folder = nullptr;
    CXPStyleButtonST *m_browse = nullptr;
    QCheckBox *m_useProxy = nullptr;
    CXPStyleButtonST *m_proxySettings = nullptr;
    int m_mode = Options::InTransferQueue;
    bool m_useProxyOn = false;
};
