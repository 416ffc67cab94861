// The wet chain's colour, mix and output section: SOUL, the drifts, clipper
// positions after the input, output transformer, mid/side recombination,
// master gain, O2 and mix, limiter, output trim, meters and listening modes.
#include "PluginProcessor.h"

#include "ChainBuffers.h"
#include "dsp/WideVectors.h"

using namespace ChainBuffers;

namespace
{
    // copy = x, then x += 0 (which turns a -0 into +0 and leaves the rest).
    VOREX_WIDE_VECTORS
    void copyAndAddZero (double* x, double* copy, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            copy[i] = x[i];
            x[i] += 0.0;
        }
    }
}

void PluginProcessor::processOutputSection (juce::AudioBuffer<double>& dry) noexcept
{
    const auto& s = snapshot;
    const auto c = dry.getNumChannels();
    const auto n = dry.getNumSamples();
    auto& wet = wetChainBuffer;

    const auto modOn = s.modSaturation > 0.5f;
    auto& soulStage = modOn ? *soulModSaturator : *soulSaturator;

    // SOUL's level compensation is applied as SOUL writes its samples; a
    // channel beyond the pair takes it on its own. Its factor changes only
    // with its settings.
    const auto compensationDb = modOn ? -(0.3f + 0.7f * s.soul / 100.0f) : -(0.3f * s.soul / 100.0f - 0.1f);
    if (compensationDb != soulCompensationDb)
    {
        soulCompensationDb = compensationDb;
        soulCompensation = juce::Decibels::decibelsToGain (compensationDb);
    }
    const auto compensation = (double) soulCompensation;
    const auto compensated = juce::jmin (c, wet.getNumChannels());

    // O2's chain B may hold its last block's blocker steps: they run beside
    // SOUL's, whose own blockers wait on each sample as much.
    if (o2SaturatorB2->isHoldingBlock() && compensated >= 2)
    {
        K_514::processStereoBlockBeside (soulStage, wet.getWritePointer (0), wet.getWritePointer (1), wet.getNumSamples(),
                                         *o2SaturatorB2, compensation);
    }
    else
    {
        o2SaturatorB2->settle();

        if (compensated >= 2)
            soulStage.processStereoBlock (wet.getWritePointer (0), wet.getWritePointer (1), wet.getNumSamples(), compensation);
        else if (compensated == 1)
            soulStage.processBlock (wet.getWritePointer (0), wet.getNumSamples(), 0, compensation);
        else
            render (soulStage, wet, wet.getNumChannels());
    }

    for (int ch = 2; ch < compensated; ++ch)
        wet.applyGain (ch, 0, n, compensation);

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
        brickwallLimiter->process (context);
    }

    outTrimGain->process (output);

    // Both output meters of both channels from one pass over them. A new output
    // maximum does not restart the hold period; only input maxima do.
    const std::pair<juce::SmoothedValue<double>*, std::atomic<float>*> outputMeters[] = { { &outRmsLeftMeter, &outPeakHoldLeft },
                                                                                          { &outRmsRightMeter, &outPeakHoldRight } };
    std::array<BlockLevels::Levels, 2> outputLevels {};
    if (! output.hasBeenCleared())
    {
        if (c >= 2)
            outputLevels = BlockLevels::measurePair (output.getReadPointer (0), output.getReadPointer (1), n);
        else if (c == 1)
            outputLevels[0] = BlockLevels::measure (output.getReadPointer (0), n);
    }

    // Both channels' decibels at once where there are two.
    const auto outputDecibels = c >= 2 ? BlockLevels::decibelsPair (outputLevels[0].rms, outputLevels[1].rms)
                                       : std::array<double, 2> { BlockLevels::decibels (outputLevels[0].rms), 0.0 };

    for (int ch = 0; ch < juce::jmin (c, 2); ++ch)
    {
        const auto levels = outputLevels[(size_t) ch];
        const auto [rmsMeter, peakHold] = outputMeters[ch];
        followLevel (*rmsMeter, n, ch < (int) processSpec.numChannels && n > 0 ? (float) outputDecibels[(size_t) ch] : -100.0f);

        if ((float) levels.peak > peakHold->load())
            peakHold->store ((float) levels.peak);
    }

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

