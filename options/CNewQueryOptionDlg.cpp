/*
 * Builds a small modal question with two radio buttons and keeps the chosen one as a number for
 * the caller. The choice changes as the buttons are clicked, not on OK, so it also changes when
 * the dialog is then cancelled; read Choice() only after exec() returned Accepted.
 */
#include "options/CNewQueryOptionDlg.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

CNewQueryOptionDlg::CNewQueryOptionDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(GetLangString(Text::AddSearchProvider));
    DialogTemplate tpl(this);
    tpl.resizeDialog(242, 95);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(10, 10, 20, 20));
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    tpl.add(IDC_PROMPT, new QLabel(GetLangString(Text::HowToAddSearchProvider)), QRect(40, 10, 195, 16))
        ->setWordWrap(true);
    auto *fromList = tpl.add(IDC_FROM_LIST, new QRadioButton(GetLangString(Text::ChooseSearchProvider)),
                             QRect(40, 30, 195, 10));
    auto *custom = tpl.add(IDC_CUSTOM, new QRadioButton(GetLangString(Text::MakeOwnSearch)), QRect(40, 45, 195, 10));
    // Checked before the connections exist, so neither handler runs for it; this start state has
    // to agree with the initial value of m_choice, FromList.
    fromList->setChecked(true);
    // Switching emits toggled from both buttons, once with false and once with true. The test on
    // the argument lets only the newly checked button write the choice.
    connect(fromList, &QRadioButton::toggled, this, [this](bool on) { if (on) m_choice = FromList; });
    connect(custom, &QRadioButton::toggled, this, [this](bool on) { if (on) m_choice = Custom; });
    auto *buttons = tpl.add(-1, new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel),
                            QRect(120, 72, 115, 16));
    buttons->button(QDialogButtonBox::Ok)->setText(GetLangString(Text::Ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(GetLangString(Text::Cancel));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    DialogHelpers::SetWindowFont(this, nullptr);
}
