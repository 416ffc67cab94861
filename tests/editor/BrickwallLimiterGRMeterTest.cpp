/*
 * Checks the brickwall limiter's gain-reduction meter. A reading must become a film-strip frame
 * and a one-decimal label, and the bar must be drawn over the whole box with the number printed on
 * top. Only the first of its three value sources may be read, the first tick must move the value
 * ramp a set distance, and the number must still show without a strip. The fixture feeds the meter
 * through metertest::Value sources and sizes it as on the panel.
 */
#include <gtest/gtest.h>

#include "editor/BrickwallLimiterGRMeter.h"
#include "laf/FilmStrip.h"
#include "MeterTestSupport.h"

using meters::BrickwallLimiterGRMeter;
using metertest::tick;

namespace
{
    struct BrickwallLimiterGRMeterTest : ::testing::Test
    {
        metertest::Value reduction, second, third;
        BrickwallLimiterGRMeter meter { reduction.source(), second.source(), third.source() };

        BrickwallLimiterGRMeterTest()
        {
            meter.setSize (109, 34); // as the panel places it
        }

        // Green text pixels in the meter's picture.
        int textPixels()
        {
            const auto image = laftest::render (meter);
            int count = 0;
            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                {
                    const auto c = image.getPixelAt (x, y);
                    // The label's text is taken as strongly green pixels with little red and blue,
                    // using thresholds of 150 and 120.
                    count += (c.getGreen() > 150 && c.getRed() < 120 && c.getBlue() < 120) ? 1 : 0;
                }
            return count;
        }
    };
}

TEST_F (BrickwallLimiterGRMeterTest, AReadingShowsItsFrameAndItsValue)
{
    struct Row
    {
        float db;
        int frame;
        const char* text;
    };

    // 98 x (min (dB, 12) / 12)^0.9, and the value with one decimal
    const Row rows[] = { { 12.3f, 98, "12.3" }, { 12.0f, 98, "12.0" }, { 6.0f, 53, "6.0" }, { 0.3f, 4, "0.3" }, { 0.0f, 0, "0.0" } };

    // Worked: 6 dB gives 98 x 0.5^0.9 ≈ 52.5, shown as frame 53, while 12.3 dB is capped at 12 for
    // the frame but still printed as 12.3.
    for (auto& row : rows)
    {
        SCOPED_TRACE (row.db);
        // Each row gets a fresh meter, so its ramp starts at rest rather than where the previous
        // row left it.
        BrickwallLimiterGRMeter fresh { reduction.source(), second.source(), third.source() };
        reduction = row.db;
        // Three ticks bring the ramp to its target, as the ramp test below shows.
        tick (fresh, 3);
        EXPECT_EQ (fresh.frameIndex(), row.frame);
        EXPECT_EQ (fresh.valueText(), juce::String (row.text));
    }
}

TEST_F (BrickwallLimiterGRMeterTest, PaintsTheBarStretchedOverTheWholeBoxWithTheNumberOverIt)
{
    reduction = 6.0f;
    tick (meter, 3);

    const auto bar = metertest::expectedPicture (meter, { meter.frames[53] }, { 0.0f, 0.0f, 109.0f, 34.0f });
    const auto drawn = laftest::render (meter);
    const int differences = laftest::countDifferentPixels (drawn, bar, 2);
    // Against the frame drawn alone, the printed number must change more than 30 pixels, yet fewer
    // than a third of the 109 x 34 box.
    EXPECT_GT (differences, 30) << "the number is printed over the bar";
    EXPECT_LT (differences, 109 * 34 / 3) << "elsewhere the bar is the frame";
    EXPECT_GT (textPixels(), 30);
}

TEST_F (BrickwallLimiterGRMeterTest, OnlyTheFirstSourceIsRead)
{
    int calls[3] = {};
    BrickwallLimiterGRMeter counted { [&] { ++calls[0]; return 3.0f; }, [&] { ++calls[1]; return 0.0f; },
                                      [&] { ++calls[2]; return 0.0f; } };
    tick (counted, 4);
    EXPECT_EQ (calls[0], 4);
    // The second and third sources must never be called.
    EXPECT_EQ (calls[1] + calls[2], 0);
}

TEST_F (BrickwallLimiterGRMeterTest, FirstTickMovesAlong220StepRamp)
{
    reduction = 6.0f;
    tick (meter);
    // After one tick the ramp has covered 101 of its 220 steps toward 6 dB; two more ticks reach
    // the target.
    EXPECT_NEAR (meter.valueRamp.getCurrentValue(), 6.0f * 101.0f / 220.0f, 1.0e-4f);
    tick (meter, 2);
    EXPECT_FLOAT_EQ (meter.valueRamp.getCurrentValue(), 6.0f);
}

TEST_F (BrickwallLimiterGRMeterTest, AMissingStripStillPrintsTheValue)
{
    reduction = 6.0f;
    tick (meter, 3);
    // A strip cut from an empty image, then no frames at all: the number must be printed in either
    // case.
    meter.frames = FilmStrip::cut (juce::Image(), 99);
    EXPECT_GT (textPixels(), 30);
    meter.frames.clear();
    EXPECT_GT (textPixels(), 30);
}
