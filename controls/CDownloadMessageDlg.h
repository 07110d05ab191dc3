#pragma once

#include "controls/CErrorMsgDlg.h"


class CXPStyleButtonST;
class QCheckBox;

// The download-message dialog: the error list with entries that carry two
// flags (the first picks the heading: update notice or plain notice). One
// that tells of finished transfers (WithFileButtons) also offers Open File
// and Open Folder for the shown entry's file, and a box that stops the
// notices.
class CDownloadMessageDlg : public CErrorMsgDlg
{
    Q_OBJECT

public:
    enum { IDD = 215, IDC_OPEN_FILE = 1095, IDC_OPEN_FOLDER = 1096, IDC_DO_NOT_TELL = 1160 };

    class MsgObj2 : public CErrorMsgDlg::MsgObj
    {
    public:
        explicit MsgObj2(bool autoDelete = false) : MsgObj(autoDelete) {}

        bool flag1 = false;
        bool flag2 = false;
    };

    explicit CDownloadMessageDlg(QWidget *parent = nullptr, bool withFileButtons = false);

    // The file of the shown entry.
    QString ShownPath() const;

public slots:
    void OnOpenFile();
    void OnOpenFolder();

protected:
    void InitLayout() override;
    void InitTexts() override;
    void OnEntryShown() override;

private:
    bool m_fileButtons;
    CXPStyleButtonST *m_openFile = nullptr;
    CXPStyleButtonST *m_openFolder = nullptr;
    QCheckBox *m_doNotTell = nullptr;
};
