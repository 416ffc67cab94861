#include "dsp/HalfBandOversampler.h"
#include "dsp/OversamplerFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Framework = juce::dsp::Oversampling<double>;

    // The framework's own oversampler with the stages the factory builds.
    std::unique_ptr<Framework> frameworkTwin (int numChannels, int exponent, int maxBlockSize, bool wholeSampleLatency)
    {
        auto twin = std::make_unique<Framework> ((size_t) numChannels);
        twin->clearOversamplingStages();

        if (exponent == 0)
            twin->addDummyOversamplingStage();

        for (int stage = 0; stage < exponent; ++stage)
        {
            const auto s = OversamplerFactory::stageSettings (stage);
            twin->addOversamplingStage (Framework::filterHalfBandFIREquiripple, s.upTransition, s.upStopbandDb,
                                        s.downTransition, s.downStopbandDb);
        }

        twin->setUsingIntegerLatency (wholeSampleLatency);
        twin->initProcessing ((size_t) maxBlockSize);
        return twin;
    }
}

struct TwinCase { int exponent, numChannels, maxBlockSize; bool wholeSampleLatency; };

class HalfBandOversamplerTwin : public ::testing::TestWithParam<TwinCase> {};

// Same filters, same order of operations: the output must match the
// framework's bit for bit, at both rates, across uneven blocks and a reset,
// with its fractional delay and without.
TEST_P (HalfBandOversamplerTwin, MatchesTheFrameworkBitForBit)
{
    const auto p = GetParam();
    auto twin = frameworkTwin (p.numChannels, p.exponent, p.maxBlockSize, p.wholeSampleLatency);
    auto oversampler = OversamplerFactory::create (p.numChannels, p.exponent, p.wholeSampleLatency);
    OversamplerFactory::prepare (oversampler, p.numChannels, p.maxBlockSize);

    EXPECT_EQ (oversampler->getLatencyInSamples(), twin->getLatencyInSamples());
    EXPECT_EQ (oversampler->getOversamplingFactor(), twin->getOversamplingFactor());

    juce::Random random (11);
    juce::AudioBuffer<double> mine (p.numChannels, p.maxBlockSize), theirs (p.numChannels, p.maxBlockSize);

    for (int round = 0; round < 60; ++round)
    {
        if (round == 40)
        {
            oversampler->reset();
            twin->reset();
        }

        const auto n = 1 + random.nextInt (p.maxBlockSize);
        for (int ch = 0; ch < p.numChannels; ++ch)
            for (int i = 0; i < n; ++i)
            {
                const auto x = 2.0 * random.nextDouble() - 1.0;
                mine.setSample (ch, i, x);
                theirs.setSample (ch, i, x);
            }

        auto mineBlock = juce::dsp::AudioBlock<double> (mine).getSubBlock (0, (size_t) n);
        auto theirBlock = juce::dsp::AudioBlock<double> (theirs).getSubBlock (0, (size_t) n);
        auto mineUp = oversampler->processSamplesUp (mineBlock);
        auto theirUp = twin->processSamplesUp (theirBlock);

        ASSERT_EQ (mineUp.getNumSamples(), theirUp.getNumSamples());
        for (size_t ch = 0; ch < (size_t) p.numChannels; ++ch)
            for (size_t i = 0; i < mineUp.getNumSamples(); ++i)
            {
                ASSERT_EQ (mineUp.getSample ((int) ch, (int) i), theirUp.getSample ((int) ch, (int) i)) << "round " << round << " up sample " << i;

                // Something nonlinear in between, as the saturators are.
                mineUp.setSample ((int) ch, (int) i, std::tanh (2.0 * mineUp.getSample ((int) ch, (int) i)));
                theirUp.setSample ((int) ch, (int) i, std::tanh (2.0 * theirUp.getSample ((int) ch, (int) i)));
            }

        oversampler->processSamplesDown (mineBlock);
        twin->processSamplesDown (theirBlock);

        for (int ch = 0; ch < p.numChannels; ++ch)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (mine.getSample (ch, i), theirs.getSample (ch, i)) << "round " << round << " down sample " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (, HalfBandOversamplerTwin, ::testing::Values (
    TwinCase { 0, 2, 64, true }, TwinCase { 1, 2, 512, true }, TwinCase { 2, 1, 37, true }, TwinCase { 3, 2, 64, true },
    TwinCase { 3, 2, 512, true }, TwinCase { 2, 2, 512, false }, TwinCase { 3, 1, 37, false }));

TEST (HalfBandOversampler, ProcessingBeforeInitialisingGivesNothing)
{
    HalfBandOversampler oversampler (2);
    oversampler.addOversamplingStage (0.1f, -80.0f, 0.1f, -80.0f);

    juce::AudioBuffer<double> buffer (2, 16);
    buffer.clear();
    juce::dsp::AudioBlock<double> block (buffer);
    EXPECT_EQ (oversampler.processSamplesUp (block).getNumSamples(), 0u);
}

// A delay at the oversampled rate of `factor` samples is one base-rate sample:
// with it the output is the output without it, one sample later, bit for bit
// (a time shift of the down filter's input by whole base samples keeps every
// sum's terms). 4 samples at 2x, run in blocks of 1 (shorter than the delay
// at the oversampled rate) and longer, carries its history across all of
// them; a reset clears it with the filters.
TEST (HalfBandOversampler, OversampledDelayDelaysByItsLengthOverTheFactorAcrossAnyBlocks)
{
    constexpr int maxBlock = 64, length = 1000, shift = 2;
    auto plain = OversamplerFactory::create (2, 1, false);
    auto delayed = OversamplerFactory::create (2, 1, false);
    delayed->setOversampledDelay (4);
    OversamplerFactory::prepare (plain, 2, maxBlock);
    OversamplerFactory::prepare (delayed, 2, maxBlock);
    EXPECT_EQ (delayed->getLatencyInSamples(), plain->getLatencyInSamples() + shift);

    juce::AudioBuffer<double> input (2, length);
    juce::Random random (3);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            input.setSample (ch, i, random.nextDouble() * 2.0 - 1.0);

    auto run = [&] (HalfBandOversampler& oversampler)
    {
        juce::AudioBuffer<double> output (input);
        const int sizes[] = { 1, 3, 1, 1, 64, 2, 37, 1, 50 };
        for (int start = 0, k = 0; start < length; ++k)
        {
            const auto n = juce::jmin (sizes[k % 9], length - start);
            auto block = juce::dsp::AudioBlock<double> (output).getSubBlock ((size_t) start, (size_t) n);
            oversampler.processSamplesUp (block);
            oversampler.processSamplesDown (block);
            start += n;
        }
        return output;
    };

    const auto expected = run (*plain);
    const auto first = run (*delayed);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (first.getSample (ch, i), i < shift ? 0.0 : expected.getSample (ch, i - shift)) << "channel " << ch << ", sample " << i;

    delayed->reset();
    const auto again = run (*delayed);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            ASSERT_EQ (again.getSample (ch, i), first.getSample (ch, i)) << "after a reset, channel " << ch << ", sample " << i;
}
