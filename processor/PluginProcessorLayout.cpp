// The parameter IDs and the parameter layout: one row per host parameter.
#include "PluginProcessor.h"

#include "ParameterText.h"

//==============================================================================
const juce::String PluginProcessor::pInfoDump = "infoDump";
// Each string below is the key its parameter is created under, through juce::ParameterID with
// version 1 in addToTree, and is also appended to parameterIDs. The host and the value tree state
// find a parameter by this string, so changing one separates saved sessions and automation from
// the parameter. Every ID must be unique within the layout.
const juce::String PluginProcessor::paramHighpass = "hpass";
const juce::String PluginProcessor::paramOutputGain = "outvol";
const juce::String PluginProcessor::paramInputGain = "invol";
// Its row spans 0 to 1 with a skew of 1.02. The row shows the value through T::dryPercent and
// reads typed text back through T::hundredths, so the text a user types is turned back into the 0
// to 1 value by that function rather than by the default number parser.
const juce::String PluginProcessor::paramMix = "mix";
const juce::String PluginProcessor::paramBypassButton = "bypss";
const juce::String PluginProcessor::paramWetPhaseFlipButton = "phaseflip";
const juce::String PluginProcessor::paramMixedPhaseFlipButton = "mixedphaseflip";
const juce::String PluginProcessor::paramThreshold = "trshld";
const juce::String PluginProcessor::paramRatio = "ratio";
const juce::String PluginProcessor::paramAttackTime = "attck";
const juce::String PluginProcessor::paramReleaseTime = "rls";
const juce::String PluginProcessor::paramGainReductionLimiter = "gainrl";
const juce::String PluginProcessor::paramKnee = "knee";
const juce::String PluginProcessor::paramListenButton = "scbtn";
const juce::String PluginProcessor::paramModernVintageButton = "modvin";
const juce::String PluginProcessor::paramInLowshelfBellGainSlider = "inlpbellgain";
const juce::String PluginProcessor::paramInLowshelfBellFreqSlider = "inlpbellfreq";
const juce::String PluginProcessor::paramInHighshelfBellGainSlider = "inhpbellgain";
const juce::String PluginProcessor::paramInHighshelfBellFreqSlider = "inhpbellfreq";
const juce::String PluginProcessor::paramAutoReleaseButton = "autorl";
const juce::String PluginProcessor::paramAutoAttackButton = "autoat";
const juce::String PluginProcessor::paramMasterGain = "masvol";
const juce::String PluginProcessor::paramInClassSlider = "inclass";
const juce::String PluginProcessor::paramOutClassSlider = "outclass";
const juce::String PluginProcessor::paramLinkButton = "link";
const juce::String PluginProcessor::paramScLowshelfBellGainSlider = "sclpbellgain";
const juce::String PluginProcessor::paramScLowshelfBellFreqSlider = "sclpbellfreq";
const juce::String PluginProcessor::paramScHighshelfBellGainSlider = "schpbellgain";
const juce::String PluginProcessor::paramScHighshelfBellFreqSlider = "schpbellfreq";
// Although its row carries T::eqRoute and T::eqRouteFromText, the row's kind is onOff. It
// therefore becomes a two-state juce::AudioParameterBool, and those functions only label and parse
// its two states.
const juce::String PluginProcessor::paramEQsRoutingSwitch = "schsw";
const juce::String PluginProcessor::paramInEQ1ClickableModeSlider = "inbandsw1";
const juce::String PluginProcessor::paramInEQ2ClickableModeSlider = "inbandsw2";
const juce::String PluginProcessor::paramScEQ1ClickableModeSlider = "scbandsw1";
const juce::String PluginProcessor::paramScEQ2ClickableModeSlider = "scbandsw2";
const juce::String PluginProcessor::pClipperSldr = "clipper";
const juce::String PluginProcessor::pClipperRlsSldr = "cw_k27_clipperrls_sldr";
const juce::String PluginProcessor::paramO2Slider = "o2";
const juce::String PluginProcessor::paramPressureSlider = "pressure";
// Its row is a number from 0 to 4 with a step of 0.1, not a switch. Its text comes from
// T::clipperPosition and T::clipperPositionFromText.
const juce::String PluginProcessor::paramClipperPosClickableSlider = "clipposbtn";
const juce::String PluginProcessor::paramExpanderButton = "expbtn";
const juce::String PluginProcessor::paramOversamplingButton = "osbtn";
const juce::String PluginProcessor::paramOversamplingTypeSlider = "oversampletype";
const juce::String PluginProcessor::paramSideChainButton = "sidechain";
const juce::String PluginProcessor::paramDeltaSoloButton = "delta";
const juce::String PluginProcessor::paramInEQ1Button = "ineq1onoff";
const juce::String PluginProcessor::paramInEQ2Button = "ineq2onoff";
const juce::String PluginProcessor::paramScEQ1Button = "sceq1onoff";
const juce::String PluginProcessor::paramScEQ2Button = "sceq2onoff";
const juce::String PluginProcessor::paramDiMidSideClickableSlider = "msbtn";
const juce::String PluginProcessor::pBWLimiterBtn = "brickbtn";
const juce::String PluginProcessor::pBWLimiterSldr = "brickthreshold";
const juce::String PluginProcessor::pBWLimiterRlsSldr = "cw_k27_bwrls_sldr";
const juce::String PluginProcessor::paramSoloMidSideButton = "solomidsidebtn";
const juce::String PluginProcessor::paramSoulSlider = "soul";
const juce::String PluginProcessor::paramAutoAttackSpeed = "autoattackspd";
const juce::String PluginProcessor::paramAutoReleaseSpeed = "autorlsspd";
const juce::String PluginProcessor::paramInTrim = "intrim";
const juce::String PluginProcessor::paramOutTrim = "outtrim";
const juce::String PluginProcessor::paramMixPosButton = "mixpos";
const juce::String PluginProcessor::paramScFilterOrderButton = "scfilterorder";
const juce::String PluginProcessor::paramMixingRule = "mixingrule";
const juce::String PluginProcessor::paramO2PosButton = "o2pos";
const juce::String PluginProcessor::paramTransformerDCFreq = "cw_k27_k514hpf";
const juce::String PluginProcessor::pLinkPerSlider = "cw_k27_linkper";
const juce::String PluginProcessor::pAttackGrooveBtn = "cw_k27_attackgroove_btn";
const juce::String PluginProcessor::pReleaseGrooveBtn = "cw_k27_releasegroove_btn";
const juce::String PluginProcessor::pKneeTypeBtn = "cw_k27_kneetype_btn";
// No row of layoutRows holds this ID. createParameterLayout adds it last, and only under the AAX
// wrapper. addToTree recognises it by its string and gives it the gain-reduction meter category.
const juce::String PluginProcessor::pAAXgrParam = "cw_k64_aax";
const juce::String PluginProcessor::paramMeterModeButton = "metermode";
const juce::String PluginProcessor::paramThemeButton = "theme";
const juce::String PluginProcessor::paramClipMeterDisplayUnit = "clipmetermode";

