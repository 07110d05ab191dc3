#pragma once

#include "core/net/ProxyInfo.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// Edits the proxies of the program's own transfers (template 230): one
// address and port each for HTTP, HTTPS and FTP, whether each is on, and
// whether one server serves all three. Only dotted IPv4 addresses and ports
// from 1 to 65535 are taken; the caller's group changes only when it copies
// the dialog's after OK.
class CProxyIP2Dlg : public QDialog
{
    Q_OBJECT

public:
    enum {
        IDD = 230,
        IDC_HTTP_GROUP = 1221, IDC_HTTP_ENABLE = 1235, IDC_HTTP_LABEL = 1225, IDC_HTTP_IP = 1226,
        IDC_HTTP_PORT_LABEL = 1227, IDC_HTTP_PORT = 1228,
        IDC_HTTPS_GROUP = 1234, IDC_HTTPS_ENABLE = 1236, IDC_HTTPS_LABEL = 1233, IDC_HTTPS_IP = 1230,
        IDC_HTTPS_PORT_LABEL = 1232, IDC_HTTPS_PORT = 1231,
        IDC_FTP_GROUP = 1224, IDC_FTP_ENABLE = 1237, IDC_FTP_LABEL = 1223, IDC_FTP_IP = 1219,
        IDC_FTP_PORT_LABEL = 1222, IDC_FTP_PORT = 1220,
        IDC_SAME = 1229,
    };

    explicit CProxyIP2Dlg(QWidget *parent = nullptr);

    void SetProxyInfo(const ProxyInfoGroup &group) { m_group.Copy(group); }
    const ProxyInfoGroup &GetProxyInfo() const { return m_group; }
    // Runs modally: IDOK or IDCANCEL.
    int DoModal();

public slots:
    void accept() override;

private:
    struct Protocol
    {
        IPInfo *entry;
        bool *enabled;
        QCheckBox *check;
        QLineEdit *address;
        QLineEdit *port;
        int defaultPort;
    };

    void OnInitDialog();
    void UpdateEnabling();
    void OnSameForAll();
    void OnProtocol(int index);
    bool ReadAll();

    ProxyInfoGroup m_group;
    Protocol m_protocols[3] = {};
    QCheckBox *m_same = nullptr;
};
