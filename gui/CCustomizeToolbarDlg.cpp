/*
 * Runs the toolbar editor page as a modal dialog of its own. RunModal connects the owner to the
 * page, loads the record and blocks until the dialog closes, while the page sends its edits to the
 * owner as they happen. OK gathers the page's state into m_result and Reset sends request 9
 * instead. OK, Reset and Cancel store the geometry in a static that the next run restores.
 */
#include "gui/CCustomizeToolbarDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "gui/CCustomizeToolbarPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

// Null until a dialog of this class has closed, so the first run keeps the constructor's 600 by
// 440.
QRect CCustomizeToolbarDlg::s_lastRect;

CCustomizeToolbarDlg::CCustomizeToolbarDlg(QWidget *parent) : CRDialog(parent)
{
    DialogHelpers::SetWindowFont(this, nullptr);
    setWindowTitle(GetLangString(Text::Customize));
    m_page = new CCustomizeToolbarPage(false, this);
    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton *ok = buttons->addButton(GetLangString(Text::Ok), QDialogButtonBox::AcceptRole);
    DialogTemplate::setId(ok, OkButton);
    QPushButton *reset = buttons->addButton(GetLangString(Text::ResetButton), QDialogButtonBox::ResetRole);
    DialogTemplate::setId(reset, ResetButton);
    QPushButton *cancel = buttons->addButton(GetLangString(Text::Cancel), QDialogButtonBox::RejectRole);
    DialogTemplate::setId(cancel, CancelButton);
    connect(buttons, &QDialogButtonBox::accepted, this, &CCustomizeToolbarDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CCustomizeToolbarDlg::reject);
    connect(reset, &QPushButton::clicked, this, &CCustomizeToolbarDlg::Reset);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_page, 1);
    layout->addWidget(buttons, 0, Qt::AlignTop);
    resize(600, 440);
}

int CCustomizeToolbarDlg::RunModal(Owner owner, const CustomizeToolbarParameter *parameter)
{
    if (!parameter)
        return QDialog::Rejected;
    m_owner = std::move(owner);
    m_page->SetRequest(m_owner);
    m_page->Load(*parameter);
    OnInitDialog();
    if (s_lastRect.width() > 0 && s_lastRect.height() > 0)
        setGeometry(s_lastRect);
    return exec();
}

void CCustomizeToolbarDlg::Reset()
{
    if (ShowMessageBox(GetLangString(Text::ResetToolbarQuestion), MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    if (m_owner)
        m_owner(9, nullptr);
    Remember();
    // The base accept is called directly, so the page's Apply is skipped and m_result stays as it
    // was.
    CRDialog::accept();
}

void CCustomizeToolbarDlg::Remember()
{
    s_lastRect = geometry();
}

void CCustomizeToolbarDlg::accept()
{
    // The page was built without background controls, so Apply has no path to check and returns
    // true here.
    m_page->Apply(m_result);
    Remember();
    CRDialog::accept();
}

void CCustomizeToolbarDlg::reject()
{
    Remember();
    CRDialog::reject();
}

const std::list<CustomizeToolbarParameter::ButtonItem> &CCustomizeToolbarDlg::GetButtonList(int which) const
{
    return m_page->GetButtonList(which);
}
