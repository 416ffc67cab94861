// The EQ LED and the ring LED: their frames from state, value and theme, and
// that they repaint only when what they show has changed.

#include <gtest/gtest.h>

#include "laf/CircleLEDComponent.h"
#include "laf/EQLEDComponent.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "LafTestSupport.h"

#include <limits>

namespace
{
    // Cuts an embedded image into `frames` frames and returns one; index must be below frames,
    // since the list is indexed without a check.
    juce::Image frameOf (int image, int frames, int index)
    {
        return FilmStrip::cut (EmbeddedImages::get (image), frames)[index];
    }
}

struct RingCase
{
    // Which ring strip is expected: cyan uses image 67 and red image 68 in the bright theme.
    Globals::CircleColour colour;
    float value;
    int expectedFrame;
};

std::ostream& operator<< (std::ostream& os, const RingCase& c)
{
    return os << (c.colour == Globals::cyan ? "cyan" : "red") << " at " << c.value << " -> frame " << c.expectedFrame;
}

class CircleLED : public ::testing::TestWithParam<RingCase> {};

TEST_P (CircleLED, ShowsTheFrameOfItsValue)
{
    const auto c = GetParam();
    float value = c.value;
    // The lambda captures `value` by reference, so each poll reads whatever the test has stored in
    // it at that moment.
    CircleLEDComponent ring ([&value] { return value; }, Globals::bright, c.colour);
    ring.setBounds (0, 0, 205, 176);

    // Calls the poll directly with timer ID 0 instead of waiting for the message loop.
    ring.timerCallback (0);

    EXPECT_EQ (c.expectedFrame, ring.frameIndex());
    const int image = c.colour == Globals::cyan ? 67 : 68;
    // The whole rendered component is compared with the expected 160-frame strip frame at the
    // origin, allowing a difference of 2 per channel.
    EXPECT_LE (laftest::maxDifference (laftest::render (ring), {}, frameOf (image, 160, c.expectedFrame)), 2);
}

// Expected frames follow 159 * value^exponent, rounded, with exponent 0.99 for cyan and 1.09 for
// red: 159 * 0.5^1.09 is about 74.7, giving 75; out-of-range values clamp and NaN gives 0.
INSTANTIATE_TEST_SUITE_P (LEDs, CircleLED, ::testing::Values (
    RingCase { Globals::cyan, 0.0f, 0 },
    RingCase { Globals::cyan, 1.0f, 159 },
    RingCase { Globals::cyan, 0.5f, 80 },  // 159 * 0.5^0.99
    RingCase { Globals::red, 0.5f, 75 },   // 159 * 0.5^1.09
    RingCase { Globals::red, 1.7f, 159 },
    RingCase { Globals::red, -0.4f, 0 },
    RingCase { Globals::cyan, std::numeric_limits<float>::quiet_NaN(), 0 }));

TEST (CircleLED, StartsAtItsColoursRestingLevelAndPollsEvery30ms)
{
    // Both value functions return 0.3, yet before any poll cyan shows frame 0 and red frame 159,
    // so the starting frame depends only on the colour.
    CircleLEDComponent cyan ([] { return 0.3f; }, Globals::dark, Globals::cyan);
    CircleLEDComponent red ([] { return 0.3f; }, Globals::dark, Globals::red);

    EXPECT_EQ (0, cyan.frameIndex());
    EXPECT_EQ (159, red.frameIndex());
    // Timer ID 0 is the polling timer; its 30 ms interval is set by the constructor.
    EXPECT_EQ (30, cyan.getTimerInterval (0));
    // The theme argument is not used: the bright strip is loaded first.
    EXPECT_EQ (0, laftest::maxDifference (cyan.frames[100], {}, frameOf (67, 160, 100)));
}

TEST (CircleLED, RepaintsOnlyWhenItsLevelChanges)
{
    float value = 0.25f;
    CircleLEDComponent ring ([&value] { return value; }, Globals::bright, Globals::cyan);
    ring.setBounds (0, 0, 205, 176);
    // countRepaints makes the ring visible and resets the counter after attaching, so only
    // repaints from the polls are counted.
    auto repaints = laftest::countRepaints (ring);

    // The first poll moves from the resting frame to the level of 0.25 and repaints once; the next
    // two see the same level and must not repaint.
    ring.timerCallback (0);
    ring.timerCallback (0);
    ring.timerCallback (0);
    EXPECT_EQ (1, *repaints);

    value = 0.75f;
    ring.timerCallback (0);
    EXPECT_EQ (2, *repaints);
}

