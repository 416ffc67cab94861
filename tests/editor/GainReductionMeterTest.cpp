/*
 * Tests of the gain-reduction needle meter. needleRamp follows the reading from a metertest::Value
 * source and is mapped to a frame index from 0 to 179. That frame is drawn into drawArea, which
 * keeps the strip's aspect inside the component's bounds. Each test sets the reading, ticks, then
 * compares frameIndex, the ramp or the rendered pixels with pictures made from the same frames.
 */
#include <gtest/gtest.h>

#include "editor/GainReductionMeter.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "MeterTestSupport.h"

using meters::GainReductionMeter;
using metertest::tick;

namespace
{
    struct GainReductionMeterTest : ::testing::Test
    {
        metertest::Value reduction;
        GainReductionMeter meter { reduction.source() };

        GainReductionMeterTest()
        {
            meter.setSize (260, 118); // as the panel places it
        }
    };
}

TEST_F (GainReductionMeterTest, ASteadyReductionShowsItsNeedleFrame)
{
    struct Row
    {
        float db;
        int frame;
    };

    // 179 x (dB / 21.8)^1.02, the end stop from 21.8 dB up
    const Row rows[] = { { 40.0f, 179 }, { 21.8f, 179 }, { 10.0f, 81 }, { 3.0f, 24 }, { 0.0f, 0 }, { -5.0f, 0 } };

    // Worked row: 10 / 21.8 = 0.459, which raised to 1.02 gives 0.452; times 179 that is 80.8,
    // shown as frame 81. 3 dB gives 23.7, so frame 24, and readings at or below 0 stay at frame 0.
    for (auto& row : rows)
    {
        SCOPED_TRACE (row.db);
        // A new meter for each row, so every ramp starts from zero, not from the previous row's
        // reading.
        GainReductionMeter fresh { reduction.source() };
        reduction = row.db;
        tick (fresh, 5); // a new reading is reached within 5 ticks
        EXPECT_EQ (fresh.frameIndex, row.frame);
    }
}

TEST_F (GainReductionMeterTest, PaintsTheChosenNeedleFrameOverTheWholeWidth)
{
    reduction = 10.0f;
    tick (meter, 5);
    ASSERT_EQ (meter.frameIndex, 81);
    EXPECT_EQ (meter.drawArea, juce::Rectangle<float> (0.0f, 0.0f, 260.0f, 118.0f));

    auto expected = metertest::expectedPicture (meter, { meter.needleFrames[81] }, meter.drawArea);
    EXPECT_EQ (metertest::pixelsDifferentFrom (meter, expected), 0);

    // A taller box keeps the needle's aspect, centred.
    meter.setSize (130, 100);
    // Keeping the 260 x 118 aspect at width 130 gives height 59, which is centred in 100 and so
    // starts at 20.5.
    EXPECT_EQ (meter.drawArea.getX(), 0.0f);
    EXPECT_EQ (meter.drawArea.getWidth(), 130.0f);
    EXPECT_NEAR (meter.drawArea.getHeight(), 59.0f, 1.0e-4f);
    EXPECT_NEAR (meter.drawArea.getCentreY(), 50.0f, 1.0e-4f);
}

TEST_F (GainReductionMeterTest, ANewReadingIsReachedWithinFiveTicks)
{
    reduction = 10.0f;
    tick (meter);
    // One tick covers 101 of 441 steps, 10 x 101 / 441 = 2.29 dB. Four ticks reach 404 steps,
    // still short, and the fifth lands on 10.
    EXPECT_NEAR (meter.needleRamp.getCurrentValue(), 10.0f * 101.0f / 441.0f, 1.0e-4f) << "a 441-step ramp";

    tick (meter, 3);
    EXPECT_LT (meter.needleRamp.getCurrentValue(), 10.0f);
    tick (meter);
    EXPECT_FLOAT_EQ (meter.needleRamp.getCurrentValue(), 10.0f);
}

TEST_F (GainReductionMeterTest, BypassedWithASteadySourceTheNeedleReturnsToZeroInFiveTicks)
{
    reduction = 10.0f;
    tick (meter, 10);
    ASSERT_FLOAT_EQ (meter.needleRamp.getCurrentValue(), 10.0f);

    tick (meter, 20);
    EXPECT_FLOAT_EQ (meter.needleRamp.getCurrentValue(), 10.0f) << "not bypassed: a steady reading is held";

    // Once bypassed, the needle falls to 0 over the same five ticks even though the source still
    // reads 10.
    meter.bypassed = 1;
    tick (meter, 4);
    EXPECT_GT (meter.needleRamp.getCurrentValue(), 0.0f);
    tick (meter);
    EXPECT_FLOAT_EQ (meter.needleRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (meter.frameIndex, 0);
}

TEST_F (GainReductionMeterTest, NeedleColourPicksTheStripAndKeepsItsFrameCount)
{
    const auto light = FilmStrip::cut (EmbeddedImages::get (102), 180);
    const auto forBlack = FilmStrip::cut (EmbeddedImages::get (103), 180);
    reduction = 10.0f;
    tick (meter, 5);

    // Colour 0 takes its strip from image 103, and colours 1 and 2 take theirs from image 102.
    // Ending on 0 checks that switching back works.
    for (int colour : { 0, 1, 2, 0 })
    {
        SCOPED_TRACE (colour);
        meter.setNeedleAndColour (colour);
        ASSERT_EQ (meter.needleFrames.size(), 180);
        const auto& strip = colour == 0 ? forBlack : light;
        EXPECT_EQ (metertest::pixelsDifferentFrom (meter, metertest::expectedPicture (meter, { strip[81] }, meter.drawArea)), 0);
    }

    EXPECT_EQ (meter.frameIndex, 81) << "the reading is kept";
}

TEST_F (GainReductionMeterTest, AMissingStripHasNoAreaAndDrawsNothing)
{
    reduction = 10.0f;
    tick (meter, 5);

    // Both an empty image cut into 180 frames and an empty list must leave no draw area after
    // resized() and give a blank picture.
    for (auto strip : { FilmStrip::cut (juce::Image(), 180), juce::Array<juce::Image>() })
    {
        meter.needleFrames = strip;
        meter.resized();
        EXPECT_TRUE (meter.drawArea.isEmpty());
        EXPECT_TRUE (laftest::isBlank (laftest::render (meter)));
    }
}
