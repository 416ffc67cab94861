// The bar sliders: frame direction, printed value and unit, where they
// stand, and typing a value in place.

#include <gtest/gtest.h>

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/K27SoulSliderLAF.h"
#include "laf/LabelSliderLAF.h"
#include "LafTestSupport.h"

namespace
{
    // Holds the look-and-feel, a panel and the slider it skins. Members are built in declaration
    // order, so the LAF exists before the slider is given it. They are destroyed in reverse order,
    // so the slider goes before the LAF it points to.
    template <typename LAF>
    struct BarSlider
    {
        // Forwards every constructor argument to the LAF, so BarSlider<LabelSliderLAF> takes the
        // unit text and BarSlider<K27SoulSliderLAF> takes none.
        template <typename... Args>
        explicit BarSlider (Args&&... args) : laf (std::forward<Args> (args)...)
        {
            panel.setSize (1167, 346);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            slider.setLookAndFeel (&laf);
            panel.addAndMakeVisible (slider);
        }

        // The LAF gets the same size as the slider's bounds, and firstPaint is set to 1 on every
        // layout, so the next paint runs as a first paint again.
        void layOut (int width, int height)
        {
            laf.sliderWidth = width;
            laf.sliderHeight = height;
            laf.firstPaint = 1;
            slider.setBounds (0, 0, width, height);
        }

        juce::Image paint() { return laftest::render (slider); }

        LAF laf;
        juce::Component panel;
        juce::Slider slider;
    };

    // The bar without any text: the value is printed over it, so compare
    // only the columns right of the printed texts.
    int differenceRightOfText (const juce::Image& drawn, const juce::Image& frame, int fromX)
    {
        // Both images are clipped to the columns from fromX up to the frame's width, over the
        // frame's full height; a 104-wide bar with fromX 96 leaves 8 columns to compare.
        return laftest::maxDifference (drawn.getClippedImage ({ fromX, 0, frame.getWidth() - fromX, frame.getHeight() }),
                                       {}, frame.getClippedImage ({ fromX, 0, frame.getWidth() - fromX, frame.getHeight() }));
    }
}

TEST (BarSliderLAF, LimiterBarStartsFullAndSoulBarStartsEmpty)
{
    // The limiter runs over 0 to 1 and its strip is cut into 101 frames, so frames 0 and 100 are
    // the two ends.
    BarSlider<LabelSliderLAF> limiter (" dB");
    limiter.slider.setRange (0.0, 1.0);
    limiter.layOut (104, 34);
    const auto limiterFrames = FilmStrip::cut (EmbeddedImages::get (5), 101);

    // Value 0 must match the last frame and value 1 the first: the limiter bar is drawn from the
    // full end.
    limiter.slider.setValue (0.0, juce::dontSendNotification);
    EXPECT_LE (differenceRightOfText (limiter.paint(), limiterFrames[100], 96), 2);
    limiter.slider.setValue (1.0, juce::dontSendNotification);
    EXPECT_LE (differenceRightOfText (limiter.paint(), limiterFrames[0], 96), 2);
    // The last frame must differ from the value-1 drawing by more than 16, so the two ends can't
    // be confused and the checks above mean something.
    EXPECT_GT (differenceRightOfText (limiter.paint(), limiterFrames[100], 96), 16);

    BarSlider<K27SoulSliderLAF> soul;
    soul.slider.setRange (0.0, 1.0);
    soul.layOut (108, 34);
    // The soul strip has 105 frames, so 104 is its last; here value 1 maps to the last frame and 0
    // to frame 0, the opposite of the limiter.
    const auto soulFrames = FilmStrip::cut (EmbeddedImages::get (37), 105);

    soul.slider.setValue (1.0, juce::dontSendNotification);
    // The first render after layOut is discarded; only the second one is compared.
    soul.paint();
    // The soul value stands on the right; its bar edge shows left of it.
    const auto drawn = soul.paint();
    // Only the leftmost 20 columns of the 34-row bar are compared, where no value text is drawn.
    EXPECT_LE (laftest::maxDifference (drawn.getClippedImage ({ 0, 0, 20, 34 }), {}, soulFrames[104].getClippedImage ({ 0, 0, 20, 34 })), 2);
    soul.slider.setValue (0.0, juce::dontSendNotification);
    EXPECT_LE (laftest::maxDifference (soul.paint().getClippedImage ({ 0, 0, 20, 34 }), {}, soulFrames[0].getClippedImage ({ 0, 0, 20, 34 })), 2);
}

