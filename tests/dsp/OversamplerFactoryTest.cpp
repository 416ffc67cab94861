#include "dsp/OversamplerFactory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using Oversampler = OversamplerFactory::Oversampler;

    // Up and down with nothing in between, in place.
    void roundTrip (Oversampler& oversampler, juce::AudioBuffer<double>& buffer)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
    }
}

TEST (OversamplerFactoryTest, StageSettingsRelaxTenDecibelsPerStage)
{
    struct Row { int stage; float upTransition, upStop, downTransition, downStop; };
    const Row rows[] = {
        { 0, 0.05f, -90.0f, 0.06f, -75.0f },
        { 1, 0.10f, -80.0f, 0.12f, -65.0f },
        { 2, 0.10f, -70.0f, 0.12f, -55.0f },
    };

    for (const auto& row : rows)
    {
        const auto s = OversamplerFactory::stageSettings (row.stage);
        EXPECT_FLOAT_EQ (s.upTransition, row.upTransition) << "stage " << row.stage;
        EXPECT_FLOAT_EQ (s.upStopbandDb, row.upStop) << "stage " << row.stage;
        EXPECT_FLOAT_EQ (s.downTransition, row.downTransition) << "stage " << row.stage;
        EXPECT_FLOAT_EQ (s.downStopbandDb, row.downStop) << "stage " << row.stage;
    }
}

struct LatencyCase
{
    int exponent;
    int latency;
};

class OversamplerLatencyTest : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (OversamplerLatencyTest, WholeSampleLatencyIsTheTrueDelay)
{
    const auto& p = GetParam();
    constexpr int blockSize = 256;
    auto oversampler = OversamplerFactory::create (2, p.exponent);
    OversamplerFactory::prepare (oversampler, 2, blockSize);

    EXPECT_EQ (oversampler->getOversamplingFactor(), (size_t) 1 << p.exponent);

    const auto reported = oversampler->getLatencyInSamples();
    EXPECT_NEAR (reported, std::round (reported), 1.0e-9);
    EXPECT_EQ (OversamplerFactory::latencyInSamples (*oversampler), p.latency);

    // A 1 kHz tone comes back as itself, delayed by exactly the latency.
    constexpr double omega = juce::MathConstants<double>::twoPi * 1000.0 / 48000.0;
    constexpr int length = 8 * blockSize;
    juce::AudioBuffer<double> output (2, length);
    juce::AudioBuffer<double> block (2, blockSize);

    for (int start = 0; start < length; start += blockSize)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                block.setSample (c, i, std::sin (omega * (start + i)));

        roundTrip (*oversampler, block);

        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, start, block, c, 0, blockSize);
    }

    double worst = 0.0;
    for (int c = 0; c < 2; ++c)
        for (int i = 4 * blockSize; i < length; ++i)
            worst = std::max (worst, std::abs (output.getSample (c, i) - std::sin (omega * (i - p.latency))));

    EXPECT_LT (worst, 2.0e-3);
}

INSTANTIATE_TEST_SUITE_P (
    Factors, OversamplerLatencyTest,
    ::testing::Values (LatencyCase { 0, 0 },
                       LatencyCase { 1, 49 },
                       LatencyCase { 2, 61 },
                       LatencyCase { 3, 65 }),
    [] (const auto& testInfo) { return "Times" + std::to_string (1 << testInfo.param.exponent); });

TEST (OversamplerFactoryTest, PrepareRebuildsForAnotherChannelCountKeepingTheFactor)
{
    auto oversampler = OversamplerFactory::create (1, 2);
    const auto latency = OversamplerFactory::latencyInSamples (*oversampler);

    OversamplerFactory::prepare (oversampler, 2, 128);
    ASSERT_NE (oversampler, nullptr);
    EXPECT_EQ (oversampler->numChannels, 2u);
    EXPECT_EQ (oversampler->getOversamplingFactor(), 4u);
    EXPECT_EQ (OversamplerFactory::latencyInSamples (*oversampler), latency);

    // Both channels now run: the upsampled block has both, four times as long.
    juce::AudioBuffer<double> buffer (2, 128);
    buffer.clear();
    juce::dsp::AudioBlock<double> block (buffer);
    auto up = oversampler->processSamplesUp (block);
    EXPECT_EQ (up.getNumChannels(), 2u);
    EXPECT_EQ (up.getNumSamples(), 4u * 128u);
}

TEST (OversamplerFactoryTest, NoChannelsBuildsOneSoTheFrameworkHasSomethingToRun)
{
    auto oversampler = OversamplerFactory::create (0, 1);
    EXPECT_EQ (oversampler->numChannels, 1u);

    OversamplerFactory::prepare (oversampler, 0, 64);
    EXPECT_EQ (oversampler->numChannels, 1u);
    EXPECT_EQ (oversampler->getOversamplingFactor(), 2u);
}
