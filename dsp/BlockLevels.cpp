#include "dsp/BlockLevels.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>

namespace
{
    VOREX_WIDE_VECTORS
    double sumOfSquares (const double* x, int n) noexcept
    {
        double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
        int i = 0;

        for (; i + 4 <= n; i += 4)
            for (int lane = 0; lane < 4; ++lane)
                sums[lane] += x[i + lane] * x[i + lane];

        for (; i < n; ++i)
            sums[i & 3] += x[i] * x[i];

        return (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }

    VOREX_WIDE_VECTORS
    double largestMagnitude (const double* x, int n) noexcept
    {
        double largest[4] = { 0.0, 0.0, 0.0, 0.0 };
        int i = 0;

        for (; i + 4 <= n; i += 4)
            for (int lane = 0; lane < 4; ++lane)
                largest[lane] = std::max (largest[lane], std::abs (x[i + lane]));

        for (; i < n; ++i)
            largest[0] = std::max (largest[0], std::abs (x[i]));

        return std::max (std::max (largest[0], largest[1]), std::max (largest[2], largest[3]));
    }
}

double BlockLevels::rms (const double* samples, int n) noexcept
{
    return n > 0 ? std::sqrt (sumOfSquares (samples, n) / (double) n) : 0.0;
}

double BlockLevels::peak (const double* samples, int n) noexcept
{
    return n > 0 ? largestMagnitude (samples, n) : 0.0;
}
