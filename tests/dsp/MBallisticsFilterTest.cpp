/*
 * Tests MBallisticsFilter<double> at 48 kHz. This is an envelope follower with separate attack and
 * release coefficients. The coefficient tests set a time, read the coefficient back and check one
 * sample of a step against it. Other tests cover the clamp on the tau factor, per-channel envelope
 * state and the branch-free selectIfAbove. The automatic-timing tests switch on autoAttack and
 * autoRelease and feed blocks to updateAutoTimes, whose peak and mean-square detectors turn a
 * crest factor into times. CrestTwin repeats that analysis one sample at a time, so that
 * updateAutoTimesFromMean can be checked against it bit for bit.
 */
#include <gtest/gtest.h>

#include "dsp/MBallisticsFilter.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Filter = MBallisticsFilter<double>;

    // Every expected coefficient and time below assumes this rate; preparedFilter passes it to
    // prepare with a maximum block of 512.
    constexpr double fs = 48000.0;

    // Returns a filter already given the rate and channel count; the tests then index
    // envelopeState by channel, from 0 to numChannels - 1.
    Filter preparedFilter (int numChannels = 1)
    {
        Filter filter;
        filter.prepare ({ fs, 512, (juce::uint32) numChannels });
        return filter;
    }

    // Takes the sine from sample startSample onward, so calls with advancing start values join
    // without a phase jump. At 48 kHz a 1 kHz period is 48 samples, so a 480-sample block holds
    // ten whole periods.
    std::vector<double> sineBlock (double amplitude, int startSample, int numSamples, double phase = 0.0)
    {
        std::vector<double> block ((size_t) numSamples);
        for (int i = 0; i < numSamples; ++i)
            block[(size_t) i] = amplitude * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (startSample + i) / fs + phase);
        return block;
    }

    // Feeds two seconds of a steady 1 kHz sine in blocks of 480 samples.
    void runSteadySine (Filter& filter, double amplitude, double phase = 0.0)
    {
        // 2 × 48000 = 96000 samples, i.e. 200 blocks, long enough for the detectors to settle so
        // the times reflect the sine itself rather than the start-up.
        for (int start = 0; start < 2 * (int) fs; start += 480)
        {
            const auto block = sineBlock (amplitude, start, 480, phase);
            filter.updateAutoTimes (block.data(), (int) block.size());
        }
    }
}

//==============================================================================
struct CoefficientCase
{
    double timeMs;
    double expected; // per-sample coefficient at 48 kHz, tau factor 100
};

class MBallisticsFilterCoefficients : public ::testing::TestWithParam<CoefficientCase> {};

// Attack and release get the same time so both getters are checked against one value.
// processSample returns the new envelope: from state 0 an input of 1 gives coefficient·0 + (1 −
// coefficient)·1, and from state 1 an input of 0 leaves just the coefficient.
TEST_P (MBallisticsFilterCoefficients, EnvelopeStepsWithTheCoefficientOfItsTime)
{
    const auto& c = GetParam();
    auto filter = preparedFilter();
    filter.setAttackTime (c.timeMs);
    filter.setReleaseTime (c.timeMs);

    EXPECT_NEAR (filter.getAttackCoefficient(), c.expected, 1.0e-12);
    EXPECT_NEAR (filter.getReleaseCoefficient(), c.expected, 1.0e-12);

    // One sample of a unit step rises by 1 - coefficient ...
    EXPECT_NEAR (filter.processSample (0, 1.0), 1.0 - c.expected, 1.0e-12);

    // ... and from a settled 1 one silent sample falls to the coefficient.
    filter.envelopeState[0] = 1.0;
    EXPECT_NEAR (filter.processSample (0, 0.0), c.expected, 1.0e-12);
}

