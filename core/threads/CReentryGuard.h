#pragma once

// Writes the negation of `value` into the flag when the scope ends, whatever
// way it is left; a null flag is left alone. Used for busy and re-entrancy flags.
class CReentryGuard
{
public:
    CReentryGuard(bool *flag, bool value) : m_flag(flag), m_value(value) {}
    ~CReentryGuard()
    {
        if (m_flag)
            *m_flag = !m_value;
    }
    CReentryGuard(const CReentryGuard &) = delete;
    CReentryGuard &operator=(const CReentryGuard &) = delete;

private:
    bool *m_flag;
    bool m_value;
};
