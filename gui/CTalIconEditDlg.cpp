/*
 * Runs a modal form with three text boxes, two of them with a browse button that fills the box
 * from a file dialog. Callers put the starting texts in the public fields, call exec, and read the
 * same fields back after acceptance. In between, the edited text lives in the boxes alone, so a
 * cancelled run leaves the fields as the caller set them.
 */
#include "gui/CTalIconEditDlg.h"

#include "controls/CTalFileDlg.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <array>
#include <tuple>

CTalIconEditDlg::CTalIconEditDlg(QWidget *parent) : CRDialog(parent)
{
    DialogHelpers::SetWindowFont(this, nullptr);
    setWindowTitle(GetLangString(Text::BusyIcons));
    m_label = new QLineEdit(this);
    DialogTemplate::setId(m_label, LabelEdit);
    m_small = new QLineEdit(this);
    DialogTemplate::setId(m_small, SmallEdit);
    m_large = new QLineEdit(this);
    DialogTemplate::setId(m_large, LargeEdit);
    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(GetLangString(Text::TitleColumn), this), 0, 0);
    grid->addWidget(m_label, 0, 1, 1, 2);
    const std::array<std::tuple<int, QLineEdit *, int>, 2> rows{
        {{Text::SmallIconAddress, m_small, SmallBrowse}, {Text::LargeIconAddress, m_large, LargeBrowse}}};
    int row = 1;
    for (const auto &[textId, edit, browseId] : rows) {
        auto *browse = new QPushButton(GetLangString(Text::Browse), this);
        DialogTemplate::setId(browse, browseId);
        // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a text box
        // could open the file dialog instead of pressing OK.
        browse->setAutoDefault(false);
        // The box pointer is captured by value, since the rows array ends with the constructor
        // while the connection lives on.
        connect(browse, &QPushButton::clicked, this, [this, edit] { Browse(edit); });
        grid->addWidget(new QLabel(GetLangString(textId), this), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(browse, row, 2);
        ++row;
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(GetLangString(Text::Ok), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetLangString(Text::Cancel), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTalIconEditDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTalIconEditDlg::reject);
    grid->addWidget(buttons, row, 0, 1, 3);
}

// Refills the boxes from the fields on each run, so the same dialog object can run again without
// text left over from a cancelled run.
int CTalIconEditDlg::exec()
{
    m_label->setText(label);
    m_small->setText(smallAddress);
    m_large->setText(largeAddress);
    OnInitDialog();
    ShowSizeGrip(false);
    return CRDialog::exec();
}

void CTalIconEditDlg::Browse(QLineEdit *edit)
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::Open));
    options.SetFilter(CTalFileDlg::GetFilterString(3));
    options.SetOpenDialog(true);
    options.SetParentWnd(this);
    if (CTalFileDlg::DoModal(options, false) == CTalFileDlg::IDOK_RESULT)
        edit->setText(options.GetPathName());
}

// Focus goes to the box that needs text; accept then returns without reaching the base class,
// which keeps the dialog open.
bool CTalIconEditDlg::Refuse(int textId, QLineEdit *edit)
{
    ShowMessageBox(GetLangString(textId), MB_ICONINFORMATION, this);
    edit->setFocus();
    return false;
}

// The fields change only when every text is given.
void CTalIconEditDlg::accept()
{
    QString text = m_label->text().trimmed();
    if (text.isEmpty()) {
        Refuse(Text::TypeTitle, m_label);
        return;
    }
    // A label of 50 characters stays whole; one of 60 keeps its first 47 and gains three dots, 50
    // again.
    if (text.size() > MaxLabel)
        text = text.left(MaxLabel - 3) + QStringLiteral("...");
    if (m_small->text().isEmpty()) {
        Refuse(Text::AddressCannotBeOpened, m_small);
        return;
    }
    if (m_large->text().isEmpty()) {
        Refuse(Text::AddressCannotBeOpened, m_large);
        return;
    }
    label = text;
    smallAddress = m_small->text();
    largeAddress = m_large->text();
    CRDialog::accept();
}
