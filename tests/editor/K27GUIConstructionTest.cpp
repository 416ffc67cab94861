// The main panel as it is built: its children in front-to-back order, the
// parameter bindings, the names, looks and hit shapes, and the start-up
// settings it takes from the state.

#include "PanelTestSupport.h"

#include "editor/K27GUIControlTable.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/K27SoulSliderLAF.h"
#include "laf/LabelSliderLAF.h"
#include "laf/LafTestSupport.h"

#include <set>

namespace
{
    using P = PluginProcessor;

    // The children front to back, by parameter ID or own name.
    const char* const childOrder[] = {
        "presetThemeSlider", "presetBar", "infoDump", "bypss", "phaseflip", "mixedphaseflip", "sidechain", "modvin",
        "autoat", "autorl", "expbtn", "scbtn", "link", "cw_k27_linkper", "delta", "ineq1onoff", "ineq2onoff",
        "sceq1onoff", "sceq2onoff", "brickbtn", "brickthreshold", "cw_k27_bwrls_sldr", "msbtn", "solomidsidebtn",
        "scfilterorder", "clipposbtn", "thresholdRingLed", "trshld", "ratio", "knee", "attck", "rls", "hpass",
        "cw_k27_attackgroove_btn", "cw_k27_releasegroove_btn", "inlpbellfreq", "inhpbellfreq", "sclpbellfreq",
        "schpbellfreq", "gainrl", "inlpbellgain", "inhpbellgain", "sclpbellgain", "schpbellgain", "inEqLed", "scEqLed",
        "schsw", "inbandsw1", "inbandsw2", "scbandsw1", "scbandsw2", "o2RingLed", "o2", "masvol", "mixpos", "invol",
        "outvol", "clipper", "cw_k27_clipperrls_sldr", "mix", "pressure", "inclass", "outclass", "inputMeterLeft",
        "inputMeterRight", "outputMeterLeft", "outputMeterRight", "gainReductionMeter", "meterColourButton",
        "clipMeter", "clipReadoutLabel", "limiterMeter", "grLimitLed", "inputReadoutLabel", "outputReadoutLabel",
        "grReadoutLabel", "meterResetButton", "clipMeterModeButton", "soul", "vuPositionButtonLeft",
        "vuPositionButtonRight", "leftReadoutLabel", "rightReadoutLabel", "tempLowshelfBellFreqSlider",
        "tempHighshelfBellFreqSlider", "tempLowshelfBellGainSlider", "tempHighshelfBellGainSlider",
        "tempAutoAttackSpeedRatioSlider", "tempAutoReleaseSpeedRatioSlider", "autoAttackSpeedRatioSlider",
        "autoReleaseSpeedRatioSlider", "intrim", "outtrim", "mixingrule", "o2pos", "cw_k27_k514hpf",
        "saveWindowSizeButton", "metermode", "cw_k27_kneetype_btn",
    };

    // Frame counts must match and the arrays must not be empty. Only the first and last frames are
    // compared, with tolerance 0, so a one-frame strip checks frame 0 twice.
    bool sameFrames (const juce::Array<juce::Image>& a, const juce::Array<juce::Image>& b)
    {
        if (a.size() != b.size() || a.isEmpty())
            return false;

        for (int i : { 0, a.size() - 1 })
            if (laftest::countDifferentPixels (a[i], b[i], 0) != 0)
                return false;

        return true;
    }
}

