// The display clock: each display ticks at its own interval on average,
// whatever the frame rate of the display, nothing ticks while it is
// stopped, and a pause is not made up in a burst.

#include <gtest/gtest.h>

#include "editor/DisplayClock.h"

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
        DisplayClock clock;
        CountingDisplay meter, panel;
        clock.add (meter, 0, 40);
        clock.add (panel, 0, 30);
        clock.add (panel, 3, 1000);
        clock.setRunning (true);

        Frames frames { clock };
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
