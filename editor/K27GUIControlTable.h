/*
 * Describes each child of the main panel as one ControlRow. A row holds the K27GUI member the
 * child is, the parameter ID that names it and may bind it, and the look that draws it. It also
 * holds flag settings and a hook to run before or after the child is added. The factories bound,
 * keyed and own cover the three naming patterns, and the with... helpers each adjust one field of
 * a copied row so they can be nested. rows() builds the table once and returns a reference; the
 * layout code maps placement names to table indices through lookupName(), and followsTheme picks
 * the looks the colour theme recolours.
 */
#pragma once

// The panel's 99 children, written once as data: in the order the panel adds
// them, which is also their front-to-back order (a later child lies in front
// of an earlier one where they overlap). Construction, naming, attachment,
// layout and theming walk this table. Included by the panel's sources only.

#include "editor/K27GUI.h"
#include "processor/PluginProcessor.h"

#include <variant>

// An aggregate filled by brace initialisation in field order (member, id, name, attachment, look,
// settings, then the rest at their defaults); the factories below depend on that order, so the
// fields must keep it.
struct K27GUI::ControlRow
{
    // The member that is the child.
    using Member = std::variant<juce::Slider K27GUI::*, MSlider K27GUI::*, MToggleButton K27GUI::*,
                                juce::ToggleButton K27GUI::*, juce::TextButton K27GUI::*, juce::Label K27GUI::*,
                                meters::IOMeter K27GUI::*, meters::GainReductionMeter K27GUI::*,
                                meters::ClipMeter K27GUI::*, meters::BrickwallLimiterGRMeter K27GUI::*,
                                GRLimitLEDComponent K27GUI::*, CircleLEDComponent K27GUI::*,
                                EQLEDComponent K27GUI::*, PresetManagerGui K27GUI::*>;

    // The look-and-feel that draws the child.
    struct Look
    {
        // none means the row assigns no look, as for every row that passes {}, such as row 3 and
        // the meters, LEDs and readout labels.
        enum Kind { none, slider, button, labelBar, soulBar };

        Kind kind = none;
        int type = 0;         // LAFs::SliderLAF::SliderTypes or LAFs::ButtonLAF::ButtonTypes
        bool first = false;   // slider: stepped; button: blinks after release
        bool second = false;  // button: momentary
        // Only bar() sets it; every other look leaves it null.
        const char* unit = nullptr; // bar with a unit
    };

    // Settings the constructor gives a child besides the common ones of its kind.
    enum Settings : unsigned
    {
        noValueLabel = 1u << 0,  // the knob shows no value label
        overrideFrame = 1u << 1, // draws the frame it is given, not its value's
        knobHitShape = 1u << 2,  // takes the mouse only on its knob
        transparent = 1u << 3,   // alpha 0: invisible but clickable
        readout = 1u << 4,       // green centred readout text
        unlistened = 1u << 5,    // the panel does not listen to it
        named = 1u << 6          // its own name is its component name
    };

    // A call made just before the child is added, or just after.
    enum class Before { nothing, ringTheme, inputEqLed, sideChainEqLed, clipMeterTheme };
    // A row has at most one call before and one after; nothing means no call. For example, row 19
    // asks for checkEQStates after it is added, and rows 27 and 52 ask for ringTheme before.
    enum class After { nothing, checkEQStates, valueChanged, soloVisibility, meterFace };

    // Holds a pointer to a data member of K27GUI, not an object, so the one static table serves
    // every panel instance; applying it to a given panel reaches that panel's child, of the
    // alternative's type.
    Member member;
    // The row stores the address, not a copy, so the string it points to must outlive every use of
    // the table; null for rows made by own().
    const juce::String* id = nullptr;         // parameter ID: the component name and lookup name
    // Read only when id is null, by lookupName().
    const char* name = nullptr;               // lookup name of a child without an ID
    // bound() sets it to the same string as id, and boundTo() sets it on own rows; null means the
    // child is bound to no host parameter, as for keyed and most own rows.
    const juce::String* attachment = nullptr; // parameter the child is bound to
    Look look;
    // Bitwise OR of Settings values: row 88 combines named, noValueLabel and overrideFrame into 64
    // + 1 + 2 = 67.
    unsigned settings = 0;
    // -1 means no shift-click value is given; rows 26, 62 and 63 give 4, 0 and 0.
    int shiftClickValue = -1; // stepped switches: value a shift-click sets
    // 0 means no distance is given; rows 21 and 22 give 100 pixels and row 79 gives 400.
    int dragDistance = 0;     // pixels for the full range, set once (bar sliders)
    Before before = Before::nothing;
    After after = After::nothing;

