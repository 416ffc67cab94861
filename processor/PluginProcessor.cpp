#include "PluginProcessor.h"

#include "Globals.h"
#include "ParameterText.h"
#include "StateBlob.h"

#include "dsp/OversamplerFactory.h"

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
template <size_t N>
void PluginProcessor::prepareSaturators (const std::pair<K_514*, K_514::ShaperType> (&saturators)[N], double sampleRate)
{
    for (const auto& [saturator, type] : saturators)
    {
        saturator->setShaperType (type);
        saturator->prepare (sampleRate);
    }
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
    for (auto& flag : pendingRow)
        flag.store (false);

    createDSPObjects();

    osName = juce::SystemStats::getOperatingSystemName();
    buildMirrorTable();

    for (const auto& id : parameterIDs)
        apvts.addParameterListener (id, this);

    undoManager.clearUndoHistory();

    // The eight framework oversamplers, all built now so that switching the
    // type or factor later never builds one.
    const auto* mainInput = getBus (true, 0);
    const auto mainChannels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;

    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
    {
        inputOversamplers[e] = OversamplerFactory::create (mainChannels, e);
        outputOversamplers[e] = OversamplerFactory::create (mainChannels, e);
    }

    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
    {
        inputOversamplers[e]->reset();
        outputOversamplers[e]->reset();
    }

    const std::pair<K_514*, K_514::ShaperType> shapers[] = {
        { modClipSaturator.get(), K_514::ShaperType::clipCascade },
        { modStageSaturator.get(), K_514::ShaperType::stageCascade },
        { soulSaturator.get(), K_514::ShaperType::stageCascade },
        { soulModSaturator.get(), K_514::ShaperType::clipCascade },
        { inTransformerClassA.get(), K_514::ShaperType::stageCascade },
        { inTransformerClassAB.get(), K_514::ShaperType::clipCascade },
        { outTransformerClassA.get(), K_514::ShaperType::stageCascade },
        { outTransformerClassAB.get(), K_514::ShaperType::clipCascade },
    };

    prepareSaturators (shapers, processSpec.sampleRate);

    compressor->envelopeFilter.reset();

    sideChainFilter.reset();
    sideChainFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    sideChainFilter.setCutoffFrequency ((double) getParameterValue (paramHighpass));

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
    const auto* sideInput = getBus (true, 1);
    const auto* mainOutput = getBus (false, 0);
    const auto channels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;
    const auto sideChannels = sideInput != nullptr ? sideInput->getNumberOfChannels() : 0;
    const auto outChannels = mainOutput != nullptr ? mainOutput->getNumberOfChannels() : 0;
    const auto maxBlock = juce::jmax (1, samplesPerBlock);

    processSpec = { sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels };

    // The key may carry a stereo side-chain under a mono main bus: the
    // key-side filters hold state for every key channel.
    const auto keyChannels = juce::jmax (channels, sideChannels);
    const juce::dsp::ProcessSpec keySpec { sampleRate, (juce::uint32) maxBlock, (juce::uint32) keyChannels };
    const juce::dsp::ProcessSpec keySpecAtLeastOne { sampleRate, (juce::uint32) maxBlock, (juce::uint32) juce::jmax (1, keyChannels) };

    if (sampleRate > 0.0 && sampleRate != stkContext.sampleRate)
        stkContext.setSampleRate (sampleRate);
    stkContext.rateDivisor = 1;

    const std::pair<K_514*, K_514::ShaperType> o2Shapers[] = {
        { o2SaturatorB1.get(), K_514::ShaperType::clipCascade },
        { o2SaturatorA1.get(), K_514::ShaperType::clipCascade },
        { o2SaturatorB2.get(), K_514::ShaperType::stageCascade },
        { o2SaturatorA2.get(), K_514::ShaperType::stageCascade },
    };

    prepareSaturators (o2Shapers, processSpec.sampleRate);

    sideChainHighPass->prepare (keySpec);
    for (auto* bank : { eqFilterA, eqFilterB, eqFilterC, eqFilterD })
        for (int k = 0; k < 4; ++k)
            bank[k]->prepare (k < 2 ? processSpec : keySpec);

    modStageSaturator->setVolume (0.01f);
    modClipSaturator->setVolume (0.01f);

    dryWetMixer->prepareToPlay (sampleRate, maxBlock, juce::jmax (1, channels));
    dryWetMixer->mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, 1.0 - (double) mix.get()));

    clipperStage->prepare (keySpecAtLeastOne);
    compressor->prepare (processSpec);
    sideChainFilter.prepare (keySpecAtLeastOne);
    sideChainFilterChannels = (int) keySpecAtLeastOne.numChannels;

    for (auto* meter : { &inRmsLeftMeter, &inRmsRightMeter, &outRmsLeftMeter, &outRmsRightMeter })
    {
        meter->reset ((int) std::floor ((double) 5.9f * sampleRate));
        meter->setCurrentAndTargetValue (-100.0);
    }
    gainReductionSmoother.reset ((int) std::floor ((double) 0.3f * sampleRate));
    gainReductionSmoother.setCurrentAndTargetValue (0.0);
    clipperMeter.reset ((int) std::floor (0.5 * sampleRate));
    clipperMeter.setCurrentAndTargetValue (0.0);

    for (auto [oversampler, buffer] : { std::pair { vintageInputOversampler.get(), &vintageInputBuffer },
                                        std::pair { vintageOutputOversampler.get(), &vintageOutputBuffer } })
    {
        oversampler->factor = 2.0f;
        oversampler->step = 0.5f;
        oversampler->prepare ((float) sampleRate, maxBlock, channels);
        const auto length = (int) oversampler->factor * maxBlock;
        if (buffer->getNumChannels() != outChannels || buffer->getNumSamples() != length)
            buffer->setSize (outChannels, length);
    }

    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
    {
        OversamplerFactory::prepare (inputOversamplers[e], channels, maxBlock);
        OversamplerFactory::prepare (outputOversamplers[e], channels, maxBlock);
    }

    // The delay rings hold the longest compensation any mode can ask for.
    int maxLatency = 2 * OverSampling::latencyInSamples;
    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
        maxLatency = juce::jmax (maxLatency, OversamplerFactory::latencyInSamples (*inputOversamplers[e])
                                                 + OversamplerFactory::latencyInSamples (*outputOversamplers[e]));

    for (auto* line : { &inputStageDelay, &outputStageDelay, &bypassDelay })
        line->prepare (processSpec, maxLatency);

    updateOS();

    brickwallLimiter->prepare (processSpec);

    prepareWorkBuffers (channels, keyChannels, maxBlock);
    preparedHostChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    preparedSideChannels = sideChannels;
    hostBuffer.setSize (preparedHostChannels, maxBlock);

    inPeakHoldLeft = -100.0f;
    inPeakHoldRight = -100.0f;
    outPeakHoldLeft = -100.0f;
    outPeakHoldRight = -100.0f;
    publishMeters();

    // Every DSP setting follows the current parameter values. No block runs
    // now, so the work the replay leaves pending is applied here.
    for (const auto& id : parameterIDs)
        if (auto* parameter = apvts.getParameter (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));

    applyPendingWork();

    // Start at the current settings rather than ramping towards them.
    dryWetMixer->mixer.reset();
    for (auto* gain : { inTrimGain.get(), outTrimGain.get(), inTransformerGain.get(), outTransformerGain.get(), masterGain.get() })
        gain->lastGain.store (gain->gain.load());

    const auto latency = latencyToReport.exchange (-1);
    if (latency >= 0)
        setLatencySamples (latency);

    colourDrift = {};
    eqDrift = {};
}

