#include "dsp/OversamplerFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>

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

// Built with the fractional delay, one oversampler's round trip is a whole
// number of samples, and that is its delay at low frequencies.
TEST_P (OversamplerLatencyTest, WholeSampleLatencyIsTheDelayAtLowFrequencies)
{
    const auto& p = GetParam();
    constexpr int blockSize = 256;
    auto oversampler = OversamplerFactory::create (2, p.exponent, true);
    OversamplerFactory::prepare (oversampler, 2, blockSize);

    EXPECT_EQ (oversampler->getOversamplingFactor(), (size_t) 1 << p.exponent);

    const auto reported = oversampler->getLatencyInSamples();
    EXPECT_NEAR (reported, p.latency, 1.0e-9);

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

//==============================================================================
struct PairCase
{
    int exponent;
    int input, output;        // the dry path's two delays
    int outputPad;            // the output stage's delay at its oversampled rate
};

class OversamplerPairTest : public ::testing::TestWithParam<PairCase> {};

// The input and the output stage run one after the other. The pair is built
// without the fractional delay; where the filters' delays fall short of a
// whole sample (8x: 64.25 samples a stage) the output stage waits the rest at
// its oversampled rate. Linear phase either way: the impulse peaks on the
// total, and every frequency up to the band edge is delayed by exactly it.
TEST_P (OversamplerPairTest, DelayOfTheStagesInTurnIsTheWholeLatency)
{
    const auto& p = GetParam();
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256, length = 8 * blockSize, at = 100;

    std::unique_ptr<OversamplerFactory::Oversampler> input, output;
    OversamplerFactory::createPair (2, p.exponent, input, output);
    OversamplerFactory::prepare (input, 2, blockSize);
    OversamplerFactory::prepare (output, 2, blockSize);

    EXPECT_FALSE (input->isUsingIntegerLatency());
    EXPECT_FALSE (output->isUsingIntegerLatency());
    EXPECT_EQ (input->getOversampledDelay(), 0);
    EXPECT_EQ (output->getOversampledDelay(), p.outputPad);

    const auto latency = OversamplerFactory::latencyInSamples (*input, *output);
    EXPECT_EQ (latency.input, p.input);
    EXPECT_EQ (latency.output, p.output);
    const auto total = latency.total();

    // The pair's impulse response, in blocks, on both channels.
    juce::AudioBuffer<double> response (2, length), block (2, blockSize);
    for (int start = 0; start < length; start += blockSize)
    {
        block.clear();
        if (at >= start && at < start + blockSize)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, at - start, 1.0);

        roundTrip (*input, block);
        roundTrip (*output, block);
        response.copyFrom (0, start, block, 0, 0, blockSize);
        response.copyFrom (1, start, block, 1, 0, blockSize);
    }

    const auto* h = response.getReadPointer (0);
    const auto peak = (int) (std::max_element (h, h + length, [] (double a, double b) { return std::abs (a) < std::abs (b); }) - h);
    EXPECT_EQ (peak - at, total);

    // Phase delay at f, taken around the total so that it needs no unwrapping.
    auto delayAt = [&] (double f)
    {
        const auto w = juce::MathConstants<double>::twoPi * f / rate;
        std::complex<double> sum;
        for (int i = 0; i < length; ++i)
            sum += h[i] * std::polar (1.0, -w * (i - at - total));
        return total - std::arg (sum) / w;
    };

    for (const auto f : { 100.0, 1000.0, 5000.0, 10000.0, 15000.0, 20000.0 })
        EXPECT_NEAR (delayAt (f), total, 0.001) << f << " Hz";

    EXPECT_EQ (response.getSample (1, at + total), response.getSample (0, at + total));
}

INSTANTIATE_TEST_SUITE_P (
    Factors, OversamplerPairTest,
    ::testing::Values (PairCase { 0, 0, 0, 0 },
                       PairCase { 1, 49, 49, 0 },
                       PairCase { 2, 59, 60, 0 },
                       PairCase { 3, 64, 65, 4 }),
    [] (const auto& testInfo) { return "Times" + std::to_string (1 << testInfo.param.exponent); });

TEST (OversamplerFactoryTest, PrepareRebuildsForAnotherChannelCountKeepingTheFactorAndLatency)
{
    for (const auto whole : { false, true })
    {
        auto oversampler = OversamplerFactory::create (1, 2, whole);
        const auto latency = oversampler->getLatencyInSamples();

        OversamplerFactory::prepare (oversampler, 2, 128);
        ASSERT_NE (oversampler, nullptr);
        EXPECT_EQ (oversampler->numChannels, 2u);
        EXPECT_EQ (oversampler->getOversamplingFactor(), 4u);
        EXPECT_EQ (oversampler->isUsingIntegerLatency(), whole);
        EXPECT_EQ (oversampler->getLatencyInSamples(), latency);
    }

    // The 8x pair's output stage keeps its oversampled delay.
    std::unique_ptr<OversamplerFactory::Oversampler> input, output;
    OversamplerFactory::createPair (1, 3, input, output);
    OversamplerFactory::prepare (output, 2, 128);
    EXPECT_EQ (output->numChannels, 2u);
    EXPECT_EQ (output->getOversampledDelay(), 4);
    EXPECT_EQ (output->getLatencyInSamples(), 64.75);

    auto oversampler = OversamplerFactory::create (1, 2, false);
    OversamplerFactory::prepare (oversampler, 2, 128);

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
    auto oversampler = OversamplerFactory::create (0, 1, true);
    EXPECT_EQ (oversampler->numChannels, 1u);

    OversamplerFactory::prepare (oversampler, 0, 64);
    EXPECT_EQ (oversampler->numChannels, 1u);
    EXPECT_EQ (oversampler->getOversamplingFactor(), 2u);
}
