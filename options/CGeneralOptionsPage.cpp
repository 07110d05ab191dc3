/*
 * Shows the general settings and stores them on Apply, with some facts asked of the launcher while
 * the page is built. The start-up choice runs through SelectStartup, both when the record is read
 * and when a button is clicked, and is held in m_option. The address for "Use Current" comes from
 * a function shared by all pages, which has to be set before a page is built for its button to
 * work. OnApply fills the record, commits it and then has the sheet put it into effect.
 */
#include "options/CGeneralOptionsPage.h"

#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/program/LauncherLink.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace {

// Belongs to the program and not to one page, so it can be set before any page exists and outlives
// each of them. It is empty until SetCurrentUrlSource is called.
std::function<QString()> currentUrlSource;

} // namespace

CGeneralOptionsPage::CGeneralOptionsPage(QWidget *parent)
    : COptionsPage(GetLangString(Text::GeneralPage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 266);
    auto *homeGroup = tpl.add(776, new QGroupBox(GetLangString(Text::HomePage)), QRect(7, 4, 266, 62));
    ShowOptionsIcon(tpl.add(789, new QLabel, QRect(13, 16, 20, 20)), 0);
    tpl.add(777, new QLabel(GetLangString(Text::EnterHomePageAddress)), QRect(40, 14, 226, 10));
    m_homePage = tpl.add(IDC_HOME_PAGE, new QLineEdit, QRect(40, 26, 180, 12));
    auto *browseHome = tpl.add(IDC_BROWSE_HOME, new QPushButton(GetLangString(Text::Browse)), QRect(222, 26, 45, 12));
    auto *useCurrent = tpl.add(IDC_USE_CURRENT, new QPushButton(GetLangString(Text::UseCurrent)), QRect(40, 44, 70, 14));
    auto *useBlank = tpl.add(IDC_USE_BLANK, new QPushButton(GetLangString(Text::UseBlank)), QRect(115, 44, 70, 14));
    auto *useDefault = tpl.add(IDC_USE_DEFAULT, new QPushButton(GetLangString(Text::UseDefault)), QRect(190, 44, 70, 14));
    auto *startGroup = tpl.add(871, new QGroupBox(GetLangString(Text::StartUp)), QRect(7, 70, 266, 106));
    ShowOptionsIcon(tpl.add(790, new QLabel, QRect(13, 82, 20, 20)), 1);
    tpl.add(913, new QLabel(GetLangString(Text::WhenProgramStarts)), QRect(40, 80, 226, 10));
    // The three arrays run in step, and their index is the start-up option itself. The tops leave
    // a gap after the second button, which ends at 114: the session file edit fills 116 to 128,
    // and the third button follows at 132.
    const int texts[5] = {Text::OpenTheHomePage, Text::OpenSession, Text::OpenTheLastSession, Text::OpenNothing,
                          Text::AskEachTime};
    const int ids[5] = {IDC_OPEN_HOME, IDC_OPEN_SESSION, IDC_OPEN_PREVIOUS, IDC_NO_OPEN, IDC_PROMPT};
    const int tops[5] = {92, 104, 132, 144, 156};
    for (int i = 0; i < 5; ++i) {
        m_startup[i] = tpl.add(ids[i], new QRadioButton(GetLangString(texts[i])), QRect(40, tops[i], 200, 10));
        // SetModified stands here and not in SelectStartup, because the constructor also calls
        // SelectStartup to show the stored choice, which is no change.
        connect(m_startup[i], &QRadioButton::clicked, this, [this, i] {
            SelectStartup(i);
            SetModified();
        });
    }
    m_sessionFile = tpl.add(IDC_SESSION_FILE, new QLineEdit, QRect(52, 116, 168, 12));
    m_browseSession = tpl.add(IDC_BROWSE_SESSION, new QPushButton(GetLangString(Text::Browse)), QRect(222, 116, 45, 12));
    m_minimize = tpl.add(IDC_MINIMIZE, new QCheckBox(GetLangString(Text::UseFewResources)), QRect(13, 180, 250, 10));
    auto *defaultGroup = tpl.add(787, new QGroupBox(GetLangString(Text::DefaultBrowser)), QRect(7, 192, 266, 42));
    ShowOptionsIcon(tpl.add(791, new QLabel, QRect(13, 204, 20, 20)), 2);
    m_checkDefault = tpl.add(IDC_CHECK_DEFAULT, new QCheckBox(GetLangString(Text::CheckDefaultBrowser)), QRect(40, 202, 226, 10));
    m_setDefault = tpl.add(IDC_SET_DEFAULT, new QPushButton(GetLangString(Text::SetAsDefaultBrowser)), QRect(40, 214, 110, 14));
    auto *startupGroup = tpl.add(1330, new QGroupBox(GetLangString(Text::WhenComputerStarts)), QRect(7, 238, 266, 24));
    m_appStartup = tpl.add(IDC_APP_STARTUP, new QCheckBox(GetLangString(Text::StartButton) + QLatin1Char(' ') + GetProgramCaption()),
                           QRect(40, 248, 226, 10));
    DialogHelpers::SetWindowFont(this, nullptr);
    // The frames share the space of the controls they surround, so they go to the bottom of the
    // stacking order. Otherwise a frame created after its controls could cover them and take their
    // clicks.
    for (QGroupBox *group : {homeGroup, startGroup, defaultGroup, startupGroup})
        group->lower();

    // The record is not const here, since building the page can already change it: a start with
    // the desktop that the launcher does not confirm is switched off in it at once, before any
    // Apply.
    Options &options = GetGeneralOptions();
    // An answer of 1 means the program is the default browser already and disables the button. Any
    // other answer leaves it enabled.
    m_setDefault->setEnabled(SendLauncherCommand(LauncherCommand::IsDefaultBrowser, 0, true) != 1);
    // The launcher's registration is the truth about starting with the desktop.
    if (options.IsAppStartup() && SendLauncherCommand(LauncherCommand::IsAutostart, 0, true) != 1)
        options.SetAppStartup(false);
    m_homePage->setText(options.GetHomePage());
    m_sessionFile->setText(options.GetStartupUrl());
    SelectStartup(options.GetStartupOption());
    m_minimize->setChecked(options.IsMinimizeResource());
    m_checkDefault->setChecked(options.IsCheckDefaultBrowser());
    m_appStartup->setChecked(options.IsAppStartup());
    // This is decided once for the life of the page, so a source set later does not enable the
    // button on a page that is already open.
    useCurrent->setEnabled(bool(currentUrlSource));

    for (QCheckBox *box : {m_minimize, m_checkDefault, m_appStartup})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    for (QLineEdit *edit : {m_homePage, m_sessionFile})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    connect(browseHome, &QPushButton::clicked, this, &CGeneralOptionsPage::BrowseHomePage);
    connect(m_browseSession, &QPushButton::clicked, this, &CGeneralOptionsPage::BrowseSessionFile);
    // The source is asked at each click, as the active window may have changed since the page was
    // built. An empty address leaves both the home page and the modified state alone.
    connect(useCurrent, &QPushButton::clicked, this, [this] {
        const QString url = currentUrlSource ? currentUrlSource() : QString();
        if (url.isEmpty())
            return;
        m_homePage->setText(url);
        SetModified();
    });
    connect(useBlank, &QPushButton::clicked, this, [this] {
        m_homePage->setText(QStringLiteral("about:blank"));
        SetModified();
    });
    connect(useDefault, &QPushButton::clicked, this, [this] {
        m_homePage->setText(GetGeneralOptions().GetDefaultUrl());
        SetModified();
    });
    // Unlike the launcher queries above, the result of this command is not looked at. The button
    // is disabled first, so one page sends the command once, and it goes out without waiting for
    // Apply.
    connect(m_setDefault, &QPushButton::clicked, this, [this] {
        m_setDefault->setEnabled(false);
        SendLauncherCommand(LauncherCommand::RegisterDefault, 0, false);
        SetModified();
    });
}

