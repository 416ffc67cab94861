#include "PluginProcessor.h"

#include "Globals.h"
#include "ParameterText.h"
#include "StateBlob.h"

//==============================================================================
const juce::String PluginProcessor::pInfoDump = "infoDump";
const juce::String PluginProcessor::paramHighpass = "hpass";
const juce::String PluginProcessor::paramOutputGain = "outvol";
const juce::String PluginProcessor::paramInputGain = "invol";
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
const juce::String PluginProcessor::paramEQsRoutingSwitch = "schsw";
const juce::String PluginProcessor::paramInEQ1ClickableModeSlider = "inbandsw1";
const juce::String PluginProcessor::paramInEQ2ClickableModeSlider = "inbandsw2";
const juce::String PluginProcessor::paramScEQ1ClickableModeSlider = "scbandsw1";
const juce::String PluginProcessor::paramScEQ2ClickableModeSlider = "scbandsw2";
const juce::String PluginProcessor::pClipperSldr = "clipper";
const juce::String PluginProcessor::pClipperRlsSldr = "cw_k27_clipperrls_sldr";
const juce::String PluginProcessor::paramO2Slider = "o2";
const juce::String PluginProcessor::paramPressureSlider = "pressure";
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
const juce::String PluginProcessor::pAAXgrParam = "cw_k64_aax";
const juce::String PluginProcessor::paramMeterModeButton = "metermode";
const juce::String PluginProcessor::paramThemeButton = "theme";
const juce::String PluginProcessor::paramClipMeterDisplayUnit = "clipmetermode";

namespace
{
    const juce::String invalidTree = "Invalid Tree!!";
}

//==============================================================================
PluginProcessor::PluginProcessor()
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withInput ("sidechain", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      presetManager (Globals::getPresetFolder()),
      apvts (*this, &undoManager, Globals::PluginNameInPresetFile, createParameterLayout())
{
    osName = juce::SystemStats::getOperatingSystemName();
    buildMirrorTable();

    for (const auto& id : parameterIDs)
        apvts.addParameterListener (id, this);

    undoManager.clearUndoHistory();

    loadStartupPreset();

    startTimer (10, 1000);
    setProcessingPrecision (doublePrecision);
    startTimer (12, 50);
}

PluginProcessor::~PluginProcessor()
{
    // Nothing may call back into a half-destroyed processor.
    stopTimer (0);
    stopTimer (10);
    stopTimer (12);

    for (const auto& id : parameterIDs)
        apvts.removeParameterListener (id, this);
}

const juce::String PluginProcessor::getName() const
{
    return "K27 Vorex";
}

// Some VST3 validators reject a program list whose only entry has no name.
const juce::String PluginProcessor::getProgramName (int index)
{
    return index == 0 ? juce::String ("Default") : juce::String();
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    return apvts.getParameter (paramBypassButton);
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto* mainInput = getBus (true, 0);
    const auto channels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;

    processSpec = { sampleRate, (juce::uint32) juce::jmax (0, samplesPerBlock), (juce::uint32) channels };

    inPeakHoldLeft = -100.0f;
    inPeakHoldRight = -100.0f;
    outPeakHoldLeft = -100.0f;
    outPeakHoldRight = -100.0f;
    gainReductionDb = 0.0f;

    // Every DSP setting follows the current parameter values.
    for (const auto& id : parameterIDs)
        if (auto* parameter = apvts.getParameter (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));
}

void PluginProcessor::releaseResources() {}

void PluginProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
void PluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}
void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) {}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto sideChain = layouts.inputBuses.size() > 1 ? layouts.getChannelSet (true, 1)
                                                          : juce::AudioChannelSet();
    if (sideChain != juce::AudioChannelSet::mono() && sideChain != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == mainOut;
}

