#pragma once

#include <QString>

#include <atomic>

namespace TalServer {

// Results of DownloadUrlToFile besides an HTTP status of 300 or more, which
// it returns as it is when the server answers with anything but the text.
enum DownloadResult : int {
    DownloadDone = 0,
    // The address cannot be made from the server and path, or no transfer starts.
    DownloadFailed = 1,
    // The server cannot be reached or the connection broke.
    DownloadConnectFailed = 2,
    // The text is larger than DownloadTextLimit.
    DownloadTooLarge = 3,
};

// The largest text DownloadUrlToFile takes, in bytes.
constexpr qint64 DownloadTextLimit = 4 * 1024 * 1024;

// Fetches one text over HTTP from `server` (a host, or an address with its
// scheme) at `objectPath`, with a login when `userName` has more than one
// character, and appends it to `text`. The body is decoded whole: by its byte
// order mark, otherwise as UTF-16 (little-endian), the form the maker's
// servers publish; it ends at the first zero character. Only an answer of
// 200 is the text: an error page is never appended. A cancel flag set while
// reading stops it and keeps what was read, with DownloadDone. Runs on the
// caller's thread.
int DownloadUrlToFile(const QString &server, const QString &objectPath, const QString &userName,
                      const QString &password, QString &text, const std::atomic<bool> *cancel = nullptr);

} // namespace TalServer
