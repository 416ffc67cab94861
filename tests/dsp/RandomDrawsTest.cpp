#include <gtest/gtest.h>

#include "dsp/RandomDraws.h"

#include <vector>

// Runs of every length around the four streams, from seeds that wrap the
// 48 bits and one at its top: the same values as nextFloat() one by one,
// and the generator left where those calls leave it.
TEST (RandomDraws, GiveWhatNextFloatGivesAndLeaveTheSameSeed)
{
    for (const juce::int64 seed : { (juce::int64) 0, (juce::int64) 1, (juce::int64) 0x123456789abLL, (juce::int64) 0xffffffffffffLL,
                                    (juce::int64) -5 })
    {
        for (int count = 0; count <= 41; ++count)
        {
            juce::Random single (seed), batched (seed);
            std::vector<float> expected ((size_t) count), drawn ((size_t) count, -1.0f);
            for (auto& x : expected)
                x = single.nextFloat();

            RandomDraws::nextFloats (batched, drawn.data(), count);

            for (int i = 0; i < count; ++i)
                ASSERT_EQ (drawn[(size_t) i], expected[(size_t) i]) << "seed " << seed << " count " << count << " draw " << i;
            EXPECT_EQ (batched.getSeed(), single.getSeed()) << "seed " << seed << " count " << count;
            EXPECT_EQ (batched.nextInt(), single.nextInt());
        }
    }
}
