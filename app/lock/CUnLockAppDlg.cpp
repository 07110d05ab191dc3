#include "app/lock/CUnLockAppDlg.h"

#include "app/lock/LockDialogLayout.h"
#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/LockPassword.h"
#include "core/TextIds.h"

#include <QLineEdit>

CUnLockAppDlg::CUnLockAppDlg(QWidget *parent)
    : CRDialog(parent)
{
    m_edit = LockDialogLayout(this, Text::UnlockDialogCaption, Text::EnterPasswordToUnlock, Text::Unlock, false).edit;
}

void CUnLockAppDlg::SetHash(const QByteArray &hash)
{
    m_check = [hash](const QString &typed) { return LockPassword::Verify(hash, typed); };
}

int CUnLockAppDlg::exec()
{
    m_edit->clear();
    m_edit->setFocus();
    return CRDialog::exec();
}

void CUnLockAppDlg::accept()
{
    const bool right = m_check && m_check(m_edit->text());
    m_edit->clear();
    if (right) {
        CRDialog::accept();
        return;
    }
    ShowMessageBox(GetLangString(Text::WrongPassword), MB_ICONSTOP, this);
    reject();
}
