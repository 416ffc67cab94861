// LAFs::SliderLAF: the frame a control draws for its value, click stepping of
// switches, the fading value label, theme reloads and the guards against
// missing strips and dead controls.

#include <gtest/gtest.h>

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/SliderLAF.h"
#include "LafTestSupport.h"

#include <limits>

using LAFs::SliderLAF;

namespace
{
    // Cuts an embedded image into `frames` frames and returns one; index must be below frames,
    // since the list is indexed without a check.
    juce::Image frameOf (int image, int frames, int index)
    {
        return FilmStrip::cut (EmbeddedImages::get (image), frames)[index];
    }

    // A skinned slider on a panel of the editor's base size, laid out so that
    // its frame is drawn 1:1 at the slider's top-left corner.
    struct SkinnedSlider
    {
        // Members are built in declaration order (laf, panel, slider) and destroyed in reverse, so
        // the slider is gone before the look-and-feel it points to.
        SkinnedSlider (SliderLAF::SliderTypes type, bool stepped, double maximum, bool withLabel = false)
            : laf (type, stepped)
        {
            laf.hasValueLabel = withLabel;
            panel.setSize (1167, 346);
            slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            // A step interval of 0 keeps fractional values such as 2.9, so the look-and-feel's own
            // truncation is what gets tested.
            slider.setRange (0.0, maximum, 0.0);
            slider.setLookAndFeel (&laf);
            panel.addAndMakeVisible (slider);
        }

        void layOut (int frameWidth, int frameHeight)
        {
            // Sets the look-and-feel's geometry to one frame's size, with 30 extra rows below for
            // the text box, so the frame lands 1:1 at the slider's origin.
            laf.sliderWidth = (float) frameWidth;
            laf.sliderHeight = (float) frameHeight + 30.0f;
            laf.imageWidth = (float) frameWidth;
            laf.imageHeight = (float) frameHeight;
            laf.imageCentreX = (float) frameWidth * 0.5f;
            laf.imageCentreY = (float) frameHeight * 0.5f;
            // Resetting firstPaint makes the next paint go through the first-paint path again with
            // this geometry.
            laf.firstPaint = true;
            slider.setBounds (0, 0, frameWidth, frameHeight + 30);
        }

        // The first paint attaches and may rebuild the text box; the second
        // shows the settled picture.
        juce::Image paint()
        {
            // The first render is discarded on purpose.
            laftest::render (slider);
            return laftest::render (slider);
        }

        void click (juce::ModifierKeys mods)
        {
            // Calls the look-and-feel's mouseDown directly, with the slider as both event source
            // and target.
            laf.mouseDown (laftest::mouseEvent (slider, mods));
        }

        SliderLAF laf;
        juce::Component panel;
        juce::Slider slider;
    };

    struct ContinuousCase
    {
        SliderLAF::SliderTypes type;
        int image, frames;
        double proportion;
        int expectedFrame;
    };

    std::ostream& operator<< (std::ostream& os, const ContinuousCase& c)
    {
        return os << "type " << c.type << " at " << c.proportion << " -> frame " << c.expectedFrame;
    }
}

class SliderLAFContinuous : public ::testing::TestWithParam<ContinuousCase> {};

TEST_P (SliderLAFContinuous, DrawsTheFrameOfItsProportion)
{
    const auto c = GetParam();
    // The expected frame's own size drives layOut, so any mismatch in scale shows as a pixel
    // difference.
    auto expected = frameOf (c.image, c.frames, c.expectedFrame);
    SkinnedSlider s (c.type, false, 1.0);
    s.layOut (expected.getWidth(), expected.getHeight());
    // With the range 0 to 1 the value equals the proportion passed to the drawing code.
    s.slider.setValue (c.proportion, juce::dontSendNotification);

    auto drawn = s.paint();

    EXPECT_EQ (c.expectedFrame, s.laf.lastFrameIndex);
    EXPECT_LE (laftest::maxDifference (drawn, {}, expected), 2);

    // The comparison can tell frames apart: a frame far away does not match.
    auto far = frameOf (c.image, c.frames, c.expectedFrame < c.frames / 2 ? c.frames - 1 : 0);
    // A frame from the far end of the strip must differ by more than 16, so a match within 2 above
    // is not just an accident of similar frames.
    EXPECT_GT (laftest::maxDifference (drawn, {}, far), 16);
}

