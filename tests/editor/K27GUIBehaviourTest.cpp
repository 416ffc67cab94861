// What the panel does while it lives: readouts, the EQ view switch, the knob
// swaps, button and slider reactions, themes, the meter face, the hand-over
// of the modified marker and its safety when destroyed mid-way.

#include "PanelTestSupport.h"

#include "EditorTestSupport.h"
#include "editor/KeyState.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/LafTestSupport.h"

#include <cmath>

namespace
{
    using P = PluginProcessor;

    // Both ramps are set with setCurrentAndTargetValue, so the panel tick reads these exact values
    // with no ramping in between.
    void setLevels (meters::IOMeter& left, meters::IOMeter& right, float level, float peak)
    {
        for (auto* m : { &left, &right })
        {
            m->levelRamp.setCurrentAndTargetValue (level);
            m->peakRamp.setCurrentAndTargetValue (peak);
        }
    }

    // Invalid images never match. The pixel comparison uses tolerance 0, so one differing pixel
    // fails.
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        return a.isValid() && b.isValid() && a.getBounds() == b.getBounds() && laftest::countDifferentPixels (a, b, 0) == 0;
    }

    // The toggle is flipped with a synchronous notification, so the panel has reacted before this
    // returns. triggerClick, used further down, only posts the click.
    void click (juce::Button& button)
    {
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }
}

//==============================================================================
TEST_F (PanelTest, ReadoutsShowHalfDecibelsInLevelModeAndTenthsInPeakMode)
{
    auto& gui = makePanel();
    // Off is level mode. dontSendNotification changes the mode without storing a setting.
    gui.paramMeterModeButton.setToggleState (false, juce::dontSendNotification);

    struct Case { float level; const char* shown; };
    // Readouts round to the nearest half decibel: -12.2 gives -12.0, -12.6 gives -12.5, and -12.9
    // gives -13.0.
    for (auto& c : { Case { -12.2f, "-12.0" }, Case { -12.6f, "-12.5" }, Case { -12.9f, "-13.0" }, Case { -12.0f, "-12.0" } })
    {
        setLevels (gui.inputMeterLeft, gui.inputMeterRight, c.level, -60.0f);
        setLevels (gui.outputMeterLeft, gui.outputMeterRight, c.level, -60.0f);
        tick (gui, K27GUI::panelTimer);
        EXPECT_EQ (gui.inputReadoutLabel.getText(), c.shown) << c.level;
        EXPECT_EQ (gui.outputReadoutLabel.getText(), c.shown) << c.level;
    }

    // The left and right readouts are never rounded to half decibels.
    EXPECT_EQ (gui.leftReadoutLabel.getText(), "-12.0");
    setLevels (gui.inputMeterLeft, gui.inputMeterRight, -12.6f, -60.0f);
    setLevels (gui.outputMeterLeft, gui.outputMeterRight, -12.6f, -60.0f);
    tick (gui, K27GUI::panelTimer);
    // The left readout shows -12.6 in tenths, where the input readout above showed -12.5.
    EXPECT_EQ (gui.leftReadoutLabel.getText(), "-12.6");

    gui.paramMeterModeButton.setToggleState (true, juce::dontSendNotification);
    setLevels (gui.inputMeterLeft, gui.inputMeterRight, -30.0f, -12.6f);
    tick (gui, K27GUI::panelTimer);
    // In peak mode the readout shows the peak ramps in tenths, not the level ramps at -30.
    EXPECT_EQ (gui.inputReadoutLabel.getText(), "-12.6");

    // A silent right channel counts as the floor of the scale.
    gui.inputMeterRight.peakRamp.setCurrentAndTargetValue (-60.0f);
    gui.inputMeterLeft.peakRamp.setCurrentAndTargetValue (-10.0f);
    tick (gui, K27GUI::panelTimer);
    // Left -10 and right -60 show -35.0, the mean of the two channels.
    EXPECT_EQ (gui.inputReadoutLabel.getText(), "-35.0");

    // quantiseLevelReadout returns 0.66 unchanged instead of moving it to a half decibel.
    EXPECT_FLOAT_EQ (K27GUI::quantiseLevelReadout (0.66f), 0.66f) << "a fraction of exactly 0.66 stays";
}

