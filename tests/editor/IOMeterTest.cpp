/*
 * Tests for the I/O meter. Each test feeds it level and peak readings through two metertest::Value
 * sources, advances it with tick, and then checks four things: how it maps decibels onto
 * film-strip frames, how it paints, how fast its ramps fall, and when it asks for repaints. Rises
 * show at once. Falls are straight lines over a 220-step ramp down to the -60 dB floor.
 */
#include <gtest/gtest.h>

#include "editor/IOMeter.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "MeterTestSupport.h"

using meters::IOMeter;
using metertest::tick;

namespace
{
    struct IOMeterTest : ::testing::Test
    {
        // These are declared before meter so they are constructed first. The meter is built from
        // their sources.
        metertest::Value level, peak;
        IOMeter meter { level.source(), peak.source() };

        IOMeterTest()
        {
            // Both readings start at -100 dB, below the -60 dB floor, so a fresh meter shows
            // nothing.
            level = -100.0f;
            peak = -100.0f;
            // Each frame is 464 pixels tall, 9 more than this height, so painting overhangs the
            // bounds by 4.5 pixels above and below.
            meter.setSize (34, 455); // as the panel places it
        }
    };
}

TEST_F (IOMeterTest, CutsBothStripsFromTheEmbeddedArtwork)
{
    // 65 level frames give indices 0..64, and 33 peak frames give 0..32, matching the 64 and 31.5
    // factors of the table below.
    ASSERT_EQ (meter.levelFrames.size(), 65);
    ASSERT_EQ (meter.peakFrames.size(), 33);

    for (auto* frames : { &meter.levelFrames, &meter.peakFrames })
        for (auto& frame : *frames)
        {
            EXPECT_EQ (frame.getWidth(), 34);
            EXPECT_EQ (frame.getHeight(), 464);
        }
}

TEST_F (IOMeterTest, HeldLevelAndPeakShowTheirFrames)
{
    struct Row
    {
        float db;
        int levelFrame, peakFrame;
    };

    // level 64 x t^2.2, peak 31.5 x t^1.8, t = (dB + 60) / 60 within 0..1
    const Row rows[] = { { 6.0f, 64, 32 },   { 0.0f, 64, 32 },  { -10.0f, 43, 23 }, { -30.0f, 14, 9 },
                         { -59.0f, 0, 0 },   { -60.0f, 0, 0 },  { -100.0f, 0, 0 } };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.db);
        // Each row gets a new meter because the rows fall from +6 to -100 dB. A shared meter would
        // still be ramping down slowly from the previous row.
        IOMeter fresh { level.source(), peak.source() };
        level = row.db;
        peak = row.db;
        tick (fresh, 3); // held: the display stands at the reading

        EXPECT_EQ (fresh.levelFrameIndex(), row.levelFrame);
        EXPECT_EQ (fresh.peakFrameIndex(), row.peakFrame);
        // lastLevel and lastPeak keep the raw reading, including values above 0 dB or below the
        // floor.
        EXPECT_FLOAT_EQ (fresh.lastLevel, row.db);
        EXPECT_FLOAT_EQ (fresh.lastPeak, row.db);
    }
}

TEST_F (IOMeterTest, PaintsTheLevelFrameWithThePeakFrameOverIt)
{
    level = -10.0f;
    peak = -2.0f;
    tick (meter);

    // y = (455 - 464) x 0.5 = -4.5, so the strip is centred vertically in the component.
    const auto area = juce::Rectangle<float> (0.0f, (455.0f - 464.0f) * 0.5f, 34.0f, 464.0f);
    const auto expected = metertest::expectedPicture (meter, { meter.levelFrames[43], meter.peakFrames[meter.peakFrameIndex()] }, area);
    EXPECT_EQ (metertest::pixelsDifferentFrom (meter, expected), 0);

    const auto levelOnly = metertest::expectedPicture (meter, { meter.levelFrames[43] }, area);
    // More than 20 pixels must change, so the peak frame for -2 dB is not fully transparent over
    // level frame 43.
    EXPECT_GT (laftest::countDifferentPixels (expected, levelOnly), 20) << "the peak marker shows";
}