// The values follow exp(−2π·100/48000/time in ms); for 1 ms that is exp(−0.01309) ≈ 0.98700, and
// for 0.001 ms exp(−13.09) ≈ 2.07e−6.
INSTANTIATE_TEST_SUITE_P (, MBallisticsFilterCoefficients, ::testing::Values (
    CoefficientCase { 0.0005, 0.0 },                  // below a microsecond: instant
    CoefficientCase { 0.001, 2.0658487687764608e-06 },
    CoefficientCase { 0.5, 0.9741597847140443 },
    CoefficientCase { 1.0, 0.9869953316576752 },
    CoefficientCase { 10.0, 0.9986918594237979 },
    CoefficientCase { 100.0, 0.9998691088730915 }));

TEST (MBallisticsFilter, TauFactorIsHeldWithinRangeAndScalesTheTimes)
{
    struct Case { float requested, stored; };

    // Requests outside the kept range are clamped: 5 becomes 10 and 2000 becomes 1000, while 190
    // is kept. The release coefficient then follows exp(−2π·stored/fs/time), so the clamped value,
    // not the requested one, sets it.
    for (const auto c : { Case { 5.0f, 10.0f }, Case { 2000.0f, 1000.0f }, Case { 190.0f, 190.0f } })
    {
        auto filter = preparedFilter();
        filter.setReleaseTime (10.0);
        filter.setTauFactor (c.requested);

        EXPECT_EQ (filter.getTauFactor(), c.stored);
        EXPECT_NEAR (filter.getReleaseCoefficient(),
                     std::exp (-juce::MathConstants<double>::twoPi * c.stored / fs / 10.0), 1.0e-12);
    }
}

TEST (MBallisticsFilter, ChannelsKeepTheirOwnEnvelopes)
{
    auto filter = preparedFilter (2);
    // An attack time of 0 gives a coefficient of 0, as the sub-microsecond row shows, so each
    // envelope jumps straight to the magnitude of its own input: −0.5 gives 0.5.
    filter.setAttackTime (0.0);

    filter.processSample (0, -0.5);
    filter.processSample (1, 0.25);

    EXPECT_EQ (filter.envelopeState[0], 0.5);
    EXPECT_EQ (filter.envelopeState[1], 0.25);
}

// The envelope's choice is made in a register where the processor has SSE2,
// and by the comparison itself everywhere else (and in the build without
// x86 paths): both must pick the same candidate to the bit, NaNs and signed
// zeros included.
TEST (MBallisticsFilter, ChoiceWithoutABranchIsTheComparisonToTheBit)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto otherNaN = -std::nan ("0x5");
    // The values cover signed zeros, one ulp above 1, a subnormal, two NaNs with different bits
    // and both infinities. The candidate pairs differ only in the sign of zero or between the two
    // NaNs, so any select that mixes bits arithmetically would show.
    const double values[] = { 0.0, -0.0, 1.0, 1.0 + 0x1p-52, -1.0, 1.0e-310, nan, otherNaN, INFINITY, -INFINITY };
    const std::pair<double, double> candidates[] = { { 0.25, 0.5 }, { -0.0, 0.0 }, { 0.0, -0.0 }, { nan, otherNaN } };

    // Compares raw bit patterns, because == treats −0.0 and 0.0 as equal and a NaN as unequal to
    // itself.
    const auto bitsOf = [] (double x)
    {
        std::uint64_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        return bits;
    };

    // Any comparison involving a NaN is false, so for those pairs the reference always yields the
    // otherwise candidate.
    for (const auto a : values)
        for (const auto b : values)
            for (const auto& [ifAbove, otherwise] : candidates)
                EXPECT_EQ (bitsOf (Filter::selectIfAbove (a, b, ifAbove, otherwise)), bitsOf (a > b ? ifAbove : otherwise))
                    << a << " > " << b;
}

//==============================================================================
class MBallisticsFilterAuto : public ::testing::Test
{
protected:
    // The manual times are set before the switches so expectManualTimes can tell whether an
    // automatic update overwrote them.
    void SetUp() override
    {
        filter.setAttackTime (5.0);
        filter.setReleaseTime (50.0);
        filter.autoAttack = true;
        filter.autoRelease = true;
    }

