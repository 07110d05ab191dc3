/*
 * Shows the cache settings and carries them between the controls and the record that
 * GetCacheOptions returns. The constructor places the controls, fills them from the record and
 * connects the signals last, so filling the page does not mark it as changed. While the page is
 * open the chosen check lives in m_pageCheck and the other values live in their controls. OnApply
 * copies them all into the record and commits it.
 */
#include "options/CCacheOptionsPage.h"

#include "controls/CXPStyleButtonST.h"
#include "controls/DialogHelpers.h"
#include "controls/DialogTemplate.h"
#include "controls/MessageBoxes.h"
#include "core/options/COptionsModel.h"
#include "core/program/CRegistry.h"
#include "core/storage/CDatabaseManager.h"
#include "core/storage/CTalFile.h"
#include "core/text/TextIds.h"
#include "options/CTalOptionsDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QStringList>

CCacheOptionsPage::CCacheOptionsPage(QWidget *parent) : COptionsPage(GetLangString(Text::CachePage), parent)
{
    DialogTemplate tpl(this);
    tpl.resizeDialog(280, 236);
    ShowOptionsIcon(tpl.add(IDC_ICON, new QLabel, QRect(7, 7, 20, 20)), 4);
    tpl.add(IDC_CHECK_LABEL, new QLabel(GetLangString(Text::CheckForNewerPages)), QRect(34, 7, 230, 10));
    // The two arrays run in step, and their index is also the number SelectPageCheck stores. The
    // buttons stand 12 apart at 20, 32, 44 and 56, so the last ends at 66, above the folder label
    // at 74.
    const int radioIds[] = {IDC_AUTOMATICALLY, IDC_EVERY_VISIT, IDC_EVERY_START, IDC_NO_CHECK};
    const int radioTexts[] = {Text::CheckPagesAutomatically, Text::EveryVisitToPage, Text::EveryStart, Text::NoNeedToCheck};
    for (int check = 0; check < 4; ++check) {
        m_checks[check] = tpl.add(radioIds[check], new QRadioButton(GetLangString(radioTexts[check])),
                                  QRect(44, 20 + check * 12, 220, 10));
    }
    tpl.add(IDC_FOLDER_LABEL, new QLabel(GetLangString(Text::CacheFolderLabel)), QRect(34, 74, 230, 10));
    m_folder = tpl.add(IDC_FOLDER, new QLineEdit, QRect(44, 86, 170, 12));
    m_browse = tpl.add(IDC_BROWSE, new CXPStyleButtonST, QRect(218, 86, 55, 13));
    tpl.add(IDC_DISK_LABEL, new QLabel(GetLangString(Text::DiskSpaceToUse)), QRect(34, 106, 230, 10));
    m_slider = tpl.add(IDC_SLIDER, new QSlider(Qt::Horizontal), QRect(44, 118, 140, 16));
    m_diskUse = tpl.add(IDC_DISK_USE, new QLineEdit, QRect(190, 119, 34, 12));
    m_spin = tpl.add(IDC_SPIN, new QSpinBox, QRect(224, 119, 12, 12));
    tpl.add(IDC_MB, new QLabel(GetLangString(Text::Megabytes)), QRect(240, 121, 30, 10));
    m_emptyCache = tpl.add(IDC_EMPTY_CACHE, new CXPStyleButtonST, QRect(44, 142, 90, 14));
    m_deleteCookies = tpl.add(IDC_DELETE_COOKIES, new CXPStyleButtonST, QRect(140, 142, 90, 14));
    m_autoEmpty = tpl.add(IDC_AUTO_EMPTY, new QCheckBox(GetLangString(Text::EmptyCacheAtExit)), QRect(44, 164, 226, 10));
    m_autoDeleteCookies = tpl.add(IDC_AUTO_DELETE_COOKIES, new QCheckBox(GetLangString(Text::DeleteCookiesAtExit)),
                                  QRect(44, 178, 226, 10));
    DialogHelpers::SetWindowFont(this, nullptr);

    m_browse->setText(GetLangString(Text::Browse));
    m_browse->SetIcon(CTalOptionsDlg::GetIcon(1).pixmap(16, 16), CTalOptionsDlg::GetIcon(0).pixmap(16, 16));
    m_emptyCache->setText(GetLangString(Text::EmptyCache));
    m_deleteCookies->setText(GetLangString(Text::DeleteCookies));
    // The arrows stand beside the disk-use edit and step its number.
    m_spin->setRange(0, 999);
    m_spin->setDisplayIntegerBase(10);
    m_slider->setRange(0, 999);
    m_slider->setTickInterval(100);
    m_slider->setTickPosition(QSlider::TicksBelow);

    const Options &options = GetCacheOptions();
    m_pageCheck = options.GetPageCheck();
    // A stored number outside the range shows the first button, but m_pageCheck keeps it. A stored
    // 9 checks button 0, and OnApply hands 9 back to the record unless a button is clicked.
    const int shown = m_pageCheck >= Options::EveryVisit && m_pageCheck <= Options::NoCheck ? m_pageCheck : 0;
    m_checks[shown]->setChecked(true);
    m_folder->setText(options.GetCachePath());
    m_diskUse->setText(QString::number(options.GetDiskUse()));
    // The edit shows the stored number as it is, while the arrows start within their range: for
    // 1500 the edit says 1500 and the arrows stand at 999, so one step down writes 998.
    m_spin->setValue(qBound(0, options.GetDiskUse(), 999));
    m_autoEmpty->setChecked(options.IsAutoEmptyCache());
    m_autoDeleteCookies->setChecked(options.IsAutoDeleteCookies());

    for (int check = 0; check < 4; ++check)
        connect(m_checks[check], &QRadioButton::clicked, this, [this, check] { SelectPageCheck(check); });
    connect(m_browse, &QAbstractButton::clicked, this, &CCacheOptionsPage::Browse);
    // The list names its element type because the pointers are of two classes, from which a plain
    // braced list could not deduce one.
    for (QAbstractButton *button : std::initializer_list<QAbstractButton *>{m_emptyCache, m_deleteCookies, m_autoEmpty,
                                                                           m_autoDeleteCookies})
        connect(button, &QAbstractButton::clicked, this, [this] { SetModified(); });
    // textEdited reports typing but not setText, so code that fills these edits has to call
    // SetModified itself, as the arrows and Browse do.
    for (QLineEdit *edit : {m_folder, m_diskUse})
        connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
    // valueChanged also fires when code sets the number, so this connection has to come after the
    // setValue above, or opening the page would mark it as changed.
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int megabytes) {
        m_diskUse->setText(QString::number(megabytes));
        SetModified();
    });
}