// Frames follow round(proportion * (frames - 1)): the trim screw gives 139 * 0.5 = 69.5, so 70;
// the horizontal fader gives 139 * 0.25 = 34.75, so 35; the vertical fader gives 99 * 0.5 = 49.5,
// so 50.
INSTANTIATE_TEST_SUITE_P (SliderLAF, SliderLAFContinuous, ::testing::Values (
    ContinuousCase { SliderLAF::mainKnob, 60, 160, 0.0, 0 },
    ContinuousCase { SliderLAF::mainKnob, 60, 160, 0.5, 80 },
    ContinuousCase { SliderLAF::mainKnob, 60, 160, 1.0, 159 },
    ContinuousCase { SliderLAF::mainKnob, 60, 160, 0.4, 64 },
    ContinuousCase { SliderLAF::trimScrew, 63, 140, 0.5, 70 },
    ContinuousCase { SliderLAF::smallKnob, 64, 140, 1.0, 139 },
    ContinuousCase { SliderLAF::horizontalFader, 89, 140, 0.25, 35 },
    ContinuousCase { SliderLAF::verticalFader, 90, 100, 0.5, 50 }));

TEST (SliderLAF, SteppedSwitchDrawsTheFrameOfItsTruncatedValue)
{
    // A range of 0 to 4 gives the 5 positions of strip 13; 2.9 must show position 2, not 3.
    SkinnedSlider s (SliderLAF::clipperPositionSwitch, true, 4.0);
    s.layOut (126, 38);
    s.slider.setValue (2.9, juce::dontSendNotification);

    auto drawn = s.paint();

    EXPECT_LE (laftest::maxDifference (drawn, {}, frameOf (13, 5, 2)), 2);
    EXPECT_GT (laftest::maxDifference (drawn, {}, frameOf (13, 5, 3)), 16);
}

TEST (SliderLAF, OversamplingTypeSwitchIsDimmedOnlyAtPositionTwo)
{
    SkinnedSlider s (SliderLAF::oversamplingTypeSwitch, true, 2.0);
    s.layOut (46, 34);
    // Position 2 of this switch is drawn at dimmedOpacity, so its alpha should be half that of the
    // full frame.
    s.laf.dimmedOpacity = 0.5f;
    const juce::Point<int> centre { 23, 17 };

    s.slider.setValue (2.0, juce::dontSendNotification);
    const auto dimmed = s.paint().getPixelAt (centre.x, centre.y).getAlpha();
    s.slider.setValue (1.0, juce::dontSendNotification);
    const auto full = s.paint().getPixelAt (centre.x, centre.y).getAlpha();

    // Alpha at position 1 matches the strip's own frame exactly, while at position 2 it is about
    // half of it, within 2.
    EXPECT_EQ (frameOf (15, 3, 1).getPixelAt (centre.x, centre.y).getAlpha(), full);
    EXPECT_NEAR (full * 0.5, dimmed, 2.0);
}

TEST (SliderLAF, DrawsNothingBeforeTheLayoutOrWithoutAStrip)
{
    SkinnedSlider unplaced (SliderLAF::mainKnob, false, 1.0);
    // Bounds alone are not enough: without layOut the look-and-feel has no frame geometry and
    // draws nothing.
    unplaced.slider.setBounds (0, 0, 144, 170);
    EXPECT_TRUE (laftest::isBlank (unplaced.paint()));

    // Type 0 loads no strip, so the frame list stays empty and painting must not index into it.
    SkinnedSlider noStrip (static_cast<SliderLAF::SliderTypes> (0), false, 1.0);
    noStrip.layOut (144, 144);
    EXPECT_TRUE (noStrip.laf.frames.isEmpty());
    EXPECT_TRUE (laftest::isBlank (noStrip.paint()));

    SkinnedSlider badTheme (SliderLAF::mainKnob, false, 1.0);
    // Theme 7 still yields 160 frames but nothing is drawn, which fits cut returning null frames
    // for a missing image.
    badTheme.laf.theme = 7;
    badTheme.laf.setupLAF (SliderLAF::mainKnob);
    badTheme.layOut (144, 144);
    EXPECT_EQ (160, badTheme.laf.frames.size());
    EXPECT_TRUE (laftest::isBlank (badTheme.paint()));
}