    // Checks that the manual 5 ms and 50 ms survived and that neither coefficient became NaN or
    // infinite.
    void expectManualTimes()
    {
        EXPECT_EQ (filter.getAttackTime(), 5.0);
        EXPECT_EQ (filter.getReleaseTime(), 50.0);
        EXPECT_TRUE (std::isfinite (filter.getAttackCoefficient()));
        EXPECT_TRUE (std::isfinite (filter.getReleaseCoefficient()));
    }

    Filter filter = preparedFilter();
};

TEST_F (MBallisticsFilterAuto, SteadySineSetsTimesFromItsCrestFactor)
{
    runSteadySine (filter, 0.5);

    // Squared crest factor of a sine is 2: attack 2 x 0.9 x 0.08 s, release 0.9 x (1 - 0.08) s.
    EXPECT_NEAR (filter.getAttackTime(), 144.0, 144.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 828.0, 828.0 * 0.02);

    // expFactor is the coefficient exponent with tau factor 100, so each coefficient must be
    // recomputed from whatever time the automatic update chose.
    const auto expFactor = -juce::MathConstants<double>::twoPi * 100.0 / fs;
    EXPECT_NEAR (filter.getAttackCoefficient(), std::exp (expFactor / filter.getAttackTime()), 1.0e-12);
    EXPECT_NEAR (filter.getReleaseCoefficient(), std::exp (expFactor / filter.getReleaseTime()), 1.0e-12);
}

TEST_F (MBallisticsFilterAuto, SpeedsScaleTheAutomaticTimes)
{
    // The speeds scale the times linearly: 0.45 is half of 0.9, so 144 ms halves to 72 ms; 1.8 ×
    // 0.92 s gives 1656 ms.
    filter.attackSpeed = 0.45f;
    filter.releaseSpeed = 1.8f;
    runSteadySine (filter, 0.5);

    EXPECT_NEAR (filter.getAttackTime(), 72.0, 72.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 1656.0, 1656.0 * 0.02);
}

TEST_F (MBallisticsFilterAuto, NegativeFirstSampleStillGivesTheSameTimes)
{
    // A phase of 1.25π makes the first sample negative. The detectors are seeded from squares, so
    // the sign must not reach them and the mean square stays non-negative.
    runSteadySine (filter, 0.5, juce::MathConstants<double>::pi * 1.25);

    EXPECT_NEAR (filter.getAttackTime(), 144.0, 144.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 828.0, 828.0 * 0.02);
    EXPECT_GE (filter.rmsSquared, 0.0);
}

TEST_F (MBallisticsFilterAuto, OnlyTheSwitchedTimeFollows)
{
    filter.autoRelease = false;
    runSteadySine (filter, 0.5);

    EXPECT_NEAR (filter.getAttackTime(), 144.0, 144.0 * 0.02);
    EXPECT_EQ (filter.getReleaseTime(), 50.0);

    // With both switches off the update must not analyse at all, so peakSquared keeps its exact
    // value even though a louder sine is fed.
    filter.autoAttack = false;
    filter.setAttackTime (5.0);
    const auto before = filter.peakSquared;
    const auto block = sineBlock (0.9, 0, 480);
    filter.updateAutoTimes (block.data(), 480);

    EXPECT_EQ (filter.peakSquared, before); // switched off: no analysis at all
    expectManualTimes();
}

TEST_F (MBallisticsFilterAuto, SilenceLeavesTheTimesUnchanged)
{
    // Zero input keeps both detectors at zero, so every crest value is 0/0 and none is counted.
    // With no counted value the times stay as set.
    const std::vector<double> silence (480, 0.0);

    for (int i = 0; i < 10; ++i)
        filter.updateAutoTimes (silence.data(), (int) silence.size());

    expectManualTimes();
    EXPECT_EQ (filter.peakSquared, 0.0);
    EXPECT_EQ (filter.rmsSquared, 0.0);
}

