#pragma once

#include "controls/CRDialog.h"
#include "core/records/TalLogin.h"

#include <QString>

class CFtpFileManager;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Lets the user pick a folder on an FTP server (template 228): the stored
// logins as a server list, a file view of the chosen server that shows only
// folders, new and delete folder, and the chosen folder with its login.
class CFtpFolderBrowseDlg : public CRDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 228,
        IDC_DESCRIPTION = 664,
        IDC_ICON = 1212,
        IDC_SERVER_LABEL = 1207,
        IDC_SERVERS = 1205,
        IDC_OPEN = 679,
        IDC_NEW_FOLDER = 675,
        IDC_DELETE_FOLDER = 719,
        IDC_NEW_SERVER = 1206,
        IDC_FOLDER_LABEL = 1209,
        IDC_VIEW = 1211,
        IDC_PATH = 1183,
        IDC_OK = 1,
        IDC_CANCEL = 2,
    };

    struct Info
    {
        QString path;
        WinMsgCom::TalProperties::FtpLogin login;
    };

    explicit CFtpFolderBrowseDlg(QWidget *parent = nullptr);
    ~CFtpFolderBrowseDlg() override;

    // Runs modally with the description: IDOK or IDCANCEL.
    virtual int Show(const QString &description);
    const Info &GetInfo() const { return m_info; }
    CFtpFileManager *View() const { return m_view; }

    void OnOpenServer();
    void OnNewServer();
    void OnNewFolder();
    void OnDeleteFolder();

public slots:
    void accept() override;

private:
    bool OnInitDialog() override;
    void FillServers();
    // A busy view, or a missing connection when one is needed, is told and stops the command.
    bool IsReady(bool needConnection);
    void OpenLogin(const WinMsgCom::TalProperties::FtpLogin &login);

    QLabel *m_description = nullptr;
    QComboBox *m_servers = nullptr;
    CFtpFileManager *m_view = nullptr;
    QLineEdit *m_path = nullptr;
    WinMsgCom::TalProperties::FtpLogin m_login;
    Info m_info;
};
