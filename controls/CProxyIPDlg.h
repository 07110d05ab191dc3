/*
 * Declares a modal dialog that takes an address and a port through its setters, and gives back the
 * edited pair through its getters after DoModal returns IDOK.
 */
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

// Edits one proxy address and port (template 229).
class CProxyIPDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 229, IDC_IP = 1215, IDC_PORT = 1216, IDC_PORT_LABEL = 1217, IDC_IP_LABEL = 1218 };

    explicit CProxyIPDlg(QWidget *parent = nullptr);

    void SetAddress(const QString &address) { m_address = address; }
    QString GetAddress() const { return m_address; }
    void SetPort(int port) { m_port = port; }
    int GetPort() const { return m_port; }
    // Runs modally: IDOK or IDCANCEL.
    int DoModal();

public slots:
    void accept() override;

private:
    QString m_address;
    // SetPort stores its value without a range check.
    int m_port = 0;
    QLineEdit *m_ip;
    QLineEdit *m_portEdit;
};
