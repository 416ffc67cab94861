#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/BrickwallLimiterGRMeter.h"
#include "editor/ClipMeter.h"
#include "editor/CrossMovement.h"
#include "editor/DisplayClock.h"
#include "editor/GRLimitLEDComponent.h"
#include "editor/GainReductionMeter.h"
#include "editor/IOMeter.h"
#include "editor/MSlider.h"
#include "editor/MToggleButton.h"
#include "editor/MeterSources.h"
#include "laf/BarSliderLAF.h"
#include "laf/ButtonLAF.h"
#include "laf/CircleLEDComponent.h"
#include "laf/EQLEDComponent.h"
#include "laf/SliderLAF.h"
#include "presets/PresetManagerGui.h"
#include "processor/Globals.h"

#include <array>
#include <memory>
#include <vector>

class PluginProcessor;

// The main control panel: every knob, fader, switch, button, LED, meter and
// readout of the editor, the preset bar, one look-and-feel per skinned
// control and the attachments that bind 66 controls to their parameters.
// The editor window owns it and keeps it at its own size; the window paints
// the background image the panel chooses.
//
// The 99 children are described once, in front-to-back order, by the control
// table (K27GUIControlTable.h); construction, naming, attachment, layout and
// theming walk it. The class is split by concern:
//   K27GUI.cpp           construction, destruction, lookups, window size
//   K27GUILayout.cpp     resized and the four placement rules
//   K27GUIBehaviour.cpp  timers, clicks, value changes, animations, themes, paint
class K27GUI : public juce::AudioProcessorEditor,
               public juce::Button::Listener,
               public juce::Slider::Listener,
               public juce::MultiTimer
{
public:
    explicit K27GUI (PluginProcessor&);
    ~K27GUI() override;

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int timerID) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}

    //==============================================================================
    // Layout. x, y, w, h are design values (the 2334 x 692 space of the
    // backgrounds); setLabelPos takes base values (half of them).
    void setSliderPos (float x, float y, float w, float h, juce::Slider& slider, LAFs::SliderLAF& laf);
    // Top-left placement of a button (or any child), scaled like the panel's
    // own; a button's look gets the drawing geometry.
    void setButtonPos (float x, float y, float w, float h, juce::Component& button, LAFs::ButtonLAF* laf);
    void setLabelPos (float x, float y, float w, juce::Label& label);

    // Stores the panel's size as the window size of the state.
    void saveCurrentPluginWindowSize();

    // Visibility of the EQ band and mode switches for the section shown.
    void checkEQStates();
    // The two EQ LEDs from their band switches.
    void checkInEQState();
    void checkScEQState();

    // Tells the host of an editor-only change by clicking the hidden
    // "infoDump" toggle. The panel's tick does it; while that is stopped,
    // the window's own tick does.
    void notifyHostOfEditorOnlyChange();

    // Re-themes every themed look-and-feel, LED and meter, shown or hidden.
    void setTheme (Globals::Theme newTheme);
    // The gain-reduction meter's face and needle; values outside the faces
    // change nothing.
    void setMeterThemeType (Globals::MeterThemeType type, Globals::Theme forTheme);

    //==============================================================================
    // A child by its parameter ID, or by its own name for children without
    // one ("meterResetButton", "presetThemeSlider", "tempLowshelfBellFreqSlider",
    // "gainReductionMeter" ...). Null when there is none.
    juce::Component* findControl (juce::StringRef name) const;

    // The look-and-feel that draws a child, when it has one of that kind.
    LAFs::SliderLAF* sliderLookOf (const juce::Component&) const;
    LAFs::ButtonLAF* buttonLookOf (const juce::Component&) const;
    BarSliderLAF* barLookOf (const juce::Component&) const;

    static constexpr int numControls = 99;
    static constexpr float baseWidth = 1167.0f, baseHeight = 346.0f;

    // Timers of the panel.
    enum TimerIds
    {
        panelTimer = 0,       // 30 ms on the display clock: readouts, EQ LEDs, theme switch, host notification
        handOverTimer = 2,    // once after 1 s: the modified marker goes back to the processor
        eqViewTimer = 7,      // 20 ms while the EQ view switch morphs
        attackSwapTimer = 8,  // 20 ms while the attack knobs swap
        releaseSwapTimer = 9  // 20 ms while the release knobs swap
    };

    static constexpr int panelTickMs = 30;

    // Steps of the animation ramps: 150000 in all, 10000 per 20 ms tick.
    static constexpr int rampSteps = 150000;
    static constexpr int rampStepsPerTick = 10000;

    //==============================================================================
    PluginProcessor& processor;
    MeterSources sources { processor };

    int meterThemeType = Globals::black; // Globals::MeterThemeType
    int theme = Globals::bright;         // Globals::Theme
    juce::ToggleButton infoDumpButton;
    juce::Image backgroundImage; // drawn by the editor window
    EQLEDComponent inEqLed, scEqLed;

    // One look-and-feel per skinned child, by control-table row. Declared
    // before every control, so each control goes before the look that draws it.
    struct RowLook
    {
        std::unique_ptr<juce::LookAndFeel> owned;
        LAFs::SliderLAF* slider = nullptr;
        LAFs::ButtonLAF* button = nullptr;
        BarSliderLAF* bar = nullptr;
    };
    std::array<RowLook, numControls> looks;

    MToggleButton paramWetPhaseFlipButton, paramMixedPhaseFlipButton, paramBypassButton, paramSideChainButton,
        paramModernVintageButton, meterResetButton, paramMeterModeButton, paramAutoAttackButton,
        paramAutoReleaseButton, paramExpanderButton, paramListenButton, paramLinkButton, paramDeltaSoloButton,
        paramInEQ1Button, paramInEQ2Button, paramScEQ1Button, paramScEQ2Button, clipMeterModeButton,
        paramSoloMidSideButton, vuPositionButtonLeft, vuPositionButtonRight, saveWindowSizeButton, pKneeTypeBtn;
    MToggleButton pBWLimiterBtn;
    juce::Slider pBWLimiterSldr, pBWLimiterRlsSldr;
    MSlider pClipperSldr, pClipperRlsSldr, paramInTrim, paramOutTrim;
    juce::Slider paramThreshold, paramRatio, paramKnee, paramAttackTime, paramReleaseTime, paramHighpass,
        paramInLowshelfBellFreqSlider, paramInHighshelfBellFreqSlider, paramScLowshelfBellFreqSlider,
        paramScHighshelfBellFreqSlider, paramO2Slider, paramMasterGain, paramInputGain, paramOutputGain,
        paramGainReductionLimiter, paramInLowshelfBellGainSlider, paramInHighshelfBellGainSlider,
        paramScLowshelfBellGainSlider, paramScHighshelfBellGainSlider, paramMix, paramPressureSlider,
        paramEQsRoutingSwitch, paramInEQ1ClickableModeSlider, paramInEQ2ClickableModeSlider,
        paramScEQ1ClickableModeSlider, paramScEQ2ClickableModeSlider, paramInClassSlider, paramOutClassSlider,
        paramClipperPosClickableSlider, paramDiMidSideClickableSlider, paramSoulSlider, paramMixPosButton,
        paramScFilterOrderButton;
    // Animation copies and the automatic-speed knobs with their substitutes.
    juce::Slider tempLowshelfBellFreqSlider, tempHighshelfBellFreqSlider, tempLowshelfBellGainSlider,
        tempHighshelfBellGainSlider, autoAttackSpeedRatioSlider, autoReleaseSpeedRatioSlider,
        tempAutoAttackSpeedRatioSlider, tempAutoReleaseSpeedRatioSlider;
    juce::Slider paramMixingRule, paramO2PosButton, paramTransformerDCFreq, pLinkPerSlider;

    using AnimationRamp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;
    // EQ view switch: [0] band-1 frequency, [1] band-2 frequency, [2] band-1 gain, [3] band-2 gain.
    std::array<AnimationRamp, 4> eqAnimationRamps;
    // Knob swap: the film-strip frame shown, [0] attack, [1] release.
    std::array<AnimationRamp, 2> knobSwapRamps;

    juce::Slider presetThemeSlider; // 0 bright, 1 dark, 2 grey
    PresetManagerGui presetBar;
    GRLimitLEDComponent grLimitLed;
    bool skipAnimation = false; // the next knob swap or EQ view switch happens at once
    juce::TextButton meterColourButton;

    meters::IOMeter inputMeterLeft, inputMeterRight, outputMeterLeft, outputMeterRight;
    meters::GainReductionMeter gainReductionMeter;
    meters::ClipMeter clipMeter;
    meters::BrickwallLimiterGRMeter limiterMeter;
    juce::Image meterFaceImage;
    juce::Label clipReadoutLabel, inputReadoutLabel, outputReadoutLabel, grReadoutLabel, leftReadoutLabel,
        rightReadoutLabel;
    CircleLEDComponent thresholdRingLed, o2RingLed;
    MToggleButton pAttackGrooveBtn, pReleaseGrooveBtn;

    CrossMovement trimCrossMovement, inputGainCrossMovement, outputGainCrossMovement;

    // What only keeps the picture current ticks on the window's display
    // frames instead of timers of its own: the panel's 30 ms tick, the
    // meters, the LEDs and the preset bar's dot, each at its interval. The
    // window runs the clock while it shows and stops it while nobody can
    // see it (hidden or minimised).
    DisplayClock displayClock;

    // Released first when the panel goes, before any control.
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>> buttonAttachments;

    //==============================================================================
    // The readout of an average input or output level in level mode, in half
    // decibels: a fraction below 0.33 drops, from 0.33 to below 0.66 gives .5,
    // above 0.66 rounds up; exactly 0.66 keeps the value.
    static float quantiseLevelReadout (float averageDb) noexcept;

    // One row of the control table (K27GUIControlTable.h).
    struct ControlRow;

