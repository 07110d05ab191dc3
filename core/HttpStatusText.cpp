#include "core/HttpStatusText.h"

#include "core/CDatabaseManager.h"

namespace {

constexpr int kFirstClientText = 10470; // 400 Bad request
constexpr int kRetryWithText = 10486; // 449
// 500 is the base of the numbering; the list starts at 501.
constexpr int kServerTextBase = 10487;
constexpr int kNotFound = 404;

} // namespace

int HttpStatusText::TextId(int status)
{
    if (status >= 400 && status <= 415)
        return kFirstClientText + status - 400;
    if (status == 449)
        return kRetryWithText;
    if (status >= 501 && status <= 505)
        return kServerTextBase + status - 500;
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
