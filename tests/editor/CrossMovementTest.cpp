/*
 * Checks CrossMovement, which couples two sliders while a modifier is held at the press. Dragging
 * one slider moves the other by the opposite amount on the follow timer, either both ways or only
 * from the first to the second, and the moved slider stops at its range end. The fixture attaches
 * the panel's five trim and gain sliders to a fresh PluginProcessor's parameters, naming each by
 * its ID, inside a temporary documents folder. Presses are fed straight to mouseDown and mouseUp,
 * or through a desktop window's peer. Destroyed couplers are wiped to show that no listener of
 * theirs is still called.
 */
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/CrossMovement.h"
#include "editor/KeyState.h"
#include "laf/LafTestSupport.h"
#include "processor/PluginProcessor.h"

#include <cstring>
#include <map>

namespace
{
    using Attachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    const juce::ModifierKeys none;

    // The panel's coupled sliders, attached to their parameters and named by
    // their IDs as on the panel.
    class CrossMovementTest : public ::testing::Test
    {
    protected:
        CrossMovementTest()
        {
            for (auto* id : { &PluginProcessor::paramInTrim, &PluginProcessor::paramOutTrim, &PluginProcessor::paramInputGain,
                              &PluginProcessor::paramOutputGain, &PluginProcessor::paramMasterGain })
            {
                auto& slider = sliders[*id];
                slider.setName (*id);
                slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
                // Each attachment links its slider to the parameter of the same ID, so the slider
                // takes the parameter's range, such as the output trim's lower end at -9.
                attachments.push_back (std::make_unique<Attachment> (processor.apvts, *id, slider));
            }
        }

        ~CrossMovementTest() override
        {
            attachments.clear();
        }

        juce::Slider& slider (const juce::String& id) { return sliders[id]; }

        // A press carries the left button; a release carries no modifier at all.
        static void press (CrossMovement& cross, juce::Slider& s) { cross.mouseDown (laftest::mouseEvent (s, laftest::leftButton())); }
        static void release (CrossMovement& cross, juce::Slider& s) { cross.mouseUp (laftest::mouseEvent (s, none)); }

        // Moves a slider by a relative amount with synchronous notification, so listeners see the
        // change before the call returns.
        static void drag (juce::Slider& s, double by) { s.setValue (s.getValue() + by, juce::sendNotificationSync); }

        // Drives the coupler's follow timer by hand, once per tick, instead of waiting for it to
        // fire.
        static void follow (CrossMovement& cross, int ticks = 1)
        {
            for (int i = 0; i < ticks; ++i)
                cross.timerCallback (CrossMovement::followTimer);
        }

        // Member order redirects the documents folder before the processor is built, and builds
        // the processor before the sliders are attached to it.
        juce::File documents { vorex::test::makeTempFolder ("documents") };
        vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
        PluginProcessor processor;
        // A std::map keeps each slider at a fixed address, which the attachments and the couplers
        // hold on to.
        std::map<juce::String, juce::Slider> sliders;
        std::vector<std::unique_ptr<Attachment>> attachments;
    };
}

TEST_F (CrossMovementTest, TrimsMoveEachOtherBothWaysWithShift)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);
    // With the fourth argument true the coupling works both ways, as this test shows; with false,
    // in the next test, it works only from the first slider.
    CrossMovement cross (in, out, juce::ModifierKeys::shiftModifier, true, false);
    KeyState::ScopedHeld held (shift);

    press (cross, in);
    drag (in, 3.0);
    follow (cross);
    EXPECT_DOUBLE_EQ (in.getValue(), 3.0);
    // Worked: in moved from 0 by +3, so out moves from 0 by -3, keeping their sum at 0.
    EXPECT_DOUBLE_EQ (out.getValue(), -3.0);

    drag (in, 1.5); // the drag goes on: the sum stays
    follow (cross, 2);
    // in is now at 4.5 and out follows to -4.5; the second follow tick changes nothing more.
    EXPECT_DOUBLE_EQ (out.getValue(), -4.5);
    release (cross, in);

    press (cross, out);
    drag (out, 3.0);
    follow (cross);
    // out moves from -4.5 by +3 to -1.5, so in follows from 4.5 to 1.5.
    EXPECT_DOUBLE_EQ (out.getValue(), -1.5);
    EXPECT_DOUBLE_EQ (in.getValue(), 1.5) << "the reverse way";
    release (cross, out);
}

TEST_F (CrossMovementTest, TransformerGainMovesTheMasterGainOnlyOneWay)
{
    auto& input = slider (PluginProcessor::paramInputGain);
    auto& master = slider (PluginProcessor::paramMasterGain);
    CrossMovement cross (input, master, juce::ModifierKeys::shiftModifier, false, false);
    KeyState::ScopedHeld held (shift);

    press (cross, input);
    drag (input, 2.0);
    follow (cross);
    EXPECT_DOUBLE_EQ (input.getValue(), 2.0);
    EXPECT_NEAR (master.getValue(), -2.0, 1.0e-5); // the master gain's values are single precision
    release (cross, input);

    press (cross, master);
    drag (master, 5.0);
    follow (cross, 3);
    // master moves from -2 by +5 to 3, while input stays at 2.
    EXPECT_NEAR (master.getValue(), 3.0, 1.0e-5);
    EXPECT_DOUBLE_EQ (input.getValue(), 2.0) << "dragging the master gain moves nothing";
}

