/*
 * Replaces real transfer work with plain state changes: the overridden controls set the state at
 * once and move no data, while the test supplies progress through Bytes and the ending through
 * Finish or Fail. Counters record the starts and stops.
 */
#pragma once

#include "transfer/CTalOperation.h"

#include <QUrl>

// A transfer the test drives by hand: it starts (or refuses), reports bytes
// and ends when told.
class FakeOperation : public CTalOperation
{
public:
    FakeOperation(Kind kind, const QString &host, bool startable = true)
        : CTalOperation(kind), m_startable(startable)
    {
        const QString scheme = kind == FtpKind ? QStringLiteral("ftp") : QStringLiteral("http");
        SetRemoteUrl(QUrl(scheme + QStringLiteral("://") + host + QStringLiteral("/file.bin")));
        SetName(QStringLiteral("file.bin"));
        SetLocalFolder(QStringLiteral("/tmp"));
    }

    bool Start() override
    {
        // Counted before the refusal, so refused starts are included.
        ++starts;
        if (!m_startable) {
            SetErrorText(QStringLiteral("refused"));
            SetState(Failed);
            return false;
        }
        SetState(Running);
        return true;
    }
    bool Pause() override
    {
        SetState(Paused);
        return true;
    }
    bool Resume() override
    {
        SetState(Running);
        return true;
    }
    bool Stop() override
    {
        // A transfer that has ended refuses, and neither counter moves.
        if (IsEnded())
            return false;
        ++stops;
        if (stopCount)
            ++*stopCount;
        SetState(Stopped);
        return true;
    }

    // Sends the local file up to the address instead.
    void MakeUpload() { SetDownload(false); }

    void Bytes(qint64 done, qint64 total)
    {
        // The numbers are stored before the report, so whoever it reaches can read the new ones.
        UpdateBytes(done, total);
        ReportProgress();
    }
    void Fail(const QString &why)
    {
        SetErrorText(why);
        SetState(Failed);
    }
    void Finish() { SetState(CTalOperation::Complete); }
    void SetLocal(const QString &folder, const QString &name)
    {
        SetLocalFolder(folder);
        SetName(name);
    }

    int starts = 0;
    int stops = 0;
    // Counted also after the transfer is gone.
    int *stopCount = nullptr;

private:
    bool m_startable;
};
