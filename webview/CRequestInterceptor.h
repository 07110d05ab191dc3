#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>

// Refuses the requests of every page on the program's profile that the
// program-wide switches forbid: the network while the program works
// offline, and by their kind the scripts a page fetches, pictures, videos
// and sounds. A page's and a frame's own request carries the browser's
// identification, or an empty one when the user chose not to send it.
class CRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
    Q_OBJECT

public:
    // The switches a request is judged by.
    struct Switches
    {
        bool offline = false;
        bool scripts = true;
        bool pictures = true;
        bool videos = true;
        bool sounds = true;

        // The program's switches now: the page-content switches, the work-
        // offline state and the control settings for inline pictures and videos.
        static Switches Current();
    };

    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    static bool Refuses(const Switches &switches, QWebEngineUrlRequestInfo::ResourceType type, const QUrl &url);
    // A page of the program's own (its resources, or a file in its data
    // folder such as the busy icon's page): what it loads is never refused.
    static bool IsOwnPage(const QUrl &firstParty);
    // A media file that is a sound by its name; any other media is a video.
    static bool IsSound(const QUrl &url);

    // The User-Agent a page or frame is asked for with: the program's agent,
    // or nothing at all while the browser's identification is not sent.
    static QByteArray NavigationAgent(bool sendId, const QString &agent);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
