#pragma once

#include "core/stores/feeds/CFeedSubscriptions.h"

// A feed's refresh record: on every so many seconds, off at zero.
inline CFeedSubscriptions::Refresh refreshOf(const QString &url, int seconds)
{
    CFeedSubscriptions::Refresh refresh;
    refresh.SetUrl(url);
    refresh.SetActive(seconds > 0);
    CFeedSubscriptions::SetIntervalSeconds(refresh, seconds);
    return refresh;
}
