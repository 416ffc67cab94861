#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Finds and silences samples that are no audio: NaN, infinities and
// magnitudes from 2^100 (600 dB above full scale) on. Single-precision stages
// would turn any of them into infinities and NaN that stay for good in the
// filters, envelopes and ramps they reach. The counts take no branch per
// sample, so a clean block costs a quick vectorised pass.
class SampleGuard
{
public:
    static constexpr double largestAudio = 1267650600228229401496703205376.0; // 2^100

    static int countNonAudio (const float* samples, int numSamples) noexcept;
    static int countNonAudio (const double* samples, int numSamples) noexcept;

    // dest = source widened to double, in one pass with the count of the
    // samples that are no audio (widening keeps them what they were).
    static int copyCountingNonAudio (const float* source, double* dest, int numSamples) noexcept;
    static int copyCountingNonAudio (const double* source, double* dest, int numSamples) noexcept;

    // The same into two destinations at once.
    static int copyCountingNonAudio (const float* source, double* dest, double* secondDest, int numSamples) noexcept;
    static int copyCountingNonAudio (const double* source, double* dest, double* secondDest, int numSamples) noexcept;

    // Sets every sample that is no audio to 0; returns how many there were.
    static int replaceNonAudio (juce::AudioBuffer<double>& buffer) noexcept;
};
