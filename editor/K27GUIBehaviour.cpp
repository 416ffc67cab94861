// What the main panel does while it lives: its timers (readouts, the theme
// switch, host notification, the marker hand-over, three animations), its
// answers to clicks and value changes, themes, the meter face and painting.
#include "editor/K27GUI.h"

#include "editor/K27GUIControlTable.h"
#include "editor/ThemeDecision.h"
#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace
{
    // Shown in place of an input or output reading that is not a finite number.
    constexpr float readoutFloorDb = -60.0f;

    void showReadout (juce::Label& label, float value, float fallback)
    {
        // One decimal place. A non-finite value shows the fallback instead, so an input reading of
        // -inf appears as "-60.0".
        label.setText (juce::String (std::isfinite (value) ? value : fallback, 1), juce::dontSendNotification);
    }

    // The 0..1 position of a knob's value in its range, with the range's skew.
    float knobProportion (const juce::Slider& slider)
    {
        // An empty or inverted range gives 0 instead of dividing by zero or by a negative span.
        const auto start = (float) slider.getMinimum(), end = (float) slider.getMaximum();
        if (! (end > start))
            return 0.0f;

        // Values outside the range are clamped to 0 or 1. A NaN value is caught on the next line.
        const float p = juce::jlimit (0.0f, 1.0f, ((float) slider.getValue() - start) / (end - start));
        if (! std::isfinite (p))
            return 0.0f;

        const auto skew = (float) slider.getSkewFactor();
        // Applies the skew as a power. For example, 5000 on a 15..20000 knob with skew 0.5 gives a
        // linear p of about 0.249 and a proportion of about 0.499.
        return skew == 1.0f ? p : std::pow (p, skew);
    }

    void showAll (std::initializer_list<juce::Component*> components, bool visible)
    {
        for (auto* c : components)
            c->setVisible (visible);
    }
}

//==============================================================================
// The controls of the knob swap of one side (0 attack, 1 release).
struct K27GUI::KnobSwap
{
    // All members are references into the panel, so a KnobSwap is only meaningful while the panel
    // lives; swapOf builds a fresh one for each call.
    juce::Button& autoButton;
    juce::Slider& timeKnob;
    juce::Slider& speedKnob;
    juce::Slider& substitute;
    AnimationRamp& ramp;
    int timer;
};

K27GUI::KnobSwap K27GUI::swapOf (int side)
{
    // 0 selects the attack side; any other value selects the release side.
    if (side == 0)
        return { paramAutoAttackButton, paramAttackTime, autoAttackSpeedRatioSlider, tempAutoAttackSpeedRatioSlider,
                 knobSwapRamps[0], attackSwapTimer };

    return { paramAutoReleaseButton, paramReleaseTime, autoReleaseSpeedRatioSlider, tempAutoReleaseSpeedRatioSlider,
             knobSwapRamps[1], releaseSwapTimer };
}

//==============================================================================
void K27GUI::timerCallback (int timerID)
{
    switch (timerID)
    {
        case panelTimer:
        {
            // The per-preset theme switch shows only while the theme comes from the preset.
            const bool perPreset = processor.getEXTRAState (Globals::pThemeOpt, Globals::pEXTRATree)
                                       .toString()
                                       .equalsIgnoreCase ("preset");
            // The visibility changes, and the panel repaints, only when the setting itself
            // changed, not on every 30 ms tick.
            if (perPreset != presetThemeSlider.isVisible())
            {
                presetThemeSlider.setVisible (perPreset);
                repaint();
            }

            // Runs first so that a host notification queued during the last 30 ms goes out on this
            // tick.
            notifyHostOfEditorOnlyChange();
            updateReadouts();

            // Also follows a bypass the host switched while no click reached the panel.
            gainReductionMeter.bypassed = paramBypassButton.getToggleState() ? 1 : 0;

            // The EQ LEDs are refreshed every tick, so they also follow band switches changed by
            // automation or preset loads.
            checkInEQState();
            checkScEQState();
            break;
        }

        // The remaining timers each route to one handler; unknown IDs do nothing.
        case handOverTimer:    handOverModifiedMarker(); break;
        case eqViewTimer:      advanceEQView(); break;
        case attackSwapTimer:  advanceKnobSwap (0); break;
        case releaseSwapTimer: advanceKnobSwap (1); break;
        default:               break;
    }
}

void K27GUI::notifyHostOfEditorOnlyChange()
{
    // The exchange reads and clears the flag in one step, so several marks between two ticks
    // produce a single click.
    if (processor.infoDumpPending.exchange (false))
        infoDumpButton.triggerClick();
}

