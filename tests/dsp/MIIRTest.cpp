/*
 * Tests MIIR by checking its coefficients and responses and comparing its processing against
 * reference runs. `makeFilter` sets the public `frequency`, `Q` and `gainFactor` fields before
 * `prepare`, and the tests read `coefficients` right after it. Response and coefficient tests
 * check the magnitude per type, exact designs, the 2 Hz floor and the hold at 49% of the rate.
 * Stability tests run a wide grid of settings. Processing tests require bit-for-bit equality with
 * juce::dsp::IIR::Filter, with separate runs, and with one whole block for `process`,
 * `processPair`, `processFourInto` and `processInSeries`, across bypass, block splits, channel
 * counts and denormal-range signals.
 */
#include "dsp/MIIR.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    juce::dsp::ProcessSpec specFor (double sampleRate, int numChannels, int blockSize = 512)
    {
        return { sampleRate, (juce::uint32) blockSize, (juce::uint32) numChannels };
    }

    // The fields must be set before prepare, because the tests read the coefficients right after
    // it.
    std::unique_ptr<MIIR> makeFilter (int type, float frequency, float q, float gain, double sampleRate, int numChannels = 1)
    {
        auto filter = std::make_unique<MIIR> (type);
        filter->frequency = frequency;
        filter->Q = q;
        filter->gainFactor = gain;
        filter->prepare (specFor (sampleRate, numChannels));
        return filter;
    }

    // Copies the coefficient array so that two states can be compared with `==` after the filter
    // changes. For a biquad, entries 3 and 4 are the feedback terms a1 and a2.
    std::vector<double> rawCoefficients (const MIIR& filter)
    {
        const auto& c = filter.coefficients->coefficients;
        return { c.begin(), c.end() };
    }

    // Seeded, so every run and every copy made from the same seed sees identical samples.
    juce::AudioBuffer<double> noise (int numChannels, int numSamples, unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> dist (-1.0, 1.0);
        juce::AudioBuffer<double> buffer (numChannels, numSamples);

        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, dist (rng));

        return buffer;
    }

    // Exact equality. An ASSERT here returns only from this helper, so the calling test goes on to
    // its next checks.
    void expectSameSamples (const juce::AudioBuffer<double>& a, const juce::AudioBuffer<double>& b)
    {
        ASSERT_EQ (a.getNumChannels(), b.getNumChannels());
        ASSERT_EQ (a.getNumSamples(), b.getNumSamples());

        for (int c = 0; c < a.getNumChannels(); ++c)
            for (int i = 0; i < a.getNumSamples(); ++i)
                ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << "channel " << c << " sample " << i;
    }
}

//==============================================================================
struct ResponseCase
{
    const char* name;
    int type;
    float frequency, q, gain;
    double atCentre, atDC, atNyquist;
    // The default is tight, because most expected magnitudes follow exactly from the design.
    double relativeTolerance = 1.0e-9;
};

class MIIRResponseTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P (MIIRResponseTest, MagnitudeAtCentreDCAndNyquist)
{
    const auto& p = GetParam();
    constexpr double fs = 48000.0;
    auto filter = makeFilter (p.type, p.frequency, p.q, p.gain, fs);

    // Floored at 1e-12 so that expected zeros, such as band-pass ends and high-pass DC, get an
    // absolute tolerance instead of none.
    const auto tolerance = [&p] (double expected) { return std::max (p.relativeTolerance * expected, 1.0e-12); };

    // Measured at f0, at DC and at Nyquist, using the filter's own coefficient object.
    EXPECT_NEAR (filter->coefficients->getMagnitudeForFrequency (p.frequency, fs), p.atCentre, tolerance (p.atCentre));
    EXPECT_NEAR (filter->coefficients->getMagnitudeForFrequency (0.0, fs), p.atDC, tolerance (p.atDC));
    EXPECT_NEAR (filter->coefficients->getMagnitudeForFrequency (fs / 2.0, fs), p.atNyquist, tolerance (p.atNyquist));
}

