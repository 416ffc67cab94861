// What only keeps the window's picture current (the panel's 30 ms tick, the
// meters, the LEDs and the preset bar's dot) ticks on the window's display
// clock at the panel's intervals, never on timers of its own, and only while
// the window can be seen.

#include "EditorWindowTestSupport.h"

#include <typeinfo>

namespace
{
    // What the displays last read from the processor.
    struct Readings
    {
        float level, gainReduction, clip, limiter, limit;
        juce::String readout;

        bool operator== (const Readings& o) const
        {
            return level == o.level && gainReduction == o.gainReduction && clip == o.clip && limiter == o.limiter
                && limit == o.limit && readout == o.readout;
        }
    };

    Readings readingsOf (K27GUI& gui)
    {
        return { gui.inputMeterLeft.lastLevel, gui.gainReductionMeter.lastValue, gui.clipMeter.lastValue,
                 gui.limiterMeter.lastValue, gui.grLimitLed.lastValue, gui.clipReadoutLabel.getText() };
    }

    void publish (PluginProcessor& p, float db)
    {
        p.inRmsLeft = db;
        p.gainReductionDb = -db / 4.0f;
        p.clipperGainReduction = -db / 8.0f;
        p.limiterGainReduction = -db / 10.0f;
        p.grLimitReached = db > -15.0f ? 1 : 0;
    }
}

TEST_F (EditorWindowTest, TheDisplaysTickOnTheDisplayClockAtThePanelsIntervals)
{
    auto& gui = openEditor().gui;

    struct Case { juce::MultiTimer* display; int intervalMs; const char* what; };
    const Case cases[] = {
        { &gui, 30, "the panel's tick" },
        { &gui.inputMeterLeft, 40, "input meter left" }, { &gui.inputMeterRight, 40, "input meter right" },
        { &gui.outputMeterLeft, 40, "output meter left" }, { &gui.outputMeterRight, 40, "output meter right" },
        { &gui.gainReductionMeter, 30, "gain-reduction meter" }, { &gui.clipMeter, 40, "clip meter" },
        { &gui.limiterMeter, 40, "limiter meter" }, { &gui.grLimitLed, 40, "limit LED" },
        { &gui.thresholdRingLed, 30, "threshold ring" }, { &gui.o2RingLed, 30, "O2 ring" },
        { &gui.presetBar, 1000, "preset bar's dot" },
    };

    for (auto& c : cases)
        EXPECT_EQ (gui.displayClock.intervalOf (*c.display), c.intervalMs) << c.what;

    // No child of the panel wakes the program with a timer of its own.
    for (auto* child : gui.getChildren())
    {
        if (auto* timer = dynamic_cast<juce::MultiTimer*> (child))
        {
            EXPECT_FALSE (timer->isTimerRunning (0)) << child->getName() << " " << typeid (*child).name();
        }
    }
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::panelTimer));
}

TEST_F (EditorWindowTest, HidingTheWindowStopsItsDisplaysAndShowingStartsThemAgain)
{
    struct Way
    {
        const char* what;
        std::function<void (juce::Component& hide, bool visible)> set;
    };

    const Way ways[] = {
        { "the window itself", [] (juce::Component& c, bool visible) { c.setVisible (visible); } },
        { "the host's window around it", [] (juce::Component& c, bool visible) { c.getParentComponent()->setVisible (visible); } },
    };

    for (auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        auto& e = openEditor();
        juce::Component host;
        host.setSize (e.getWidth(), e.getHeight());
        host.addAndMakeVisible (e);
        host.addToDesktop (0);
        host.setVisible (true);

        // Two frames a second apart: every display is due on each, and the
        // readouts follow the meters they read.
        double now = 0.0;
        auto frames = [&]
        {
            for (int i = 0; i < 2; ++i)
                e.gui.displayClock.advance (now += 1000.0);
        };

        ASSERT_FALSE (e.gui.displayClock.isRunning()) << "nothing ticks before the first look";
        tick (e);
        ASSERT_TRUE (e.gui.displayClock.isRunning());

        publish (*processor, -24.0f);
        frames();
        const auto shown = readingsOf (e.gui);
        EXPECT_EQ (shown.level, -24.0f);
        EXPECT_EQ (shown.clip, 3.0f);
        EXPECT_EQ (shown.readout, "3.0");

        way.set (e, false);
        tick (e);
        EXPECT_FALSE (e.gui.displayClock.isRunning());
        publish (*processor, -12.0f);
        frames();
        EXPECT_TRUE (readingsOf (e.gui) == shown) << "hidden, nothing moves";

        // The host still learns of an editor-only change.
        processor->infoDumpPending = true;
        tick (e);
        EXPECT_FALSE (processor->infoDumpPending.load());

        way.set (e, true);
        tick (e);
        EXPECT_TRUE (e.gui.displayClock.isRunning());
        frames();
        EXPECT_EQ (readingsOf (e.gui).level, -12.0f);
        EXPECT_EQ (readingsOf (e.gui).limit, 1.0f);
        EXPECT_EQ (readingsOf (e.gui).readout, "1.5");

        host.removeChildComponent (&e);
        closeEditor();
    }
}
