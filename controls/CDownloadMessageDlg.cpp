/*
 * Adds a row of file controls to the inherited paged message list when asked to at construction.
 * The base class drives the paging, and the overrides here extend its layout, its texts and the
 * step that shows an entry. Both buttons act on the path stored in the entry shown at the moment
 * of the click. Without the file controls their pointers stay null, so each override returns
 * before touching them.
 */
#include "controls/CDownloadMessageDlg.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/IFileOpener.h"
#include "core/options/DownloadsOptions.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"

#include <QCheckBox>
#include <QFileInfo>

CDownloadMessageDlg::CDownloadMessageDlg(QWidget *parent, bool withFileButtons)
    : CErrorMsgDlg(parent), m_fileButtons(withFileButtons)
{
    // Each notice stands for its own transfer and offers its own file, also
    // where two read alike.
    SetMergeRepeats(false);
    if (!m_fileButtons)
        return;
    // Wider than the error list, with the file buttons left of the paging ones.
    DialogTemplate tpl(this);
    // The inherited controls are moved to fit the wider dialog. The file buttons span 37 to 139,
    // which leaves a gap before the paging buttons that start at 155.
    tpl.resizeDialog(316, 110);
    tpl.place(IDC_TEXT, DialogTemplate::item(this, IDC_TEXT), QRect(37, 10, 272, 55));
    tpl.place(IDC_PREVIOUS, DialogTemplate::item(this, IDC_PREVIOUS), QRect(155, 70, 50, 14));
    tpl.place(IDC_NEXT, DialogTemplate::item(this, IDC_NEXT), QRect(206, 70, 50, 14));
    tpl.place(1, DialogTemplate::item(this, 1), QRect(260, 70, 50, 14));
    tpl.place(IDC_SEPARATOR, DialogTemplate::item(this, IDC_SEPARATOR), QRect(35, 90, 279, 1));
    m_openFile = tpl.add(IDC_OPEN_FILE, new CXPStyleButtonST, QRect(37, 70, 50, 14));
    m_openFolder = tpl.add(IDC_OPEN_FOLDER, new CXPStyleButtonST, QRect(89, 70, 50, 14));
    m_doNotTell = tpl.add(IDC_DO_NOT_TELL, new QCheckBox, QRect(5, 95, 250, 10));
    m_openFile->setAutoDefault(false);
    m_openFolder->setAutoDefault(false);
    connect(m_openFile, &QPushButton::clicked, this, &CDownloadMessageDlg::OnOpenFile);
    connect(m_openFolder, &QPushButton::clicked, this, &CDownloadMessageDlg::OnOpenFolder);
    // The clicked signal comes from the user only, not from setChecked, so filling in the box in
    // InitTexts does not save the options. The box is the inverse of the option: ticked means no
    // prompt.
    connect(m_doNotTell, &QCheckBox::clicked, this,
            [](bool checked) {
                // Kept for the next runs too, not only this one.
                GetDownloadsOptions().SetPromptComplete(!checked);
                SaveDownloadsOptions();
            });
}

QString CDownloadMessageDlg::ShownPath() const
{
    // With no entry shown the path is empty, which the callers take as nothing to open.
    const MsgObj *entry = ShownEntry();
    return entry ? entry->extraText : QString();
}

void CDownloadMessageDlg::InitLayout()
{
    CErrorMsgDlg::InitLayout();
    if (!m_fileButtons)
        return;
    AddAnchor(IDC_OPEN_FILE, ANCHOR_BOTTOM_LEFT);
    AddAnchor(IDC_OPEN_FOLDER, ANCHOR_BOTTOM_LEFT);
    AddAnchor(IDC_DO_NOT_TELL, ANCHOR_BOTTOM_LEFT);
}

void CDownloadMessageDlg::InitTexts()
{
    CErrorMsgDlg::InitTexts();
    if (!m_fileButtons)
        return;
    const QFont font = DialogHelpers::DefaultFont();
    const QString openFile = GetLangString(Text::OpenFileButton);
    const QString openFolder = GetLangString(Text::OpenFolder);
    DialogHelpers::SetupButton(m_openFile, &openFile, nullptr, &font, false);
    DialogHelpers::SetupButton(m_openFolder, &openFolder, nullptr, &font, false);
    m_doNotTell->setText(GetLangString(Text::DoNotTellAgain));
    m_doNotTell->setChecked(!GetDownloadsOptions().IsPromptComplete());
}

void CDownloadMessageDlg::OnEntryShown()
{
    if (!m_fileButtons)
        return;
    const QString path = ShownPath();
    // Opening the file needs both a registered opener and a file that still exists. The folder
    // button needs only a path, so it stays usable after the file was moved or deleted.
    m_openFile->setEnabled(IFileOpener::Find() && QFileInfo(path).isFile());
    m_openFolder->setEnabled(!path.isEmpty());
}

void CDownloadMessageDlg::OnOpenFile()
{
    const QString path = ShownPath();
    if (path.isEmpty())
        return;
    // The opener is looked up again at the click; if there is none by then, nothing happens.
    if (IFileOpener *opener = IFileOpener::Find())
        opener->OpenTransferredFile(path, this);
}

void CDownloadMessageDlg::OnOpenFolder()
{
    const QString path = ShownPath();
    if (!path.isEmpty())
        CTalFile::OpenFolder(path);
}
