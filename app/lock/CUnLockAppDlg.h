#pragma once

#include "controls/CRDialog.h"

#include <QByteArray>
#include <QPoint>

#include <functional>

class QLineEdit;

// Asks for the lock password. A wrong entry is told with a message box and
// ends the dialog as cancelled: the browser stays locked.
class CUnLockAppDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDC_PASSWORD = 726, IDC_ICON = 747, IDC_LABEL = 748 };

    explicit CUnLockAppDlg(QWidget *parent = nullptr);

    using PasswordCheck = std::function<bool(const QString &typed)>;

    // The typed text must match this hash of the lock password...
    void SetHash(const QByteArray &hash);
    // ...or pass this check (the program's access password).
    void SetCheck(PasswordCheck check) { m_check = std::move(check); }

    int exec() override;
    void accept() override;
    void done(int result) override;

    QLineEdit *PasswordEdit() const { return m_edit; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_edit;
    PasswordCheck m_check;
    // Where the dialog was last closed: asked again, it comes back there.
    QPoint m_closedAt;
    bool m_closedOnce = false;
};
