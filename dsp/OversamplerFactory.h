#pragma once

#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

// Builds and prepares the half-band oversamplers of the "Intel." and "HD"
// types: 2^exponent times, from half-band equiripple FIR stages. The input
// and the output stage run one after the other, so what a plain delay line
// must match is their summed delay. The filters are linear-phase; where
// their delays do not add up to whole samples (8x), the output stage makes
// up the rest with a delay of whole samples at its oversampled rate, so the
// pair stays linear-phase and its delay is whole at every frequency.
class OversamplerFactory
{
public:
    using Oversampler = HalfBandOversampler;

    // Factors 1, 2, 4 and 8.
    static constexpr int numFactorExponents = 4;

    struct StageSettings
    {
        float upTransition, upStopbandDb, downTransition, downStopbandDb;
    };

    // Filter settings of 2x stage `stage` (0 is the stage at the base rate).
    // The first stage is the steepest; later ones run at higher rates and may
    // be gentler.
    static StageSettings stageSettings (int stage) noexcept;

    // An oversampler for 2^factorExponent (0..3); exponent 0 passes the signal
    // through. The framework needs at least one channel, so fewer count as one.
    // With wholeSampleLatency its round trip is made a whole number of samples
    // by a fractional delay after the down-sampling; without, it keeps the
    // filters' own delay, which may end in a half or a quarter sample.
    // Its latency is valid at once; it still needs prepare before processing.
    static std::unique_ptr<Oversampler> create (int numChannels, int factorExponent, bool wholeSampleLatency);

    // The input and the output stage's oversamplers of one factor, without
    // the fractional delay. Where their delays do not add up to whole
    // samples (factor 8: 64.25 each), the output stage's oversampled signal
    // waits the rest (4 samples at 8x, making 129); were that not a whole
    // number of oversampled samples, both would take the fractional delay.
    static void createPair (int numChannels, int factorExponent,
                            std::unique_ptr<Oversampler>& input, std::unique_ptr<Oversampler>& output);

    // Readies an oversampler for blocks of up to maxBlockSize samples and
    // clears it. The stages' channel count is fixed when they are built, so
    // an oversampler built for another channel count is built again here,
    // with the same factor, fractional or oversampled delay, and latency.
    // Allocates; call from prepareToPlay only.
    static void prepare (std::unique_ptr<Oversampler>& oversampler, int numChannels, int maxBlockSize);

    // What the dry path waits for an input and an output stage run in turn,
    // at the base rate: the pair's whole delay, split into the input stage's
    // share (its own delay, rounded down) and the output stage's (the rest).
    struct PairLatency
    {
        int input = 0, output = 0;
        int total() const noexcept { return input + output; }
    };

    static PairLatency latencyInSamples (const Oversampler& input, const Oversampler& output) noexcept;
};