TEST (SliderLAF, NonFiniteOrOutOfRangeFramesAreClampedIntoTheStrip)
{
    SkinnedSlider s (SliderLAF::mainKnob, false, 1.0);
    s.layOut (144, 144);
    // One paint finishes first-paint setup before the draw call is made by hand.
    s.paint();

    juce::Image canvas (juce::Image::ARGB, 144, 174, true);
    {
        juce::Graphics g (canvas);
        // A NaN slider position must map to frame 0, not an undefined index.
        s.laf.drawRotarySlider (g, 0, 0, 144, 174, std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f, s.slider);
    }
    EXPECT_EQ (0, s.laf.lastFrameIndex);
    EXPECT_LE (laftest::maxDifference (canvas, {}, frameOf (60, 160, 0)), 2);

    s.laf.overrideFrame = true;
    // An override index of 500 is clamped to the last frame, 159.
    s.laf.overrideFrameIndex = 500;
    EXPECT_LE (laftest::maxDifference (s.paint(), {}, frameOf (60, 160, 159)), 2);
}

struct StepCase
{
    SliderLAF::SliderTypes type;
    double maximum, start;
    int buttons;
    // -1 means no shift-click value: shift then acts like a plain click.
    int shiftClickValue;
    double expected;
};

std::ostream& operator<< (std::ostream& os, const StepCase& c)
{
    return os << "type " << c.type << " from " << c.start << " with buttons " << c.buttons
              << " (shift value " << c.shiftClickValue << ") -> " << c.expected;
}

class SliderLAFClickStepping : public ::testing::TestWithParam<StepCase> {};

TEST_P (SliderLAFClickStepping, StepsAndWraps)
{
    const auto c = GetParam();
    SkinnedSlider s (c.type, true, c.maximum);
    s.layOut (30, 30);
    // Painting first matters because the mouse is ignored until the first paint.
    s.paint();
    s.laf.shiftClickValue = c.shiftClickValue;
    s.slider.setValue (c.start, juce::dontSendNotification);

    // The buttons field is a raw ModifierKeys flag set, so button and shift combinations come
    // straight from the table.
    s.click (juce::ModifierKeys (c.buttons));

    EXPECT_EQ (c.expected, s.slider.getValue());
}

constexpr int left = juce::ModifierKeys::leftButtonModifier;
constexpr int right = juce::ModifierKeys::rightButtonModifier;
constexpr int shift = juce::ModifierKeys::shiftModifier;

// Left click steps up from the truncated value and wraps from the maximum to 0; right click steps
// down and wraps from 0 to the maximum; shift with a value set jumps to it; the middle button
// leaves the value alone.
INSTANTIATE_TEST_SUITE_P (SliderLAF, SliderLAFClickStepping, ::testing::Values (
    StepCase { SliderLAF::themeSwitch, 2.0, 2.0, left, -1, 0.0 },          // wraps forward
    StepCase { SliderLAF::themeSwitch, 2.0, 0.0, left, -1, 1.0 },
    StepCase { SliderLAF::themeSwitch, 2.0, 1.7, left, -1, 2.0 },          // from the truncated value
    StepCase { SliderLAF::themeSwitch, 2.0, 2.0, right, -1, 1.0 },
    StepCase { SliderLAF::themeSwitch, 2.0, 0.0, right, -1, 2.0 },         // wraps backward
    StepCase { SliderLAF::transformerSwitch, 4.0, 4.0, left, -1, 0.0 },
    StepCase { SliderLAF::transformerSwitch, 4.0, 0.0, right, -1, 4.0 },
    StepCase { SliderLAF::filterOrderSwitch, 1.0, 1.0, left, -1, 0.0 },
    StepCase { SliderLAF::themeSwitch, 2.0, 1.0, left | shift, 0, 0.0 },   // shift-click ends on its value
    StepCase { SliderLAF::themeSwitch, 2.0, 2.0, right | shift, 0, 0.0 },
    StepCase { SliderLAF::themeSwitch, 2.0, 1.0, left | shift, -1, 2.0 },  // no shift value: a plain step
    StepCase { SliderLAF::themeSwitch, 2.0, 1.0, juce::ModifierKeys::middleButtonModifier, -1, 1.0 }));

