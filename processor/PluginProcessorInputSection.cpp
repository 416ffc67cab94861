// The wet chain's input section: alignment, input meters, clipper at the
// input, mid/side split, input transformer, side-chain filters, EQ and link.
#include "PluginProcessor.h"

#include "ChainBuffers.h"
#include "dsp/WideVectors.h"

using namespace ChainBuffers;

namespace
{
    // x += 0, which turns a -0 into +0 and leaves the rest.
    VOREX_WIDE_VECTORS
    void addZero (double* x, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            x[i] += 0.0;
    }
}

void PluginProcessor::holdInputPeak (std::atomic<float>& hold, float peak) noexcept
{
    if (peak > hold.load())
    {
        hold.store (peak);
        peakHoldRestartRequested.store (true);
    }
}

void PluginProcessor::calculateRMSLevel (juce::SmoothedValue<double>& meter, juce::AudioBuffer<double>& buffer, int channel) noexcept
{
    const auto n = buffer.getNumSamples();
    auto level = -100.0f;
    if (channel < (int) processSpec.numChannels && n > 0 && channel < buffer.getNumChannels() && ! buffer.hasBeenCleared())
        level = rmsMeterLevel (BlockLevels::rms (buffer.getReadPointer (channel), n));

    followLevel (meter, n, level);
}

void PluginProcessor::meterInput (juce::AudioBuffer<double>& dry, const juce::AudioBuffer<double>& wet) noexcept
{
    const auto c = dry.getNumChannels();
    const auto n = dry.getNumSamples();

    // The peaks are the wet copy's, the RMS levels the dry signal's. Without
    // the stage delays both hold the same samples (a flipped phase changes
    // neither level), so one pass over the pair measures all four.
    if (c >= 2 && (int) processSpec.numChannels >= 2 && n > 0
        && activeOversampling == StageOversampling::none && ! dry.hasBeenCleared())
    {
        const auto levels = BlockLevels::measurePair (dry.getReadPointer (0), dry.getReadPointer (1), n);
        const auto decibels = BlockLevels::decibelsPair (levels[0].rms, levels[1].rms);
        holdInputPeak (inPeakHoldLeft, (float) levels[0].peak);
        holdInputPeak (inPeakHoldRight, (float) levels[1].peak);
        followLevel (inRmsLeftMeter, n, (float) decibels[0]);
        followLevel (inRmsRightMeter, n, (float) decibels[1]);
        return;
    }

    if (c >= 1) holdInputPeak (inPeakHoldLeft, peakOf (wet, 0));
    if (c >= 2) holdInputPeak (inPeakHoldRight, peakOf (wet, 1));

    calculateRMSLevel (inRmsLeftMeter, dry, 0);
    if (c >= 2)
        calculateRMSLevel (inRmsRightMeter, dry, 1);
}

