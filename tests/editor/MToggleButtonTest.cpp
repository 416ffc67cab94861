/*
 * Checks that MToggleButton accepts clicks only inside a hit area given as fractions of its
 * bounds, chosen per look type by hitAreaForType, and that clicks outside it reach the parent
 * component. A button with no hit area set takes clicks on its whole bounds.
 */
#include <gtest/gtest.h>

#include "editor/MToggleButton.h"
#include "laf/ButtonLAF.h"

TEST (MToggleButton, ARoundPushButtonTakesOnlyItsMiddleAndLetsItsCornersThrough)
{
    juce::Component parent;
    parent.setSize (400, 400);
    parent.setVisible (true);
    MToggleButton button;
    // On a 172 × 155 box the round push button's fractions give x from 0.35 × 172 = 60.2 to 60.2 +
    // 0.3 × 172 = 111.8, and y from 0.12 × 155 = 18.6 to 18.6 + 0.3 × 155 = 65.1, so columns 60
    // and 112 miss while 61 and 111 hit.
    button.hitArea = MToggleButton::hitAreaForType (LAFs::ButtonLAF::roundPushButton);
    button.setBounds (100, 100, 172, 155);
    parent.addAndMakeVisible (button);

    // Hit area x 60.2..111.8, y 18.6..65.1.
    struct Row
    {
        int x, y;
        bool hits;
    };

    const Row rows[] = { { 86, 40, true }, { 61, 19, true }, { 111, 65, true }, { 60, 40, false }, { 112, 40, false },
                         { 86, 18, false }, { 86, 66, false }, { 0, 0, false }, { 171, 0, false }, { 0, 154, false },
                         { 171, 154, false } };

    for (auto& row : rows)
    {
        EXPECT_EQ (button.hitTest (row.x, row.y), row.hits) << row.x << ", " << row.y;
        EXPECT_EQ (parent.getComponentAt (100 + row.x, 100 + row.y), row.hits ? (juce::Component*) &button : &parent);
    }
}

TEST (MToggleButton, HitAreasByButtonType)
{
    using Area = MToggleButton::HitArea;
    // The fractions are x, y, width and height of the bounds, and the bypass type covers the whole
    // box.
    EXPECT_EQ (MToggleButton::hitAreaForType (LAFs::ButtonLAF::roundPushButton), (Area { 0.35f, 0.12f, 0.3f, 0.3f }));
    EXPECT_EQ (MToggleButton::hitAreaForType (LAFs::ButtonLAF::grooveLed), (Area { 0.25f, 0.25f, 0.5f, 0.5f }));
    EXPECT_EQ (MToggleButton::hitAreaForType (LAFs::ButtonLAF::bypass), (Area { 0.0f, 0.0f, 1.0f, 1.0f }));

    MToggleButton plain;
    plain.setSize (60, 38);
    EXPECT_TRUE (plain.hitTest (0, 0));
    EXPECT_TRUE (plain.hitTest (59, 37));
    // x = 60 is one past the last column of a 60-wide button.
    EXPECT_FALSE (plain.hitTest (60, 37));
}
