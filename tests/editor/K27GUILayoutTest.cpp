// Where the panel puts its children at the base size, the design size and an
// odd size in between, what it hands the looks, and that no size, however
// small, breaks the layout.

#include "PanelTestSupport.h"

#include "editor/PanelLayoutTable.h"
#include "laf/LafTestSupport.h"

namespace
{
    struct Size { int width, height; };
    // The design size is twice the base size, and the odd size is three quarters of the design
    // size rounded down (2334 × 0.75 = 1750.5 → 1750, 692 × 0.75 = 519), so fractional scaling is
    // exercised as well as exact halving.
    constexpr Size base { 1167, 346 }, design { 2334, 692 }, odd { 1750, 519 };

    // The design rectangle of a placement row scaled to the panel, as a
    // reference computed independently of the panel's own rounding.
    juce::Rectangle<float> expectedArea (const PanelLayout::Row& row, Size size)
    {
        const auto r = PanelLayout::designRect (row);
        // The scale factors are taken separately per axis in float, so at the odd size sx = 1750 /
        // designWidth and sy = 519 / designHeight, and nothing is rounded here.
        const float sx = (float) size.width / PanelLayout::designWidth, sy = (float) size.height / PanelLayout::designHeight;
        return { r.x * sx, r.y * sy, r.w * sx, r.h * sy };
    }
}

TEST_F (PanelTest, PlacesTheGoldenRectanglesAtThreeSizes)
{
    auto& gui = makePanel();
    using R = juce::Rectangle<int>;

    // Each golden row holds the exact integer bounds, drag sensitivities and readout font height
    // expected at one panel size.
    struct Golden { Size size; R meterReset, limiter, bypass, threshold, modeButton, grReadout; int thresholdDrag, grLimitDrag, linkDrag; float labelFont; };
    // The golden rectangles show the scaled design values cut to whole pixels: the meter reset
    // button's x is 579 at the design size, 289 (not 290) at the base size, and 434 from 579 ×
    // 0.75 = 434.25 at the odd size.
    for (auto& g : { Golden { base, { 289, 34, 70, 7 }, { 1003, 4, 54, 17 }, { 3, 3, 30, 19 }, { 41, 75, 72, 85 }, { 562, 59, 34, 18 }, { 619, 133, 30, 12 }, 180, 90, 60, 11.0f },
                     Golden { design, { 579, 69, 140, 15 }, { 2006, 7, 109, 34 }, { 6, 6, 60, 38 }, { 83, 150, 144, 170 }, { 1124, 119, 69, 37 }, { 1238, 266, 60, 24 }, 360, 181, 121, 22.0f },
                     Golden { odd, { 434, 51, 104, 11 }, { 1504, 6, 81, 25 }, { 4, 4, 44, 28 }, { 62, 112, 107, 127 }, { 842, 89, 51, 27 }, { 928, 199, 44, 18 }, 269, 136, 91, 16.5f } })
    {
        SCOPED_TRACE (juce::String (g.size.width) + " x " + juce::String (g.size.height));
        gui.setSize (g.size.width, g.size.height);

        EXPECT_EQ (gui.meterResetButton.getBounds(), g.meterReset);
        EXPECT_EQ (gui.limiterMeter.getBounds(), g.limiter);
        EXPECT_EQ (gui.paramBypassButton.getBounds(), g.bypass);
        EXPECT_EQ (gui.paramThreshold.getBounds(), g.threshold);
        EXPECT_EQ (gui.paramMeterModeButton.getBounds(), g.modeButton);
        EXPECT_EQ (gui.grReadoutLabel.getBounds(), g.grReadout);

        // Drag sensitivity also follows the panel size: the threshold knob's 360 at the design
        // size becomes 180 at the base size and 269 at the odd size.
        EXPECT_EQ (gui.paramThreshold.getMouseDragSensitivity(), g.thresholdDrag);
        EXPECT_EQ (gui.paramGainReductionLimiter.getMouseDragSensitivity(), g.grLimitDrag);
        EXPECT_EQ (gui.pLinkPerSlider.getMouseDragSensitivity(), g.linkDrag);

        // All four readout labels share one font height: 22 at the design size, half that at the
        // base size, and 16.5 = 22 × 519 / 692 at the odd size.
        for (auto* label : { &gui.clipReadoutLabel, &gui.inputReadoutLabel, &gui.grReadoutLabel, &gui.rightReadoutLabel })
            EXPECT_FLOAT_EQ (label->getFont().getHeight(), g.labelFont);

        // Never laid out; the colour button lies over the face unseen.
        EXPECT_TRUE (gui.infoDumpButton.getBounds().isEmpty());
        // The mixing rule has no area at all, while the colour button keeps real bounds and is
        // hidden only by zero alpha.
        EXPECT_EQ (gui.paramMixingRule.getWidth(), 0);
        EXPECT_EQ (gui.paramMixingRule.getHeight(), 0);
        EXPECT_EQ (gui.meterColourButton.getAlpha(), 0.0f);
        EXPECT_FALSE (gui.meterColourButton.getBounds().isEmpty());
    }

    // The base size halves every design value; the GR-limit fader and link fader as stated.
    gui.setSize (base.width, base.height);
    // 101 × 35 is half of the 202 × 70 that the GR-limit look reports as its image size at the
    // design size.
    EXPECT_EQ (gui.paramGainReductionLimiter.getBounds().getWidth(), 101);
    EXPECT_EQ (gui.paramGainReductionLimiter.getBounds().getHeight(), 35);
    EXPECT_EQ (gui.grReadoutLabel.getHeight(), 12);
}

