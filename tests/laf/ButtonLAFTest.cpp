// LAFs::ButtonLAF: the off and on pictures, momentary release, blinking,
// theme reloads, the A/B copy pairs and detaching from a live button.

#include <gtest/gtest.h>

#include "laf/ButtonLAF.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "LafTestSupport.h"

using LAFs::ButtonLAF;

namespace
{
    // Cuts the strip of the given embedded image into the given number of frames and returns one
    // of them; the strip is cut again on every call.
    juce::Image frameOf (int image, int frames, int index)
    {
        return FilmStrip::cut (EmbeddedImages::get (image), frames)[index];
    }

    // Counts everything a button tells the outside world.
    struct Notifications : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        void buttonStateChanged (juce::Button*) override { ++stateChanges; }
        int clicks = 0, stateChanges = 0;
    };

    // A skinned toggle button laid out so that its frame is drawn 1:1.
    struct SkinnedButton
    {
        // The LAF takes the type, blink and momentary flags; clicking toggles the state, so the
        // button acts as a toggle.
        SkinnedButton (ButtonLAF::ButtonTypes type, bool blink, bool momentary, int width, int height)
            : laf (type, blink, momentary)
        {
            button.setClickingTogglesState (true);
            button.setLookAndFeel (&laf);
            button.setBounds (0, 0, width, height);
            // Button and image share the component's size and the image is centred, which draws
            // the frame 1:1; for example, 60 by 38 puts the centre at 30, 19.
            laf.buttonWidth = laf.imageWidth = (float) width;
            laf.buttonHeight = laf.imageHeight = (float) height;
            laf.imageCentreX = (float) width * 0.5f;
            laf.imageCentreY = (float) height * 0.5f;
            // Marks the next paint as the first one after this layout.
            laf.firstPaint = true;
        }

        juce::Image paint() { return laftest::render (button); }
        // Calls the LAF's mouseUp directly with a left-button event on the button, bypassing the
        // button's own mouse handling.
        void release() { laf.mouseUp (laftest::mouseEvent (button, laftest::leftButton())); }

        ButtonLAF laf;
        juce::ToggleButton button;
    };
}

TEST (ButtonLAF, DrawsFrameZeroOffAndFrameOneOn)
{
    SkinnedButton b (ButtonLAF::bypass, false, false, 60, 38);

    // A bypass button uses a two-frame strip: off must match frame 0 and on frame 1, within 2.
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, frameOf (27, 2, 0)), 2);
    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, frameOf (27, 2, 1)), 2);
    // The on drawing must differ from frame 0 by more than 16, so the two pictures can be told
    // apart.
    EXPECT_GT (laftest::maxDifference (b.paint(), {}, frameOf (27, 2, 0)), 16);
}

TEST (ButtonLAF, DrawsNothingBeforeTheLayoutOrWithoutAnImage)
{
    // A LAF with no image size set and no first paint draws a blank button.
    ButtonLAF laf (ButtonLAF::bypass, false, false);
    juce::ToggleButton button;
    button.setLookAndFeel (&laf);
    button.setBounds (0, 0, 60, 38);
    EXPECT_TRUE (laftest::isBlank (laftest::render (button)));

    // Built with this type value, the LAF holds no frames, and even when switched on its button
    // stays blank.
    SkinnedButton unknown (static_cast<ButtonLAF::ButtonTypes> (14), false, false, 60, 38);
    EXPECT_TRUE (unknown.laf.frames.isEmpty());
    unknown.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (laftest::isBlank (unknown.paint()));
    // Detaches the look-and-feel from the plain button before the test's locals are destroyed.
    button.setLookAndFeel (nullptr);
}

// One momentary case: the button type and the delay its release timer must run with.
struct MomentaryCase
{
    ButtonLAF::ButtonTypes type;
    int releaseDelayMs;
};

// Lets gtest print a case as its type and delay when a parameterised test fails.
std::ostream& operator<< (std::ostream& os, const MomentaryCase& c)
{
    return os << "type " << c.type << ", " << c.releaseDelayMs << " ms";
}

class ButtonLAFMomentary : public ::testing::TestWithParam<MomentaryCase> {};

