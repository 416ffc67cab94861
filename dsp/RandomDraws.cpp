/*
 * Produces count draws of the 48-bit linear congruential generator in one call, with the same
 * values and order as single draws, and leaves its seed after the last draw. stepsOf composes the
 * single step into a k-step jump at compile time. floatOf turns a seed into a float in [0, 1).
 * nextFloats runs four seeds that lie one jump of four apart, then finishes the rest one at a
 * time.
 */
#include "dsp/RandomDraws.h"

#include <cstdint>
#include <limits>

namespace
{
    // juce::Random's step: seed = (seed * a + c) mod 2^48.
    constexpr std::uint64_t multiplier = 0x5deece66dULL;
    constexpr std::uint64_t increment = 11;
    constexpr std::uint64_t mask = 0xffffffffffffULL;

    struct Step
    {
        std::uint64_t multiplier, increment;
    };

    // k steps as one: (a^k, c (a^(k-1) + ... + 1)), mod 2^48.
    constexpr Step stepsOf (int k) noexcept
    {
        Step s { 1, 0 };
        for (int i = 0; i < k; ++i)
            s = { (s.multiplier * multiplier) & mask, (s.increment * multiplier + increment) & mask };
        return s;
    }

    // nextFloat() of the value a step left in the seed.
    inline float floatOf (std::uint64_t seed) noexcept
    {
        const auto result = (float) (std::uint32_t) (seed >> 16) / ((float) std::numeric_limits<std::uint32_t>::max() + 1.0f);
        // Float rounding of the quotient can reach 1.0; it is pulled down to the largest float
        // below 1.
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }
}

void RandomDraws::nextFloats (juce::Random& random, float* dest, int count) noexcept
{
    if (count <= 0)
        return;

    constexpr int streams = 4;
    constexpr auto one = stepsOf (1);
    constexpr auto ahead = stepsOf (streams);

    auto seed = (std::uint64_t) random.getSeed() & mask;
    int i = 0;

    // For count 10, draws 1 to 4 and 5 to 8 come from the streams, the seed is left at draw 8, and
    // the loop below makes draws 9 and 10.
    if (count >= streams)
    {
        // Stream q holds the seed of draw i + q.
        std::uint64_t s[streams];
        s[0] = (seed * one.multiplier + one.increment) & mask;
        for (int q = 1; q < streams; ++q)
            s[q] = (s[q - 1] * one.multiplier + one.increment) & mask;

        for (;; )
        {
            for (int q = 0; q < streams; ++q)
                dest[i + q] = floatOf (s[q]);

            seed = s[streams - 1];
            i += streams;

            if (i + streams > count)
                break;

            for (int q = 0; q < streams; ++q)
                s[q] = (s[q] * ahead.multiplier + ahead.increment) & mask;
        }
    }

    for (; i < count; ++i)
    {
        seed = (seed * one.multiplier + one.increment) & mask;
        dest[i] = floatOf (seed);
    }

    random.setSeed ((juce::int64) seed);
}
