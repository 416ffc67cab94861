/*
 * Checks MSlider's knob hit shape: after useKnobHitShape, only a circle around the knob and a band
 * across the lower part of its box take the mouse. Points outside that shape let the parent
 * component receive the click, until hitMode is set back to wholeBounds.
 */
#include <gtest/gtest.h>

#include "editor/MSlider.h"

TEST (MSlider, TakesTheMouseOnlyOnTheKnobCircleAndTheBandBelowIt)
{
    MSlider slider;
    slider.useKnobHitShape();
    slider.setSize (102, 65); // a trim knob's box

    // Circle of radius 25.6 around (51, 19.5); band from y = 39 down.
    struct Row
    {
        int x, y;
        bool hits;
    };

    // (76, 19) lies about 25.005 from the centre and hits, (77, 19) lies 26 away and misses, and
    // (0, 38) is one row above the band.
    const Row rows[] = { { 51, 19, true }, { 51, 0, true }, { 30, 30, true }, { 0, 39, true }, { 101, 64, true },
                         { 0, 0, false }, { 101, 0, false }, { 80, 20, false }, { 76, 19, true }, { 77, 19, false },
                         { 0, 38, false }, { 20, 38, false } };

    for (auto& row : rows)
        EXPECT_EQ (slider.hitTest (row.x, row.y), row.hits) << row.x << ", " << row.y;
}

TEST (MSlider, ClicksOutsideItsShapeReachTheComponentUnderneath)
{
    juce::Component parent;
    parent.setSize (200, 100);
    parent.setVisible (true);
    MSlider slider;
    slider.useKnobHitShape();
    slider.setBounds (10, 10, 102, 65);
    parent.addAndMakeVisible (slider);

    EXPECT_EQ (parent.getComponentAt (10 + 51, 10 + 19), &slider);
    EXPECT_EQ (parent.getComponentAt (10 + 0, 10 + 0), &parent);
    EXPECT_EQ (parent.getComponentAt (10 + 80, 10 + 20), &parent);

    slider.hitMode = MSlider::wholeBounds;
    EXPECT_EQ (parent.getComponentAt (10, 10), &slider);
}
