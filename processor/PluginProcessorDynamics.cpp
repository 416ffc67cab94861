// The wet chain's dynamics: automatic timing, the compressor driven by the
// key, the MOD saturators and the gain-reduction meter.
#include "PluginProcessor.h"

#include "ChainBuffers.h"
#include "dsp/RandomDraws.h"

using namespace ChainBuffers;

void PluginProcessor::driveModSaturators (int n) noexcept
{
    // Each channel's MOD volumes take the places of its spent gains (stage)
    // and their decibels (clip), the jitter drawn channel by channel a chunk
    // at a time as before; then the pair runs both channels side by side.
    constexpr int chunk = 64;
    float draws[chunk];

    for (int ch = 0; ch < 2; ++ch)
    {
        auto* clip = compressorGains.getWritePointer (ch + 2);
        auto* stage = compressorGains.getWritePointer (ch);

        for (int start = 0; start < n; start += chunk)
        {
            const auto length = juce::jmin (chunk, n - start);
            RandomDraws::nextFloats (modJitterRandom, draws, length);

            for (int k = 0; k < length; ++k)
            {
                const auto gDb = clip[start + k];
                const auto a = juce::jmin (30.0f, -0.75f * gDb);
                const auto b = juce::jmin (50.0f, -1.25f * gDb);
                const auto j = (2.0f * draws[k] - 1.0f) * 0.01f;
                clip[start + k] = (a + j * a) / 100.0f;
                stage[start + k] = (b + j * b) / 100.0f;
            }
        }
    }

    const float* const clipVolumes[] = { compressorGains.getReadPointer (2), compressorGains.getReadPointer (3) };
    const float* const stageVolumes[] = { compressorGains.getReadPointer (0), compressorGains.getReadPointer (1) };
    K_514::processPairWithVolumes (*modClipSaturator, clipVolumes, *modStageSaturator, stageVolumes,
                                   wetChainBuffer.getWritePointer (0), wetChainBuffer.getWritePointer (1), n);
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

    // The detector is the mean of the key channels, formed as it is read.
    if (envelope.autoAttack || envelope.autoRelease)
        envelope.updateAutoTimesFromMean (keyBuffer.getArrayOfReadPointers(), keyChannels, n);

    const auto modOn = s.modSaturation > 0.5f;
    float sumDb = 0.0f;

    // A mid or side mode keeps channel 0 of the pair alone, so the meter
    // shows that channel's reduction: the one applied.
    const auto meteredChannels = wet.getNumChannels() >= 2 && (s.midSide == 1.0f || s.midSide == 2.0f)
                               ? 1 : wet.getNumChannels();
    bool limited = grLimitReached.load (std::memory_order_relaxed) != 0;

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

    const auto reduced = pairs ? compressor->processSamplePairs (keyBuffer.getReadPointer (0), keyBuffer.getReadPointer (1),
                                                                 compressorGains.getWritePointer (0), compressorGains.getWritePointer (1), n,
                                                                 compressorGains.getWritePointer (2), compressorGains.getWritePointer (3))
                               : true;

    // Every gain 0 dB and no MOD: the loop below would multiply by 1 and add
    // zeros, leaving the samples and the sum as they are.
    auto channelsToScale = (reduced || modOn) ? wet.getNumChannels() : 0;
    if (channelsToScale == 0 && n > 0)
    {
        compressor->currentGain = 1.0f;
        limited = compressor->grLimitActive;
    }

    // A pair's gains are all known: they scale the channels in vector lanes,
    // and then drive the MOD saturators chunk by chunk. The compressor
    // already stands where the loop below would leave it.
    if (pairs && channelsToScale > 0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            if (ch < meteredChannels)
                sumDb += MCompressor<double>::sumOfDecibels (compressorGains.getReadPointer (ch + 2), n);
            MCompressor<double>::applyGains (wet.getWritePointer (ch), compressorGains.getReadPointer (ch), n);
        }

        if (modOn)
            driveModSaturators (n);

        channelsToScale = 0;
        limited = compressor->grLimitActive;
    }

    for (int ch = 0; ch < channelsToScale; ++ch)
    {
        auto* data = wet.getWritePointer (ch);
        const auto* key = keyChannels > ch ? keyBuffer.getReadPointer (ch) : nullptr;
        const auto* gains = pairs ? compressorGains.getReadPointer (ch) : nullptr;
        const auto* gainsdB = pairs ? compressorGains.getReadPointer (ch + 2) : nullptr;
        const auto metered = gainsdB == nullptr && ch < meteredChannels;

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

                // The compressor gives each gain's decibels with it.
                const auto gDb = gainsdB != nullptr ? gainsdB[i] : compressor->currentGaindB;
                if (metered)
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
                K_514::processPairWithVolumes (*modClipSaturator, clipVolumes, *modStageSaturator, stageVolumes,
                                               data + start, length, ch);
        }
    }

    grLimitReached.store (limited ? 1 : 0, std::memory_order_relaxed);

    const auto count = meteredChannels * n;
    const auto average = count > 0 ? -sumDb / (float) count : 0.0f;

    gainReductionSmoother.skip (n);
    if (gainReductionSmoother.getCurrentValue() > (double) average)
        gainReductionSmoother.setTargetValue (average);
    else
        gainReductionSmoother.setCurrentAndTargetValue (average);
}