std::array<K27GUI::DisplayTimer, 12> K27GUI::displayTimers()
{
    // The panel comes first with its 30 ms tick. The other eleven entries pair each display with
    // its own class's interval, and all twelve are moved onto the display clock by the
    // constructor.
    return { { { this, panelTickMs },
               { &inputMeterLeft, meters::IOMeter::tickMs },
               { &inputMeterRight, meters::IOMeter::tickMs },
               { &outputMeterLeft, meters::IOMeter::tickMs },
               { &outputMeterRight, meters::IOMeter::tickMs },
               { &gainReductionMeter, meters::GainReductionMeter::tickMs },
               { &clipMeter, meters::ClipMeter::tickMs },
               { &limiterMeter, meters::BrickwallLimiterGRMeter::tickMs },
               { &grLimitLed, GRLimitLEDComponent::tickMs },
               { &thresholdRingLed, CircleLEDComponent::tickMs },
               { &o2RingLed, CircleLEDComponent::tickMs },
               { &presetBar, PresetManagerGui::dotTimerMs } } };
}

void K27GUI::handOverModifiedMarker()
{
    // Stopping the timer first makes the hand-over happen once, whether the timer fires or the
    // destructor calls this early.
    stopTimer (handOverTimer);
    processor.handBackModifiedMarker();
}

float K27GUI::quantiseLevelReadout (float averageDb) noexcept
{
    // For example, -12.4 floors to -13 with fraction 0.6, giving -12.5; -12.8 has fraction 0.2 and
    // gives -13; -12.1 has fraction 0.9 and gives -12.
    const float whole = std::floor (averageDb);
    const float fraction = averageDb - whole;

    if (fraction < 0.33f)
        return whole;
    if (fraction < 0.66f)
        return whole + 0.5f;
    if (fraction > 0.66f)
        return whole + 1.0f;

    return averageDb;
}

void K27GUI::updateReadouts()
{
    showReadout (clipReadoutLabel, clipMeter.lastValue, 0.0f);
    // The gain-reduction readout follows the needle's ramped position, not a raw level; a
    // non-finite value shows 0.0.
    showReadout (grReadoutLabel, gainReductionMeter.needleRamp.getCurrentValue(), 0.0f);

    const bool peak = paramMeterModeButton.getToggleState();
    auto reading = [peak] (const meters::IOMeter& meter)
    {
        return peak ? meter.peakRamp.getCurrentValue() : meter.levelRamp.getCurrentValue();
    };

    // The main readouts average the left and right channels in whichever mode is selected.
    float input = (reading (inputMeterLeft) + reading (inputMeterRight)) * 0.5f;
    float output = (reading (outputMeterLeft) + reading (outputMeterRight)) * 0.5f;

    // Only level mode is snapped to half decibels; peak readings keep their full precision.
    if (! peak)
    {
        input = quantiseLevelReadout (input);
        output = quantiseLevelReadout (output);
    }

    showReadout (inputReadoutLabel, input, readoutFloorDb);
    showReadout (outputReadoutLabel, output, readoutFloorDb);

    // The two VU buttons always hold the same state, so the left one alone decides whether the
    // side readouts show output or input levels.
    const bool showOutput = vuPositionButtonLeft.getToggleState();
    showReadout (leftReadoutLabel, reading (showOutput ? outputMeterLeft : inputMeterLeft), readoutFloorDb);
    showReadout (rightReadoutLabel, reading (showOutput ? outputMeterRight : inputMeterRight), readoutFloorDb);
}

void K27GUI::markEditorOnlyChange()
{
    // The flag is consumed at the next panel tick; markModified is called at once.
    processor.infoDumpPending = true;
    processor.markModified();
}

