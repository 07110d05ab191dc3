/*
 * Lets the user type or pick an address, or browse for a local file, and records how it is to be
 * opened. SetData must come before DoModal, which fills the controls and then runs the box. OK and
 * Browse reach their results in m_url and m_openKind by separate ways, and both close through
 * QDialog::accept. The new-window choice and the window position are kept outside the object, so
 * the next box in the same process starts from them. GetUrlKind stands apart and sorts an address
 * into a numbered kind by its first characters.
 */
#include "controls/COpenURLDlg.h"

#include "controls/CAutoComboBoxCtrl.h"
#include "controls/CTalEditCtrl.h"
#include "controls/CTalFileDlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/net/CTalSession.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

#include <atomic>

namespace {

// 1 means a new window. Being atomic, it can be read and set from several threads without a data
// race.
std::atomic_int newWindowFlag = 1;
// Empty until a box has been closed, which OnInitDialog tells by its width and height.
QRect lastRect;

// The prefix is compared with text already turned to lower case, so it must itself be in lower
// case to match.
struct KindPrefix
{
    const char *prefix;
    int kind;
};

// Tested in order; the first match gives the kind.
constexpr KindPrefix kindPrefixes[] = {
    {"http:", 10}, {"https:", 10}, {"ftp:", 11}, {"ftp.", 11}, {"gopher:", 12}, {"mailto:", 13}, {"news:", 14},
};

} // namespace

COpenURLDlg::COpenURLDlg(QWidget *parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint);
    DialogTemplate tpl(this);
    tpl.resizeDialog(300, 76);
    tpl.add(IDC_PROMPT, new QLabel, QRect(30, 7, 227, 8));
    m_address = tpl.add(IDC_ADDRESS,
                        new CAutoComboBoxCtrl(CAutoComboBoxCtrl::CBS_DROPDOWN | CAutoComboBoxCtrl::CBS_AUTOHSCROLL),
                        QRect(30, 20, 216, 12));
    auto *browse = tpl.add(IDC_BROWSE, new CXPStyleButtonST, QRect(249, 19, 47, 14));
    m_newWindow = tpl.add(IDC_NEW_WINDOW, new QCheckBox, QRect(30, 36, 263, 10));
    tpl.add(-1, new QLabel, QRect(30, 50, 269, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto *ok = tpl.add(1, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(193, 57, 50, 13));
    auto *cancel = tpl.add(2, new CXPStyleButtonST, QRect(246, 57, 50, 13));
    tpl.add(IDC_ICON, new QLabel, QRect(3, 10, 20, 20));
    setFixedSize(size());
    ok->setDefault(true);
    // A push button in a dialog is auto-default unless told otherwise: with the focus on Browse or
    // Cancel, Return would press that button instead of OK.
    browse->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &COpenURLDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &COpenURLDlg::reject);
    connect(browse, &QPushButton::clicked, this, &COpenURLDlg::OnBrowse);
    connect(m_newWindow, &QCheckBox::clicked, this, &COpenURLDlg::OnNewWindowBox);
    // The inner edit gets events of its own, so a filter on the combo box alone could miss a help
    // request made on the text.
    m_address->installEventFilter(this);
    if (QWidget *edit = m_address->Edit())
        edit->installEventFilter(this);
}

void COpenURLDlg::SetData(const QString &url, const QStringList *recent, bool forceNewWindow)
{
    m_url = url;
    // Only the pointer is kept, so the list must live until OnInitDialog has read it. Null means
    // no recent addresses.
    m_recent = recent;
    m_forceNewWindow = forceNewWindow;
}

int COpenURLDlg::DoModal()
{
    OnInitDialog();
    return exec() == Accepted ? IDOK : IDCANCEL;
}

void COpenURLDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    m_address->SetFont(&font);
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_ICON))
        ->setPixmap(style()->standardIcon(QStyle::SP_DirHomeIcon).pixmap(32, 32));
    setWindowTitle(GetLangString(Text::Go));
    auto *browse = static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDC_BROWSE));
    const QString browseText = GetLangString(Text::Browse);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(browse, &browseText, nullptr, &font, true);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 1)), &ok, nullptr, &font, false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, 2)), &cancel, nullptr, &font,
                               false);
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_PROMPT))->setText(GetLangString(Text::AddressPrompt));
    m_newWindow->setText(GetLangString(Text::OpenInNewWindow));
    // A forced new window ticks the box whatever was chosen last. setChecked does not send
    // clicked, so OnNewWindowBox does not run here.
    m_newWindow->setChecked(newWindowFlag.load() == 1 || m_forceNewWindow);

    m_address->SetWindowText(m_url);
    m_openKind = NoKind;
    // Before any box has closed, the default placement stands. move takes the corner of the frame,
    // which matches the frameGeometry stored by RememberRect.
    if (lastRect.width() > 0 && lastRect.height() > 0)
        move(lastRect.topLeft());

    m_address->LimitText(0);
    m_address->SetMaxVisibleItems(10);
    m_address->SetNoCompleteList({QStringLiteral("http://"), QStringLiteral("https://"), QStringLiteral("ftp://"),
                                  QStringLiteral("file://"), QStringLiteral("www.")});
    // The first argument names the style bits to remove and the second those to add, so both
    // branches set the state outright, whatever it was before.
    if (CRegistry::IsWebAddressAutoComplete())
        m_address->ModifyCtrlStyle(0, CAutoComboBoxCtrl::ACBS_AUTOCOMPLETE);
    else
        m_address->ModifyCtrlStyle(CAutoComboBoxCtrl::ACBS_AUTOCOMPLETE, 0);
    if (m_recent) {
        for (const QString &address : *m_recent)
            m_address->AddString(address);
    }
    m_address->FocusAndSelectAll();
}

