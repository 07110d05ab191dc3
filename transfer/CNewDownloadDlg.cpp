/*
 * Shows the New Download dialog and gathers its answers in a DownLoadObj record that outlives each
 * showing. DoModal refills the fields from the record, the user edits them, and accept checks the
 * address, writes the fields back and makes the folder before closing. The login box and the
 * browse button write to the record at once, so the record counts as an answer only after DoModal
 * returns IDOK. The caller then reads GetRecord and fetches the password with TakePassword.
 */
#include "transfer/CNewDownloadDlg.h"

#include "controls/CTalFileDlg.h"
#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/net/CTalSession.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "transfer/TransferFolders.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace {

// The "all files" filter of the save dialog.
} // namespace

CNewDownloadDlg::DownLoadObj::DownLoadObj(bool autoDelete) : ObjectEx(autoDelete)
{
    // Named with its class because a virtual call in a constructor does not reach a derived
    // override anyway.
    DownLoadObj::Reset();
}

// The copy is made with false for the base's autoDelete, whatever the source was made with.
CNewDownloadDlg::DownLoadObj::DownLoadObj(const DownLoadObj &other) : ObjectEx(false)
{
    DownLoadObj::Copy(other);
}

CNewDownloadDlg::DownLoadObj &CNewDownloadDlg::DownLoadObj::operator=(const DownLoadObj &other)
{
    Copy(other);
    return *this;
}

// Serves both the copy constructor and the assignment, so a new field has to be added here and in
// Reset, or it is lost in copies.
void CNewDownloadDlg::DownLoadObj::Copy(const DownLoadObj &other)
{
    m_kind = other.m_kind;
    m_url = other.m_url;
    m_login = other.m_login;
    m_userName = other.m_userName;
    m_password = other.m_password;
    m_savePath = other.m_savePath;
}

void CNewDownloadDlg::DownLoadObj::Reset()
{
    m_kind = CTalSession::WebAddress;
    m_url.clear();
    m_userName.clear();
    m_password.clear();
    m_login = false;
    m_savePath = TransferFolders::DefaultFolder();
}

// Places the controls under their ids, by which OnInitDialog finds the labels and buttons again.
// The texts are not set here but at each showing.
CNewDownloadDlg::CNewDownloadDlg(QWidget *parent) : QDialog(parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(241, 143);
    tpl.add(IDC_URL_LABEL, new QLabel, QRect(5, 5, 230, 8));
    m_url = tpl.add(IDC_URL, new QLineEdit, QRect(5, 15, 230, 12));
    m_login = tpl.add(IDC_LOGIN, new QCheckBox, QRect(5, 35, 230, 10));
    tpl.add(IDC_USER_LABEL, new QLabel, QRect(20, 51, 48, 8));
    m_user = tpl.add(IDC_USER, new QLineEdit, QRect(70, 50, 105, 12));
    tpl.add(IDC_PASSWORD_LABEL, new QLabel, QRect(20, 67, 48, 8));
    m_password = tpl.add(IDC_PASSWORD, new QLineEdit, QRect(70, 65, 105, 12));
    m_password->setEchoMode(QLineEdit::Password);
    tpl.add(IDC_PATH_LABEL, new QLabel, QRect(5, 89, 230, 8));
    m_path = tpl.add(IDC_PATH, new QLineEdit, QRect(5, 100, 170, 12));
    auto *browse = tpl.add(IDC_BROWSE, new CXPStyleButtonST, QRect(180, 99, 55, 14));
    tpl.add(-1, new QLabel, QRect(0, 120, 241, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto *ok = tpl.add(IDOK, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(122, 125, 55, 14));
    auto *cancel = tpl.add(IDCANCEL, new CXPStyleButtonST, QRect(180, 125, 55, 14));
    setFixedSize(size());
    ok->setDefault(true);
    // Buttons in a QDialog are auto-default, so Enter would press whichever has the focus. With
    // this off for Browse and Cancel, OK stays the default.
    browse->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CNewDownloadDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CNewDownloadDlg::reject);
    connect(browse, &QPushButton::clicked, this, &CNewDownloadDlg::OnBrowse);
    // Connected to clicked, not toggled, so the setChecked call in OnInitDialog does not run
    // OnLoginBox.
    connect(m_login, &QCheckBox::clicked, this, &CNewDownloadDlg::OnLoginBox);
}

int CNewDownloadDlg::DoModal()
{
    // The dialog object is used again, so the fields must be refilled before each showing.
    OnInitDialog();
    // The window's own corner goes back to the same pixel: placing it anew,
    // with the frame guessed, would move it a little each time.
    if (m_lastPlace.isValid() && DialogHelpers::IsRectOnDesktop(m_lastPlace))
        setGeometry(QRect(m_lastPlace.topLeft(), size()));
    return exec() == Accepted ? IDOK : IDCANCEL;
}

// QDialog sends both accept and reject through here, so the place is remembered after a cancel
// too. It is read before the base class hides the window.
void CNewDownloadDlg::done(int result)
{
    m_lastPlace = geometry();
    QDialog::done(result);
}

// Clears the record and the edit field together; a second call returns an empty string.
QString CNewDownloadDlg::TakePassword()
{
    const QString password = m_record.GetPassword();
    m_record.SetPassword(QString());
    m_password->clear();
    return password;
}

void CNewDownloadDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QString browse = GetLangString(Text::Browse);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDC_BROWSE)), &browse,
                               nullptr, &font, true);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDOK)), &ok, nullptr, &font,
                               false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDCANCEL)), &cancel, nullptr,
                               &font, false);
    setWindowTitle(GetLangString(Text::NewDownload));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_URL_LABEL))->setText(GetLangString(Text::DownloadAddressLabel));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_USER_LABEL))->setText(GetLangString(Text::UserName));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_PASSWORD_LABEL))->setText(GetLangString(Text::Password));
    static_cast<QLabel *>(DialogTemplate::item(this, IDC_PATH_LABEL))->setText(GetLangString(Text::SaveFileTo));
    m_login->setText(GetLangString(Text::LoginWithName));
    m_user->setText(m_record.GetUserName());
    m_password->setText(m_record.GetPassword());
    m_path->setText(m_record.GetSavePath());
    m_login->setChecked(m_record.IsLogin());
    m_user->setEnabled(m_record.IsLogin());
    m_password->setEnabled(m_record.IsLogin());
    // Only the address starts empty at each showing. The save path, the login box and the user
    // name come back from the record.
    m_url->clear();
    m_url->setFocus();
}