//==============================================================================
void K27GUI::buttonClicked (juce::Button* button)
{
    // Guards calls from code, not only clicks. The constructor's replay always passes real
    // buttons.
    if (button == nullptr)
        return;

    const bool on = button->getToggleState();

    if (button == &meterColourButton)
    {
        // black -> yellow -> blue -> black
        if (meterThemeType == Globals::black)
        {
            setMeterThemeType (Globals::yellow, (Globals::Theme) theme);
            setExtra ("yellow", Globals::pClipMeterColour);
        }
        else if (meterThemeType == Globals::yellow)
        {
            setMeterThemeType (Globals::blue, (Globals::Theme) theme);
            setExtra ("blue", Globals::pClipMeterColour);
        }
        else if (meterThemeType == Globals::blue)
        {
            setMeterThemeType (Globals::black, (Globals::Theme) theme);
            setExtra ("black", Globals::pClipMeterColour);
        }

        markEditorOnlyChange();
        repaint();
    }
    else if (button == &paramMeterModeButton)
    {
        // When a replay writes back the text that is already stored, setExtra reports no change
        // and the host is not told.
        if (setExtra (on ? "peak" : "rms", Globals::pMeterMode))
            markEditorOnlyChange();
    }
    else if (button == &paramBypassButton)
    {
        // Sets the same field the panel tick refreshes, so the meter also reacts between ticks.
        gainReductionMeter.bypassed = on ? 1 : 0;
    }
    else if (button == &paramInEQ1Button || button == &paramInEQ2Button || button == &paramScEQ1Button
             || button == &paramScEQ2Button)
    {
        checkEQStates();
    }
    else if (button == &meterResetButton)
    {
        for (auto* meter : { &inputMeterLeft, &inputMeterRight, &outputMeterLeft, &outputMeterRight })
        {
            // Both the ramp and the held peak drop to the floor; otherwise the next meter tick
            // would bring the old peak back.
            meter->peakRamp.setCurrentAndTargetValue (meters::IOMeter::floorDb);
            meter->lastPeak = meters::IOMeter::floorDb;
        }
    }
    else if (button == &clipMeterModeButton)
    {
        // The processor gets the display unit on every call, replays included, as 1 for peak and 0
        // for rms.
        processor.parameterChanged (PluginProcessor::paramClipMeterDisplayUnit, on ? 1.0f : 0.0f);
        if (setExtra (on ? "peak" : "rms", Globals::pClipMeterMode))
            markEditorOnlyChange();
    }
    else if (button == &pBWLimiterBtn)
    {
        // The limiter's two knobs and its meter show only while the limiter button is on.
        showAll ({ &pBWLimiterSldr, &pBWLimiterRlsSldr, &limiterMeter }, on);
        repaint();
        limiterMeter.repaint();
    }
    else if (button == &vuPositionButtonLeft || button == &vuPositionButtonRight)
    {
        // The two buttons are one setting.
        auto& other = button == &vuPositionButtonLeft ? vuPositionButtonRight : vuPositionButtonLeft;
        // Mirroring without notification keeps this handler from running again for the other
        // button.
        other.setToggleState (on, juce::dontSendNotification);
        if (setExtra (on ? "out" : "in", Globals::pVUMeterLRpos))
            markEditorOnlyChange();
    }
    else if (button == &paramAutoAttackButton)
    {
        swapKnobs (0);
    }
    else if (button == &paramAutoReleaseButton)
    {
        swapKnobs (1);
    }
    else if (button == &saveWindowSizeButton)
    {
        saveCurrentPluginWindowSize();
        markEditorOnlyChange();
    }
}

void K27GUI::sliderValueChanged (juce::Slider* slider)
{
    if (slider == nullptr)
        return;

    const double value = slider->getValue();

    // The view animation starts before the switch visibility is rechecked just below.
    if (slider == &paramEQsRoutingSwitch)
        switchEQView (value);

    if (slider == &paramEQsRoutingSwitch || slider == &paramInEQ1ClickableModeSlider
        || slider == &paramInEQ2ClickableModeSlider || slider == &paramScEQ1ClickableModeSlider
        || slider == &paramScEQ2ClickableModeSlider)
    {
        checkEQStates();
    }
    else if (slider == &paramDiMidSideClickableSlider)
    {
        // Solo listens to the mid or the side alone, so it shows in those modes only.
        paramSoloMidSideButton.setVisible (value == 1.0 || value == 2.0);
    }
    else if (slider == &presetThemeSlider)
    {
        applyPresetTheme (value);
    }
}

void K27GUI::applyPresetTheme (double value)
{
    // The switch numbers the themes bright, dark, grey.
    ThemeDecision decision;
    // Only exact 1 and 2 pick dark and grey. Every other value, such as 1.5 from a drag, picks
    // bright.
    decision.theme = value == 1.0 ? Globals::dark : (value == 2.0 ? Globals::grey : Globals::bright);

    backgroundImage = decision.backgroundImage();
    setTheme ((Globals::Theme) decision.theme);
    grLimitLed.setTheme ((Globals::Theme) decision.theme);
    // The theme is stored as text; the host is told only when that text actually changed.
    const bool changed = setExtra (Globals::themeToText (decision.theme), Globals::pTheme);
    decision.applyTo (presetBar.presetBoxLAF);

    if (changed)
        markEditorOnlyChange();
    repaint();
}

