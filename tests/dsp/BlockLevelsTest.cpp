#include <gtest/gtest.h>

#include "dsp/BlockLevels.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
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

            // One pass for both gives each exactly as alone.
            const auto both = BlockLevels::measure (x, n);
            EXPECT_EQ (both.rms, BlockLevels::rms (x, n)) << n << " " << spike;
            EXPECT_EQ (both.peak, BlockLevels::peak (x, n)) << n << " " << spike;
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
