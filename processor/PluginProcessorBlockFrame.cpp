// The host edge of the audio path: both precisions, host bypass, long blocks
// in prepared-size pieces, the dry, side-chain and key signals of a block.
#include "PluginProcessor.h"

#include "dsp/SampleGuard.h"
#include "dsp/WideVectors.h"

namespace
{
    // The chain's output into the host's samples, rounded to single
    // precision where the host sent that.
    VOREX_WIDE_VECTORS
    void writeBack (const double* source, float* dest, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            dest[i] = (float) source[i];
    }

    void writeBack (const double* source, double* dest, int n) noexcept
    {
        std::copy (source, source + n, dest);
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

    for (int k = 0; k < 4; ++k)
    {
        s.eqOn[k] = (this->*eqSections[k].on).get();
        s.eqType[k] = (this->*eqSections[k].type).get();
        s.eqGain[k] = (this->*eqSections[k].gain).get();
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
        const auto next = blockCounter.load (std::memory_order_relaxed) + 1;
        blockCounter.store (next <= 10000 ? next : 0, std::memory_order_relaxed);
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

        if (! hostBypassed)
        {
            processBlockInDouble (buffer, offset, length, numMain, numSide, busChannels);
        }
        else
        {
            // Before anything reads them: did the host send samples that are no audio?
            int nonAudioSamples = 0;
            for (int ch = 0; ch < numChannels; ++ch)
                nonAudioSamples += SampleGuard::countNonAudio (buffer.getReadPointer (ch, offset), length);
            const auto nonAudio = nonAudioSamples > 0;

            if constexpr (std::is_same_v<Sample, double>)
            {
                juce::AudioBuffer<double> chunk (buffer.getArrayOfWritePointers(), numChannels, offset, length);
                bypassChunk (chunk, numMain, nonAudio);
            }
            else
            {
                hostBuffer.setSize (numMain, length, false, false, true);

                for (int ch = 0; ch < numMain; ++ch)
                {
                    const auto* source = buffer.getReadPointer (ch, offset);
                    auto* dest = hostBuffer.getWritePointer (ch);
                    for (int i = 0; i < length; ++i)
                        dest[i] = (double) source[i];
                }

                bypassChunk (hostBuffer, numMain, nonAudio);

                for (int ch = 0; ch < numMain; ++ch)
                {
                    const auto* source = hostBuffer.getReadPointer (ch);
                    auto* dest = buffer.getWritePointer (ch, offset);
                    for (int i = 0; i < length; ++i)
                        dest[i] = (float) source[i];
                }
            }
        }

        // The drifts' clock: audio time, bypassed or not, as a listener hears it.
        samplesProcessed += length;
    }
}

void PluginProcessor::bypassChunk (juce::AudioBuffer<double>& buffer, int numMainChannels, bool hasNonAudio)
{
    if (snapshot.oversampling <= 0.5f || activeOversampling == StageOversampling::none)
        return;

    juce::AudioBuffer<double> main (buffer.getArrayOfWritePointers(), numMainChannels, buffer.getNumSamples());
    if (hasNonAudio)
        SampleGuard::replaceNonAudio (main);
    inputStageDelay.process (main);
    outputStageDelay.process (main);
}

template <typename Sample>
void PluginProcessor::processBlockInDouble (juce::AudioBuffer<Sample>& buffer, int offset, int length,
                                            int numMainChannels, int numSideChannels, int sideChainStart)
{
    const auto n = length;
    const auto c = numMainChannels;
    const auto s = numSideChannels;

    // The dry and side-chain signals come straight from the host's samples,
    // widened on the way where the host sends single precision. A NaN, an
    // infinity or an absurdly large sample would stay in every filter and
    // envelope it reached; such samples enter as silence.
    int nonAudioSamples = 0;

    // A key taken from the dry signal is, unless the input trim changes it
    // or a sample is no audio, the host's samples too: it is written in the
    // same pass, and copied from the dry signal below only where it is not.
    // Nothing but the key reads the side chain, so only a key taken from it
    // takes its samples in.
    const auto keyFromSideChain = snapshot.sideChain != 0.0f && s > 0;
    const auto sides = keyFromSideChain ? s : 0;
    auto keyIsDry = ! keyFromSideChain;

    dryBuffer.setSize (c, n, false, false, true);
    if (keyIsDry)
        keyBuffer.setSize (c, n, false, false, true);
    else
        sideChainBuffer.setSize (sides, n, false, false, true);

    for (int ch = 0; ch < c; ++ch)
    {
        const auto* source = buffer.getReadPointer (ch, offset);
        nonAudioSamples += keyIsDry ? SampleGuard::copyCountingNonAudio (source, dryBuffer.getWritePointer (ch), keyBuffer.getWritePointer (ch), n)
                                    : SampleGuard::copyCountingNonAudio (source, dryBuffer.getWritePointer (ch), n);
    }

    for (int ch = 0; ch < sides; ++ch)
        nonAudioSamples += SampleGuard::copyCountingNonAudio (buffer.getReadPointer (sideChainStart + ch, offset),
                                                              sideChainBuffer.getWritePointer (ch), n);

    if (nonAudioSamples > 0)
    {
        SampleGuard::replaceNonAudio (dryBuffer);
        if (keyFromSideChain)
            SampleGuard::replaceNonAudio (sideChainBuffer);
        keyIsDry = false;
    }

    {
        // Denormals are flushed for the chain only: the widening and
        // narrowing at the edge see them as they are.
        const juce::ScopedNoDenormals noDenormals;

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

        if (! bypassed)
        {
            if (inTrimGain->process (dryBuffer))
                keyIsDry = false;
            if (keyFromSideChain)
                inTrimGain->process (sideChainBuffer);
        }

        // The key; a mono key under a stereo wet signal drives both channels.
        if (! keyIsDry)
        {
            const auto& keySource = keyFromSideChain ? sideChainBuffer : dryBuffer;
            const auto keyChannels = (keySource.getNumChannels() == 1 && c >= 2) ? c : keySource.getNumChannels();
            keyBuffer.setSize (keyChannels, n, false, false, true);
            for (int ch = 0; ch < keyChannels; ++ch)
                keyBuffer.copyFrom (ch, 0, keySource, juce::jmin (ch, keySource.getNumChannels() - 1), 0, n);
        }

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

        publishMeters();
    }

    // Back to the host, narrowed on the way where it sent single precision.
    for (int ch = 0; ch < c; ++ch)
        writeBack (dryBuffer.getReadPointer (ch), buffer.getWritePointer (ch, offset), n);
}

void PluginProcessor::publishMeters() noexcept
{
    // Each value stands alone for the editor's timers: nothing else is
    // ordered by them, so plain stores do.
    const auto publish = [] (std::atomic<float>& value, double v) { value.store ((float) v, std::memory_order_relaxed); };
    publish (inRmsLeft, inRmsLeftMeter.getCurrentValue());
    publish (inRmsRight, inRmsRightMeter.getCurrentValue());
    publish (outRmsLeft, outRmsLeftMeter.getCurrentValue());
    publish (outRmsRight, outRmsRightMeter.getCurrentValue());
    publish (gainReductionDb, gainReductionSmoother.getCurrentValue());
    publish (clipperGainReduction, clipperMeter.getCurrentValue());
    limiterGainReduction.store ((float) brickwallLimiter->firstStage.grMeter.getCurrentValue()
                                    + (float) brickwallLimiter->secondStage.grMeter.getCurrentValue(),
                                std::memory_order_relaxed);
}

// The wet chain of one block: the input section, the dynamics, then colour,
// mix and output; the dry buffer holds the block's output afterwards.
void PluginProcessor::processWet (juce::AudioBuffer<double>& dry)
{
    processInputSection (dry);
    processDynamics();
    processOutputSection (dry);
}
