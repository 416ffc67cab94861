#pragma once

#include "dsp/HalfBandOversampler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

// Builds and prepares the half-band oversamplers of the "Intel." and "HD"
// types: 2^exponent times, from half-band equiripple FIR stages, with
// whole-sample latency so that a plain delay line lines the dry signal up
// with the wet one.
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
    // Its latency is valid at once; it still needs prepare before processing.
    static std::unique_ptr<Oversampler> create (int numChannels, int factorExponent);

    // Readies an oversampler for blocks of up to maxBlockSize samples and
    // clears it. The stages' channel count is fixed when they are built, so
    // an oversampler built for another channel count is built again here.
    // Allocates; call from prepareToPlay only.
    static void prepare (std::unique_ptr<Oversampler>& oversampler, int numChannels, int maxBlockSize);

    // Whole-sample latency of an up/down round trip at the base rate.
    static int latencyInSamples (const Oversampler& oversampler) noexcept;
};
