#pragma once

#include "core/threads/CTalMonitor.h"
#include "core/threads/CWebIcon.h"

// The monitor's fetcher of real site icons. The transfer blocks, so it runs
// on a thread beside the monitor's, which meanwhile keeps handling its
// messages: the ticks that may cancel the fetch among them.
class CTalMonitorWebFetcher : public CTalMonitor::IconFetcher
{
public:
    int Fetch(IconObjectEx::SiteIcon &request, int maxBytes) override;
    void Cancel() override;

private:
    CWebIcon m_icon;
};