void PluginProcessor::releaseResources() {}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    const auto sideChainSet = layouts.inputBuses.size() > 1 ? layouts.getChannelSet (true, 1)
                                                             : juce::AudioChannelSet();
    if (sideChainSet != juce::AudioChannelSet::mono() && sideChainSet != juce::AudioChannelSet::stereo())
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
            // Requests the audio thread leaves for the message thread.
            if (peakHoldRestartRequested.exchange (false))
                startTimer (10, 2000);

            const auto latency = latencyToReport.exchange (-1);
            if (latency >= 0 && latency != getLatencySamples())
                setLatencySamples (latency);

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
// Stores the mirror at once; any other work waits for the audio thread, which
// applies it before the next block (applyPendingWork).
void PluginProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    redDot = true;

    for (size_t row = 0; row < mirrorTable.size(); ++row)
    {
        if (*mirrorTable[row].id != parameterID)
            continue;

        mirrorTable[row].mirror->exchange (newValue);

        if (rowHasWork ((int) row))
        {
            pendingRow[row].store (true);
            anyPending.store (true);
        }
        return;
    }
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
    addToTree (layout, paramInClassSlider, "T. IN Type", inClass, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass, T::transformerClassFromText);
    addToTree (layout, paramOutClassSlider, "T. OUT Type", outClass, 0.0f, 2.0f, 1.0f, 1.0f, T::transformerClass, T::transformerClassFromText);
    addToTree (layout, paramLinkButton, "Link", link, T::onOff);
    addToTree (layout, paramScLowshelfBellGainSlider, "S/C EQ1 Gain", scEQ1Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramScLowshelfBellFreqSlider, "S/C EQ1 Freq", scEQ1Freq, eq1RangeStart, eq1RangeEnd, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramScHighshelfBellGainSlider, "S/C EQ2 Gain", scEQ2Gain, 0.0f, 1.2f, 0.001f, 1.0f, T::eqGain, T::eqGainFromText);
    addToTree (layout, paramScHighshelfBellFreqSlider, "S/C EQ2 Freq", scEQ2Freq, 15.0f, 20000.0f, 1.0f, 0.5f, T::frequency, T::frequencyFromText);
    addToTree (layout, paramEQsRoutingSwitch, "EQ Route SW.", eqRouting, T::eqRoute, T::eqRouteFromText);
    addToTree (layout, paramInEQ1ClickableModeSlider, "IN EQ1 Type", inEQ1Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramInEQ2ClickableModeSlider, "IN EQ2 Type", inEQ2Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramScEQ1ClickableModeSlider, "S/C EQ1 Type", scEQ1Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramScEQ2ClickableModeSlider, "S/C EQ2 Type", scEQ2Type, 0.0f, 2.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, pClipperSldr, "CLIP Threshold", clipperThreshold, -20.0f, 0.0f, 0.1f, 1.0f, T::decibels1);
    addToTree (layout, pClipperRlsSldr, "CLIP Rls", clipperRelease, 0.1f, 10.0f, 0.1f, 1.0f, T::milliseconds1);
    addToTree (layout, paramO2Slider, "O2", o2, 0.0f, 1.0f, 0.0001f, 1.0f, T::percent2, T::hundredths);
    addToTree (layout, paramPressureSlider, "PSI", pressure, 0.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramClipperPosClickableSlider, "CLIP Pos", clipperPosition, 0.0f, 4.0f, 0.1f, 1.0f, T::clipperPosition, T::clipperPositionFromText);
    addToTree (layout, paramExpanderButton, "XPND SW.", expander, T::onOff);
    addToTree (layout, paramOversamplingButton, "OS SW.", oversampling, T::onOff);
    addToTree (layout, paramOversamplingTypeSlider, "OS TYPE", oversamplingType, 0.0f, 2.0f, 1.0f, 1.0f, T::oversamplingType, T::oversamplingTypeFromText);
    addToTree (layout, paramSideChainButton, "S/C SW.", sideChain, T::onOff);
    addToTree (layout, paramDeltaSoloButton, "Delta SW.", delta, T::onOff);
    addToTree (layout, paramInEQ1Button, "IN EQ1 SW.", inEQ1On, T::onOff);
    addToTree (layout, paramInEQ2Button, "IN EQ2 SW.", inEQ2On, T::onOff);
    addToTree (layout, paramScEQ1Button, "S/C EQ1 SW.", scEQ1On, T::onOff);
    addToTree (layout, paramScEQ2Button, "S/C EQ2 SW.", scEQ2On, T::onOff);
    addToTree (layout, paramDiMidSideClickableSlider, "M/S SW.", midSideMode, 0.0f, 2.0f, 1.0f, 1.0f, T::channelMode, T::channelModeFromText);
    addToTree (layout, pBWLimiterBtn, "LMT SW.", limiterOn, T::onOff);
    addToTree (layout, pBWLimiterSldr, "LMT Threshold", limiterThreshold, -18.0f, 0.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, pBWLimiterRlsSldr, "LMT Rls", limiterRelease, 3.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramSoloMidSideButton, "M/S Solo SW.", midSideSolo, T::onOff);
    addToTree (layout, paramSoulSlider, "SOUL", soul, 0.0f, 100.0f, 1.0f, 1.0f, T::plainNumber);
    addToTree (layout, paramAutoAttackSpeed, "AUTO Atk Hinting", autoAttackSpeed, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramAutoReleaseSpeed, "AUTO Rls Hinting", autoReleaseSpeed, -10.0f, 10.0f, 0.1f, 1.0f, T::fixed1);
    addToTree (layout, paramInTrim, "Trim IN", inTrim, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1);
    addToTree (layout, paramOutTrim, "Trim OUT", outTrim, -9.0f, 9.0f, 0.1f, 1.01f, T::fixed1);
    addToTree (layout, paramMixPosButton, "Mix Pos", mixPosition, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost, T::prePostFromText);
    addToTree (layout, paramScFilterOrderButton, "S/C Filter Type", scFilterOrder, 0.0f, 1.0f, 1.0f, 1.0f, T::filterOrder, T::filterOrderFromText);
    addToTree (layout, paramMixingRule, "Mixing Rule", mixingRule, 0.0f, 3.0f, 1.0f, 1.0f, T::mixingRule, T::mixingRuleFromText);
    addToTree (layout, paramO2PosButton, "O2 Pos", o2Position, 0.0f, 1.0f, 1.0f, 1.0f, T::prePost, T::prePostFromText);
    addToTree (layout, paramTransformerDCFreq, "Transformer", transformerDCFreq, 0.0f, 4.0f, 1.0f, 1.0f, T::dcBlockerFrequency, T::dcBlockerFrequencyFromText);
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
void PluginProcessor::createDSPObjects()
{
    modClipSaturator = std::make_unique<K_514> (stkContext);
    modStageSaturator = std::make_unique<K_514> (stkContext);
    inTransformerClassAB = std::make_unique<K_514> (stkContext);
    inTransformerClassA = std::make_unique<K_514> (stkContext);
    outTransformerClassAB = std::make_unique<K_514> (stkContext);
    outTransformerClassA = std::make_unique<K_514> (stkContext);
    outTransformerGain = std::make_unique<MasterGain>();
    masterGain = std::make_unique<MasterGain>();
    inTransformerGain = std::make_unique<MasterGain>();
    dryWetMixer = std::make_unique<DSPMixer>();
    soulSaturator = std::make_unique<K_514> (stkContext);
    soulModSaturator = std::make_unique<K_514> (stkContext);
    clipperStage = std::make_unique<MLimiter<double>>();

    for (int k = 0; k < 4; ++k)
        eqFilterA[k] = std::make_unique<MIIR> (k % 2 == 0 ? MIIR::lowShelf : MIIR::highShelf);
    for (auto& filter : eqFilterB)
        filter = std::make_unique<MIIR> (MIIR::bandPass);
    for (auto& filter : eqFilterC)
        filter = std::make_unique<MIIR> (MIIR::peak);
    for (auto& filter : eqFilterD)
        filter = std::make_unique<MIIR> (MIIR::peak);

    modJitterRandom.setSeedRandomly();
    driftRandom.setSeedRandomly();

    compressor = std::make_unique<MCompressor<double>>();
    o2SaturatorB1 = std::make_unique<K_514> (stkContext);
    o2SaturatorA1 = std::make_unique<K_514> (stkContext);
    o2SaturatorB2 = std::make_unique<K_514> (stkContext);
    o2SaturatorA2 = std::make_unique<K_514> (stkContext);
    vintageInputOversampler = std::make_unique<OverSampling>();
    vintageOutputOversampler = std::make_unique<OverSampling>();
    brickwallLimiter = std::make_unique<MLimiter<double>>();
    sideChainHighPass = std::make_unique<MIIR> (MIIR::highPass);
    inTrimGain = std::make_unique<MasterGain>();
    outTrimGain = std::make_unique<MasterGain>();
}