TEST (BarSliderLAF, PrintsTheValueWithItsDecimals)
{
    LabelSliderLAF limiter (" dB");
    K27SoulSliderLAF soul;

    // The limiter keeps one decimal (-3.24 gives "-3.2", 12 gives "12.0"), while the soul rounds
    // to whole numbers (42.6 gives "43", 0.2 gives "0"). The unit stays apart in unitText, with
    // its leading space.
    EXPECT_EQ (juce::String ("-3.2"), limiter.valueText (-3.24));
    EXPECT_EQ (juce::String ("12.0"), limiter.valueText (12.0));
    EXPECT_EQ (juce::String ("43"), soul.valueText (42.6));
    EXPECT_EQ (juce::String ("0"), soul.valueText (0.2));
    EXPECT_EQ (juce::String (" dB"), limiter.unitText);
}

TEST (BarSliderLAF, ValueStandsWhereItIsTyped)
{
    BarSlider<LabelSliderLAF> limiter (" ms");
    limiter.layOut (85, 84);
    BarSlider<K27SoulSliderLAF> soul;
    soul.layOut (85, 84);

    // For the same 85 by 84 layout both boxes are 46 wide and full height; the limiter's starts at
    // x 1 and the soul's at x 42, on the right.
    EXPECT_EQ (juce::Rectangle<int> (1, 0, 46, 84), limiter.laf.computeValueTextBounds());
    EXPECT_EQ (juce::Rectangle<int> (42, 0, 46, 84), soul.laf.computeValueTextBounds());

    // A paint stores the computed box in valueTextBounds. getSliderLayout hands that same box out
    // as the text box, while the slider itself keeps the whole component.
    soul.paint();
    EXPECT_EQ (juce::Rectangle<int> (42, 0, 46, 84), soul.laf.valueTextBounds);
    EXPECT_EQ (soul.laf.valueTextBounds, soul.laf.getSliderLayout (soul.slider).textBoxBounds);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 85, 84), soul.laf.getSliderLayout (soul.slider).sliderBounds);
}

TEST (BarSliderLAF, DoubleClickOpensTheEditorInPlaceAndNeverResetsTheValue)
{
    BarSlider<LabelSliderLAF> limiter (" dB");
    limiter.slider.setRange (-12.0, 0.0);
    limiter.slider.setValue (-3.0, juce::dontSendNotification);
    limiter.layOut (104, 34);
    // The value label is looked up only after a paint; the assertion stops the test if no label
    // component exists yet.
    limiter.paint();

    auto* label = limiter.laf.valueLabel.getComponent();
    ASSERT_NE (nullptr, label);
    EXPECT_FALSE (label->isVisible());
    // With double-click return off, the slider's own double-click reset does not apply, so only
    // the LAF's handler acts on the double-click.
    EXPECT_FALSE (limiter.slider.isDoubleClickReturnEnabled());

    // The LAF's handler is called directly with a click count of 2. It shows the label and opens
    // its editor over the value text box, while the value stays at -3.0.
    limiter.laf.mouseDoubleClick (laftest::mouseEvent (limiter.slider, laftest::leftButton(), 2));
    EXPECT_TRUE (label->isVisible());
    EXPECT_TRUE (label->isBeingEdited());
    EXPECT_EQ (limiter.laf.computeValueTextBounds(), label->getBounds());
    EXPECT_EQ (-3.0, limiter.slider.getValue());

    // Hiding the editor with true discards the edit, and the label hides with it.
    label->hideEditor (true);
    EXPECT_FALSE (label->isVisible());
}

TEST (BarSliderLAF, EditorFontIsAppliedOnceNotOnEveryPaint)
{
    K27SoulSliderLAF soul;
    juce::TextEditor editor;
    editor.setBounds (0, 0, 60, 30);

    // Repeated editor paints must cause no repaint, and the editor ends up with the soul's text
    // font, 2 smaller in height.
    EXPECT_EQ (0, laftest::repaintsFromRepeatedEditorPaints (soul, editor));
    EXPECT_EQ (soul.textFont.getHeight() - 2.0f, editor.getFont().getHeight());
}
