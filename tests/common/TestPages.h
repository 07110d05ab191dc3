#pragma once

#include "tests/common/LocalHttpServer.h"

#include <QByteArray>

// Small pages and answers for the tests' local servers.

// A page with no margin, so that places on it are places in the view.
inline QByteArray PageWithTitle(const QByteArray &title, const QByteArray &body = {})
{
    return "<!DOCTYPE html><html><head><title>" + title + "</title></head><body style=\"margin:0\">" + body
        + "</body></html>";
}

// A 300 by 200 pixel link at the top left of such a page, so a click at
// (30, 30) hits it.
inline QByteArray BigLink(const QByteArray &href, const QByteArray &onclick = {})
{
    const QByteArray click = onclick.isEmpty() ? QByteArray() : " onclick=\"" + onclick + "\"";
    return "<a id=\"link\" href=\"" + href + "\"" + click
        + " style=\"display:block;width:300px;height:200px;background:#ccc\">link</a>";
}

// A file the engine downloads instead of showing.
inline LocalHttpServer::Response Attachment(const QByteArray &body, const QByteArray &fileName)
{
    LocalHttpServer::Response file;
    file.body = body;
    file.headers = {{"Content-Type", "application/octet-stream"},
                    {"Content-Disposition", "attachment; filename=\"" + fileName + "\""}};
    return file;
}

// A "302 Found" to the location.
inline LocalHttpServer::Response Redirect(const QByteArray &location)
{
    LocalHttpServer::Response moved;
    moved.status = 302;
    moved.headers = {{"Location", location}};
    return moved;
}

// A body of the size whose bytes do not repeat in a short period, so a
// piece out of place shows.
inline QByteArray SampleBody(int size)
{
    QByteArray body(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        body[i] = char((i * 7 + i / 251) & 0xff);
    return body;
}
