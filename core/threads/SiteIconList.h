#pragma once

#include "core/records/ListEx.h"
#include "core/threads/SiteIcon.h"

namespace IconObjectEx {

// Several site icon requests handed over at once.
class SiteIconList : public STLContainerEx::ListEx<SiteIcon>
{
public:
    using ListEx::ListEx;
};

} // namespace IconObjectEx
