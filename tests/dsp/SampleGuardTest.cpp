#include <gtest/gtest.h>

#include "dsp/SampleGuard.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

// The bit trick must draw the line exactly at 2^100 and catch every NaN and
// infinity, in both precisions, at any position of a block.
TEST (SampleGuard, CountsExactlyTheSamplesThatAreNoAudio)
{
    const double pow100 = SampleGuard::largestAudio;
    struct Row { double value; bool noAudio; };
    const Row rows[] = {
        { 0.0, false }, { -0.0, false }, { 1.0, false }, { -1.0, false }, { 1.0e-310, false }, { 4.9e-324, false },
        { pow100 * (1.0 - 1.0e-7), false }, { -pow100 * (1.0 - 1.0e-7), false },
        { pow100, true }, { -pow100, true }, { 3.0e38, true }, { 1.0e300, true },
        { std::numeric_limits<double>::max(), true }, { std::numeric_limits<double>::infinity(), true },
        { -std::numeric_limits<double>::infinity(), true }, { std::numeric_limits<double>::quiet_NaN(), true },
        { -std::numeric_limits<double>::quiet_NaN(), true }, { std::numeric_limits<double>::signaling_NaN(), true },
    };

    for (const auto& row : rows)
        for (int position : { 0, 1, 6, 37 }) // inside and at the tail of the vector loops
        {
            std::vector<double> doubles (38, 0.25);
            doubles[(size_t) position] = row.value;
            EXPECT_EQ (SampleGuard::countNonAudio (doubles.data(), (int) doubles.size()), row.noAudio ? 1 : 0) << row.value;

            // A float takes the value rounded; 2^100 and the float-sized ones stay on their side.
            std::vector<float> floats (38, 0.25f);
            floats[(size_t) position] = (float) row.value;
            const auto asFloat = (double) floats[(size_t) position];
            const auto floatNoAudio = ! (std::abs (asFloat) < pow100);
            EXPECT_EQ (SampleGuard::countNonAudio (floats.data(), (int) floats.size()), floatNoAudio ? 1 : 0) << row.value;

            // Widening in the same pass counts the same and copies every bit
            // a plain widening gives (NaN aside, which has no bits to keep).
            // So does widening into two destinations at once, into each.
            std::vector<double> copied (38, -1.0), first (38, -1.0), second (38, -1.0);
            EXPECT_EQ (SampleGuard::copyCountingNonAudio (doubles.data(), copied.data(), (int) doubles.size()), row.noAudio ? 1 : 0) << row.value;
            EXPECT_EQ (SampleGuard::copyCountingNonAudio (doubles.data(), first.data(), second.data(), (int) doubles.size()), row.noAudio ? 1 : 0) << row.value;
            for (size_t i = 0; i < doubles.size(); ++i)
            {
                if (! std::isnan (doubles[i]))
                {
                    for (const auto* dest : { &copied, &first, &second })
                    {
                        EXPECT_EQ (std::memcmp (&(*dest)[i], &doubles[i], sizeof (double)), 0) << row.value << " at " << i;
                    }
                }
            }

            EXPECT_EQ (SampleGuard::copyCountingNonAudio (floats.data(), copied.data(), (int) floats.size()), floatNoAudio ? 1 : 0) << row.value;
            EXPECT_EQ (SampleGuard::copyCountingNonAudio (floats.data(), first.data(), second.data(), (int) floats.size()), floatNoAudio ? 1 : 0) << row.value;
            for (size_t i = 0; i < floats.size(); ++i)
            {
                const auto widened = (double) floats[i];
                if (! std::isnan (widened))
                {
                    for (const auto* dest : { &copied, &first, &second })
                    {
                        EXPECT_EQ (std::memcmp (&(*dest)[i], &widened, sizeof (double)), 0) << row.value << " at " << i;
                    }
                }
            }
        }
}

TEST (SampleGuard, ReplacesOnlyWhatIsNoAudio)
{
    juce::AudioBuffer<double> buffer (2, 5);
    const double left[] = { 0.5, std::numeric_limits<double>::quiet_NaN(), -0.25, 1.0e200, 1.0e-310 };
    const double right[] = { -std::numeric_limits<double>::infinity(), 0.75, 0.0, -0.5, 2.0 };
    buffer.copyFrom (0, 0, left, 5);
    buffer.copyFrom (1, 0, right, 5);

    EXPECT_EQ (SampleGuard::replaceNonAudio (buffer), 3);

    const double expectedLeft[] = { 0.5, 0.0, -0.25, 0.0, 1.0e-310 };
    const double expectedRight[] = { 0.0, 0.75, 0.0, -0.5, 2.0 };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), expectedLeft[i]) << i;
        EXPECT_EQ (buffer.getSample (1, i), expectedRight[i]) << i;
    }
}