float PluginProcessor::getParameterValue (const juce::String& parameterID) const
{
    if (auto* parameter = apvts.getParameter (parameterID))
        return parameter->convertFrom0to1 (parameter->getValue());
    return 0.0f;
}

void PluginProcessor::prepareWorkBuffers (int numMainChannels, int numKeyChannels, int maxBlock)
{
    // Everything the chain copies into is sized here for the largest block,
    // so that the blocks only shrink them in place.
    const auto both = juce::jmax (numMainChannels, numKeyChannels);

    for (auto* buffer : { &dryBuffer, &bypassBuffer, &wetChainBuffer, &deltaReference, &midBuffer,
                          &sideBuffer, &o2BufferA, &o2BufferB, &eqBandBuffers[0], &eqBandBuffers[1] })
        buffer->setSize (numMainChannels, maxBlock);

    for (auto* buffer : { &keyBuffer, &sideChainBuffer, &detectorBuffer, &eqBandBuffers[2], &eqBandBuffers[3] })
        buffer->setSize (both, maxBlock);

    compressorGains.setSize (2, maxBlock);
    preparedBlockSize = maxBlock;
}

void PluginProcessor::publishMeters() noexcept
{
    inRmsLeft = (float) inRmsLeftMeter.getCurrentValue();
    inRmsRight = (float) inRmsRightMeter.getCurrentValue();
    outRmsLeft = (float) outRmsLeftMeter.getCurrentValue();
    outRmsRight = (float) outRmsRightMeter.getCurrentValue();
    gainReductionDb = (float) gainReductionSmoother.getCurrentValue();
    clipperGainReduction = (float) clipperMeter.getCurrentValue();
    limiterGainReduction = (float) brickwallLimiter->firstStage.grMeter.getCurrentValue()
                           + (float) brickwallLimiter->secondStage.grMeter.getCurrentValue();
}

//==============================================================================
namespace
{
    // Rows of the change table (1-based) whose only work is storing the mirror.
    constexpr int mirrorOnlyRows[] = { 17, 18, 23, 28, 29, 30, 31, 39, 40, 41, 42, 44, 45, 46, 47,
                                       48, 49, 50, 51, 52, 55, 57, 58, 59, 65, 67 };

    // A parameter's 0 dB comes back from its normalised form a few 1e-7 dB
    // off; such a value is unity, so a neutral gain leaves the signal untouched.
    double gainOf (float decibels) noexcept
    {
        if (std::abs (decibels) < 1.0e-4f)
            return 1.0;
        return decibels <= -100.0f ? 0.0 : (double) std::pow (10.0f, 0.05f * decibels);
    }

    // Transformer drive: the Class A and Class A/B volumes for x.
    float classABVolume (float x) noexcept
    {
        return 0.1f * std::pow (6.0f, x - 0.5f) - 0.0408248f;
    }
}

bool PluginProcessor::rowHasWork (int row) noexcept
{
    return std::none_of (std::begin (mirrorOnlyRows), std::end (mirrorOnlyRows),
                         [row] (int r) { return r == row + 1; });
}

bool PluginProcessor::hasPendingWork() const noexcept
{
    return anyPending.load();
}

void PluginProcessor::applyPendingWork() noexcept
{
    if (! anyPending.exchange (false))
        return;

    for (int row = 0; row < numTableRows; ++row)
        if (pendingRow[(size_t) row].exchange (false))
            applyRow (row);
}

void PluginProcessor::applyRow (int row)
{
    const auto& entry = mirrorTable[(size_t) row];
    const float v = entry.mirror->get();
    const auto rate = processSpec.sampleRate;

    switch (row + 1)
    {
        case 1:
            sideChainFilter.setCutoffFrequency ((double) juce::jlimit (1.0f, (float) (0.49 * rate), v));
            sideChainHighPass->frequency = v;
            sideChainHighPass->Q = 0.5f;
            sideChainHighPass->gainFactor = 1.0f;
            sideChainHighPass->updateCoefficients (rate);
            break;

        case 2:
        {
            outTransformerGain->gain = gainOf (v);
            // Below 0 dB the drive is that of 0 dB: no saturation.
            auto x = juce::jmax (0.0f, v) * 0.6f / 24.0f;
            if (x < 0.001f)
                x = 0.0f;
            outTransformerClassA->setVolume (x);
            outTransformerClassAB->setVolume (classABVolume (x));
            break;
        }

        case 3: masterGain->gain = gainOf (v); break;

        case 4:
        {
            inTransformerGain->gain = gainOf (v);
            auto x = 0.6f * v / 12.0f;
            if (x < 0.001f)
                x = 0.0f;
            inTransformerClassA->setVolume (x);
            inTransformerClassAB->setVolume (classABVolume (x));
            break;
        }

        case 5: dryWetMixer->mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, 1.0 - (double) v)); break;
        case 6: updateOS(); break;
        case 7: compressor->setAttack ((double) (v * 1000.0f)); break;
        case 8: compressor->setRelease ((double) (v * 1000.0f)); break;
        case 9: compressor->setThreshold ((double) v); break;
        case 10: compressor->setRatio ((double) v); break;
        case 11: compressor->setGRLimit ((double) v); break;
        case 12: compressor->setKnee ((double) v); break;
        case 13: case 14: updateEQSection (0, 0.0f); break;
        case 15: case 16: updateEQSection (1, 0.0f); break;

        case 19:
            compressor->envelopeFilter.autoRelease = v != 0.0f;
            compressor->setRelease ((double) (releaseTime.get() * 1000.0f));
            break;

        case 20:
            compressor->envelopeFilter.autoAttack = v != 0.0f;
            compressor->setAttack ((double) (attackTime.get() * 1000.0f));
            break;

        case 21: case 22: updateOS(); break;
        case 24: case 25: updateEQSection (2, 0.0f); break;
        case 26: case 27: updateEQSection (3, 0.0f); break;

        case 32:
            clipperStage->thresholddB = (double) v;
            clipperStage->update();
            break;

        case 33:
            clipperStage->releaseTime = (double) v;
            clipperStage->update();
            break;

        case 34: applyO2Work(); break;
        case 35: updateOS(); break;
        case 36: compressor->setOpMode (v == 1.0f ? MCompressor<double>::OpMode::expand : MCompressor<double>::OpMode::compress); break;
        case 37: case 38: updateOS(); break;
        case 43: compressor->envelopeFilter.setTauFactor (v * 900.0f / 10.0f + 100.0f); break;

        case 53:
            brickwallLimiter->thresholddB = (double) v;
            brickwallLimiter->update();
            break;

        case 54:
            brickwallLimiter->releaseTime = (double) v;
            brickwallLimiter->update();
            break;

        case 56:
            // The O2 volumes follow the SOUL volumes; the "o2" mirror is only read.
            updateSoul ((double) v);
            applyO2Work();
            break;

        case 60:
        {
            using Rule = juce::dsp::DryWetMixingRule;
            if (v == 0.0f)      dryWetMixer->mixer.setMixingRule (Rule::linear);
            else if (v == 1.0f) dryWetMixer->mixer.setMixingRule (Rule::balanced);
            else if (v == 2.0f) dryWetMixer->mixer.setMixingRule (Rule::sin3dB);
            else if (v == 3.0f) dryWetMixer->mixer.setMixingRule (Rule::sin6dB);
            break;
        }

        case 61: compressor->envelopeFilter.attackSpeed = ((10.0f + v) * 1.95f / 20.0f + 0.05f) * 0.9f; break;
        case 62: compressor->envelopeFilter.releaseSpeed = ((10.0f + v) * 1.95f / 20.0f + 0.05f) * 0.9f; break;
        case 63: inTrimGain->gain = gainOf (v); break;
        case 64: outTrimGain->gain = gainOf (v); break;

        case 66:
        {
            const float frequencies[] = { 3.0f, 5.0f, 10.0f, 15.0f, 20.0f };
            const auto index = (int) v;
            const auto fc = (v == (float) index && juce::isPositiveAndBelow (index, 5)) ? frequencies[index] : 3.0f;

            for (auto* saturator : { modClipSaturator.get(), modStageSaturator.get(), inTransformerClassAB.get(),
                                     inTransformerClassA.get(), soulSaturator.get(), soulModSaturator.get(),
                                     outTransformerClassAB.get(), outTransformerClassA.get(), o2SaturatorB1.get(),
                                     o2SaturatorA1.get(), o2SaturatorB2.get(), o2SaturatorA2.get() })
                saturator->setDCBlockerHpfFreq (fc);
            break;
        }

        case 68: compressor->attackGroove = v != 0.0f; break;
        case 69: compressor->releaseGroove = v != 0.0f; break;
        case 70: compressor->kneeType = (int) v; break;
        default: break;
    }
}