TEST (CircleLED, ThemeReloadsTheStripWithTheSameFrameCount)
{
    CircleLEDComponent ring ([] { return 0.0f; }, Globals::bright, Globals::red);
    // For a red ring each theme maps to its own strip: dark 70, grey 72, bright 68; every reload
    // must still cut 160 frames.
    const std::pair<Globals::Theme, int> themeAndImage[] = { { Globals::dark, 70 }, { Globals::grey, 72 }, { Globals::bright, 68 } };

    for (auto [theme, image] : themeAndImage)
    {
        ring.setKnobTheme (theme);
        ASSERT_EQ (160, ring.frames.size());
        EXPECT_EQ (0, laftest::maxDifference (ring.frames[159], {}, frameOf (image, 160, 159)));
    }

    // Theme 5 is outside the known themes and must leave the ring drawing nothing rather than
    // indexing a missing strip.
    ring.setKnobTheme (static_cast<Globals::Theme> (5));
    ring.setBounds (0, 0, 205, 176);
    EXPECT_TRUE (laftest::isBlank (laftest::render (ring)));
}

TEST (CircleLED, EmptyValueFunctionIsNeverCalled)
{
    // An empty value function must not be called on a tick; calling an empty std::function would
    // throw std::bad_function_call, and the level stays 0.
    CircleLEDComponent ring ({}, Globals::bright, Globals::cyan);
    ring.timerCallback (0);
    EXPECT_EQ (0.0f, ring.level);
}

TEST (EQLED, ShowsItsStateInTheStripOfItsThemeAndType)
{
    // EQ LED strips have two frames: frame 0 is off and frame 1 is on.
    EQLEDComponent led;
    led.setBounds (0, 0, 79, 79);
    EXPECT_TRUE (laftest::isBlank (laftest::render (led))); // no picture before setup

    // The strip depends on theme and type: grey input EQ is image 79, dark input EQ 77, bright
    // side-chain EQ 76.
    led.setup (Globals::grey, EQLEDComponent::inputEq, EQLEDComponent::on);
    EXPECT_LE (laftest::maxDifference (laftest::render (led), {}, frameOf (79, 2, 1)), 2);

    led.setup (Globals::dark, EQLEDComponent::inputEq, EQLEDComponent::off);
    EXPECT_LE (laftest::maxDifference (laftest::render (led), {}, frameOf (77, 2, 0)), 2);

    led.setup (Globals::bright, EQLEDComponent::sideChainEq, EQLEDComponent::on);
    EXPECT_LE (laftest::maxDifference (laftest::render (led), {}, frameOf (76, 2, 1)), 2);
}

TEST (EQLED, RepeatedSetupKeepsTwoFramesAndRepaintsOnlyOnAChange)
{
    EQLEDComponent led;
    led.setBounds (0, 0, 79, 79);
    auto repaints = laftest::countRepaints (led);

    // Twenty identical setups, as from a repeated UI refresh, must neither add frames beyond 2 nor
    // repaint after the first change.
    for (int tick = 0; tick < 20; ++tick)
        led.setup (Globals::bright, EQLEDComponent::sideChainEq, EQLEDComponent::on);

    EXPECT_EQ (2, led.frames.size());
    EXPECT_EQ (1, *repaints);

    led.setup (Globals::bright, EQLEDComponent::sideChainEq, EQLEDComponent::off);
    EXPECT_EQ (2, *repaints);
}

TEST (EQLED, UnknownThemeOrTypeDrawsNothing)
{
    EQLEDComponent led;
    led.setBounds (0, 0, 79, 79);
    // Theme 3 and type 2 are outside the known values and must both leave the LED blank.
    led.setup (static_cast<Globals::Theme> (3), EQLEDComponent::inputEq, EQLEDComponent::on);
    EXPECT_TRUE (laftest::isBlank (laftest::render (led)));

    led.setup (Globals::dark, static_cast<EQLEDComponent::EQTypes> (2), EQLEDComponent::on);
    EXPECT_TRUE (laftest::isBlank (laftest::render (led)));
}
