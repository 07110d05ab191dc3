#pragma once

#include "core/net/AddressRecord.h"

#include <QString>
#include <QUrl>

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
    // The one decision on an address: whether it can be opened and which
    // view shows it. Decides only; it reports nothing.
    static AddressKind Classify(const QString &url);
    static bool IsOpenable(AddressKind kind);
    // Why no view can show the address, or that it is written wrongly, in
    // the words the user is told; empty when it can be opened. It decides
    // only: the caller reports the refusal where a person asked for the
    // address. An Unclassified kind is classified here.
    static QString Refusal(const QString &url, AddressKind kind = AddressKind::Unclassified);
    static bool CheckUrl(const QString &url) { return IsOpenable(Classify(url)); }
    // Classifies the address and posts a refusal to the main window's error
    // list.
    static AddressKind ClassifyAndReport(const QString &url);
    static bool CheckAndReport(const QString &url) { return IsOpenable(ClassifyAndReport(url)); }
    // An address that names its scheme with "//" ("http://...") but cannot
    // be read as one, such as "http://[::1"; or one whose port is 0.
    static bool IsMalformed(const QString &url);
    // The address as a URL to load: one that names its scheme with "//" is
    // taken as written (an invalid URL when it is malformed, never a guess);
    // anything else is completed as a typed address ("example.com", a path).
    static QUrl ToUrl(const QString &url);
    static bool IsFtpUrl(const QString &url);
    // The local path of a "file:" address or a path, with "~" expanded.
    static QString ToLocalPath(const QString &url);
};