    // Rows with an ID are found by it, own rows by their literal name converted to a juce::String.
    juce::String lookupName() const { return id != nullptr ? *id : juce::String (name); }
    // Meant for one flag at a time: has (named) on settings 65 (named | noValueLabel) is true
    // because 65 & 64 is nonzero.
    bool has (Settings s) const noexcept { return (settings & s) != 0; }
};

namespace K27GUIControls
{
    using Row = K27GUI::ControlRow;
    using Look = Row::Look;
    using S = LAFs::SliderLAF;
    using B = LAFs::ButtonLAF;
    using P = PluginProcessor;

    // knob and stepped differ only in first, which marks the slider as stepped.
    constexpr Look knob (S::SliderTypes type)    { return { Look::slider, type, false, false, nullptr }; }
    constexpr Look stepped (S::SliderTypes type) { return { Look::slider, type, true, false, nullptr }; }
    // blink goes into first and momentary into second; row 12 passes blink only, row 97 momentary
    // only.
    constexpr Look button (B::ButtonTypes type, bool blink = false, bool momentary = false)
    {
        return { Look::button, type, blink, momentary, nullptr };
    }
    // Bars carry no slider or button type, so type stays 0 and only the unit text varies.
    constexpr Look bar (const char* unit) { return { Look::labelBar, 0, false, false, unit }; }
    constexpr Look soulBar()              { return { Look::soulBar, 0, false, false, nullptr }; }

    // A child bound to the parameter whose ID names it.
    inline Row bound (Row::Member m, const juce::String& id, Look look, unsigned settings = 0)
    {
        // Fills member, id, name, attachment, look and settings in that order, with id doubling as
        // the attachment. The row keeps the address of id, so callers pass long-lived strings such
        // as PluginProcessor's static IDs, not temporaries.
        return { m, &id, nullptr, &id, look, settings };
    }

    // A child named by a parameter ID that is no host parameter.
    inline Row keyed (Row::Member m, const juce::String& id, Look look)
    {
        // Used by row 98: the ID names the child for lookup, but no parameter is attached.
        return { m, &id, nullptr, nullptr, look };
    }

    // A child without a parameter ID.
    inline Row own (Row::Member m, const char* name, Look look = {}, unsigned settings = 0)
    {
        // The defaulted look {} has kind none.
        return { m, nullptr, name, nullptr, look, settings };
    }

    // Each helper takes the row by value, changes one field and returns the copy, so calls nest,
    // as in row 21, where withDragDistance wraps bound (...) and sets 100.
    inline Row withBefore (Row row, Row::Before before)    { row.before = before; return row; }
    inline Row withAfter (Row row, Row::After after)       { row.after = after; return row; }
    inline Row withShiftClick (Row row, int value)         { row.shiftClickValue = value; return row; }
    inline Row withDragDistance (Row row, int pixels)      { row.dragDistance = pixels; return row; }
    // Binds an own row to a parameter while it keeps its literal name, as rows 90 and 91 do.
    inline Row boundTo (Row row, const juce::String& id)   { row.attachment = &id; return row; }

    using G = K27GUI;