// Replaces any earlier source. The function is kept until the next call, so whatever it captures
// has to live that long.
void CGeneralOptionsPage::SetCurrentUrlSource(std::function<QString()> source)
{
    currentUrlSource = std::move(source);
}

// An option outside the known range becomes PromptOpen, which keeps the index into the five
// buttons valid. With a stored 9 the last button is checked, and the next Apply writes PromptOpen
// to the record.
void CGeneralOptionsPage::SelectStartup(int option)
{
    if (option < Options::OpenHome || option > Options::PromptOpen)
        option = Options::PromptOpen;
    m_option = option;
    m_startup[option]->setChecked(true);
    // The file edit and its button belong to OpenSession alone. Disabling them keeps the text, so
    // going back to that choice shows the same file.
    const bool session = option == Options::OpenSession;
    m_sessionFile->setEnabled(session);
    m_browseSession->setEnabled(session);
}

void CGeneralOptionsPage::BrowseHomePage()
{
    // Static, so the next browse starts in the folder of the last chosen page, even on a new page
    // object, until the program ends. It changes only after a file was chosen.
    static QString folder;
    const QString path = QFileDialog::getOpenFileName(this, GetLangString(Text::OpenFile), folder,
                                                      GetLangString(Text::WebPages) + QStringLiteral(" (*.htm *.html);;")
                                                          + GetLangString(Text::AllFiles) + QStringLiteral(" (*)"));
    if (path.isEmpty())
        return;
    folder = QFileInfo(path).absolutePath();
    m_homePage->setText(path);
    SetModified();
}

void CGeneralOptionsPage::BrowseSessionFile()
{
    // The current text serves as the starting point, so the dialog opens in the folder of that
    // file with the file selected.
    const QString path = QFileDialog::getOpenFileName(this, GetLangString(Text::OpenFile), m_sessionFile->text(),
                                                      GetLangString(Text::TaliroFiles) + QStringLiteral(" (*.tal);;")
                                                          + GetLangString(Text::AllFiles) + QStringLiteral(" (*)"));
    if (path.isEmpty())
        return;
    m_sessionFile->setText(path);
    SetModified();
}

bool CGeneralOptionsPage::OnApply()
{
    Options &options = GetGeneralOptions();
    options.SetHomePage(m_homePage->text().trimmed());
    options.SetStartupOption(m_option);
    // OpenPrevious replaces the file with the default start-up file, whatever the edit holds. Each
    // other choice stores the edit's text, even while the edit is disabled, so a session file
    // survives a change to OpenHome.
    options.SetStartupUrl(m_option == Options::OpenPrevious ? Options::DefaultStartupUrl() : m_sessionFile->text());
    options.SetMinimizeResource(m_minimize->isChecked());
    options.SetCheckDefaultBrowser(m_checkDefault->isChecked());
    options.SetAppStartup(m_appStartup->isChecked());
    GetOptionsModel().Commit(GetGeneralOptions());
    // This call is given no values from the page, so it has to follow the setters and the commit.
    CTalOptionsDlg::ApplyGeneralOptions();
    return true;
}
