/*
 * Builds a modal yes/no question about the default browser and acts on the answer. CheckAtStartup
 * is the whole path: it skips the question when it is not wanted or not needed, lets Ask run the
 * dialog, hands the state of the check box back to its caller and registers the program after a
 * yes. The buttons' template ids, 1 and 2, are also the results the dialog ends with.
 */
#include "app/shell/CDefaultBrowserDlg.h"

#include "app/shell/ShellPictures.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/program/RegistryValues.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

CDefaultBrowserDlg::CDefaultBrowserDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(GetProgramCaption());
    DialogTemplate tpl(this);
    tpl.resizeDialog(230, 86);
    auto *icon = tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20));
    m_message = tpl.add(IDC_MESSAGE, new QLabel, QRect(34, 7, 189, 36));
    auto *separator = tpl.add(IDC_SEPARATOR, new QFrame, QRect(7, 48, 216, 2));
    m_check = tpl.add(IDC_ALWAYS_CHECK, new QCheckBox, QRect(7, 53, 216, 10));
    auto *yes = tpl.add(1, new QPushButton, QRect(119, 67, 50, 14));
    auto *no = tpl.add(2, new QPushButton, QRect(173, 67, 50, 14));
    DialogHelpers::SetWindowFont(this, nullptr);

    icon->setPixmap(ShellPictures::ProgramIcon().pixmap(32, 32));
    m_message->setWordWrap(true);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);
    m_check->setText(GetLangString(Text::CheckDefaultBrowser));
    yes->setText(GetLangString(Text::Yes));
    no->setText(GetLangString(Text::No));
    yes->setDefault(true);
    connect(yes, &QPushButton::clicked, this, [this] { done(1); });
    connect(no, &QPushButton::clicked, this, [this] { done(2); });
    // The signal is clicked, which setChecked does not emit, so Ask can preset the box without
    // flipping the flag. Flipping keeps the two equal only because Ask first gives both the same
    // value.
    connect(m_check, &QCheckBox::clicked, this, [this] { m_alwaysCheck = !m_alwaysCheck; });
}

int CDefaultBrowserDlg::Ask(const QString &text, bool alwaysCheck)
{
    m_alwaysCheck = alwaysCheck;
    m_message->setText(text);
    m_check->setChecked(alwaysCheck);
    const int result = exec();
    // Esc and the close box answer no.
    return result == 1 ? 1 : 2;
}

bool CDefaultBrowserDlg::MakeDefault(const QString &programPath)
{
    RegisterAssociations(programPath);
    // The result is a fresh check after the registration, so it tells whether the program is now
    // found to be the default, not whether the registration ran.
    return IsDefaultBrowser(programPath);
}

int CDefaultBrowserDlg::CheckAtStartup(const QString &programPath, const QString &text, bool &alwaysCheck)
{
    if (!alwaysCheck || IsDefaultBrowser(programPath))
        return 0;
    const int answer = Ask(text, alwaysCheck);
    // Written back for a no as well: unticking the box and answering no turns the question off for
    // as long as the caller keeps the value.
    alwaysCheck = IsAlwaysCheck();
    if (answer == 1)
        MakeDefault(programPath);
    return answer;
}
