/*
 * Runs one password attempt per exec: the typed text goes to m_check, and the dialog ends accepted
 * or rejected. SetHash or SetCheck must come before it.
 */
#include "app/lock/CUnLockAppDlg.h"

#include "app/lock/LockDialogLayout.h"
#include "controls/MessageBoxes.h"
#include "core/security/LockPassword.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QLineEdit>
#include <QShowEvent>

CUnLockAppDlg::CUnLockAppDlg(QWidget *parent)
    : CRDialog(parent)
{
    m_edit = LockDialogLayout(this, Text::UnlockDialogCaption, Text::EnterPasswordToUnlock, Text::Unlock, false).edit;
}

void CUnLockAppDlg::SetHash(const QByteArray &hash)
{
    // The hash is captured by value, so the caller's array may go. This replaces a check set
    // earlier.
    m_check = [hash](const QString &typed) { return LockPassword::Verify(hash, typed); };
}

int CUnLockAppDlg::exec()
{
    m_edit->clear();
    m_edit->setFocus();
    if (m_closedOnce)
        move(m_closedAt);
    return CRDialog::exec();
}

// Shown again after a wrong entry, the dialog takes the keyboard back from
// the box that closed, so the person can type at once.
void CUnLockAppDlg::showEvent(QShowEvent *event)
{
    CRDialog::showEvent(event);
    raise();
    activateWindow();
    m_edit->setFocus(Qt::ActiveWindowFocusReason);
}

void CUnLockAppDlg::done(int result)
{
    // Read before the base class closes the dialog, while the position still holds.
    m_closedAt = pos();
    m_closedOnce = true;
    CRDialog::done(result);
}

void CUnLockAppDlg::accept()
{
    // With no check set, no entry is right.
    const bool right = m_check && m_check(m_edit->text());
    // Emptied before the message box opens, so the entry does not linger behind it.
    m_edit->clear();
    if (right) {
        CRDialog::accept();
        return;
    }
    ShowMessageBox(GetLangString(Text::WrongPassword), MB_ICONSTOP, this);
    reject();
}
