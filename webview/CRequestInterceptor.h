#pragma once

#include <QUrl>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestInfo>

// Refuses the requests of every page on the program's profile that the
// program-wide switches forbid: the network while the program works
// offline, and the kinds of content the engine has no setting for (scripts
// fetched by a page, pictures, videos and sounds).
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
    // A media file that is a sound by its name; any other media is a video.
    static bool IsSound(const QUrl &url);

    void interceptRequest(QWebEngineUrlRequestInfo &info) override;
};