TEST_F (PanelTest, LeftAndRightReadoutsFollowTheLevelReadoutPosition)
{
    auto& gui = makePanel();
    gui.paramMeterModeButton.setToggleState (false, juce::dontSendNotification);
    setLevels (gui.inputMeterLeft, gui.inputMeterRight, -20.0f, -60.0f);
    setLevels (gui.outputMeterLeft, gui.outputMeterRight, -8.0f, -60.0f);

    // With the left button on, the left readout shows the output level (-8) rather than the input
    // level (-20). The right button follows, and "out" is stored.
    gui.vuPositionButtonLeft.setToggleState (true, juce::sendNotificationSync);
    tick (gui, K27GUI::panelTimer);
    EXPECT_EQ (gui.leftReadoutLabel.getText(), "-8.0");
    EXPECT_TRUE (gui.vuPositionButtonRight.getToggleState());
    EXPECT_EQ (extra (Globals::pVUMeterLRpos), "out");

    gui.vuPositionButtonRight.setToggleState (false, juce::sendNotificationSync);
    tick (gui, K27GUI::panelTimer);
    EXPECT_EQ (gui.rightReadoutLabel.getText(), "-20.0");
    EXPECT_FALSE (gui.vuPositionButtonLeft.getToggleState()) << "the two buttons always agree";
    EXPECT_EQ (extra (Globals::pVUMeterLRpos), "in");
}

TEST_F (PanelTest, ClipAndGainReductionReadoutsShowTheirMeters)
{
    auto& gui = makePanel();
    gui.clipMeter.lastValue = 3.14f;
    gui.gainReductionMeter.needleRamp.setCurrentAndTargetValue (7.26f);
    tick (gui, K27GUI::panelTimer);
    // Both readouts keep one decimal: 3.14 gives 3.1 and 7.26 gives 7.3.
    EXPECT_EQ (gui.clipReadoutLabel.getText(), "3.1");
    EXPECT_EQ (gui.grReadoutLabel.getText(), "7.3");

    // Readings that are not numbers show the floor, never "nan".
    const float nan = std::numeric_limits<float>::quiet_NaN();
    gui.clipMeter.lastValue = nan;
    // Infinity is handled like NaN: the gain-reduction readout shows 0.0 too.
    gui.gainReductionMeter.needleRamp.setCurrentAndTargetValue (std::numeric_limits<float>::infinity());
    gui.paramMeterModeButton.setToggleState (false, juce::dontSendNotification);
    setLevels (gui.inputMeterLeft, gui.inputMeterRight, nan, nan);
    tick (gui, K27GUI::panelTimer);
    EXPECT_EQ (gui.clipReadoutLabel.getText(), "0.0");
    EXPECT_EQ (gui.grReadoutLabel.getText(), "0.0");
    // In level mode a NaN level shows the -60 floor.
    EXPECT_EQ (gui.inputReadoutLabel.getText(), "-60.0");
}

