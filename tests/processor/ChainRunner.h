#pragma once

#include "ProcessorFixture.h"

#include <functional>
#include <random>
#include <vector>

// Running audio through a real processor, block by block as a host does.
namespace vorex::test
{
    inline juce::AudioBuffer<float> noise (int channels, int samples, unsigned seed, float level = 0.5f)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> dist (-level, level);
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i, dist (rng));
        return buffer;
    }

    // Runs `input` (main channels, then side-chain channels) through the
    // processor in blocks of the given sizes, in turn, and returns the main output.
    template <typename Sample>
    juce::AudioBuffer<Sample> run (PluginProcessor& p, const juce::AudioBuffer<Sample>& input,
                                   const std::vector<int>& blockSizes, int mainChannels = 2)
    {
        juce::AudioBuffer<Sample> output (mainChannels, input.getNumSamples());
        juce::MidiBuffer midi;
        int offset = 0;
        size_t next = 0;

        while (offset < input.getNumSamples())
        {
            const auto n = juce::jmin (blockSizes[next++ % blockSizes.size()], input.getNumSamples() - offset);
            juce::AudioBuffer<Sample> block (input.getNumChannels(), n);
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                block.copyFrom (ch, 0, input, ch, offset, n);

            p.processBlock (block, midi);

            for (int ch = 0; ch < mainChannels; ++ch)
                output.copyFrom (ch, offset, block, ch, 0, n);
            offset += n;
        }
        return output;
    }

    // The drifts and the MOD jitter follow the seed (and the audio), so two
    // processors set up alike give the same samples.
    inline void makeReproducible (PluginProcessor& p, juce::int64 seed = 1)
    {
        p.setRandomSeed (seed);
    }

    template <typename Sample>
    bool allFinite (const juce::AudioBuffer<Sample>& buffer, int start = 0)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (ch, i)))
                    return false;
        return true;
    }

    // The largest difference between two outputs from sample `start` on.
    template <typename Sample>
    double largestDifference (const juce::AudioBuffer<Sample>& a, const juce::AudioBuffer<Sample>& b, int start = 0)
    {
        double largest = 0.0;
        for (int ch = 0; ch < juce::jmin (a.getNumChannels(), b.getNumChannels()); ++ch)
            for (int i = start; i < juce::jmin (a.getNumSamples(), b.getNumSamples()); ++i)
                largest = juce::jmax (largest, std::abs ((double) a.getSample (ch, i) - (double) b.getSample (ch, i)));
        return largest;
    }

    // The oversampling modes: switch and type.
    struct OversamplingMode
    {
        const char* name;
        float on, type;
    };

    inline const OversamplingMode oversamplingModes[] = { { "off", 0.0f, 1.0f }, { "Vint.", 1.0f, 0.0f },
                                                          { "Intel.", 1.0f, 1.0f }, { "HD", 1.0f, 2.0f } };
}
