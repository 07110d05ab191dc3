#pragma once

#include "core/records/ObjectEx.h"

// The command-state record the mailboxes send to the menu bar (2100-2102):
// a command id, its state and, for radio items, the id range. The menu bar
// names it as its own nested ItemState.
class CTalMenuBarItemState : public ObjectWrapperEx::ObjectEx
{
public:
    explicit CTalMenuBarItemState(bool autoDelete = false);
    CTalMenuBarItemState(const CTalMenuBarItemState &other);
    CTalMenuBarItemState &operator=(const CTalMenuBarItemState &other);

    virtual void Copy(const CTalMenuBarItemState &other);
    virtual void Reset();

    void SetId(int id) { m_id = id; }
    int GetId() const { return m_id; }
    void SetState(bool state) { m_state = state; }
    bool GetState() const { return m_state; }
    void SetFirst(int first) { m_first = first; }
    int GetFirst() const { return m_first; }
    void SetLast(int last) { m_last = last; }
    int GetLast() const { return m_last; }

private:
    int m_id = 0;
    bool m_state = false;
    int m_first = 0;
    int m_last = 0;
};
