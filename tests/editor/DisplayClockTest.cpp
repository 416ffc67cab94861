// The display clock: each display ticks at its own interval on average,
// whatever the frame rate of the display, nothing ticks while it is
// stopped, and a pause is not made up in a burst.

#include <gtest/gtest.h>

#include "editor/DisplayClock.h"

#include <cmath>
#include <map>

namespace
{
    // Counts the ticks of each timer ID.
    struct CountingDisplay : juce::MultiTimer
    {
        void timerCallback (int timerID) override { ++ticks[timerID]; }
        std::map<int, int> ticks;
    };

    struct Frames
    {
        DisplayClock& clock;
        double now = 1000.0;

        void run (double frameMs, double forMs)
        {
            for (const double end = now + forMs; now < end; now += frameMs)
                clock.advance (now);
        }
    };

    // A running clock with the panel's kinds of display: a meter every 40 ms,
    // the panel every 30 ms and its preset dot (timer 3) every second.
    struct PanelDisplays
    {
        PanelDisplays()
        {
            clock.add (meter, 0, 40);
            clock.add (panel, 0, 30);
            clock.add (panel, 3, 1000);
            clock.setRunning (true);
        }

        DisplayClock clock;
        CountingDisplay meter, panel;
        Frames frames { clock };
    };
}

TEST (DisplayClock, EachDisplayTicksAtItsIntervalOnAverageAtAnyFrameRate)
{
    struct Case { const char* what; double frameMs; };
    const Case cases[] = {
        { "100 Hz", 10.0 }, { "60 Hz", 1000.0 / 60.0 }, { "144 Hz", 1000.0 / 144.0 },
        { "30 Hz, slower than the fastest display", 1000.0 / 30.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PanelDisplays fixture;
        auto& [clock, meter, panel, frames] = fixture;
        frames.run (c.frameMs, 6000.0);

        EXPECT_NEAR (meter.ticks[0], 150, 1);
        EXPECT_NEAR (panel.ticks[0], 200, 1);
        EXPECT_NEAR (panel.ticks[3], 6, 1);
        EXPECT_EQ (clock.intervalOf (meter), 40);
        EXPECT_EQ (clock.intervalOf (CountingDisplay()), 0);
    }
}

TEST (DisplayClock, StoppedNothingTicksAndAPauseIsNotMadeUp)
{
    DisplayClock clock;
    CountingDisplay meter;
    clock.add (meter, 0, 40);
    Frames frames { clock };

    frames.run (10.0, 1000.0);
    EXPECT_EQ (meter.ticks[0], 0) << "not started";

    clock.setRunning (true);
    frames.run (10.0, 1000.0);
    EXPECT_NEAR (meter.ticks[0], 25, 1);

    clock.setRunning (false);
    meter.ticks.clear();
    frames.run (10.0, 5000.0);
    EXPECT_EQ (meter.ticks[0], 0) << "stopped";

    // Started again: the first frame ticks at once, then the interval holds.
    clock.setRunning (true);
    clock.advance (frames.now);
    EXPECT_EQ (meter.ticks[0], 1);
    frames.now += 10.0;
    frames.run (10.0, 1000.0);
    EXPECT_NEAR (meter.ticks[0], 26, 1);

    // A frame 200 ms late gives at most the ticks of one frame.
    meter.ticks.clear();
    frames.now += 200.0;
    clock.advance (frames.now);
    EXPECT_EQ (meter.ticks[0], DisplayClock::maxTicksPerFrame);
}

// The message thread stalled for seconds (a host busy loading, a modal
// dialog, the machine asleep): the frame after the stall may give the ticks
// of one late frame, and from then on each display ticks at its own rate,
// without making the missed ticks up over the frames that follow.
TEST (DisplayClock, AfterAStallOfSecondsTicksResumeAtTheirOwnRate)
{
    struct Case { const char* what; double frameMs, stallMs; };
    const Case cases[] = {
        { "60 Hz, 3 s", 1000.0 / 60.0, 3000.0 },
        { "60 Hz, 10 s", 1000.0 / 60.0, 10000.0 },
        { "144 Hz, 3 s", 1000.0 / 144.0, 3000.0 },
        { "144 Hz, 30 s", 1000.0 / 144.0, 30000.0 },
        { "30 Hz, 5 s", 1000.0 / 30.0, 5000.0 },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        PanelDisplays fixture;
        auto& [clock, meter, panel, frames] = fixture;
        frames.run (c.frameMs, 2000.0);
        frames.now += c.stallMs;

        struct Display { const char* what; CountingDisplay& display; int timerID; double intervalMs; };
        const Display displays[] = { { "meter", meter, 0, 40.0 }, { "panel", panel, 0, 30.0 }, { "dot", panel, 3, 1000.0 } };

        meter.ticks.clear();
        panel.ticks.clear();
        clock.advance (frames.now);
        for (auto& d : displays)
            EXPECT_LE (d.display.ticks[d.timerID], DisplayClock::maxTicksPerFrame) << d.what << ": the frame after the stall";

        // The first half-second holds the frame after the stall and regular
        // ticks; the second one regular ticks only.
        for (int half = 0; half < 2; ++half)
        {
            SCOPED_TRACE (half == 0 ? "first half-second" : "second half-second");
            if (half == 0)
                frames.now += c.frameMs;
            else
            {
                meter.ticks.clear();
                panel.ticks.clear();
            }

            frames.run (c.frameMs, half == 0 ? 500.0 - c.frameMs : 500.0);

            for (auto& d : displays)
            {
                const double regular = 500.0 / d.intervalMs;
                const int ticks = d.display.ticks[d.timerID];
                const double allowance = half == 0 ? DisplayClock::maxTicksPerFrame : 1.0;
                EXPECT_LE (ticks, std::ceil (regular) + allowance) << d.what;
                EXPECT_GE (ticks, std::floor (regular) - 1.0) << d.what;
            }
        }
    }
}