//==============================================================================
void PluginProcessor::timerCallback (int timerID)
{
    switch (timerID)
    {
        case 0:
            // Cleared before the write so a change arriving meanwhile is kept.
            if (redDot.exchange (false))
                setEXTRAState (1, Globals::pRedDotState, Globals::pEXTRATree);
            break;

        case 10:
            inPeakHoldLeft = -100.0f;
            inPeakHoldRight = -100.0f;
            outPeakHoldLeft = -100.0f;
            outPeakHoldRight = -100.0f;
            break;

        case 12:
        {
            if (! wrapperTypeName.equalsIgnoreCase ("AAX"))
                break;

            const float g = juce::jmin (gainReductionDb.load(), 35.0f);
            const float d = g > 0.0f ? g / 35.0f : 0.0f;

            if (d != aaxMeterValue)
            {
                const float v = std::pow (juce::jlimit (0.0f, 1.0f, d), 0.43f);
                if (auto* parameter = apvts.getParameter (pAAXgrParam))
                    parameter->setValueNotifyingHost (v);
                aaxMeterValue = d;
            }
            break;
        }

        default:
            break;
    }
}

//==============================================================================
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    redDot = true;

    if (auto* mirror = getMirror (parameterID))
        mirror->exchange (newValue);
}

juce::Atomic<float>* PluginProcessor::getMirror (const juce::String& parameterID) noexcept
{
    for (auto& entry : mirrorTable)
        if (*entry.id == parameterID)
            return entry.mirror;
    return nullptr;
}

