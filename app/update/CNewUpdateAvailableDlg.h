#pragma once

#include "controls/CRDialog.h"

#include <QString>
#include <QUrl>

class QCheckBox;
class QPlainTextEdit;

// The question asked when the launcher found a newer version: install it
// (OK) or not (Cancel). The user can also switch on installing without
// asking; accepting opens the maker's page about the new version.
class CNewUpdateAvailableDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 6206, IDC_MESSAGE = 664, IDC_AUTO_INSTALL = 801, IDC_ICON = 803, IDC_SEPARATOR = 1262 };

    explicit CNewUpdateAvailableDlg(QWidget *parent = nullptr);

    // IDOK when the user accepts, IDCANCEL otherwise.
    int DoModal(const QString &details);

    QString MessageText() const;
    bool IsAutoInstallChecked() const { return m_autoInstall; }

    // The page about the new version on the maker's web server; the host is
    // a setting.
    static QUrl UpdateInfoUrl();
    static QString UpdateInfoHostSetting();
    static QString DefaultUpdateInfoHost();

public slots:
    void accept() override;

private:
    QPlainTextEdit *m_message = nullptr;
    QCheckBox *m_check = nullptr;
    bool m_autoInstall = false;
};