//==============================================================================
TEST_F (PanelTest, EQViewSwitchMorphsInFifteenTicksAndShowsTheNewSection)
{
    // The two low-shelf frequencies differ (1000 against 100), so the morph has a range to cross.
    // Routing 0 shows the sidechain section.
    setParameter (P::paramInLowshelfBellFreqSlider, 1000.0f);
    setParameter (P::paramScLowshelfBellFreqSlider, 100.0f);
    setParameter (P::paramInHighshelfBellGainSlider, 1.2f);
    setParameter (P::paramScHighshelfBellGainSlider, 0.0f);
    setParameter (P::paramEQsRoutingSwitch, 0.0f);
    auto& gui = makePanel();
    ASSERT_TRUE (gui.paramScLowshelfBellFreqSlider.isVisible());

    // Switching to the input EQ starts the view timer. It hides both real sections and puts the
    // temp sliders in their place.
    setParameter (P::paramEQsRoutingSwitch, 1.0f); // to the input EQ
    EXPECT_TRUE (gui.isTimerRunning (K27GUI::eqViewTimer));
    EXPECT_TRUE (gui.tempLowshelfBellFreqSlider.isVisible());
    for (auto* c : { &gui.paramInLowshelfBellFreqSlider, &gui.paramScLowshelfBellFreqSlider, &gui.paramInHighshelfBellGainSlider,
                     &gui.paramScHighshelfBellGainSlider })
        EXPECT_FALSE (c->isVisible());
    // The temp slider starts at the sidechain value of 100 and moves toward the input value of
    // 1000.
    EXPECT_DOUBLE_EQ (gui.tempLowshelfBellFreqSlider.getValue(), 100.0) << "starts from the section being left";

    // After 14 ticks the value is past 900 but still short of 1000, so the morph is not over.
    tick (gui, K27GUI::eqViewTimer, 14);
    EXPECT_TRUE (gui.tempLowshelfBellFreqSlider.isVisible()) << "still morphing after 14 ticks";
    EXPECT_GT (gui.tempLowshelfBellFreqSlider.getValue(), 900.0);
    EXPECT_LT (gui.tempLowshelfBellFreqSlider.getValue(), 1000.0);

    // The 15th tick ends the morph: the timer stops, the temp sliders hide and the input section
    // shows.
    tick (gui, K27GUI::eqViewTimer);
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::eqViewTimer));
    EXPECT_FALSE (gui.tempLowshelfBellFreqSlider.isVisible());
    EXPECT_TRUE (gui.paramInLowshelfBellFreqSlider.isVisible());
    EXPECT_TRUE (gui.paramInHighshelfBellGainSlider.isVisible());
    EXPECT_FALSE (gui.paramScLowshelfBellFreqSlider.isVisible());
    // The temp sliders finish holding the input values, for example the 1.2 high-shelf gain.
    EXPECT_NEAR (gui.tempHighshelfBellGainSlider.getValue(), 1.2, 1.0e-5) << "ends on the new section's values";

    // With skip-animation the switch happens at once, and the flag is spent.
    gui.skipAnimation = true;
    setParameter (P::paramEQsRoutingSwitch, 0.0f);
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::eqViewTimer));
    EXPECT_TRUE (gui.paramScLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (gui.paramInLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (gui.tempLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (gui.skipAnimation);

    setParameter (P::paramEQsRoutingSwitch, 1.0f);
    EXPECT_TRUE (gui.isTimerRunning (K27GUI::eqViewTimer)) << "the next change animates again";
}

TEST_F (PanelTest, EQSectionSwitchesAndLedsFollowTheBandsOfTheShownSection)
{
    setParameter (P::paramEQsRoutingSwitch, 1.0f);
    auto& gui = makePanel();

    // With the input EQ shown, turning EQ2 on shows EQ2's mode slider in place of EQ1's. Both
    // input band buttons stay visible, and every sidechain band control stays hidden.
    setParameter (P::paramInEQ2Button, 1.0f);
    EXPECT_FALSE (gui.paramInEQ1ClickableModeSlider.isVisible());
    EXPECT_TRUE (gui.paramInEQ2ClickableModeSlider.isVisible());
    EXPECT_TRUE (gui.paramInEQ1Button.isVisible());
    EXPECT_FALSE (gui.paramScEQ2Button.isVisible());
    EXPECT_FALSE (gui.paramScEQ2ClickableModeSlider.isVisible());

    // Going back to the sidechain view shows its band buttons and hides the input ones.
    setParameter (P::paramEQsRoutingSwitch, 0.0f);
    EXPECT_TRUE (gui.paramScEQ1Button.isVisible());
    EXPECT_FALSE (gui.paramInEQ2Button.isVisible());
    EXPECT_FALSE (gui.paramInEQ2ClickableModeSlider.isVisible());

    tick (gui, K27GUI::panelTimer);
    // The input LED is on because input EQ2 was switched on above. The sidechain LED stays off
    // until a sidechain band is enabled.
    EXPECT_EQ (gui.inEqLed.state, EQLEDComponent::on);
    EXPECT_EQ (gui.scEqLed.state, EQLEDComponent::off);
    setParameter (P::paramScEQ1Button, 1.0f);
    tick (gui, K27GUI::panelTimer);
    EXPECT_EQ (gui.scEqLed.state, EQLEDComponent::on);
    // The LED strip has two frames.
    EXPECT_EQ (gui.scEqLed.frames.size(), 2);
}

TEST_F (PanelTest, KnobSwapTurnsFromTheLeavingKnobsFrameToTheArrivingOne)
{
    // An attack of 0.25 puts that knob on frame 159, the last of its 160 frames. A speed of -10
    // puts the speed knob on frame 0.
    setParameter (P::paramAttackTime, 0.25f);     // the attack knob at its top frame
    setParameter (P::paramAutoAttackSpeed, -10.0f); // the speed knob at frame 0
    auto& gui = makePanel();
    gui.setSize (1167, 346);
    // The render makes the visible knobs draw, which records lastFrameIndex in their looks.
    laftest::render (gui); // the visible knobs draw their frames
    // The substitute's look draws overrideFrameIndex instead of the frame for its value.
    auto& substitute = *gui.sliderLookOf (gui.tempAutoAttackSpeedRatioSlider);
    ASSERT_EQ (gui.sliderLookOf (gui.paramAttackTime)->lastFrameIndex, 159);

    // Turning auto-attack on hides both real knobs and shows the substitute, starting on the
    // attack knob's frame 159.
    setParameter (P::paramAutoAttackButton, 1.0f);
    EXPECT_TRUE (gui.tempAutoAttackSpeedRatioSlider.isVisible());
    EXPECT_FALSE (gui.paramAttackTime.isVisible());
    EXPECT_FALSE (gui.autoAttackSpeedRatioSlider.isVisible());
    EXPECT_EQ (substitute.overrideFrameIndex, 159);

    // After 7 of the 15 ticks the frame lies between 60 and 100, around the middle of the turn
    // from 159 to 0.
    tick (gui, K27GUI::attackSwapTimer, 7);
    const int halfway = substitute.overrideFrameIndex;
    EXPECT_GT (halfway, 60);
    EXPECT_LT (halfway, 100);

    // Switched off again mid-way: starts afresh from the leaving knob's last
    // frame (the speed knob, never drawn: the frame of its value) towards the attack knob.
    setParameter (P::paramAutoAttackButton, 0.0f);
    // The new turn starts from frame 0, where the speed knob's value puts it.
    EXPECT_EQ (substitute.overrideFrameIndex, 0);
    EXPECT_TRUE (gui.tempAutoAttackSpeedRatioSlider.isVisible());

    // Fourteen ticks leave the timer running and the fifteenth stops it.
    tick (gui, K27GUI::attackSwapTimer, 14);
    EXPECT_TRUE (gui.isTimerRunning (K27GUI::attackSwapTimer));
    tick (gui, K27GUI::attackSwapTimer);
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::attackSwapTimer));
    // The turn ends on frame 159, the attack knob's frame.
    EXPECT_EQ (substitute.overrideFrameIndex, 159);
    EXPECT_TRUE (gui.paramAttackTime.isVisible()) << "ends on the button's final state";
    EXPECT_FALSE (gui.autoAttackSpeedRatioSlider.isVisible());
    EXPECT_FALSE (gui.tempAutoAttackSpeedRatioSlider.isVisible());

    // The release side swaps alike, and at once with skip-animation.
    gui.skipAnimation = true;
    setParameter (P::paramAutoReleaseButton, 1.0f);
    EXPECT_TRUE (gui.autoReleaseSpeedRatioSlider.isVisible());
    EXPECT_FALSE (gui.paramReleaseTime.isVisible());
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::releaseSwapTimer));
}

