/*
 * Maps an HTTP status to a language text id, with 0 for none, and the other methods build on that
 * id.
 */
#include "core/net/HttpStatusText.h"

#include "core/storage/CDatabaseManager.h"
#include "core/text/TextIds.h"

namespace {

constexpr int kNotFound = 404;

} // namespace

int HttpStatusText::TextId(int status)
{
    // The ids run parallel to the statuses: 404 gives HttpBadRequest + 4, so these texts must stay
    // consecutive.
    if (status >= 400 && status <= 415)
        return Text::HttpBadRequest + status - 400;
    if (status == 449)
        return Text::HttpRetryWith;
    // 500 is the base of the numbering; the list starts at 501.
    if (status >= 501 && status <= 505)
        return Text::HttpInternalServerError + status - 500;
    return 0;
}

QString HttpStatusText::Text(int status)
{
    const int id = TextId(status);
    return id ? GetLangString(id).trimmed() : QString();
}

bool HttpStatusText::IsWindowListed(int status)
{
    return status != kNotFound && TextId(status) != 0;
}
