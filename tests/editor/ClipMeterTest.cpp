/*
 * Checks the clip meter. The tests cover the film-strip frame a reading selects and a frame drawn
 * in the strip's own aspect, centred in the box. They also check the first tick's step on the
 * value ramp and how the reading falls once the host stops running the processor or the reading
 * freezes. A theme change must swap only the strip, and a missing strip must leave the picture
 * blank. The third source is a counter the fixture advances to stand for a running host.
 */
#include <gtest/gtest.h>

#include "editor/ClipMeter.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "MeterTestSupport.h"

using meters::ClipMeter;
using metertest::tick;

namespace
{
    struct ClipMeterTest : ::testing::Test
    {
        metertest::Value reduction, unused, counter;
        ClipMeter meter { reduction.source(), unused.source(), counter.source() };

        ClipMeterTest()
        {
            meter.setTheme (Globals::bright);
            meter.setSize (315, 24); // as the panel places it
        }

        // Ticks while the host keeps running the processor.
        void tickRunning (int times)
        {
            // Raising the counter before each tick marks the processor as still running, so a
            // steady reading is held rather than let fall.
            for (int i = 0; i < times; ++i)
            {
                *counter.value += 1.0f;
                tick (meter);
            }
        }

        juce::Rectangle<float> stripArea() const
        {
            // The expected area keeps a 319:35 aspect: at the width of 315 its height is about
            // 34.6, centred on y = 12, so it overflows the 24-pixel box at top and bottom.
            const float height = 315.0f * 35.0f / 319.0f;
            return { 0.0f, 12.0f - height * 0.5f, 315.0f, height };
        }
    };
}

TEST_F (ClipMeterTest, AReadingShowsItsFrame)
{
    struct Row
    {
        float db;
        int frame;
    };

    // 99 x (min (dB, 9) / 9)^0.9
    const Row rows[] = { { 20.0f, 99 }, { 9.0f, 99 }, { 4.5f, 53 }, { 1.0f, 14 }, { 0.0f, 0 } };

    // Worked: 4.5 dB gives 99 x 0.5^0.9 ≈ 53.05, frame 53; 1 dB gives 99 x (1/9)^0.9 ≈ 13.7, frame
    // 14; readings above 9 dB all give frame 99.
    for (auto& row : rows)
    {
        SCOPED_TRACE (row.db);
        ClipMeter fresh { reduction.source(), unused.source(), counter.source() };
        reduction = row.db;
        tick (fresh, 3); // a new reading is reached within 3 ticks
        EXPECT_EQ (fresh.frameIndex(), row.frame);
        // The stored value is floored at 0.001, so a 0 dB reading is kept as 0.001.
        EXPECT_FLOAT_EQ (fresh.lastValue, juce::jmax (row.db, 0.001f));
    }
}

TEST_F (ClipMeterTest, PaintsTheFrameWithTheStripsAspectCentred)
{
    reduction = 4.5f;
    tick (meter, 3);
    ASSERT_EQ (meter.frameIndex(), 53);

    const auto expected = metertest::expectedPicture (meter, { meter.frames[53] }, stripArea());
    // The meter must match, pixel for pixel, frame 53 drawn alone into that area.
    EXPECT_EQ (metertest::pixelsDifferentFrom (meter, expected), 0);
}

TEST_F (ClipMeterTest, FirstTickMovesAlong220StepRamp)
{
    reduction = 5.0f;
    tick (meter);
    EXPECT_NEAR (meter.valueRamp.getCurrentValue(), 5.0f * 102.0f / 220.0f, 1.0e-4f) << "one step and a skip of 101";
    tick (meter, 2);
    EXPECT_FLOAT_EQ (meter.valueRamp.getCurrentValue(), 5.0f);
}

TEST_F (ClipMeterTest, ASteadyReadingIsHeldWhileAudioRunsAndFallsOnceItStops)
{
    reduction = 5.0f;
    tickRunning (60);
    EXPECT_FLOAT_EQ (meter.valueRamp.getCurrentValue(), 5.0f);

    tick (meter); // the counter stands still: the host stopped
    // One tick without the counter moving starts the fall; two more bring the ramp to 0 and the
    // frame to 0.
    EXPECT_LT (meter.valueRamp.getCurrentValue(), 5.0f);
    tick (meter, 2);
    EXPECT_FLOAT_EQ (meter.valueRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (meter.frameIndex(), 0);
}

TEST_F (ClipMeterTest, AFrozenReadingFallsOnTheEleventhUnchangedTick)
{
    reduction = 5.0f;
    tick (meter); // the reading changes here; counter and reading then freeze

    // For ten unchanged ticks the target stays at the reading; only the eleventh sets it to 0.
    for (int n = 1; n <= 10; ++n)
    {
        tick (meter);
        ASSERT_GE (meter.valueRamp.getTargetValue(), 5.0f) << "tick " << n;
    }

    tick (meter);
    EXPECT_EQ (meter.valueRamp.getTargetValue(), 0.0f) << "the eleventh tick starts the fall";
    tick (meter, 2);
    EXPECT_FLOAT_EQ (meter.valueRamp.getCurrentValue(), 0.0f);
}

TEST_F (ClipMeterTest, ThemeChangeKeepsTheShownValueAndSwapsOnlyTheStrip)
{
    // Images 73 and 74, each cut into 100 frames, are the strips expected for the bright and the
    // dark theme; the grey theme is expected to use the dark one.
    const auto bright = FilmStrip::cut (EmbeddedImages::get (73), 100);
    const auto dark = FilmStrip::cut (EmbeddedImages::get (74), 100);
    reduction = 4.5f;
    tick (meter, 3);
    const float shown = meter.valueRamp.getCurrentValue();

    for (auto [theme, strip] : { std::pair { Globals::dark, &dark }, { Globals::grey, &dark }, { Globals::bright, &bright } })
    {
        SCOPED_TRACE (theme);
        meter.setTheme (theme);
        EXPECT_EQ (meter.theme, theme);
        ASSERT_EQ (meter.frames.size(), 100);
        // A theme change leaves the ramp and the last value as they were, so only the picture's
        // source changes.
        EXPECT_EQ (meter.valueRamp.getCurrentValue(), shown);
        EXPECT_EQ (meter.lastValue, 4.5f);
        EXPECT_EQ (metertest::pixelsDifferentFrom (meter, metertest::expectedPicture (meter, { (*strip)[53] }, stripArea())), 0);
    }

    // Proves the two strips really differ, without which the swaps above would show nothing.
    EXPECT_GT (laftest::countDifferentPixels (metertest::expectedPicture (meter, { bright[53] }, stripArea()),
                                              metertest::expectedPicture (meter, { dark[53] }, stripArea())),
               500)
        << "the themes' strips differ";
}

TEST_F (ClipMeterTest, AMissingStripDrawsNothing)
{
    reduction = 9.0f;
    tick (meter, 3);

    // An empty image cut into frames and an empty frame list must both leave the picture blank,
    // with no number printed.
    for (auto strip : { FilmStrip::cut (juce::Image(), 100), juce::Array<juce::Image>() })
    {
        meter.frames = strip;
        EXPECT_TRUE (laftest::isBlank (laftest::render (meter)));
    }
}
