#pragma once

#include "platform/HttpClient.h"
#include "transfer/CTalOperation.h"

#include <QMutex>
#include <QString>
#include <QWaitCondition>

#include <atomic>
#include <functional>
#include <thread>

// One HTTP(S) download of one address into one file, on a worker thread of
// its own (one per run) with the program's HTTP client. While it runs the
// bytes go to a partial file beside the target ("name.XXXXXX.part"); a
// complete download takes the target's name (the server's name for the file
// when none was given). A pause keeps the partial file and a resume asks the
// server for the rest (a range); a stop deletes it, unless the program ends.
// A server or proxy that asks for a login (401, 407) gets the login prompt,
// shown on the GUI thread, and the request is sent again with its answer.
class CHttpDownload : public CTalOperation
{
    Q_OBJECT

public:
    // What the login prompt is asked, and what it answers.
    struct LoginQuestion
    {
        QUrl url;
        // The proxy asks (407), not the server.
        bool proxy = false;
        QString userName;
        QString password;
    };
    // Runs on the GUI thread; false when the user refused.
    using LoginPrompt = std::function<bool(LoginQuestion &question)>;
    // Set before the start; null restores the program's own dialog.
    void SetLoginPrompt(LoginPrompt prompt) { m_loginPrompt = std::move(prompt); }

    explicit CHttpDownload(QObject *parent = nullptr);
    ~CHttpDownload() override;

    // The address (a text without a scheme is read as http), the folder to
    // save into and the file's name; an empty name is taken from the
    // address. Every name is reduced to one safe file-name component, and
    // the path stays inside the folder. False when the address cannot be
    // read or no folder is given.
    bool Init(const QString &url, const QString &folder, const QString &fileName = QString());
    // The login sent to the address's own server. An empty user name sends
    // none (and forgets any password).
    void SetLogin(const QString &userName, const QString &password);
    QString GetUserName() const;

    bool Start() override;
    bool Pause() override;
    bool Resume() override;
    bool Stop() override;

    // The file being written while the download has not ended.
    QString GetPartialPath() const { return m_partialPath; }

protected:
    void PollBytes() override;

private:
    enum class Login { None, Asking, Given, Refused };

    LoginPrompt m_loginPrompt;

    bool beginRun(qint64 offset);
    void runWorker(qint64 offset);
    Platform::HttpRequest makeRequest(qint64 offset) const;
    bool askLogin(bool proxy);
    void answerLogin(bool proxy);
    void onRunEnded(Platform::HttpResult result);
    void takeServerName(const QByteArray &disposition);
    void endWithFailure(const QString &text);
    void removePartial();
    void joinWorker();
    QString failureText(const Platform::HttpResult &result) const;

    Platform::HttpClient m_client;
    std::thread m_worker;
    QString m_partialPath;
    // No name was given: the address's stands until the server names the file.
    bool m_nameFromAddress = false;
    qint64 m_resumeAt = 0;
    std::atomic<qint64> m_doneBytes{0};
    std::atomic<qint64> m_totalBytes{-1};
    // Set once by Stop and never cleared: every later attempt ends at once.
    std::atomic<bool> m_stopRequested{false};
    std::atomic<bool> m_pauseRequested{false};

    mutable QMutex m_loginLock;
    QWaitCondition m_loginWake;
    Login m_login = Login::None;
    QString m_userName;
    QString m_password;
    QString m_proxyUserName;
    QString m_proxyPassword;
};
