#pragma once

#include "core/messages/CTalMsg.h"
#include "core/messages/WinStatus.h"
#include "taskbar/ITaskFrames.h"

// The frames of the program's web windows, found through the main frame's
// registry and driven with 2057, 2063 and 2097 (sent, 2000 ms).
class CTaskFrames : public ITaskFrames
{
public:
    int QueryState(quint32 id, bool *keepOpen) override;
    Platform::LResult SendCommand(quint32 id, int state, bool *keepOpen) override;
    Platform::LResult Activate(quint32 id, bool restore) override;
    bool Post(quint32 id, quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;
    Platform::LResult SystemMenu(quint32 id) override;

private:
    // Lends m_status to the frame's WindowState, a question or an order answered in it.
    Platform::LResult AskState(quint32 id);
    Platform::LResult Send(quint32 id, quint32 msg, Platform::WParam wParam, Platform::LParam lParam);

    WinMsgCom::CTalMsg m_link;
    MessageCode::WinStatus m_status;
};