// The number is both the index of the button and the option value. The two cookie controls are
// left out of the list below and stay usable with any choice.
void CCacheOptionsPage::SelectPageCheck(int check)
{
    SetModified();
    m_pageCheck = check;
    m_checks[check]->setChecked(true);
    // Without checking for newer pages the cache is not used.
    const bool enabled = check != Options::NoCheck;
    for (QWidget *control : std::initializer_list<QWidget *>{m_folder, m_browse, m_emptyCache, m_spin, m_slider,
                                                             m_diskUse, m_autoEmpty})
        control->setEnabled(enabled);
}

// Asks again for as long as the choice is not a file system folder. A chosen folder goes into the
// edit and ends the loop, and any other result ends it with the edit unchanged.
void CCacheOptionsPage::Browse()
{
    SetModified();
    QString path = m_folder->text();
    for (;;) {
        const int result = CTalFile::BrowseForFolder(GetLangString(Text::CacheFolderLabel), path, this, 0);
        if (result == CTalFile::FolderChosen)
            m_folder->setText(path);
        if (result != CTalFile::NotAFileSystemFolder)
            return;
        ShowMessageBox(GetLangString(Text::FolderCannotBeOpened), MB_OK, this);
        // The call hands its choice back through path, so the next round starts again from the
        // folder in the edit.
        path = m_folder->text();
    }
}

bool CCacheOptionsPage::OnApply()
{
    Options &options = GetCacheOptions();
    options.SetPageCheck(m_pageCheck);
    options.SetCachePath(m_folder->text());
    // A disk-use text that is not a number stores 0.
    options.SetDiskUse(m_diskUse->text().trimmed().toInt());
    options.SetAutoEmptyCache(m_autoEmpty->isChecked());
    options.SetAutoDeleteCookies(m_autoDeleteCookies->isChecked());
    // The commit comes after all the setters, so that the model is given the complete set of new
    // values.
    GetOptionsModel().Commit(GetCacheOptions());
    return true;
}