// The IDs whose changes are handled, in the order they are dispatched. The
// hidden change marker and the AAX meter have no entry: a change of either
// only raises the modified marker.
void PluginProcessor::buildMirrorTable()
{
    mirrorTable = {
        { &paramHighpass, &highpass },
        { &paramOutputGain, &outputGain },
        { &paramMasterGain, &masterVolume },
        { &paramInputGain, &inputGain },
        { &paramMix, &mix },
        { &paramBypassButton, &bypass },
        { &paramAttackTime, &attackTime },
        { &paramReleaseTime, &releaseTime },
        { &paramThreshold, &threshold },
        { &paramRatio, &ratio },
        { &paramGainReductionLimiter, &gainReductionLimit },
        { &paramKnee, &knee },
        { &paramInLowshelfBellGainSlider, &inEQ1Gain },
        { &paramInLowshelfBellFreqSlider, &inEQ1Freq },
        { &paramInHighshelfBellGainSlider, &inEQ2Gain },
        { &paramInHighshelfBellFreqSlider, &inEQ2Freq },
        { &paramListenButton, &sideChainListen },
        { &paramModernVintageButton, &modSaturation },
        { &paramAutoReleaseButton, &autoRelease },
        { &paramAutoAttackButton, &autoAttack },
        { &paramInClassSlider, &inClass },
        { &paramOutClassSlider, &outClass },
        { &paramLinkButton, &link },
        { &paramScLowshelfBellGainSlider, &scEQ1Gain },
        { &paramScLowshelfBellFreqSlider, &scEQ1Freq },
        { &paramScHighshelfBellGainSlider, &scEQ2Gain },
        { &paramScHighshelfBellFreqSlider, &scEQ2Freq },
        { &paramInEQ1ClickableModeSlider, &inEQ1Type },
        { &paramInEQ2ClickableModeSlider, &inEQ2Type },
        { &paramScEQ1ClickableModeSlider, &scEQ1Type },
        { &paramScEQ2ClickableModeSlider, &scEQ2Type },
        { &pClipperSldr, &clipperThreshold },
        { &pClipperRlsSldr, &clipperRelease },
        { &paramO2Slider, &o2 },
        { &paramClipperPosClickableSlider, &clipperPosition },
        { &paramExpanderButton, &expander },
        { &paramOversamplingButton, &oversampling },
        { &paramOversamplingTypeSlider, &oversamplingType },
        { &paramSideChainButton, &sideChain },
        { &paramWetPhaseFlipButton, &wetPhaseFlip },
        { &paramMixedPhaseFlipButton, &mixedPhaseFlip },
        { &paramMeterModeButton, &meterMode },
        { &paramPressureSlider, &pressure },
        { &paramThemeButton, &theme },
        { &paramEQsRoutingSwitch, &eqRouting },
        { &paramDeltaSoloButton, &delta },
        { &paramInEQ1Button, &inEQ1On },
        { &paramInEQ2Button, &inEQ2On },
        { &paramScEQ1Button, &scEQ1On },
        { &paramScEQ2Button, &scEQ2On },
        { &paramDiMidSideClickableSlider, &midSideMode },
        { &pBWLimiterBtn, &limiterOn },
        { &pBWLimiterSldr, &limiterThreshold },
        { &pBWLimiterRlsSldr, &limiterRelease },
        { &paramSoloMidSideButton, &midSideSolo },
        { &paramSoulSlider, &soul },
        { &paramMixPosButton, &mixPosition },
        { &paramScFilterOrderButton, &scFilterOrder },
        { &paramClipMeterDisplayUnit, &clipMeterDisplayUnit },
        { &paramMixingRule, &mixingRule },
        { &paramAutoAttackSpeed, &autoAttackSpeed },
        { &paramAutoReleaseSpeed, &autoReleaseSpeed },
        { &paramInTrim, &inTrim },
        { &paramOutTrim, &outTrim },
        { &paramO2PosButton, &o2Position },
        { &paramTransformerDCFreq, &transformerDCFreq },
        { &pLinkPerSlider, &linkPercent },
        { &pAttackGrooveBtn, &attackGroove },
        { &pReleaseGrooveBtn, &releaseGroove },
        { &pKneeTypeBtn, &kneeType },
    };
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout PluginProcessor::createParameterLayout()
{
    using T = ParameterText;
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    addToTree (layout, pInfoDump, "InfoDump", infoDump);
    addToTree (layout, paramHighpass, "S/C HPF", highpass, 9.0f, 1000.0f, 1.0f, 1.0f, T::highPassFrequency);
    addToTree (layout, paramOutputGain, "T. OUT", outputGain, -24.0f, 24.0f, 0.01f, 1.0f, T::decibels2);
    addToTree (layout, paramInputGain, "T. IN", inputGain, 0.0f, 12.0f, 0.01f, 1.0f, T::decibels2);
    addToTree (layout, paramMix, "Mix", mix, 0.0f, 1.0f, 0.01f, 1.02f, T::dryPercent, T::hundredths);
    addToTree (layout, paramBypassButton, "Bypass#", bypass, T::onOff);
    addToTree (layout, paramWetPhaseFlipButton, "Phase W", wetPhaseFlip, T::onOff);
    addToTree (layout, paramMixedPhaseFlipButton, "Phase", mixedPhaseFlip, T::onOff);
    addToTree (layout, paramThreshold, "Threshold", threshold, -50.0f, 0.0f, 0.1f, 1.1f, T::decibels2);
    addToTree (layout, paramRatio, "Ratio", ratio, 1.0f, 50.0f, 0.01f, 0.4f, T::ratio);
    addToTree (layout, paramAttackTime, "Attack", attackTime, 0.000001f, 0.25f, 0.000001f, 0.5f, T::time, T::timeFromText);
    addToTree (layout, paramReleaseTime, "Release", releaseTime, 0.000001f, 2.5f, 0.000001f, 0.5f, T::time, T::timeFromText);
    addToTree (layout, paramGainReductionLimiter, "GR Limit", gainReductionLimit, 0.0f, 50.0f, 0.001f, 0.4f, T::decibels2);
    addToTree (layout, paramKnee, "Knee", knee, 0.0f, 20.0f, 0.01f, 0.5f, T::decibels2);
    addToTree (layout, paramListenButton, "S/C Listen", sideChainListen, T::onOff);
    addToTree (layout, paramModernVintageButton, "MOD", modSaturation, T::onOff);
    addToTree (layout, paramInLowshelfBellGainSlider, "IN EQ1 Gain", inEQ1Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramInLowshelfBellFreqSlider, "IN EQ1 Freq", inEQ1Freq, eq1RangeStart, eq1RangeEnd, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramInHighshelfBellGainSlider, "IN EQ2 Gain", inEQ2Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramInHighshelfBellFreqSlider, "IN EQ2 Freq", inEQ2Freq, 15.0f, 20000.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramAutoReleaseButton, "Auto Rls", autoRelease, T::onOff);
    addToTree (layout, paramAutoAttackButton, "Auto Atk", autoAttack, T::onOff);
    addToTree (layout, paramMasterGain, "M. OUT", masterVolume, -24.0f, 24.0f, 0.001f, 1.0f, T::decibels2);
    addToTree (layout, paramInClassSlider, "T. IN Type", inClass, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass);
    addToTree (layout, paramOutClassSlider, "T. OUT Type", outClass, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass);
    addToTree (layout, paramLinkButton, "Link", link, T::onOff);
    addToTree (layout, paramScLowshelfBellGainSlider, "S/C EQ1 Gain", scEQ1Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramScLowshelfBellFreqSlider, "S/C EQ1 Freq", scEQ1Freq, eq1RangeStart, eq1RangeEnd, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramScHighshelfBellGainSlider, "S/C EQ2 Gain", scEQ2Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramScHighshelfBellFreqSlider, "S/C EQ2 Freq", scEQ2Freq, 15.0f, 20000.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramEQsRoutingSwitch, "EQ Route SW.", eqRouting, T::eqRoute);
    addToTree (layout, paramInEQ1ClickableModeSlider, "IN EQ1 Type", inEQ1Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramInEQ2ClickableModeSlider, "IN EQ2 Type", inEQ2Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramScEQ1ClickableModeSlider, "S/C EQ1 Type", scEQ1Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramScEQ2ClickableModeSlider, "S/C EQ2 Type", scEQ2Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, pClipperSldr, "CLIP Threshold", clipperThreshold, -20.0f, 0.0f, 0.1f, 1.0f, T::decibels1);
    addToTree (layout, pClipperRlsSldr, "CLIP Rls", clipperRelease, 0.1f, 10.0f, 0.1f, 1.0f, T::milliseconds1);
    addToTree (layout, paramO2Slider, "O2", o2, 0.0f, 1.0f, 0.0001f, 1.0f, T::percent2, T::hundredths);
    addToTree (layout, paramPressureSlider, "PSI", pressure, 0.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramClipperPosClickableSlider, "CLIP Pos", clipperPosition, 0.0f, 4.0f, 0.1f, 1.0f, T::clipperPosition);
    addToTree (layout, paramExpanderButton, "XPND SW.", expander, T::onOff);
    addToTree (layout, paramOversamplingButton, "OS SW.", oversampling, T::onOff);
    addToTree (layout, paramOversamplingTypeSlider, "OS TYPE", oversamplingType, 0.0f, 2.0f, 1.0f, 1.0f, T::oversamplingType);
    addToTree (layout, paramSideChainButton, "S/C SW.", sideChain, T::onOff);
    addToTree (layout, paramDeltaSoloButton, "Delta SW.", delta, T::onOff);
    addToTree (layout, paramInEQ1Button, "IN EQ1 SW.", inEQ1On, T::onOff);
    addToTree (layout, paramInEQ2Button, "IN EQ2 SW.", inEQ2On, T::onOff);
    addToTree (layout, paramScEQ1Button, "S/C EQ1 SW.", scEQ1On, T::onOff);
    addToTree (layout, paramScEQ2Button, "S/C EQ2 SW.", scEQ2On, T::onOff);
    addToTree (layout, paramDiMidSideClickableSlider, "M/S SW.", midSideMode, 0.0f, 2.0f, 1.0f, 1.0f, T::channelMode);
    addToTree (layout, pBWLimiterBtn, "LMT SW.", limiterOn, T::onOff);
    addToTree (layout, pBWLimiterSldr, "LMT Threshold", limiterThreshold, -18.0f, 0.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, pBWLimiterRlsSldr, "LMT Rls", limiterRelease, 3.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramSoloMidSideButton, "M/S Solo SW.", midSideSolo, T::onOff);
    addToTree (layout, paramSoulSlider, "SOUL", soul, 0.0f, 100.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramAutoAttackSpeed, "AUTO Atk Hinting", autoAttackSpeed, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramAutoReleaseSpeed, "AUTO Rls Hinting", autoReleaseSpeed, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramInTrim, "Trim IN", inTrim, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1);
    addToTree (layout, paramOutTrim, "Trim OUT", outTrim, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1);
    addToTree (layout, paramMixPosButton, "Mix Pos", mixPosition, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost);
    addToTree (layout, paramScFilterOrderButton, "S/C Filter Type", scFilterOrder, 0.0f, 1.0f, 1.0f, 1.0f, T::filterOrder);
    addToTree (layout, paramMixingRule, "Mixing Rule", mixingRule, 0.0f, 3.0f, 1.0f, 1.0f, T::mixingRule);
    addToTree (layout, paramO2PosButton, "O2 Pos", o2Position, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost);
    addToTree (layout, paramTransformerDCFreq, "Transformer", transformerDCFreq, 0.0f, 4.0f, 1.0f, 1.0f, T::dcBlockerFrequency);
    addToTree (layout, pLinkPerSlider, "Link %", linkPercent, 0.0f, 100.0f, 1.0f, 1.0f, T::linkPercent);
    addToTree (layout, pAttackGrooveBtn, "ATK Groove", attackGroove, T::onOff);
    addToTree (layout, pReleaseGrooveBtn, "RLS Groove", releaseGroove, T::onOff);
    addToTree (layout, pKneeTypeBtn, "log(x)", kneeType, T::onOff);

    wrapperTypeName = (int) wrapperType >= 0 && (int) wrapperType <= (int) wrapperType_LV2
                          ? juce::String (getWrapperTypeDescription (wrapperType))
                          : juce::String();

    if (wrapperTypeName.equalsIgnoreCase ("AAX"))
        addToTree (layout, pAAXgrParam, "GR", aaxGainReduction, 0.0f, 1.0f, 0.001f, 1.0f);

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
    if (toText == nullptr)
        toText = ParameterText::plainNumber;
    if (fromText == nullptr)
        fromText = ParameterText::number;

    parameterIDs.add (parameterID);

    const auto category = parameterID == pAAXgrParam
                              ? juce::AudioProcessorParameter::compressorLimiterGainReductionMeter
                              : juce::AudioProcessorParameter::genericParameter;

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

void PluginProcessor::addToTree (juce::AudioProcessorValueTreeState::ParameterLayout& layout,
                                 const juce::String& parameterID,
                                 juce::String name,
                                 juce::Atomic<float>& mirror,
                                 std::function<juce::String (float, int)> toText,
                                 std::function<float (const juce::String&)> fromText)
{
    if (toText == nullptr)
        toText = ParameterText::empty;
    if (fromText == nullptr)
        fromText = ParameterText::onOffFromText;

    auto boolToText = [toText] (bool on, int maxLength) { return toText (on ? 1.0f : 0.0f, maxLength); };
    auto textToBool = [fromText] (const juce::String& text)
    {
        const float v = fromText (text);
        return v != 0.0f; // NaN counts as on
    };

    parameterIDs.add (parameterID);

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { parameterID, 1 },
        juce::translate (name, name),
        mirror.get() != 0.0f,
        juce::AudioParameterBoolAttributes()
            .withStringFromValueFunction (std::move (boolToText))
            .withValueFromStringFunction (std::move (textToBool))));
}