//==============================================================================
void K27GUI::switchEQView (double routing)
{
    juce::Slider* const input[] = { &paramInLowshelfBellFreqSlider, &paramInHighshelfBellFreqSlider,
                                    &paramInLowshelfBellGainSlider, &paramInHighshelfBellGainSlider };
    juce::Slider* const sideChain[] = { &paramScLowshelfBellFreqSlider, &paramScHighshelfBellFreqSlider,
                                        &paramScLowshelfBellGainSlider, &paramScHighshelfBellGainSlider };
    juce::Slider* const copies[] = { &tempLowshelfBellFreqSlider, &tempHighshelfBellFreqSlider,
                                     &tempLowshelfBellGainSlider, &tempHighshelfBellGainSlider };

    // Routing 1 shows the input EQ and 0 the side-chain EQ. Any other value is neither, and leaves
    // both sections' visibility as it was.
    const bool toInput = routing == 1.0, toSideChain = routing == 0.0;
    // For routing 0, and for any value other than 1, the input section is treated as the one
    // leaving.
    auto* const* from = toInput ? sideChain : input;
    auto* const* to = toInput ? input : sideChain;

    auto startFromLeavingSection = [&]
    {
        for (size_t k = 0; k < 4; ++k)
        {
            // Current and target are set together, so the ramp starts at rest exactly on the
            // leaving section's value.
            eqAnimationRamps[k].setCurrentAndTargetValue ((float) from[k]->getValue());
            copies[k]->setValue (eqAnimationRamps[k].getCurrentValue(), juce::sendNotificationAsync);
        }
    };

    // Jumps straight to the end state, with no copies shown and no timer running.
    if (skipAnimation)
    {
        stopTimer (eqViewTimer);
        for (auto* copy : copies)
            copy->setVisible (false);

        if (toInput || toSideChain)
        {
            startFromLeavingSection();
            for (size_t k = 0; k < 4; ++k)
            {
                to[k]->setVisible (true);
                from[k]->setVisible (false);
            }
        }
    }
    else if (toInput || toSideChain)
    {
        // During the animation all eight real sliders are hidden, and only the four copies move
        // from the leaving values toward the arriving ones.
        startFromLeavingSection();
        for (size_t k = 0; k < 4; ++k)
        {
            copies[k]->setVisible (true);
            input[k]->setVisible (false);
            sideChain[k]->setVisible (false);
            eqAnimationRamps[k].setTargetValue ((float) to[k]->getValue());
        }

        startTimer (eqViewTimer, 20);
    }

    // The flag covers one switch only and is cleared whether or not an animation started.
    skipAnimation = false;
}

void K27GUI::advanceEQView()
{
    juce::Slider* const copies[] = { &tempLowshelfBellFreqSlider, &tempHighshelfBellFreqSlider,
                                     &tempLowshelfBellGainSlider, &tempHighshelfBellGainSlider };
    bool arrived = true;

    for (size_t k = 0; k < 4; ++k)
    {
        // Each tick moves 10000 of the 150000 steps, so all four copies land after 15 ticks.
        eqAnimationRamps[k].skip (rampStepsPerTick);
        copies[k]->setValue (eqAnimationRamps[k].getCurrentValue(), juce::sendNotificationAsync);
        // The view settles only when every one of the four ramps has stopped.
        arrived = arrived && ! eqAnimationRamps[k].isSmoothing();
    }

    if (! arrived)
        return;

    stopTimer (eqViewTimer);
    // Any non-zero routing value shows the input section at the end.
    const bool input = paramEQsRoutingSwitch.getValue() != 0.0;
    showAll ({ &paramInLowshelfBellFreqSlider, &paramInHighshelfBellFreqSlider, &paramInLowshelfBellGainSlider,
                  &paramInHighshelfBellGainSlider }, input);
    showAll ({ &paramScLowshelfBellFreqSlider, &paramScHighshelfBellFreqSlider, &paramScLowshelfBellGainSlider,
                  &paramScHighshelfBellGainSlider }, ! input);
    showAll ({ copies[0], copies[1], copies[2], copies[3] }, false);
    repaint();
}

