// Every meter asks for a repaint only when what it draws changes: a reading
// that holds still, at the floor or anywhere on the scale, costs no painting,
// and the next change is drawn at once.

#include <gtest/gtest.h>

#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/ClipMeter.h"
#include "editor/GRLimitLEDComponent.h"
#include "editor/GainReductionMeter.h"
#include "editor/IOMeter.h"
#include "MeterTestSupport.h"

#include <functional>
#include <memory>

namespace
{
    // One meter on sources the test sets: `reading` is what it shows; the
    // block counter moves on with every tick, as while audio runs.
    struct MeterUnderTest
    {
        // Every source a meter takes reads reading, except the block counter that the clip meter
        // and limiter take from counter.
        metertest::Value reading, counter;
        std::unique_ptr<juce::Component> meter;
        std::function<void()> tickOnce;

        // The counter moves forward before each tick, so meters that watch it see blocks arriving
        // as during playback.
        void tick (int times)
        {
            for (int i = 0; i < times; ++i)
            {
                *counter.value += 1.0f;
                tickOnce();
            }
        }
    };

    template <typename Meter>
    std::function<void()> ticker (Meter& m)
    {
        // The lambda holds a reference; moving the unique_ptr into t.meter later keeps the
        // object's address, so the reference stays good for the life of t.
        return [&m] { m.timerCallback (0); };
    }

    struct Case
    {
        const char* what;
        // floor is where the meter starts, steady a held reading, changed the next one; for the
        // LED, changed is 0, so the change is going dark again.
        float floor, steady, changed;
        std::function<void (MeterUnderTest&)> make;
    };
}

TEST (MeterRepaint, AReadingThatHoldsStillAsksForNoRepaintAndAChangeIsDrawnAtOnce)
{
    const Case cases[] = {
        { "level and peak meter", -100.0f, -10.0f, -3.0f, [] (MeterUnderTest& t)
          {
              auto m = std::make_unique<meters::IOMeter> (t.reading.source(), t.reading.source());
              t.tickOnce = ticker (*m);
              m->setSize (34, 455);
              t.meter = std::move (m);
          } },
        { "gain-reduction needle", 0.0f, 6.0f, 12.0f, [] (MeterUnderTest& t)
          {
              auto m = std::make_unique<meters::GainReductionMeter> (t.reading.source());
              t.tickOnce = ticker (*m);
              m->setSize (130, 59);
              t.meter = std::move (m);
          } },
        { "clip meter", 0.0f, 3.0f, 6.0f, [] (MeterUnderTest& t)
          {
              auto m = std::make_unique<meters::ClipMeter> (t.reading.source(), t.reading.source(), t.counter.source());
              t.tickOnce = ticker (*m);
              m->setSize (157, 12);
              t.meter = std::move (m);
          } },
        { "limiter bar", 0.0f, 2.0f, 5.0f, [] (MeterUnderTest& t)
          {
              auto m = std::make_unique<meters::BrickwallLimiterGRMeter> (t.reading.source(), t.reading.source(),
                                                                           t.counter.source());
              t.tickOnce = ticker (*m);
              m->setSize (54, 17);
              t.meter = std::move (m);
          } },
        { "gain-reduction limit LED", 0.0f, 1.0f, 0.0f, [] (MeterUnderTest& t)
          {
              auto m = std::make_unique<GRLimitLEDComponent> (t.reading.source());
              t.tickOnce = ticker (*m);
              m->setSize (43, 43);
              t.meter = std::move (m);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MeterUnderTest t;
        // The reading is set before make, so the meter starts at its floor rather than at 0.
        t.reading = c.floor;
        c.make (t);
        auto repaints = laftest::countRepaints (*t.meter);

        // Twenty ticks at the floor, with the counter moving, must cost no painting.
        t.tick (20);
        EXPECT_EQ (*repaints, 0) << "at the floor";

        t.reading = c.steady;
        t.tick (20); // every ramp has settled
        // ASSERT, since if the steady reading never showed the later counts would prove nothing.
        ASSERT_GT (*repaints, 0) << "the new reading is drawn";

        *repaints = 0;
        // Fifty more ticks of an unchanged reading, counted from zero again.
        t.tick (50);
        EXPECT_EQ (*repaints, 0) << "a reading that holds still";

        t.reading = c.changed;
        t.tick (1);
        // Exactly one repaint on the very first tick after the change.
        EXPECT_EQ (*repaints, 1) << "the next change, at once";
    }
}