TEST_F (PanelTest, EveryPlacementRowPutsItsControlsOnTheirDesignRectangle)
{
    auto& gui = makePanel();

    for (auto size : { base, design, odd })
    {
        gui.setSize (size.width, size.height);

        for (auto& row : PanelLayout::rows)
            for (size_t n = 0; n < row.numNames(); ++n)
            {
                SCOPED_TRACE (juce::String (row.names[n]) + " at " + juce::String (size.width));
                auto* c = gui.findControl (row.names[n]);
                // ASSERT ends this row's checks, so a name in the layout table that the panel
                // cannot resolve fails instead of being dereferenced as null.
                ASSERT_NE (c, nullptr);

                const auto expected = expectedArea (row, size);
                const auto actual = c->getBounds().toFloat();
                // The 1.01 tolerance allows one pixel of difference from cutting to whole pixels,
                // plus float slack, on each edge and extent independently.
                EXPECT_NEAR (actual.getX(), expected.getX(), 1.01f);
                EXPECT_NEAR (actual.getY(), expected.getY(), 1.01f);
                EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1.01f);
                EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1.01f);
            }
    }
}

TEST_F (PanelTest, HandsEachLookTheGeometryOfItsType)
{
    auto& gui = makePanel();
    gui.setSize (design.width, design.height);

    struct Case { juce::Slider& slider; float imageWidth, imageHeight, centreX, centreY; };
    // At the design size the threshold knob's image fills its 144 × 170 box, centred at half the
    // width and 0.42 of the height; other types shrink the image (0.3 of the width for the trim
    // knob, two thirds for the link fader) or put the centre at their own fraction.
    for (auto& c : { Case { gui.paramThreshold, 144, 170, 72, 0.42f * 170 },
                     Case { gui.paramInTrim, 0.3f * 102, 65, 51, 0.29f * 65 },
                     Case { gui.paramMix, 57, 90, 57, 0.33f * 90 },
                     Case { gui.paramGainReductionLimiter, 202, 70, 101, 35 },
                     Case { gui.pLinkPerSlider, 81 * (2.0f / 3.0f), 140, 40.5f, 0.46f * 140 },
                     Case { gui.paramClipperPosClickableSlider, 128, 38, 64, 19 },
                     Case { gui.paramInClassSlider, 36, 19, 36, 19 },
                     Case { gui.paramO2PosButton, 45, 18, 45, 18 } })
    {
        SCOPED_TRACE (c.slider.getName());
        auto& look = *gui.sliderLookOf (c.slider);
        // The size a look records must equal the slider's current bounds exactly, as floats.
        EXPECT_FLOAT_EQ (look.sliderWidth, (float) c.slider.getWidth());
        EXPECT_FLOAT_EQ (look.sliderHeight, (float) c.slider.getHeight());
        EXPECT_FLOAT_EQ (look.imageWidth, c.imageWidth);
        EXPECT_FLOAT_EQ (look.imageHeight, c.imageHeight);
        EXPECT_FLOAT_EQ (look.imageCentreX, c.centreX);
        EXPECT_FLOAT_EQ (look.imageCentreY, c.centreY);
        // Every look is armed for a first paint after layout, since none has painted yet in this
        // test.
        EXPECT_TRUE (look.firstPaint);
    }

    // The text buttons draw their picture at two thirds of their box.
    auto& mode = *gui.buttonLookOf (gui.paramMeterModeButton);
    // At the design size the mode button is 69 × 37, so its picture is 46 wide (69 × 2/3) and
    // centred vertically at 18.5.
    EXPECT_FLOAT_EQ (mode.buttonWidth, 69.0f);
    EXPECT_FLOAT_EQ (mode.imageWidth, 46.0f);
    EXPECT_FLOAT_EQ (mode.imageHeight, 37.0f * (2.0f / 3.0f));
    EXPECT_FLOAT_EQ (mode.imageCentreY, 18.5f);
    auto& bypass = *gui.buttonLookOf (gui.paramBypassButton);
    // The bypass button does not follow the two-thirds rule: its picture fills its whole 60 × 38
    // box.
    EXPECT_FLOAT_EQ (bypass.imageWidth, 60.0f);
    EXPECT_FLOAT_EQ (bypass.imageHeight, 38.0f);

    // The bar look keeps its size as double and firstPaint as an integer, hence the different
    // comparisons.
    auto& soul = *gui.barLookOf (gui.paramSoulSlider);
    EXPECT_DOUBLE_EQ (soul.sliderWidth, 108.0);
    EXPECT_DOUBLE_EQ (soul.sliderHeight, 38.0);
    EXPECT_EQ (soul.firstPaint, 1);

    // A look that painted re-arms at the next layout.
    gui.sliderLookOf (gui.paramRatio)->firstPaint = false;
    // A layout pass at a new size has to set firstPaint back to true.
    gui.setSize (base.width, base.height);
    EXPECT_TRUE (gui.sliderLookOf (gui.paramRatio)->firstPaint);
}

TEST_F (PanelTest, LaysOutAndPaintsAtAnySizeDownToNothing)
{
    auto& gui = makePanel();

    // The sizes cover nothing at all, single pixels and extreme aspect ratios in both directions,
    // where scaled values shrink toward zero.
    for (auto size : { Size { 1, 1 }, Size { 0, 0 }, Size { 3, 1 }, Size { 1, 500 }, Size { 5000, 2 } })
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        gui.setSize (size.width, size.height);

        for (auto* child : gui.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);

            if (auto* slider = dynamic_cast<juce::Slider*> (child))
            {
                // Drag sensitivity must stay at least 1 even when scaling brings it toward zero.
                EXPECT_GE (slider->getMouseDragSensitivity(), 1) << slider->getName();
            }
        }

        // Font heights taken from the panel size must stay finite even at 0 × 0.
        for (auto* label : { &gui.clipReadoutLabel, &gui.leftReadoutLabel })
            EXPECT_TRUE (std::isfinite (label->getFont().getHeight()));

        // Running the panel timer and a full render at each size checks that the timer callback
        // and painting also cope with these bounds.
        tick (gui, K27GUI::panelTimer);
        laftest::render (gui);
    }
}
