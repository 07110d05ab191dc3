/*
 * Builds the Task Bar page and edits the task bar options through copies held in the page. Fill
 * reads the options record into the copies and sets the controls from them, clicks change only the
 * copies, and OnApply writes them back, commits the record and has the task panel told. The clock
 * goes its own way: a button runs its dialog, whose OK commits the clock options at once, without
 * waiting for OnApply.
 */
#include "options/CTaskbarOptionsPage.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/options/COptionsModel.h"
#include "core/options/TaskbarOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"
#include "taskbar/clock/CClockConfigDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace {

// The program's one clock configuration dialog, made on first use.
CClockConfigDlg *ClockDialog()
{
    // The QPointer turns null when the dialog is deleted, so a later call makes a new dialog
    // instead of returning a dead pointer.
    static QPointer<CClockConfigDlg> dialog;
    if (!dialog) {
        dialog = new CClockConfigDlg;
        // The dialog is made without a parent that would delete it, so its deletion is tied to the
        // end of the application.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog.data(), &QObject::deleteLater);
    }
    return dialog;
}

void Separator(DialogTemplate &tpl, int y)
{
    tpl.add(-1, new QLabel, QRect(7, y, 256, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
}

} // namespace

CTaskbarOptionsPage::CTaskbarOptionsPage(QWidget *parent) : COptionsPage(GetLangString(Text::TaskBarPage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(270, 268);
    auto *setting = tpl.add(935, new QGroupBox(GetLangString(Text::TaskBarSetting)), QRect(7, 7, 256, 74));
    ShowOptionsIcon(tpl.add(814, new QLabel, QRect(14, 20, 20, 20)), 13);
    m_nextToCurrent = tpl.add(IDC_NEXT_TO_CURRENT, new QRadioButton(GetLangString(Text::InsertNextToCurrent)),
                              QRect(40, 19, 216, 10));
    m_front = tpl.add(IDC_FRONT, new QRadioButton(GetLangString(Text::InsertInFront)), QRect(40, 32, 216, 10));
    m_back = tpl.add(IDC_BACK, new QRadioButton(GetLangString(Text::InsertAtBack)), QRect(40, 45, 216, 10));
    m_autoGroupCheck = tpl.add(IDC_AUTO_GROUP, new QCheckBox(GetLangString(Text::GroupSiteWindows)),
                               QRect(40, 62, 216, 10));
    Separator(tpl, 87);
    auto *style = tpl.add(936, new QGroupBox(GetLangString(Text::TaskBarStyle)), QRect(7, 93, 256, 62));
    ShowOptionsIcon(tpl.add(937, new QLabel, QRect(14, 106, 20, 20)), 20);
    m_flat = tpl.add(IDC_FLAT, new QRadioButton(GetLangString(Text::ShowFlatButton)), QRect(40, 105, 216, 10));
    m_standard = tpl.add(IDC_STANDARD, new QRadioButton(GetLangString(Text::ShowStandardButton)),
                         QRect(40, 118, 216, 10));
    m_defaultStyleCheck = tpl.add(IDC_DEFAULT_STYLE, new QCheckBox(GetLangString(Text::UseDefaultStyle)),
                                  QRect(40, 136, 216, 10));
    Separator(tpl, 161);
    auto *clock = tpl.add(939, new QGroupBox(GetLangString(Text::ClockDisplay)), QRect(7, 167, 256, 42));
    ShowOptionsIcon(tpl.add(940, new QLabel, QRect(14, 181, 20, 20)), 21);
    m_customizeClock = tpl.add(IDC_CUSTOMIZE_CLOCK, new CXPStyleButtonST, QRect(40, 183, 90, 15));
    const QString caption = GetLangString(Text::CustomizeClock);
    DialogHelpers::SetupButton(m_customizeClock, &caption, nullptr, nullptr, true);
    DialogHelpers::SetWindowFont(this, nullptr);
    // Puts the frames beneath the controls lying within their rectangles, so that no frame covers
    // them.
    for (QGroupBox *group : {setting, style, clock})
        group->lower();
    // The two radio groups exclude only within themselves.
    auto *insert = new QButtonGroup(this);
    for (QRadioButton *radio : {m_nextToCurrent, m_front, m_back})
        insert->addButton(radio);
    auto *buttons = new QButtonGroup(this);
    buttons->addButton(m_flat);
    buttons->addButton(m_standard);
    // Filling does not mark the page as modified: the clicks are connected afterwards, and
    // setChecked does not emit clicked in any case.
    Fill();

    // Ties a radio button to the value it stands for. The field is a pointer to a member of this
    // page, and the page is also the context of the connection, so the pointer cannot outlive what
    // it points to.
    const auto choose = [this](QRadioButton *radio, int *field, int value) {
        connect(radio, &QRadioButton::clicked, this, [this, field, value] {
            SetModified();
            *field = value;
        });
    };
    choose(m_nextToCurrent, &m_insert, TaskbarOptions::NextToCurrent);
    choose(m_front, &m_insert, TaskbarOptions::Front);
    choose(m_back, &m_insert, TaskbarOptions::Back);
    choose(m_flat, &m_style, TaskbarOptions::FlatButton);
    choose(m_standard, &m_style, TaskbarOptions::StandardButton);
    connect(m_autoGroupCheck, &QCheckBox::clicked, this, [this](bool on) {
        SetModified();
        m_autoGroup = on;
    });
    connect(m_defaultStyleCheck, &QCheckBox::clicked, this, [this](bool on) {
        SetModified();
        m_defaultStyle = on;
    });
    connect(m_customizeClock, &QPushButton::clicked, this, &CTaskbarOptionsPage::OnCustomizeClock);
}

// A stored insert value that is neither Front nor Back checks the next-to-current button, and a
// style other than FlatButton checks the standard one. The copies keep the stored value even then,
// so OnApply writes it back unchanged unless a radio button is clicked.
void CTaskbarOptionsPage::Fill()
{
    const TaskbarOptions &options = GetTaskbarOptions();
    m_insert = options.GetInsert();
    m_style = options.GetStyle();
    m_autoGroup = options.IsAutoGroupWindows();
    m_defaultStyle = options.IsDefaultStyle();
    QRadioButton *insert = m_insert == TaskbarOptions::Front  ? m_front
                         : m_insert == TaskbarOptions::Back ? m_back
                                                            : m_nextToCurrent;
    insert->setChecked(true);
    m_autoGroupCheck->setChecked(m_autoGroup);
    (m_style == TaskbarOptions::FlatButton ? m_flat : m_standard)->setChecked(true);
    m_defaultStyleCheck->setChecked(m_defaultStyle);
}

void CTaskbarOptionsPage::OnCustomizeClock()
{
    // Opening the dialog is enough to mark the page, whatever its outcome.
    SetModified();
    // The position is the sheet's centre less half the dialog's size. A 400 by 300 sheet at (100,
    // 100) has its centre at (299, 249), that of a 200 by 100 dialog is (99, 49), so the dialog
    // goes to (200, 200).
    CClockConfigDlg *dialog = ClockDialog();
    // Over the sheet; the dialog outlives it, so it is not the sheet's child.
    dialog->move(window()->geometry().center() - dialog->rect().center());
    // exec returns only when the dialog has closed. After its OK the commit is done, and
    // cancelling the sheet does not take it back.
    if (dialog->exec() == QDialog::Accepted)
        GetOptionsModel().Commit(GetClockOptions());
}

// The order matters: the record must hold all four values before Commit, and ApplyTaskbarOptions
// takes no arguments, so it cannot learn the new settings from this page and has to run after
// them.
bool CTaskbarOptionsPage::OnApply()
{
    TaskbarOptions &options = GetTaskbarOptions();
    options.SetInsert(m_insert);
    options.SetStyle(m_style);
    options.SetAutoGroupWindows(m_autoGroup);
    options.SetDefaultStyle(m_defaultStyle);
    GetOptionsModel().Commit(options);
    CTalOptionsDlg::ApplyTaskbarOptions();
    return true;
}