//==============================================================================
TEST_F (PanelTest, MeterColourButtonCyclesTheFacesAndStoresTheColour)
{
    auto& gui = makePanel();
    // A new panel shows the black face, image 93.
    ASSERT_EQ (gui.meterThemeType, Globals::black);
    ASSERT_TRUE (sameImage (gui.meterFaceImage, EmbeddedImages::get (93)));

    struct Step { const char* stored; int type; int face; };
    // Each click moves one step through the cycle black, yellow, blue, black, with face images 95,
    // 94 and 93.
    for (auto& s : { Step { "yellow", Globals::yellow, 95 }, Step { "blue", Globals::blue, 94 }, Step { "black", Globals::black, 93 } })
    {
        // The flag is cleared before each click, so the check after it proves that this click
        // raised it.
        processor->infoDumpPending = false;
        click (gui.meterColourButton);
        EXPECT_EQ (extra (Globals::pClipMeterColour), s.stored);
        EXPECT_EQ (gui.meterThemeType, s.type);
        EXPECT_TRUE (sameImage (gui.meterFaceImage, EmbeddedImages::get (s.face)));
        EXPECT_TRUE (processor->infoDumpPending.load()) << "an editor-only change";
    }

    // Faces outside the table change nothing.
    gui.setMeterThemeType ((Globals::MeterThemeType) 3, Globals::dark);
    gui.setMeterThemeType (Globals::blue, (Globals::Theme) -1);
    EXPECT_EQ (gui.meterThemeType, Globals::black);
    EXPECT_TRUE (sameImage (gui.meterFaceImage, EmbeddedImages::get (93)));
}