TEST_P (ButtonLAFMomentary, ReleasesAfterItsDelayWithoutTellingAnyone)
{
    const auto c = GetParam();
    SkinnedButton b (c.type, false, true, 56, 38);
    b.laf.releaseDelayMs = c.releaseDelayMs;
    // The button is painted once, so its first paint is done before the release.
    b.paint();

    b.button.setToggleState (true, juce::dontSendNotification);
    // The listener and both lambdas are attached only after the toggle state is set, so they can
    // only hear what the release and the timer do.
    Notifications heard;
    b.button.addListener (&heard);
    int lambdaCalls = 0;
    b.button.onClick = [&] { ++lambdaCalls; };
    b.button.onStateChange = [&] { ++lambdaCalls; };

    // The release starts the release timer with the case's delay and leaves the button on until
    // the timer fires.
    b.release();
    ASSERT_TRUE (b.laf.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_EQ (c.releaseDelayMs, b.laf.getTimerInterval (ButtonLAF::releaseTimer));
    EXPECT_TRUE (b.button.getToggleState());

    // Fires the timer by hand; the button turns off and the timer stops, with no click, state
    // change or lambda call reported.
    b.laf.timerCallback (ButtonLAF::releaseTimer);

    EXPECT_FALSE (b.button.getToggleState());
    EXPECT_FALSE (b.laf.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_EQ (0, heard.clicks);
    EXPECT_EQ (0, heard.stateChanges);
    EXPECT_EQ (0, lambdaCalls);
    // Removes the listener before it goes out of scope, since heard is destroyed before the
    // button.
    b.button.removeListener (&heard);
}

// The menu releases after 300 ms, the preset save button after 100 ms.
INSTANTIATE_TEST_SUITE_P (ButtonLAF, ButtonLAFMomentary, ::testing::Values (
    MomentaryCase { ButtonLAF::menu, 300 },
    MomentaryCase { ButtonLAF::presetSave, 100 }));

TEST (ButtonLAF, PlainButtonsStartNoTimersOnRelease)
{
    // Neither blinking nor momentary: a release starts neither timer and the button stays on.
    SkinnedButton b (ButtonLAF::phaseFlip, false, false, 58, 38);
    b.paint();
    b.button.setToggleState (true, juce::dontSendNotification);

    b.release();

    EXPECT_FALSE (b.laf.isTimerRunning (ButtonLAF::releaseTimer));
    EXPECT_FALSE (b.laf.isTimerRunning (ButtonLAF::blinkTimer));
    EXPECT_TRUE (b.button.getToggleState());
}

TEST (ButtonLAF, BlinkingButtonAlternatesItsOnPictureAfterRelease)
{
    // Delta with blink on; its strip has two frames, with on as frame 1 and off as frame 0.
    SkinnedButton b (ButtonLAF::delta, true, false, 58, 38);
    b.paint();
    const auto off = frameOf (30, 2, 0), on = frameOf (30, 2, 1);

    b.button.setToggleState (true, juce::dontSendNotification);
    b.release();
    // The blink timer runs at 500 ms once the button is released.
    ASSERT_EQ (500, b.laf.getTimerInterval (ButtonLAF::blinkTimer));

    // On: frame 1 for the first 500 ms, then frame 0, then frame 1 again.
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, on), 2);
    // Each tick flips the on picture between frame 1 and frame 0.
    b.laf.timerCallback (ButtonLAF::blinkTimer);
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, off), 2);
    b.laf.timerCallback (ButtonLAF::blinkTimer);
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, on), 2);
    b.laf.timerCallback (ButtonLAF::blinkTimer);
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, off), 2);

    // Off shows frame 0 steadily while the blinking goes on, and asks for
    // no repaint: nothing it draws changes.
    b.button.setToggleState (false, juce::dontSendNotification);
    // countRepaints yields a counter read through a pointer; it is set back to 0 before the on
    // phase is counted.
    auto repaints = laftest::countRepaints (b.button);
    // Three ticks while off: each paint still matches frame 0, and the timer keeps running
    // throughout.
    for (int tick = 0; tick < 3; ++tick)
    {
        b.laf.timerCallback (ButtonLAF::blinkTimer);
        EXPECT_LE (laftest::maxDifference (b.paint(), {}, off), 2);
    }
    EXPECT_TRUE (b.laf.isTimerRunning (ButtonLAF::blinkTimer));
    EXPECT_EQ (*repaints, 0);

    // On, every blink is drawn.
    b.button.setToggleState (true, juce::dontSendNotification);
    *repaints = 0;
    // Two ticks while on give exactly two repaints, one per tick.
    b.laf.timerCallback (ButtonLAF::blinkTimer);
    b.laf.timerCallback (ButtonLAF::blinkTimer);
    EXPECT_EQ (*repaints, 2);
    // Clears the button's cached component image before the next render.
    b.button.setCachedComponentImage (nullptr);

    // A new release restarts the sequence on frame 1.
    b.button.setToggleState (true, juce::dontSendNotification);
    // After a fresh release the on picture is frame 1 again.
    b.release();
    EXPECT_LE (laftest::maxDifference (b.paint(), {}, on), 2);
}