TEST (SliderLAF, ContinuousControlsDoNotStepButGetTheVelocityDrag)
{
    SkinnedSlider s (SliderLAF::mainKnob, false, 1.0);
    s.layOut (144, 144);
    s.paint();
    s.slider.setValue (0.3, juce::dontSendNotification);

    // A click on a continuous knob must leave its value unchanged; the velocity settings below are
    // applied by the look-and-feel's setup.
    s.click (laftest::leftButton());

    EXPECT_EQ (0.3, s.slider.getValue());
    EXPECT_EQ (0.01, s.slider.getVelocitySensitivity());
    EXPECT_EQ (0, s.slider.getVelocityThreshold());
    EXPECT_EQ (0.1, s.slider.getVelocityOffset());
    EXPECT_TRUE (s.slider.getVelocityModeIsSwappable());
}

TEST (SliderLAF, MouseIsIgnoredUntilTheFirstPaint)
{
    SkinnedSlider s (SliderLAF::themeSwitch, true, 2.0);
    s.slider.setValue (1.0, juce::dontSendNotification);
    // No paint has happened, so this click must not step the switch from 1 to 2.
    s.click (laftest::leftButton());
    EXPECT_EQ (1.0, s.slider.getValue());
}

TEST (SliderLAF, SwitchIsDisabledOnceDragged)
{
    SkinnedSlider s (SliderLAF::midSideSwitch, true, 2.0);
    s.layOut (74, 38);
    s.paint();

    // onDragStart is installed by the first paint; calling it stands in for a real drag.
    ASSERT_TRUE (s.slider.onDragStart != nullptr);
    s.slider.onDragStart();

    EXPECT_FALSE (s.slider.isEnabled());
}

TEST (SliderLAF, ThemeChangesRecutTheKnobStripWithTheSameFrameCount)
{
    SkinnedSlider s (SliderLAF::mainKnob, false, 1.0);
    // Themes 0, 2, 1 and 0 again map to images 61, 62, 60 and 61; returning to theme 0 checks that
    // a reload replaces the strip and does not append to it.
    const std::pair<int, int> themeAndImage[] = { { 0, 61 }, { 2, 62 }, { 1, 60 }, { 0, 61 } };

    for (auto [theme, image] : themeAndImage)
    {
        s.laf.theme = theme;
        s.laf.setupLAF (SliderLAF::mainKnob);
        ASSERT_EQ (160, s.laf.frames.size());
        EXPECT_EQ (160, s.laf.numFrames);
        EXPECT_EQ (0, laftest::maxDifference (s.laf.frames[40], {}, frameOf (image, 160, 40))) << "theme " << theme;
    }
}

