#pragma once

#include <juce_events/juce_events.h>

#include <vector>

// Ticks the displays of a window (meters, LEDs, readouts), each at its own
// interval, from the frames of the window's display: the framework paints
// on those frames anyway, so the ticks cost no wake-ups of their own, where
// a timer per display would wake the program for each of its ticks.
//
// A display's tick is its timer callback, called as its own timer would call
// it and, on average, as often. A frame that comes late gives the ticks that
// fell due meanwhile, up to maxTicksPerFrame; a longer pause is not made up.
// While stopped (the window hidden or minimised) nothing ticks; the first
// frame after starting again ticks every display.
class DisplayClock
{
public:
    static constexpr int maxTicksPerFrame = 2;

    // The display's timerCallback (timerID) is called every intervalMs.
    void add (juce::MultiTimer& display, int timerID, int intervalMs);

    void setRunning (bool shouldRun) noexcept;
    bool isRunning() const noexcept { return running; }

    // One frame of the display, at the given time (milliseconds, any origin).
    void advance (double nowMs);

    // The interval a display ticks at, or 0 when it is not on this clock.
    int intervalOf (const juce::MultiTimer& display) const noexcept;

private:
    struct Entry
    {
        juce::MultiTimer* display;
        int timerID;
        double intervalMs;
        double nextDueMs;
    };

    std::vector<Entry> entries;
    bool running = false;
    bool restarted = true;
};
