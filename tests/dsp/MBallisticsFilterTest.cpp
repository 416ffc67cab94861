#include <gtest/gtest.h>

#include "dsp/MBallisticsFilter.h"

#include <cmath>
#include <vector>

namespace
{
    using Filter = MBallisticsFilter<double>;

    constexpr double fs = 48000.0;

    Filter preparedFilter (int numChannels = 1)
    {
        Filter filter;
        filter.prepare ({ fs, 512, (juce::uint32) numChannels });
        return filter;
    }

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
    filter.setAttackTime (0.0);

    filter.processSample (0, -0.5);
    filter.processSample (1, 0.25);

    EXPECT_EQ (filter.envelopeState[0], 0.5);
    EXPECT_EQ (filter.envelopeState[1], 0.25);
}

//==============================================================================
class MBallisticsFilterAuto : public ::testing::Test
{
protected:
    void SetUp() override
    {
        filter.setAttackTime (5.0);
        filter.setReleaseTime (50.0);
        filter.autoAttack = true;
        filter.autoRelease = true;
    }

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

    const auto expFactor = -juce::MathConstants<double>::twoPi * 100.0 / fs;
    EXPECT_NEAR (filter.getAttackCoefficient(), std::exp (expFactor / filter.getAttackTime()), 1.0e-12);
    EXPECT_NEAR (filter.getReleaseCoefficient(), std::exp (expFactor / filter.getReleaseTime()), 1.0e-12);
}

TEST_F (MBallisticsFilterAuto, SpeedsScaleTheAutomaticTimes)
{
    filter.attackSpeed = 0.45f;
    filter.releaseSpeed = 1.8f;
    runSteadySine (filter, 0.5);

    EXPECT_NEAR (filter.getAttackTime(), 72.0, 72.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 1656.0, 1656.0 * 0.02);
}

TEST_F (MBallisticsFilterAuto, NegativeFirstSampleStillGivesTheSameTimes)
{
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
    const std::vector<double> silence (480, 0.0);
    filter.updateAutoTimes (silence.data(), (int) silence.size());
    runSteadySine (filter, 0.25);

    EXPECT_NEAR (filter.getAttackTime(), 144.0, 144.0 * 0.02);
    EXPECT_NEAR (filter.getReleaseTime(), 828.0, 828.0 * 0.02);
}
