#pragma once

#include "core/records/ObjectEx.h"

namespace MessageCode {

// A window state or command exchanged with a web window's frame (2057): set
// false asks the frame (its state and keep-open flag come back), set true
// applies the state as a command.
class WinStatus : public ObjectWrapperEx::ObjectEx
{
public:
    explicit WinStatus(bool autoDelete = false, bool set = false, int state = 0);
    WinStatus(const WinStatus &other);
    WinStatus &operator=(const WinStatus &other);

    virtual void Copy(const WinStatus &other);
    virtual void Reset();

    bool IsSet() const { return m_set; }
    void SetSet(bool set) { m_set = set; }
    bool GetFlag() const { return m_flag; }
    void SetFlag(bool flag) { m_flag = flag; }
    int GetState() const { return m_state; }
    void SetState(int state) { m_state = state; }

private:
    bool m_set = false;
    bool m_flag = false;
    int m_state = 0;
};

} // namespace MessageCode