TEST_F (PanelTest, HoldsItsNinetyNineChildrenFrontToBackInTableOrder)
{
    auto& gui = makePanel();
    // The name table and the child list must both be exactly numControls long before they are
    // compared index by index.
    ASSERT_EQ (std::size (childOrder), (size_t) K27GUI::numControls);
    ASSERT_EQ (gui.getNumChildComponents(), K27GUI::numControls);

    for (int i = 0; i < K27GUI::numControls; ++i)
    {
        SCOPED_TRACE (childOrder[i]);
        auto* expected = gui.findControl (childOrder[i]);
        ASSERT_NE (expected, nullptr);
        // The message counts children from 1.
        EXPECT_EQ (gui.getChildComponent (i), expected) << "child " << i + 1;
    }

    // Where rectangles overlap, the later child is hit first.
    EXPECT_GT (gui.getIndexOfChildComponent (&gui.autoAttackSpeedRatioSlider), gui.getIndexOfChildComponent (&gui.paramAttackTime));
    EXPECT_GT (gui.getIndexOfChildComponent (&gui.tempLowshelfBellFreqSlider), gui.getIndexOfChildComponent (&gui.paramScLowshelfBellFreqSlider));
    EXPECT_GT (gui.getIndexOfChildComponent (&gui.meterColourButton), gui.getIndexOfChildComponent (&gui.gainReductionMeter));
}

TEST_F (PanelTest, BindsSixtySixControlsToTheirParametersBothWays)
{
    auto& gui = makePanel();
    // 45 slider bindings and 21 button bindings make the 66 checked below.
    EXPECT_EQ (gui.sliderAttachments.size(), 45u);
    EXPECT_EQ (gui.buttonAttachments.size(), 21u);

    // Every child named by a parameter ID is bound to it; the automatic-speed
    // knobs carry their own names.
    std::vector<std::pair<juce::Component*, juce::String>> bound;
    // Any child whose name is a parameter ID counts as bound.
    for (auto* child : gui.getChildren())
        if (processor->apvts.getParameter (child->getName()) != nullptr)
            bound.emplace_back (child, child->getName());

    // These two knobs carry names that are not IDs, so they are added with their parameter IDs to
    // reach 66.
    bound.emplace_back (&gui.autoAttackSpeedRatioSlider, P::paramAutoAttackSpeed);
    bound.emplace_back (&gui.autoReleaseSpeedRatioSlider, P::paramAutoReleaseSpeed);
    ASSERT_EQ (bound.size(), 66u);

    for (auto& [child, id] : bound)
    {
        SCOPED_TRACE (id);
        auto& p = parameter (id);

        if (auto* slider = dynamic_cast<juce::Slider*> (child))
        {
            // A normalised 0.75 must appear on the slider as its real value, within 1e-4.
            p.setValueNotifyingHost (0.75f);
            EXPECT_NEAR (slider->getValue(), p.convertFrom0to1 (0.75f), 1.0e-4) << "the control follows the parameter";

            slider->setValue (p.convertFrom0to1 (0.25f), juce::sendNotificationSync);
            // Mapping 0.25 into the range and back allows for parameters that snap the value to a
            // step.
            EXPECT_NEAR (p.getValue(), p.convertTo0to1 (p.convertFrom0to1 (0.25f)), 1.0e-4) << "the parameter follows the control";
        }
        else if (auto* button = dynamic_cast<juce::Button*> (child))
        {
            p.setValueNotifyingHost (1.0f);
            EXPECT_TRUE (button->getToggleState()) << "the control follows the parameter";

            button->setToggleState (false, juce::sendNotificationSync);
            // Turning the button off must set the parameter's normalised value to 0.
            EXPECT_EQ (p.getValue(), 0.0f) << "the parameter follows the control";
        }
        else
        {
            ADD_FAILURE() << "bound child is neither a slider nor a button";
        }
    }

    // A key that is no host parameter names its button but binds nothing.
    EXPECT_EQ (gui.paramMeterModeButton.getName(), P::paramMeterModeButton);
    EXPECT_EQ (processor->apvts.getParameter (P::paramMeterModeButton), nullptr);
}

TEST_F (PanelTest, NamesChildrenByParameterIdOrTheirOwnTexts)
{
    auto& gui = makePanel();
    EXPECT_EQ (gui.paramThreshold.getName(), "trshld");
    EXPECT_EQ (gui.pLinkPerSlider.getName(), "cw_k27_linkper");
    EXPECT_EQ (gui.paramLinkButton.getName(), "link");
    EXPECT_EQ (gui.infoDumpButton.getName(), "infoDump");
    EXPECT_EQ (gui.tempHighshelfBellGainSlider.getName(), "tempHighshelfBellGainSlider");
    EXPECT_EQ (gui.autoReleaseSpeedRatioSlider.getName(), "autoReleaseSpeedRatioSlider");

    // Children without an ID or text of their own carry no name.
    for (auto* c : std::initializer_list<juce::Component*> { &gui.meterResetButton, &gui.presetThemeSlider,
                                                             &gui.vuPositionButtonLeft, &gui.clipMeter, &gui.grReadoutLabel })
        EXPECT_TRUE (c->getName().isEmpty());
}

