#include "options/CBrowserLockOptionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/CDatabaseManager.h"
#include "core/LockPassword.h"
#include "core/TextIds.h"
#include "options/CProgramAccessKeyDlg.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int PasswordIcon = 15;

} // namespace

CBrowserLockOptionsPage::Options::Options() : COptionsRecord(QStringLiteral("password_protect"))
{
}

void CBrowserLockOptionsPage::Options::Reset()
{
    m_verifier.clear();
    m_plain.clear();
    m_items.clear();
    m_disabled = false;
}

bool CBrowserLockOptionsPage::Options::SetAccessPassword(const QString &text)
{
    if (text.isEmpty()) {
        m_verifier.clear();
        m_plain.clear();
        return true;
    }
    const QByteArray hash = LockPassword::Hash(text);
    if (hash.isEmpty())
        return false;
    m_verifier = QString::fromLatin1(hash);
    m_plain.clear();
    return true;
}

bool CBrowserLockOptionsPage::Options::VerifyPassword(const QString &text) const
{
    if (!m_plain.isEmpty())
        return text == m_plain;
    if (m_verifier.isEmpty())
        return text.isEmpty();
    return LockPassword::Verify(m_verifier.toLatin1(), text);
}

bool CBrowserLockOptionsPage::Options::IsLocked(int item) const
{
    if (m_disabled)
        return false;
    for (const PasswordID &entry : m_items) {
        if (entry.num == item)
            return entry.enable;
    }
    return false;
}

void CBrowserLockOptionsPage::Options::SetItemLocked(int item, bool on)
{
    for (PasswordID &entry : m_items) {
        if (entry.num == item) {
            entry.enable = on;
            return;
        }
    }
    m_items.append({item, on});
}

bool CBrowserLockOptionsPage::Options::CheckAccess(int item)
{
    if (!IsLocked(item))
        return true;
    const std::optional<QString> given = AskPassword();
    if (!given)
        return false;
    if (VerifyPassword(*given))
        return true;
    if (!m_prompt)
        ShowMessageBox(GetLangString(Text::WrongAccessPassword), MB_ICONEXCLAMATION);
    return false;
}

std::optional<QString> CBrowserLockOptionsPage::Options::AskPassword() const
{
    if (m_prompt)
        return m_prompt();
    CProgramAccessKeyDlg dialog(GetLangString(Text::LockPassword), CTalOptionsDlg::GetIcon(PasswordIcon));
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.GetKey();
}

void CBrowserLockOptionsPage::Options::ReadProperty(const QString &id, const QString &line)
{
    if (id == QLatin1String("access_password")) {
        // Older versions wrote the value as "password".
        QString stored = ReadText(line, QStringLiteral("val"));
        if (stored.isEmpty())
            stored = ReadText(line, QStringLiteral("password"));
        m_plain.clear();
        m_verifier.clear();
        if (LockPassword::IsHash(stored)) {
            m_verifier = stored;
            return;
        }
        // A password stored in clear is hashed now; the next save writes the hash.
        if (!SetAccessPassword(stored))
            m_plain = stored;
        return;
    }
    if (id == QLatin1String("program_lock"))
        m_items.append({ReadNumber(line, QStringLiteral("num")), ReadFlag(line, QStringLiteral("enable"))});
    else if (id == QLatin1String("disable_password"))
        m_disabled = ReadFlag(line, QStringLiteral("enable"));
}

bool CBrowserLockOptionsPage::Options::WriteItems(XmlObj::Lines *output, XmlObj::Lines *)
{
    // A password that could not be hashed yet is never written in clear.
    if (!output || (!m_plain.isEmpty() && !SetAccessPassword(m_plain)))
        return false;
    AppendProperty(output, BeginProperty(QStringLiteral("access_password")) + XmlObj::Attribute(QStringLiteral("val"), m_verifier));
    for (const PasswordID &entry : std::as_const(m_items)) {
        AppendProperty(output, BeginProperty(QStringLiteral("program_lock"))
                                   + XmlObj::Attribute(QStringLiteral("num"), qint64(entry.num))
                                   + XmlObj::Attribute(QStringLiteral("enable"), entry.enable));
    }
    AppendProperty(output, BeginProperty(QStringLiteral("disable_password")) + XmlObj::Attribute(QStringLiteral("enable"), m_disabled));
    return true;
}

CBrowserLockOptionsPage::Options &CBrowserLockOptionsPage::GetOptions()
{
    static Options options;
    return options;
}

CBrowserLockOptionsPage::CBrowserLockOptionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::PasswordProtect), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 220);
    auto *passwordGroup = tpl.add(853, new QGroupBox(GetLangString(Text::LockPassword)), QRect(7, 4, 266, 62));
    ShowOptionsIcon(tpl.add(848, new QLabel, QRect(14, 18, 20, 20)), PasswordIcon);
    tpl.add(849, new QLabel(GetLangString(Text::ProgramAccessPassword)), QRect(40, 16, 120, 10));
    m_password = tpl.add(IDC_PASSWORD, new QLineEdit, QRect(160, 14, 106, 12));
    tpl.add(850, new QLabel(GetLangString(Text::EnterPasswordAgain)), QRect(40, 34, 120, 10));
    m_confirm = tpl.add(IDC_CONFIRM, new QLineEdit, QRect(160, 32, 106, 12));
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
        connect(edit, &QLineEdit::textEdited, this, [this] {
            m_passwordEdited = true;
            SetModified();
        });
    }
    const Options &options = GetOptions();
    for (const PasswordID &entry : options.GetLockItems()) {
        auto *row = new QListWidgetItem(GetLangString(entry.num), m_items);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        row->setCheckState(entry.enable ? Qt::Checked : Qt::Unchecked);
    }
    m_disable->setChecked(options.IsPasswordDisabled());
    EnableControls();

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
    for (QWidget *control : std::initializer_list<QWidget *>{m_password, m_confirm, m_items, m_selectAll, m_clearAll})
        control->setEnabled(enabled);
}

void CBrowserLockOptionsPage::CheckAll(bool on)
{
    for (int i = 0; i < m_items->count(); ++i)
        m_items->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    SetModified();
}

bool CBrowserLockOptionsPage::OnApply()
{
    Options &options = GetOptions();
    if (m_disable->isChecked()) {
        // The password and the items stay as they were.
        options.SetPasswordDisabled(true);
        SaveBrowserLockOptions();
        return true;
    }
    if (m_passwordEdited) {
        if (m_password->text() != m_confirm->text()) {
            ShowMessageBox(GetLangString(Text::WrongAccessPassword), MB_ICONEXCLAMATION, this);
            m_password->setFocus();
            return false;
        }
        if (!options.SetAccessPassword(m_password->text()))
            return false;
        m_password->clear();
        m_confirm->clear();
        m_passwordEdited = false;
    }
    QList<PasswordID> &items = options.GetLockItems();
    for (int i = 0; i < m_items->count() && i < items.size(); ++i)
        items[i].enable = m_items->item(i)->checkState() == Qt::Checked;
    options.SetPasswordDisabled(false);
    SaveBrowserLockOptions();
    return true;
}

bool LoadBrowserLockOptions()
{
    return CBrowserLockOptionsPage::GetOptions().Load();
}

bool SaveBrowserLockOptions()
{
    return CBrowserLockOptionsPage::GetOptions().SaveUnlessStarting();
}
