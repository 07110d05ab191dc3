#pragma once

#include "controls/CRDialog.h"
#include "core/records/TalLogin.h"

#include <QList>
#include <QRect>

class CXPStyleButtonST;
class QCheckBox;
class QComboBox;
class QLineEdit;

// The full FTP login dialog: host (with the stored logins to choose from),
// port, passive mode, user name, password, "Remember password", "Anonymous
// login", "Open in new window", a button that removes the chosen stored
// login, "Less <<" to the compact dialog, and the FTP proxy switch with the
// proxy's address.
class CFtpLoginDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 173 };
    enum Result { Switch = 0, Connect = 1, Cancel = 2 };

    explicit CFtpLoginDlg(QWidget *parent = nullptr);

    // Runs modally, starting from the record (or empty fields); the handed
    // over rectangle gives the place of the dialog it replaces.
    int Show(const WinMsgCom::TalProperties::FtpLogin *record, const QRect &handedOver, bool allowNewWindow);

    int GetResult() const { return m_result; }
    QRect GetLastRect() const { return m_lastRect; }
    // The stored logins the host box offers; not owned.
    void SetList(QList<WinMsgCom::TalProperties::FtpLogin> *list) { m_list = list; }
    WinMsgCom::TalProperties::FtpLogin GetLogin() const { return m_login; }

public slots:
    void accept() override;
    void reject() override;

protected:
    CFtpLoginDlg(QWidget *parent, bool compact);
    bool IsCompact() const { return m_compact; }

private:
    void Build();
    void Fill();
    // The host field's text: the host alone beside a port field, else with its port.
    QString HostText(const WinMsgCom::TalProperties::FtpLogin &login) const;
    void ShowLogin(const WinMsgCom::TalProperties::FtpLogin &login, bool keepPassword);
    void OnHostChosen(int index);
    void OnAnonymous();
    void OnRemove();
    void OnUseFtpProxy();
    void OnProxySettings();
    void End(int result);
    void Place(const QRect &handedOver);

    const bool m_compact;
    bool m_allowNewWindow = true;
    int m_result = Cancel;
    QRect m_lastRect;
    QList<WinMsgCom::TalProperties::FtpLogin> *m_list = nullptr;
    WinMsgCom::TalProperties::FtpLogin m_login;

    QComboBox *m_host = nullptr;
    QLineEdit *m_port = nullptr;
    QCheckBox *m_passive = nullptr;
    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_remember = nullptr;
    QCheckBox *m_anonymous = nullptr;
    QCheckBox *m_newWindow = nullptr;
    QCheckBox *m_useProxy = nullptr;
    CXPStyleButtonST *m_proxySettings = nullptr;
    CXPStyleButtonST *m_connect = nullptr;
    CXPStyleButtonST *m_switch = nullptr;
    CXPStyleButtonST *m_remove = nullptr;
    CXPStyleButtonST *m_cancel = nullptr;
};