TEST_F (PanelTest, PaintsTheMeterFaceOverItsPlaceInTheDesignSpace)
{
    auto& gui = makePanel();
    // The face is checked at (991, 85). 1160 - 338/2 = 991 and 254.5 - 339/2 = 85.
    gui.setSize (2334, 692);
    // Hiding every child leaves only the panel's own painting in the render.
    for (auto* child : gui.getChildren())
        child->setVisible (false);

    const auto drawn = laftest::render (gui);
    const auto face = EmbeddedImages::get (93);
    EXPECT_LE (laftest::maxDifference (drawn, { 991, 85 }, face), 2) << "338 x 339 centred on (1160, 254.5)";
    // Everything left of x = 990 is blank, so nothing but the face is painted there.
    EXPECT_TRUE (laftest::isBlank (drawn.getClippedImage ({ 0, 0, 990, 692 })));
}

TEST_F (PanelTest, LimiterButtonShowsAndHidesItsBarsAndMeter)
{
    auto& gui = makePanel();

    // Each toggle shows or hides all three controls together: they are visible exactly when the
    // value is above 0.5.
    for (float on : { 1.0f, 0.0f, 1.0f })
    {
        setParameter (P::pBWLimiterBtn, on);
        for (auto* c : std::initializer_list<juce::Component*> { &gui.pBWLimiterSldr, &gui.pBWLimiterRlsSldr, &gui.limiterMeter })
            EXPECT_EQ (c->isVisible(), on > 0.5f);
    }
}

TEST_F (PanelTest, SmallerButtonsAndSwitchesDoTheirPart)
{
    auto& gui = makePanel();

    // Mid/side solo exists only for the mid or the side.
    for (auto [mode, shown] : { std::pair { 1.0f, true }, std::pair { 0.0f, false }, std::pair { 2.0f, true } })
    {
        setParameter (P::paramDiMidSideClickableSlider, mode);
        EXPECT_EQ (gui.paramSoloMidSideButton.isVisible(), shown) << mode;
    }

    // The peak reset drops every held peak to the floor.
    gui.inputMeterLeft.peakRamp.setCurrentAndTargetValue (-3.0f);
    gui.outputMeterRight.peakRamp.setCurrentAndTargetValue (-1.0f);
    // Clicking twice checks both toggle directions. Each click resets every meter, whatever state
    // the button is left in.
    for (int i = 0; i < 2; ++i)
    {
        click (gui.meterResetButton);
        for (auto* m : { &gui.inputMeterLeft, &gui.inputMeterRight, &gui.outputMeterLeft, &gui.outputMeterRight })
        {
            EXPECT_EQ (m->peakRamp.getCurrentValue(), -60.0f);
            EXPECT_EQ (m->lastPeak, -60.0f);
        }
    }

    // The clip meter mode reaches the processor at once and is stored.
    gui.clipMeterModeButton.setToggleState (true, juce::dontSendNotification);
    click (gui.clipMeterModeButton);
    EXPECT_EQ (processor->clipMeterDisplayUnit.get(), 0.0f);
    EXPECT_EQ (extra (Globals::pClipMeterMode), "rms");
    click (gui.clipMeterModeButton);
    EXPECT_EQ (processor->clipMeterDisplayUnit.get(), 1.0f);
    EXPECT_EQ (extra (Globals::pClipMeterMode), "peak");

    click (gui.paramMeterModeButton);
    // The stored text follows whatever state the click leaves the button in.
    EXPECT_EQ (extra (Globals::pMeterMode), gui.paramMeterModeButton.getToggleState() ? "peak" : "rms");

    // Bypass takes the needle home, also when the host switched it.
    setParameter (P::paramBypassButton, 1.0f);
    EXPECT_EQ (gui.gainReductionMeter.bypassed, 1);
    // The button is changed without a notification, as a host change might arrive. The panel tick
    // reads the button and clears bypassed.
    gui.paramBypassButton.setToggleState (false, juce::dontSendNotification);
    tick (gui, K27GUI::panelTimer);
    EXPECT_EQ (gui.gainReductionMeter.bypassed, 0);

    gui.setSize (1750, 519);
    click (gui.saveWindowSizeButton);
    EXPECT_EQ (extra (Globals::pWindowWidth), "1750");
    EXPECT_EQ (extra (Globals::pWindowHeight), "519");
    // The window width is stored as an integer value, not as the text "1750".
    EXPECT_TRUE (processor->getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree).isInt());
}

