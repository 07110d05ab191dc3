/*
 * Builds the controls of a lock or unlock dialog in one constructor: places them from a template,
 * then fills in pictures and texts and wires the buttons. The object is only a set of pointers to
 * what it made, so a caller may take the ones it needs and drop it, as the unlock dialog does with
 * edit.
 */
#include "app/lock/LockDialogLayout.h"

#include "app/shell/ShellPictures.h"
#include "controls/CRDialog.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

LockDialogLayout::LockDialogLayout(CRDialog *dialog, int titleId, int labelId, int okId, bool withCheckBox)
{
    enum { IDC_BANNER = 746, IDC_PASSWORD = 726, IDC_ICON = 747, IDC_LABEL = 748, IDC_REMEMBER = 683 };
    dialog->setWindowTitle(GetLangString(titleId));
    dialog->setWindowIcon(ShellPictures::ProgramIcon());
    DialogTemplate tpl(dialog);
    tpl.resizeDialog(200, 92);
    auto *banner = tpl.add(IDC_BANNER, new QLabel, QRect(0, 0, 200, 20));
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 27, 20, 20));
    auto *label = tpl.add(IDC_LABEL, new QLabel, QRect(34, 27, 159, 18));
    edit = tpl.add(IDC_PASSWORD, new QLineEdit, QRect(34, 46, 159, 13));
    // Without the box, check stays null, which the text step below tests for.
    if (withCheckBox)
        check = tpl.add(IDC_REMEMBER, new QCheckBox, QRect(34, 62, 159, 10));
    ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(89, 74, 50, 14));
    // Cancel ends at 143 + 50 = 193, level with the password field's right edge at 34 + 159.
    cancel = tpl.add(2, new CXPStyleButtonST, QRect(143, 74, 50, 14));
    DialogHelpers::SetWindowFont(dialog, nullptr);

    dialog->ShowSizeGrip(false);
    dialog->OnInitDialog();
    // Drawn to the banner's own size, so the controls must be placed first.
    banner->setPixmap(ShellPictures::Heading(banner->size()));
    banner->setScaledContents(true);
    icon->setPixmap(ShellPictures::ProgramIcon().pixmap(32, 32));
    label->setText(GetLangString(labelId));
    label->setWordWrap(true);
    edit->setEchoMode(QLineEdit::Password);
    if (check)
        check->setText(GetLangString(Text::RememberPassword));
    ok->setText(GetLangString(okId));
    cancel->setText(GetLangString(Text::Cancel));
    ok->setDefault(true);
    // accept is virtual, so OK reaches the dialog's override, such as the password check in
    // CUnLockAppDlg.
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    dialog->AddAnchor(IDC_BANNER, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
}
