// Cutting film strips and choosing frames, including the inputs that must
// never index outside a strip: missing images, empty strips, wild values.

#include <gtest/gtest.h>

#include "laf/FilmStrip.h"
#include "LafTestSupport.h"

#include <limits>

namespace
{
    // A strip whose frame i is filled with grey level 10 * (i + 1).
    juce::Image numberedStrip (int width, int frameHeight, int frames, int spareRows = 0)
    {
        // The strip is frameHeight * frames rows plus spareRows rows, cleared to transparent, so
        // spare rows at the bottom belong to no frame and stay empty; numberedStrip (44, 19, 3, 1)
        // gives 44 x 58.
        juce::Image image (juce::Image::ARGB, width, frameHeight * frames + spareRows, true);
        juce::Graphics g (image);
        for (int i = 0; i < frames; ++i)
        {
            // Frame i gets grey 10 * (i + 1) out of 255, so its red channel reads back as 10, 20,
            // 30 and so on, and each frame can be told apart by one pixel.
            g.setColour (juce::Colour::greyLevel ((float) (10 * (i + 1)) / 255.0f));
            g.fillRect (0, i * frameHeight, width, frameHeight);
        }
        return image;
    }

    int greyOf (const juce::Image& frame)
    {
        // A grey fill has equal red, green and blue, so the red channel of the top-left pixel
        // alone identifies the frame.
        return frame.getPixelAt (0, 0).getRed();
    }
}

TEST (FilmStrip, CutsEqualFramesTopToBottomAndLeavesSpareRowsUnused)
{
    // 58 rows over 3 frames gives 19 rows each with 1 left over; the test expects that row to be
    // dropped rather than spread over the frames.
    auto strip = numberedStrip (44, 19, 3, 1); // 44 x 58
    auto frames = FilmStrip::cut (strip, 3);

    ASSERT_EQ (3, frames.size());
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (44, frames[i].getWidth());
        EXPECT_EQ (19, frames[i].getHeight());
        // Grey 10, 20, 30 in order proves frames are cut from the top of the strip downwards.
        EXPECT_EQ (10 * (i + 1), greyOf (frames[i]));
    }
}

TEST (FilmStrip, MissingImageGivesTheFrameCountOfNullFramesAndNoFramesBelowOne)
{
    // A null image still yields the requested number of frames, all null, so callers that index by
    // frame number stay inside the list.
    auto frames = FilmStrip::cut ({}, 160);
    ASSERT_EQ (160, frames.size());
    EXPECT_FALSE (frames[0].isValid());

    // A count of zero or below gives an empty list rather than a division by zero or a negative
    // size.
    EXPECT_TRUE (FilmStrip::cut (numberedStrip (4, 4, 2), 0).isEmpty());
    EXPECT_TRUE (FilmStrip::cut (numberedStrip (4, 4, 2), -3).isEmpty());

    // More frames than rows: frame height 0, nothing to show, nothing to divide by.
    auto tooMany = FilmStrip::cut (numberedStrip (4, 1, 2), 5);
    // Two 1-row frames make a 2-row strip; 2 / 5 gives frame height 0, so every frame is null, yet
    // the list still has 5 entries.
    ASSERT_EQ (5, tooMany.size());
    EXPECT_FALSE (tooMany[4].isValid());
    // With zero-height frames aspectRatio returns 0 instead of dividing by the height.
    EXPECT_EQ (0.0f, FilmStrip::aspectRatio (tooMany));
}

struct ProportionCase
{
    int frames;
    float proportion;
    int expected;
};

std::ostream& operator<< (std::ostream& os, const ProportionCase& c)
{
    return os << c.frames << " frames at " << c.proportion << " -> " << c.expected;
}

class FrameForProportion : public ::testing::TestWithParam<ProportionCase> {};

// Expected frame is proportion * (frames - 1) rounded half away from zero, clamped to the first
// and last frame; e.g. 160 frames at 0.4 gives 159 * 0.4 = 63.6, so 64.
TEST_P (FrameForProportion, RoundsHalfAwayFromZeroAndClamps)
{
    auto c = GetParam();
    EXPECT_EQ (c.expected, FilmStrip::frameForProportion (c.frames, c.proportion));
}