void COpenURLDlg::OnNewWindowBox()
{
    // With a new window forced, a click that cleared the box is undone: the tick goes back and the
    // flag is 1 again.
    if (m_forceNewWindow) {
        m_newWindow->setChecked(true);
        m_openKind = NewWindow;
        newWindowFlag = 1;
        return;
    }
    m_openKind = CurrentWindow;
    newWindowFlag = 0;
}

void COpenURLDlg::accept()
{
    // Taken before the address is tested, so the choice is kept even when the address is refused.
    newWindowFlag = m_newWindow->isChecked() ? 1 : 0;
    m_url = m_address->GetWindowText();
    m_address->ShowDropDown(false);
    // A non-empty text is the reason for refusing the address; it is shown and the box stays open
    // for a correction.
    const QString refusal = CTalSession::Refusal(m_url);
    if (!refusal.isEmpty()) {
        ShowMessageBox(refusal, MB_ICONEXCLAMATION, this);
        return;
    }
    m_openKind = newWindowFlag.load() == 1 ? NewWindow : CurrentWindow;
    RememberRect();
    QDialog::accept();
}

void COpenURLDlg::reject()
{
    RememberRect();
    QDialog::reject();
}

void COpenURLDlg::OnBrowse()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::OpenFile));
    options.SetFilter(CTalFileDlg::GetFilterString(0));
    options.SetOpenDialog(true);
    options.SetPlacesOption1(true);
    options.SetParentWnd(this);
    // Leaving the file dialog without a file returns to this box, which stays open.
    if (CTalFileDlg::DoModal(options, false) != CTalFileDlg::IDOK_RESULT) {
        m_openKind = NoKind;
        return;
    }
    m_openKind = LocalFile;
    m_url = options.GetPathName();
    RememberRect();
    // Goes past this class's accept, which would replace the chosen path with the text of the
    // address field, and LocalFile with one of the window kinds.
    QDialog::accept();
}

void COpenURLDlg::RememberRect()
{
    lastRect = frameGeometry();
}

bool COpenURLDlg::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the watched control does not handle it as well.
    if (event->type() == QEvent::WhatsThis) {
        ShowAddressHelp();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void COpenURLDlg::keyPressEvent(QKeyEvent *event)
{
    // isAncestorOf answers false for null, so F1 with no focus widget goes on to the base class.
    if (event->key() == Qt::Key_F1 && m_address->isAncestorOf(focusWidget())) {
        ShowAddressHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void COpenURLDlg::ShowAddressHelp()
{
    ShowMessageBox(QStringLiteral("Enter the Address (URL) here"), MB_OK, this);
}

int COpenURLDlg::NewWindowFlag()
{
    return newWindowFlag.load();
}

void COpenURLDlg::SetNewWindowFlag(int flag)
{
    // OnInitDialog ticks the box for 1 only; another value leaves it clear unless a new window is
    // forced.
    newWindowFlag = flag;
}

QRect COpenURLDlg::LastRect()
{
    return lastRect;
}

int GetUrlKind(const QString &url)
{
    // Outer spaces and letter case do not count: " FTP.site " becomes "ftp.site" and gives 11.
    const QString text = url.trimmed().toLower();
    // Must come first: it ensures there is a second character for at(1) below, and a text starting
    // with "::" would otherwise pass as a drive letter, its second character being a colon.
    if (text.size() <= 1 || text.startsWith(QLatin1String("::")))
        return 0;
    // No prefix in the table has its colon in second place, so "C:\a.txt" passes through the loop
    // and gets 15 from the drive letter test.
    for (const KindPrefix &entry : kindPrefixes) {
        if (text.startsWith(QLatin1String(entry.prefix)))
            return entry.kind;
    }
    // A drive letter, or a path of this system.
    if (text.at(1) == QLatin1Char(':') || text.startsWith(QLatin1Char('/')) || text.startsWith(QLatin1String("~/")))
        return 15;
    if (text.startsWith(QLatin1String("file:")))
        return 16;
    if (text.startsWith(QLatin1String("res:")))
        return 17;
    return 10;
}
