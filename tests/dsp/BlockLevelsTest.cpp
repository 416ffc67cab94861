#include <gtest/gtest.h>

#include "dsp/BlockLevels.h"
#include "dsp/FastDecibels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

// The meters' levels against the framework's: the peak exactly, the RMS to
// rounding, for every length around the four lanes and every placement of
// the largest sample.
TEST (BlockLevels, MatchTheFrameworksLevelsForEveryLength)
{
    std::mt19937 rng (8);
    std::uniform_real_distribution<double> dist (-0.7, 0.7);

    for (int n = 0; n <= 41; ++n)
    {
        for (int spike = 0; spike < std::max (n, 1); ++spike)
        {
            juce::AudioBuffer<double> buffer (1, std::max (n, 1));
            buffer.clear();
            for (int i = 0; i < n; ++i)
                buffer.setSample (0, i, dist (rng));
            if (n > 0)
                buffer.setSample (0, spike, spike % 2 == 0 ? -0.95 : 0.95);

            const auto* x = buffer.getReadPointer (0);
            const auto range = juce::FloatVectorOperations::findMinAndMax (x, n);
            EXPECT_EQ (BlockLevels::peak (x, n), n > 0 ? std::max (-range.getStart(), range.getEnd()) : 0.0) << n << " " << spike;

            const auto expected = n > 0 ? buffer.getRMSLevel (0, 0, n) : 0.0;
            EXPECT_NEAR (BlockLevels::rms (x, n), expected, 1.0e-15 * std::max (1.0, expected)) << n;

            // One pass for both gives each exactly as alone; so does one
            // pass over two channels, for either of them.
            const auto both = BlockLevels::measure (x, n);
            EXPECT_EQ (both.rms, BlockLevels::rms (x, n)) << n << " " << spike;
            EXPECT_EQ (both.peak, BlockLevels::peak (x, n)) << n << " " << spike;

            std::vector<double> other ((size_t) n + 1);
            for (auto& y : other)
                y = dist (rng);

            for (const auto flipped : { false, true })
            {
                const auto* left = flipped ? other.data() : x;
                const auto* right = flipped ? x : other.data();
                const auto pair = BlockLevels::measurePair (left, right, n);
                const auto rmsPair = BlockLevels::rmsPair (left, right, n);

                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto* channel = ch == 0 ? left : right;
                    EXPECT_EQ (pair[(size_t) ch].rms, BlockLevels::rms (channel, n)) << n << " " << spike << " " << ch;
                    EXPECT_EQ (pair[(size_t) ch].peak, BlockLevels::peak (channel, n)) << n << " " << spike << " " << ch;
                    EXPECT_EQ (rmsPair[(size_t) ch], BlockLevels::rms (channel, n)) << n << " " << spike << " " << ch;
                }
            }
        }
    }
}

TEST (BlockLevels, SilenceAndAllNegativeBlocks)
{
    const std::vector<double> silence (13, 0.0), negative { -0.25, -0.5, -0.125, -0.75, -0.0625 };
    EXPECT_EQ (BlockLevels::peak (silence.data(), 13), 0.0);
    EXPECT_EQ (BlockLevels::rms (silence.data(), 13), 0.0);
    EXPECT_EQ (BlockLevels::peak (negative.data(), 5), 0.75);
    EXPECT_DOUBLE_EQ (BlockLevels::rms (negative.data(), 5), std::sqrt ((0.0625 + 0.25 + 0.015625 + 0.5625 + 0.00390625) / 5.0));
}

// The meters' decibels over every level a block can give: within the bound
// of the library's logarithm, the floor exact, and what is no level at the
// floor.
TEST (BlockLevels, DecibelsFollowTheLogarithmWithinTheBoundAndKeepTheFloor)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<double> jitter (0.0, 1.0);
    double largestError = 0.0;

    for (double exponent = -320.0; exponent < 308.0; exponent += 0.01)
    {
        const auto level = std::pow (10.0, exponent + 0.01 * jitter (rng));
        const auto expected = level > 0.0 ? std::max (20.0 * std::log10 (level), -100.0) : -100.0;
        const auto got = BlockLevels::decibels (level);
        ASSERT_NEAR (got, expected, FastDecibels::maxErrordB) << level;
        largestError = std::max (largestError, std::abs (got - expected));

        if (expected == -100.0)
        {
            ASSERT_EQ (got, -100.0) << level;
        }
    }

    for (const auto level : { 0.0, -0.0, -1.0, 1.0e-310, std::numeric_limits<double>::quiet_NaN() })
        EXPECT_EQ (BlockLevels::decibels (level), -100.0) << level;
    EXPECT_EQ (BlockLevels::decibels (1.0), 0.0);
    EXPECT_EQ (BlockLevels::decibels (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_GT (largestError, 0.0); // the polynomial, not the library, gave them
}

// Two levels' decibels in vector lanes are those of one at a time, to the
// bit, over every level a block can give and what is no level, in either
// lane, beside each other and beside a level the library takes.
TEST (BlockLevels, DecibelsOfAPairAreThoseOfEachLevel)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<double> jitter (0.0, 1.0);
    std::vector<double> levels { 0.0, -0.0, -1.0, 1.0e-310, 1.0e-5, std::nextafter (1.0e-5, 1.0), 1.0, 1.0e300,
                                 std::nextafter (1.0e300, 2.0e300), 1.0e305, std::numeric_limits<double>::infinity(),
                                 std::numeric_limits<double>::quiet_NaN() };

    for (double exponent = -320.0; exponent < 308.0; exponent += 0.05)
        levels.push_back (std::pow (10.0, exponent + 0.05 * jitter (rng)));

    const auto sameBits = [] (double a, double b) { return std::memcmp (&a, &b, sizeof (a)) == 0; };

    for (size_t i = 0; i < levels.size(); ++i)
    {
        // Each level beside its neighbour and beside the special values.
        const double partners[] = { levels[(i + 1) % levels.size()], levels[i % 12], 0.5 };

        for (const auto other : partners)
        {
            const auto pair = BlockLevels::decibelsPair (levels[i], other);
            const auto swapped = BlockLevels::decibelsPair (other, levels[i]);
            const auto expected = BlockLevels::decibels (levels[i]), expectedOther = BlockLevels::decibels (other);

            ASSERT_TRUE (sameBits (pair[0], expected)) << levels[i] << " beside " << other << ": " << pair[0] << " vs " << expected;
            ASSERT_TRUE (sameBits (pair[1], expectedOther)) << other << " after " << levels[i];
            ASSERT_TRUE (sameBits (swapped[1], expected)) << levels[i] << " after " << other;
            ASSERT_TRUE (sameBits (swapped[0], expectedOther)) << other << " beside " << levels[i];
        }
    }
}

