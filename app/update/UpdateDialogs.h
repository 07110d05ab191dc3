#pragma once

#include "app/update/CUpdateProgressDlg.h"
#include "app/update/IUpdateNotices.h"

#include <QPointer>
#include <QWidget>

// The update notices as the user sees them: the progress window of the
// launcher's running task, the new-version question and the program's
// message boxes for the results, over the given window (or the main frame).
class UpdateDialogs : public IUpdateNotices
{
public:
    explicit UpdateDialogs(QWidget *boxParent = nullptr) : m_boxParent(boxParent) {}

    void TaskStarted(qint64 totalBytes) override;
    void TaskEnded(int result) override;
    bool Progress(qint64 bytes) override;
    bool StatusText(int textId) override;
    bool InstallEnded(int result) override;
    void NothingNewer() override;
    void CheckFailed(int reasonTextId) override;
    bool AskDownloadNewer() override;
    bool AskRestart() override;
    void Installed() override;
    void LauncherBusy() override;

    CUpdateProgressDlg &ProgressDialog() { return m_progress; }

private:
    int ShowBox(int textId, int style);

    QPointer<QWidget> m_boxParent;
    CUpdateProgressDlg m_progress;
};