// Only enables or disables the fields. Their text stays, so switching the box off and on again
// loses nothing typed.
void CNewDownloadDlg::OnLoginBox()
{
    m_record.SetLogin(m_login->isChecked());
    m_user->setEnabled(m_record.IsLogin());
    m_password->setEnabled(m_record.IsLogin());
}

void CNewDownloadDlg::OnBrowse()
{
    CTalFileDlg::Options options;
    options.SetTitle(GetLangString(Text::SaveAs) + QStringLiteral("..."));
    options.SetOpenDialog(false);
    options.SetPlacesOption1(false);
    options.SetParentWnd(this);
    options.SetFilter(CTalFileDlg::GetFilterString(CTalFileDlg::AllFilesFilter));
    const QString current = m_path->text().trimmed();
    // Starts in the folder of the path now typed, which may not have reached the record yet, or in
    // the default folder when the field is empty.
    options.SetInitialDir(current.isEmpty() ? TransferFolders::DefaultFolder() : CTalFile::GetFolder(current));
    if (CTalFileDlg::DoModal(options, true) != CTalFileDlg::IDOK_RESULT)
        return;
    const QString chosen = options.GetPathName();
    m_record.SetSavePath(chosen);
    if (!chosen.isEmpty())
        m_path->setText(chosen);
}

// A path that ends in a slash or is an existing folder is used whole; otherwise its last part is
// taken as a file name. "/data/new/" makes "/data/new/", while "/data/new/a.zip" makes the folder
// that holds a.zip. A path without a folder part passes with nothing made.
bool CNewDownloadDlg::PrepareFolder(const QString &path)
{
    const QString folder = path.endsWith(u'/') || QFileInfo(path).isDir() ? path : CTalFile::GetFolder(path);
    if (folder.isEmpty() || QFileInfo(folder).isDir() || CTalFile::CreateDirectories(folder))
        return true;
    ShowMessageBox(GetLangString(Text::FolderCannotBeOpened), MB_ICONINFORMATION, this);
    m_path->setFocus();
    return false;
}

// Each early return leaves the dialog open, since only QDialog::accept closes it. An empty address
// is ignored without a message.
void CNewDownloadDlg::accept()
{
    const QString url = m_url->text().trimmed();
    if (url.isEmpty())
        return;
    const int kind = CTalSession::ValidateUrl(url);
    // ValidateUrl may return other kinds as well; only web, https and ftp addresses go on from
    // here.
    if (kind != CTalSession::WebAddress && kind != CTalSession::Https && kind != CTalSession::Ftp) {
        ShowMessageBox(GetLangString(Text::AddressCannotBeOpened), MB_ICONINFORMATION, this);
        m_url->setFocus();
        return;
    }
    m_record.SetKind(kind);
    m_record.SetUrl(url);
    // With the box off, the record's earlier user name is left as it is, so a caller must look at
    // IsLogin before using it.
    if (m_record.IsLogin()) {
        // An emptied name is taken as empty: a login meant for another site
        // is never sent along unasked.
        m_record.SetUserName(m_user->text().trimmed());
        m_record.SetPassword(m_password->text());
    }
    const QString path = m_path->text().trimmed();
    m_record.SetSavePath(path);
    // The folder is made last, so a refused address creates nothing on disk. On failure
    // PrepareFolder has already shown the message and focused the path field.
    if (!PrepareFolder(path))
        return;
    QDialog::accept();
}
