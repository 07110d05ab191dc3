#include "app/lock/CLockAppDlg.h"

#include "app/lock/LockDialogLayout.h"
#include "core/security/LockPassword.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QLineEdit>

CLockAppDlg::CLockAppDlg(QWidget *parent)
    : CRDialog(parent)
{
    const LockDialogLayout layout(this, Text::LockDialogCaption, Text::Password, Text::Ok, true);
    m_edit = layout.edit;
    m_check = layout.check;
    connect(m_check, &QCheckBox::clicked, this, [this](bool on) { m_remember = on; });
}

QString CLockAppDlg::Placeholder()
{
    return QStringLiteral("*************");
}

int CLockAppDlg::exec()
{
    m_hash.clear();
    m_check->setChecked(m_remember);
    m_presetShown = m_remember && !m_keptHash.isEmpty();
    m_edit->setText(m_presetShown ? Placeholder() : QString());
    m_edit->setFocus();
    return CRDialog::exec();
}

void CLockAppDlg::accept()
{
    // An untouched stand-in keeps the previous password, whatever became of the box.
    const bool keepPrevious = m_presetShown && !m_edit->isModified();
    m_hash = keepPrevious ? m_keptHash : LockPassword::Hash(m_edit->text());
    m_edit->clear();
    if (m_hash.isEmpty()) {
        reject();
        return;
    }
    CRDialog::accept();
}