void PluginProcessor::applyO2Work()
{
    const auto v = o2.get();
    updateO2Saturation (v);
    const auto dB = 2.5f * v;
    o2CompensationGain = dB >= 100.0f ? 0.0f : std::pow (10.0f, -0.05f * dB);
}

void PluginProcessor::updateEQSection (int section, float jitter)
{
    static const juce::String* const frequencyIDs[] = { &paramInLowshelfBellFreqSlider, &paramInHighshelfBellFreqSlider,
                                                        &paramScLowshelfBellFreqSlider, &paramScHighshelfBellFreqSlider };
    juce::Atomic<float>* const gains[] = { &inEQ1Gain, &inEQ2Gain, &scEQ1Gain, &scEQ2Gain };
    juce::Atomic<float>* const frequencies[] = { &inEQ1Freq, &inEQ2Freq, &scEQ1Freq, &scEQ2Freq };

    const auto& id = *frequencyIDs[section];
    const auto g = gains[section]->get();
    const auto f = frequencies[section]->get();

    updateMIIR_EQ_Filter (id, eqFilterA[section], f, eqShelfQ[section], jitter, 1.0f + g);
    updateMIIR_EQ_Filter (id, eqFilterB[section], f, eqBandQ[section], jitter, 1.0f);
    updateMIIR_EQ_Filter (id, eqFilterC[section], f, eqPeakQMin + (eqPeakQMax - eqPeakQMin) * g / 1.2f,
                          jitter, 1.0f - 0.6f * g / 1.2f);
    updateMIIR_EQ_Filter (id, eqFilterD[section], f, 2.0f * eqFilterC[section]->Q,
                          jitter, 1.0f + g * 0.20000005f / 1.2f);
}

void PluginProcessor::updateMIIR_EQ_Filter (juce::String id, std::unique_ptr<MIIR>& filter,
                                            float frequency, float q, float jitter, float gain)
{
    const auto m = 1.0f + jitter;
    auto shifted = frequency * m;
    const auto rate = (int) processSpec.sampleRate;
    auto floor = eq1RangeStart;

    if (id.equalsIgnoreCase (paramInLowshelfBellFreqSlider) || id.equalsIgnoreCase (paramScLowshelfBellFreqSlider))
    {
        floor = rate <= 96000 ? 15.0f : rate < 192000 ? 20.0f : rate < 384000 ? 25.0f : 40.0f;
        if (rate > 96000)
            shifted = juce::jmax (floor, shifted);
        eq1RangeStart = floor;
    }

    eq1MinFrequency = (int) floor;

    filter->frequency = shifted;
    filter->Q = q * m;
    filter->gainFactor = gain * m;
    filter->updateCoefficients (processSpec.sampleRate);
}

void PluginProcessor::updateO2Saturation (float o2Value)
{
    const auto a = 150.0f * o2Value;
    const auto vM = soulModSaturator->volume;
    const auto vS = soulSaturator->volume;

    o2SaturatorB1->setVolume (vM);
    o2SaturatorB2->setVolume (vS);
    o2SaturatorA1->setVolume (vM + ((vM + 0.22f) - vM) * a / 150.0f);
    o2SaturatorA2->setVolume (vS + ((0.22f + vS) - vS) * a / 150.0f);
}

void PluginProcessor::updateSoul (double soulValue)
{
    soulSaturator->setVolume ((float) (0.1 * soulValue / 100.0));
    soulModSaturator->setVolume ((float) (soulValue * 0.08 / 100.0));
}

void PluginProcessor::updateOS()
{
    const auto on = oversampling.get() != 0.0f;
    const auto type = oversamplingType.get();
    const auto rate = processSpec.sampleRate;

    if (! on)
        oversamplingIndex = 0;
    else if (type == 1.0f)
        oversamplingIndex = 1;
    else if (type == 2.0f)
        oversamplingIndex = rate <= 48000.0 ? 3 : (rate >= 88200.0 && rate <= 96000.0) ? 2 : 1;
    else
        oversamplingIndex = 0;

    int total = 0;

    if (! on)
    {
        inputStageDelay.setDelayInSamples (0);
        outputStageDelay.setDelayInSamples (0);
        activeOversampling = StageOversampling::none;
    }
    else if (type == 1.0f || type == 2.0f)
    {
        const auto in = OversamplerFactory::latencyInSamples (*inputOversamplers[oversamplingIndex]);
        const auto out = OversamplerFactory::latencyInSamples (*outputOversamplers[oversamplingIndex]);
        inputStageDelay.setDelayInSamples (in);
        outputStageDelay.setDelayInSamples (out);
        total = in + out;
        activeOversampling = StageOversampling::framework;
    }
    else if (type == 0.0f)
    {
        // The wet path of this type runs a quarter sample ahead per stage
        // (see OverSampling); the whole-sample compensation is kept.
        inputStageDelay.setDelayInSamples (OverSampling::latencyInSamples);
        outputStageDelay.setDelayInSamples (OverSampling::latencyInSamples);
        total = 2 * OverSampling::latencyInSamples;
        activeOversampling = StageOversampling::vintage;
    }
    else
    {
        activeOversampling = StageOversampling::none;
    }

    bypassDelay.setDelayInSamples (total);

    // Reported by the message thread (timer 12), or by prepareToPlay.
    if (total != computedLatency)
    {
        computedLatency = total;
        latencyToReport.store (total);
    }
}

