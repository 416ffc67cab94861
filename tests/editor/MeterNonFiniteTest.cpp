// No value a source can return drives a meter into a NaN, an index outside
// its strip or a crash: NaN and -infinity read as the meter's floor, +infinity as the
// top of its scale.

#include <gtest/gtest.h>

#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/ClipMeter.h"
#include "editor/GRLimitLEDComponent.h"
#include "editor/GainReductionMeter.h"
#include "editor/IOMeter.h"
#include "MeterTestSupport.h"

#include <cmath>
#include <limits>

using metertest::tick;

namespace
{
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();

    // One source value and what a meter is expected to settle on for it.
    struct Row
    {
        float source;
        float shown;  // ramp value once settled
        int frame;    // frame drawn
    };
}

TEST (MeterNonFinite, IOMeterReadsNanAndMinusInfinityAsSilenceAndInfinityAsFullScale)
{
    // NaN and -infinity settle at -60 on frame 0; +infinity at 0 on frame 64, the last of the 65
    // level frames, with the peak on 32, the last of 33.
    const Row rows[] = { { notANumber, -60.0f, 0 }, { -infinity, -60.0f, 0 }, { infinity, 0.0f, 64 } };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.source);
        metertest::Value value;
        value = row.source;
        meters::IOMeter meter { value.source(), value.source() };
        meter.setSize (34, 455);
        // Three ticks are expected to be enough for every ramp to settle on these values.
        tick (meter, 3);

        // lastLevel is checked exactly: -100 for the floor rows, 0 for the top.
        EXPECT_EQ (meter.lastLevel, row.frame == 0 ? -100.0f : 0.0f);
        EXPECT_EQ (meter.levelRamp.getCurrentValue(), row.shown);
        EXPECT_EQ (meter.peakRamp.getCurrentValue(), row.shown);
        EXPECT_EQ (meter.levelFrameIndex(), row.frame);
        EXPECT_EQ (meter.peakFrameIndex(), row.frame == 0 ? 0 : 32);
    }
}

TEST (MeterNonFinite, ReductionMetersReadNanAsTheirFloorAndInfinityAsTheirTop)
{
    // 0.001 is the reduction meters' floor, the same minimum readReduction gives in the strip
    // tests.
    for (auto& row : { Row { notANumber, 0.001f, 0 }, Row { -infinity, 0.001f, 0 }, Row { infinity, 1.0f, 1 } })
    {
        SCOPED_TRACE (row.source);
        metertest::Value value, counter;
        value = row.source;
        // The counter source gets the non-finite value too, so it is exercised along with the
        // reading.
        counter = row.source;

        meters::GainReductionMeter needle { value.source() };
        meters::ClipMeter clip { value.source(), value.source(), counter.source() };
        // The limiter's third source is fed the reading itself rather than a counter.
        meters::BrickwallLimiterGRMeter limiter { value.source(), value.source(), value.source() };
        tick (needle, 6);
        tick (clip, 4);
        tick (limiter, 4);

        const bool top = row.frame == 1;
        // Tops expected: needle 21.8 on frame 179, clip 9.0 on frame 99, limiter 12.0 on frame 98,
        // each frame the last index below the bounds the wild-sequence test checks.
        EXPECT_EQ (needle.lastValue, top ? 21.8f : 0.001f);
        EXPECT_EQ (needle.needleRamp.getCurrentValue(), top ? 21.8f : 0.001f);
        EXPECT_EQ (needle.frameIndex, top ? 179 : 0);
        EXPECT_EQ (clip.valueRamp.getCurrentValue(), top ? 9.0f : 0.001f);
        EXPECT_EQ (clip.frameIndex(), top ? 99 : 0);
        EXPECT_EQ (limiter.valueRamp.getCurrentValue(), top ? 12.0f : 0.001f);
        EXPECT_EQ (limiter.frameIndex(), top ? 98 : 0);
        // The limiter's text shows one decimal, so its floor of 0.001 reads 0.0.
        EXPECT_EQ (limiter.valueText(), top ? "12.0" : "0.0");
    }
}

TEST (MeterNonFinite, LimitLEDReadsNanAsDarkAndInfinityAsLit)
{
    // The two finite extremes must land the same way as the infinities: the largest negative dark,
    // the largest positive lit.
    for (auto& row : { Row { notANumber, 0.0f, 0 }, Row { -infinity, 0.0f, 0 }, Row { infinity, 1.0f, 1 }, Row { -big, 0.0f, 0 }, Row { big, 1.0f, 1 } })
    {
        SCOPED_TRACE (row.source);
        metertest::Value value;
        value = row.source;
        GRLimitLEDComponent led { value.source() };
        tick (led, 6);
        EXPECT_EQ (led.glowRamp.getCurrentValue(), row.shown);
    }
}

TEST (MeterNonFinite, WildSequencesKeepEveryMeterFiniteAndInsideItsStrip)
{
    // The sequence mixes finite extremes, infinities, NaN, a denormal and zero, and runs three
    // rounds so each ramp meets every value starting from different earlier ones.
    const float sequence[] = { big, -big, notANumber, infinity, -infinity, 1.0e-45f, 0.0f, big, notANumber, -big, big, 3.0f, -infinity, infinity, -big };
    metertest::Value value, counter;
    value = 0.0f;

    meters::IOMeter io { value.source(), value.source() };
    meters::GainReductionMeter needle { value.source() };
    meters::ClipMeter clip { value.source(), value.source(), counter.source() };
    meters::BrickwallLimiterGRMeter limiter { value.source(), value.source(), value.source() };
    GRLimitLEDComponent led { value.source() };

    juce::Component* all[] = { &io, &needle, &clip, &limiter, &led };
    // One common size for all five; only the bounds checks below matter here.
    for (auto* c : all)
        c->setSize (100, 60);

    for (int round = 0; round < 3; ++round)
        for (float v : sequence)
        {
            value = v;
            counter = v;
            for (auto* c : all)
                dynamic_cast<juce::MultiTimer*> (c)->timerCallback (0);

            // ASSERT stops at the first non-finite ramp, and the message names the value just fed.
            for (float shown : { io.levelRamp.getCurrentValue(), io.peakRamp.getCurrentValue(), needle.needleRamp.getCurrentValue(),
                                 clip.valueRamp.getCurrentValue(), limiter.valueRamp.getCurrentValue(), led.glowRamp.getCurrentValue() })
                ASSERT_TRUE (std::isfinite (shown)) << "after " << v;

            // isPositiveAndBelow (x, n) holds for 0 <= x < n, and each n is that strip's frame
            // count.
            ASSERT_TRUE (juce::isPositiveAndBelow (io.levelFrameIndex(), 65));
            ASSERT_TRUE (juce::isPositiveAndBelow (io.peakFrameIndex(), 33));
            ASSERT_TRUE (juce::isPositiveAndBelow (needle.frameIndex, 180));
            ASSERT_TRUE (juce::isPositiveAndBelow (clip.frameIndex(), 100));
            ASSERT_TRUE (juce::isPositiveAndBelow (limiter.frameIndex(), 99));

            // Rendering after every step makes each paint run with the values just set.
            for (auto* c : all)
                laftest::render (*c);
        }
}
