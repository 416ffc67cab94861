#pragma once

#include <random>

// Pink noise (-3 dB per octave): white noise from the generator through
// three first-order low-passes summed with a little of itself. One normal
// draw per sample, so a channel after another takes the generator in turn.
namespace PinkNoise
{
    inline void fill (std::mt19937& rng, float* out, int numSamples)
    {
        std::normal_distribution<float> white (0.0f, 1.0f);
        float b0 = 0, b1 = 0, b2 = 0;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto w = white (rng);
            b0 = 0.99765f * b0 + w * 0.0990460f;
            b1 = 0.96300f * b1 + w * 0.2965164f;
            b2 = 0.57000f * b2 + w * 1.0526913f;
            out[i] = b0 + b1 + b2 + w * 0.1848f;
        }
    }
}
