#pragma once

#include "app/IUpdateNotices.h"

#include <QPointer>
#include <QWidget>

// The update notices until the update dialogs exist: results are shown in the
// program's message boxes over the given window, while the progress window
// and the new-version question only reach the log. It keeps track of the
// progress window's life, so notices that need one are refused as they would
// be without it; the question is answered no.
class DefaultUpdateNotices : public IUpdateNotices
{
public:
    explicit DefaultUpdateNotices(QWidget *boxParent = nullptr) : m_boxParent(boxParent) {}

    void TaskStarted(qint64 totalBytes) override;
    void TaskEnded(int result) override;
    bool Progress(qint64 bytes) override;
    bool StatusText(int textId) override;
    bool InstallEnded(int result) override;
    void NothingNewer() override;
    bool AskDownloadNewer() override;
    bool AskRestart() override;
    void Installed() override;
    void LauncherBusy() override;

    bool IsProgressOpen() const { return m_progressOpen; }

private:
    int ShowBox(int textId, int style);

    QPointer<QWidget> m_boxParent;
    bool m_progressOpen = false;
    qint64 m_totalBytes = 0;
};
