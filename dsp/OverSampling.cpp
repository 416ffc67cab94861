/*
 * Upsamples each channel with a sample-and-hold whose phase grows by step per output sample and
 * fetches the next input each time it reaches 1, then brings an upsampled buffer back down through
 * one Decimator per channel. prepare must run first: it sizes the hold states and upBuffer and
 * designs the decimators. reset returns to that start without allocating.
 */
#include "dsp/OverSampling.h"
#include "dsp/WideVectors.h"

namespace
{
    // Each sample, rounded to single precision, twice.
    VOREX_WIDE_VECTORS
    void holdTwice (const double* source, double* dest, int numInput) noexcept
    {
        for (int i = 0; i < numInput; ++i)
        {
            // Rounding through float matches what the stepped path stores in the float upBuffer,
            // so both paths give the same samples.
            const auto held = (double) (float) source[i];
            dest[2 * i] = held;
            dest[2 * i + 1] = held;
        }
    }
}

void OverSampling::prepare (float sampleRate, int blockSize, int numChannels)
{
    numChannels = juce::jmax (0, numChannels);

    // Every hold starts at phase 1, so the first output sample fetches input 0.
    holdStates.assign ((std::size_t) numChannels, HoldState {});

    upBuffer.setSize (numChannels, juce::jmax (0, (int) ((float) blockSize * factor)));
    upBuffer.clear();

    const auto cutoff = cutoffRatio * sampleRate;
    const auto decimationFactor = (unsigned) juce::jmax (0, (int) factor);

    decimators[0].initialize (sampleRate, cutoff, decimationFactor, decimatorOrder);

    if (numChannels == 2)
        decimators[1].initialize (sampleRate, cutoff, decimationFactor, decimatorOrder);
}

void OverSampling::reset() noexcept
{
    std::fill (holdStates.begin(), holdStates.end(), HoldState {});
    upBuffer.clear();

    for (auto& stage : decimators)
        stage.reset();
}

void OverSampling::process (juce::AudioBuffer<double>& in, juce::AudioBuffer<double>& out) noexcept
{
    const auto numInput = in.getNumSamples();
    // Clamped to upBuffer's length: at factor 2, a 300-sample block after a prepare for 256 gives
    // 512 samples, not 600.
    const auto numUp = juce::jlimit (0, upBuffer.getNumSamples(), (int) (factor * (float) numInput));
    const auto numUpChannels = upBuffer.getNumChannels();

    out.setSize (numUpChannels, numUp, false, false, true);

    for (int channel = 0; channel < numUpChannels; ++channel)
    {
        auto* dest = out.getWritePointer (channel);

        // Channels the input lacks come out silent and keep their hold state unchanged.
        if (channel >= in.getNumChannels())
        {
            juce::FloatVectorOperations::clear (dest, numUp);
            continue;
        }

        const auto* source = in.getReadPointer (channel);
        auto& hold = holdStates[(std::size_t) channel];

        // Twice over from a whole phase: each input sample comes out twice
        // and the phase ends whole again, so the hold needs no stepping.
        if (step == 0.5f && hold.phase == 1.0 && numUp == 2 * numInput && numInput > 0)
        {
            holdTwice (source, dest, numInput);
            hold.held = (float) source[numInput - 1];
            continue;
        }

        auto* up = upBuffer.getWritePointer (channel);
        int next = 0;

        // With step 0.5 and phase 1, output 0 fetches input 0 (phase 0, then 0.5), output 1
        // repeats it (phase 1), and output 2 fetches input 1, so each input is held for two
        // outputs.
        for (int i = 0; i < numUp; ++i)
        {
            // The phase carries over, so the hold runs on across blocks.
            while (hold.phase >= 1.0 && next < numInput)
            {
                hold.held = (float) source[next++];
                hold.phase -= 1.0;
            }

            up[i] = hold.held;
            hold.phase += step;
        }

        for (int i = 0; i < numUp; ++i)
            dest[i] = (double) up[i];
    }
}

void OverSampling::decimator (juce::AudioBuffer<double>& out, juce::AudioBuffer<double>& up) noexcept
{
    const auto numUpChannels = up.getNumChannels();

    if (numUpChannels != 1 && numUpChannels != 2)
        return;

    const auto numChannels = juce::jmin (numUpChannels, out.getNumChannels(), getNumPreparedChannels());

    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& stage = decimators[channel];
        // Each output consumes factor upsampled samples: 8 samples at factor 2 give at most 4.
        const auto count = juce::jmin (out.getNumSamples(), up.getNumSamples() / (int) stage.getFactor());

        stage.decimate (up.getReadPointer (channel), out.getWritePointer (channel), (std::size_t) count);
    }
}