private:
    static std::array<RowLook, numControls> makeLooks();

    // Adds children [first, last] of the control table with their settings.
    void prepareRows (int first, int last);
    void prepareRow (int index);
    int rowOf (const juce::Component&) const;
    void readStartSettings();
    void attachParameters();

    // Placement of one layout row's control.
    void place (int layoutRow, juce::Component&, int controlRow);

    // Marks a change of an editor-only setting: the host is told through the
    // hidden toggle at the next panel tick.
    void markEditorOnlyChange();
    // Stores a setting; true when the stored text changed. Replaying the
    // stored state (opening the panel, loading a preset) changes nothing, so
    // it must not make the host think the project changed.
    bool setExtra (const juce::var& value, const juce::String& key);
    void handOverModifiedMarker();

    void updateReadouts();
    void switchEQView (double routing);
    void advanceEQView();
    struct KnobSwap;
    KnobSwap swapOf (int side);
    void swapKnobs (int side);
    void advanceKnobSwap (int side);
    void applyPresetTheme (double value);
    // Gives a themed look the panel's theme and reloads its strip.
    void retheme (int row);

    struct DisplayTimer
    {
        juce::MultiTimer* timer;
        int intervalMs;
    };
    std::array<DisplayTimer, 12> displayTimers();

    std::array<juce::Component*, numControls> children {};
    juce::String startVuPosition;

    // Declared after every display, so it goes first: no frame reaches the
    // panel while it is destroyed.
    juce::VBlankAttachment displayFrames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (K27GUI)
};
