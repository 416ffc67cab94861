#include "dsp/BlockLevels.h"
#include "dsp/FastDecibels.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Four lanes: lane k takes the samples i with i mod 4 = k, whichever
    // vectors the processor has.
    using Lanes = double __attribute__ ((vector_size (32)));
    using LaneBits = std::int64_t __attribute__ ((vector_size (32)));

    constexpr auto allButSign = (std::int64_t) 0x7fffffffffffffffLL;

    inline double sumLanes (const Lanes& sums) noexcept
    {
        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    inline double largestLane (const Lanes& largest) noexcept
    {
        return std::max (std::max (largest[0], largest[1]), std::max (largest[2], largest[3]));
    }

    struct SumAndLargest
    {
        double sumOfSquares, largestMagnitude;
    };

    // The tails go to the lanes their positions give.
    VOREX_WIDE_VECTORS
    SumAndLargest sumAndLargest (const double* x, int n, bool wantsSum, bool wantsLargest) noexcept
    {
        Lanes sums {}, largest {};
        const LaneBits magnitude { allButSign, allButSign, allButSign, allButSign };
        int i = 0;

        // |x| by its bits; largest < |x| ? |x| : largest, so a NaN never
        // replaces the largest, as with std::max.
        if (wantsSum && wantsLargest)
        {
            for (; i + 4 <= n; i += 4)
            {
                Lanes v;
                std::memcpy (&v, x + i, sizeof (v));
                sums += v * v;
                const auto a = (Lanes) ((LaneBits) v & magnitude);
                largest = largest < a ? a : largest;
            }
        }
        else if (wantsSum)
        {
            for (; i + 4 <= n; i += 4)
            {
                Lanes v;
                std::memcpy (&v, x + i, sizeof (v));
                sums += v * v;
            }
        }
        else
        {
            for (; i + 4 <= n; i += 4)
            {
                Lanes v;
                std::memcpy (&v, x + i, sizeof (v));
                const auto a = (Lanes) ((LaneBits) v & magnitude);
                largest = largest < a ? a : largest;
            }
        }

        for (; i < n; ++i)
        {
            sums[i & 3] += x[i] * x[i];
            largest[i & 3] = std::max (largest[i & 3], std::abs (x[i]));
        }

        return { sumLanes (sums), largestLane (largest) };
    }

    // sumAndLargest of two channels in one loop, each with its own lanes,
    // so that the two sums' chains of additions overlap.
    VOREX_WIDE_VECTORS
    std::array<SumAndLargest, 2> sumAndLargestPair (const double* x, const double* y, int n, bool wantsLargest) noexcept
    {
        Lanes sums[2] {}, largest[2] {};
        const LaneBits magnitude { allButSign, allButSign, allButSign, allButSign };
        const double* const channels[] = { x, y };
        int i = 0;

        for (; i + 4 <= n; i += 4)
        {
            for (int c = 0; c < 2; ++c)
            {
                Lanes v;
                std::memcpy (&v, channels[c] + i, sizeof (v));
                sums[c] += v * v;

                if (wantsLargest)
                {
                    const auto a = (Lanes) ((LaneBits) v & magnitude);
                    largest[c] = largest[c] < a ? a : largest[c];
                }
            }
        }

        for (; i < n; ++i)
        {
            for (int c = 0; c < 2; ++c)
            {
                sums[c][i & 3] += channels[c][i] * channels[c][i];
                largest[c][i & 3] = std::max (largest[c][i & 3], std::abs (channels[c][i]));
            }
        }

        return { SumAndLargest { sumLanes (sums[0]), largestLane (largest[0]) },
                 SumAndLargest { sumLanes (sums[1]), largestLane (largest[1]) } };
    }
}

double BlockLevels::rms (const double* samples, int n) noexcept
{
    return n > 0 ? std::sqrt (sumAndLargest (samples, n, true, false).sumOfSquares / (double) n) : 0.0;
}

double BlockLevels::peak (const double* samples, int n) noexcept
{
    return n > 0 ? sumAndLargest (samples, n, false, true).largestMagnitude : 0.0;
}

BlockLevels::Levels BlockLevels::measure (const double* samples, int n) noexcept
{
    if (n <= 0)
        return { 0.0, 0.0 };

    const auto both = sumAndLargest (samples, n, true, true);
    return { std::sqrt (both.sumOfSquares / (double) n), both.largestMagnitude };
}

std::array<BlockLevels::Levels, 2> BlockLevels::measurePair (const double* left, const double* right, int n) noexcept
{
    if (n <= 0)
        return {};

    const auto both = sumAndLargestPair (left, right, n, true);
    return { Levels { std::sqrt (both[0].sumOfSquares / (double) n), both[0].largestMagnitude },
             Levels { std::sqrt (both[1].sumOfSquares / (double) n), both[1].largestMagnitude } };
}

std::array<double, 2> BlockLevels::rmsPair (const double* left, const double* right, int n) noexcept
{
    if (n <= 0)
        return {};

    const auto both = sumAndLargestPair (left, right, n, false);
    return { std::sqrt (both[0].sumOfSquares / (double) n), std::sqrt (both[1].sumOfSquares / (double) n) };
}

namespace
{
    // At or below 1e-5 lies the floor; the polynomial covers every normal
    // level above, up to where the library takes over.
    constexpr double floorLevel = 1.0e-5, floordB = -100.0, largestForPolynomial = 1.0e300;
}

double BlockLevels::decibels (double level) noexcept
{
    if (! (level > floorLevel))
        return floordB;

    if (level > largestForPolynomial)
        return 20.0 * std::log10 (level);

    return std::max (FastDecibels::ofPositive (level), floordB);
}

std::array<double, 2> BlockLevels::decibelsPair (double first, double second) noexcept
{
    if (first > largestForPolynomial || second > largestForPolynomial)
        return { decibels (first), decibels (second) };

    // Both lanes take the polynomial; a lane at or below the floor (or no
    // level at all) then reads the floor instead, as decibels() gives it.
    using Pair = FastDecibels::Pair;
    const Pair levels { first, second };
    const Pair fast = FastDecibels::ofPositivePair (levels);
    const Pair floors { floordB, floordB };
    const Pair floored = fast < floors ? floors : fast; // std::max (fast, floor)
    const Pair result = levels > floorLevel ? floored : floors;
    return { result[0], result[1] };
}
