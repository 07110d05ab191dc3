#pragma once

#include "controls/C2EditInput.h"

// The login a server or a proxy asks for before it hands over a file: a
// user name and a hidden password.
class CHttpLoginDlg : public C2EditInput
{
    Q_OBJECT

public:
    explicit CHttpLoginDlg(QWidget *parent = nullptr);

    // Asks for the site (or proxy) with the user name filled in; false when
    // the user cancelled. The password is never filled in.
    static bool Ask(const QString &site, bool proxy, QString &userName, QString &password);

protected:
    void OnInitDialog() override;
};