void PluginProcessor::processClipper (juce::AudioBuffer<double>& buffer) noexcept
{
    const auto rmsIn = meanRms (buffer);
    auto unchanged = true;

    if (clipperEnabled.load())
    {
        juce::dsp::AudioBlock<double> block (buffer);
        juce::dsp::ProcessContextReplacing<double> context (block);
        clipperStage->process (context);
        unchanged = clipperStage->firstStage.lastBlockAtUnity && clipperStage->secondStage.lastBlockAtUnity;
    }

    // Stages that left every sample as it was measure the same level after
    // as before: no reduction, and no second measurement needed.
    const auto rmsOut = unchanged ? rmsIn : meanRms (buffer);
    const auto d = unchanged ? 0.0f : decibelsOrFloor (rmsIn) - decibelsOrFloor (rmsOut);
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

            // In pieces of about 1024 oversampled samples, so what the
            // oversampler and the saturator pass between them stays in the
            // cache. The filters and the saturator carry their state from
            // piece to piece, so the samples are those of one whole pass.
            auto& oversampler = *(inputSide ? inputOversamplers : outputOversamplers)[oversamplingIndex];
            const auto n = (int) wet.getNumSamples();
            const auto piece = juce::jmax (32, 1024 / (int) juce::jmax ((size_t) 1, oversampler.getOversamplingFactor()));

            for (int start = 0; start < n; start += piece)
            {
                auto block = juce::dsp::AudioBlock<double> (wet).getSubBlock ((size_t) start, (size_t) juce::jmin (piece, n - start));
                auto up = oversampler.processSamplesUp (block);

                if (saturator != nullptr)
                {
                    double* channels[2] = { up.getChannelPointer (0), up.getNumChannels() > 1 ? up.getChannelPointer (1) : nullptr };
                    render (*saturator, channels, juce::jmin (2, (int) up.getNumChannels()), (int) up.getNumSamples());
                }

                oversampler.processSamplesDown (block);
            }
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
void PluginProcessor::processInputSection (juce::AudioBuffer<double>& dry) noexcept
{
    const auto& s = snapshot;
    const auto c = dry.getNumChannels();
    const auto n = dry.getNumSamples();
    auto& wet = wetChainBuffer;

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

    meterInput (dry, wet);

    if (s.clipperPosition == 0.0f)
        processClipper (wet);
    else if (s.clipperPosition == 3.0f)
        processClipper (keyBuffer);

    // Mid and side are read only in a mid or side mode, within this block.
    const auto splitsMidSide = c >= 2 && (s.midSide == 1.0f || s.midSide == 2.0f);

    if (splitsMidSide)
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

        const auto* half = s.midSide == 1.0f ? mid : side;
        for (int ch = 0; ch < c; ++ch)
            wet.copyFrom (ch, 0, half, n);

        // The compressor listens to the half it compresses: the key's mid or
        // side on both its channels, whichever signal the key comes from.
        if (keyBuffer.getNumChannels() >= 2)
        {
            auto* key0 = keyBuffer.getWritePointer (0);
            auto* key1 = keyBuffer.getWritePointer (1);
            const auto sign = s.midSide == 1.0f ? 1.0 : -1.0;

            for (int i = 0; i < n; ++i)
                key0[i] = (key0[i] + sign * key1[i]) * 0.5;

            for (int ch = 1; ch < keyBuffer.getNumChannels(); ++ch)
                keyBuffer.copyFrom (ch, 0, keyBuffer, 0, 0, n);
        }

        // The other half skips the oversampled stages: it waits as long as
        // they take, with its history kept across a switch between mid and side.
        if (activeOversampling != StageOversampling::none)
        {
            if (! midSideDelayRan)
                midSideDelay.reset();

            double* pair[] = { mid, side };
            juce::AudioBuffer<double> both (pair, 2, n);
            midSideDelay.process (both);
        }

        for (int ch = 1; ch < c; ++ch)
        {
            midBuffer.copyFrom (ch, 0, midBuffer, 0, 0, n);
            sideBuffer.copyFrom (ch, 0, sideBuffer, 0, 0, n);
        }
    }

    midSideDelayRan = splitsMidSide && activeOversampling != StageOversampling::none;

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
                sideChainFilter.processPair (data[ch], data[ch + 1], n, ch);

            for (; ch < channels; ++ch)
                sideChainFilter.process (data[ch], n, ch);
        }
        else
        {
            sideChainHighPass->process (keyBuffer);
        }
    }

    // The band filters run on every block, so that switching a band on
    // continues without a jump; all four at once, from the wet signal and
    // the key into their own buffers.
    MIIR::processFourInto ({ eqFilterB[0].get(), eqFilterB[1].get(), eqFilterB[2].get(), eqFilterB[3].get() },
                           { &wet, &wet, &keyBuffer, &keyBuffer },
                           { &eqBandBuffers[0], &eqBandBuffers[1], &eqBandBuffers[2], &eqBandBuffers[3] });

    // Only a band that is added below needs its gain. At a gain of 0 the
    // band would be zeros, which add nothing but turn a -0 into +0: then
    // +0 is added instead (unless the target is marked as cleared, where
    // adding works differently).
    const auto zeroBand = [&] (int k)
    {
        return s.eqGain[k] == 0.0f && ! (k < 2 ? wet : keyBuffer).hasBeenCleared();
    };

    // With every band off (as most sessions leave them) there is nothing to add.
    const auto anyBandOn = s.eqOn[0] != 0.0f || s.eqOn[1] != 0.0f || s.eqOn[2] != 0.0f || s.eqOn[3] != 0.0f;

    for (int k = 0; k < 4 && anyBandOn; ++k)
        if (s.eqOn[k] != 0.0f && s.eqType[k] == 1.0f && ! zeroBand (k))
            eqBandBuffers[k].applyGain (s.eqGain[k]);

    for (int k = 0; k < 4 && anyBandOn; ++k)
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
            const auto zero = zeroBand (k);
            for (int ch = 0; ch < target.getNumChannels(); ++ch)
            {
                if (zero)
                    addZero (target.getWritePointer (ch), n);
                else
                    target.addFrom (ch, 0, eqBandBuffers[k], ch, 0, n);
            }
        }
        else if (s.eqType[k] == 2.0f)
        {
            MIIR::processInSeries (*eqFilterC[k], *eqFilterD[k], target);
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
}
