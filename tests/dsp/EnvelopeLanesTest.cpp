/*
 * Checks EnvelopeLanes' two-lane and four-lane envelope runners, in every available build, against
 * ScalarEnvelope, which applies the same attack/release recurrence one sample at a time. A runner
 * takes the lanes' carried states, the settings, input and output pointers and a count. It writes
 * every level, leaves the last level in the state array, and returns whether any lane reached the
 * unity bound; the quad runner returns one bit per pair. States persist across calls of different
 * lengths, so the comparison also covers continuing from one block into the next.
 */
#include <gtest/gtest.h>

#include "dsp/EnvelopeLanes.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Settings = EnvelopeLanes::Settings;

    // One envelope one sample at a time, as MBallisticsFilter::step takes it.
    struct ScalarEnvelope
    {
        double state = 0.0;
        bool reaches = false;

        // Uses the detector's absolute value. Attack applies when the level is above the state,
        // release otherwise, and the new state is level + coefficient * (state - level). For
        // example, attack 0.5 with state 0 and level 1 gives 0.5, and coefficient 0 jumps straight
        // to the level. A NaN level fails the comparison, takes the release branch and leaves a
        // NaN state.
        double step (double detector, const Settings& s) noexcept
        {
            const auto level = std::abs (detector);
            const auto difference = state - level;
            const auto rising = level + s.attack * difference;
            const auto falling = level + s.release * difference;
            state = level > state ? rising : falling;
            // Written as "not below" so that a NaN state counts as reaching. Once set, reaches
            // stays true until the test clears it.
            reaches = reaches || ! (state < s.unityBound);
            return state;
        }
    };

    bool sameBits (double a, double b) noexcept
    {
        // memcmp tells -0.0 from 0.0, which operator== would not, and any two NaNs count as equal
        // whatever their payload.
        return std::memcmp (&a, &b, sizeof (double)) == 0 || (std::isnan (a) && std::isnan (b));
    }

    // Noise whose level jumps from run to run, with exact zeros, sign
    // changes, an infinity and a NaN now and then.
    std::vector<double> detector (std::mt19937& rng, int n)
    {
        std::normal_distribution<double> noise (0.0, 1.0);
        std::uniform_int_distribution<int> pick (0, 400);
        std::vector<double> x ((size_t) n);
        auto level = 0.1;

        for (auto& v : x)
        {
            const auto p = pick (rng);
            // p from 0 to 3 sets a new level of 1, 0.1, 0.01 or 0.001. p of 5, 6 and 7 give a
            // zero, an infinity and a NaN, each about once in 401 samples.
            level = p < 4 ? std::pow (10.0, -3.0 * (double) p / 3.0) : level;
            v = p == 5 ? 0.0 : p == 6 ? std::numeric_limits<double>::infinity() : p == 7 ? std::numeric_limits<double>::quiet_NaN() : level * noise (rng);
        }
        return x;
    }
}

// Every build of the lanes gives each envelope, level by level, and the
// reach of each pair exactly as the envelope taken one sample at a time:
// settings from instant to slow, bounds above, inside and beyond the levels.
TEST (EnvelopeLanes, EveryBuildGivesTheEnvelopesOfOneSampleAtATime)
{
    const Settings settings[] = { { 0.0, 0.9998, 0.5 }, { 0.99, 0.9999, 0.05 }, { 0.999, 0.98, 1.0e-3 },
                                  { 0.5, 0.5, std::numeric_limits<double>::infinity() }, { 0.9, 0.99999, 0.0 } };
    std::mt19937 rng (17);

    struct Build { const char* name; decltype (&EnvelopeLanes::runPair) pair; decltype (&EnvelopeLanes::runQuad) quad; };
    std::vector<Build> builds { { "dispatched", &EnvelopeLanes::runPair, &EnvelopeLanes::runQuad },
                                { "vectors", &EnvelopeLanes::runPairInVectors, &EnvelopeLanes::runQuadInVectors } };
    if (EnvelopeLanes::usesMaskRegisters())
        builds.push_back ({ "mask registers", &EnvelopeLanes::runPairWithMasks, &EnvelopeLanes::runQuadWithMasks });

    for (const auto& build : builds)
    for (size_t k = 0; k < std::size (settings); ++k)
    {
        const auto& a = settings[k];
        // The quad's second pair uses the settings two places further on, so its two pairs always
        // run different settings.
        const auto& b = settings[(k + 2) % std::size (settings)];
        ScalarEnvelope scalar[4];
        // Declared outside the length loop so the states carry from call to call. reaches, by
        // contrast, is cleared before each check because a runner's result covers one call only.
        double pairState[2] = {}, quadA[2] = {}, quadB[2] = {};

        for (const int n : { 1, 3, 16, 64, 65, 200 })
        {
            std::vector<double> in[4], pairLevels[2], quadLevels[4];
            for (auto& x : in)
                x = detector (rng, n);
            for (auto& l : pairLevels)
                l.assign ((size_t) n, -1.0);
            for (auto& l : quadLevels)
                l.assign ((size_t) n, -1.0);

            const auto pairReaches = build.pair (pairState, a, in[0].data(), in[1].data(), pairLevels[0].data(), pairLevels[1].data(), n);
            const double* const quadIn[] = { in[0].data(), in[1].data(), in[2].data(), in[3].data() };
            double* const quadOut[] = { quadLevels[0].data(), quadLevels[1].data(), quadLevels[2].data(), quadLevels[3].data() };
            // Lanes 0 and 1 of the quad use settings a and state quadA; lanes 2 and 3 use settings
            // b and state quadB.
            const auto quadReaches = build.quad (quadA, quadB, a, b, quadIn, quadOut, n);

            for (auto& e : scalar)
                e.reaches = false;

            for (int i = 0; i < n; ++i)
                for (int lane = 0; lane < 4; ++lane)
                {
                    const auto expected = scalar[lane].step (in[lane][(size_t) i], lane < 2 ? a : b);
                    ASSERT_TRUE (sameBits (quadLevels[(size_t) lane][(size_t) i], expected)) << build.name << " quad lane " << lane << " settings " << k << " n " << n << " i " << i;
                    if (lane < 2)
                    {
                        ASSERT_TRUE (sameBits (pairLevels[(size_t) lane][(size_t) i], expected)) << build.name << " pair lane " << lane << " settings " << k << " n " << n << " i " << i;
                    }
                }

            EXPECT_EQ (pairReaches, scalar[0].reaches || scalar[1].reaches) << build.name << " settings " << k << " n " << n;
            // Bit 0 reports the first pair and bit 1 the second.
            EXPECT_EQ (quadReaches, (scalar[0].reaches || scalar[1].reaches ? 1 : 0) | (scalar[2].reaches || scalar[3].reaches ? 2 : 0))
                << build.name << " settings " << k << " n " << n;

            // The states carried out are the last levels.
            for (int lane = 0; lane < 4; ++lane)
                EXPECT_TRUE (sameBits (lane < 2 ? quadA[lane] : quadB[lane - 2], scalar[lane].state)) << build.name << " lane " << lane;
            EXPECT_TRUE (sameBits (pairState[0], scalar[0].state) && sameBits (pairState[1], scalar[1].state)) << build.name;
        }
    }
}
