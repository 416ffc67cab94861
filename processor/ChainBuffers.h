#pragma once

#include "dsp/BlockLevels.h"
#include "dsp/K_514.h"

#include <juce_audio_basics/juce_audio_basics.h>

// Small buffer operations the sections of the wet chain share.
namespace ChainBuffers
{
    inline void copyInto (juce::AudioBuffer<double>& dest, const juce::AudioBuffer<double>& source) noexcept
    {
        dest.setSize (source.getNumChannels(), source.getNumSamples(), false, false, true);
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            dest.copyFrom (ch, 0, source, ch, 0, source.getNumSamples());
    }

    // The saturator on the first numChannels channels; it shapes only the
    // first two, and a pair runs side by side.
    inline void render (K_514& saturator, double* const* channels, int numChannels, int numSamples) noexcept
    {
        if (numChannels >= 2)
            saturator.processStereoBlock (channels[0], channels[1], numSamples);
        else if (numChannels == 1)
            saturator.processBlock (channels[0], numSamples, 0);
    }

    inline void render (K_514& saturator, juce::AudioBuffer<double>& buffer, int numChannels) noexcept
    {
        render (saturator, buffer.getArrayOfWritePointers(), numChannels, buffer.getNumSamples());
    }

    inline float peakOf (const juce::AudioBuffer<double>& buffer, int channel) noexcept
    {
        if (buffer.hasBeenCleared())
            return 0.0f;
        return (float) BlockLevels::peak (buffer.getReadPointer (channel), buffer.getNumSamples());
    }

    // Mean over the channels of each channel's RMS; 0 for no channels or samples.
    inline float meanRms (const juce::AudioBuffer<double>& buffer) noexcept
    {
        const auto channels = buffer.getNumChannels();
        const auto samples = buffer.getNumSamples();
        if (channels == 0 || samples == 0 || buffer.hasBeenCleared())
            return 0.0f;

        // A stereo pair is measured in one pass; the sum is taken in channel order either way.
        float sum = 0.0f;
        int ch = 0;

        if (channels == 2)
        {
            const auto both = BlockLevels::rmsPair (buffer.getReadPointer (0), buffer.getReadPointer (1), samples);
            sum += (float) both[0];
            sum += (float) both[1];
            ch = 2;
        }

        for (; ch < channels; ++ch)
            sum += (float) BlockLevels::rms (buffer.getReadPointer (ch), samples);
        return sum / (float) channels;
    }

    // An RMS meter's reading of a block's RMS: its decibels, floored at -100.
    inline float rmsMeterLevel (double rms) noexcept
    {
        return (float) BlockLevels::decibels (rms);
    }

    // An RMS meter after a block of n samples: a higher level shows at once,
    // a lower one is reached along the meter's ramp.
    inline void followLevel (juce::SmoothedValue<double>& meter, int n, float level) noexcept
    {
        meter.skip (n);

        if (meter.getCurrentValue() > (double) level)
            meter.setTargetValue (level);
        else
            meter.setCurrentAndTargetValue (level);
    }

    inline float decibelsOrFloor (float level) noexcept
    {
        return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -100.0f) : -100.0f;
    }
}