//==============================================================================
//==============================================================================
using P = PluginProcessor;
using T = ParameterText;

// The host parameters in the host's order. A text function left out takes the
// kind's default: plain numbers for a number, the empty text for a switch;
// reading a number, or on/off.
const P::LayoutRow P::layoutRows[] = {
    { &P::pInfoDump, "InfoDump", &P::infoDump, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, nullptr, nullptr },
    { &P::paramHighpass, "S/C HPF", &P::highpass, LayoutRow::number, 9.0f, 1000.0f, 1.0f, 1.0f, T::highPassFrequency, nullptr },
    { &P::paramOutputGain, "T. OUT", &P::outputGain, LayoutRow::number, -24.0f, 24.0f, 0.01f, 1.0f, T::decibels2, nullptr },
    { &P::paramInputGain, "T. IN", &P::inputGain, LayoutRow::number, 0.0f, 12.0f, 0.01f, 1.0f, T::decibels2, nullptr },
    { &P::paramMix, "Mix", &P::mix, LayoutRow::number, 0.0f, 1.0f, 0.01f, 1.02f, T::dryPercent, T::hundredths },
    { &P::paramBypassButton, "Bypass#", &P::bypass, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramWetPhaseFlipButton, "Phase W", &P::wetPhaseFlip, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramMixedPhaseFlipButton, "Phase", &P::mixedPhaseFlip, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramThreshold, "Threshold", &P::threshold, LayoutRow::number, -50.0f, 0.0f, 0.1f, 1.1f, T::decibels2, nullptr },
    { &P::paramRatio, "Ratio", &P::ratio, LayoutRow::number, 1.0f, 50.0f, 0.01f, 0.4f, T::ratio, nullptr },
    { &P::paramAttackTime, "Attack", &P::attackTime, LayoutRow::number, 0.000001f, 0.25f, 0.000001f, 0.5f, T::time, T::timeFromText },
    { &P::paramReleaseTime, "Release", &P::releaseTime, LayoutRow::number, 0.000001f, 2.5f, 0.000001f, 0.5f, T::time, T::timeFromText },
    { &P::paramGainReductionLimiter, "GR Limit", &P::gainReductionLimit, LayoutRow::number, 0.0f, 50.0f, 0.001f, 0.4f, T::decibels2, nullptr },
    { &P::paramKnee, "Knee", &P::knee, LayoutRow::number, 0.0f, 20.0f, 0.01f, 0.5f, T::decibels2, nullptr },
    { &P::paramListenButton, "S/C Listen", &P::sideChainListen, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramModernVintageButton, "MOD", &P::modSaturation, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramInLowshelfBellGainSlider, "IN EQ1 Gain", &P::inEQ1Gain, LayoutRow::number, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText },
    { &P::paramInLowshelfBellFreqSlider, "IN EQ1 Freq", &P::inEQ1Freq, LayoutRow::bandOneFrequency, 0.0f, 0.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText },
    { &P::paramInHighshelfBellGainSlider, "IN EQ2 Gain", &P::inEQ2Gain, LayoutRow::number, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText },
    { &P::paramInHighshelfBellFreqSlider, "IN EQ2 Freq", &P::inEQ2Freq, LayoutRow::number, 15.0f, 20000.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText },
    { &P::paramAutoReleaseButton, "Auto Rls", &P::autoRelease, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramAutoAttackButton, "Auto Atk", &P::autoAttack, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramMasterGain, "M. OUT", &P::masterVolume, LayoutRow::number, -24.0f, 24.0f, 0.001f, 1.0f, T::decibels2, nullptr },
    { &P::paramInClassSlider, "T. IN Type", &P::inClass, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass, T::transformerClassFromText },
    { &P::paramOutClassSlider, "T. OUT Type", &P::outClass, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass, T::transformerClassFromText },
    { &P::paramLinkButton, "Link", &P::link, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramScLowshelfBellGainSlider, "S/C EQ1 Gain", &P::scEQ1Gain, LayoutRow::number, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText },
    { &P::paramScLowshelfBellFreqSlider, "S/C EQ1 Freq", &P::scEQ1Freq, LayoutRow::bandOneFrequency, 0.0f, 0.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText },
    { &P::paramScHighshelfBellGainSlider, "S/C EQ2 Gain", &P::scEQ2Gain, LayoutRow::number, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText },
    { &P::paramScHighshelfBellFreqSlider, "S/C EQ2 Freq", &P::scEQ2Freq, LayoutRow::number, 15.0f, 20000.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText },
    { &P::paramEQsRoutingSwitch, "EQ Route SW.", &P::eqRouting, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::eqRoute, T::eqRouteFromText },
    { &P::paramInEQ1ClickableModeSlider, "IN EQ1 Type", &P::inEQ1Type, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber, nullptr },
    { &P::paramInEQ2ClickableModeSlider, "IN EQ2 Type", &P::inEQ2Type, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber, nullptr },
    { &P::paramScEQ1ClickableModeSlider, "S/C EQ1 Type", &P::scEQ1Type, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber, nullptr },
    { &P::paramScEQ2ClickableModeSlider, "S/C EQ2 Type", &P::scEQ2Type, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber, nullptr },
    { &P::pClipperSldr, "CLIP Threshold", &P::clipperThreshold, LayoutRow::number, -20.0f, 0.0f, 0.1f, 1.0f, T::decibels1, nullptr },
    { &P::pClipperRlsSldr, "CLIP Rls", &P::clipperRelease, LayoutRow::number, 0.1f, 10.0f, 0.1f, 1.0f, T::milliseconds1, nullptr },
    { &P::paramO2Slider, "O2", &P::o2, LayoutRow::number, 0.0f, 1.0f, 0.0001f, 1.0f, T::percent2, T::hundredths },
    { &P::paramPressureSlider, "PSI", &P::pressure, LayoutRow::number, 0.0f, 10.0f, 0.1f, 1.0f, T::fixed1, nullptr },
    { &P::paramClipperPosClickableSlider, "CLIP Pos", &P::clipperPosition, LayoutRow::number, 0.0f, 4.0f, 0.1f, 1.0f, T::clipperPosition, T::clipperPositionFromText },
    { &P::paramExpanderButton, "XPND SW.", &P::expander, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramOversamplingButton, "OS SW.", &P::oversampling, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramOversamplingTypeSlider, "OS TYPE", &P::oversamplingType, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::oversamplingType, T::oversamplingTypeFromText },
    { &P::paramSideChainButton, "S/C SW.", &P::sideChain, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramDeltaSoloButton, "Delta SW.", &P::delta, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramInEQ1Button, "IN EQ1 SW.", &P::inEQ1On, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramInEQ2Button, "IN EQ2 SW.", &P::inEQ2On, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramScEQ1Button, "S/C EQ1 SW.", &P::scEQ1On, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramScEQ2Button, "S/C EQ2 SW.", &P::scEQ2On, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramDiMidSideClickableSlider, "M/S SW.", &P::midSideMode, LayoutRow::number, 0.0f, 2.0f, 1.0f, 1.0f, T::channelMode, T::channelModeFromText },
    { &P::pBWLimiterBtn, "LMT SW.", &P::limiterOn, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::pBWLimiterSldr, "LMT Threshold", &P::limiterThreshold, LayoutRow::number, -18.0f, 0.0f, 0.1f, 1.0f, T::fixed1, nullptr },
    { &P::pBWLimiterRlsSldr, "LMT Rls", &P::limiterRelease, LayoutRow::number, 3.0f, 10.0f, 0.1f, 1.0f, T::fixed1, nullptr },
    { &P::paramSoloMidSideButton, "M/S Solo SW.", &P::midSideSolo, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::paramSoulSlider, "SOUL", &P::soul, LayoutRow::number, 0.0f, 100.0f, 1.0f, 1.0f, T::plainNumber, nullptr },
    { &P::paramAutoAttackSpeed, "AUTO Atk Hinting", &P::autoAttackSpeed, LayoutRow::number, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1, nullptr },
    { &P::paramAutoReleaseSpeed, "AUTO Rls Hinting", &P::autoReleaseSpeed, LayoutRow::number, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1, nullptr },
    { &P::paramInTrim, "Trim IN", &P::inTrim, LayoutRow::number, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1, nullptr },
    { &P::paramOutTrim, "Trim OUT", &P::outTrim, LayoutRow::number, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1, nullptr },
    { &P::paramMixPosButton, "Mix Pos", &P::mixPosition, LayoutRow::number, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost, T::prePostFromText },
    { &P::paramScFilterOrderButton, "S/C Filter Type", &P::scFilterOrder, LayoutRow::number, 0.0f, 1.0f, 1.0f, 1.0f, T::filterOrder, T::filterOrderFromText },
    { &P::paramMixingRule, "Mixing Rule", &P::mixingRule, LayoutRow::number, 0.0f, 3.0f, 1.0f, 1.0f, T::mixingRule, T::mixingRuleFromText },
    { &P::paramO2PosButton, "O2 Pos", &P::o2Position, LayoutRow::number, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost, T::prePostFromText },
    { &P::paramTransformerDCFreq, "Transformer", &P::transformerDCFreq, LayoutRow::number, 0.0f, 4.0f, 1.0f, 1.0f, T::dcBlockerFrequency, T::dcBlockerFrequencyFromText },
    { &P::pLinkPerSlider, "Link %", &P::linkPercent, LayoutRow::number, 0.0f, 100.0f, 1.0f, 1.0f, T::linkPercent, nullptr },
    { &P::pAttackGrooveBtn, "ATK Groove", &P::attackGroove, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::pReleaseGrooveBtn, "RLS Groove", &P::releaseGroove, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
    { &P::pKneeTypeBtn, "log(x)", &P::kneeType, LayoutRow::onOff, 0.0f, 0.0f, 0.0f, 0.0f, T::onOff, nullptr },
};

// Walks layoutRows in order and sends each row to the bool or float addToTree overload according
// to its kind. It then appends the AAX-only GR parameter. The current value of each row's mirror
// becomes that parameter's default, so the mirrors, eq1RangeStart, eq1RangeEnd and wrapperType
// must already hold their values. As side effects, every call appends to parameterIDs and sets
// wrapperTypeName.
juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    // Fixes the table at 68 rows. Adding or removing a row stops the build until this number is
    // changed as well, which keeps the count a deliberate choice.
    static_assert (std::size (layoutRows) == 68);

    // The layout keeps parameters in the order they are added, and the host's parameter order
    // follows it.
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Rows are read in declaration order, so a row's position in layoutRows is its host position.
    // The AAX GR parameter, when present, always comes after every row.
    for (const auto& row : layoutRows)
    {
        // row.mirror is a pointer to a juce::Atomic<float> member. Applying it with this->*
        // selects this processor's own field, and the reference is passed on so its current value
        // becomes the default.
        auto& mirror = this->*row.mirror;

        // onOff rows go to the bool overload, which ignores the row's range, step and skew; those
        // rows hold zeros there. bandOneFrequency rows swap their zero range for eq1RangeStart and
        // eq1RangeEnd while keeping their own step and skew: IN EQ1 Freq, for example, gives 0 and
        // 0 but gets the member range. Every other row uses its own four numbers.
        if (row.kind == LayoutRow::onOff)
            addToTree (layout, *row.id, row.name, mirror, row.toText, row.fromText);
        else if (row.kind == LayoutRow::bandOneFrequency)
            addToTree (layout, *row.id, row.name, mirror, eq1RangeStart, eq1RangeEnd, row.step, row.skew, row.toText, row.fromText);
        else
            addToTree (layout, *row.id, row.name, mirror, row.minimum, row.maximum, row.step, row.skew, row.toText, row.fromText);
    }

    // wrapperType is converted to int and checked to lie between 0 and wrapperType_LV2 before
    // getWrapperTypeDescription is called. A value outside that span leaves the name empty, so the
    // AAX test below does not match.
    wrapperTypeName = (int) wrapperType >= 0 && (int) wrapperType <= (int) wrapperType_LV2
                          ? juce::String (getWrapperTypeDescription (wrapperType))
                          : juce::String();

    // The comparison ignores case. The GR parameter passes no text functions, so the float
    // overload gives it ParameterText::plainNumber and ParameterText::number. Its range is 0 to 1
    // in steps of 0.001 with a linear skew, and aaxGainReduction supplies its default.
    if (wrapperTypeName.equalsIgnoreCase ("AAX"))
        addToTree (layout, pAAXgrParam, "GR", aaxGainReduction, 0.0f, 1.0f, 0.001f, 1.0f);

    // The filled layout is returned by value; juce::AudioProcessorValueTreeState::ParameterLayout
    // can be moved.
    return layout;
}

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& parameterID,
                                 juce::String name,
                                 juce::Atomic<float>& mirror,
                                 float minimum, float maximum, float step, float skew,
                                 std::function<juce::String (float, int)> toText,
                                 std::function<float (const juce::String&)> fromText)
{
    // A row with no display function shows plain numbers.
    if (toText == nullptr)
        toText = ParameterText::plainNumber;
    // A row with no parser reads typed text through ParameterText::number.
    if (fromText == nullptr)
        fromText = ParameterText::number;

    // parameterIDs grows in the same order as the layout, one entry per added parameter, the AAX
    // one included.
    parameterIDs.add (parameterID);

    // The check compares string contents, so only a parameter whose ID equals pAAXgrParam is
    // presented to the host as a gain-reduction meter. Every other parameter is generic.
    const auto category = parameterID == pAAXgrParam
                              ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                              : juce::AudioProcessorParameter::genericParameter;

    // Every parameter carries version 1 in its ID. juce::translate returns the name itself unless
    // a translation for it is loaded. The text functions are moved into the attributes, and the
    // parameter keeps them for its lifetime.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { parameterID, 1 },
        juce::translate (name, name),
        juce::NormalisableRange<float> (minimum, maximum, step, skew),
        mirror.get(),
        juce::AudioParameterFloatAttributes()
            .withStringFromValueFunction (std::move (toText))
            .withValueFromStringFunction (std::move (fromText))
            .withCategory (category)));
}

