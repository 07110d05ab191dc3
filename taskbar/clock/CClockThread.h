#pragma once

#include "core/threads/CTalThread.h"

#include <QString>

#include <atomic>

// The worker behind one clock pane. Asked to run (Message::Clock::Run), it
// makes the clock's text once a period and posts a copy of it to the pane's
// window, which may have gone meanwhile: the post then comes to nothing. A
// new format (Message::Clock::Format) takes effect on the next cycle;
// Message::Clock::Stop or a quit request ends the loop. The object deletes
// itself once its thread has ended.
class CClockThread : public CTalThread
{
public:
    struct ClockInfo
    {
        Platform::Hwnd owner = 0;
        QString format;
    };

    CClockThread() = default;

    // Before the thread starts.
    void SetClockInfo(const ClockInfo &info) { m_info = info; }
    void SetPeriod(int ms) { m_period = ms; }
    int GetPeriod() const { return m_period.load(); }

    // Asks the loop to end and the thread to quit, without waiting for it.
    void Stop();

protected:
    void OnThreadMessage(quint32 msg, Platform::WParam wParam, Platform::LParam lParam) override;

private:
    void RunClock();
    void PostText(const QString &text) const;

    ClockInfo m_info;
    std::atomic_int m_period = 1000;
    bool m_stop = false;
};
