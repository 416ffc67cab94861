#include <gtest/gtest.h>

#include "dsp/MGainLaw.h"

#include <cmath>
#include <random>
#include <vector>

namespace
{
    double fromdB (double dB) { return std::pow (10.0, dB / 20.0); }

    struct Setting
    {
        int kneeType;
        bool expand;
        double thresholddB, ratio, kneedB, grLimitdB;
    };

    // Levels over the whole range, finer near every edge of the curve, with
    // the edges themselves and a hair either side, silence and a denormal.
    std::vector<double> levelsFor (const Setting& s, std::mt19937& rng)
    {
        std::vector<double> levels { 0.0, 1.0e-310, 1.0e-25, 1.0e-6 };
        std::uniform_real_distribution<double> jitter (0.0, 0.05);

        for (double dB = -130.0; dB < 30.0; dB += 0.05)
            levels.push_back (fromdB (dB + jitter (rng)));

        const double edges[] = { s.thresholddB, s.thresholddB - s.kneedB / 2.0, s.thresholddB + s.kneedB / 2.0, -100.0 };
        for (auto edge : edges)
            for (double offset = -0.01; offset <= 0.01; offset += 0.0001)
                levels.push_back (fromdB (edge + offset));

        // Levels whose reduction lands at the limit and at the floor.
        const auto slope = s.expand ? 1.0 - 1.0 / s.ratio : 1.0 / s.ratio - 1.0;
        if (slope != 0.0)
            for (auto target : { -s.grLimitdB, -100.0 })
                for (double offset = -0.01; offset <= 0.01; offset += 0.0001)
                    if (const auto dB = s.thresholddB + (target + offset) / slope; std::abs (dB) < 300.0)
                        levels.push_back (fromdB (dB));

        // Levels an envelope never reaches: absurd and infinite.
        levels.push_back (1.0e30);
        levels.push_back (INFINITY);

        return levels;
    }

    double gainErrordB (float approximated, float exact)
    {
        return std::abs (20.0 * std::log10 ((double) approximated / (double) exact));
    }
}

// The log-domain gains against the exact computation over the whole range of
// level, threshold, ratio, knee and limit, for both laws, compressing and
// expanding: within the stated bound, with every decision (unity, limit,
// silence) the same.
TEST (MGainLaw, ApproximationStaysWithinItsBoundOverTheWholeRange)
{
    const double thresholds[] = { -200.0, -99.0, -60.0, -50.0, -24.0, -6.3, 0.0 };
    const double ratios[] = { 1.0, 1.0001, 1.5, 4.0, 10.0, 50.0, 1000.0 };
    const double knees[] = { 0.0, 0.5, 6.0, 20.0 };
    const double limits[] = { 0.0, 3.0, 12.0, 50.0, 120.0 };

    std::mt19937 rng (5);
    double largestGainError = 0.0, largestDeepError = 0.0, largestDecibelError = 0.0;
    long long compared = 0, approximated = 0;

    for (int kneeType : { 0, 1 })
    for (bool expand : { false, true })
    for (auto threshold : thresholds)
    for (auto ratio : ratios)
    for (auto knee : knees)
    for (auto limit : limits)
    {
        const Setting s { kneeType, expand, threshold, ratio, knee, limit };
        MGainLaw law;
        law.configure (threshold, ratio, knee, limit, expand, kneeType);

        const auto levels = levelsFor (s, rng);
        std::vector<float> gains (levels.size()), decibels (levels.size());
        law.process (levels.data(), gains.data(), decibels.data(), (int) levels.size());

        for (size_t i = 0; i < levels.size(); ++i)
        {
            const auto exact = law.exact (levels[i]);
            const auto where = [&]
            {
                return ::testing::Message() << "law " << kneeType << (expand ? " expand" : " compress")
                                            << " T " << threshold << " R " << ratio << " W " << knee
                                            << " G " << limit << " level " << 20.0 * std::log10 (levels[i]) << " dB";
            };
            ++compared;

            // Silence stays silence.
            if (exact.gain == 0.0f)
            {
                ASSERT_EQ (gains[i], 0.0f) << where();
            }
            else
            {
                ASSERT_GT (gains[i], 0.0f) << where();
                const auto error = gainErrordB (gains[i], exact.gain);
                const auto deep = exact.gaindB < -64.0f;
                ASSERT_LE (error, deep ? MGainLaw::maxErrorDeepdB : MGainLaw::maxErrordB) << where();
                (deep ? largestDeepError : largestGainError) = std::max (deep ? largestDeepError : largestGainError, error);
            }

            ASSERT_LE (std::abs ((double) decibels[i] - (double) exact.gaindB), MGainLaw::maxErrordB) << where();
            largestDecibelError = std::max (largestDecibelError, std::abs ((double) decibels[i] - (double) exact.gaindB));
            approximated += gains[i] != exact.gain;

            // The limit flag of a run is its last level's.
            if (i + 1 == levels.size() || (i % 997) == 0)
            {
                float g, d;
                EXPECT_EQ (law.process (&levels[i], &g, &d, 1), exact.limited) << where();
            }
        }
    }

    // The bound is met by the approximation itself, not by falling back
    // everywhere (most levels are unity, held at the limit or silent, which
    // come out exactly).
    EXPECT_GT (approximated, compared / 50);
    std::printf ("%lld levels: largest gain error %.3g dB (%.3g below -64 dB), largest decibel error %.3g dB\n",
                 compared, largestGainError, largestDeepError, largestDecibelError);
}

