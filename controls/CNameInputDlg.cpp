/*
 * Asks for one line of text in a fixed-size modal box and tests it when OK is pressed. The
 * constructor builds the controls once; Show stores its three texts, refills the controls from the
 * members and runs the box. SetCheckOption and the header's setters must therefore be called
 * before Show, which reads what they left. The result comes back as IDOK or IDCANCEL, with the
 * name and the check box state in the members the getters read.
 */
#include "controls/CNameInputDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

CNameInputDlg::CNameInputDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(183, 71);
    m_edit = tpl.add(IDC_NAME, new QLineEdit, QRect(5, 20, 173, 12));
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(77, 53, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(129, 53, 50, 14));
    tpl.add(IDC_PROMPT, new QLabel, QRect(5, 8, 172, 8));
    m_check = tpl.add(IDC_USE_DEFAULT, new QCheckBox, QRect(5, 37, 170, 10));
    setFixedSize(size());
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CNameInputDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNameInputDlg::reject);
    // setChecked does not send clicked, so filling the box in OnInitDialog does not flip
    // m_useDefault.
    connect(m_check, &QCheckBox::clicked, this, &CNameInputDlg::OnUseDefault);
}

int CNameInputDlg::Show(const QString &caption, const QString &prompt, const QString &checkText)
{
    m_caption = caption;
    m_prompt = prompt;
    m_checkText = checkText;
    OnInitDialog();
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void CNameInputDlg::SetCheckOption(const QString &invalidChars, const QString &invalidMessage, bool allowEmpty,
                                   bool showCheckBox)
{
    m_invalidChars = invalidChars;
    m_invalidMessage = invalidMessage;
    m_allowEmpty = allowEmpty;
    m_showCheckBox = showCheckBox;
}

void CNameInputDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    setWindowTitle(m_caption);
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_PROMPT))->setText(m_prompt);
    m_edit->setText(m_name);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 1)), &ok, nullptr, &font, false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 2)), &cancel, nullptr, &font,
                               false);
    m_check->setVisible(m_showCheckBox);
    m_check->setEnabled(m_showCheckBox);
    m_check->setText(m_checkText);
    if (!m_showCheckBox)
        return;
    m_check->setChecked(m_useDefault);
    m_edit->setEnabled(!m_useDefault);
}

// Flips the member instead of reading the box, so the two agree only because OnInitDialog sets the
// box from m_useDefault first.
void CNameInputDlg::OnUseDefault()
{
    m_useDefault = !m_useDefault;
    m_edit->setEnabled(!m_useDefault);
}

void CNameInputDlg::accept()
{
    // Stored before it is tested, so GetName gives the typed text even after a refusal. The Cancel
    // button leaves the earlier name in place.
    m_name = m_edit->text();
    if (m_name.isEmpty()) {
        if (m_allowEmpty)
            QDialog::accept();
        else
            QDialog::reject();
        return;
    }
    // One match is enough: with invalidChars "/:" the name "a:b" passes the first character, fails
    // at the second, and the box stays open with the text still in the field.
    for (const QChar c : m_invalidChars) {
        if (m_name.contains(c)) {
            ShowMessageBox(m_invalidMessage, MB_ICONEXCLAMATION, this);
            return;
        }
    }
    QDialog::accept();
}