TEST_F (PanelTest, GivesEachSkinnedControlItsOwnLookWithTypeAndFlags)
{
    auto& gui = makePanel();
    using S = LAFs::SliderLAF;
    using B = LAFs::ButtonLAF;

    struct SliderCase { juce::Slider& slider; int type; bool stepped; };
    // Each slider carries the expected look type and stepped flag. Every one uses the rotary
    // horizontal-vertical drag style.
    for (auto& c : { SliderCase { gui.paramThreshold, S::mainKnob, false }, SliderCase { gui.presetThemeSlider, S::themeSwitch, true },
                     SliderCase { gui.pClipperRlsSldr, S::trimScrew, false }, SliderCase { gui.paramMix, S::smallKnob, false },
                     SliderCase { gui.paramGainReductionLimiter, S::horizontalFader, false },
                     SliderCase { gui.paramTransformerDCFreq, S::transformerSwitch, true },
                     SliderCase { gui.paramScEQ2ClickableModeSlider, S::scEq2ModeSwitch, true },
                     SliderCase { gui.paramEQsRoutingSwitch, S::eqRoutingSwitch, true },
                     SliderCase { gui.paramOutClassSlider, S::classSwitch, true },
                     SliderCase { gui.paramClipperPosClickableSlider, S::clipperPositionSwitch, true },
                     SliderCase { gui.paramDiMidSideClickableSlider, S::midSideSwitch, true },
                     SliderCase { gui.paramScFilterOrderButton, S::filterOrderSwitch, true },
                     SliderCase { gui.paramO2PosButton, S::prePostSwitch, true }, SliderCase { gui.pLinkPerSlider, S::verticalFader, false } })
    {
        SCOPED_TRACE (c.slider.getName());
        auto* look = gui.sliderLookOf (c.slider);
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (&c.slider.getLookAndFeel(), look);
        EXPECT_EQ (look->type, c.type);
        EXPECT_EQ (look->stepped, c.stepped);
        EXPECT_EQ (c.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    }

    struct ButtonCase { juce::Button& button; int type; bool blink, momentary; };
    // Each button carries its look type and its blink and momentary flags. Every one toggles its
    // state when clicked.
    for (auto& c : { ButtonCase { gui.paramBypassButton, B::bypass, false, false }, ButtonCase { gui.paramListenButton, B::roundPushButton, true, false },
                     ButtonCase { gui.paramDeltaSoloButton, B::delta, true, false }, ButtonCase { gui.paramSoloMidSideButton, B::solo, true, false },
                     ButtonCase { gui.saveWindowSizeButton, B::saveWindowSize, false, true }, ButtonCase { gui.pAttackGrooveBtn, B::grooveLed, false, false },
                     ButtonCase { gui.meterResetButton, B::rmsPeakText, false, false }, ButtonCase { gui.clipMeterModeButton, B::rmsPeakSlide, false, false },
                     ButtonCase { gui.vuPositionButtonRight, B::vuOutput, false, false }, ButtonCase { gui.pKneeTypeBtn, B::roundPushButton, false, false } })
    {
        SCOPED_TRACE (c.button.getName());
        auto* look = gui.buttonLookOf (c.button);
        ASSERT_NE (look, nullptr);
        EXPECT_EQ (&c.button.getLookAndFeel(), look);
        EXPECT_EQ (look->type, c.type);
        EXPECT_EQ (look->blinkOnRelease, c.blink);
        EXPECT_EQ (look->momentary, c.momentary);
        EXPECT_TRUE (c.button.getClickingTogglesState());
    }

    // No two controls share a look.
    std::set<juce::LookAndFeel*> looks;
    int skinned = 0;
    for (auto* child : gui.getChildren())
        if (gui.sliderLookOf (*child) != nullptr || gui.buttonLookOf (*child) != nullptr || gui.barLookOf (*child) != nullptr)
        {
            looks.insert (&child->getLookAndFeel());
            ++skinned;
        }
    // A shared look would give fewer distinct pointers than skinned children.
    EXPECT_EQ ((int) looks.size(), skinned);

    // Switch details, the copies without value labels, the substitutes drawing a given frame.
    EXPECT_EQ (gui.sliderLookOf (gui.paramClipperPosClickableSlider)->shiftClickValue, 4);
    EXPECT_EQ (gui.sliderLookOf (gui.paramInClassSlider)->shiftClickValue, 0);
    EXPECT_EQ (gui.sliderLookOf (gui.paramMixPosButton)->shiftClickValue, -1);
    EXPECT_FALSE (gui.sliderLookOf (gui.tempLowshelfBellGainSlider)->hasValueLabel);
    // Only the substitute knob draws a given frame. The automatic-speed knob draws the frame for
    // its value.
    EXPECT_TRUE (gui.sliderLookOf (gui.tempAutoAttackSpeedRatioSlider)->overrideFrame);
    EXPECT_FALSE (gui.sliderLookOf (gui.autoAttackSpeedRatioSlider)->overrideFrame);
    EXPECT_TRUE (gui.sliderLookOf (gui.paramThreshold)->hasValueLabel);

    // The bars and their drag distances, which the layout leaves alone.
    EXPECT_NE (dynamic_cast<LabelSliderLAF*> (gui.barLookOf (gui.pBWLimiterSldr)), nullptr);
    EXPECT_EQ (dynamic_cast<LabelSliderLAF*> (gui.barLookOf (gui.pBWLimiterRlsSldr))->unitText, " ms");
    EXPECT_NE (dynamic_cast<K27SoulSliderLAF*> (gui.barLookOf (gui.paramSoulSlider)), nullptr);
    // The drag sensitivities stay 100, 100 and 400 at both the base size and double size.
    for (auto size : { juce::Point<int> (1167, 346), juce::Point<int> (2334, 692) })
    {
        gui.setSize (size.x, size.y);
        EXPECT_EQ (gui.pBWLimiterSldr.getMouseDragSensitivity(), 100);
        EXPECT_EQ (gui.pBWLimiterRlsSldr.getMouseDragSensitivity(), 100);
        EXPECT_EQ (gui.paramSoulSlider.getMouseDragSensitivity(), 400);
    }

    // The theme switch keeps a continuous range from 0 to 2 with interval 0, even though its look
    // is stepped.
    EXPECT_EQ (gui.presetThemeSlider.getMinimum(), 0.0);
    EXPECT_EQ (gui.presetThemeSlider.getMaximum(), 2.0);
    EXPECT_EQ (gui.presetThemeSlider.getInterval(), 0.0);
    // The reset button is present but drawn fully transparent.
    EXPECT_EQ (gui.meterResetButton.getAlpha(), 0.0f);
}

TEST_F (PanelTest, ButtonsTakeClicksOnlyInTheirPictureAndSmallKnobsOnlyOnTheKnob)
{
    auto& gui = makePanel();
    gui.setSize (2334, 692);
    gui.setVisible (true);

    // Push buttons accept clicks only in a 0.3 by 0.3 box whose top-left corner sits at 0.35 of
    // the width and 0.12 of the height. Groove buttons use the middle half, and bypass uses the
    // whole box.
    const MToggleButton::HitArea push { 0.35f, 0.12f, 0.3f, 0.3f }, groove { 0.25f, 0.25f, 0.5f, 0.5f }, whole { 0.0f, 0.0f, 1.0f, 1.0f };
    EXPECT_EQ (gui.paramExpanderButton.hitArea, push);
    EXPECT_EQ (gui.pKneeTypeBtn.hitArea, push);
    EXPECT_EQ (gui.pReleaseGrooveBtn.hitArea, groove);
    EXPECT_EQ (gui.paramBypassButton.hitArea, whole);

    // The round push button's transparent margin lets the click through to the knob below.
    const auto margin = gui.paramExpanderButton.getBounds().getBottomLeft().translated (4, -4);
    EXPECT_NE (gui.getComponentAt (margin), &gui.paramExpanderButton);
    // At 0.5 of the width and 0.27 of the height the point falls inside 0.35..0.65 by 0.12..0.42,
    // so the button takes the click.
    const auto centre = gui.paramExpanderButton.getBounds().getTopLeft()
                      + juce::Point<int> ((int) (0.5f * (float) gui.paramExpanderButton.getWidth()), (int) (0.27f * (float) gui.paramExpanderButton.getHeight()));
    EXPECT_EQ (gui.getComponentAt (centre), &gui.paramExpanderButton);

    for (auto* knob : { &gui.pClipperSldr, &gui.pClipperRlsSldr, &gui.paramInTrim, &gui.paramOutTrim })
    {
        // Each small knob takes clicks only on the knob and band, with a radius factor of 0.8. A
        // box corner misses, and a point at half the width and 0.3 of the height hits.
        EXPECT_EQ (knob->hitMode, MSlider::knobAndBand);
        EXPECT_FLOAT_EQ (knob->radiusFactor, 0.8f);
        EXPECT_FALSE (knob->hitTest (0, 0)) << "a corner of its box";
        EXPECT_TRUE (knob->hitTest (knob->getWidth() / 2, (int) (0.3f * (float) knob->getHeight())));
    }
}

//==============================================================================
// The start-up settings: texts in any letter case, and the fallback for a
// missing or unknown text.
TEST_F (PanelTest, TakesTheThemeFromTheStateInAnyLetterCase)
{
    struct Case { const char* text; int theme; int knobImage; int pushImage; };
    // The theme text matches in any letter case. An unknown text such as "purple", or no text at
    // all, falls back to bright.
    for (auto& c : { Case { "dark", Globals::dark, 61, 47 }, Case { "DARK", Globals::dark, 61, 47 }, Case { "Grey", Globals::grey, 62, 48 },
                     Case { "bright", Globals::bright, 60, 46 }, Case { "purple", Globals::bright, 60, 46 }, Case { nullptr, Globals::bright, 60, 46 } })
    {
        SCOPED_TRACE (c.text != nullptr ? c.text : "missing");
        // Each case gets a new processor. The panel from the previous case was already destroyed
        // at the end of the loop body, so no panel outlives its processor.
        processor = std::make_unique<PluginProcessor>();
        if (c.text != nullptr)
            setExtra (Globals::pTheme, c.text);

        auto& gui = makePanel();
        EXPECT_EQ (gui.theme, c.theme);
        EXPECT_EQ (gui.sliderLookOf (gui.paramThreshold)->theme, c.theme);
        EXPECT_TRUE (sameFrames (gui.sliderLookOf (gui.paramThreshold)->frames, FilmStrip::cut (EmbeddedImages::get (c.knobImage), 160)));
        // Hidden now, shown later: already in the theme.
        EXPECT_TRUE (sameFrames (gui.sliderLookOf (gui.autoAttackSpeedRatioSlider)->frames, FilmStrip::cut (EmbeddedImages::get (c.knobImage), 160)));
        EXPECT_TRUE (sameFrames (gui.buttonLookOf (gui.paramLinkButton)->frames, FilmStrip::cut (EmbeddedImages::get (c.pushImage), 3)));
        EXPECT_EQ (gui.inEqLed.theme, c.theme);
        EXPECT_EQ (gui.clipMeter.theme, c.theme);
        panel.reset();
    }
}

TEST_F (PanelTest, TakesTheMeterSettingsFromTheStateWithTheirFallbacks)
{
    struct Case
    {
        const char* clipMode; bool clipOn; float clipUnit;
        const char* vu; bool vuOn;
        const char* meterMode; bool meterModeOn;
        const char* colour; int face;
    };

    // The cases cover lower case and mixed case, the explicit "peak" and "out" settings, unknown
    // texts, and missing keys. Unknown or missing texts fall back to peak, out, peak and the black
    // face.
    for (auto& c : { Case { "rms", false, 0.0f, "in", false, "rms", false, "yellow", Globals::yellow },
                     Case { "RMS", false, 0.0f, "IN", false, "Rms", false, "Blue", Globals::blue },
                     Case { "peak", true, 1.0f, "out", true, "peak", true, "black", Globals::black },
                     Case { "other", true, 1.0f, "", true, "x", true, "red", Globals::black },
                     Case { nullptr, true, 1.0f, nullptr, true, nullptr, true, nullptr, Globals::black } })
    {
        SCOPED_TRACE (c.clipMode != nullptr ? c.clipMode : "missing");
        processor = std::make_unique<PluginProcessor>();
        // The unit is preset to 0.5, so reading 0 or 1 later proves that the panel wrote it at
        // opening.
        processor->clipMeterDisplayUnit = 0.5f;
        for (auto [key, text] : { std::pair { Globals::pClipMeterMode, c.clipMode }, std::pair { Globals::pVUMeterLRpos, c.vu },
                                  std::pair { Globals::pMeterMode, c.meterMode }, std::pair { Globals::pClipMeterColour, c.colour } })
            if (text != nullptr)
                setExtra (key, text);

        auto& gui = makePanel();
        EXPECT_EQ (gui.clipMeterModeButton.getToggleState(), c.clipOn);
        EXPECT_EQ (processor->clipMeterDisplayUnit.get(), c.clipUnit);
        EXPECT_EQ (gui.vuPositionButtonLeft.getToggleState(), c.vuOn);
        EXPECT_EQ (gui.vuPositionButtonRight.getToggleState(), c.vuOn);
        EXPECT_EQ (gui.paramMeterModeButton.getToggleState(), c.meterModeOn);
        EXPECT_EQ (gui.meterThemeType, c.face);
        panel.reset();
    }
}

TEST_F (PanelTest, StartsShowingTheRestoredState)
{
    setParameter (P::paramAutoAttackButton, 1.0f);
    setParameter (P::paramEQsRoutingSwitch, 1.0f);
    setParameter (P::pBWLimiterBtn, 0.0f);
    setParameter (P::paramInEQ1Button, 1.0f);
    setParameter (P::paramDiMidSideClickableSlider, 0.0f);

    auto& gui = makePanel();
    EXPECT_TRUE (gui.autoAttackSpeedRatioSlider.isVisible());
    EXPECT_FALSE (gui.paramAttackTime.isVisible());
    EXPECT_FALSE (gui.tempAutoAttackSpeedRatioSlider.isVisible());
    EXPECT_TRUE (gui.paramReleaseTime.isVisible());
    EXPECT_FALSE (gui.autoReleaseSpeedRatioSlider.isVisible());

    EXPECT_TRUE (gui.paramInLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (gui.paramScLowshelfBellFreqSlider.isVisible());
    EXPECT_FALSE (gui.tempLowshelfBellFreqSlider.isVisible());
    // The restored EQ section shows at once, with no morph and without consuming skipAnimation.
    EXPECT_FALSE (gui.isTimerRunning (K27GUI::eqViewTimer)) << "at once, without animation";
    EXPECT_FALSE (gui.skipAnimation);

    EXPECT_TRUE (gui.paramInEQ1ClickableModeSlider.isVisible());
    EXPECT_FALSE (gui.paramInEQ2ClickableModeSlider.isVisible());
    EXPECT_FALSE (gui.paramScEQ1Button.isVisible());

    EXPECT_FALSE (gui.pBWLimiterSldr.isVisible());
    EXPECT_FALSE (gui.limiterMeter.isVisible());
    EXPECT_FALSE (gui.paramSoloMidSideButton.isVisible());

    // The 30 ms tick runs on the window's display clock.
    EXPECT_EQ (gui.displayClock.intervalOf (gui), 30);
    // The hand-over timer is already running on a new panel.
    EXPECT_TRUE (gui.isTimerRunning (K27GUI::handOverTimer));
}