TEST (MGainLaw, WithoutTheApproximationProcessIsExact)
{
    MGainLaw law;
    law.configure (-30.0, 5.0, 6.0, 40.0, false, 1);
    law.setApproximation (false);

    std::vector<double> levels;
    for (double dB = -60.0; dB < 10.0; dB += 0.37)
        levels.push_back (fromdB (dB));
    std::vector<float> gains (levels.size()), decibels (levels.size());
    law.process (levels.data(), gains.data(), decibels.data(), (int) levels.size());

    for (size_t i = 0; i < levels.size(); ++i)
    {
        EXPECT_EQ (gains[i], law.exact (levels[i]).gain);
        EXPECT_EQ (decibels[i], law.exact (levels[i]).gaindB);
    }
}

// A caller that knows a run reaches the knee skips the check for it; a run
// that in fact stays below (the other channel of a pair reached) must still
// come out at unity, and every run exactly as process() gives it.
TEST (MGainLaw, RunsKnownToReachComeOutAsProcessGivesThem)
{
    struct Setting { int kneeType; bool expand; double thresholddB, ratio, kneedB, grLimitdB; bool approximate; };
    const Setting settings[] = { { 0, false, -24.0, 4.0, 0.0, 50.0, true }, { 1, false, -30.0, 10.0, 6.0, 12.0, true },
                                 { 0, false, -20.0, 4.0, 10.0, 50.0, false }, { 1, true, -40.0, 2.0, 0.0, 50.0, true } };
    const double runs[][4] = { { -60.0, -55.0, -50.0, -45.0 },   // all below the knee
                               { -60.0, -25.0, -10.0, -35.0 },   // some above
                               { -5.0, -1.0, -12.0, 0.0 } };     // all above

    for (const auto& s : settings)
    {
        MGainLaw law;
        law.configure (s.thresholddB, s.ratio, s.kneedB, s.grLimitdB, s.expand, s.kneeType);
        law.setApproximation (s.approximate);

        for (const auto& run : runs)
        {
            std::vector<double> levels;
            for (int repeat = 0; repeat < 9; ++repeat) // past one vector's width, with a tail
                for (auto dB : run)
                    levels.push_back (fromdB (dB + 0.1 * repeat));
            const auto n = (int) levels.size();

            std::vector<float> gains ((size_t) n), decibels ((size_t) n), knownGains ((size_t) n), knownDecibels ((size_t) n);
            const auto limited = law.process (levels.data(), gains.data(), decibels.data(), n);
            const auto knownLimited = law.processReaching (levels.data(), knownGains.data(), knownDecibels.data(), n);

            EXPECT_EQ (knownLimited, limited);
            for (size_t i = 0; i < levels.size(); ++i)
            {
                EXPECT_EQ (knownGains[i], gains[i]) << i;
                EXPECT_EQ (knownDecibels[i], decibels[i]) << i;
            }
        }
    }
}
