#include "ChainRunner.h"

#include <random>

using namespace vorex::test;

namespace
{
    // Every compressor of the chain (main, clipper, brick-wall limiter) on
    // the exact gain law, as the chain computed it before the approximation.
    void useExactGainLaws (PluginProcessor& p)
    {
        for (auto* c : { p.compressor.get(), &p.clipperStage->firstStage, &p.clipperStage->secondStage,
                         &p.brickwallLimiter->firstStage, &p.brickwallLimiter->secondStage })
            c->gainLaw.setApproximation (false);
    }

    // Noise whose level sweeps from about -46 to +2 dBFS and back, so the
    // compressors cross their thresholds both ways.
    juce::AudioBuffer<float> sweepingNoise (unsigned seed)
    {
        auto input = noise (4, 12000, seed, 1.0f);
        for (int ch = 0; ch < input.getNumChannels(); ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                input.setSample (ch, i, input.getSample (ch, i)
                                          * juce::Decibels::decibelsToGain (-22.0f - 24.0f * std::cos (6.2831853f * (float) i / 12000.0f)));
        return input;
    }
}

using GainLawChain = ProcessorTest;

// The whole processor on random settings, with the approximated gain laws
// and with the exact ones: the outputs stay within 1e-5 of their peak
// (-100 dB), a margin over the laws' own bound (1e-5 dB of gain) for what
// the saturators and meters downstream make of it.
TEST_F (GainLawChain, ApproximatedGainLawsKeepTheSoundOnRandomSettings)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> uniform (0.0f, 1.0f);
    int differing = 0;

    for (int setting = 0; setting < 40; ++setting)
    {
        std::vector<float> values;
        for (int i = 0; i < 80; ++i)
            values.push_back (uniform (rng));

        const auto make = [&] (bool exact)
        {
            auto p = std::make_unique<PluginProcessor>();
            makeReproducible (*p, setting);
            int i = 0;
            for (auto* parameter : p->getParameters())
                parameter->setValueNotifyingHost (values[(size_t) i++ % values.size()]);

            // Listening to the key or to nothing would hide the compressors.
            for (auto* id : { &PluginProcessor::paramBypassButton, &PluginProcessor::paramListenButton })
                param (*p, *id).setValueNotifyingHost (0.0f);

            p->prepareToPlay (48000.0, 256);
            if (exact)
                useExactGainLaws (*p);
            return p;
        };

        auto approximated = make (false);
        auto exact = make (true);
        const auto input = sweepingNoise ((unsigned) setting);
        const auto expected = run (*exact, input, { 256 });
        const auto actual = run (*approximated, input, { 256 });

        double peak = 0.0;
        for (int ch = 0; ch < expected.getNumChannels(); ++ch)
            peak = juce::jmax (peak, (double) expected.getMagnitude (ch, 0, expected.getNumSamples()));

        const auto difference = largestDifference (expected, actual);
        EXPECT_LE (difference, 1.0e-5 * peak) << "setting " << setting;
        differing += difference > 0.0;
    }

    // The approximation is in use: the outputs are not all the same.
    EXPECT_GT (differing, 0);
}