// The settings are single precision, so the expected gains are too.
constexpr double g2_2 = 2.2f, g1_2 = 1.2f, g0_4 = 0.4f, q0_707 = 0.707f;

// Each case is named by its `name` field. LowShelfGainZero expects sqrt(1e-15) at f0 because a
// gain of 0 acts as 1e-15 and the shelf is half its decibel gain there.
INSTANTIATE_TEST_SUITE_P (
    Types, MIIRResponseTest,
    ::testing::Values (
        // Shelves: half the decibel gain at f0, the full gain on their side.
        ResponseCase { "LowShelfBoost",     MIIR::lowShelf,  1000.0f, 0.907f, 4.0f,  2.0, 4.0, 1.0 },
        ResponseCase { "LowShelfCut",       MIIR::lowShelf,  250.0f,  0.707f, 0.25f, 0.5, 0.25, 1.0 },
        ResponseCase { "LowShelfGainZero",  MIIR::lowShelf,  1000.0f, 0.707f, 0.0f,  std::sqrt (1.0e-15), 1.0e-15, 1.0 },
        ResponseCase { "HighShelfBoost",    MIIR::highShelf, 5000.0f, 0.707f, 2.2f,  std::sqrt (g2_2), 1.0, g2_2 },
        // Peak: the full gain at f0, unity far away.
        ResponseCase { "PeakBoost",         MIIR::peak,      1000.0f, 4.004f, 1.2f,  g1_2, 1.0, 1.0 },
        ResponseCase { "PeakCut",           MIIR::peak,      1000.0f, 2.002f, 0.4f,  g0_4, 1.0, 1.0 },
        ResponseCase { "PeakUnity",         MIIR::peak,      3000.0f, 0.85f,  1.0f,  1.0, 1.0, 1.0 },
        // Gain 0 acts as 1e-15; a0 is then about 1e7 times the DC sum, so
        // rounding leaves about 2e-8 on the unity far from f0.
        ResponseCase { "PeakGainZero",      MIIR::peak,      1000.0f, 1.0f,   0.0f,  1.0e-15, 1.0, 1.0, 1.0e-6 },
        // Band-pass: unity at f0, nothing at the ends.
        ResponseCase { "BandPass",          MIIR::bandPass,  1000.0f, 0.4f,   1.0f,  1.0, 0.0, 0.0 },
        // Second-order low- and high-pass: |H(f0)| = Q.
        ResponseCase { "LowPass",           MIIR::lowPass,   2000.0f, 0.707f, 1.0f,  q0_707, 1.0, 0.0 },
        ResponseCase { "HighPass",          MIIR::highPass,  100.0f,  0.5f,   1.0f,  0.5, 0.0, 1.0 },
        ResponseCase { "FirstOrderHighPass", MIIR::firstOrderHighPass, 500.0f, 1.0f, 1.0f, std::sqrt (0.5), 0.0, 1.0 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

//==============================================================================
TEST (MIIRCoefficientsTest, HighPassMatchesTheBilinearDesign)
{
    // fs 48000, f 1000, Q 0.5: n = tan(pi / 48), c = 1 / (1 + 2n + n^2).
    auto filter = makeFilter (MIIR::highPass, 1000.0f, 0.5f, 1.0f, 48000.0);
    // Expected values: n = 0.0655434, so c = 0.8807602. b0 = b2 = c and b1 = -2c. a1 = 2c(n^2 - 1)
    // = -1.7539529, and a2 = c(1 - 2n + n^2) = 0.7690877.
    const auto c = rawCoefficients (*filter);

    ASSERT_EQ (c.size(), 5u);
    EXPECT_NEAR (c[0], 0.8807601606572, 1.0e-12);
    EXPECT_NEAR (c[1], -1.7615203213144, 1.0e-12);
    EXPECT_NEAR (c[2], 0.8807601606572, 1.0e-12);
    EXPECT_NEAR (c[3], -1.7539529259855136, 1.0e-12);
    EXPECT_NEAR (c[4], 0.7690877166432863, 1.0e-12);
}

// At unity gain the numerator equals the denominator, so b0 is 1 and b1, b2 match a1, a2 at every
// frequency and Q.
TEST (MIIRCoefficientsTest, PeakAtUnityGainIsTransparentForAnySetting)
{
    for (float f : { 20.0f, 1000.0f, 15000.0f })
        for (float q : { 0.3f, 1.0f, 8.0f })
        {
            auto filter = makeFilter (MIIR::peak, f, q, 1.0f, 44100.0);
            const auto c = rawCoefficients (*filter);
            EXPECT_NEAR (c[0], 1.0, 1.0e-15);
            EXPECT_NEAR (c[1], c[3], 1.0e-15);
            EXPECT_NEAR (c[2], c[4], 1.0e-15);
        }
}

// Identical coefficients at 1 Hz and 2 Hz show that lower frequencies are raised to 2 Hz.
TEST (MIIRCoefficientsTest, ShelvesAndPeakNeverGoBelowTwoHertz)
{
    for (int type : { (int) MIIR::lowShelf, (int) MIIR::highShelf, (int) MIIR::peak })
    {
        auto atOne = makeFilter (type, 1.0f, 0.7f, 2.0f, 48000.0);
        auto atTwo = makeFilter (type, 2.0f, 0.7f, 2.0f, 48000.0);
        EXPECT_EQ (rawCoefficients (*atOne), rawCoefficients (*atTwo)) << "type " << type;
    }
}

// An unknown type (9) and a rate of 0 must each leave the earlier coefficients in place, even with
// a new frequency set.
TEST (MIIRCoefficientsTest, UnknownTypeOrRateKeepsThePreviousCoefficients)
{
    auto filter = makeFilter (MIIR::peak, 1000.0f, 1.0f, 2.0f, 48000.0);
    const auto before = rawCoefficients (*filter);

    filter->type = 9;
    filter->frequency = 5000.0f;
    filter->updateCoefficients (48000.0);
    EXPECT_EQ (rawCoefficients (*filter), before);

    filter->type = MIIR::peak;
    filter->updateCoefficients (0.0);
    EXPECT_EQ (rawCoefficients (*filter), before);
}

TEST (MIIRCoefficientsTest, UpdatesInPlaceAndReachesEveryChannelAtOnce)
{
    auto filter = makeFilter (MIIR::lowPass, 100.0f, 0.707f, 1.0f, 48000.0, 2);
    // The pointer is taken once. Every later update must write into this same array, so the
    // filters that share it see the change at once.
    const auto* storage = filter->coefficients->getRawCoefficients();

    // Every type, including the first-order one, reuses the same storage.
    for (int type = 0; type <= 6; ++type)
    {
        filter->type = type;
        filter->updateCoefficients (48000.0);
        EXPECT_EQ (filter->coefficients->getRawCoefficients(), storage) << "type " << type;
    }

    // A 10 kHz sine passes a 15 kHz low-pass nearly untouched on both channels.
    filter->type = MIIR::lowPass;
    filter->frequency = 15000.0f;
    filter->updateCoefficients (48000.0);

    juce::AudioBuffer<double> buffer (2, 4800);
    for (int i = 0; i < buffer.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            buffer.setSample (c, i, std::sin (juce::MathConstants<double>::twoPi * 10000.0 * i / 48000.0));

    // A single call on two channels. Both channels must take the 15 kHz coefficients written in
    // place above.
    filter->process (buffer);

    const auto expected = filter->coefficients->getMagnitudeForFrequency (10000.0, 48000.0);
    // Only the second half is measured, after the start-up transient. A unit sine's peak then
    // approximates the magnitude response at 10 kHz.
    for (int c = 0; c < 2; ++c)
        EXPECT_NEAR (buffer.getMagnitude (c, 2400, 2400), expected, 1.0e-3) << "channel " << c;
}

//==============================================================================
namespace
{
    // Poles of 1 + a1 z^-1 + a2 z^-2 inside the unit circle.
    bool polesInsideUnitCircle (const MIIR& filter)
    {
        const auto c = rawCoefficients (filter);
        const auto a1 = c[3], a2 = c[4];
        // These are the stability conditions for a second-order denominator: |a2| < 1 and |a1| < 1
        // + a2. Non-finite terms count as unstable.
        return std::isfinite (a1) && std::isfinite (a2) && std::abs (a2) < 1.0 && std::abs (a1) < 1.0 + a2;
    }

    // Feeds noise for a while, then silence; a stable filter rings out.
    bool ringsOut (MIIR& filter)
    {
        // 8192 noise samples followed by four seconds of silence at 48 kHz. The last 1024 samples
        // must fall below 1e-6.
        auto buffer = noise (1, 8192, 7);
        filter.process (buffer);

        if (! std::isfinite (buffer.getMagnitude (0, 0, buffer.getNumSamples())))
            return false;

        juce::AudioBuffer<double> silence (1, 48000 * 4);
        silence.clear();
        filter.process (silence);
        return silence.getMagnitude (0, silence.getNumSamples() - 1024, 1024) < 1.0e-6;
    }
}

// 20 kHz is above Nyquist at 32 kHz (16 kHz) and just under it at 44.1 kHz (22.05 kHz).
TEST (MIIRStabilityTest, EveryTypeAtTwentyKilohertzAtLowRates)
{
    for (double fs : { 32000.0, 44100.0 })
        for (int type = 0; type <= 6; ++type)
        {
            auto filter = makeFilter (type, 20000.0f, 0.707f, 2.0f, fs);
            EXPECT_TRUE (polesInsideUnitCircle (*filter)) << "type " << type << " at " << fs;
            EXPECT_TRUE (ringsOut (*filter)) << "type " << type << " at " << fs;
        }
}

TEST (MIIRStabilityTest, FrequencyIsHeldAtFortyNinePercentOfTheRate)
{
    for (int type = 0; type <= 6; ++type)
    {
        auto tooHigh = makeFilter (type, 20000.0f, 0.707f, 2.0f, 32000.0);
        // 0.49 × 32000 = 15680 Hz. The requested 20 kHz must give the same coefficients as this
        // value, up to the float rounding in computing it.
        auto atLimit = makeFilter (type, 0.49f * 32000.0f, 0.707f, 2.0f, 32000.0);
        const auto a = rawCoefficients (*tooHigh), b = rawCoefficients (*atLimit);

        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], b[i], 1.0e-9) << "type " << type << " coefficient " << i;
    }
}

TEST (MIIRStabilityTest, NoSettingAtAnySupportedRateIsUnstable)
{
    const double rates[] = { 32000.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
    // Includes negative and zero frequencies and Qs, and frequencies far above any rate, so the
    // clamps decide most of the grid.
    const float frequencies[] = { -100.0f, 0.0f, 0.5f, 20.0f, 15000.0f, 24000.0f, 96000.0f, 1.0e6f };
    const float qs[] = { -1.0f, 0.0f, 1.0e-6f, 0.34f, 4.6f, 50.0f };
    // The EQ's gains, with the drift's jitter on both ends.
    const float gains[] = { 0.34f, 1.0f, 2.53f };

    for (double fs : rates)
        for (int type = 0; type <= 6; ++type)
            for (float f : frequencies)
                for (float q : qs)
                    for (float g : gains)
                    {
                        auto filter = makeFilter (type, f, q, g, fs);
                        // 7 rates × 7 types × 8 frequencies × 6 Qs × 3 gains gives 7056 filters.
                        // The test stops at the first unstable one.
                        ASSERT_TRUE (polesInsideUnitCircle (*filter))
                            << "type " << type << " fs " << fs << " f " << f << " Q " << q << " gain " << g;
                    }
}

TEST (MIIRStabilityTest, GainOfZeroOrBelowStaysFiniteAndStable)
{
    // Gain 0 acts as 1e-15. (At the 2 Hz floor the high shelf's poles then sit
    // within rounding of z = 1, so the grid starts at 10 Hz.)
    for (double fs : { 32000.0, 48000.0, 192000.0 })
        for (int type : { (int) MIIR::lowShelf, (int) MIIR::highShelf, (int) MIIR::peak })
            for (float f : { 10.0f, 1000.0f, 20000.0f })
                for (float g : { -1.0f, 0.0f })
                {
                    // Gains of -1 and 0 must not produce non-finite or unstable coefficients at
                    // any of these rates.
                    auto filter = makeFilter (type, f, 0.707f, g, fs);
                    ASSERT_TRUE (polesInsideUnitCircle (*filter)) << "type " << type << " fs " << fs << " f " << f << " gain " << g;

                    for (auto c : rawCoefficients (*filter))
                        ASSERT_TRUE (std::isfinite (c));
                }
}

//==============================================================================
TEST (MIIRProcessingTest, RepreparingForMoreChannelsStartsEveryChannelCleared)
{
    // Channel 0 carries state from the noise before it is re-prepared for two channels. Both
    // channels' impulse responses must match a fresh filter, so no earlier state survives.
    auto filter = makeFilter (MIIR::peak, 1000.0f, 2.0f, 3.0f, 48000.0, 1);
    auto warmUp = noise (1, 256, 3);
    filter->process (warmUp);

    filter->prepare (specFor (48000.0, 2));
    EXPECT_EQ (filter->getNumPreparedChannels(), 2);

    auto fresh = makeFilter (MIIR::peak, 1000.0f, 2.0f, 3.0f, 48000.0, 1);
    juce::AudioBuffer<double> expected (1, 64);
    expected.clear();
    expected.setSample (0, 0, 1.0);
    fresh->process (expected);

    juce::AudioBuffer<double> impulses (2, 64);
    impulses.clear();
    impulses.setSample (0, 0, 1.0);
    impulses.setSample (1, 0, 1.0);
    filter->process (impulses);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (impulses.getSample (c, i), expected.getSample (0, i)) << "channel " << c << " sample " << i;
}

TEST (MIIRProcessingTest, ChannelsBeyondThePreparedCountAreLeftAlone)
{
    // Prepared for one channel but given two: channel 1 must come back unchanged. Sample 10 on
    // channel 0 must differ, which shows processing did happen.
    auto filter = makeFilter (MIIR::highPass, 1000.0f, 0.5f, 1.0f, 48000.0, 1);
    auto buffer = noise (2, 256, 11);
    const auto original = buffer;

    filter->process (buffer);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (buffer.getSample (1, i), original.getSample (1, i));

    EXPECT_NE (buffer.getSample (0, 10), original.getSample (0, 10));
}

TEST (MIIRProcessingTest, BypassLeavesTheBufferButKeepsTheStateRunning)
{
    auto bypassed = makeFilter (MIIR::peak, 800.0f, 1.5f, 4.0f, 48000.0, 2);
    auto reference = makeFilter (MIIR::peak, 800.0f, 1.5f, 4.0f, 48000.0, 2);

    auto first = noise (2, 300, 5);
    const auto untouched = first;
    auto referenceFirst = first;

    // A bypassed filter leaves the buffer as it was, but its state must advance like the
    // reference. The second block checks this.
    bypassed->bypass = true;
    bypassed->process (first);
    reference->process (referenceFirst);
    expectSameSamples (first, untouched);

    // Un-bypassed, it continues exactly where a never-bypassed filter is.
    auto second = noise (2, 300, 6);
    auto referenceSecond = second;
    bypassed->bypass = false;
    bypassed->process (second);
    reference->process (referenceSecond);
    expectSameSamples (second, referenceSecond);
}

TEST (MIIRProcessingTest, OneBlockEqualsManySmallerBlocks)
{
    auto whole = makeFilter (MIIR::lowShelf, 120.0f, 0.907f, 2.2f, 44100.0, 2);
    auto split = makeFilter (MIIR::lowShelf, 120.0f, 0.907f, 2.2f, 44100.0, 2);

    auto signal = noise (2, 4000, 21);
    auto expected = signal;
    whole->process (expected);

    std::mt19937 rng (99);
    std::uniform_int_distribution<int> sizes (1, 300);
    juce::AudioBuffer<double> result (2, signal.getNumSamples());

    for (int start = 0; start < signal.getNumSamples();)
    {
        // Blocks of 1 to 300 samples, cut at the end so that they cover the 4000 samples exactly.
        const auto n = std::min (sizes (rng), signal.getNumSamples() - start);
        juce::AudioBuffer<double> block (2, n);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, signal, c, start, n);

        split->process (block);

        for (int c = 0; c < 2; ++c)
            result.copyFrom (c, start, block, c, 0, n);

        start += n;
    }

    expectSameSamples (result, expected);
}

TEST (MIIRProcessingTest, EveryChannelMatchesTheFrameworkFilterBitForBit)
{
    // Channels run in pairs; an odd one runs alone. Each must give exactly
    // what the framework's own filter gives, across blocks, bypass and
    // coefficient changes.
    for (int numChannels : { 1, 2, 3 })
    {
        // One, two and three channels cover a pair, a lone channel, and a pair plus a lone
        // channel.
        auto filter = makeFilter (MIIR::bandPass, 900.0f, 0.4f, 1.0f, 48000.0, numChannels);
        std::vector<std::unique_ptr<juce::dsp::IIR::Filter<double>>> references;
        for (int c = 0; c < numChannels; ++c)
            references.push_back (std::make_unique<juce::dsp::IIR::Filter<double>> (filter->coefficients));

        for (int round = 0; round < 12; ++round)
        {
            // Rounds 2, 6 and 10 are bypassed. Rounds 1, 4, 7 and 10 get new coefficients: the
            // high shelf on even rounds and the peak on odd ones.
            filter->bypass = round % 4 == 2;
            if (round % 3 == 1)
            {
                filter->type = round % 2 == 0 ? MIIR::highShelf : MIIR::peak;
                filter->frequency = 200.0f * (float) (round + 1);
                filter->gainFactor = 0.5f + 0.25f * (float) round;
                filter->updateCoefficients (48000.0);
            }

            // Quiet rounds let the states decay into the range flushed to zero.
            auto signal = noise (numChannels, 37 + 50 * round, (unsigned) (100 + round));
            // Rounds 4 and 9 are scaled by 1e-9.
            if (round % 5 == 4)
                signal.applyGain (1.0e-9);
            auto expected = signal;

            filter->process (signal);

            for (int c = 0; c < numChannels; ++c)
            {
                // Wraps one channel as a single-channel block, filtered in place by that channel's
                // reference.
                juce::dsp::AudioBlock<double> block (expected.getArrayOfWritePointers() + c, 1, (size_t) expected.getNumSamples());
                juce::dsp::ProcessContextReplacing<double> context (block);
                // Mirrors the filter's bypass flag, so both sides handle the bypassed rounds in
                // the same way.
                context.isBypassed = filter->bypass;
                references[(size_t) c]->process (context);
            }

            SCOPED_TRACE ("channels " + std::to_string (numChannels) + " round " + std::to_string (round));
            expectSameSamples (signal, expected);
        }
    }
}

TEST (MIIRProcessingTest, FiltersProcessedAsAPairMatchTheirSeparateRuns)
{
    // Two stereo filters share one loop; other channel counts fall back to
    // one filter after the other. Both must equal separate runs exactly.
    struct Case { int firstChannels, secondChannels; bool secondBypassed; };
    // Matched stereo filters, stereo with the second bypassed, and mismatched counts (1/2 and 3/2)
    // that take the one-after-the-other route.
    const Case cases[] = { { 2, 2, false }, { 2, 2, true }, { 1, 2, false }, { 3, 2, false } };

    for (const auto& c : cases)
    {
        auto first = makeFilter (MIIR::bandPass, 300.0f, 0.4f, 1.0f, 48000.0, c.firstChannels);
        auto second = makeFilter (MIIR::highShelf, 6000.0f, 0.707f, 3.0f, 48000.0, c.secondChannels);
        auto firstAlone = makeFilter (MIIR::bandPass, 300.0f, 0.4f, 1.0f, 48000.0, c.firstChannels);
        auto secondAlone = makeFilter (MIIR::highShelf, 6000.0f, 0.707f, 3.0f, 48000.0, c.secondChannels);
        // Bypass is set the same on the filter and its separate copy, so any difference comes from
        // the combined loop alone.
        second->bypass = secondAlone->bypass = c.secondBypassed;

        for (int round = 0; round < 4; ++round)
        {
            auto a = noise (c.firstChannels, 129, (unsigned) (7 + round));
            auto b = noise (c.secondChannels, 129, (unsigned) (70 + round));
            auto expectedA = a, expectedB = b;

            // `a` goes through `first` and `b` through `second` in one call.
            MIIR::processPair (*first, a, *second, b);
            firstAlone->process (expectedA);
            secondAlone->process (expectedB);

            SCOPED_TRACE ("channels " + std::to_string (c.firstChannels) + "/" + std::to_string (c.secondChannels) + " round " + std::to_string (round));
            expectSameSamples (a, expectedA);
            expectSameSamples (b, expectedB);
        }
    }
}

TEST (MIIRProcessingTest, FourFiltersIntoTheirOwnBuffersMatchCopiesProcessedOneByOne)
{
    // Eight channels in vector lanes, four samples at a time when each pair
    // of filters reads one signal, one at a time when all four read their
    // own; one bypassed filter, and a mono source that sends all four the
    // long way round. Each must equal a copy of each source run through its
    // filter, bit for bit, block after block.
    struct Case { int thirdChannels; bool secondBypassed; bool ownSources; };
    const Case cases[] = { { 2, false, false }, { 2, true, false }, { 1, false, false }, { 2, false, true } };

    for (const auto& c : cases)
    {
        // Filter k gets type by index, frequency 200 + 1500k, Q 0.4 + 0.3k and gain 1 + 0.5k. Only
        // filter 2 takes the key's channel count, and only filter 1 can be bypassed.
        const auto make = [&] (int k)
        {
            const int types[] = { MIIR::bandPass, MIIR::peak, MIIR::highShelf, MIIR::lowShelf };
            auto f = makeFilter (types[k], 200.0f + 1500.0f * (float) k, 0.4f + 0.3f * (float) k, 1.0f + 0.5f * (float) k,
                                 48000.0, k == 2 ? c.thirdChannels : 2);
            f->bypass = k == 1 && c.secondBypassed;
            return f;
        };

        // Each pair is built with the same settings but keeps its own state, so joint and separate
        // runs can be compared round after round.
        std::unique_ptr<MIIR> together[4], alone[4];
        for (int k = 0; k < 4; ++k)
        {
            together[k] = make (k);
            alone[k] = make (k);
        }

        for (int round = 0; round < 6; ++round)
        {
            // Quiet rounds let the states decay into the range flushed to zero.
            auto wet = noise (2, 137, (unsigned) (3 + round));
            auto key = noise (c.thirdChannels, 137, (unsigned) (30 + round));
            // In rounds 3 to 5 the wet signal is scaled to 1e-9. The key is scaled only in round
            // 3, so rounds 4 and 5 mix quiet and loud sources.
            if (round >= 3)
            {
                wet.applyGain (1.0e-9);
                key.applyGain (round == 3 ? 1.0e-9 : 1.0);
            }
            auto otherWet = noise (2, 137, (unsigned) (300 + round)), otherKey = noise (2, 137, (unsigned) (400 + round));
            // Without `ownSources`, filters 0 and 1 read the wet signal and filters 2 and 3 read
            // the key. With it, each filter has its own source.
            const juce::AudioBuffer<double>* sources[] = { &wet, c.ownSources ? &otherWet : &wet, &key, c.ownSources ? &otherKey : &key };
            // The bands start empty. The exact comparison below also checks sizes, so each band
            // must be given its source's channel and sample counts.
            juce::AudioBuffer<double> bands[4], expected[4];

            MIIR::processFourInto ({ together[0].get(), together[1].get(), together[2].get(), together[3].get() },
                                   sources, { &bands[0], &bands[1], &bands[2], &bands[3] });

            SCOPED_TRACE ("key channels " + std::to_string (c.thirdChannels) + " round " + std::to_string (round));
            for (int k = 0; k < 4; ++k)
            {
                // A copy of the filter's own source, run through the separately kept filter.
                expected[k] = *sources[k];
                alone[k]->process (expected[k]);
                expectSameSamples (bands[k], expected[k]);
            }
        }
    }
}

TEST (MIIRProcessingTest, FiltersInSeriesMatchOneAfterTheOther)
{
    // Two filters on one stereo signal run side by side, the second a
    // sample behind; mono falls back to one after the other. Samples and
    // states must equal the two run in turn, bit for bit, for blocks of one
    // sample and more, either filter bypassed, and through quiet rounds that
    // flush the states.
    struct Case { int channels; bool firstBypassed, secondBypassed; };
    // Stereo with neither, the first, or the second filter bypassed, plus mono, which takes the
    // one-after-the-other route.
    const Case cases[] = { { 2, false, false }, { 2, true, false }, { 2, false, true }, { 1, false, false } };

    for (const auto& c : cases)
    {
        auto first = makeFilter (MIIR::peak, 700.0f, 2.0f, 3.0f, 48000.0, c.channels);
        auto second = makeFilter (MIIR::lowShelf, 150.0f, 0.707f, 0.4f, 48000.0, c.channels);
        auto firstAlone = makeFilter (MIIR::peak, 700.0f, 2.0f, 3.0f, 48000.0, c.channels);
        auto secondAlone = makeFilter (MIIR::lowShelf, 150.0f, 0.707f, 0.4f, 48000.0, c.channels);
        first->bypass = firstAlone->bypass = c.firstBypassed;
        second->bypass = secondAlone->bypass = c.secondBypassed;

        // Blocks of one, two and three samples test carrying the one-sample lag across calls.
        // Rounds 7 to 9 are scaled to 1e-9.
        const int lengths[] = { 1, 2, 3, 64, 137, 1, 200, 1500, 1500, 90 };
        for (int round = 0; round < (int) std::size (lengths); ++round)
        {
            auto together = noise (c.channels, lengths[round], (unsigned) (500 + round));
            if (round >= 7)
                together.applyGain (1.0e-9);
            auto apart = together;

            // In place: the first filter, then the second, on the same buffer, compared with the
            // two applied in turn to a copy.
            MIIR::processInSeries (*first, *second, together);
            firstAlone->process (apart);
            secondAlone->process (apart);

            SCOPED_TRACE ("channels " + std::to_string (c.channels) + " round " + std::to_string (round));
            expectSameSamples (together, apart);
        }
    }
}
