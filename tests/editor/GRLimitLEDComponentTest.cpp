/*
 * Tests of the LED that lights from the gain-reduction limit reading: after each tick its picture
 * must equal its two film-strip frames composed by hand, either the dark frame alone or the lit
 * frame laid over it at the glow ramp's value. A metertest::Value feeds the LED through its
 * source, so each test sets the reading, ticks, then checks glowRamp, frames or the rendered
 * pixels.
 */
#include <gtest/gtest.h>

#include "editor/GRLimitLEDComponent.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "MeterTestSupport.h"

using metertest::tick;

namespace
{
    struct GRLimitLEDTest : ::testing::Test
    {
        metertest::Value limit;
        GRLimitLEDComponent led { limit.source() };

        GRLimitLEDTest()
        {
            led.setSize (87, 87); // as the panel places it
        }

        // The LED's full 87 x 87 bounds, the rectangle every expected picture is composed in.
        const juce::Rectangle<float> area { 0.0f, 0.0f, 87.0f, 87.0f };
    };
}

TEST_F (GRLimitLEDTest, StartsBrightAndDark)
{
    EXPECT_EQ (led.theme, Globals::bright);
    ASSERT_EQ (led.frames.size(), 2);
    tick (led);
    EXPECT_EQ (metertest::pixelsDifferentFrom (led, metertest::expectedPicture (led, { led.frames[0] }, area)), 0);
}

TEST_F (GRLimitLEDTest, LightsAtOnceAndFadesOverFiveTicks)
{
    limit = 1.0f;
    tick (led);
    EXPECT_EQ (led.glowRamp.getCurrentValue(), 1.0f);
    EXPECT_EQ (metertest::pixelsDifferentFrom (led, metertest::expectedPicture (led, { led.frames[0], led.frames[1] }, area)), 0);

    // From a glow of 1, one tick of the 441-step fall leaves 1 - 101/441, about 0.771; four ticks
    // reach 1 - 404/441, about 0.084, still lit, and the fifth lands on 0.
    limit = 0.0f;
    tick (led);
    EXPECT_NEAR (led.glowRamp.getCurrentValue(), 1.0f - 101.0f / 441.0f, 1.0e-4f) << "a 441-step ramp";
    const auto halfway = laftest::render (led);
    // Differing by over 50 pixels from both the dark and the fully lit picture shows the
    // half-faded one is a real blend.
    EXPECT_GT (laftest::countDifferentPixels (halfway, metertest::expectedPicture (led, { led.frames[0] }, area)), 50);
    EXPECT_GT (laftest::countDifferentPixels (halfway, metertest::expectedPicture (led, { led.frames[0], led.frames[1] }, area)), 50);

    tick (led, 3);
    EXPECT_GT (led.glowRamp.getCurrentValue(), 0.0f);
    tick (led);
    EXPECT_EQ (led.glowRamp.getCurrentValue(), 0.0f);
    EXPECT_EQ (metertest::pixelsDifferentFrom (led, metertest::expectedPicture (led, { led.frames[0] }, area)), 0);
}

TEST_F (GRLimitLEDTest, ThemeChangeKeepsTheGlowAndSwapsOnlyTheStrip)
{
    limit = 1.0f;
    tick (led);
    // Lighting and then two falling ticks leave the glow at 1 - 202/441, about 0.542, so a kept
    // glow cannot be mistaken for either end.
    limit = 0.0f;
    tick (led, 2);
    const float glow = led.glowRamp.getCurrentValue();
    juce::Image pictures[3];

    // Each theme is paired with the embedded image its strip must now come from. Bright comes last
    // so the LED ends as it started, and pictures is indexed by the theme value.
    for (auto [theme, image] : { std::pair { Globals::dark, 82 }, { Globals::grey, 83 }, { Globals::bright, 81 } })
    {
        SCOPED_TRACE (theme);
        led.setTheme (theme);
        EXPECT_EQ (led.theme, theme);
        EXPECT_EQ (led.glowRamp.getCurrentValue(), glow);

        ASSERT_EQ (led.frames.size(), 2);
        const auto strip = FilmStrip::cut (EmbeddedImages::get (image), 2);
        auto expected = metertest::expectedPicture (led, { strip[0] }, area);
        {
            juce::Graphics g (expected);
            g.setOpacity (glow);
            g.drawImage (strip[1], area, juce::RectanglePlacement::stretchToFit);
        }
        pictures[theme] = laftest::render (led);
        // A tolerance of 2 absorbs rounding between the LED's own drawing and this hand-made
        // overlay.
        EXPECT_EQ (laftest::countDifferentPixels (pictures[theme], expected, 2), 0) << "drawn from image " << image;
    }

    EXPECT_GT (laftest::countDifferentPixels (pictures[0], pictures[1]), 100);
    EXPECT_GT (laftest::countDifferentPixels (pictures[1], pictures[2]), 100);
}

TEST_F (GRLimitLEDTest, AMissingStripDrawsNothing)
{
    limit = 1.0f;
    tick (led);

    // An empty image cut into two frames and an empty frame list must both leave the lit LED
    // blank.
    for (auto strip : { FilmStrip::cut (juce::Image(), 2), juce::Array<juce::Image>() })
    {
        led.frames = strip;
        EXPECT_TRUE (laftest::isBlank (laftest::render (led)));
    }
}
