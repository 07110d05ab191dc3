/*
 * Asks what closing the main window should do and keeps the answer in one program-wide value. The
 * constructor lays out the controls, fills the combo box with the choices possible here and
 * selects the one in effect. Each later selection goes through OnSelectionChanged, which updates
 * the description and the program-wide value at once. The dialog carries out none of the choices
 * itself: it ends with accept or reject and leaves the choice to be read.
 */
#include "app/shell/CExitQDlg.h"

#include "app/shell/ShellPictures.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QComboBox>
#include <QLabel>
#include <QSystemTrayIcon>

#include <atomic>

namespace {

// Shared by all dialog objects and outlives them. It is atomic, so the static accessors may be
// called from different threads.
std::atomic_int programChoice = CExitQDlg::HideToTray;

struct ChoiceTexts
{
    int item;
    int description;
};

// Indexed by the choice value, so the rows must stay in the order of the enum: row 2 holds the
// texts of Exit. A choice added at the end needs a row here and a new upper bound in
// isValidChoice.
constexpr ChoiceTexts choiceTexts[] = {
    {Text::HideInNotificationArea, Text::KeepsRunningWithWindows},
    {Text::HideAndCloseAll, Text::KeepsRunningWindowsClosed},
    {Text::ExitChoice, Text::SavesAndEnds},
    {Text::Restart, Text::EndsAndStartsAgain},
};

bool isValidChoice(int choice)
{
    return choice >= CExitQDlg::HideToTray && choice <= CExitQDlg::Restart;
}

} // namespace

CExitQDlg::CExitQDlg(QWidget *parent, bool trayAvailable, int runningTransfers)
    : CRDialog(parent)
    , m_trayAvailable(trayAvailable)
{
    setWindowTitle(GetProgramCaption());
    // The line about running transfers goes above the buttons.
    const QString transfers = RunningTransfersText(runningTransfers);
    // With transfers running the height grows from 118 to 144 and the buttons move from 99 down to
    // 125, which leaves room for the line at 97 to 119.
    const int extra = transfers.isEmpty() ? 0 : 26;
    DialogTemplate tpl(this);
    tpl.resizeDialog(250, 118 + extra);
    auto *heading = tpl.add(IDC_HEADING, new QLabel, QRect(0, 0, 250, 30));
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 37, 20, 20));
    auto *question = tpl.add(IDC_QUESTION, new QLabel, QRect(34, 37, 209, 18));
    m_combo = tpl.add(IDC_CHOICE, new QComboBox, QRect(34, 57, 209, 14));
    m_description = tpl.add(IDC_DESCRIPTION, new QLabel, QRect(34, 74, 209, 20));
    // Enter takes the choice shown, transfers or none: the line above says
    // what ending costs, and Escape keeps them.
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(139, 99 + extra, 50, 14));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(193, 99 + extra, 50, 14));
    QLabel *transfersLine = nullptr;
    if (!transfers.isEmpty())
        transfersLine = tpl.add(IDC_TRANSFERS, new QLabel, QRect(34, 97, 209, 22));
    DialogHelpers::SetWindowFont(this, nullptr);

    OnInitDialog();
    heading->setPixmap(ShellPictures::Heading(heading->size()));
    heading->setScaledContents(true);
    icon->setPixmap(ShellPictures::ProgramIcon().pixmap(32, 32));
    question->setText(GetLangString(Text::WhatOnClose));
    question->setWordWrap(true);
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ok->setText(GetLangString(Text::Ok));
    cancel->setText(GetLangString(Text::Cancel));
    ok->setDefault(true);
    if (transfersLine) {
        transfersLine->setText(transfers);
        transfersLine->setWordWrap(true);
        transfersLine->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        AddAnchor(IDC_TRANSFERS, ANCHOR_BOTTOM_LEFT, ANCHOR_BOTTOM_RIGHT);
    }
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    AddAnchor(IDC_HEADING, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_QUESTION, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_CHOICE, ANCHOR_TOP_LEFT, ANCHOR_TOP_RIGHT);
    AddAnchor(IDC_DESCRIPTION, ANCHOR_TOP_LEFT, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(1, ANCHOR_BOTTOM_RIGHT);
    AddAnchor(2, ANCHOR_BOTTOM_RIGHT);

    const QList<int> offered = OfferedChoices();
    // The choice travels as item data because positions differ from values: without a notification
    // area Exit (2) is item 0.
    for (const int choice : offered)
        m_combo->addItem(GetLangString(ItemTextId(choice)), choice);
    m_combo->setCurrentIndex(offered.indexOf(Choice()));
    m_description->setText(GetLangString(DescriptionTextId(Choice())));
    // Connected only after the box is filled and set. A combo box selects its first item as soon
    // as it gets one, and that signal would overwrite the program-wide choice; so would showing
    // Exit in place of a hiding choice.
    connect(m_combo, &QComboBox::currentIndexChanged, this, &CExitQDlg::OnSelectionChanged);
}

int CExitQDlg::Choice() const
{
    const int choice = ProgramChoice();
    // Only the reading changes. The program-wide value keeps the hiding choice, so it counts again
    // in a dialog that has a notification area.
    if (!m_trayAvailable && (choice == HideToTray || choice == HideAndCloseWindows))
        return Exit;
    return choice;
}

QList<int> CExitQDlg::OfferedChoices() const
{
    if (m_trayAvailable)
        return {HideToTray, HideAndCloseWindows, Exit, Restart};
    return {Exit, Restart};
}

void CExitQDlg::showEvent(QShowEvent *event)
{
    CRDialog::showEvent(event);
    // The frame first, so that the question stands over it.
    if (QWidget *frame = parentWidget())
        frame->raise();
    raise();
    activateWindow();
}

void CExitQDlg::OnSelectionChanged(int index)
{
    const int choice = m_combo->itemData(index).toInt();
    m_description->setText(GetLangString(DescriptionTextId(choice)));
    // Stored at the moment of selection, not on OK, so Cancel does not bring the earlier choice
    // back.
    SetProgramChoice(choice);
}

int CExitQDlg::ProgramChoice()
{
    return programChoice.load();
}

void CExitQDlg::SetProgramChoice(int choice)
{
    // An invalid value leaves the current choice as it is, while SetStoredChoice replaces it with
    // HideToTray.
    if (isValidChoice(choice))
        programChoice = choice;
}

void CExitQDlg::SetStoredChoice(int stored)
{
    programChoice = (stored >= HideAndCloseWindows && stored <= Restart) ? stored : HideToTray;
}

int CExitQDlg::ItemTextId(int choice)
{
    // The check also guards the array index; 0 is returned in place of a text id for an unknown
    // choice.
    return isValidChoice(choice) ? choiceTexts[choice].item : 0;
}

int CExitQDlg::DescriptionTextId(int choice)
{
    return isValidChoice(choice) ? choiceTexts[choice].description : 0;
}

QString CExitQDlg::RunningTransfersText(int count)
{
    if (count <= 0)
        return {};
    if (count == 1)
        return GetLangString(Text::TransferRunningAtExit);
    // The count is put in by plain text replacement, so it shows only if the language text
    // contains %d.
    return GetLangString(Text::TransfersRunningAtExit).replace(QLatin1String("%d"), QString::number(count));
}

bool CExitQDlg::IsTrayAvailable()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}
