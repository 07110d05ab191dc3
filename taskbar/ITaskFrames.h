#pragma once

#include "platform/MessageTypes.h"

// How the task bar reaches the web windows' frames, by window id. The
// program's frames answer through messages (CTaskFrames); tests put
// frames of their own in its place.
class ITaskFrames
{
public:
    virtual ~ITaskFrames() = default;

    // The frame's state (10 minimized, 11 normal, 12 maximized); 0 when it
    // does not answer. keepOpen, when given, gets its keep-open flag.
    virtual int QueryState(quint32 id, bool *keepOpen = nullptr) = 0;
    // Applies a state as a command (10, 11, 12, 14, 15-19); the frame's
    // answer, -1 when the frame is gone. keepOpen gets the flag after 17-19.
    virtual Platform::LResult SendCommand(quint32 id, int state, bool *keepOpen = nullptr) = 0;
    // Brings the frame forward (with restore set, a minimized one is restored first).
    virtual Platform::LResult Activate(quint32 id, bool restore) = 0;
    // Posts a window message to the frame (2065 minimize and the like).
    virtual bool Post(quint32 id, quint32 msg, Platform::WParam wParam, Platform::LParam lParam) = 0;
    // Shows the frame's system menu; 0 when close was chosen.
    virtual Platform::LResult SystemMenu(quint32 id) = 0;
};
