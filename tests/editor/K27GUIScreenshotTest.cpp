// The whole panel as the window shows it, in each theme at the base size and
// at the design size: every visible control must draw something, only inside
// the rectangle the layout gives it, and the picture must match the committed
// one in docs/screenshots (VOREX_GALLERY_DIR rewrites them, see
// laf/ScreenshotCheck.h).

#include "PanelTestSupport.h"

#include "editor/PanelLayoutTable.h"
#include "laf/LafTestSupport.h"
#include "laf/ScreenshotCheck.h"

namespace
{
    using P = PluginProcessor;

    // What the window draws: the theme's background stretched over the
    // window, the panel and its children over it; only the area asked for.
    juce::Image renderWindow (K27GUI& gui, juce::Rectangle<int> area)
    {
        juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::SoftwareImageType());
        juce::Graphics g (image);
        g.setOrigin (-area.getPosition());
        g.reduceClipRegion (area);
        g.drawImage (gui.backgroundImage, gui.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        gui.paintEntireComponent (g, true);
        return image;
    }

    // The layout's rectangle of a control scaled to the panel, with a pixel
    // of slack for the truncation to whole pixels.
    juce::Rectangle<int> layoutArea (const K27GUI& gui, const juce::Component& control)
    {
        for (auto& row : PanelLayout::rows)
            for (size_t n = 0; n < row.numNames(); ++n)
                if (gui.findControl (row.names[n]) == &control)
                {
                    const auto r = PanelLayout::designRect (row);
                    const float sx = (float) gui.getWidth() / PanelLayout::designWidth;
                    const float sy = (float) gui.getHeight() / PanelLayout::designHeight;
                    return juce::Rectangle<float> (r.x * sx, r.y * sy, r.w * sx, r.h * sy).getSmallestIntegerContainer().expanded (1);
                }

        return {};
    }

    // Pixels that differ between two pictures of the same area, inside and
    // outside a part of it (given in the pictures' coordinates).
    struct Difference { int inside = 0, outside = 0; };

    Difference differenceBetween (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> part)
    {
        const juce::Image::BitmapData da (a, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData db (b, juce::Image::BitmapData::readOnly);
        Difference d;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = da.getPixelColour (x, y), q = db.getPixelColour (x, y);
                const int most = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                             std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()));
                if (most > 16)
                    ++(part.contains (x, y) ? d.inside : d.outside);
            }

        return d;
    }

    class PanelScreenshotTest : public PanelTest
    {
    protected:
        // A state worth showing: settings away from their defaults, both EQ
        // bands on, the limiter on, mid processing with its solo button.
        void setUpState()
        {
            const std::pair<const juce::String*, float> values[] = {
                { &P::paramThreshold, -21.0f }, { &P::paramRatio, 4.0f }, { &P::paramKnee, 6.0f }, { &P::paramAttackTime, 0.01f },
                { &P::paramReleaseTime, 0.3f }, { &P::paramHighpass, 80.0f }, { &P::paramEQsRoutingSwitch, 1.0f },
                { &P::paramInEQ1Button, 1.0f }, { &P::paramInEQ2Button, 1.0f }, { &P::paramInLowshelfBellFreqSlider, 120.0f },
                { &P::paramInHighshelfBellFreqSlider, 6000.0f }, { &P::paramInLowshelfBellGainSlider, 0.5f },
                { &P::paramInHighshelfBellGainSlider, 0.8f }, { &P::paramO2Slider, 0.35f }, { &P::paramMasterGain, 1.5f },
                { &P::paramInputGain, 4.0f }, { &P::paramOutputGain, -2.0f }, { &P::paramMix, 0.15f },
                { &P::paramPressureSlider, 6.0f }, { &P::paramSoulSlider, 62.0f }, { &P::pBWLimiterBtn, 1.0f },
                { &P::pBWLimiterSldr, -1.0f }, { &P::paramDiMidSideClickableSlider, 1.0f }, { &P::paramLinkButton, 1.0f },
                { &P::pLinkPerSlider, 70.0f }, { &P::paramGainReductionLimiter, 20.0f }, { &P::pClipperSldr, -3.0f },
                { &P::paramInTrim, 1.5f }, { &P::paramClipperPosClickableSlider, 2.0f }, { &P::paramModernVintageButton, 1.0f },
            };

            for (auto& [id, value] : values)
                setParameter (*id, value);

            processor->inRmsLeft = -16.0f;
            processor->inRmsRight = -17.5f;
            processor->outRmsLeft = -12.0f;
            processor->outRmsRight = -13.0f;
            processor->inPeakHoldLeft = 0.35f;
            processor->inPeakHoldRight = 0.3f;
            processor->outPeakHoldLeft = 0.5f;
            processor->outPeakHoldRight = 0.45f;
            processor->gainReductionDb = 7.5f;
            processor->clipperGainReduction = 2.4f;
            processor->limiterGainReduction = 1.8f;
        }

        // Shows the theme through the panel's own theme switch, a meter face
        // per theme, and lets every meter and readout settle on the state.
        void showTheme (K27GUI& gui, int theme)
        {
            const double switchValue[] = { 1.0, 0.0, 2.0 }; // dark, bright, grey
            gui.presetThemeSlider.setValue (switchValue[theme], juce::dontSendNotification);
            gui.sliderValueChanged (&gui.presetThemeSlider);
            const Globals::MeterThemeType faces[] = { Globals::black, Globals::yellow, Globals::blue };
            gui.setMeterThemeType (faces[theme], (Globals::Theme) theme);

            settleMeters (gui, 8);
        }
    };
}

TEST_F (PanelScreenshotTest, DrawsEveryControlWhereTheLayoutSaysInEveryThemeAndSize)
{
    setUpState();

    const char* names[] = { "dark", "bright", "grey" };
    struct Size { int width, height; };

    for (int theme = 0; theme < 3; ++theme)
        for (auto size : { Size { 1167, 346 }, Size { 2334, 692 } })
        {
            const auto label = juce::String (names[theme]) + "-" + juce::String (size.width) + "x" + juce::String (size.height);
            SCOPED_TRACE (label);

            auto& gui = makePanel();
            gui.setSize (size.width, size.height);
            showTheme (gui, theme);
            const auto whole = renderWindow (gui, gui.getLocalBounds());
            int checked = 0;

            for (auto* child : gui.getChildren())
            {
                if (! child->isVisible() || child->getBounds().isEmpty())
                    continue;

                const auto expected = layoutArea (gui, *child);
                SCOPED_TRACE (gui.findControl (child->getName()) == child ? child->getName() : juce::String (gui.getIndexOfChildComponent (child)));
                ASSERT_FALSE (expected.isEmpty()) << "every shown control has a place in the layout";

                const auto area = expected.expanded (12).getIntersection (gui.getLocalBounds());
                const auto shown = whole.getClippedImage (area);
                child->setVisible (false);
                const auto without = renderWindow (gui, area);
                child->setVisible (true);

                const auto d = differenceBetween (shown, without, expected - area.getPosition());
                EXPECT_EQ (d.outside, 0) << "drawn outside its place";

                if (child->getAlpha() == 0.0f)
                    EXPECT_EQ (d.inside, 0) << "an invisible control draws nothing";
                else
                    EXPECT_GT (d.inside, 0) << "a visible control draws something in its place";

                ++checked;
            }

            EXPECT_GT (checked, 70);

            EXPECT_TRUE (screenshots::matchesCommitted (whole, "panel-" + label + ".png"));
        }
}
