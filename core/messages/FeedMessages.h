#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MessageIds.h"
#include "core/stores/feeds/CRSSObject.h"

class AutoRefreshInfo;

namespace Message {

// To the feeds panel and the search providers dialog: how a feed's fetch
// ended (lParam the channel), or a subscription handed to the feeds panel
// (lParam its refresh record). The sender's record, lent for the send.
inline constexpr AskingBy<FeedResultKind, When<FeedResultKind::Failed, Lent<CRSSObject::CChannel>>,
                          When<FeedResultKind::Parsed, Lent<CRSSObject::CChannel>>,
                          When<FeedResultKind::NewSubscription, Lent<AutoRefreshInfo>>>
    FeedResult{2152};

} // namespace Message