//==============================================================================
void PluginProcessor::takeSnapshot() noexcept
{
    auto& s = snapshot;
    s.bypass = bypass.get();
    s.sideChain = sideChain.get();
    s.oversampling = oversampling.get();
    s.oversamplingType = oversamplingType.get();
    s.phaseFlip = wetPhaseFlip.get();
    s.mixedPhaseFlip = mixedPhaseFlip.get();
    s.clipperPosition = clipperPosition.get();
    s.midSide = midSideMode.get();
    s.midSideSolo = midSideSolo.get();
    s.inClass = inClass.get();
    s.outClass = outClass.get();
    s.highpass = highpass.get();
    s.scFilterOrder = scFilterOrder.get();

    juce::Atomic<float>* const on[] = { &inEQ1On, &inEQ2On, &scEQ1On, &scEQ2On };
    juce::Atomic<float>* const type[] = { &inEQ1Type, &inEQ2Type, &scEQ1Type, &scEQ2Type };
    juce::Atomic<float>* const gain[] = { &inEQ1Gain, &inEQ2Gain, &scEQ1Gain, &scEQ2Gain };

    for (int k = 0; k < 4; ++k)
    {
        s.eqOn[k] = on[k]->get();
        s.eqType[k] = type[k]->get();
        s.eqGain[k] = gain[k]->get();
    }

    s.link = link.get();
    s.linkPercent = linkPercent.get();
    s.autoAttack = autoAttack.get();
    s.autoRelease = autoRelease.get();
    s.modSaturation = modSaturation.get();
    s.soul = soul.get();
    s.o2 = o2.get();
    s.clipper = clipperThreshold.get();
    s.mixPosition = mixPosition.get();
    s.o2Position = o2Position.get();
    s.limiterOn = limiterOn.get();
    s.delta = delta.get();
    s.listen = sideChainListen.get();
    s.clipMeterUnit = clipMeterDisplayUnit.get();
}

int PluginProcessor::sideChainChannelsIn (int bufferChannels, int numMainChannels) const noexcept
{
    // Some hosts (the Standalone among them) hand over fewer channels than
    // the side-chain bus declares.
    return juce::jlimit (0, preparedSideChannels, bufferChannels - numMainChannels);
}

void PluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBuffer (buffer, false);
}

void PluginProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processHostBuffer (buffer, false);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    processHostBuffer (buffer, true);
}

void PluginProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&)
{
    processHostBuffer (buffer, true);
}

template <typename Sample>
void PluginProcessor::processHostBuffer (juce::AudioBuffer<Sample>& buffer, bool hostBypassed)
{
    if (! hostBypassed)
    {
        const auto next = blockCounter.load() + 1;
        blockCounter.store (next <= 10000 ? next : 0);
    }

    const auto numSamples = buffer.getNumSamples();
    if (numSamples < 1 || preparedBlockSize < 1)
        return;

    const auto* mainInput = getBus (true, 0);
    const auto busChannels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;
    const auto numMain = juce::jmin (busChannels, (int) processSpec.numChannels, buffer.getNumChannels());
    const auto numSide = sideChainChannelsIn (buffer.getNumChannels(), busChannels);
    const auto numChannels = juce::jmin (buffer.getNumChannels(), preparedHostChannels,
                                         busChannels + numSide);

    // Blocks longer than prepared run in prepared-size pieces.
    for (int offset = 0; offset < numSamples; offset += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, numSamples - offset);

        applyPendingWork();
        takeSnapshot();

        if constexpr (std::is_same_v<Sample, double>)
        {
            juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), numChannels, offset, length);

            if (hostBypassed)
                bypassChunk (chunk, numMain);
            else
                processBlockInDouble (chunk, numMain, numSide, busChannels);
        }
        else
        {
            hostBuffer.setSize (numChannels, length, false, false, true);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                const auto* source = buffer.getReadPointer (ch, offset);
                auto* dest = hostBuffer.getWritePointer (ch);
                for (int i = 0; i < length; ++i)
                    dest[i] = (double) source[i];
            }

            if (hostBypassed)
                bypassChunk (hostBuffer, numMain);
            else
                processBlockInDouble (hostBuffer, numMain, numSide, busChannels);

            for (int ch = 0; ch < numMain; ++ch)
            {
                const auto* source = hostBuffer.getReadPointer (ch);
                auto* dest = buffer.getWritePointer (ch, offset);
                for (int i = 0; i < length; ++i)
                    dest[i] = (float) source[i];
            }
        }
    }
}

void PluginProcessor::bypassChunk (juce::AudioBuffer<double>& buffer, int numMainChannels)
{
    if (snapshot.oversampling <= 0.5f || activeOversampling == StageOversampling::none)
        return;

    juce::AudioBuffer<double> main (buffer.getArrayOfWritePointers(), numMainChannels, buffer.getNumSamples());
    inputStageDelay.process (main);
    outputStageDelay.process (main);
}

void PluginProcessor::processBlockInDouble (juce::AudioBuffer<double>& buffer, int numMainChannels,
                                            int numSideChannels, int sideChainStart)
{
    const auto n = buffer.getNumSamples();
    const auto c = numMainChannels;
    const auto s = numSideChannels;

    dryBuffer.setSize (c, n, false, false, true);
    for (int ch = 0; ch < c; ++ch)
        dryBuffer.copyFrom (ch, 0, buffer, ch, 0, n);

    const auto bypassed = snapshot.bypass != 0.0f;

    // Runs on every block so the line holds the latest input when bypass
    // engages; a line without delay holds nothing, and then only a bypassed
    // block reads the copy.
    if (bypassed || ! bypassDelay.bypass)
    {
        bypassBuffer.setSize (c, n, false, false, true);
        for (int ch = 0; ch < c; ++ch)
            bypassBuffer.copyFrom (ch, 0, dryBuffer, ch, 0, n);
        bypassDelay.process (bypassBuffer);
    }

    sideChainBuffer.setSize (s, n, false, false, true);
    for (int ch = 0; ch < s; ++ch)
        sideChainBuffer.copyFrom (ch, 0, buffer, sideChainStart + ch, 0, n);

    const juce::ScopedNoDenormals noDenormals;

    if (! bypassed)
    {
        inTrimGain->process (dryBuffer);
        inTrimGain->process (sideChainBuffer);
    }

    // The key; a mono key under a stereo wet signal drives both channels.
    const auto& keySource = (snapshot.sideChain != 0.0f && s > 0) ? sideChainBuffer : dryBuffer;
    const auto keyChannels = (keySource.getNumChannels() == 1 && c >= 2) ? c : keySource.getNumChannels();
    keyBuffer.setSize (keyChannels, n, false, false, true);
    for (int ch = 0; ch < keyChannels; ++ch)
        keyBuffer.copyFrom (ch, 0, keySource, juce::jmin (ch, keySource.getNumChannels() - 1), 0, n);

    if (! bypassed)
    {
        processWet (dryBuffer);
    }
    else
    {
        // Keep the dry alignment lines fed, so leaving bypass continues the
        // dry signal without a gap.
        if (activeOversampling != StageOversampling::none)
        {
            inputStageDelay.process (dryBuffer);
            outputStageDelay.process (dryBuffer);
        }

        for (int ch = 0; ch < c; ++ch)
            dryBuffer.copyFrom (ch, 0, bypassBuffer, ch, 0, n);
    }

    for (int ch = 0; ch < c; ++ch)
        buffer.copyFrom (ch, 0, dryBuffer, ch, 0, n);

    publishMeters();
}

