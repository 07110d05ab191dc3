#pragma once

#include "controls/CRDialog.h"

#include <QTimer>

class CXPStyleButtonST;
class QLabel;

// The splash window of the start-up: the program picture with a status line
// under it. It closes itself once its timeout (in seconds) has passed, and
// as soon as a question of the start-up waits for the person: a window that
// stays on top would cover it.
class CLogoDlg : public CRDialog
{
    Q_OBJECT

public:
    enum { IDD = 222, IDC_PICTURE = 1181, IDC_STATUS = 1183, TimerId = 222, TimerPeriodMs = 1000 };

    explicit CLogoDlg(QWidget *parent = nullptr, int timeoutSeconds = 0);

    // Creates the window on first use, then shows it on top and starts the
    // timeout.
    bool Show(int timeoutSeconds);
    void ShowSplash(int timeoutSeconds, int statusTextId);
    // The status line shows the language text; pending messages are served.
    bool SetStatus(int textId);
    void SetTopmost(bool topmost);
    // Zero destroys the window; any other value restarts the timeout with
    // that many seconds and keeps it. Always true.
    bool Close(int seconds = 0);
    bool IsShown() const;

    QString StatusText() const;
    int Timeout() const { return m_timeout; }
    bool IsTimerActive() const { return m_timer.isActive(); }

    // One tick of the timer: past the timeout the splash closes.
    void OnTimer();
    // The program-wide count of ticks since the last timed-out close.
    static int Ticks();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool Create();
    bool IsQuestion(const QObject *watched) const;
    void Layout();
    void StartTimer();

    bool m_created = false;
    int m_timeout;
    QTimer m_timer;
    QLabel *m_picture = nullptr;
    CXPStyleButtonST *m_status = nullptr;
};
