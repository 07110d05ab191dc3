/*
 * Asks one question with radio buttons built from a table and keeps the index of the picked row in
 * m_choice. The constructor does the layout and the wiring; ShouldPrompt is static, so a caller
 * can ask it before building a dialog.
 */
#include "panels/CStartupPromptDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "panels/CSessionFile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>

CStartupPromptDlg::CStartupPromptDlg(QWidget *parent) : CRDialog(parent)
{
    setObjectName(QStringLiteral("CStartupPromptDlg"));
    DialogTemplate tpl(this);
    tpl.resizeDialog(247, 103);
    setWindowTitle(GetLangString(Text::StartUp));
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(10, 10, 20, 20));
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    // The row order is the choice number, and Choice adds that number to IDC_HOME, so the ids must
    // run on without a gap in this order.
    const struct {
        int id;
        int text;
        int top;
    } choices[] = {{IDC_HOME, Text::OpenTheHomePage, 10},
                   {IDC_SESSION, Text::OpenSession, 23},
                   {IDC_PREVIOUS, Text::OpenTheLastSession, 36},
                   {IDC_NOTHING, Text::OpenNothing, 49}};
    int choice = 0;
    for (const auto &entry : choices) {
        auto *radio = tpl.add(entry.id, new QRadioButton(GetLangString(entry.text)), QRect(40, entry.top, 180, 10));
        // The row number is captured by value, so each button keeps its own. The button being
        // switched off also signals, with false, and must not change m_choice.
        connect(radio, &QRadioButton::toggled, this, [this, choice](bool on) {
            if (on)
                m_choice = choice;
        });
        ++choice;
    }
    auto *line = tpl.add(0, new QFrame, QRect(40, 64, 207, 1));
    line->setFrameShape(QFrame::HLine);
    m_doNotPrompt = tpl.add(IDC_DONOTPROMPT, new QCheckBox(GetLangString(Text::DoNotPromptAgain)), QRect(5, 90, 238, 10));
    auto *ok = tpl.add(IDOK, new CXPStyleButtonST, QRect(193, 70, 50, 14));
    const QString caption = GetLangString(Text::Ok);
    DialogHelpers::SetupButton(ok, &caption, nullptr, nullptr, true);
    ok->setDefault(true);
    connect(ok, &QAbstractButton::clicked, this, &QDialog::accept);
    DialogHelpers::SetWindowFont(this, nullptr);
    Choice(0)->setChecked(true);
    Choice(2)->setEnabled(QFileInfo::exists(CSessionFile::GetDefaultSessionPath()));
}

QRadioButton *CStartupPromptDlg::Choice(int choice) const
{
    // Choice(2) looks up 781 + 2 = 783, the previous session. An id that belongs to no radio
    // button gives null.
    return qobject_cast<QRadioButton *>(GetDlgItem(IDC_HOME + choice));
}

bool CStartupPromptDlg::IsDoNotPrompt() const
{
    return m_doNotPrompt->isChecked();
}

bool CStartupPromptDlg::ShouldPrompt(bool newDataFolder)
{
    // The variable counts as set even when its value is empty.
    if (newDataFolder || qEnvironmentVariableIsSet("TALIRO_NO_STARTUP_PROMPT"))
        return false;
    return QFileInfo::exists(CSessionFile::GetDefaultSessionPath());
}
