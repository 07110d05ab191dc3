#pragma once

#include <QString>

// The words for a server's HTTP error status, from the language database,
// and which statuses a view reports by them.
class HttpStatusText
{
public:
    // The language text of the status: 400..415, 449 and 501..505 have one;
    // 0 for any other status.
    static int TextId(int status);
    // The status's words, empty when it has none.
    static QString Text(int status);
    // Whether a browser window reports the status by its words: the statuses
    // with words except 404, which a window reports as a page it could not
    // open.
    static bool IsWindowListed(int status);
    // A status the server answered an error with (400 and above).
    static bool IsError(int status) { return status >= 400; }
};
