#pragma once

#include "core/HistoryOptions.h"

// The History options page. Its record lives in core, where the bars and
// the history store read it too.
class CHistoryOptionsPage
{
public:
    using Options = HistoryOptions;
};
