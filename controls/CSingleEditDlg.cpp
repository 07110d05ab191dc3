/*
 * Shows a modal prompt whose input and result share one settings record. SetOption copies the
 * caller's record in, DoModal has OnInitDialog move it into the widgets, and accept reads the text
 * back before the dialog closes. After a cancel the record therefore still holds the initial text.
 * Widgets are found by their template id, so the ids in buildTemplate and those used by the
 * methods must agree.
 */
#include "controls/CSingleEditDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QLabel>
#include <QLineEdit>

namespace {

// The two templates: one edit field (211) or two (210).
constexpr int kTwoEdits = 210;

// Any id other than 210 gets the layout with one edit field.
void buildTemplate(QDialog *dialog, int templateId)
{
    DialogTemplate tpl(dialog);
    const bool two = templateId == kTwoEdits;
    tpl.resizeDialog(two ? 249 : 211, two ? 92 : 58);
    const int width = two ? 205 : 170;
    tpl.add(CSingleEditDlg::IDC_ICON, new QLabel, QRect(7, 10, 20, 20));
    tpl.add(CSingleEditDlg::IDC_PROMPT, new QLabel, QRect(35, 10, width, 8));
    tpl.add(CSingleEditDlg::IDC_EDIT, new QLineEdit, QRect(35, 20, width, 12));
    // This class neither fills nor reads the second pair; OnInitDialog and ReadFields are virtual,
    // so a derived dialog can do that.
    if (two) {
        tpl.add(918, new QLabel, QRect(35, 43, width, 8));
        tpl.add(919, new QLineEdit, QRect(35, 55, width, 12));
    }
    const int buttonsY = two ? 74 : 40;
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON),
                       QRect(two ? 140 : 104, buttonsY, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(two ? 192 : 156, buttonsY, 50, 14));
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

} // namespace

CSingleEditDlg::Option1::Option1(bool autoDelete) : ObjectEx(autoDelete)
{
    Option1::Reset();
}

// The auto-delete setting is not taken from the source; a copy starts with false.
CSingleEditDlg::Option1::Option1(const Option1 &other) : ObjectEx(false)
{
    Option1::Copy(other);
}

CSingleEditDlg::Option1 &CSingleEditDlg::Option1::operator=(const Option1 &other)
{
    // Goes through the virtual Copy, so a derived record's override also serves assignment.
    Copy(other);
    return *this;
}

void CSingleEditDlg::Option1::Copy(const Option1 &other)
{
    caption = other.caption;
    prompt = other.prompt;
    text = other.text;
    icon = other.icon;
    editEnabled = other.editEnabled;
}

void CSingleEditDlg::Option1::Reset()
{
    caption.clear();
    prompt.clear();
    text.clear();
    icon = QIcon();
    editEnabled = true;
}

CSingleEditDlg::CSingleEditDlg(int templateId, QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    buildTemplate(this, templateId);
    setFixedSize(size());
}

int CSingleEditDlg::DoModal()
{
    // Called here and not in the constructor, so that a derived override runs and options set
    // after construction are used.
    OnInitDialog();
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void CSingleEditDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    // The cast relies on buildTemplate having created items 1 and 2 as CXPStyleButtonST.
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 1)), &ok, nullptr, &font, false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 2)), &cancel, nullptr, &font,
                               false);
    // A null icon gives an empty pixmap, which clears any picture from an earlier run.
    Label(IDC_ICON)->setPixmap(m_option.icon.isNull() ? QPixmap() : m_option.icon.pixmap(32, 32));
    setWindowTitle(m_option.caption);
    Label(IDC_PROMPT)->setText(m_option.prompt);
    Edit(IDC_EDIT)->setText(m_option.text);
    Edit(IDC_EDIT)->setEnabled(m_option.editEnabled);
}

void CSingleEditDlg::accept()
{
    // Must precede the base call, so the record is complete when exec returns to DoModal.
    ReadFields();
    QDialog::accept();
}

void CSingleEditDlg::ReadFields()
{
    m_option.text = Edit(IDC_EDIT)->text();
}

QLineEdit *CSingleEditDlg::Edit(int id) const
{
    // The cast is unchecked: the id must belong to a QLineEdit of the template in use.
    return static_cast<QLineEdit *>(DialogTemplate::item(this, id));
}

QLabel *CSingleEditDlg::Label(int id) const
{
    return static_cast<QLabel *>(DialogTemplate::item(this, id));
}
