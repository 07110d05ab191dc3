/*
 * Runs a modal question with up to five buttons and returns the value that belongs to the button
 * pressed. The constructor builds the controls from one table; Show stores the texts, starts the
 * anchor layout, lets Fill set captions, text and visibility, and then enters exec. A click
 * carries the table's result value through OnButton into m_result, which Show returns. accept,
 * reject and closeEvent are blocked, so OnButton, which calls the base class's accept by name, is
 * what ends the dialog.
 */
#include "controls/COverrideAllDlg.h"

#include "controls/CMessageBox.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/TextBoxLines.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// More lines than this show the text's scroll bar.
constexpr int kOverrideLinesWithoutScrollBar = 5;

struct ButtonSpec
{
    int id;
    int result;
    int text;
    int x;
};

// Left to right in dialog units: each button is 50 wide and starts 52 after the one before, which
// leaves a gap of 2 (23 + 50 = 73, next at 75). Buttons() hands the buttons on in this same order.
constexpr ButtonSpec buttons[] = {
    {COverrideAllDlg::IDC_YES_TO_ALL, COverrideAllDlg::YesToAll, Text::YesToAll, 23},
    {COverrideAllDlg::IDC_YES, COverrideAllDlg::Yes, Text::Yes, 75},
    {COverrideAllDlg::IDC_NO, COverrideAllDlg::No, Text::No, 127},
    {COverrideAllDlg::IDC_NO_TO_ALL, COverrideAllDlg::NoToAll, Text::NoToAll, 179},
    {COverrideAllDlg::IDC_CANCEL, COverrideAllDlg::Cancel, Text::Cancel, 231},
};

} // namespace

COverrideAllDlg::COverrideAllDlg(QWidget *parent) : CRDialog(parent)
{
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetProgramCaption());
    DialogTemplate tpl(this);
    tpl.resizeDialog(287, 78);
    for (const ButtonSpec &spec : buttons) {
        auto *button = tpl.add(spec.id, new CXPStyleButtonST, QRect(spec.x, 60, 50, 14));
        button->setDefault(spec.id == IDC_NO);
        const int result = spec.result;
        connect(button, &QPushButton::clicked, this, [this, result] { OnButton(result); });
    }
    m_textEdit = tpl.add(IDC_TEXT, new QPlainTextEdit, QRect(40, 4, 240, 41));
    tpl.add(IDC_ICON, new QLabel, QRect(5, 5, 21, 20));
    tpl.add(IDC_SEPARATOR, new QLabel, QRect(0, 55, 286, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    m_textEdit->setReadOnly(true);
    m_textEdit->setFrameStyle(QFrame::NoFrame);
    m_textEdit->setFocusPolicy(Qt::ClickFocus);
}

int COverrideAllDlg::Show(const QString &title, const QString &text, bool toAll)
{
    m_title = title;
    m_text = text;
    m_toAll = toAll;
    // Reset first, so that a second Show on the same object cannot return the answer of the one
    // before.
    m_result = -1;
    // CRDialog arranges anchored controls on a resize only after this call.
    OnInitDialog();
    Fill();
    exec();
    // Let the window go from the screen before a long transfer goes on.
    QCoreApplication::sendPostedEvents();
    return m_result;
}

void COverrideAllDlg::Fill()
{
    DialogHelpers::SetWindowFont(this, nullptr);
    const QFont font = DialogHelpers::DefaultFont();
    // Anchors are added on the first Show only. AddAnchorWnd does not look for an existing entry,
    // so a second round would append another layout for every control.
    const bool anchored = !Anchors().isEmpty();
    for (const ButtonSpec &spec : buttons) {
        if (!anchored)
            AddAnchor(spec.id, ANCHOR_BOTTOM_RIGHT);
        const QString caption = GetLangString(spec.text);
        auto *button = static_cast<CXPStyleButtonST *>(GetDlgItem(spec.id));
        DialogHelpers::SetupButton(button, &caption, nullptr, &font, false);
    }
    if (!anchored) {
        AddAnchor(IDC_SEPARATOR, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
        AddAnchor(IDC_TEXT, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    }
    static_cast<QLabel *>(GetDlgItem(IDC_ICON))
        ->setPixmap(CMessageBox::GetIconList().at(CMessageBox::QuestionIcon).pixmap(32, 32));
    setWindowTitle(GetProgramCaption() + QStringLiteral(" - ") + m_title);
    TextBoxLines::ShowText(m_textEdit, m_text, kOverrideLinesWithoutScrollBar);
    GetDlgItem(IDC_YES_TO_ALL)->setVisible(m_toAll);
    GetDlgItem(IDC_NO_TO_ALL)->setVisible(m_toAll);
    DialogHelpers::ArmButtons(Buttons(), static_cast<QPushButton *>(GetDlgItem(IDC_NO)));
}

QList<QPushButton *> COverrideAllDlg::Buttons() const
{
    QList<QPushButton *> list;
    for (const ButtonSpec &spec : buttons)
        list << static_cast<QPushButton *>(GetDlgItem(spec.id));
    return list;
}

// Keys that are not taken go on to QDialog, which turns Escape into reject(), and that does
// nothing here.
void COverrideAllDlg::keyPressEvent(QKeyEvent *event)
{
    if (!DialogHelpers::TakeQuestionKey(Buttons(), m_textEdit, event))
        CRDialog::keyPressEvent(event);
}

void COverrideAllDlg::OnButton(int result)
{
    m_result = result;
    // The base version is named on purpose: this class's own accept() is empty and would leave the
    // dialog open.
    QDialog::accept();
}

void COverrideAllDlg::accept()
{
}

void COverrideAllDlg::reject()
{
}

// An ignored close event keeps the window open, for instance when the system's close shortcut is
// used.
void COverrideAllDlg::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

// Reports the policy set on the text field, not whether a bar is on the screen at the moment.
bool COverrideAllDlg::HasScrollBar() const
{
    return m_textEdit->verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
}

int ShowOverrideAllDlg(const QString &title, const QString &fileName, bool toAll)
{
    return COverrideAllDlg().Show(title, fileName + QStringLiteral("\n\n") + GetLangString(Text::FileExistsReplace), toAll);
}
