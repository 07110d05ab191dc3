#pragma once

#include "controls/CRDialog.h"

#include <QElapsedTimer>
#include <QString>

class CXPStyleButtonST;
class QLabel;

namespace WinMsgCom {
class CTalProgressCtrl;
}

// The progress of the launcher's running update task. A captionless window
// with a task-bar button of its own: it opens minimised, shows the bytes done
// and the transfer rate, and comes to the front when the installation ends.
// The object lives as long as the link window; its window is shown for one
// task at a time. Closing it before the end cancels the task.
class CUpdateProgressDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 129, IDC_ICON = 1001, IDC_PROGRESS = 1002, IDC_STATUS = 664, IDC_RATE = 1151, IDC_CLOSE = 2 };
    static constexpr qint64 RateIntervalMs = 1000;

    explicit CUpdateProgressDlg(QWidget *parent = nullptr);
    ~CUpdateProgressDlg() override;

    // Opens the window in its first state (minimised) when it is not open,
    // else brings it to the top. True when the window is open.
    bool CreateAndShow();
    // Closes the window without telling the launcher.
    void Destroy();
    bool IsCreated() const { return m_created; }

    void SetTotalSize(qint64 bytes) { m_totalBytes = bytes; }
    qint64 TotalSize() const { return m_totalBytes; }
    void OnProgress(qint64 bytes);
    // The same at a given time of the dialog's clock (milliseconds since
    // the object was made).
    void OnProgress(qint64 bytes, qint64 nowMs);
    // The next rate counts the bytes from here on; opening the window for a
    // task starts an interval, so a task never reads the previous one's count.
    void StartRateInterval(qint64 nowMs);
    void SetStatusText(int textId);
    // 1 installed; anything else failed.
    void InstallEnded(int result);

    QString StatusText() const;
    QString RateText() const;
    int ProgressPercent() const;
    bool IsProgressShown() const;
    bool IsCloseButtonShown() const;

    // Percent of the task done: truncated, 100 from the total on.
    static int Percent(qint64 bytes, qint64 total);
    // Bytes per millisecond, shown as "KB/s".
    static QString FormatRate(qint64 bytes, qint64 elapsedMs);

public slots:
    // The close button, Escape or the system's close command.
    void reject() override;

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void Initialise();

    QLabel *m_status = nullptr;
    QLabel *m_rate = nullptr;
    WinMsgCom::CTalProgressCtrl *m_progress = nullptr;
    CXPStyleButtonST *m_close = nullptr;
    QElapsedTimer m_clock;
    qint64 m_totalBytes = 0;
    qint64 m_previousRateMs = 0;
    qint64 m_previousRateBytes = 0;
    bool m_created = false;
};
