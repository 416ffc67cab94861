#pragma once

#include "dsp/K_514.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstdint>
#include <cstring>

// Small buffer operations the block frame and the sections of the wet chain share.
namespace ChainBuffers
{
    // NaN, infinities and magnitudes from 2^100 (600 dB above full scale)
    // on are no audio: the chain's single-precision stages would turn them
    // into infinities and NaN that stay in its filters and envelopes.
    constexpr double largestAudio = 1267650600228229401496703205376.0; // 2^100

    // How many samples are no audio, counted without a branch per sample so
    // that the loop vectorises: their exponent field reaches that of 2^100.
    inline int countNonAudio (const double* data, int numSamples) noexcept
    {
        constexpr std::uint64_t exponentBits = 0x7ff0000000000000ull;
        constexpr std::uint64_t carryFrom2Pow100 = (std::uint64_t) (2048 - (1023 + 100)) << 52;

        std::uint64_t count = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            std::uint64_t bits;
            std::memcpy (&bits, data + i, sizeof (bits));
            count += ((bits & exponentBits) + carryFrom2Pow100) >> 63;
        }
        return (int) count;
    }

    // Sets every sample that is no audio to 0, so that no filter, envelope
    // or ramp downstream can take it into its state. Returns how many there were.
    inline int replaceNonAudio (juce::AudioBuffer<double>& buffer) noexcept
    {
        int replaced = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto n = buffer.getNumSamples();
            const auto found = countNonAudio (buffer.getReadPointer (ch), n);
            if (found == 0)
                continue;

            auto* data = buffer.getWritePointer (ch);
            for (int i = 0; i < n; ++i)
                if (! (std::abs (data[i]) < largestAudio)) // NaN too
                    data[i] = 0.0;
            replaced += found;
        }
        return replaced;
    }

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
        const auto range = juce::FloatVectorOperations::findMinAndMax (buffer.getReadPointer (channel), buffer.getNumSamples());
        return (float) juce::jmax (-range.getStart(), range.getEnd());
    }

    // Mean over the channels of each channel's RMS; 0 for no channels or samples.
    inline float meanRms (const juce::AudioBuffer<double>& buffer) noexcept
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

    inline float decibelsOrFloor (float level) noexcept
    {
        return level > 0.0f ? juce::jmax (20.0f * std::log10 (level), -100.0f) : -100.0f;
    }
}