//==============================================================================
namespace
{
    void copyInto (juce::AudioBuffer<double>& dest, const juce::AudioBuffer<double>& source) noexcept
    {
        dest.setSize (source.getNumChannels(), source.getNumSamples(), false, false, true);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            dest.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
    }

    // The saturator on the first numChannels channels; it shapes only the
    // first two, and a pair runs side by side.
    void render (K_514& saturator, double* const* channels, int numChannels, int numSamples) noexcept
    {
        if (numChannels >= 2)
            saturator.processStereoBlock (channels[0], channels[1], numSamples);
        else if (numChannels == 1)
            saturator.processBlock (channels[0], numSamples, 0);
    }

    void render (K_514& saturator, juce::AudioBuffer<double>& buffer, int numChannels) noexcept
    {
        render (saturator, buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
    }

    float peakOf (const juce::AudioBuffer<double>& buffer, int channel) noexcept
    {
        if (buffer.hasBeenCleared())
            return 0.0f;
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), buffer.getNumSamples());
        return (float) juce::jmax (-range.getStart(), range.getEnd());
    }

    // Mean over the channels of each channel's RMS; 0 for no channels or samples.
    float meanRms (const juce::AudioBuffer<double>& buffer) noexcept
    {
        const auto channels = buffer.getNumChannels();
        const auto samples = buffer.getNumSamples();
        if (channels == 0 || samples == 0 || buffer.hasBeenCleared())
            return 0.0f;

        float sum = 0.0f;
        for (int ch = 0; ch < channels; ++ch)
            sum += (float) buffer.getRMSLevel (ch, 0, samples);
        return sum / (float) channels;
    }

    float decibelsOrFloor (float level) noexcept
    {
        return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -100.0f) : -100.0f;
    }
}

void PluginProcessor::updatePeakHold (std::atomic<float>& hold, const juce::AudioBuffer<double>& buffer,
                                      int channel, bool restartsHold) noexcept
{
    const auto p = peakOf (buffer, channel);
    if (p > hold.load())
    {
        hold.store (p);
        if (restartsHold)
            peakHoldRestartRequested.store (true);
    }
}

void PluginProcessor::calculateRMSLevel (juce::SmoothedValue<double>& meter, juce::AudioBuffer<double>& buffer, int channel) noexcept
{
    const auto n = buffer.getNumSamples();
    meter.skip (n);

    auto level = -100.0f;
    if (channel < (int) processSpec.numChannels && n > 0 && channel < buffer.getNumChannels() && ! buffer.hasBeenCleared())
    {
        const auto rms = buffer.getRMSLevel (channel, 0, n);
        if (rms > 0.0)
            level = (float) juce::jmax (20.0 * std::log10 (rms), -100.0);
    }

    if (meter.getCurrentValue() > (double) level)
        meter.setTargetValue (level);
    else
        meter.setCurrentAndTargetValue (level);
}

void PluginProcessor::processClipper (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto rmsIn = meanRms (buffer);

    if (clipperEnabled.load())
    {
        juce::dsp::AudioBlock<double> block (buffer);
        juce::dsp::ProcessContextReplacing<double> context (block);
        clipperStage->firstStage.process (context);
        clipperStage->secondStage.process (context);
    }

    const auto rmsOut = meanRms (buffer);
    const auto d = decibelsOrFloor (rmsIn) - decibelsOrFloor (rmsOut);
    const auto n = buffer.getNumSamples();

    if (snapshot.clipMeterUnit != 0.0f)
    {
        clipperMeter.skip (n);
        if ((double) d > clipperMeter.getCurrentValue())
            clipperMeter.setCurrentAndTargetValue (d);
        else
            clipperMeter.setTargetValue (d);
    }
    else
    {
        clipperMeter.skip ((int) ((double) n * 2.5));
        clipperMeter.setTargetValue (d);
    }
}

void PluginProcessor::processTransformer (bool inputSide) noexcept
{
    auto& wet = wetChainBuffer;
    auto& gain = inputSide ? *inTransformerGain : *outTransformerGain;
    const auto cls = (int) (inputSide ? snapshot.inClass : snapshot.outClass);
    auto* saturator = cls == 1 ? (inputSide ? inTransformerClassA : outTransformerClassA).get()
                    : cls == 2 ? (inputSide ? inTransformerClassAB : outTransformerClassAB).get()
                               : nullptr;
    const auto c = wet.getNumChannels();

    switch (activeOversampling)
    {
        case StageOversampling::none:
            gain.process (wet);
            if (saturator != nullptr)
                render (*saturator, wet, c);
            break;

        case StageOversampling::framework:
        {
            gain.process (wet);
            if (c == 0)
                break;

            auto& oversampler = *(inputSide ? inputOversamplers : outputOversamplers)[oversamplingIndex];
            juce::dsp::AudioBlock<double> block (wet);
            auto up = oversampler.processSamplesUp (block);

            if (saturator != nullptr)
            {
                double* channels[2] = { up.getChannelPointer (0), up.getNumChannels() > 1 ? up.getChannelPointer (1) : nullptr };
                render (*saturator, channels, juce::jmin (2, (int) up.getNumChannels()), (int) up.getNumSamples());
            }

            oversampler.processSamplesDown (block);
            break;
        }

        case StageOversampling::vintage:
        {
            auto& oversampler = inputSide ? *vintageInputOversampler : *vintageOutputOversampler;
            auto& up = inputSide ? vintageInputBuffer : vintageOutputBuffer;
            oversampler.process (wet, up);
            gain.process (up);
            if (saturator != nullptr)
                render (*saturator, up, up.getNumChannels());
            oversampler.decimator (wet, up);
            break;
        }
    }
}

