/*
 * Edits the lock password and the list of actions that ask for it, and supplies the dialogs the
 * lock record uses to ask. The page is filled from the shared record, but typing and ticking stay
 * in the controls until OnApply. There the password is settled first, then the items, then the
 * disabled flag, and the record is committed last. The rows and the record's items are matched by
 * position alone, so both must keep the same order.
 */
#include "options/CBrowserLockOptionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/COptionsModel.h"
#include "core/security/LockPassword.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CProgramAccessKeyDlg.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

// Shared by the password dialog and the page's password group, so both show the same icon.
constexpr int PasswordIcon = 15;

} // namespace

void CBrowserLockOptionsPage::InstallPasswordDialogs()
{
    // A cancelled dialog gives no value at all, which the record can tell apart from an empty
    // password that was confirmed.
    const auto ask = []() -> std::optional<QString> {
        CProgramAccessKeyDlg dialog(GetLangString(Text::LockPassword), CTalOptionsDlg::GetIcon(PasswordIcon));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.GetKey();
    };
    const auto wrongPassword = [] { ShowMessageBox(GetLangString(Text::WrongAccessPassword), MB_ICONEXCLAMATION); };
    // The record gets these as callbacks and so needs to know nothing of widgets.
    GetBrowserLockOptions().SetPasswordDialogs(ask, wrongPassword);
}

CBrowserLockOptionsPage::CBrowserLockOptionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::PasswordProtect), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 220);
    auto *passwordGroup = tpl.add(853, new QGroupBox(GetLangString(Text::LockPassword)), QRect(7, 4, 266, 62));
    ShowOptionsIcon(tpl.add(848, new QLabel, QRect(14, 18, 20, 20)), PasswordIcon);
    // The labels take the room their text needs; the fields keep the rest.
    tpl.add(IDC_PASSWORD_LABEL, new QLabel(GetLangString(Text::ProgramAccessPassword)), QRect(40, 16, 160, 10));
    m_password = tpl.add(IDC_PASSWORD, new QLineEdit, QRect(202, 14, 64, 12));
    tpl.add(IDC_CONFIRM_LABEL, new QLabel(GetLangString(Text::EnterPasswordAgain)), QRect(40, 34, 160, 10));
    m_confirm = tpl.add(IDC_CONFIRM, new QLineEdit, QRect(202, 32, 64, 12));
    auto *itemsGroup = tpl.add(854, new QGroupBox(GetLangString(Text::AskPasswordBefore)), QRect(7, 70, 266, 126));
    ShowOptionsIcon(tpl.add(852, new QLabel, QRect(14, 84, 20, 20)), 7);
    m_items = tpl.add(IDC_ITEMS, new QListWidget, QRect(40, 82, 226, 90));
    m_selectAll = tpl.add(IDC_SELECT_ALL, new QPushButton(GetLangString(Text::SelectAllItems)), QRect(146, 176, 58, 14));
    m_clearAll = tpl.add(IDC_CLEAR_ALL, new QPushButton(GetLangString(Text::ClearAll)), QRect(208, 176, 58, 14));
    m_disable = tpl.add(IDC_DISABLE, new QCheckBox(GetLangString(Text::DisablePasswordProtection)), QRect(7, 202, 266, 10));
    DialogHelpers::SetWindowFont(this, nullptr);
    passwordGroup->lower();
    itemsGroup->lower();

    // The fields show a hint, never the password or a stand-in for it.
    for (QLineEdit *edit : {m_password, m_confirm}) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setPlaceholderText(QStringLiteral("*************"));
        // textEdited comes only from the user's typing, so the clear() calls in OnApply do not set
        // the flag again.
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_passwordEdited = true;
            SetModified();
        });
    }
    const Options &options = GetBrowserLockOptions();
    // One row for each item in the record's order; OnApply relies on it, so the list must not be
    // sorted or filtered.
    for (const PasswordID &entry : options.GetLockItems()) {
        auto *row = new QListWidgetItem(GetLangString(entry.num), m_items);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(entry.enable ? Qt::Checked : Qt::Unchecked);
    }
    m_disable->setChecked(options.IsPasswordDisabled());
    EnableControls();

    // Connected only after the rows are filled: itemChanged is also emitted for changes made by
    // code, and would mark the page as modified while it opens.
    connect(m_items, &QListWidget::itemChanged, this, [this] { SetModified(); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(m_clearAll, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(m_disable, &QCheckBox::clicked, this, [this] {
        EnableControls();
        SetModified();
    });
}

void CBrowserLockOptionsPage::EnableControls()
{
    const bool enabled = !m_disable->isChecked();
    // The list's type is spelled out because the controls are of different classes and no common
    // type would be deduced.
    for (QWidget *control : std::initializer_list<QWidget *>{m_password, m_confirm, m_items, m_selectAll, m_clearAll})
        control->setEnabled(enabled);
}

void CBrowserLockOptionsPage::CheckAll(bool on)
{
    for (int i = 0; i < m_items->count(); ++i)
        m_items->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    // Marks the page even when each row already had the wanted state and no itemChanged came.
    SetModified();
}

bool CBrowserLockOptionsPage::OnApply()
{
    Options &options = GetBrowserLockOptions();
    if (m_disable->isChecked()) {
        // The password and the items stay as they were.
        options.SetPasswordDisabled(true);
        GetOptionsModel().Commit(GetBrowserLockOptions());
        return true;
    }
    // Without typing the stored password stays as it is, as the empty fields only show a hint. The
    // password comes before the other changes, so a mismatch such as "abc" and "abd" returns with
    // the items and the disabled flag still untouched.
    if (m_passwordEdited) {
        if (m_password->text() != m_confirm->text()) {
            ShowMessageBox(GetLangString(Text::WrongAccessPassword), MB_ICONEXCLAMATION, this);
            m_password->setFocus();
            return false;
        }
        if (!options.SetAccessPassword(m_password->text()))
            return false;
        // Once taken, the password does not stay in the fields, and a second apply does not set it
        // again.
        m_password->clear();
        m_confirm->clear();
        m_passwordEdited = false;
    }
    QList<PasswordID> &items = options.GetLockItems();
    // Stops at the shorter of the two lists: with 9 rows and 8 items, the last row is left out.
    for (int i = 0; i < m_items->count() && i < items.size(); ++i)
        items[i].enable = m_items->item(i)->checkState() == Qt::Checked;
    options.SetPasswordDisabled(false);
    GetOptionsModel().Commit(GetBrowserLockOptions());
    return true;
}
