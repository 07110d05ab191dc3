#pragma once

#include "controls/DialogTemplate.h"
#include "transfer/CNewDownloadDlg.h"
#include "transfer/CUnknownFileDlg.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

// What a person answers in the download dialogs, for the tests that run a
// download through them.

// The question about a download: Save, into the download folder.
inline void SaveIntoDefaultFolder(CUnknownFileDlg *dialog)
{
    static_cast<QRadioButton *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_SAVE))->click();
    auto *box = static_cast<QCheckBox *>(DialogTemplate::item(dialog, CUnknownFileDlg::IDC_DEFAULT_FOLDER));
    if (!box->isChecked())
        box->click();
    dialog->accept();
}

// New Download: the address and where it goes, then OK.
inline void AnswerNewDownload(CNewDownloadDlg *dialog, const QString &url, const QString &path)
{
    static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_URL))->setText(url);
    static_cast<QLineEdit *>(DialogTemplate::item(dialog, CNewDownloadDlg::IDC_PATH))->setText(path);
    dialog->accept();
}