//==============================================================================
void PluginProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const juce::ScopedLock lock (stateLock);

    const auto state = apvts.copyState(); // flushes the parameter values under the tree's lock
    if (const auto xml = state.createXml())
        destData = StateBlob::fromXml (*xml);
}

void PluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const juce::ScopedLock lock (stateLock);

    const auto xml = StateBlob::toXml (data, sizeInBytes);
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (Globals::PluginNameInPresetFile))
        return;

    auto loaded = juce::ValueTree::fromXml (*xml);
    if (! loaded.isValid())
        return;

    // A root written in another letter case still loads, but the live tree
    // keeps its own type so later saves and lookups see "Vorex".
    if (loaded.getType().toString() != Globals::PluginNameInPresetFile)
    {
        juce::ValueTree renamed (Globals::PluginNameInPresetFile);
        renamed.copyPropertiesAndChildrenFrom (loaded, nullptr);
        loaded = renamed;
    }

    // A parameter the blob does not mention keeps its current value (the
    // framework would otherwise reset it to its default).
    for (const auto& id : parameterIDs)
    {
        if (! loaded.getChildWithProperty ("id", id).isValid())
        {
            juce::ValueTree child ("PARAM");
            child.setProperty ("id", id, nullptr);
            if (auto* parameter = apvts.getParameter (id))
                child.setProperty ("value", parameter->convertFrom0to1 (parameter->getValue()), nullptr);
            loaded.appendChild (child, nullptr);
        }
    }

    apvts.replaceState (loaded);
}

