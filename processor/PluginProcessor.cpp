// Construction, preparation, the capability answers and the processor's
// timers. The other concerns of the class have files of their own (see
// PluginProcessor.h).
#include "PluginProcessor.h"

#include "Globals.h"

#include "editor/PluginEditor.h"

#include "dsp/OversamplerFactory.h"

//==============================================================================
template <size_t N>
void PluginProcessor::prepareSaturators (const std::pair<K_514*, K_514::ShaperType> (&saturators)[N], double sampleRate)
{
    for (const auto& [saturator, type] : saturators)
    {
        // The shaper type is set before prepare is called for the same saturator, and the
        // saturators are handled in array order.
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
    // Before C++20 a default-constructed std::atomic holds no defined value, so every change-table
    // flag is cleared here before any listener can raise one.
    for (auto& flag : pendingRow)
        flag.store (false);

    // The saturators, filters and compressor used below are only null pointers until this call
    // makes them.
    createDSPObjects();

    osName = juce::SystemStats::getOperatingSystemName();

    // Each ID in parameterIDs gets this processor as listener, so parameterChanged fills the
    // mirrors and pending work; the destructor removes the same list.
    for (const auto& id : parameterIDs)
        apvts.addParameterListener (id, this);

    // Drops any undo steps recorded while the state tree was being built, so undo cannot reach
    // back past construction.
    undoManager.clearUndoHistory();

    // The eight framework oversamplers, all built now so that switching the
    // type or factor later never builds one.
    const auto* mainInput = getBus (true, 0);
    // The default layout makes this 2; with no main input bus it is 0.
    const auto mainChannels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;

    // One input/output pair per factor exponent, 0 to numFactorExponents - 1, filling the
    // four-slot arrays side by side.
    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
        OversamplerFactory::createPair (mainChannels, e, inputOversamplers[e], outputOversamplers[e]);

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

    // prepareToPlay has not run yet, so processSpec still holds its initial 44100 Hz here.
    prepareSaturators (shapers, processSpec.sampleRate);

    compressor->envelopeFilter.reset();

    sideChainFilter.reset();
    sideChainFilter.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    // The cutoff comes from the highpass parameter's current value; getParameterValue gives 0 if
    // the ID is unknown.
    sideChainFilter.setCutoffFrequency ((double) getParameterValue (paramHighpass));

    // The listeners are registered above, so the preset's values reach the mirrors and the change
    // table through parameterChanged.
    loadStartupPreset();

    // Timer 10 clears the peak holds after 1000 ms and timer 12 runs the housekeeping every 50 ms.
    // Timer 0 is not started here.
    startTimer (10, 1000);
    setProcessingPrecision (doublePrecision);
    startTimer (12, 50);
}

PluginProcessor::~PluginProcessor()
{
    // Nothing may call back into a half-destroyed processor.
    stopTimer (0);
    // Timers 0, 10 and 12 are the only timers this file starts.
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
    // getNumPrograms reports one program, so index 0 is the only one that gets a name.
    return index == 0 ? juce::String ("Default") : juce::String();
}

juce::AudioProcessorParameter* PluginProcessor::getBypassParameter() const
{
    // This was looked up once at construction, so it is null if the bypass ID has no parameter.
    return bypassParameter;
}

juce::AudioProcessorEditor* PluginProcessor::createEditor()
{
    return new PluginEditor (*this);
}

//==============================================================================
void PluginProcessor::prepareToPlay (double sampleRate, int samplesPerBlock)
{
    const auto* mainInput = getBus (true, 0);
    const auto* sideInput = getBus (true, 1);
    const auto* mainOutput = getBus (false, 0);
    // A missing bus counts as 0 channels, so every spec below is still defined.
    const auto channels = mainInput != nullptr ? mainInput->getNumberOfChannels() : 0;
    const auto sideChannels = sideInput != nullptr ? sideInput->getNumberOfChannels() : 0;
    const auto outChannels = mainOutput != nullptr ? mainOutput->getNumberOfChannels() : 0;
    // A host passing 0 or a negative block size still gets buffers of one sample.
    const auto maxBlock = juce::jmax (1, samplesPerBlock);

    processSpec = { sampleRate, (juce::uint32) maxBlock, (juce::uint32) channels };

    // The key may carry a stereo side-chain under a mono main bus: the
    // key-side filters hold state for every key channel.
    const auto keyChannels = juce::jmax (channels, sideChannels);
    const juce::dsp::ProcessSpec keySpec { sampleRate, (juce::uint32) maxBlock, (juce::uint32) keyChannels };
    // Example: a mono main bus with a stereo side-chain gives keyChannels 2. With no buses at all
    // keySpec has 0 channels, while this spec still gives the clipper and the side-chain filter 1.
    const juce::dsp::ProcessSpec keySpecAtLeastOne { sampleRate, (juce::uint32) maxBlock, (juce::uint32) juce::jmax (1, keyChannels) };

    // The context is only touched for a positive rate that differs from the one it holds. Its
    // divisor goes back to 1 on every prepare.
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
    // The mix value is the dry share: mix 0.25 gives wet 0.75. The clamp keeps values outside 0..1
    // in range.
    dryWetMixer->mixer.setWetMixProportion (juce::jlimit (0.0, 1.0, 1.0 - (double) mix.get()));

    clipperStage->prepare (keySpecAtLeastOne);
    compressor->prepare (processSpec);
    sideChainFilter.prepare (keySpecAtLeastOne);
    // Records how many channels the filter holds state for, so later code can compare it with the
    // key it is given.
    sideChainFilterChannels = (int) keySpecAtLeastOne.numChannels;

    // Ramp lengths; the meters stand at their floors after resetChainState.
    for (auto* meter : { &inRmsLeftMeter, &inRmsRightMeter, &outRmsLeftMeter, &outRmsRightMeter })
        meter->reset ((int) std::floor ((double) 5.9f * sampleRate));
    gainReductionSmoother.reset ((int) std::floor ((double) 0.3f * sampleRate));
    clipperMeter.reset ((int) std::floor (0.5 * sampleRate));

    for (auto [oversampler, buffer] : { std::pair { vintageInputOversampler.get(), &vintageInputBuffer },
                                        std::pair { vintageOutputOversampler.get(), &vintageOutputBuffer } })
    {
        oversampler->factor = 2.0f;
        oversampler->step = 0.5f;
        oversampler->prepare ((float) sampleRate, maxBlock, channels);
        // The factor is cast to int before the multiply: 2.0f times a 512-sample block gives 1024.
        // The buffer is resized only when its shape differs, so a repeat prepare keeps its memory.
        const auto length = (int) oversampler->factor * maxBlock;
        if (buffer->getNumChannels() != outChannels || buffer->getNumSamples() != length)
            buffer->setSize (outChannels, length);
    }

    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
    {
        // Every factor is prepared now, so switching the factor during playback never prepares
        // one.
        OversamplerFactory::prepare (inputOversamplers[e], channels, maxBlock);
        OversamplerFactory::prepare (outputOversamplers[e], channels, maxBlock);
    }

    // The delay rings hold the longest compensation any mode can ask for.
    int maxLatency = 2 * OverSampling::latencyInSamples;
    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
        maxLatency = juce::jmax (maxLatency, OversamplerFactory::latencyInSamples (*inputOversamplers[e], *outputOversamplers[e]).total());

    for (auto* line : { &inputStageDelay, &outputStageDelay, &bypassDelay })
        line->prepare (processSpec, maxLatency);
    // The mid/side delay always holds two channels, mid and side, whatever the bus width.
    midSideDelay.prepare ({ sampleRate, (juce::uint32) maxBlock, 2 }, maxLatency);

    // Runs after the oversamplers and delay rings are prepared, because it picks the stage mode
    // and sets the delay lengths it needs together.
    updateOS();

    brickwallLimiter->prepare (processSpec);

    prepareWorkBuffers (channels, keyChannels, maxBlock);
    // hostBuffer must hold every host channel, input or output, of a bypassed single-precision
    // block converted to double.
    preparedHostChannels = juce::jmax (getTotalNumInputChannels(), getTotalNumOutputChannels());
    preparedSideChannels = sideChannels;
    hostBuffer.setSize (preparedHostChannels, maxBlock);

    // Every DSP setting follows the current parameter values. No block runs
    // now, so the work the replay leaves pending is applied here.
    for (const auto& id : parameterIDs)
        if (auto* parameter = apvts.getParameter (id))
            parameterChanged (id, parameter->convertFrom0to1 (parameter->getValue()));

    applyPendingWork();
    // The chain is cleared after the settings are applied, so the gain ramps and smoothers start
    // from the new values rather than ramping towards them.
    resetChainState();

    // -1 means nothing is waiting. The exchange takes what the replay left and marks it taken, so
    // timer 12 does not report it again.
    const auto latency = latencyToReport.exchange (-1);
    if (latency >= 0)
        setLatencySamples (latency);
}

void PluginProcessor::releaseResources() {}

// A host's reset gives the state prepareToPlay leaves: the settings as the
// parameters have them (the drifts' offsets undone), every piece of state
// the chain carries from block to block cleared. Hosts call it while no
// block runs; it does not allocate.
void PluginProcessor::reset()
{
    // Every row's work runs, not only the pending rows, so any setting moved away from its mirror
    // goes back to it before the state is cleared.
    applyEveryRow();
    resetChainState();
}

void PluginProcessor::resetChainState() noexcept
{
    modStageSaturator->setVolume (0.01f);
    modClipSaturator->setVolume (0.01f);

    for (auto* saturator : allSaturators())
        saturator->reset();

    sideChainFilter.reset();
    sideChainHighPass->reset();
    for (auto* bank : { eqFilterA, eqFilterB, eqFilterC, eqFilterD })
        for (int k = 0; k < 4; ++k)
            bank[k]->reset();

    compressor->reset();
    clipperStage->reset();
    brickwallLimiter->reset();

    for (int e = 0; e < OversamplerFactory::numFactorExponents; ++e)
    {
        inputOversamplers[e]->reset();
        outputOversamplers[e]->reset();
    }
    vintageInputOversampler->reset();
    vintageOutputOversampler->reset();

    for (auto* line : { &inputStageDelay, &outputStageDelay, &bypassDelay, &midSideDelay })
        line->reset();
    // With the flag cleared, the next mid/side block starts its delay from silence.
    midSideDelayRan = false;

    // Start at the current settings rather than ramping towards them.
    dryWetMixer->mixer.reset();
    for (auto* gain : { inTrimGain.get(), outTrimGain.get(), inTransformerGain.get(), outTransformerGain.get(), masterGain.get() })
        gain->lastGain.store (gain->gain.load());

    for (auto* meter : { &inRmsLeftMeter, &inRmsRightMeter, &outRmsLeftMeter, &outRmsRightMeter })
        meter->setCurrentAndTargetValue (-100.0);
    gainReductionSmoother.setCurrentAndTargetValue (0.0);
    clipperMeter.setCurrentAndTargetValue (0.0);
    grLimitReached = 0;

    inPeakHoldLeft = -100.0f;
    inPeakHoldRight = -100.0f;
    outPeakHoldLeft = -100.0f;
    outPeakHoldRight = -100.0f;
    // The atomics take the cleared values at once, so the editor shows floors rather than stale
    // levels.
    publishMeters();

    colourDrift = {};
    eqDrift = {};
    samplesProcessed = 0;
    // Every reset restarts the same random sequences from the seed, so runs after a reset repeat.
    restartRandomGenerators();
}

std::array<K_514*, 12> PluginProcessor::allSaturators() const noexcept
{
    // There are twelve entries, in the order their DC-blocker frequency is set; a new saturator
    // must be added here too, or reset will skip it.
    return { modClipSaturator.get(), modStageSaturator.get(), inTransformerClassAB.get(),
             inTransformerClassA.get(), soulSaturator.get(), soulModSaturator.get(),
             outTransformerClassAB.get(), outTransformerClassA.get(), o2SaturatorB1.get(),
             o2SaturatorA1.get(), o2SaturatorB2.get(), o2SaturatorA2.get() };
}

//==============================================================================
void PluginProcessor::setRandomSeed (juce::int64 seed) noexcept
{
    randomSeed = seed;
    restartRandomGenerators();
}

void PluginProcessor::restartRandomGenerators() noexcept
{
    // Two different streams from the one seed.
    driftRandom.setSeed (randomSeed);
    // XOR with a nonzero constant always changes the value, so the jitter stream never gets the
    // drift seed.
    modJitterRandom.setSeed (randomSeed ^ 0x5deece66dLL);
}

//==============================================================================
bool PluginProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto mainOut = layouts.getMainOutputChannelSet();
    if (mainOut != juce::AudioChannelSet::mono() && mainOut != juce::AudioChannelSet::stereo())
        return false;

    // With no second input bus this is an empty set, and the check below then refuses the layout,
    // as it does a disabled side chain.
    const auto sideChainSet = layouts.inputBuses.size() > 1 ? layouts.getChannelSet (true, 1)
                                                             : juce::AudioChannelSet();
    if (sideChainSet != juce::AudioChannelSet::mono() && sideChainSet != juce::AudioChannelSet::stereo())
        return false;

    // The main input must match the output: mono to mono, or stereo to stereo.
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
            // Timer 10 clears all four holds together. Timer 12 restarts it with a 2000 ms period
            // whenever the audio thread asks.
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
            // The host is told only when the value differs from the latency it already has.
            if (latency >= 0 && latency != getLatencySamples())
                setLatencySamples (latency);

            if (! wrapperTypeName.equalsIgnoreCase ("AAX"))
                break;

            // Example: 17.5 dB gives d = 0.5 and a sent value of 0.5^0.43, about 0.742. Anything
            // of 35 dB or more sends 1, and a value at or below 0 sends 0.
            const float g = juce::jmin (gainReductionDb.load(), 35.0f);
            const float d = g > 0.0f ? g / 35.0f : 0.0f;

            // aaxMeterValue starts at -1, so the first AAX tick always sends a value. After that a
            // value goes out only when d changes.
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

    // randomSeed already holds its per-instance value, because member initialisers run before the
    // constructor body.
    restartRandomGenerators();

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

    for (auto* buffer : { &keyBuffer, &sideChainBuffer, &eqBandBuffers[2], &eqBandBuffers[3] })
        buffer->setSize (both, maxBlock);

    // There are four rows: the two channels' gains, then their decibel values.
    compressorGains.setSize (4, maxBlock);
    // Only this saturator is asked to reserve room for a block's worth of held data.
    o2SaturatorB2->reserveHeldBlocks (maxBlock);
    preparedBlockSize = maxBlock;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The host calls this once for each plug-in instance it creates.
    return new PluginProcessor();
}