TEST (SliderLAF, LaysTheValueLabelOutOnThePanel)
{
    SkinnedSlider knob (SliderLAF::mainKnob, false, 1.0);
    // Slider bounds are the whole sliderWidth by sliderHeight; the 116 x 14 text box is centred on
    // (36, 78), i.e. width / 2 and height - 7, so it starts at x = -22, outside the slider.
    knob.laf.sliderWidth = 72.0f;
    knob.laf.sliderHeight = 85.0f;
    auto layout = knob.laf.getSliderLayout (knob.slider);
    EXPECT_EQ (juce::Rectangle<int> (0, 0, 72, 85), layout.sliderBounds);
    EXPECT_EQ (juce::Rectangle<int> (36 - 58, 78 - 7, 116, 14), layout.textBoxBounds);

    SkinnedSlider fader (SliderLAF::horizontalFader, false, 1.0);
    fader.laf.sliderWidth = 101.0f;
    fader.laf.sliderHeight = 35.0f;
    // The fader box is 70 wide; 101 / 2 truncates to 50, and 35 - 7 gives a centre y of 28.
    EXPECT_EQ (juce::Rectangle<int> (50 - 35, 28 - 7, 70, 14), fader.laf.getSliderLayout (fader.slider).textBoxBounds);
}

// The value label: five 25 ms steps in, held while the mouse is over it or
// its editor is open, ten 50 ms steps out.
class SliderLAFValueLabel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s.layOut (144, 144);
        s.paint();
        // The first paint creates the value label; every test below relies on it.
        ASSERT_NE (nullptr, s.laf.valueLabel.getComponent());
    }

    // Runs the given timer's callback by hand until the timer stops itself, capped at 50 ticks so
    // a timer that never stops fails the count instead of hanging.
    int ticksUntilStopped (int timerID)
    {
        int ticks = 0;
        while (s.laf.isTimerRunning (timerID) && ticks < 50)
        {
            s.laf.timerCallback (timerID);
            ++ticks;
        }
        return ticks;
    }

    SkinnedSlider s { SliderLAF::mainKnob, false, 1.0, true };
};

TEST_F (SliderLAFValueLabel, FadesInAndOutInItsTickCounts)
{
    EXPECT_EQ (juce::Slider::TextBoxBelow, s.slider.getTextBoxPosition());
    // With a label the text box is below the knob, but the label starts fully transparent.
    EXPECT_EQ (0.0f, s.laf.valueLabel->getAlpha());

    s.laf.mouseEnter (laftest::mouseEvent (s.slider, {}));
    EXPECT_EQ (25, s.laf.getTimerInterval (SliderLAF::fadeInTimer));
    EXPECT_EQ (5, ticksUntilStopped (SliderLAF::fadeInTimer));
    EXPECT_EQ (1.0f, s.laf.valueLabel->getAlpha());
    EXPECT_TRUE (s.laf.valueLabel->isEditableOnSingleClick());
    EXPECT_FALSE (s.laf.valueLabel->isEditableOnDoubleClick());

    s.laf.mouseExit (laftest::mouseEvent (s.slider, {}));
    // Leaving the control starts a 1000 ms hold; one hold tick ends the hold and starts the 50 ms
    // fade-out, which takes 10 ticks to reach alpha 0.
    EXPECT_EQ (1000, s.laf.getTimerInterval (SliderLAF::holdTimer));
    s.laf.timerCallback (SliderLAF::holdTimer);
    EXPECT_FALSE (s.laf.isTimerRunning (SliderLAF::holdTimer));
    EXPECT_EQ (50, s.laf.getTimerInterval (SliderLAF::fadeOutTimer));

    EXPECT_EQ (10, ticksUntilStopped (SliderLAF::fadeOutTimer));
    EXPECT_EQ (0.0f, s.laf.valueLabel->getAlpha());
}

TEST_F (SliderLAFValueLabel, StaysWhileItsEditorIsOpen)
{
    s.laf.mouseEnter (laftest::mouseEvent (s.slider, {}));
    ticksUntilStopped (SliderLAF::fadeInTimer);
    s.laf.valueLabel->showEditor();
    ASSERT_TRUE (s.laf.valueLabel->isBeingEdited());

    s.laf.mouseExit (laftest::mouseEvent (s.slider, {}));
    // With the editor open the hold tick keeps the hold timer running and does not start the
    // fade-out, so the label stays fully visible.
    s.laf.timerCallback (SliderLAF::holdTimer);

    EXPECT_TRUE (s.laf.isTimerRunning (SliderLAF::holdTimer));
    EXPECT_FALSE (s.laf.isTimerRunning (SliderLAF::fadeOutTimer));
    EXPECT_EQ (1.0f, s.laf.valueLabel->getAlpha());
}

