#include "taskbar/clock/CClockThread.h"

#include "core/messages/ClockMessages.h"
#include "core/messages/RecordPost.h"
#include "core/records/ObjectEx.h"
#include "platform/Messenger.h"
#include "taskbar/clock/ClockFormat.h"

#include <QTime>

void CClockThread::Stop()
{
    m_period = 0;
    Platform::Messenger::postThreadMessage(threadId(), Message::Clock::Stop, 0, 0);
    requestQuit();
}

void CClockThread::OnThreadMessage(quint32 msg, Platform::WParam, Platform::LParam lParam)
{
    switch (msg) {
    case Message::Clock::Run:
        RunClock();
        break;
    case Message::Clock::Stop:
        m_stop = true;
        break;
    case Message::Clock::Format: {
        const WinMsgCom::TakenRecord format(Message::Clock::Format, lParam);
        if (format)
            m_info.format = format->GetString();
        break;
    }
    default:
        break;
    }
}

void CClockThread::RunClock()
{
    if (!m_info.owner)
        return;
    m_stop = false;
    while (!m_stop) {
        const QString text =
            ClockFormat::ClockText(m_info.format, QDateTime::currentDateTime(), ClockFormat::UpTime());
        PostText(text);
        // A period of a second waits for the next second, so the seconds
        // shown do not drift. Waiting takes the messages that stop the loop
        // or change the format.
        const int period = qMax(0, m_period.load());
        const int wait = period == 1000 ? period - QTime::currentTime().msec() : period;
        if (!pumpFor(wait))
            break;
    }
}

void CClockThread::PostText(const QString &text) const
{
    // A copy travels; a pane that is gone never gets it, and it is freed.
    WinMsgCom::PostText(m_info.owner, Message::Clock::Text, 0, text);
}
