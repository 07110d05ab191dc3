#pragma once

#include "controls/CRDialog.h"

#include <QByteArray>

class QLineEdit;

// Asks for the lock password. A wrong entry is told with a message box and
// ends the dialog as cancelled: the browser stays locked.
class CUnLockAppDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDC_PASSWORD = 726, IDC_ICON = 747, IDC_LABEL = 748 };

    explicit CUnLockAppDlg(QWidget *parent = nullptr);

    void SetHash(const QByteArray &hash) { m_hash = hash; }

    int exec() override;
    void accept() override;

    QLineEdit *PasswordEdit() const { return m_edit; }

private:
    QLineEdit *m_edit;
    QByteArray m_hash;
};