//==============================================================================
TEST_F (PanelTest, PresetThemeSwitchAppliesBackgroundLooksLedsAndStoresTheTheme)
{
    auto& gui = makePanel();

    struct Case { double value; int theme; int background; const char* stored; juce::uint32 combo; int knob; int push; };
    // Slider values 1, 2 and 0 select dark, grey and bright. Each case gives the expected
    // background image, preset-box colour, knob strip image (160 frames) and push-button strip
    // image (3 frames).
    for (auto& c : { Case { 1.0, Globals::dark, 1, "dark", 0xff797979, 61, 47 }, Case { 2.0, Globals::grey, 2, "grey", 0xff797979, 62, 48 },
                     Case { 0.0, Globals::bright, 0, "bright", 0xffc9c9c9, 60, 46 } })
    {
        SCOPED_TRACE (c.stored);
        processor->infoDumpPending = false;
        gui.presetThemeSlider.setValue (c.value, juce::sendNotificationSync);

        EXPECT_TRUE (sameImage (gui.backgroundImage, EmbeddedImages::get (c.background)));
        EXPECT_EQ (gui.theme, c.theme);
        EXPECT_EQ (extra (Globals::pTheme), c.stored);
        EXPECT_EQ (gui.presetBar.presetBoxLAF.backgroundColour.getARGB(), c.combo);
        EXPECT_EQ (gui.grLimitLed.theme, c.theme);
        EXPECT_EQ (gui.inEqLed.theme, c.theme);
        EXPECT_EQ (gui.clipMeter.theme, c.theme);
        // One middle frame of each strip is compared pixel for pixel, with tolerance 0.
        EXPECT_EQ (laftest::countDifferentPixels (gui.sliderLookOf (gui.paramThreshold)->frames[80],
                                                  FilmStrip::cut (EmbeddedImages::get (c.knob), 160)[80], 0), 0);
        EXPECT_EQ (laftest::countDifferentPixels (gui.buttonLookOf (gui.pKneeTypeBtn)->frames[1],
                                                  FilmStrip::cut (EmbeddedImages::get (c.push), 3)[1], 0), 0);
        EXPECT_TRUE (processor->infoDumpPending.load());
    }
}

TEST_F (PanelTest, SetThemeReachesHiddenControlsToo)
{
    auto& gui = makePanel();
    ASSERT_FALSE (gui.autoAttackSpeedRatioSlider.isVisible());
    ASSERT_FALSE (gui.tempLowshelfBellFreqSlider.isVisible());

    // setTheme also reaches the looks of sliders that are hidden at the moment.
    gui.setTheme (Globals::grey);
    for (auto* hidden : { &gui.autoAttackSpeedRatioSlider, &gui.tempLowshelfBellFreqSlider, &gui.tempAutoReleaseSpeedRatioSlider,
                          &gui.paramMixingRule })
    {
        SCOPED_TRACE (hidden->getName());
        EXPECT_EQ (gui.sliderLookOf (*hidden)->theme, Globals::grey);
        EXPECT_EQ (laftest::countDifferentPixels (gui.sliderLookOf (*hidden)->frames[10],
                                                  FilmStrip::cut (EmbeddedImages::get (62), 160)[10], 0), 0);
    }
    EXPECT_EQ (gui.buttonLookOf (gui.paramScEQ1Button)->theme, Globals::grey);
    EXPECT_EQ (gui.buttonLookOf (gui.saveWindowSizeButton)->theme, Globals::grey);
    EXPECT_EQ (gui.buttonLookOf (gui.pAttackGrooveBtn)->theme, Globals::grey);
    EXPECT_EQ (gui.buttonLookOf (gui.clipMeterModeButton)->theme, Globals::grey);
    // The bypass button keeps the bright theme while the others turn grey.
    EXPECT_EQ (gui.buttonLookOf (gui.paramBypassButton)->theme, Globals::bright) << "not a themed picture";

    // Three theme changes leave each knob with exactly its strip.
    gui.setTheme (Globals::dark);
    gui.setTheme (Globals::bright);
    EXPECT_EQ (gui.sliderLookOf (gui.paramKnee)->frames.size(), 160);
    EXPECT_EQ (gui.buttonLookOf (gui.paramLinkButton)->frames.size(), 3);

    // A theme the panel does not know is drawn as bright.
    gui.setTheme ((Globals::Theme) 9);
    EXPECT_EQ (gui.theme, Globals::bright);
    EXPECT_EQ (gui.sliderLookOf (gui.paramKnee)->frames.size(), 160);
}

