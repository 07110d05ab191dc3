#pragma once

#include "transfer/ITransferListener.h"
#include "transfer/TransferRate.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <functional>

// One transfer (a download or an upload) as the file transfer panel, the
// status window and the hand-off dialogs see it, whatever moves the bytes:
// our own HTTP client, the web engine, or an FTP worker. It lives on the GUI
// thread; its calls are made there and its signals are emitted there.
//
// The owner (the panel's registry) keeps it and deletes it once it has
// ended; deleting one that has not ended stops it first (its partial file is
// deleted). Every failure ends it: a transfer never stays running.
class CTalOperation : public QObject
{
    Q_OBJECT

public:
    // The kind in messages and progress records.
    enum Kind { FtpKind = 10, HttpKind = 11, WebKind = 12 };

    // Made and not started yet, running, paused (the partial file kept),
    // and the three ends: complete, failed (what was written is kept) and
    // stopped by the user (the partial file deleted).
    enum State { Idle, Running, Paused, Complete, Failed, Stopped };

    // Results of a run, as the rest of the program counts them.
    enum Result { ResultFailed = 2, ResultAborted = 3, ResultDone = 4, ResultPaused = 5 };

    // What the rows of the panel and the status window show.
    struct Progress
    {
        qint64 doneBytes = 0;
        // -1 while the size is not known.
        qint64 totalBytes = -1;
        // Averaged over the last seconds; 0 before there is a figure.
        double bytesPerSecond = 0;
        // -1 while unknown (no size or no speed yet).
        qint64 secondsLeft = -1;
        qint64 elapsedMs = 0;

        // 0..100; 100 once complete, 0 while the size is unknown.
        int Percent() const;
        double KBPerSecond() const { return bytesPerSecond / 1024.0; }
    };

    // The parts of an address that a transfer works with.
    struct UrlParts
    {
        QString server;
        QString objectPath;
        // One safe file-name component, never empty.
        QString localName;
        quint16 port = 0;
        QString scheme;
    };

    explicit CTalOperation(Kind kind, QObject *parent = nullptr);
    ~CTalOperation() override;

    quint32 GetSerial() const { return m_serial; }
    Kind GetKind() const { return m_kind; }
    bool IsDownload() const { return m_download; }
    State GetState() const { return m_state; }
    bool IsEnded() const { return m_state == Complete || m_state == Failed || m_state == Stopped; }
    bool IsActive() const { return m_state == Running || m_state == Paused; }

    // The file's name, the folder it is written to (downloads) or read from
    // (uploads), the full local path, the other side's address and its host.
    QString GetName() const { return m_name; }
    QString GetLocalFolder() const { return m_folder; }
    QString GetLocalPath() const { return m_localPath; }
    QUrl GetRemoteUrl() const { return m_url; }
    // The address as text, as QUrl::toString gives it.
    QString GetRemoteText() const { return m_remoteText; }
    QString GetHost() const { return m_host; }
    QDateTime GetStartTime() const { return m_startTime; }

    Progress GetProgress() const { return m_progress; }
    // Why it failed; empty unless failed (or a start was refused).
    QString GetErrorText() const { return m_errorText; }
    // What a running transfer says about its file besides the figures (it
    // had to begin again); empty when nothing.
    QString GetNoticeText() const { return m_noticeText; }

    // Open the file with the desktop once the download is complete.
    bool IsOpenWhenDone() const { return m_openWhenDone; }
    void SetOpenWhenDone(bool open) { m_openWhenDone = open; }
    // The user already agreed to replace an existing file of the same name.
    void SetOverwrite(bool overwrite) { m_overwrite = overwrite; }
    bool IsOverwrite() const { return m_overwrite; }

    // Begins the transfer; false (with the error text set, state Failed)
    // when it cannot begin. Only from Idle.
    virtual bool Start() = 0;
    // Halts a running transfer, keeping what was written; true when paused.
    virtual bool Pause() = 0;
    // Continues a paused one where it halted; true when it runs again.
    virtual bool Resume() = 0;
    // Ends a transfer that has not ended and deletes its partial file.
    virtual bool Stop() = 0;
    virtual bool CanPause() const { return true; }

    // How often running transfers report their figures.
    static constexpr int ProgressIntervalMs = 250;

    // Splits a URL (kind 0 FTP, 1 HTTP; a text without a scheme gets one)
    // into its parts; false for any other kind or an address that cannot be
    // read. The local name is the last path segment reduced to one safe
    // file-name component, or "talfile-" and a new id when none is left.
    static bool ParseUrl(const QString &url, int kind, UrlParts &parts);

    // The one listener called after each of the signals below; null for none.
    // The owner clears it before it lets the transfer go.
    void SetListener(ITransferListener *listener) { m_listener = listener; }

    // The question asked when the file to write exists already.
    enum ExistsAnswer { Replace, KeepBoth, Cancel };
    using ExistsQuestion = std::function<ExistsAnswer(const QString &path)>;
    // Set before the start; null restores the program's own box.
    void SetExistsQuestion(ExistsQuestion question) { m_existsQuestion = std::move(question); }

signals:
    void stateChanged(CTalOperation *operation, CTalOperation::State state);
    // A few times a second while running, and once more at each halt.
    void progressChanged(CTalOperation *operation);
    // The transfer ended: complete, failed or stopped.
    void finished(CTalOperation *operation, CTalOperation::Result result);

protected:
    void SetName(const QString &name);
    void SetLocalFolder(const QString &folder);
    void SetRemoteUrl(const QUrl &url);
    void SetDownload(bool download) { m_download = download; }
    void SetErrorText(const QString &text) { m_errorText = text; }
    void SetNoticeText(const QString &text) { m_noticeText = text; }

    // Moves to a state and tells the listeners; an end also emits finished.
    void SetState(State state);
    // Takes the latest byte counts; the figures reach the listeners by time.
    void UpdateBytes(qint64 done, qint64 total);
    // Reports the figures now (at a halt or an end).
    void ReportProgress();

    // Called before each report: a subclass takes its latest byte counts
    // (UpdateBytes) from where its worker leaves them.
    virtual void PollBytes() {}

    // Asks about an existing file at the local path unless the user agreed
    // to replace it; KeepBoth renames this transfer's file to a free name.
    // False when the user cancelled.
    bool ConfirmTarget();
    // Gives a complete partial file the target's name: over an old file
    // only when the user agreed to replace it, else under a free name
    // beside it. False when it cannot be renamed.
    bool CommitPartial(const QString &partialPath);

private:
    void onTick();
    // progressChanged, then the listener.
    void TellProgress();
    void JoinLocalPath();

    ExistsQuestion m_existsQuestion;
    ITransferListener *m_listener = nullptr;
    const Kind m_kind;
    const quint32 m_serial;
    bool m_download = true;
    State m_state = Idle;
    QString m_name;
    QString m_folder;
    // Kept as the name, folder and address are set: the panel reads them at
    // every report of every transfer.
    QString m_localPath;
    QUrl m_url;
    QString m_remoteText;
    QString m_host;
    QDateTime m_startTime;
    // The time since the start, from a steady clock: a difference of local
    // times asks the system for its time zone at every tick of every
    // transfer.
    QElapsedTimer m_sinceStart;
    QString m_errorText;
    QString m_noticeText;
    bool m_openWhenDone = false;
    bool m_overwrite = false;
    // Read by the workers as they stop.
    Progress m_progress;
    TransferRate m_rate;
};