void PluginProcessor::processDrifts() noexcept
{
    const auto& s = snapshot;
    const auto now = samplesProcessed;
    const auto millisecondsSince = [this, now] (const Drift& drift)
    {
        return (double) (now - drift.lastSample) * 1000.0 / processSpec.sampleRate;
    };

    const auto d = (float) (driftRandom.nextInt (200) - 100) / 100.0f / 100.0f;
    colourDrift.value = d;

    if (d != colourDrift.lastValue
        && (! colourDrift.started || millisecondsSince (colourDrift) >= (20.0 * d + 1.0) * 1500.0))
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
        colourDrift.lastSample = now;
        colourDrift.started = true;
    }

    const auto u = (float) (driftRandom.nextInt (200) - 100) / 100.0f / 100.0f;
    eqDrift.value = u;

    if (u != eqDrift.lastValue
        && (! eqDrift.started || (float) millisecondsSince (eqDrift) >= (1.0f + 0.15f * u) * 30.0f))
    {
        for (int section = 0; section < 4; ++section)
            updateEQSection (section, 0.15f * u);

        eqDrift.lastValue = u;
        eqDrift.lastSample = now;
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
    o2SaturatorB2->settle();

    // With O2 at 0 the two chains usually stand in exactly the same state;
    // then chain A would give chain B's samples bit for bit, so B runs alone
    // and A takes over its result and state.
    const auto chainsAlike = o2SaturatorA1->rendersLike (*o2SaturatorB1) && o2SaturatorA2->rendersLike (*o2SaturatorB2);

    if (chainsAlike)
    {
        // A - B is then +0 for every sample and so is its compensated value
        // (the gain is positive); adding +0 changes nothing but a -0 sample.
        // Done while B takes its copy: the saturators never touch the buffer.
        o2BufferB.setSize (c, n, false, false, true);
        for (int ch = 0; ch < c; ++ch)
            copyAndAddZero (buffer.getWritePointer (ch), o2BufferB.getWritePointer (ch), n);

        // Channels are independent, so each saturator takes both in one
        // pass. Nothing reads B's output here: its second stage only needs
        // to carry its state on, and holds its blockers' steps until they
        // can run beside the next block's SOUL; A's second stage takes the
        // blocker states then.
        render (*o2SaturatorB1, o2BufferB, c);
        if (c < 2)
            render (*o2SaturatorB2, o2BufferB, c);
        else if (! o2SaturatorB2->holdStereoBlock (o2BufferB.getReadPointer (0), o2BufferB.getReadPointer (1), n, o2SaturatorA2.get()))
            o2SaturatorB2->advanceStereoBlock (o2BufferB.getWritePointer (0), o2BufferB.getWritePointer (1), n);

        o2SaturatorA1->copyStateFrom (*o2SaturatorB1);
        o2SaturatorA2->copyStateFrom (*o2SaturatorB2);
        return;
    }

    copyInto (o2BufferB, buffer);

    // The chains share nothing: each clip stage alone, then both stage
    // cascades side by side.
    copyInto (o2BufferA, buffer);
    render (*o2SaturatorB1, o2BufferB, c);
    render (*o2SaturatorA1, o2BufferA, c);

    if (c >= 2)
    {
        K_514::processStereoBlocks (*o2SaturatorB2, o2BufferB.getWritePointer (0), o2BufferB.getWritePointer (1),
                                    *o2SaturatorA2, o2BufferA.getWritePointer (0), o2BufferA.getWritePointer (1), n);
    }
    else
    {
        render (*o2SaturatorB2, o2BufferB, c);
        render (*o2SaturatorA2, o2BufferA, c);
    }

    // buffer + (A - B) x compensation, in one pass with the operations of
    // three (A + B x -1 is A - B; the compensation is positive, and a
    // multiplication by 1 changes nothing). A buffer marked cleared takes the
    // difference as it is, as adding into it did.
    const auto compensation = (double) o2CompensationGain;
    const auto cleared = buffer.hasBeenCleared();
    for (int ch = 0; ch < c; ++ch)
    {
        auto* x = buffer.getWritePointer (ch);
        const auto* a = o2BufferA.getReadPointer (ch);
        const auto* b = o2BufferB.getReadPointer (ch);
        for (int i = 0; i < n; ++i)
        {
            const auto difference = (a[i] - b[i]) * compensation;
            x[i] = cleared ? difference : x[i] + difference;
        }
    }
}

void PluginProcessor::mixDryWet (juce::AudioBuffer<double>& dry) noexcept
{
    dryWetMixer->mixInto (dry, wetChainBuffer);
}
