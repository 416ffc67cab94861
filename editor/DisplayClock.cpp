/*
 * Runs the timer callbacks of registered displays from frame calls. advance() fires each entry
 * whose due time has passed, up to maxTicksPerFrame per frame. A restart flagged by add() or
 * setRunning(true) makes every entry due on the next frame.
 */
#include "editor/DisplayClock.h"

void DisplayClock::add (juce::MultiTimer& display, int timerID, int intervalMs)
{
    // An interval below 1 ms is raised to 1, and the entry joins the restart, so every entry is
    // due on the next frame.
    entries.push_back ({ &display, timerID, (double) juce::jmax (1, intervalMs), 0.0 });
    restarted = true;
}

void DisplayClock::setRunning (bool shouldRun) noexcept
{
    if (shouldRun && ! running)
        restarted = true;

    running = shouldRun;
}

void DisplayClock::advance (double nowMs)
{
    if (! running)
        return;

    if (restarted)
    {
        for (auto& entry : entries)
            entry.nextDueMs = nowMs;

        restarted = false;
    }

    for (auto& entry : entries)
    {
        for (int ticks = 0; ticks < maxTicksPerFrame && nowMs >= entry.nextDueMs; ++ticks)
        {
            entry.display->timerCallback (entry.timerID);
            entry.nextDueMs += entry.intervalMs;
        }

        // Further behind than the ticks of a frame: start afresh from now.
        if (nowMs >= entry.nextDueMs)
            entry.nextDueMs = nowMs + entry.intervalMs;
    }
}

int DisplayClock::intervalOf (const juce::MultiTimer& display) const noexcept
{
    for (auto& entry : entries)
        if (entry.display == &display)
            return (int) entry.intervalMs;

    return 0;
}
