#pragma once

#include "core/windows/ActiveWindowNotifier.h"
#include "core/windows/IWebWindows.h"

// Stands in for the web windows' owner while it lives: it keeps the active
// window and tells its followers as the owner does, and opens and finds
// windows by the main frame's messages, as the program does before its owner
// is installed. The owner it replaced comes back after it.
class StandInWebWindows : public IWebWindows
{
public:
    StandInWebWindows() : m_replaced(IWebWindows::installed()) { IWebWindows::install(this); }
    ~StandInWebWindows() override { IWebWindows::install(m_replaced); }
    StandInWebWindows(const StandInWebWindows &) = delete;
    StandInWebWindows &operator=(const StandInWebWindows &) = delete;

    bool open(const OpenAddressRequest &request) override { return postToMainFrame(request); }
    bool lookUp(CWebHandle &handle) const override { return askMainFrame(handle); }
    bool windowLimitReached() override { return false; }
    quint32 activeWindow() const override { return m_active; }
    void setActiveWindow(quint32 id) override
    {
        m_active = id;
        emit m_notifier.changed(id);
    }
    void resetActiveWindow(quint32 id) override { m_active = id; }
    ActiveWindowNotifier &activeWindowNotifier() override { return m_notifier; }

protected:
    IWebWindows *Replaced() const { return m_replaced; }

private:
    IWebWindows *m_replaced;
    quint32 m_active = 0;
    ActiveWindowNotifier m_notifier;
};
