#pragma once

#include "launcher/IUpdater.h"

#include "core/net/CUrlFileDownloader.h"
#include "launcher/UpdateSettings.h"

#include <QList>
#include <QMutex>
#include <QObject>
#include <QSemaphore>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>

class CCryptoInterface;
class CUpdateTaskDlg;
class LauncherHost;

// The launcher's updater: checks the update server for a newer signed update
// list, downloads the files it names and installs them into the program
// folder, one task at a time on a worker thread, telling the browser how it
// goes. Everything it does is written to the update log.
class CUpdater : public QObject, public IUpdater
{
    Q_OBJECT
public:
    // One line of an update or info file.
    struct UpdateItem
    {
        QString id;
        quint32 ver = 0;
        bool is_restart = false;
        qint64 size = 0;
        QString remote;
        QString local;
        bool is_need_unlock = false;
        // The installed file is a program: it gets the execute bits.
        bool is_exec = false;
        QString note;
        // Lower-case hexadecimal SHA-256 of the file as served.
        QString sha256;
        // Where the file was downloaded.
        QString temporaryPath;

        void Reset() { *this = UpdateItem(); }
        bool isInfo() const { return id == QLatin1String("info"); }
        static UpdateItem FromLine(const QString &line);
    };

    // Notices to the browser; arguments as noted.
    enum Notice {
        TaskStarted = 1134,   // total size
        TaskEnded = 1135,     // task result
        Progress = 1136,      // bytes so far
        Status = 1137,        // text id
        InstallEnded = 1138,  // task result
        CheckFailed = 1326,
        NewerFound = 1327,
        RestartNeeded = 1328,
        Installed = 1329,
    };
    enum CheckResult { Newer = 10, NotNewer = 11, CheckDownloadFailed = 12 };
    // The most the update list and its signature may hold; both are read
    // whole to be verified.
    static constexpr qint64 ListLimit = 4 * 1024 * 1024;
    static constexpr qint64 SignatureLimit = 4096;
    enum TaskType { DownloadTask = 0, ApplyTask = 1, RecheckTask = 2, CheckTask = 3 };
    enum ReadMode { LocalInfo = 0, UpdateList = 1, Reread = 2 };
    // Request codes besides the tasks' own.
    enum Request {
        SilentCheck = 1094, ReportingCheck = 1095, DownloadNewer = 1324, CheckAndInstall = 1325,
        BeforeBackup = 1096, BeforeExit = 1098, BeforeBrowserStart = 1099,
    };

    CUpdater(LauncherHost &host, CCryptoInterface &crypto, const UpdateSettings &settings,
             QObject *parent = nullptr);
    ~CUpdater() override;

    bool IsBusy() const override;
    int RunUpdateTask(int request) override;
    int CancelTask() override;

    // 1 when the file verified, deciphered and loaded; 2 otherwise.
    int ReadUpdateFile(int mode, bool silent);
    int CheckForUpdate(bool silent);
    int DownloadFiles(bool automatic);
    // 1 when every file and the info file were installed, 2 otherwise.
    int ApplyUpdate();
    int RecheckUpdate();
    bool IsDownloadCurrent();
    bool IsNewer() const;
    void WriteLog();
    void DeleteTempFiles();

    // Clears an earlier stop; called before a task's worker starts, so a
    // stop that comes at once is not lost.
    void PrepareTask();
    // Runs one task on the calling thread; the task dialog's worker calls it.
    int RunTask(int type, bool flag);
    // Makes a running task stop at its next step. Any thread.
    void Stop();

    bool isInstallPending() const { return m_installPending; }
    quint32 localVersion() const { return m_localVersion; }
    quint32 latestVersion() const { return m_latestVersion; }
    QStringList logLines() const;
    QString logPath() const;
    QString infoPath() const;
    QUrl listUrl() const;

    // The file a local path names inside the folder, or empty when the path
    // is absolute, climbs out with "..", or leads out through a link.
    static QString SafeDestination(const QString &folder, const QString &local);

    // Posts a notice to the browser: 1 sent, 0 not, 6 no browser. Any thread.
    int post(int command, int argument);

private:
    void appendLog(const QString &line);
    static QString now();

    // False when the list or its signature did not arrive; m_checkFailure says why.
    bool fetchList(const QString &path, bool reportProgress);
    // The text id that says why the last fetch failed.
    int lastFailure() const;
    // False when the file did not arrive whole; lastFailure() says why.
    bool fetch(const QUrl &url, const QString &path, bool reportProgress, qint64 sizeLimit);
    bool listVerifies(const QString &path);
    // Drops a refused update list; m_checkFailure says why.
    int refuseList(int mode, int failure);
    bool parseEntries(int mode, const QStringList &lines);
    bool entriesAreSafe();
    bool downloadEntry(UpdateItem &entry);
    QString stageEntry(const UpdateItem &entry, QStringList &temporaries);
    bool installFile(const QString &source, const QString &destination, bool executable);
    void keepPending();
    void restorePending();
    void clearPending();

    QString downloadPath() const;
    QString pendingFolder() const;
    QString pendingListPath() const;
    static QString signaturePath(const QString &listPath);

    LauncherHost &m_host;
    CCryptoInterface &m_crypto;
    UpdateSettings m_settings;
    CUrlFileDownloader m_downloader;

    int m_mode = LocalInfo;
    qint64 m_totalSize = 0;
    quint32 m_localVersion = 0;
    quint32 m_latestVersion = 0;
    quint32 m_rereadVersion = 0;
    bool m_restart = false;
    std::atomic<bool> m_installPending{false};
    std::atomic<bool> m_stop{false};
    QSemaphore m_wake;
    QList<UpdateItem> m_localEntries;
    QList<UpdateItem> m_remoteEntries;
    // The signed list the remote entries came from.
    QString m_listPath;
    // Why the last list was not fetched or not accepted: a text id, or NothingNewer.
    int m_checkFailure = NothingNewer;

    mutable QMutex m_logMutex;
    QStringList m_log;

    std::unique_ptr<CUpdateTaskDlg> m_taskDlg;
};
