#pragma once

#include "core/records/ObjectEx.h"
#include "core/stores/feeds/CRSSObject.h"
#include "platform/MessageTypes.h"

#include <QString>

#include <atomic>
#include <memory>

// Fetches one feed on a worker thread of its own, parses it and hands the
// result to a window: Message::FeedResult, sent (the worker waits until it is
// handled), wParam 1 parsed or 0 failed, lParam a CRSSObject::CChannel that is
// valid only during the call, so the receiver copies what it keeps. Every
// fetch that is not cancelled answers once, a failure with the channel's
// error text set. Made with autoDelete, a started CRSS frees itself when its
// thread ends: callers start it and forget it.
class CRSS : public ObjectWrapperEx::ObjectEx, public CRSSObject
{
public:
    // The largest feed read, in bytes.
    static constexpr qint64 BodyLimit = 4 * 1024 * 1024;

    explicit CRSS(bool autoDelete = false);
    CRSS(const CRSS &other);
    CRSS &operator=(const CRSS &other);

    virtual void Copy(const CRSS &other);
    virtual void Reset();

    // Starts the fetch of `url`. A set cancel flag stops the reading and the
    // answer. False (and nothing started) only when no thread can be made.
    bool Start(const QString &url, Platform::Hwnd window, const QString &userAgent,
               const std::atomic<bool> *cancel);
    // The same for a text the maker's server publishes behind a login.
    bool StartWithLogin(const QString &server, const QString &path, Platform::Hwnd window, const QString &userAgent,
                        const std::atomic<bool> *cancel, const QString &userName, const QString &password);

    const CChannel &GetChannel() const { return m_channel; }
    // Keeps a cancel flag alive for as long as the fetch runs, for a caller
    // that may go first.
    void KeepCancelFlag(std::shared_ptr<const std::atomic<bool>> flag) { m_cancelOwner = std::move(flag); }

private:
    static void ThreadProc(CRSS *rss);
    void Fetch();
    bool FetchPlain();
    bool FetchWithLogin();
    bool ParseFeed(const QString &feed);
    void PostResult(bool parsed);
    bool IsCancelled() const;

    Platform::Hwnd m_window = 0;
    CChannel m_channel;
    QString m_userAgent;
    const std::atomic<bool> *m_cancel = nullptr;
    std::shared_ptr<const std::atomic<bool>> m_cancelOwner;
    QString m_server;
    QString m_userName;
    QString m_password;
};
