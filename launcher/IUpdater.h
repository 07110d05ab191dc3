#pragma once

// The dispatcher's view of the updater: one update task at a time.
class IUpdater
{
public:
    // The argument of the check-failed notice (1326): NothingNewer when the
    // check worked and found nothing newer, otherwise the text id of why it
    // failed (Text::UpdateServerUnreachable ... Text::UpdateListNotSaved).
    static constexpr int NothingNewer = 0;

    virtual ~IUpdater() = default;

    // True while an update task's worker runs.
    virtual bool IsBusy() const = 0;
    // Serves a request code (1094, 1095, 1324, 1325, or 1096, 1098 and 1099
    // for files that wait for a restart): 1 served or nothing to do, 2 not
    // served.
    virtual int RunUpdateTask(int request) = 0;
    // Stops the running task without a result notice.
    virtual int CancelTask() = 0;
};