// Builds one juce::AudioParameterBool. It has no range: its default is on whenever the mirror
// holds anything but 0. The row's float-based text functions are wrapped so they can serve a bool.
void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& parameterID,
                                 juce::String name,
                                 juce::Atomic<float>& mirror,
                                 std::function<juce::String (float, int)> toText,
                                 std::function<float (const juce::String&)> fromText)
{
    // A switch row with no display function shows ParameterText::empty for both of its states.
    if (toText == nullptr)
        toText = ParameterText::empty;
    // Typed text is read through ParameterText::onOffFromText unless the row names its own parser.
    if (fromText == nullptr)
        fromText = ParameterText::onOffFromText;

    // Maps on to 1.0f and off to 0.0f before calling the row's function, so float-taking functions
    // such as T::onOff or T::eqRoute also label switches. The lambda holds its own copy of toText.
    auto boolToText = [toText] (bool on, int maxLength) { return toText (on ? 1.0f : 0.0f, maxLength); };
    // Turns the row's float parser into the bool parser the parameter needs.
    auto textToBool = [fromText] (const juce::String& text)
    {
        // Whatever number the row's parser gives is then reduced to on or off.
        const float v = fromText (text);
        // So, for example, 0.5 or -1 turns the switch on, and only an exact 0 turns it off.
        return v != 0.0f; // NaN counts as on
    };

    // Recorded exactly as the float overload records its IDs, so parameterIDs follows the host
    // order for both kinds.
    parameterIDs.add (parameterID);

    // No category is set here, so every switch keeps JUCE's default, the generic category.
    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { parameterID, 1 },
        juce::translate (name, name),
        mirror.get() != 0.0f,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction (std::move (boolToText))
            .withValueFromStringFunction (std::move (textToBool))));
}
