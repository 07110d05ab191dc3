#pragma once

#include "core/options/COptionsRecord.h"

// The history options: how long history is kept, whether it is cleaned up
// automatically and whether it is recorded at all. One record for the
// program (GetHistoryOptions); the history store reads it on every add, the
// bars and the main frame when they save.
class HistoryOptions : public COptionsRecord
{
public:
    HistoryOptions();

    void Reset() override;
    bool WriteItems(XmlObj::Lines *output, XmlObj::Lines *document) override;

    int GetDaysTrack() const { return m_daysTrack; }
    void SetDaysTrack(int days) { m_daysTrack = days; }
    bool IsAutoCleanup() const { return m_autoCleanup; }
    void SetAutoCleanup(bool on) { m_autoCleanup = on; }
    bool IsTrackingDisabled() const { return m_trackingDisabled; }
    void SetTrackingDisabled(bool on) { m_trackingDisabled = on; }

protected:
    void ReadProperty(const QString &id, const QString &line) override;

private:
    int m_daysTrack = 30;
    bool m_autoCleanup = false;
    bool m_trackingDisabled = false;
};

HistoryOptions &GetHistoryOptions();