//==============================================================================
void PluginProcessor::processWet (juce::AudioBuffer<double>& dry)
{
    const auto& s = snapshot;
    const auto c = dry.getNumChannels();
    const auto n = dry.getNumSamples();
    auto& wet = wetChainBuffer;

    // Input section.
    copyInto (wet, dry);

    if (activeOversampling != StageOversampling::none)
    {
        inputStageDelay.process (dry);
        outputStageDelay.process (dry);
    }

    // Only the delta output reads the reference, within this block.
    if (s.delta != 0.0f)
        copyInto (deltaReference, dry);

    if (s.phaseFlip != 0.0f)
        wet.applyGain (-1.0);

    if (c >= 1) updatePeakHold (inPeakHoldLeft, wet, 0, true);
    if (c >= 2) updatePeakHold (inPeakHoldRight, wet, 1, true);

    calculateRMSLevel (inRmsLeftMeter, dry, 0);
    if (c >= 2)
        calculateRMSLevel (inRmsRightMeter, dry, 1);

    if (s.clipperPosition == 0.0f)
        processClipper (wet);
    else if (s.clipperPosition == 3.0f)
        processClipper (keyBuffer);

    // Mid and side are read only in a mid or side mode, within this block.
    const auto splitsMidSide = s.midSide == 1.0f || s.midSide == 2.0f;

    if (c >= 2 && splitsMidSide)
    {
        midBuffer.setSize (c, n, false, false, true);
        sideBuffer.setSize (c, n, false, false, true);
        const auto* left = wet.getReadPointer (0);
        const auto* right = wet.getReadPointer (1);
        auto* mid = midBuffer.getWritePointer (0);
        auto* side = sideBuffer.getWritePointer (0);

        for (int i = 0; i < n; ++i)
        {
            mid[i] = (double) (float) ((left[i] + right[i]) * 0.5);
            side[i] = (double) (float) ((left[i] - right[i]) * 0.5);
        }

        for (int ch = 1; ch < c; ++ch)
        {
            midBuffer.copyFrom (ch, 0, midBuffer, 0, 0, n);
            sideBuffer.copyFrom (ch, 0, sideBuffer, 0, 0, n);
        }

        if (s.midSide == 1.0f)
            copyInto (wet, midBuffer);
        else if (s.midSide == 2.0f)
            copyInto (wet, sideBuffer);
    }

    processTransformer (true);

    if (highpassEnabled.load() && s.highpass >= 10.0f)
    {
        if (s.scFilterOrder != 0.0f)
        {
            // Channels keep their own states, so a stereo key runs both side by side.
            const auto channels = juce::jmin (keyBuffer.getNumChannels(), sideChainFilterChannels);
            auto* const* data = keyBuffer.getArrayOfWritePointers();
            int ch = 0;

            for (; ch + 1 < channels; ch += 2)
                for (int i = 0; i < n; ++i)
                {
                    data[ch][i] = sideChainFilter.processSample (ch, data[ch][i]);
                    data[ch + 1][i] = sideChainFilter.processSample (ch + 1, data[ch + 1][i]);
                }

            for (; ch < channels; ++ch)
                for (int i = 0; i < n; ++i)
                    data[ch][i] = sideChainFilter.processSample (ch, data[ch][i]);
        }
        else
        {
            sideChainHighPass->process (keyBuffer);
        }
    }

    // The band filters run on every block, so that switching a band on
    // continues without a jump; two at a time, as their buffers are apart.
    for (int k = 0; k < 4; ++k)
        copyInto (eqBandBuffers[k], k < 2 ? wet : keyBuffer);

    MIIR::processPair (*eqFilterB[0], eqBandBuffers[0], *eqFilterB[1], eqBandBuffers[1]);
    MIIR::processPair (*eqFilterB[2], eqBandBuffers[2], *eqFilterB[3], eqBandBuffers[3]);

    for (int k = 0; k < 4; ++k)
        eqBandBuffers[k].applyGain (s.eqGain[k]);

    for (int k = 0; k < 4; ++k)
    {
        if (s.eqOn[k] == 0.0f)
            continue;

        auto& target = k < 2 ? wet : keyBuffer;

        if (s.eqType[k] == 0.0f)
        {
            eqFilterA[k]->process (target);
        }
        else if (s.eqType[k] == 1.0f)
        {
            for (int ch = 0; ch < target.getNumChannels(); ++ch)
                target.addFrom (ch, 0, eqBandBuffers[k], ch, 0, n);
        }
        else if (s.eqType[k] == 2.0f)
        {
            eqFilterC[k]->process (target);
            eqFilterD[k]->process (target);
        }
    }

    if (s.link != 0.0f && c == 2 && keyBuffer.getNumChannels() >= 2)
    {
        const auto p = (double) (s.linkPercent / 100.0f);
        auto* key0 = keyBuffer.getWritePointer (0);
        auto* key1 = keyBuffer.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const auto l = key0[i] + 1.0;
            const auto r = key1[i] + 1.0;
            const auto m = (l + r) * 0.5;
            key0[i] = l + p * (m - l) - 1.0;
            key1[i] = r + p * (m - r) - 1.0;
        }
    }

    processDynamics();

    // Colour, mix and output section.
    const auto modOn = s.modSaturation > 0.5f;
    render (modOn ? *soulModSaturator : *soulSaturator, wet, wet.getNumChannels());

    const auto compensationDb = modOn ? -(0.3f + 0.7f * s.soul / 100.0f) : -(0.3f * s.soul / 100.0f - 0.1f);
    const auto compensation = juce::Decibels::decibelsToGain (compensationDb);
    for (int ch = 0; ch < juce::jmin (c, wet.getNumChannels()); ++ch)
        wet.applyGain (ch, 0, n, (double) compensation);

    processDrifts();

    if (s.clipperPosition == 1.0f)
        processClipper (wet);

    processTransformer (false);

    if (c >= 2)
    {
        if (s.midSide == 1.0f)
        {
            copyInto (midBuffer, wet);
            mixMidAndSide (midBuffer, sideBuffer, wet);
        }
        else if (s.midSide == 2.0f)
        {
            copyInto (sideBuffer, wet);
            mixMidAndSide (midBuffer, sideBuffer, wet);
        }
    }

    auto& output = dry;
    const auto clipperOff = [this] { clipperMeter.setCurrentAndTargetValue (0.0); };

    if (s.mixPosition == 1.0f)
    {
        if (s.clipperPosition == 2.0f) processClipper (wet);
        if (s.clipperPosition == 4.0f) clipperOff();
        masterGain->process (wet);
        if (s.o2Position == 0.0f) processO2Saturations (wet);
        mixDryWet (output);
        if (s.o2Position != 0.0f) processO2Saturations (output);
    }
    else
    {
        if (s.o2Position == 0.0f) processO2Saturations (wet);
        mixDryWet (output);
        if (s.o2Position != 0.0f) processO2Saturations (output);
        if (s.clipperPosition == 2.0f) processClipper (output);
        if (s.clipperPosition == 4.0f) clipperOff();
        masterGain->process (output);
    }

    if (s.limiterOn != 0.0f)
    {
        juce::dsp::AudioBlock<double> block (output);
        juce::dsp::ProcessContextReplacing<double> context (block);
        brickwallLimiter->firstStage.process (context);
        brickwallLimiter->secondStage.process (context);
    }

    outTrimGain->process (output);

    calculateRMSLevel (outRmsLeftMeter, output, 0);
    if (c >= 2)
        calculateRMSLevel (outRmsRightMeter, output, 1);

    if (c >= 1) updatePeakHold (outPeakHoldLeft, output, 0, false);
    if (c >= 2) updatePeakHold (outPeakHoldRight, output, 1, false);

    if (s.delta != 0.0f)
        for (int ch = 0; ch < c; ++ch)
        {
            auto* out = output.getWritePointer (ch);
            const auto* reference = deltaReference.getReadPointer (ch);
            for (int i = 0; i < n; ++i)
                out[i] = reference[i] - out[i];
        }

    if (s.listen != 0.0f && keyBuffer.getNumChannels() > 0)
        for (int ch = 0; ch < c; ++ch)
            output.copyFrom (ch, 0, keyBuffer, juce::jmin (ch, keyBuffer.getNumChannels() - 1), 0, n);

    if (s.mixedPhaseFlip != 0.0f)
        output.applyGain (-1.0);
}

