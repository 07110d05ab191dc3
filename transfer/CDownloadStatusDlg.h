#pragma once

#include "transfer/CProgressObj.h"

#include <QDialog>

class CXPStyleButtonST;
class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// The "Download Status" window that follows one download when the downloads
// options start downloads in a window of their own: the file, where it goes,
// a progress bar, the time left and the speed, and Open, Open Folder and
// Cancel. It deletes itself when closed; closing it while the download runs
// stops the download.
class CDownloadStatusDlg : public QDialog
{
    Q_OBJECT

public:
    enum { IDD = 212, IDC_LOCAL = 664, IDC_ICON = 920, IDC_HEADING = 923, IDC_REMOTE = 924, IDC_TIME_LABEL = 925,
           IDC_TIME = 926, IDC_PATH_LABEL = 927, IDC_SPEED_LABEL = 928, IDC_PROGRESS = 929, IDC_CLOSE_WHEN_DONE = 930,
           IDC_OPEN = 1109, IDC_OPEN_FOLDER = 1118, IDC_PAUSE = 1131, IDC_SPEED = 1151 };

    explicit CDownloadStatusDlg(quint32 serial, QWidget *parent = nullptr);

    // Shows the window modeless; true when shown.
    bool Show();
    // Takes the download's latest figures.
    void Update(const CProgressObj &row);
    quint32 GetSerial() const { return m_serial; }
    const CProgressObj &GetRecord() const { return m_record; }

    // The "close when complete" box, one for every status window.
    static bool IsCloseWhenComplete();
    static void SetCloseWhenComplete(bool on);

signals:
    // The window closed while its download runs.
    void cancelRequested(quint32 serial);
    void pauseRequested(quint32 serial, bool pause);

public slots:
    void accept() override;
    void reject() override;
    void OnOpen();
    void OnOpenFolder();
    void OnPause();

private:
    void OnInitDialog();
    void Refresh();
    void ShowFinished();

    const quint32 m_serial;
    CProgressObj m_record;
    bool m_paused = false;
    bool m_finishedShown = false;
    QLabel *m_icon;
    QLabel *m_heading;
    QLineEdit *m_remote;
    QLineEdit *m_time;
    QLineEdit *m_local;
    QLineEdit *m_speed;
    QProgressBar *m_progress;
    QCheckBox *m_closeWhenDone;
    CXPStyleButtonST *m_pause;
    CXPStyleButtonST *m_open;
    CXPStyleButtonST *m_openFolder;
    CXPStyleButtonST *m_cancel;
};