TEST_F (MBallisticsFilterAuto, EmptyBlockLeavesTheTimesUnchanged)
{
    const double sample = 0.5;
    // Zero length with a valid pointer, zero length with null, and null with a positive length
    // must all leave times and detectors untouched.
    filter.updateAutoTimes (&sample, 0);
    filter.updateAutoTimes (nullptr, 0);
    filter.updateAutoTimes (nullptr, 64);

    expectManualTimes();
    EXPECT_EQ (filter.peakSquared, 0.0);
}

TEST_F (MBallisticsFilterAuto, FlushedMeanSquareDoesNotCollapseTheTimes)
{
    // With denormals flushed the mean square of a dying tail reaches zero
    // while the peak detector still holds a value: every crest value is then
    // infinite, which says nothing about the material.
    filter.peakSquared = 1.0e-6;
    filter.rmsSquared = 0.0;

    const std::vector<double> silence (480, 0.0);
    filter.updateAutoTimes (silence.data(), (int) silence.size());

    expectManualTimes();
}

TEST_F (MBallisticsFilterAuto, TimesFollowAfterSilenceEnds)
{
    // After the silent block the detectors are still zero, so the sine reseeds them from its first
    // sample. The crest factor does not depend on level, so amplitude 0.25 gives the same times as
    // 0.5.
    const std::vector<double> silence (480, 0.0);
    filter.updateAutoTimes (silence.data(), (int) silence.size());
    runSteadySine (filter, 0.25);

    EXPECT_NEAR (filter.getAttackTime(), 144.0, 144.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 828.0, 828.0 * 0.02);
}

//==============================================================================
// The crest analysis one sample at a time, as the filter's loop steps in
// runs: the detector is the mean of the channels, summed in channel order.
namespace
{
    // Scalar reference for updateAutoTimesFromMean. It must repeat the filter's arithmetic
    // operation for operation, because the test compares with ASSERT_EQ.
    struct CrestTwin
    {
        // attackMs and releaseMs start from the filter's current times, so both sides keep the
        // same values when a block yields no crest value.
        double peakSquared = 0.0, rmsSquared = 0.0, attackMs, releaseMs;

        void update (const Filter& f, const std::vector<std::vector<double>>& channels, int n)
        {
            const auto a = f.getCrestCoefficient(), b = 1.0 - a;
            // The reciprocal is formed in float and then widened, so the factor has the same bits
            // as the filter's. For 3 channels, float 1/3 differs from double 1/3.
            const auto factor = (double) (1.0f / (float) channels.size());
            const auto mean = [&] (int i)
            {
                // A single channel is used as it is, not multiplied by a factor of 1.
                if (channels.size() == 1)
                    return channels[0][(size_t) i];
                auto sum = channels[0][(size_t) i];
                for (size_t ch = 1; ch < channels.size(); ++ch)
                    sum += channels[ch][(size_t) i];
                return sum * factor;
            };

            const auto first = mean (0);
            // A detector at exactly zero restarts from the first mean sample squared instead of
            // ramping up from zero. The loop below still runs over all n samples, that first one
            // included.
            if (peakSquared == 0.0) peakSquared = first * first;
            if (rmsSquared == 0.0)  rmsSquared = first * first;

            double attackSum = 0.0, releaseSum = 0.0;
            int values = 0;

            for (int i = 0; i < n; ++i)
            {
                const auto q = mean (i) * mean (i);
                // The peak detector jumps to a louder square at once and otherwise decays with the
                // same coefficient as the mean square.
                peakSquared = std::max (a * peakSquared + b * q, q);
                rmsSquared = a * rmsSquared + b * q;
                const auto crest = peakSquared / rmsSquared;

                // Skips 0/0 (NaN), x/0 (infinity) and 0/x (zero). For example, crest 2 gives tA =
                // 0.08 and a release term of 2/2 − 0.08 = 0.92.
                if (crest > 0.0 && std::isfinite (crest))
                {
                    const auto tA = 2.0 * 0.08 / crest;
                    attackSum += tA;
                    releaseSum += 2.0 * 1.0 / crest - tA;
                    ++values;
                }
            }

            // The times are replaced only when at least one sample gave a crest value.
            if (values > 0)
            {
                // The sums are divided by n, not by values, so skipped samples count as zero and
                // shorten the times. With crest 2 throughout and speed 0.9, attack = 2 × 0.9 ×
                // 0.08 × 1000 = 144 ms.
                attackMs = 2.0 * (double) f.attackSpeed * (attackSum / n) * 1000.0;
                releaseMs = (double) f.releaseSpeed * (releaseSum / n) * 1000.0;
            }
        }
    };
}

