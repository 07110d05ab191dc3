/*
 * Asks the save-or-open question in a modal dialog. The constructor lays out the controls, and
 * DoModal fills in texts and current settings, publishes the URL while the dialog runs, and
 * withdraws it afterwards. SetUrl has to come before DoModal, which copies the URL into the edit
 * box. The choice belongs to the dialog object, while the default folder setting is shared by the
 * whole process.
 */
#include "transfer/CUnknownFileDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"
#include "transfer/TransferFolders.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QRadioButton>
#include <QStyle>

#include <atomic>

namespace {

std::atomic_bool defaultDirectory = false;
// Guards shownUrl, since a QString cannot be read in one thread while another assigns it; readers
// get a copy taken under the lock.
QMutex shownLock;
QString shownUrl;

void setShownUrl(const QString &url)
{
    QMutexLocker locker(&shownLock);
    shownUrl = url;
}

} // namespace

CUnknownFileDlg::CUnknownFileDlg(QWidget *parent) : QDialog(parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(277, 100);
    m_prompt = tpl.add(IDC_PROMPT, new QLabel, QRect(36, 8, 235, 10));
    m_urlEdit = tpl.add(IDC_URL, new QLineEdit, QRect(35, 20, 235, 12));
    m_urlEdit->setReadOnly(true);
    m_save = tpl.add(IDC_SAVE, new QRadioButton, QRect(35, 38, 235, 10));
    m_open = tpl.add(IDC_OPEN, new QRadioButton, QRect(35, 50, 235, 10));
    tpl.add(-1, new QLabel, QRect(36, 65, 234, 1))->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    auto *ok = tpl.add(IDOK, new CXPStyleButtonST(nullptr, CButtonST::BS_DEFPUSHBUTTON), QRect(167, 71, 50, 14));
    auto *cancel = tpl.add(IDCANCEL, new CXPStyleButtonST, QRect(220, 71, 50, 14));
    m_icon = tpl.add(IDC_ICON, new QLabel, QRect(5, 10, 24, 24));
    m_defaultFolder = tpl.add(IDC_DEFAULT_FOLDER, new QCheckBox, QRect(4, 88, 270, 10));
    // The layout is a fixed template, so the size it gave the dialog is frozen.
    setFixedSize(size());
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CUnknownFileDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CUnknownFileDlg::reject);
    // The signal clicked comes from the user only; the setChecked calls in OnInitDialog do not
    // reach these handlers.
    connect(m_save, &QRadioButton::clicked, this, [this] { m_choice = SaveFile; });
    connect(m_open, &QRadioButton::clicked, this, [this] { m_choice = OpenExternally; });
    // Stored at the click, so the setting holds even when the dialog is then cancelled.
    connect(m_defaultFolder, &QCheckBox::clicked, this, [](bool on) { SetDefaultDirectory(on); });
}

bool CUnknownFileDlg::IsDefaultDirectory()
{
    return defaultDirectory;
}

void CUnknownFileDlg::SetDefaultDirectory(bool on)
{
    defaultDirectory = on;
}

QString CUnknownFileDlg::GetShownUrl()
{
    QMutexLocker locker(&shownLock);
    return shownUrl;
}

int CUnknownFileDlg::DoModal()
{
    OnInitDialog();
    setShownUrl(m_url);
    // Escape and the window's close button end up as IDCANCEL, like the Cancel button.
    const int result = exec() == Accepted ? IDOK : IDCANCEL;
    setShownUrl(QString());
    return result;
}

void CUnknownFileDlg::OnInitDialog()
{
    const QFont font = DialogHelpers::DefaultFont();
    DialogHelpers::SetWindowFont(this, &font);
    const QString ok = GetLangString(Text::Ok);
    const QString cancel = GetLangString(Text::Cancel);
    // The casts hold because the constructor put a CXPStyleButtonST under both ids; changing the
    // class there means changing it here.
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDOK)), &ok, nullptr, &font,
                               false);
    DialogHelpers::SetupButton(static_cast<CXPStyleButtonST *>(DialogTemplate::item(this, IDCANCEL)), &cancel, nullptr,
                               &font, false);
    m_icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    setWindowTitle(GetLangString(Text::UnknownFileCaption));
    m_prompt->setText(GetLangString(Text::UnknownFilePrompt));
    m_urlEdit->setText(m_url);
    // Shows the start of a long URL, with the host, instead of its end.
    m_urlEdit->setCursorPosition(0);
    m_open->setText(GetLangString(Text::OpenFileExternally));
    m_save->setText(GetLangString(Text::SaveFileToDisk));
    m_defaultFolder->setText(GetLangString(Text::DownloadToDefaultFolder));
    (m_choice == SaveFile ? m_save : m_open)->setChecked(true);
    m_defaultFolder->setChecked(IsDefaultDirectory());
    // A disabled box still shows the stored setting, but accept then leaves that setting alone.
    m_defaultFolder->setEnabled(TransferFolders::CanUseDefaultFolder());
}

void CUnknownFileDlg::accept()
{
    // The buttons are read again here, so the choice matches what is checked even if no click was
    // seen.
    m_choice = m_open->isChecked() ? OpenExternally : SaveFile;
    if (m_defaultFolder->isEnabled())
        SetDefaultDirectory(m_defaultFolder->isChecked());
    QDialog::accept();
}
