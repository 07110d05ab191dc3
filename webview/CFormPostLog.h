#pragma once

#include <QUrl>

// Which addresses the last main-frame request of a page on the program's
// profile sent a form's data to with POST, as the profile's interceptor
// sees them: a page that shows such an address sends the form again when it
// loads it again. The engine tells a page's navigation no method.
class CFormPostLog
{
public:
    // The profile's interceptor notes each main-frame request.
    static void Note(const QUrl &url, const QByteArray &method);
    static bool WasPosted(const QUrl &url);
};