TEST (MBallisticsFilterAutoTimes, RunsGiveTheTimesOfOneSampleAtATime)
{
    // Block lengths around the filter's runs of 32 and its lanes of 4; noise
    // whose level jumps, and now and then detectors that start from zero on
    // a block that begins silent (samples without a crest value beside
    // samples with one) or stays silent (no value at all).
    std::mt19937 rng (7);
    std::normal_distribution<double> noise (0.0, 1.0);

    for (const int numChannels : { 1, 2, 3 })
    {
        auto filter = preparedFilter (numChannels);
        filter.autoAttack = filter.autoRelease = true;
        filter.attackSpeed = 0.7f;
        filter.releaseSpeed = 1.3f;
        // The twin starts with zero detectors and the filter's own times, matching a freshly
        // prepared filter.
        CrestTwin twin { 0.0, 0.0, filter.getAttackTime(), filter.getReleaseTime() };

        for (const int n : { 1, 3, 4, 31, 32, 33, 64, 100, 480, 512, 7, 2000 })
        {
            for (int repeat = 0; repeat < 6; ++repeat)
            {
                // Repeats 3 and 5 zero both detectors. Repeat 3 leaves the first half silent, so
                // counted and uncounted samples mix; repeat 5 leaves the whole block silent, so
                // nothing is counted.
                const auto restarts = repeat == 3 || repeat == 5;
                const auto silentUntil = repeat == 5 ? (size_t) n : (size_t) n / 2;
                // The level steps through 1, 0.1, … 1e−4 by (n + repeat) mod 5, so the detectors
                // see sudden jumps between blocks.
                const auto level = std::pow (10.0, -(double) ((n + repeat) % 5));
                std::vector<std::vector<double>> channels ((size_t) numChannels, std::vector<double> ((size_t) n));
                for (auto& channel : channels)
                    for (size_t i = 0; i < channel.size(); ++i)
                        channel[i] = restarts && i < silentUntil ? 0.0 : level * noise (rng);

                if (restarts)
                    filter.peakSquared = filter.rmsSquared = twin.peakSquared = twin.rmsSquared = 0.0;

                std::vector<const double*> pointers;
                for (auto& channel : channels)
                    pointers.push_back (channel.data());

                filter.updateAutoTimesFromMean (pointers.data(), numChannels, n);
                twin.update (filter, channels, n);

                // Exact equality: any difference in summation order or rounding between the runs
                // and the twin fails here.
                ASSERT_EQ (filter.peakSquared, twin.peakSquared) << numChannels << " channels, block of " << n;
                ASSERT_EQ (filter.rmsSquared, twin.rmsSquared) << numChannels << " channels, block of " << n;
                ASSERT_EQ (filter.getAttackTime(), twin.attackMs) << numChannels << " channels, block of " << n;
                ASSERT_EQ (filter.getReleaseTime(), twin.releaseMs) << numChannels << " channels, block of " << n;
            }
        }
    }
}