TEST_F (IOMeterTest, PeakFallsFromZeroToTheFloorInAStraightLineIn110Ticks)
{
    peak = 0.0f;
    tick (meter);
    ASSERT_FLOAT_EQ (meter.peakRamp.getCurrentValue(), 0.0f);

    peak = -100.0f; // the processor's held peaks reset
    // The ramp covers the 60 dB from 0 down to the floor in 220 steps of about 0.273 dB.
    const float step = 60.0f / 220.0f;

    // Two ramp steps per tick, one on the tick the fall starts.
    for (int n = 1; n <= 111; ++n)
    {
        tick (meter);
        // Tick 1 is one step (-0.273). Tick 110 is 219 steps (-59.73). Tick 111 would be 221
        // steps, so it clamps to -60.
        const float expected = juce::jmax (-60.0f, -step * (float) (2 * n - 1));
        ASSERT_NEAR (meter.peakRamp.getCurrentValue(), expected, 1.0e-3f) << "tick " << n;
    }

    // Exact equality: the ramp lands on its target rather than near it.
    EXPECT_EQ (meter.peakRamp.getCurrentValue(), -60.0f);
    EXPECT_EQ (meter.peakFrameIndex(), 0);
}

TEST_F (IOMeterTest, LevelFallsInAStraightLineAndEndsOnFrameZero)
{
    level = -10.0f;
    tick (meter);
    ASSERT_EQ (meter.levelFrameIndex(), 43);

    level = -100.0f;
    const float step = 50.0f / 220.0f; // from -10 to -60 over the 220-step ramp
    float previous = -10.0f;

    // With the peak display on the floor the level takes two steps a tick.
    for (int n = 1; n <= 110; ++n)
    {
        tick (meter);
        const float now = meter.levelRamp.getCurrentValue();
        // Two steps, about 0.455 dB, per tick from the first tick on. So 110 ticks cover the 220
        // steps from -10 to -60.
        ASSERT_NEAR (previous - now, 2.0f * step, 1.0e-3f) << "tick " << n;
        previous = now;
    }

    EXPECT_FLOAT_EQ (meter.levelRamp.getCurrentValue(), -60.0f);
    EXPECT_EQ (meter.levelFrameIndex(), 0);

    tick (meter, 5);
    EXPECT_FLOAT_EQ (meter.levelRamp.getCurrentValue(), -60.0f) << "stays on the floor";
}

TEST_F (IOMeterTest, WhileAPeakIsShownTheLevelFallsHalfAsFast)
{
    level = -10.0f;
    peak = 0.0f; // held by the processor
    tick (meter);

    level = -100.0f;
    tick (meter, 10);
    // Ten single steps: -10 - 10 x 0.227 = -12.27 dB.
    EXPECT_NEAR (meter.levelRamp.getCurrentValue(), -10.0f - 10.0f * 50.0f / 220.0f, 1.0e-3f) << "one step a tick";
    EXPECT_EQ (meter.peakRamp.getCurrentValue(), 0.0f);
}

TEST_F (IOMeterTest, ALevelRiseShowsAtOnceWhileTheFallIsSlow)
{
    level = -40.0f;
    tick (meter);
    EXPECT_FLOAT_EQ (meter.levelRamp.getCurrentValue(), -40.0f);

    level = -3.0f;
    tick (meter);
    EXPECT_FLOAT_EQ (meter.levelRamp.getCurrentValue(), -3.0f);

    level = -40.0f;
    tick (meter);
    // One tick of falling from -3 dB drops less than a decibel, so the reading stays above -4.
    EXPECT_GT (meter.levelRamp.getCurrentValue(), -4.0f);
}

TEST_F (IOMeterTest, RepaintsOnlyWhileSomethingIsAboveTheFloor)
{
    // The returned counter is read through a pointer, so it reflects repaints made after this
    // call.
    auto repaints = laftest::countRepaints (meter);

    tick (meter, 3);
    EXPECT_EQ (*repaints, 0) << "silence asks for no repaint";

    peak = -20.0f;
    tick (meter);
    tick (meter);
    EXPECT_GT (*repaints, 0);
}

TEST_F (IOMeterTest, AMissingStripDrawsNothing)
{
    level = 0.0f;
    peak = 0.0f;
    tick (meter);

    // A strip cut from an invalid image, and an empty array, both count as missing.
    for (auto strip : { FilmStrip::cut (juce::Image(), 65), juce::Array<juce::Image>() })
    {
        meter.levelFrames = strip;
        EXPECT_TRUE (laftest::isBlank (laftest::render (meter))) << "the drawn area follows the level strip";
    }

    // The level strip comes back, and the peak frames are cleared. The level frame alone must
    // still draw.
    meter.levelFrames = FilmStrip::cut (EmbeddedImages::get (84), 65);
    meter.peakFrames.clear();
    EXPECT_FALSE (laftest::isBlank (laftest::render (meter)));
}
