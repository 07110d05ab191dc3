/*
 * Runs a modal question with one answer to proceed and one to stay offline, and keeps the state of
 * its check box for the process. Show lets one question run at a time through the shared flag
 * showing, prepares the dialog with InitDialog and turns the exec result into IDOK or IDCANCEL.
 * Only reject stores the check box, in rememberedCheck, which the static methods expose to
 * callers.
 */
#include "controls/CGoOnlineDlg.h"

#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "controls/TextBoxLines.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStyle>

#include <atomic>

namespace {

// Shared by all instances, so it also blocks a second dialog object.
std::atomic_bool showing = false;
// 1 when the box was ticked at the last Cancel, otherwise 0.
std::atomic_int rememberedCheck = 0;

// More lines than this show the text's scroll bar.
constexpr int kGoOnlineLinesWithoutScrollBar = 4;

} // namespace

CGoOnlineDlg::CGoOnlineDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    DialogTemplate tpl(this);
    tpl.resizeDialog(215, 82);
    tpl.add(IDC_ICON, new QLabel, QRect(5, 4, 20, 20));
    m_edit = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(34, 4, 174, 36));
    m_check = tpl.add(IDC_DONT_ASK, new QCheckBox, QRect(7, 41, 199, 12));
    tpl.add(IDC_SEPARATOR, new QLabel, QRect(0, 56, 215, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(107, 63, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(161, 63, 50, 14));
    m_edit->setReadOnly(true);
    m_edit->setFrameStyle(QFrame::NoFrame);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CGoOnlineDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CGoOnlineDlg::reject);
}

// The exchange tests and sets the flag in one step, so of two simultaneous calls just one opens
// the dialog. The flag is cleared only after exec returns.
int CGoOnlineDlg::Show(const QString &text)
{
    if (showing.exchange(true))
        return IDCANCEL;
    m_check->setChecked(rememberedCheck.load() == 1);
    m_text = CMessageBox::WithCrLf(text);
    InitDialog();
    const int result = exec() == Accepted ? IDOK : IDCANCEL;
    showing = false;
    return result;
}

// Anchors and base set-up are done once per object, while fonts, captions and text are renewed on
// each Show.
void CGoOnlineDlg::InitDialog()
{
    if (!m_laidOut) {
        CRDialog::OnInitDialog();
        AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_DONT_ASK, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(1, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(2, ANCHOR_BOTTOM_RIGHT);
        m_laidOut = true;
    }
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    static_cast<QLabel *>(GetDlgItem(IDC_ICON))
        ->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(32, 32));
    m_check->setText(GetLangString(Text::DoNotShowAgain));
    const QString ok = GetLangString(Text::GoOnline);
    const QString cancel = GetLangString(Text::StayOffline);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(GetDlgItem(1)), &ok, nullptr, &font, false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(GetDlgItem(2)), &cancel, nullptr, &font, false);
    setWindowTitle(GetLangString(Text::NotAvailableOffline));
    TextBoxLines::ShowText(m_edit, m_text, kGoOnlineLinesWithoutScrollBar);
}

// Saves the box before the dialog ends. An unticked box clears an earlier tick, whereas accepting
// leaves the remembered value as it was.
void CGoOnlineDlg::reject()
{
    rememberedCheck = m_check->isChecked() ? 1 : 0;
    CRDialog::reject();
}

bool CGoOnlineDlg::HasScrollBar() const
{
    return m_edit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

bool CGoOnlineDlg::IsCheckRemembered()
{
    return rememberedCheck.load() == 1;
}

bool CGoOnlineDlg::IsShowing()
{
    return showing.load();
}

void CGoOnlineDlg::ForgetCheck()
{
    rememberedCheck = 0;
}
