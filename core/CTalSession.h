#pragma once

#include <QString>

// Classifies an address before it is opened: which kind it is and which view
// shows it.
class CTalSession
{
public:
    enum Kind {
        WebView = 10,
        FileView = 11,
        FtpView = 13,
        WebAddress = 18,
        Https = 19,
        Ftp = 20,
        Gopher = 21,
        Mailto = 22,
        News = 23,
        LocalPath = 24,
        LocalFolder = 25,
        Resource = 27,
        Javascript = 28,
        About = 29,
        Unusable = 30
    };

    static int ValidateUrl(const QString &url);
    static int GetViewType(const QString &url);
    // Reports an address no view can show to the main window's error list.
    static bool CheckUrl(const QString &url);
    static bool IsFtpUrl(const QString &url);
    // The local path of a "file:" address or a path, with "~" expanded.
    static QString ToLocalPath(const QString &url);
};
