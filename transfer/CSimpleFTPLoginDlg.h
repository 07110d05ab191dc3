#pragma once

#include "transfer/CFtpLoginDlg.h"

// The compact FTP login dialog: host, user name, password, "Remember
// password", "Anonymous login" and "More >>" to the full dialog. Its logins
// use the port of their kind and passive mode.
class CSimpleFTPLoginDlg : public CFtpLoginDlg
{
    Q_OBJECT

public:
    enum { IDD = 207 };

    explicit CSimpleFTPLoginDlg(QWidget *parent = nullptr);

    int Show(const WinMsgCom::TalProperties::FtpLogin *record, const QRect &handedOver)
    {
        return CFtpLoginDlg::Show(record, handedOver, false);
    }
};
