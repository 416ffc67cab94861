#include "dsp/OversamplerFactory.h"

#include <cmath>

OversamplerFactory::StageSettings OversamplerFactory::stageSettings (int stage) noexcept
{
    if (stage <= 0)
        return { 0.05f, -90.0f, 0.06f, -75.0f };

    const auto s = (float) stage;
    return { 0.10f, -90.0f + 10.0f * s, 0.12f, -75.0f + 10.0f * s };
}

std::unique_ptr<OversamplerFactory::Oversampler> OversamplerFactory::create (int numChannels, int factorExponent,
                                                                             bool wholeSampleLatency)
{
    auto oversampler = std::make_unique<Oversampler> ((size_t) juce::jmax (1, numChannels));
    oversampler->clearOversamplingStages();

    const auto exponent = juce::jlimit (0, numFactorExponents - 1, factorExponent);

    if (exponent == 0)
        oversampler->addDummyOversamplingStage();

    for (int stage = 0; stage < exponent; ++stage)
    {
        const auto settings = stageSettings (stage);
        oversampler->addOversamplingStage (settings.upTransition, settings.upStopbandDb,
                                           settings.downTransition, settings.downStopbandDb);
    }

    oversampler->setUsingIntegerLatency (wholeSampleLatency);

    // The framework settles its whole-sample compensation only when it is
    // readied; do it now so the latency is right even before prepare.
    oversampler->initProcessing (1);
    return oversampler;
}

void OversamplerFactory::createPair (int numChannels, int factorExponent,
                                     std::unique_ptr<Oversampler>& input, std::unique_ptr<Oversampler>& output)
{
    input = create (numChannels, factorExponent, false);
    output = create (numChannels, factorExponent, false);

    // The filters' delays are sums of halves and quarters, exact in a double.
    // What the pair lacks of a whole sample the output stage waits at its
    // own rate (8x: 64.25 each, half a sample short, 4 samples at 8x); the
    // input stage's delay, the key's lead at the compressor, stays its
    // filters' own.
    const auto sum = input->getLatencyInSamples() + output->getLatencyInSamples();
    const auto pad = (std::ceil (sum) - sum) * (double) output->getOversamplingFactor();

    if (pad == std::floor (pad) && pad <= Oversampler::maxOversampledDelay)
    {
        output->setOversampledDelay ((int) pad);
    }
    else
    {
        input = create (numChannels, factorExponent, true);
        output = create (numChannels, factorExponent, true);
    }
}

void OversamplerFactory::prepare (std::unique_ptr<Oversampler>& oversampler, int numChannels, int maxBlockSize)
{
    const auto wanted = (size_t) juce::jmax (1, numChannels);

    if (oversampler == nullptr || oversampler->numChannels != wanted)
    {
        const auto factor = oversampler != nullptr ? oversampler->getOversamplingFactor() : 1u;
        const auto whole = oversampler == nullptr || oversampler->isUsingIntegerLatency();
        const auto pad = oversampler != nullptr ? oversampler->getOversampledDelay() : 0;
        int exponent = 0;

        while (exponent < numFactorExponents - 1 && ((size_t) 1 << exponent) < factor)
            ++exponent;

        oversampler = create ((int) wanted, exponent, whole);
        oversampler->setOversampledDelay (pad);
    }

    oversampler->initProcessing ((size_t) juce::jmax (1, maxBlockSize));
    oversampler->reset();
}

OversamplerFactory::PairLatency OversamplerFactory::latencyInSamples (const Oversampler& input, const Oversampler& output) noexcept
{
    // A compensated delay is whole, but as a sum of fractions: rounding (not
    // truncating) keeps 64.9999... from becoming 64.
    const auto in = input.getLatencyInSamples();
    const auto total = (int) std::lround (in + output.getLatencyInSamples());
    const auto inputShare = juce::jlimit (0, total, (int) std::floor (in + 1.0e-6));
    return { inputShare, total - inputShare };
}