TEST_F (PanelTest, ThemeSwitchShowsOnlyWhileTheOptionIsPerPresetInAnyCase)
{
    auto& gui = makePanel();

    struct Case { const char* option; bool shown; };
    // "preset" matches in any letter case. Every other text, including the empty one, hides the
    // switch.
    for (auto& c : { Case { "preset", true }, Case { "bright", false }, Case { "PRESET", true }, Case { "dark", false },
                     Case { "Preset", true }, Case { "", false } })
    {
        setExtra (Globals::pThemeOpt, c.option);
        tick (gui, K27GUI::panelTimer);
        EXPECT_EQ (gui.presetThemeSlider.isVisible(), c.shown) << c.option;
    }

    // A state without the option hides it.
    setExtra (Globals::pThemeOpt, "preset");
    tick (gui, K27GUI::panelTimer);
    // The state is saved from a separate new processor, which is destroyed at the end of this
    // block. Only the saved bytes are kept and then loaded into the tested processor.
    juce::MemoryBlock blank;
    {
        auto fresh = std::make_unique<PluginProcessor>();
        fresh->getStateInformation (blank);
    }
    processor->setStateInformation (blank.getData(), (int) blank.getSize());
    tick (gui, K27GUI::panelTimer);
    EXPECT_FALSE (gui.presetThemeSlider.isVisible());
}

//==============================================================================
TEST_F (PanelTest, EditorOnlyChangeReachesTheHostAtTheNextTick)
{
    auto& gui = makePanel();
    // One tick and a drained queue first, so nothing left over from opening the panel changes the
    // baseline.
    tick (gui, K27GUI::panelTimer);
    editortest::runQueuedCallbacks();

    const float before = parameterValue (P::pInfoDump);
    processor->infoDumpPending = false;
    processor->clearModified();

    click (gui.meterColourButton);
    EXPECT_TRUE (processor->infoDumpPending.load());
    EXPECT_TRUE (processor->isModified());
    EXPECT_EQ (parameterValue (P::pInfoDump), before) << "nothing until the tick";

    // The tick clears the pending flag and posts a click. The parameter only changes once the
    // queued callbacks run.
    tick (gui, K27GUI::panelTimer);
    EXPECT_FALSE (processor->infoDumpPending.load());
    editortest::runQueuedCallbacks(); // the click is posted
    EXPECT_NE (parameterValue (P::pInfoDump), before);
}

TEST_F (PanelTest, ModifiedMarkerGoesBackToTheProcessorAfterOneSecondOrWhenClosedEarlier)
{
    // Timer 0 is stopped first, so finding it running afterwards shows that the panel restarted
    // it.
    processor->stopTimer (0);
    {
        auto& gui = makePanel();
        processor->markModified();
        // The hand-over tick drops the marker raised during opening, restarts the processor's
        // timer 0 and stops itself.
        tick (gui, K27GUI::handOverTimer);
        EXPECT_FALSE (processor->isModified()) << "the marker raised while opening is dropped";
        EXPECT_TRUE (processor->isTimerRunning (0));
        EXPECT_FALSE (gui.isTimerRunning (K27GUI::handOverTimer));
    }

    // Closed within the second: the processor still records the marker afterwards.
    processor->stopTimer (0);
    // This panel is destroyed before its hand-over tick ever runs, so destruction itself must
    // restart timer 0.
    makePanel();
    EXPECT_FALSE (processor->isTimerRunning (0));
    panel.reset();
    EXPECT_TRUE (processor->isTimerRunning (0));

    processor->markModified();
    // With the marker raised, the processor's timer callback stores "1" under pRedDotState.
    processor->timerCallback (0);
    EXPECT_EQ (extra (Globals::pRedDotState), "1");
}