TEST_F (CrossMovementTest, TheMovedSliderStopsAtItsRangeEnd)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);
    out.setValue (-8.0, juce::sendNotificationSync);
    CrossMovement cross (in, out, juce::ModifierKeys::shiftModifier, true, false);
    KeyState::ScopedHeld held (shift);

    press (cross, in);
    drag (in, 3.0);
    follow (cross);
    EXPECT_DOUBLE_EQ (in.getValue(), 3.0) << "the dragged slider goes on";
    // out started at -8, and following by -3 would take it to -11, but it stops at -9.
    EXPECT_DOUBLE_EQ (out.getValue(), -9.0) << "the end of the output trim's range";

    drag (in, -1.0);
    follow (cross);
    // A drag of -1 on in moves out by +1, from -9 to -8, not from the -11 it would have reached.
    EXPECT_DOUBLE_EQ (out.getValue(), -8.0) << "follows from where it stopped";
}

TEST_F (CrossMovementTest, WithoutShiftOrWithCommandTheSlidersAreNotCoupled)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);
    CrossMovement cross (in, out, juce::ModifierKeys::shiftModifier, true, false);

    // No modifier, shift with control, and control alone: none of these starts a coupling, so
    // three drags of 1 leave in at 3 and out at 0.
    for (auto keys : { none, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier),
                       juce::ModifierKeys (juce::ModifierKeys::ctrlModifier) })
    {
        KeyState::ScopedHeld held (keys);
        press (cross, in);
        EXPECT_FALSE (cross.dragging);
        drag (in, 1.0);
        follow (cross);
        release (cross, in);
    }

    EXPECT_DOUBLE_EQ (in.getValue(), 3.0);
    EXPECT_DOUBLE_EQ (out.getValue(), 0.0);
}

TEST_F (CrossMovementTest, ReleasingShiftKeepsTheCouplingAndReleasingTheMouseEndsIt)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);
    CrossMovement cross (in, out, juce::ModifierKeys::shiftModifier, true, false);

    {
        // Shift is held only for the press; the coupling decided there lasts through the drag.
        KeyState::ScopedHeld held (shift);
        press (cross, in);
    }

    drag (in, 2.0); // shift is up now
    follow (cross);
    EXPECT_DOUBLE_EQ (out.getValue(), -2.0);

    release (cross, in);
    // Release ends the drag and resets the pressed name, so the later drag of 2 leaves out at -2.
    EXPECT_FALSE (cross.dragging);
    EXPECT_EQ (cross.pressedName, "empty");
    drag (in, 2.0);
    follow (cross);
    EXPECT_DOUBLE_EQ (out.getValue(), -2.0);
}

TEST_F (CrossMovementTest, ADestroyedCouplerIsNoLongerCalledBySliderChanges)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);

    // The coupler lives in raw storage, so its bytes can be zeroed after the destructor runs, and
    // nothing destroys it a second time when the scope ends.
    alignas (CrossMovement) unsigned char storage[sizeof (CrossMovement)];
    auto* cross = new (storage) CrossMovement (in, out, juce::ModifierKeys::shiftModifier, true, false);
    cross->~CrossMovement();

    // A value listener left behind would now call through a wiped object.
    std::memset (storage, 0, sizeof (storage));
    drag (in, 1.0);
    drag (out, 1.0);
    // Each drag must go through with no follower moving the other slider, leaving both at 1.
    EXPECT_DOUBLE_EQ (in.getValue(), 1.0);
    EXPECT_DOUBLE_EQ (out.getValue(), 1.0);
}

// Presses as the system delivers them, through a window's peer, reach the
// coupler from either slider; once it is destroyed they reach nothing.
TEST_F (CrossMovementTest, RealPressesReachTheCouplerUntilItIsDestroyed)
{
    auto& in = slider (PluginProcessor::paramInTrim);
    auto& out = slider (PluginProcessor::paramOutTrim);

    // Without text boxes, so the presses land on the sliders themselves.
    for (auto* s : { &in, &out })
        s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);

    juce::Component window;
    window.setBounds (0, 0, 200, 100);
    in.setBounds (0, 0, 100, 100);
    out.setBounds (100, 0, 100, 100);
    window.addAndMakeVisible (in);
    window.addAndMakeVisible (out);
    // A desktop window gives the components a peer, so the events below take the path the system's
    // own events use.
    window.addToDesktop (0);
    window.setVisible (true);
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);

    // Each event later than the last, or the framework takes it for a repeat.
    auto time = juce::Time::currentTimeMillis();
    // Sends a left press or a release at a point in window coordinates.
    auto mouse = [peer, &time] (juce::Point<float> at, bool down)
    {
        time += 1000;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at,
                                down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys(),
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    };

    // Shift is held through every press below, so each press starts a coupling.
    KeyState::ScopedHeld held (shift);

    alignas (CrossMovement) unsigned char storage[sizeof (CrossMovement)];
    auto* cross = new (storage) CrossMovement (in, out, juce::ModifierKeys::shiftModifier, true, false);

    // The points 50,50 and 150,50 fall in the in and out sliders' halves of the window.
    for (auto [at, name] : { std::pair { juce::Point<float> (50, 50), PluginProcessor::paramInTrim },
                             std::pair { juce::Point<float> (150, 50), PluginProcessor::paramOutTrim } })
    {
        mouse (at, true);
        EXPECT_TRUE (cross->dragging) << name;
        // The coupler records the pressed slider by its name, which is its parameter ID.
        EXPECT_EQ (cross->pressedName, name);
        mouse (at, false);
        EXPECT_FALSE (cross->dragging) << name;
    }

    cross->~CrossMovement();

    // A mouse listener left behind would now be called through a wiped object.
    std::memset (storage, 0, sizeof (storage));
    // These presses and releases must reach no mouse listener of the destroyed coupler.
    mouse ({ 50, 50 }, true);
    mouse ({ 50, 50 }, false);
    mouse ({ 150, 50 }, true);
    mouse ({ 150, 50 }, false);

    // Detaches the fixture's sliders, which outlive this local window.
    window.removeFromDesktop();
    window.removeAllChildren();
}
