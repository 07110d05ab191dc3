#pragma once

#include <QtGlobal>

// What the link window shows of the launcher's update work: the progress
// window of the running task and the results told to the user. The link
// window decides whether a notice is shown at all; an implementation only
// shows it.
class IUpdateNotices
{
public:
    virtual ~IUpdateNotices() = default;

    // The progress window opens (or comes to the top when open) for a task
    // of this many bytes.
    virtual void TaskStarted(qint64 totalBytes) = 0;
    // The task ended with its result: the progress window closes.
    virtual void TaskEnded(int result) = 0;
    // These return false, and show nothing, when no progress window is open.
    virtual bool Progress(qint64 bytes) = 0;
    virtual bool StatusText(int textId) = 0;
    // 1 installed; anything else failed.
    virtual bool InstallEnded(int result) = 0;

    // The check found nothing newer.
    virtual void NothingNewer() = 0;
    // The check could not be made; the launcher's reason is a text id.
    virtual void CheckFailed(int reasonTextId) = 0;
    // A newer version exists; true when the user wants it downloaded.
    virtual bool AskDownloadNewer() = 0;
    // Updates wait for a restart; true when the user restarts now.
    virtual bool AskRestart() = 0;
    virtual void Installed() = 0;
    // The launcher is busy with another task.
    virtual void LauncherBusy() = 0;
};
