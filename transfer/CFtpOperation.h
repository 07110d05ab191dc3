#pragma once

#include "core/records/TalLogin.h"
#include "platform/FtpClient.h"
#include "transfer/CTalOperation.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <memory>

class CFileTransferThread;

// One entry to transfer. Downloads: the remote folder that holds it and its
// name. Uploads: the full local path as the location, and its name.
struct FtpItem
{
    QString location;
    QString name;
    bool folder = false;
    qint64 size = 0;
    // A download's local name when it is not the remote one.
    QString localName = {};

    // Location, '/' and name.
    QString RemotePath() const;
    QString LocalName() const { return localName.isEmpty() ? name : localName; }
};

// A recursive FTP transfer of a list of files and folders between one site
// and one folder, on a worker thread of its own. Files that exist already at
// the destination are asked about (yes to all, yes, no, no to all, cancel);
// every file is reported as it begins and ends. A stop ends the run after
// the current block and deletes the partial file. A download pauses at the
// current block, keeping the partial file, and resumes where it halted. One
// file that fails is reported and the run goes on.
class CFtpOperation : public CTalOperation
{
    Q_OBJECT

public:
    // The answers of the overwrite question.
    enum Answer { YesToAll = 0, Yes = 1, No = 2, NoToAll = 3, CancelAll = 4 };
    // Results inside a run.
    enum StepResult { StepFailed = -1, StepSkipped = 0, StepDone = 1, StepCancel = 4 };

    // Asked on the GUI thread: the title and the path that exists; answers an Answer.
    using OverwriteQuestion = std::function<int(const QString &title, const QString &path)>;
    // Set before the start; null restores the program's own dialog.
    void SetOverwriteQuestion(OverwriteQuestion question) { m_overwriteQuestion = std::move(question); }
    // Asked on the GUI thread when a folder cannot be made: true goes on
    // with its files. Set before the start; null restores the program's own box.
    using FolderQuestion = std::function<bool(const QString &text)>;
    void SetFolderQuestion(FolderQuestion question) { m_folderQuestion = std::move(question); }

    struct FileReport
    {
        enum Outcome { Written, Failed, Skipped };
        QString localPath;
        QString remotePath;
        Outcome outcome = Written;
        qint64 bytes = 0;
        QString text;
    };

    ~CFtpOperation() override;

    // The login, the local folder of a download or the remote folder of an
    // upload, the entries, and whether to ask before replacing a file.
    void Init(const WinMsgCom::TalProperties::FtpLogin &login, const QString &folder, const QList<FtpItem> &items,
              bool prompt);
    void AddItem(const FtpItem &item) { m_items.append(item); }
    QList<FtpItem> GetItems() const { return m_items; }
    const WinMsgCom::TalProperties::FtpLogin &GetLogin() const { return m_login; }
    // The remote folder of an upload (a download's folder is the local one).
    QString GetFolder() const { return m_dir; }
    bool IsSameHost(const CFtpOperation &other) const;

    bool Start() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    bool CanPause() const override { return IsDownload(); }

    QList<FileReport> GetReports() const { return m_reports; }

    // How a login reaches the server: its kind of TLS, host and port; false
    // when its host or port is not usable.
    static bool MakeEndpoint(const WinMsgCom::TalProperties::FtpLogin &login, Platform::FtpEndpoint &endpoint,
                             QString *error = nullptr);

signals:
    void fileBegun(CFtpOperation *operation, const QString &localPath, const QString &remotePath);
    void fileEnded(CFtpOperation *operation, const CFtpOperation::FileReport &report);

protected:
    CFtpOperation(bool download, QObject *parent);

    // The worker procedure of the direction, on the worker thread, once
    // connected; true when the user cancelled the run.
    virtual bool Run() = 0;
    // The text that begins the error messages of this direction.
    virtual QString FailureHeading() const = 0;

    // Worker-thread helpers.
    bool IsAbort() const { return m_abort.load(); }
    bool IsPauseRequested() const { return m_pauseRequested.load(); }
    // Waits while a pause holds the run, then lets the connection work
    // again; false when the run stopped instead.
    bool HoldWhilePaused();
    // The row tells the user, until the next file begins.
    void Notice(const QString &text);
    Platform::FtpClient &Client() { return *m_client; }
    bool ConnectClient();
    // Asks about an existing file unless an earlier answer covers it; true
    // to replace it. Sets cancel when the user ends the run.
    bool ConfirmReplace(const QString &title, const QString &path, bool &cancel);
    // Whether to go on with a folder that could not be made; false when the
    // user said no or the run stops.
    bool AskGoOn(const QString &text);
    void BeginFile(const QString &localPath, const QString &remotePath, qint64 size);
    void EndFile(const QString &localPath, const QString &remotePath, FileReport::Outcome outcome, qint64 bytes,
                 const QString &text = QString());
    // Reports one failed entry to the user and the panel.
    void Fail(const QString &localPath, const QString &remotePath, const QString &text);
    void SetBytes(qint64 bytes) { m_doneBytes.store(bytes); }
    QString LocalFolder() const { return m_dir; }
    bool m_prompt = true;

    void PollBytes() override;

private:
    // The row of the panel follows the file being transferred.
    void ShowFile(const QString &localPath, const QString &remotePath);
    void RunInThread();
    void OnRunEnded(bool connected, bool cancelled, const QString &error);
    // Ends the connection's running call and wakes a paused worker.
    void CancelClient();
    // Runs the question on the GUI thread and waits for its answer, or
    // answers whenStopped once the run stops.
    int AskOnGui(const std::function<int()> &ask, int whenStopped);

    WinMsgCom::TalProperties::FtpLogin m_login;
    QString m_dir;
    QList<FtpItem> m_items;
    std::unique_ptr<Platform::FtpClient> m_client;
    CFileTransferThread *m_thread = nullptr;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_pauseRequested{false};
    // Orders a pause's or a stop's cancel against the worker's reset of it.
    QMutex m_pauseLock;
    QWaitCondition m_pauseWake;
    std::atomic<qint64> m_doneBytes{0};
    std::atomic<qint64> m_totalBytes{-1};
    // The answer that covers the files still to come: 0 ask, 1 replace all, -1 keep all.
    int m_answer = 0;
    OverwriteQuestion m_overwriteQuestion;
    FolderQuestion m_folderQuestion;
    int m_failures = 0;
    QString m_firstFailure;

    QMutex m_questionLock;
    QWaitCondition m_questionWake;
    int m_questionAnswer = -1;
    bool m_questionAnswered = false;

    QList<FileReport> m_reports;
};