void PluginProcessor::processDynamics() noexcept
{
    const auto& s = snapshot;
    auto& wet = wetChainBuffer;
    auto& envelope = compressor->envelopeFilter;
    const auto n = wet.getNumSamples();
    const auto keyChannels = keyBuffer.getNumChannels();

    envelope.autoAttack = s.autoAttack != 0.0f;
    envelope.autoRelease = s.autoRelease != 0.0f;

    if ((envelope.autoAttack || envelope.autoRelease) && keyChannels > 0)
    {
        copyInto (detectorBuffer, keyBuffer);
        if (keyChannels >= 2)
        {
            for (int ch = 1; ch < keyChannels; ++ch)
                detectorBuffer.addFrom (0, 0, detectorBuffer, ch, 0, n);
            detectorBuffer.applyGain (0, 0, n, (double) (1.0f / (float) keyChannels));
        }
        envelope.updateAutoTimes (detectorBuffer.getReadPointer (0), n);
    }

    const auto modOn = s.modSaturation > 0.5f;
    float sumDb = 0.0f;
    bool limited = grLimitReached.load() != 0;

    // In chunks: the gains and the MOD volumes they call for sample by
    // sample, then the MOD saturators over the chunk. Each saturator keeps to
    // its own state, so this gives what interleaving them per sample gave.
    constexpr int chunk = 64;
    float clipVolumes[chunk], stageVolumes[chunk];

    // A stereo pair takes all its gains first, the two envelopes side by
    // side; the compressor then stands where channel 1's last sample leaves
    // it, as after the loop below, and nothing in that loop reads it sooner.
    const auto pairs = wet.getNumChannels() == 2 && keyChannels >= 2
                    && compressor->envelopeFilter.getNumChannels() >= 2 && compressorGains.getNumSamples() >= n;

    if (pairs)
        compressor->processSamplePairs (keyBuffer.getReadPointer (0), keyBuffer.getReadPointer (1),
                                        compressorGains.getWritePointer (0), compressorGains.getWritePointer (1), n);

    for (int ch = 0; ch < wet.getNumChannels(); ++ch)
    {
        auto* data = wet.getWritePointer (ch);
        const auto* key = keyChannels > ch ? keyBuffer.getReadPointer (ch) : nullptr;
        const auto* gains = pairs ? compressorGains.getReadPointer (ch) : nullptr;

        for (int start = 0; start < n; start += chunk)
        {
            const auto length = juce::jmin (chunk, n - start);

            for (int k = 0; k < length; ++k)
            {
                const auto i = start + k;
                const auto g = gains != nullptr ? gains[i] : compressor->processSample (ch, key != nullptr ? key[i] : 0.0);
                compressor->currentGain = g;
                data[i] *= (double) g;
                limited = compressor->grLimitActive;

                // A unity gain is 0 dB; most samples of a quiet or unset compressor are.
                const auto gDb = g == 1.0f ? 0.0f : g > 0.0f ? juce::jmax (20.0f * std::log10 (g), -100.0f) : -100.0f;
                sumDb += gDb;

                if (modOn)
                {
                    const auto a = juce::jmin (30.0f, -0.75f * gDb);
                    const auto b = juce::jmin (50.0f, -1.25f * gDb);
                    const auto j = (2.0f * modJitterRandom.nextFloat() - 1.0f) * 0.01f;
                    clipVolumes[k] = (a + j * a) / 100.0f;
                    stageVolumes[k] = (b + j * b) / 100.0f;
                }
            }

            if (modOn)
            {
                modClipSaturator->processBlockWithVolumes (data + start, clipVolumes, length, ch);
                modStageSaturator->processBlockWithVolumes (data + start, stageVolumes, length, ch);
            }
        }
    }

    grLimitReached.store (limited ? 1 : 0);

    const auto count = wet.getNumChannels() * n;
    const auto average = count > 0 ? -sumDb / (float) count : 0.0f;

    gainReductionSmoother.skip (n);
    if (gainReductionSmoother.getCurrentValue() > (double) average)
        gainReductionSmoother.setTargetValue (average);
    else
        gainReductionSmoother.setCurrentAndTargetValue (average);
}

void PluginProcessor::processDrifts() noexcept
{
    const auto& s = snapshot;
    const auto now = juce::Time::getMillisecondCounter();

    // Unsigned differences stay right when the counter wraps.
    const auto d = (float) (driftRandom.nextInt (200) - 100) / 100.0f / 100.0f;
    colourDrift.value = d;

    if (d != colourDrift.lastValue
        && (! colourDrift.started || (double) (juce::uint32) (now - colourDrift.lastTimeMs) >= (20.0 * d + 1.0) * 1500.0))
    {
        const auto e = 0.15f * d;
        const auto scale = 1.0f + e;

        clipperStage->thresholddB = (double) ((0.5f * d + 1.0f) * s.clipper);
        clipperStage->update();

        soulSaturator->setVolume (0.1f * s.soul * scale / 100.0f);
        soulModSaturator->setVolume (0.08f * s.soul * scale / 100.0f);
        o2SaturatorB1->setVolume (soulModSaturator->volume);
        o2SaturatorB2->setVolume (soulSaturator->volume);
        o2SaturatorA1->setVolume (soulModSaturator->volume + 0.22f * s.o2 * scale);
        o2SaturatorA2->setVolume (soulSaturator->volume + 0.22f * s.o2 * scale);

        colourDrift.lastValue = d;
        colourDrift.lastTimeMs = now;
        colourDrift.started = true;
    }

    const auto u = (float) (driftRandom.nextInt (200) - 100) / 100.0f / 100.0f;
    eqDrift.value = u;

    if (u != eqDrift.lastValue
        && (! eqDrift.started || (float) (juce::uint32) (now - eqDrift.lastTimeMs) >= (1.0f + 0.15f * u) * 30.0f))
    {
        for (int section = 0; section < 4; ++section)
            updateEQSection (section, 0.15f * u);

        eqDrift.lastValue = u;
        eqDrift.lastTimeMs = now;
        eqDrift.started = true;
    }
}

void PluginProcessor::mixMidAndSide (juce::AudioBuffer<double>& mid, juce::AudioBuffer<double>& side,
                                     juce::AudioBuffer<double>& out) noexcept
{
    out.clear();
    if (out.getNumChannels() < 2)
        return;

    const auto* m = mid.getReadPointer (0);
    const auto* sd = side.getReadPointer (0);
    auto* left = out.getWritePointer (0);
    auto* right = out.getWritePointer (1);
    const auto soloSide = snapshot.midSide == 2.0f && snapshot.midSideSolo == 1.0f;
    const auto soloMid = snapshot.midSide == 1.0f && snapshot.midSideSolo == 1.0f;

    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        if (soloSide)      { left[i] = sd[i]; right[i] = -sd[i]; }
        else if (soloMid)  { left[i] = m[i]; right[i] = m[i]; }
        else               { left[i] = m[i] + sd[i]; right[i] = m[i] - sd[i]; }
    }
}

void PluginProcessor::processO2Saturations (juce::AudioBuffer<double>& buffer) noexcept
{
    if (! o2Enabled.load())
        return;

    const auto c = buffer.getNumChannels();
    const auto n = buffer.getNumSamples();

    // With O2 at 0 the two chains usually stand in exactly the same state;
    // then chain A would give chain B's samples bit for bit, so B runs alone
    // and A takes over its result and state.
    const auto chainsAlike = o2SaturatorA1->rendersLike (*o2SaturatorB1) && o2SaturatorA2->rendersLike (*o2SaturatorB2);

    copyInto (o2BufferB, buffer);

    // Channels are independent, so each saturator takes both in one pass.
    render (*o2SaturatorB1, o2BufferB, c);
    render (*o2SaturatorB2, o2BufferB, c);

    if (chainsAlike)
    {
        copyInto (o2BufferA, o2BufferB);
        o2SaturatorA1->copyStateFrom (*o2SaturatorB1);
        o2SaturatorA2->copyStateFrom (*o2SaturatorB2);
    }
    else
    {
        copyInto (o2BufferA, buffer);

        render (*o2SaturatorA1, o2BufferA, c);
        render (*o2SaturatorA2, o2BufferA, c);
    }

    for (int ch = 0; ch < c; ++ch)
    {
        o2BufferA.addFrom (ch, 0, o2BufferB, ch, 0, n, -1.0);
        o2BufferA.applyGain (ch, 0, n, (double) o2CompensationGain);
        buffer.addFrom (ch, 0, o2BufferA, ch, 0, n);
    }
}

void PluginProcessor::mixDryWet (juce::AudioBuffer<double>& dry) noexcept
{
    dryWetMixer->copyWet (wetChainBuffer);
    dryWetMixer->processBlock (dry, unusedMidi);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PluginProcessor();
}
