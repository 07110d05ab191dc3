#pragma once

#include <QString>

// What the program's browser views do with an address a page is about to
// follow, before the engine goes there: resource addresses become the blank
// page, ftp addresses go to the FTP window or the download hand-off, feeds
// to the feed hand-off and local folders to a folder window.
class CCustomControlSite
{
public:
    enum class Action {
        // The engine follows the address.
        Follow,
        // The blank page is shown instead.
        Blank,
        // Nothing is followed.
        Cancel,
        FtpSite,
        FtpFile,
        Feed,
        Folder,
    };

    static Action TranslateUrl(const QString &url);
};
