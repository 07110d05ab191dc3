/*
 * Downloads one feed on a detached thread, parses it into the channel and sends that to a window.
 * Start stores the request in members and launches the thread; Fetch then takes the plain or the
 * login download, both of which end in ParseFeed, and PostResult answers. The thread uses the
 * members without a lock, so after a successful start the caller should touch nothing but the
 * cancel flag.
 */
#include "core/stores/feeds/CRSS.h"

#include "core/messages/FeedMessages.h"
#include "core/messages/RecordPost.h"
#include "core/net/DownloadUrlToFile.h"
#include "core/storage/CDatabaseManager.h"
#include "core/stores/feeds/FeedText.h"
#include "core/text/TextIds.h"
#include "platform/HttpClient.h"
#include "platform/Messenger.h"

#include <QUrl>

#include <exception>
#include <system_error>
#include <thread>

CRSS::CRSS(bool autoDelete) : ObjectEx(autoDelete)
{
    Reset();
}

CRSS::CRSS(const CRSS &other) : ObjectEx(false), CRSSObject()
{
    Reset();
    Copy(other);
}

CRSS &CRSS::operator=(const CRSS &other)
{
    Copy(other);
    return *this;
}

// Only the channel is taken over; window, cancel flag and login are not part of a copy.
void CRSS::Copy(const CRSS &other)
{
    m_channel.Copy(other.m_channel);
}

void CRSS::Reset()
{
    m_window = 0;
    m_cancel = nullptr;
    m_channel.Reset();
    m_userAgent.clear();
    m_server.clear();
    m_userName.clear();
    m_password.clear();
}

bool CRSS::Start(const QString &url, Platform::Hwnd window, const QString &userAgent,
                 const std::atomic<bool> *cancel)
{
    m_channel.SetUrl(url);
    m_window = window;
    m_userAgent = userAgent;
    m_cancel = cancel;
    try {
        // Last statement that may touch the object: with autoDelete the thread can finish and free
        // it before Start returns.
        std::thread(&CRSS::ThreadProc, this).detach();
    } catch (const std::system_error &) {
        // ThreadProc never ran, so nothing was released and the object is still the caller's to
        // free.
        return false;
    }
    return true;
}

bool CRSS::StartWithLogin(const QString &server, const QString &path, Platform::Hwnd window,
                          const QString &userAgent, const std::atomic<bool> *cancel, const QString &userName,
                          const QString &password)
{
    // Set before Start, because the thread it launches reads them at once to choose the download.
    m_server = server;
    m_userName = userName;
    m_password = password;
    return Start(path, window, userAgent, cancel);
}

void CRSS::ThreadProc(CRSS *rss)
{
    rss->Fetch();
    rss->Release();
}

// Whatever goes wrong, the receiver hears of it once, and the thread goes on
// to free the fetch.
void CRSS::Fetch()
{
    bool parsed = false;
    // An exception that left the thread function would end the whole program.
    try {
        // A user name or a password alone is enough to take the login way.
        parsed = m_userName.isEmpty() && m_password.isEmpty() ? FetchPlain() : FetchWithLogin();
    } catch (const std::exception &error) {
        m_channel.SetErrorText(QString::fromLocal8Bit(error.what()).left(255));
    } catch (...) {
        m_channel.SetErrorText(GetLangString(Text::FeedUnreadable));
    }
    PostResult(parsed);
}

bool CRSS::FetchPlain()
{
    Platform::HttpRequest request;
    request.url = QUrl(m_channel.GetUrl().trimmed());
    request.userAgent = m_userAgent;
    request.sizeLimit = BodyLimit;
    Platform::HttpClient client;
    // The flag is looked at on each progress report, so a cancel takes effect with the next one.
    if (m_cancel)
        client.setProgress([this, &client](qint64, qint64) {
            if (IsCancelled())
                client.cancel();
        });
    QByteArray body;
    const Platform::HttpResult result = client.get(request, &body);
    if (!result.ok()) {
        m_channel.SetErrorText(result.errorText.left(255));
        // An answer too large to read is no feed the panel can show.
        m_channel.SetNotAFeed(result.error == Platform::HttpResult::SizeLimit);
        return false;
    }
    return ParseFeed(FeedText::DecodeFeed(body));
}

bool CRSS::FetchWithLogin()
{
    QString text;
    const int result =
        TalServer::DownloadUrlToFile(m_server, m_channel.GetUrl(), m_userName, m_password, text, m_cancel);
    if (result != TalServer::DownloadDone) {
        m_channel.SetErrorText(GetLangString(Text::FeedUnreadable) + QLatin1String(" (") + QString::number(result) + QLatin1Char(')'));
        return false;
    }
    return ParseFeed(text);
}

bool CRSS::ParseFeed(const QString &feed)
{
    const QString channel = FeedText::ChannelText(feed);
    if (channel.isEmpty()) {
        // Text arrived but holds no channel, which is marked apart from a failed download.
        m_channel.SetErrorText(GetLangString(Text::NotAFeed));
        m_channel.SetNotAFeed(true);
        return false;
    }
    return m_channel.Parse(channel);
}

void CRSS::PostResult(bool parsed)
{
    // Asked again here, so a cancel that comes after the download still holds back the answer.
    if (IsCancelled() || !m_window)
        return;
    // The receiver gets its own copy, so nothing it keeps points into this fetch.
    CChannel result(m_channel);
    using Message::FeedResultKind;
    if (parsed)
        WinMsgCom::Ask(m_window, Message::FeedResult.With<FeedResultKind::Parsed>(), result);
    else
        WinMsgCom::Ask(m_window, Message::FeedResult.With<FeedResultKind::Failed>(), result);
}

bool CRSS::IsCancelled() const
{
    return m_cancel && m_cancel->load();
}
