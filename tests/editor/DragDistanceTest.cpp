/*
 * Checks DragDistance. The drag distance in pixels scales with the panel's width and never drops
 * below one, even for a zero, negative or NaN width. Applying a distance to a slider raises
 * anything below one to one.
 */
#include <gtest/gtest.h>

#include "editor/DragDistance.h"

#include <limits>

TEST (DragDistance, ScalesWithThePanelAndNeverFallsBelowOnePixel)
{
    struct Row
    {
        float panelWidth, factor, designWidth;
        int pixels;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Row rows[] = {
        { 1167.0f, 2.5f, 144.0f, 180 }, // base size: trunc (1167 x 2.5 x 144 x 0.5 / 1167)
        { 2334.0f, 2.5f, 144.0f, 360 },
        { 1167.0f, 0.9f, 202.0f, 90 },  // 90.9
        { 10.0f, 2.5f, 34.0f, 1 },      // 0.36: a tiny panel
        { 0.0f, 2.5f, 144.0f, 1 },      // not laid out yet
        { -50.0f, 2.5f, 144.0f, 1 },
        { nan, 2.5f, 144.0f, 1 },
    };

    // Doubling the panel width from 1167 to 2334 doubles the distance from 180 to 360.
    for (auto& row : rows)
        EXPECT_EQ (DragDistance::pixels (row.panelWidth, row.factor, row.designWidth), row.pixels) << row.panelWidth;
}

TEST (DragDistance, ASliderNeverGetsLessThanOnePixel)
{
    juce::Slider slider;

    for (auto [asked, set] : { std::pair { 0, 1 }, { -7, 1 }, { 1, 1 }, { 180, 180 } })
    {
        DragDistance::apply (slider, asked);
        // An asked distance of 0 or -7 is set as 1, while 1 and 180 are kept.
        EXPECT_EQ (slider.getMouseDragSensitivity(), set) << asked;
    }
}
