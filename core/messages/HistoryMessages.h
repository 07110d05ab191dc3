#pragma once

#include "core/messages/Carrying.h"
#include "core/messages/MainFrameMessages.h"
#include "core/stores/history/CHistoryManager.h"

// The history store's requests, which the main frame answers for every
// thread: a visit or a removal hands its page over, the lists are filled
// into the caller's own container.
namespace Message::MainFrame {

inline constexpr CarryingBy<HistoryRequest, When<HistoryRequest::Add, WinMsgCom::TalUrl>,
                            When<HistoryRequest::Remove, WinMsgCom::TalUrl>, When<HistoryRequest::None, NoRecord>,
                            When<HistoryRequest::ByDate, Lent<CHistoryManager::DateList>>,
                            When<HistoryRequest::Map, Lent<CHistoryManager::HistoryMap>>,
                            When<HistoryRequest::ByHits, Lent<CHistoryManager::HitList>>,
                            When<HistoryRequest::Today, Lent<CHistoryManager::HistoryMap>>,
                            When<HistoryRequest::Clear, NoRecord>,
                            When<HistoryRequest::Search, Lent<CHistoryManager::SearchRequest>>,
                            When<HistoryRequest::MostVisited, Lent<CHistoryManager::FirstRows>>,
                            When<HistoryRequest::VisitedSince, Lent<CHistoryManager::FirstRows>>>
    History{2139};

} // namespace Message::MainFrame