//==============================================================================
void K27GUI::swapKnobs (int side)
{
    auto swap = swapOf (side);
    // When the auto button is on, the speed knob arrives and the time knob leaves; otherwise it is
    // the other way round.
    const bool on = swap.autoButton.getToggleState();

    // Unlike switchEQView, this does not clear skipAnimation.
    if (skipAnimation)
    {
        stopTimer (swap.timer);
        swap.substitute.setVisible (false);
        swap.speedKnob.setVisible (on);
        swap.timeKnob.setVisible (! on);
        return;
    }

    auto& arriving = on ? swap.speedKnob : swap.timeKnob;
    auto& leaving = on ? swap.timeKnob : swap.speedKnob;
    auto* arrivingLook = sliderLookOf (arriving);
    auto* leavingLook = sliderLookOf (leaving);
    auto* substituteLook = sliderLookOf (swap.substitute);

    // If any of the three knobs has no slider look, the swap returns without changing any
    // visibility.
    if (arrivingLook == nullptr || leavingLook == nullptr || substituteLook == nullptr)
        return;

    // Starts from the frame the leaving knob drew last; one that has never
    // been drawn starts from the frame its value would show.
    int start = leavingLook->lastFrameIndex;
    if (start < 0)
        start = FilmStrip::frameForProportion (leavingLook->numFrames, knobProportion (leaving));

    // The ramp starts at rest on the first frame, and the substitute shows that frame before the
    // first tick.
    swap.ramp.setCurrentAndTargetValue ((float) start);
    substituteLook->overrideFrameIndex = start;
    // The target is the film-strip frame that the arriving knob's current value would show.
    swap.ramp.setTargetValue ((float) FilmStrip::frameForProportion (arrivingLook->numFrames, knobProportion (arriving)));

    swap.substitute.setVisible (true);
    swap.timeKnob.setVisible (false);
    swap.speedKnob.setVisible (false);
    startTimer (swap.timer, 20);
}

void K27GUI::advanceKnobSwap (int side)
{
    auto swap = swapOf (side);
    auto* substituteLook = sliderLookOf (swap.substitute);

    swap.ramp.skip (rampStepsPerTick);
    if (substituteLook != nullptr)
        substituteLook->overrideFrameIndex = (int) swap.ramp.getCurrentValue();
    swap.substitute.repaint();

    // After 15 ticks the ramp arrives, and the real knob matching the auto button replaces the
    // substitute.
    if (swap.ramp.isSmoothing())
        return;

    stopTimer (swap.timer);
    const bool on = swap.autoButton.getToggleState();
    swap.speedKnob.setVisible (on);
    swap.timeKnob.setVisible (! on);
    swap.substitute.setVisible (false);
}

//==============================================================================
void K27GUI::checkEQStates()
{
    const double routing = paramEQsRoutingSwitch.getValue();

    // Visibility changes only for routing exactly 0 or 1; any other value still repaints every
    // switch below.
    if (routing == 1.0 || routing == 0.0)
    {
        const bool input = routing == 1.0;
        auto& shownBand1 = input ? paramInEQ1Button : paramScEQ1Button;
        auto& shownBand2 = input ? paramInEQ2Button : paramScEQ2Button;
        auto& shownMode1 = input ? paramInEQ1ClickableModeSlider : paramScEQ1ClickableModeSlider;
        auto& shownMode2 = input ? paramInEQ2ClickableModeSlider : paramScEQ2ClickableModeSlider;

        // A band's mode switch shows only while that band's button is on.
        shownMode1.setVisible (shownBand1.getToggleState());
        shownMode2.setVisible (shownBand2.getToggleState());
        showAll ({ &shownBand1, &shownBand2 }, true);

        if (input)
            showAll ({ &paramScEQ1ClickableModeSlider, &paramScEQ2ClickableModeSlider, &paramScEQ1Button, &paramScEQ2Button }, false);
        else
            showAll ({ &paramInEQ1ClickableModeSlider, &paramInEQ2ClickableModeSlider, &paramInEQ1Button, &paramInEQ2Button }, false);
    }

    // All sixteen EQ controls repaint whether or not any visibility changed.
    for (auto* c : std::initializer_list<juce::Component*> {
             &paramScLowshelfBellFreqSlider, &paramScHighshelfBellFreqSlider, &paramScLowshelfBellGainSlider,
             &paramScHighshelfBellGainSlider, &paramScEQ1ClickableModeSlider, &paramScEQ2ClickableModeSlider,
             &paramScEQ1Button, &paramScEQ2Button, &paramInLowshelfBellFreqSlider, &paramInHighshelfBellFreqSlider,
             &paramInLowshelfBellGainSlider, &paramInHighshelfBellGainSlider, &paramInEQ1ClickableModeSlider,
             &paramInEQ2ClickableModeSlider, &paramInEQ1Button, &paramInEQ2Button })
        c->repaint();
}

