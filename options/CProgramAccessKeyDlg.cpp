/*
 * Shows a prompt with a masked edit and returns the typed text; it does not check the key itself,
 * which is left to the caller. One dialog object can be run repeatedly, as each exec() starts with
 * an empty field.
 */
#include "options/CProgramAccessKeyDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CProgramAccessKeyDlg::CProgramAccessKeyDlg(const QString &text, const QIcon &icon, QWidget *parent)
    : QDialog(parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(200, 62);
    auto *picture = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20));
    picture->setPixmap(icon.pixmap(32, 32));
    tpl.add(IDC_LABEL, new QLabel(text), QRect(34, 7, 160, 10));
    m_edit = tpl.add(IDC_KEY, new QLineEdit, QRect(34, 20, 160, 12));
    m_edit->setEchoMode(QLineEdit::Password);
    auto *buttons = tpl.add(0, new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel), QRect(80, 40, 114, 16));
    buttons->button(QDialogButtonBox::Ok)->setText(GetLangString(Text::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetLangString(Text::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    DialogHelpers::SetWindowFont(this, nullptr);
    setWindowTitle(GetProgramCaption());
}

// Returns whatever the field holds, also after Cancel, so the caller must test the result of
// exec() first.
QString CProgramAccessKeyDlg::GetKey() const
{
    return m_edit->text();
}

int CProgramAccessKeyDlg::exec()
{
    // Removes the key of an earlier run before the dialog shows again, so a wrong key has to be
    // typed anew. Text put into the field before exec() is lost as well.
    m_edit->clear();
    m_edit->setFocus();
    return QDialog::exec();
}