juce::var PluginProcessor::getEXTRAState (juce::String key, juce::String tree)
{
    const juce::ScopedLock lock (stateLock);

    if (tree.isEmpty() || ! apvts.state.getChildWithName (tree).isValid())
        return invalidTree;

    for (const auto& child : apvts.state)
        if (child.getType().toString().equalsIgnoreCase (tree)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
            return child.getProperty ("value");

    return invalidTree;
}

void PluginProcessor::setEXTRAState (juce::var value, juce::String key, juce::String tree)
{
    if (tree.isEmpty())
        return;

    const juce::ScopedLock lock (stateLock);

    bool matched = false;
    for (auto child : apvts.state)
    {
        if (child.getType().toString().equalsIgnoreCase (tree)
            && child.getProperty ("id").toString().equalsIgnoreCase (key))
        {
            child.setProperty ("value", value, &undoManager);
            matched = true;
        }
    }

    if (! matched)
    {
        juce::ValueTree entry (tree);
        entry.setProperty ("id", key, &undoManager);
        entry.setProperty ("value", value, &undoManager);
        apvts.state.appendChild (entry, &undoManager);
    }
}

//==============================================================================
void PluginProcessor::loadStartupPreset()
{
    const juce::ScopedLock lock (stateLock);

    presetFileList = presetManager.fillTheFileArray ({});

    const bool hasDefault = std::any_of (presetFileList.begin(), presetFileList.end(),
                                         [] (const juce::File& f) { return PresetManager::isDefaultPreset (f); });
    if (! hasDefault)
    {
        const auto defaultFile = presetManager.presetFolder.getChildFile ("Default" + Globals::PresetExtention);
        juce::MemoryBlock defaults;
        getStateInformation (defaults);

        // Listed only when it really was written.
        if (StateBlob::writeFile (defaultFile, defaults))
            presetFileList.add (defaultFile);
    }

    presetFileList = presetManager.pushTheDefaultToTop (presetFileList);
    presetFileList = presetManager.sortThePresetsAlphabetically (presetFileList);
    presetFileList = presetManager.parseAndChangeTheIndexNumOFPresets (presetFileList);
    presetFileList = presetManager.setPresetNames (presetFileList);

    const int index = (int) getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree);
    const auto file = juce::isPositiveAndBelow (index, presetFileList.size()) ? presetFileList[index] : juce::File();

    juce::MemoryBlock bytes;
    if (file != juce::File() && file.loadFileAsData (bytes) && bytes.getSize() > 0)
    {
        setStateInformation (bytes.getData(), (int) bytes.getSize());
        getStateInformation (abStates[0]);
        getStateInformation (abStates[1]);
        abIndex = 0;
    }
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