void K27GUI::checkInEQState()
{
    // The LED is on when either band is switched on. The theme is passed each time, so the 30 ms
    // tick also applies theme changes.
    const bool on = paramInEQ1Button.getToggleState() || paramInEQ2Button.getToggleState();
    inEqLed.setup ((Globals::Theme) theme, EQLEDComponent::inputEq, on ? EQLEDComponent::on : EQLEDComponent::off);
}

void K27GUI::checkScEQState()
{
    const bool on = paramScEQ1Button.getToggleState() || paramScEQ2Button.getToggleState();
    scEqLed.setup ((Globals::Theme) theme, EQLEDComponent::sideChainEq, on ? EQLEDComponent::on : EQLEDComponent::off);
}

//==============================================================================
void K27GUI::setTheme (Globals::Theme newTheme)
{
    // A theme the panel does not know is drawn as bright, every themed class's default.
    theme = juce::isPositiveAndBelow ((int) newTheme, 3) ? (int) newTheme : (int) Globals::bright;

    const auto& table = K27GUIControls::rows();
    // Only rows whose look follows the theme are reloaded. The same test picks rows at
    // construction.
    for (size_t i = 0; i < table.size(); ++i)
        if (K27GUIControls::followsTheme (table[i].look))
            retheme ((int) i);

    thresholdRingLed.setKnobTheme ((Globals::Theme) theme);
    o2RingLed.setKnobTheme ((Globals::Theme) theme);
    clipMeter.setTheme ((Globals::Theme) theme);
    // The meter face depends on the theme too, so it is reloaded with the colour it already has.
    setMeterThemeType ((Globals::MeterThemeType) meterThemeType, (Globals::Theme) theme);
    checkInEQState();
    checkScEQState();
    repaint();
}

void K27GUI::retheme (int row)
{
    auto& look = looks[(size_t) row];

    // A slider look is checked first; bar looks are not changed here.
    if (look.slider != nullptr)
    {
        look.slider->theme = theme;
        // Calling setupLAF with the look's own type reloads its strip for the new theme.
        look.slider->setupLAF ((LAFs::SliderLAF::SliderTypes) look.slider->type);
    }
    else if (look.button != nullptr)
    {
        look.button->theme = theme;
        look.button->setupLAF ((LAFs::ButtonLAF::ButtonTypes) look.button->type);
    }
}

void K27GUI::setMeterThemeType (Globals::MeterThemeType type, Globals::Theme forTheme)
{
    // Faces by theme (dark, bright, grey) and colour (black, yellow, blue).
    static constexpr int faces[3][3] = { { 96, 98, 97 }, { 93, 95, 94 }, { 99, 101, 100 } };

    // Out-of-range input returns before anything changes, so the face, the needle and
    // meterThemeType all keep their values.
    if (! juce::isPositiveAndBelow ((int) type, 3) || ! juce::isPositiveAndBelow ((int) forTheme, 3))
        return;

    meterFaceImage = EmbeddedImages::get (faces[(int) forTheme][(int) type]);
    // The needle style is 0 for black and 1 for either other colour.
    gainReductionMeter.setNeedleAndColour (type == Globals::black ? 0 : 1);
    meterThemeType = type;
    repaint();
}

void K27GUI::paint (juce::Graphics& g)
{
    // Nothing is drawn until setMeterThemeType has loaded a face.
    if (meterFaceImage.isNull())
        return;

    // The face sits centred on (1160, 254.5) at 338 x 339 in the design space.
    const auto W = (float) getWidth(), H = (float) getHeight();
    // At the base size of 1167 x 346 this gives a face of 169 x 169.5 centred on (580, 127.25). At
    // twice that size it gives 338 x 339 centred on (1160, 254.5).
    const float w = W * 169.0f / baseWidth, h = H * 169.5f / baseHeight;
    const float centreX = W * 580.0f / baseWidth, centreY = H * 127.25f / baseHeight;

    // The image is first scaled to w by h, then shifted so that its top-left corner sits half a
    // face up and to the left of the centre.
    g.drawImageTransformed (meterFaceImage,
                            juce::AffineTransform::scale (w / (float) meterFaceImage.getWidth(),
                                                          h / (float) meterFaceImage.getHeight())
                                .translated (centreX - w * 0.5f, centreY - h * 0.5f));
}
