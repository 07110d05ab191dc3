#pragma once

// The one-operation notification interface: controls pass their numeric id
// as the sender, so one owner serves several controls. 0 means handled.
class ITalInterface
{
public:
    virtual ~ITalInterface() = default;
    virtual int Invoke(int sender, int code, void *data) = 0;
};
