/*
 * Checks MeterStrip's static helpers without any meter. frameIndex maps a position through a skew
 * onto a scale of frames, rounds, and clamps into the strip; drawnArea fits a frame's aspect at
 * the full width of an area and centres it vertically; read and readReduction turn non-finite or
 * missing readings into a floor or top. The tables trace rounding, out-of-range positions and
 * scales, and empty strips case by case.
 */
#include <gtest/gtest.h>

#include "editor/MeterStrip.h"
#include "laf/FilmStrip.h"

#include <limits>

using meters::MeterStrip;

TEST (MeterStrip, FrameIndexIsTheSkewedScaleRoundedAndAlwaysInsideTheStrip)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Row
    {
        float t, skew, scale;
        int frames, expected;
    };

    // The second row is 0.25 squared by skew 2, 0.0625, times 64, giving 4; the third maps t = 1
    // to 31.5, which rounds to 32, the last of 33 frames.
    const Row rows[] = {
        { 0.5f, 1.0f, 99.0f, 100, 50 },    // 49.5 rounds away from zero
        { 0.25f, 2.0f, 64.0f, 65, 4 },     // 64 x 0.0625
        { 1.0f, 1.8f, 31.5f, 33, 32 },     // a scale that is not the strip's last index
        { 1.5f, 1.0f, 99.0f, 100, 99 },    // t above 1
        { -0.5f, 1.0f, 99.0f, 100, 0 },    // t below 0
        { nan, 1.0f, 99.0f, 100, 0 },
        { inf, 1.0f, 99.0f, 100, 0 },
        { 1.0f, 1.0f, 500.0f, 100, 99 },   // a scale beyond the strip is clamped
        { 1.0f, 1.0f, -5.0f, 100, 0 },     // and so is a negative one
        { 1.0f, 1.0f, nan, 100, 0 },
        { 1.0f, 1.0f, 99.0f, 0, 0 },       // no frames at all
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.t) + " " + juce::String (row.scale) + " " + juce::String (row.frames));
        EXPECT_EQ (MeterStrip::frameIndex (row.t, row.skew, row.scale, row.frames), row.expected);
    }

    // Without a scale, the strip's last index serves as one, so t = 1 gives 99 of 100 frames.
    EXPECT_EQ (MeterStrip::frameIndex (1.0f, 0.9f, 100), 99) << "the whole strip's scale";
}

TEST (MeterStrip, DrawnAreaIsFullWidthWithTheFramesAspectCentred)
{
    // A 20 by 40 image cut in two gives two square 20 by 20 frames.
    juce::Image strip (juce::Image::ARGB, 20, 40, true); // two 20 x 20 frames
    const auto frames = FilmStrip::cut (strip, 2);

    // A square at width 10 in a 30-high area is 10 high at y = (30 - 10) / 2 = 10; at width 40 in
    // a 20-high area it is 40 high at y = -10, overflowing top and bottom.
    EXPECT_EQ (MeterStrip::drawnArea ({ 0.0f, 0.0f, 10.0f, 30.0f }, frames), juce::Rectangle<float> (0.0f, 10.0f, 10.0f, 10.0f));
    EXPECT_EQ (MeterStrip::drawnArea ({ 0.0f, 0.0f, 40.0f, 20.0f }, frames), juce::Rectangle<float> (0.0f, -10.0f, 40.0f, 40.0f));

    // A null image and an empty frame list both give an empty area.
    for (const auto& missing : { FilmStrip::cut (juce::Image(), 2), juce::Array<juce::Image>() })
        EXPECT_TRUE (MeterStrip::drawnArea ({ 0.0f, 0.0f, 10.0f, 30.0f }, missing).isEmpty());
}

TEST (MeterStrip, ReadingsReplaceNonFiniteValuesAndKeepFiniteOnes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Builds a source that always returns v.
    auto source = [] (float v) { return std::function<float()> ([v] { return v; }); };

    EXPECT_EQ (MeterStrip::read (source (nan), -100.0f, 0.0f), -100.0f);
    EXPECT_EQ (MeterStrip::read (source (-inf), -100.0f, 0.0f), -100.0f);
    EXPECT_EQ (MeterStrip::read (source (inf), -100.0f, 0.0f), 0.0f);
    EXPECT_EQ (MeterStrip::read (source (6.5f), -100.0f, 0.0f), 6.5f) << "finite values pass, even above the top";
    EXPECT_EQ (MeterStrip::read ({}, -100.0f, 0.0f), -100.0f) << "a missing source reads as the floor";

    // Reductions below 0.001 are raised to it, NaN reads as 0.001, and +infinity reads as the
    // given top of 9.
    EXPECT_EQ (MeterStrip::readReduction (source (-3.0f), 9.0f), 0.001f);
    EXPECT_EQ (MeterStrip::readReduction (source (0.0009f), 9.0f), 0.001f);
    EXPECT_EQ (MeterStrip::readReduction (source (0.002f), 9.0f), 0.002f);
    EXPECT_EQ (MeterStrip::readReduction (source (nan), 9.0f), 0.001f);
    EXPECT_EQ (MeterStrip::readReduction (source (inf), 9.0f), 9.0f);
}
