#pragma once

#include <QString>

class CTalView;

// What a quiet view (web dialog, web panel) shows while its page loads, and
// the watch for a page that stops making progress. The engine reports
// progress only when it changes, so a stalled page is found by the keep-alive
// ticks: the same percentage, still loading, StuckTicks ticks in a row.
class LoadProgress
{
public:
    static constexpr int StuckTicks = 60;

    // The percentage of progress over maximum; 0 when it means nothing
    // (no maximum, or outside 1..100).
    static int Percent(int progress, int maximum);
    // "Loading... (42%)" with the word, "(42%)" without.
    static QString LoadingText(int percent, bool withWord);
    // Tells the user, through the main frame, that the page at url was given up.
    static void ReportStuck(const QString &url);

    // Records a percentage for Watch; 100 ends the watch.
    void SetPercent(int percent);
    int GetPercent() const { return m_percent; }
    // One tick with the page's current percentage; true once the page has
    // stood still for StuckTicks ticks (the watch then starts over).
    bool Tick(bool loading, int percent);
    // One tick for the view's page at the recorded percentage: a page that
    // stood still is stopped, its view brought up and the user told.
    void Watch(CTalView &view);
    void Reset();

private:
    int m_percent = -1;
    int m_seen = -1;
    int m_count = 0;
};