    // The table is a function-local static, built on the first call (C++ makes that initialisation
    // thread-safe) and shared by every later caller.
    inline const std::array<Row, K27GUI::numControls>& rows()
    {
        // Position is identity: other code stores 0-based indices into this array, while the row
        // comments count from 1, so row 19 is index 18. Inserting or moving a row shifts every
        // later index and changes the adding and stacking order.
        static const std::array<Row, K27GUI::numControls> table { {
            /*  1 */ own (&G::presetThemeSlider, "presetThemeSlider", stepped (S::themeSwitch)),
            /*  2 */ own (&G::presetBar, "presetBar"),
            /*  3 */ bound (&G::infoDumpButton, P::pInfoDump, {}, Row::unlistened),
            /*  4 */ bound (&G::paramBypassButton, P::paramBypassButton, button (B::bypass)),
            /*  5 */ bound (&G::paramWetPhaseFlipButton, P::paramWetPhaseFlipButton, button (B::wetPhaseFlip)),
            /*  6 */ bound (&G::paramMixedPhaseFlipButton, P::paramMixedPhaseFlipButton, button (B::phaseFlip)),
            /*  7 */ bound (&G::paramSideChainButton, P::paramSideChainButton, button (B::sideChain)),
            /*  8 */ bound (&G::paramModernVintageButton, P::paramModernVintageButton, button (B::modernVintage)),
            /*  9 */ bound (&G::paramAutoAttackButton, P::paramAutoAttackButton, button (B::roundPushButton)),
            /* 10 */ bound (&G::paramAutoReleaseButton, P::paramAutoReleaseButton, button (B::roundPushButton)),
            /* 11 */ bound (&G::paramExpanderButton, P::paramExpanderButton, button (B::roundPushButton)),
            /* 12 */ bound (&G::paramListenButton, P::paramListenButton, button (B::roundPushButton, true)),
            /* 13 */ bound (&G::paramLinkButton, P::paramLinkButton, button (B::roundPushButton)),
            /* 14 */ bound (&G::pLinkPerSlider, P::pLinkPerSlider, knob (S::verticalFader)),
            /* 15 */ bound (&G::paramDeltaSoloButton, P::paramDeltaSoloButton, button (B::delta, true)),
            /* 16 */ bound (&G::paramInEQ1Button, P::paramInEQ1Button, button (B::roundPushButton)),
            /* 17 */ bound (&G::paramInEQ2Button, P::paramInEQ2Button, button (B::roundPushButton)),
            /* 18 */ bound (&G::paramScEQ1Button, P::paramScEQ1Button, button (B::roundPushButton)),
            /* 19 */ withAfter (bound (&G::paramScEQ2Button, P::paramScEQ2Button, button (B::roundPushButton)), Row::After::checkEQStates),
            /* 20 */ bound (&G::pBWLimiterBtn, P::pBWLimiterBtn, button (B::limiter)),
            /* 21 */ withDragDistance (bound (&G::pBWLimiterSldr, P::pBWLimiterSldr, bar (" dB")), 100),
            /* 22 */ withDragDistance (bound (&G::pBWLimiterRlsSldr, P::pBWLimiterRlsSldr, bar (" ms")), 100),
            /* 23 */ withAfter (bound (&G::paramDiMidSideClickableSlider, P::paramDiMidSideClickableSlider, stepped (S::midSideSwitch)), Row::After::valueChanged),
            /* 24 */ withAfter (bound (&G::paramSoloMidSideButton, P::paramSoloMidSideButton, button (B::solo, true)), Row::After::soloVisibility),
            /* 25 */ withAfter (bound (&G::paramScFilterOrderButton, P::paramScFilterOrderButton, stepped (S::filterOrderSwitch)), Row::After::valueChanged),
            /* 26 */ withShiftClick (bound (&G::paramClipperPosClickableSlider, P::paramClipperPosClickableSlider, stepped (S::clipperPositionSwitch)), 4),
            /* 27 */ withBefore (own (&G::thresholdRingLed, "thresholdRingLed"), Row::Before::ringTheme),
            /* 28 */ bound (&G::paramThreshold, P::paramThreshold, knob (S::mainKnob)),
            /* 29 */ bound (&G::paramRatio, P::paramRatio, knob (S::mainKnob)),
            /* 30 */ bound (&G::paramKnee, P::paramKnee, knob (S::mainKnob)),
            /* 31 */ bound (&G::paramAttackTime, P::paramAttackTime, knob (S::mainKnob)),
            /* 32 */ bound (&G::paramReleaseTime, P::paramReleaseTime, knob (S::mainKnob)),
            /* 33 */ bound (&G::paramHighpass, P::paramHighpass, knob (S::mainKnob)),
            /* 34 */ bound (&G::pAttackGrooveBtn, P::pAttackGrooveBtn, button (B::grooveLed)),
            /* 35 */ bound (&G::pReleaseGrooveBtn, P::pReleaseGrooveBtn, button (B::grooveLed)),
            /* 36 */ bound (&G::paramInLowshelfBellFreqSlider, P::paramInLowshelfBellFreqSlider, knob (S::mainKnob)),
            /* 37 */ bound (&G::paramInHighshelfBellFreqSlider, P::paramInHighshelfBellFreqSlider, knob (S::mainKnob)),
            /* 38 */ bound (&G::paramScLowshelfBellFreqSlider, P::paramScLowshelfBellFreqSlider, knob (S::mainKnob)),
            /* 39 */ bound (&G::paramScHighshelfBellFreqSlider, P::paramScHighshelfBellFreqSlider, knob (S::mainKnob)),
            /* 40 */ bound (&G::paramGainReductionLimiter, P::paramGainReductionLimiter, knob (S::horizontalFader)),
            /* 41 */ bound (&G::paramInLowshelfBellGainSlider, P::paramInLowshelfBellGainSlider, knob (S::horizontalFader)),
            /* 42 */ bound (&G::paramInHighshelfBellGainSlider, P::paramInHighshelfBellGainSlider, knob (S::horizontalFader)),
            /* 43 */ bound (&G::paramScLowshelfBellGainSlider, P::paramScLowshelfBellGainSlider, knob (S::horizontalFader)),
            /* 44 */ bound (&G::paramScHighshelfBellGainSlider, P::paramScHighshelfBellGainSlider, knob (S::horizontalFader)),
            /* 45 */ withBefore (own (&G::inEqLed, "inEqLed"), Row::Before::inputEqLed),
            /* 46 */ withBefore (own (&G::scEqLed, "scEqLed"), Row::Before::sideChainEqLed),
            /* 47 */ bound (&G::paramEQsRoutingSwitch, P::paramEQsRoutingSwitch, stepped (S::eqRoutingSwitch)),
            /* 48 */ bound (&G::paramInEQ1ClickableModeSlider, P::paramInEQ1ClickableModeSlider, stepped (S::inEq1ModeSwitch)),
            /* 49 */ bound (&G::paramInEQ2ClickableModeSlider, P::paramInEQ2ClickableModeSlider, stepped (S::inEq2ModeSwitch)),
            /* 50 */ bound (&G::paramScEQ1ClickableModeSlider, P::paramScEQ1ClickableModeSlider, stepped (S::scEq1ModeSwitch)),
            /* 51 */ bound (&G::paramScEQ2ClickableModeSlider, P::paramScEQ2ClickableModeSlider, stepped (S::scEq2ModeSwitch)),
            /* 52 */ withBefore (own (&G::o2RingLed, "o2RingLed"), Row::Before::ringTheme),
            /* 53 */ bound (&G::paramO2Slider, P::paramO2Slider, knob (S::mainKnob)),
            /* 54 */ bound (&G::paramMasterGain, P::paramMasterGain, knob (S::mainKnob)),
            /* 55 */ withAfter (bound (&G::paramMixPosButton, P::paramMixPosButton, stepped (S::prePostSwitch)), Row::After::valueChanged),
            /* 56 */ bound (&G::paramInputGain, P::paramInputGain, knob (S::mainKnob)),
            /* 57 */ bound (&G::paramOutputGain, P::paramOutputGain, knob (S::mainKnob)),
            /* 58 */ bound (&G::pClipperSldr, P::pClipperSldr, knob (S::smallKnob), Row::knobHitShape),
            /* 59 */ bound (&G::pClipperRlsSldr, P::pClipperRlsSldr, knob (S::trimScrew), Row::knobHitShape),
            /* 60 */ bound (&G::paramMix, P::paramMix, knob (S::smallKnob)),
            /* 61 */ bound (&G::paramPressureSlider, P::paramPressureSlider, knob (S::smallKnob)),
            /* 62 */ withShiftClick (bound (&G::paramInClassSlider, P::paramInClassSlider, stepped (S::classSwitch)), 0),
            /* 63 */ withShiftClick (bound (&G::paramOutClassSlider, P::paramOutClassSlider, stepped (S::classSwitch)), 0),
            /* 64 */ own (&G::inputMeterLeft, "inputMeterLeft"),
            /* 65 */ own (&G::inputMeterRight, "inputMeterRight"),
            /* 66 */ own (&G::outputMeterLeft, "outputMeterLeft"),
            /* 67 */ own (&G::outputMeterRight, "outputMeterRight"),
            /* 68 */ withAfter (own (&G::gainReductionMeter, "gainReductionMeter"), Row::After::meterFace),
            /* 69 */ own (&G::meterColourButton, "meterColourButton"),
            /* 70 */ withBefore (own (&G::clipMeter, "clipMeter"), Row::Before::clipMeterTheme),
            /* 71 */ own (&G::clipReadoutLabel, "clipReadoutLabel", {}, Row::readout),
            /* 72 */ own (&G::limiterMeter, "limiterMeter"),
            /* 73 */ own (&G::grLimitLed, "grLimitLed"),
            /* 74 */ own (&G::inputReadoutLabel, "inputReadoutLabel", {}, Row::readout),
            /* 75 */ own (&G::outputReadoutLabel, "outputReadoutLabel", {}, Row::readout),
            /* 76 */ own (&G::grReadoutLabel, "grReadoutLabel", {}, Row::readout),
            /* 77 */ own (&G::meterResetButton, "meterResetButton", button (B::rmsPeakText), Row::transparent),
            /* 78 */ own (&G::clipMeterModeButton, "clipMeterModeButton", button (B::rmsPeakSlide)),
            /* 79 */ withDragDistance (bound (&G::paramSoulSlider, P::paramSoulSlider, soulBar()), 400),
            /* 80 */ own (&G::vuPositionButtonLeft, "vuPositionButtonLeft", button (B::vuInput)),
            /* 81 */ own (&G::vuPositionButtonRight, "vuPositionButtonRight", button (B::vuOutput)),
            /* 82 */ own (&G::leftReadoutLabel, "leftReadoutLabel", {}, Row::readout),
            /* 83 */ own (&G::rightReadoutLabel, "rightReadoutLabel", {}, Row::readout),
            /* 84 */ own (&G::tempLowshelfBellFreqSlider, "tempLowshelfBellFreqSlider", knob (S::mainKnob), Row::named | Row::noValueLabel),
            /* 85 */ own (&G::tempHighshelfBellFreqSlider, "tempHighshelfBellFreqSlider", knob (S::mainKnob), Row::named | Row::noValueLabel),
            /* 86 */ own (&G::tempLowshelfBellGainSlider, "tempLowshelfBellGainSlider", knob (S::horizontalFader), Row::named | Row::noValueLabel),
            /* 87 */ own (&G::tempHighshelfBellGainSlider, "tempHighshelfBellGainSlider", knob (S::horizontalFader), Row::named | Row::noValueLabel),
            /* 88 */ own (&G::tempAutoAttackSpeedRatioSlider, "tempAutoAttackSpeedRatioSlider", knob (S::mainKnob), Row::named | Row::noValueLabel | Row::overrideFrame),
            /* 89 */ own (&G::tempAutoReleaseSpeedRatioSlider, "tempAutoReleaseSpeedRatioSlider", knob (S::mainKnob), Row::named | Row::noValueLabel | Row::overrideFrame),
            /* 90 */ boundTo (own (&G::autoAttackSpeedRatioSlider, "autoAttackSpeedRatioSlider", knob (S::mainKnob), Row::named), P::paramAutoAttackSpeed),
            /* 91 */ boundTo (own (&G::autoReleaseSpeedRatioSlider, "autoReleaseSpeedRatioSlider", knob (S::mainKnob), Row::named), P::paramAutoReleaseSpeed),
            /* 92 */ bound (&G::paramInTrim, P::paramInTrim, knob (S::trimScrew), Row::knobHitShape),
            /* 93 */ bound (&G::paramOutTrim, P::paramOutTrim, knob (S::trimScrew), Row::knobHitShape),
            /* 94 */ bound (&G::paramMixingRule, P::paramMixingRule, knob (S::mainKnob)),
            /* 95 */ bound (&G::paramO2PosButton, P::paramO2PosButton, stepped (S::prePostSwitch)),
            /* 96 */ bound (&G::paramTransformerDCFreq, P::paramTransformerDCFreq, stepped (S::transformerSwitch)),
            /* 97 */ own (&G::saveWindowSizeButton, "saveWindowSizeButton", button (B::saveWindowSize, false, true)),
            /* 98 */ keyed (&G::paramMeterModeButton, P::paramMeterModeButton, button (B::rmsPeakText)),
            /* 99 */ bound (&G::pKneeTypeBtn, P::pKneeTypeBtn, button (B::roundPushButton)),
        } };

        return table;
    }

    // Looks whose strip follows the colour theme: the main knobs, the round
    // push buttons, the groove LEDs, the clip-meter slide and the window-size button.
    inline bool followsTheme (const Look& look) noexcept
    {
        // Kind is tested first because type holds a SliderTypes value for sliders and a
        // ButtonTypes value for buttons, so one number can mean different looks in the two enums.
        if (look.kind == Look::slider)
            return look.type == S::mainKnob;

        if (look.kind == Look::button)
            return look.type == B::roundPushButton || look.type == B::grooveLed
                || look.type == B::rmsPeakSlide || look.type == B::saveWindowSize;

        // Looks of kind none, labelBar or soulBar never follow the theme.
        return false;
    }
}