// Note that NaN and even positive infinity give frame 0, while a finite 1.7 clamps to the last
// frame, 159; zero or one frame always gives 0.
INSTANTIATE_TEST_SUITE_P (FilmStrip, FrameForProportion, ::testing::Values (
    ProportionCase { 160, 0.0f, 0 },
    ProportionCase { 160, 1.0f, 159 },
    ProportionCase { 160, 0.5f, 80 },   // 79.5 rounds up
    ProportionCase { 160, 0.4f, 64 },   // 63.6
    ProportionCase { 140, 0.5f, 70 },   // 69.5
    ProportionCase { 5, 0.375f, 2 },    // exactly 1.5
    ProportionCase { 160, 1.7f, 159 },
    ProportionCase { 160, -0.3f, 0 },
    ProportionCase { 160, std::numeric_limits<float>::quiet_NaN(), 0 },
    ProportionCase { 160, std::numeric_limits<float>::infinity(), 0 },
    ProportionCase { 0, 0.5f, 0 },
    ProportionCase { 1, 0.9f, 0 }));

struct ValueCase
{
    int frames;
    double value;
    int expected;
};

std::ostream& operator<< (std::ostream& os, const ValueCase& c)
{
    return os << c.frames << " frames at value " << c.value << " -> " << c.expected;
}

class FrameForValue : public ::testing::TestWithParam<ValueCase> {};

// The value is truncated, not rounded, then clamped: 2.9 gives 2, 7.0 and 1.0e300 give the last
// frame 2, and NaN or negative values give 0.
TEST_P (FrameForValue, TruncatesAndClamps)
{
    auto c = GetParam();
    EXPECT_EQ (c.expected, FilmStrip::frameForValue (c.frames, c.value));
}

INSTANTIATE_TEST_SUITE_P (FilmStrip, FrameForValue, ::testing::Values (
    ValueCase { 3, 2.9, 2 },
    ValueCase { 3, 0.99, 0 },
    ValueCase { 5, 4.0, 4 },
    ValueCase { 3, 7.0, 2 },
    ValueCase { 3, -1.5, 0 },
    ValueCase { 3, 1.0e300, 2 },
    ValueCase { 3, std::numeric_limits<double>::quiet_NaN(), 0 },
    ValueCase { 0, 1.0, 0 }));

TEST (FilmStrip, DrawStretchesTheClampedFrameAndDrawsNothingWithoutAStrip)
{
    auto frames = FilmStrip::cut (numberedStrip (4, 4, 3), 3);
    // The target is twice the 4 x 4 frame size, so drawing must stretch the frame.
    juce::Image target (juce::Image::ARGB, 8, 8, true);

    {
        juce::Graphics g (target);
        // Index 17 is past the last of 3 frames and is clamped to frame 2, whose grey is 30; the
        // centre pixel is read within 2 to allow for resampling.
        FilmStrip::draw (g, frames, 17, { 0.0f, 0.0f, 8.0f, 8.0f });
    }
    EXPECT_NEAR (30, target.getPixelAt (4, 4).getRed(), 2);

    juce::Image untouched (juce::Image::ARGB, 8, 8, true);
    {
        juce::Graphics g (untouched);
        // Each of the four calls below must draw nothing: no frames, only null frames, an empty
        // rectangle and a rectangle with a NaN position.
        FilmStrip::draw (g, {}, 0, { 0.0f, 0.0f, 8.0f, 8.0f });
        FilmStrip::draw (g, FilmStrip::cut ({}, 3), 1, { 0.0f, 0.0f, 8.0f, 8.0f });
        FilmStrip::draw (g, frames, 1, {});
        FilmStrip::draw (g, frames, 1, { std::numeric_limits<float>::quiet_NaN(), 0.0f, 8.0f, 8.0f });
    }
    EXPECT_TRUE (laftest::isBlank (untouched));
}