TEST_F (PanelTest, RebuildsTenTimesWhileAnimationsCouplingsAndClicksArePending)
{
    // Sections that differ, so the EQ view has something to morph.
    setParameter (P::paramInLowshelfBellFreqSlider, 500.0f);
    setParameter (P::paramScLowshelfBellFreqSlider, 50.0f);

    // Each round opens a panel 50 by 15 pixels larger than the last one.
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        auto& gui = makePanel();
        gui.setSize (1167 + round * 50, 346 + round * 15);
        laftest::render (gui);

        // The switches alternate every round, so each new panel meets a change in the opposite
        // direction.
        setParameter (P::paramEQsRoutingSwitch, round % 2 == 0 ? 1.0f : 0.0f);
        setParameter (P::paramAutoAttackButton, round % 2 == 0 ? 1.0f : 0.0f);
        setParameter (P::paramAutoReleaseButton, round % 2 == 0 ? 1.0f : 0.0f);
        tick (gui, K27GUI::eqViewTimer, 3);
        tick (gui, K27GUI::attackSwapTimer, 2);

        // A shift-drag of the input trim, mid-way.
        {
            // Shift counts as held only inside this block, which ends right after the follow
            // timer's callback runs.
            KeyState::ScopedHeld held (juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
            gui.trimCrossMovement.mouseDown (laftest::mouseEvent (gui.paramInTrim, laftest::leftButton()));
            gui.paramInTrim.setValue (gui.paramInTrim.getValue() + 1.0, juce::sendNotificationSync);
            gui.trimCrossMovement.timerCallback (CrossMovement::followTimer);
        }

        // Posted clicks and asynchronous value changes still queued.
        gui.meterResetButton.triggerClick();
        gui.paramThreshold.setValue (-20.0, juce::sendNotificationAsync);
        processor->infoDumpPending = true;
        tick (gui, K27GUI::panelTimer);

        // The EQ morph and the trim follow timer are confirmed to be mid-way at destruction.
        EXPECT_TRUE (gui.isTimerRunning (K27GUI::eqViewTimer));
        EXPECT_TRUE (gui.trimCrossMovement.isTimerRunning (CrossMovement::followTimer));

        panel.reset();
        // The queued callbacks run after the panel is gone, and the out-trim parameter must still
        // hold a finite value.
        editortest::runQueuedCallbacks();
        EXPECT_TRUE (std::isfinite (parameterValue (P::paramOutTrim)));
    }
}

//==============================================================================
TEST_F (PanelTest, ReopeningOnTheStoredSettingsTellsTheHostNothing)
{
    // The first panel stores whatever settings were missing.
    makePanel();
    // The first panel's settings are written and the flag it raised is cleared, so the second
    // opening starts from a clean flag.
    panel.reset();
    processor->infoDumpPending = false;

    setExtra (Globals::pVUMeterLRpos, "in");
    setExtra (Globals::pClipMeterMode, "rms");
    setExtra (Globals::pMeterMode, "peak");

    auto& gui = makePanel();
    // Reading these three stored settings back at opening does not raise the pending flag.
    EXPECT_FALSE (processor->infoDumpPending.load()) << "replaying the stored settings is no change";

    const float before = parameterValue (P::pInfoDump);
    tick (gui, K27GUI::panelTimer);
    editortest::runQueuedCallbacks();
    EXPECT_EQ (parameterValue (P::pInfoDump), before);

    // A real change still reaches the host.
    click (gui.vuPositionButtonLeft);
    EXPECT_EQ (extra (Globals::pVUMeterLRpos), "out");
    EXPECT_TRUE (processor->infoDumpPending.load());
}