TEST (ButtonLAF, ThemeChangesReloadTheRoundButtonWithThreeFrames)
{
    ButtonLAF laf (ButtonLAF::roundPushButton, false, false);
    // Pairs of theme and the embedded image expected for it; theme 9 gets the same strip as theme
    // 1.
    const std::pair<int, int> themeAndImage[] = { { 0, 47 }, { 2, 48 }, { 1, 46 }, { 9, 46 } };

    for (auto [theme, image] : themeAndImage)
    {
        // setupLAF is called after each theme change to reload the frames for that theme.
        laf.theme = theme;
        laf.setupLAF (ButtonLAF::roundPushButton);
        ASSERT_EQ (3, laf.frames.size());
        // offImage and onImage are compared without rendering, so they must match frames 0 and 1
        // exactly.
        EXPECT_EQ (0, laftest::maxDifference (laf.offImage, {}, frameOf (image, 3, 0))) << "theme " << theme;
        EXPECT_EQ (0, laftest::maxDifference (laf.onImage, {}, frameOf (image, 3, 1))) << "theme " << theme;
    }
}

TEST (ButtonLAF, CopyButtonShowsTheDirectionPair)
{
    // The copy button holds a four-frame strip, that is, two pairs of off and on pictures.
    ButtonLAF copy (ButtonLAF::abCopy, false, true);
    ASSERT_EQ (4, copy.frames.size());

    // Direction 1 selects frames 2 and 3 as off and on; direction 0 goes back to frame 0 for off,
    // and the strip keeps its four frames.
    copy.changeImageOfLAF (ButtonLAF::abCopy, 1);
    EXPECT_EQ (0, laftest::maxDifference (copy.offImage, {}, frameOf (26, 4, 2)));
    EXPECT_EQ (0, laftest::maxDifference (copy.onImage, {}, frameOf (26, 4, 3)));

    copy.changeImageOfLAF (ButtonLAF::abCopy, 0);
    EXPECT_EQ (0, laftest::maxDifference (copy.offImage, {}, frameOf (26, 4, 0)));
    EXPECT_EQ (4, copy.frames.size());

    // Asked for the copy images, an A/B switch LAF keeps its own two frames, and its on picture
    // stays frame 1 of its own strip.
    ButtonLAF other (ButtonLAF::abSwitch, false, false);
    other.changeImageOfLAF (ButtonLAF::abCopy, 1);
    EXPECT_EQ (2, other.frames.size());
    EXPECT_EQ (0, laftest::maxDifference (other.onImage, {}, frameOf (24, 2, 1)));
}

TEST (ButtonLAF, DetachesFromItsButtonWhenDestroyedFirst)
{
    juce::ToggleButton button;
    button.setBounds (0, 0, 60, 38);
    // Built with blink and momentary on; only the image size and centre are set before it is
    // attached.
    auto laf = std::make_unique<ButtonLAF> (ButtonLAF::bypass, true, true);
    laf->imageWidth = 60.0f;
    laf->imageHeight = 38.0f;
    laf->imageCentreX = 30.0f;
    laf->imageCentreY = 19.0f;
    button.setLookAndFeel (laf.get());
    // One render with the LAF attached before it is destroyed.
    laftest::render (button);

    // The LAF is destroyed while the button still uses it.
    laf.reset();

    // The button still returns a look-and-feel afterwards, and a synchronous toggle, a render and
    // a mouse-up all run on it.
    EXPECT_NE (static_cast<juce::LookAndFeel*> (nullptr), &button.getLookAndFeel());
    button.setToggleState (true, juce::sendNotificationSync);
    laftest::render (button);
    // Virtual dispatch still reaches the button's own mouseUp through the Component reference.
    static_cast<juce::Component&> (button).mouseUp (laftest::mouseEvent (button, laftest::leftButton()));
}