TEST_F (SliderLAFValueLabel, ReenteringDuringTheFadeOutFadesBackIn)
{
    s.laf.mouseEnter (laftest::mouseEvent (s.slider, {}));
    ticksUntilStopped (SliderLAF::fadeInTimer);
    s.laf.mouseExit (laftest::mouseEvent (s.slider, {}));
    s.laf.timerCallback (SliderLAF::holdTimer);
    // One fade-out tick leaves the label partly faded before the pointer comes back.
    s.laf.timerCallback (SliderLAF::fadeOutTimer);

    // Moving over the control mid-fade must stop the fade-out and restart the fade-in.
    s.laf.mouseMove (laftest::mouseEvent (s.slider, {}));

    EXPECT_FALSE (s.laf.isTimerRunning (SliderLAF::fadeOutTimer));
    EXPECT_TRUE (s.laf.isTimerRunning (SliderLAF::fadeInTimer));
}

TEST (SliderLAF, KnobWithoutValueLabelGetsNoTextBox)
{
    SkinnedSlider s (SliderLAF::mainKnob, false, 1.0, false);
    s.layOut (144, 144);
    s.paint();

    EXPECT_EQ (juce::Slider::NoTextBox, s.slider.getTextBoxPosition());
    s.laf.mouseEnter (laftest::mouseEvent (s.slider, {}));
    // Without a label the fade-in tick has nothing to act on and must not create one.
    s.laf.timerCallback (SliderLAF::fadeInTimer); // ignored: nothing to fade
    EXPECT_EQ (nullptr, s.laf.valueLabel.getComponent());
}

TEST (SliderLAF, TypingAValueDoesNotRepaintTheEditorOnEveryPaint)
{
    SliderLAF laf (SliderLAF::mainKnob, false);
    juce::TextEditor editor;
    editor.setBounds (0, 0, 80, 20);

    // The first background paint may set the editor up; the second and third must ask for no
    // repaint, or typing would repaint on every paint.
    EXPECT_EQ (0, laftest::repaintsFromRepeatedEditorPaints (laf, editor));
    EXPECT_EQ (20.0f, editor.getFont().getHeight());
    // The 20-point font with 0.95 horizontal scale is applied to the editor by the background
    // paint.
    EXPECT_EQ (0.95f, editor.getFont().getHorizontalScale());
}

TEST (SliderLAF, DetachesFromItsSliderWhenDestroyedFirst)
{
    juce::Component panel;
    panel.setSize (1167, 346);
    juce::Slider slider;
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setRange (0.0, 2.0, 0.0);
    panel.addAndMakeVisible (slider);
    slider.setBounds (0, 0, 74, 38);

    // The look-and-feel is owned separately here so it can be destroyed while the slider still
    // uses it.
    auto laf = std::make_unique<SliderLAF> (SliderLAF::midSideSwitch, true);
    laf->sliderWidth = 74.0f;
    laf->sliderHeight = 38.0f;
    laf->imageWidth = 74.0f;
    laf->imageCentreX = 37.0f;
    laf->imageCentreY = 19.0f;
    slider.setLookAndFeel (laf.get());
    // Rendering once runs the first paint, which installs onDragStart on the slider.
    laftest::render (slider);
    ASSERT_TRUE (slider.onDragStart != nullptr);

    // Destroying the look-and-feel must detach it: the slider falls back to another look-and-feel
    // and loses the drag callback.
    laf.reset();

    EXPECT_NE (static_cast<juce::LookAndFeel*> (nullptr), &slider.getLookAndFeel());
    EXPECT_TRUE (slider.onDragStart == nullptr);
    // A synchronous change and a render afterwards must not reach the destroyed look-and-feel.
    slider.setValue (1.0, juce::sendNotificationSync);
    laftest::render (slider);
}
