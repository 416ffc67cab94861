#pragma once

#include <array>

/**
    Levels of a block of samples for the meters: the RMS and the peak.
    The squares are summed in four interleaved partial sums, which lets the
    loop run in vector lanes; the result differs from one running sum only by
    rounding (a few parts in 1e16), the same on every processor.
*/
class BlockLevels
{
public:
    // sqrt (sum of squares / n); 0 for n <= 0.
    static double rms (const double* samples, int n) noexcept;

    // The largest |sample|; 0 for n <= 0.
    static double peak (const double* samples, int n) noexcept;

    struct Levels
    {
        double rms, peak;
    };

    // Both in one pass over the samples: the same values as rms() and peak().
    static Levels measure (const double* samples, int n) noexcept;

    // measure() and rms() of two channels in one pass over both: the same
    // values, with the two channels' sums side by side.
    static std::array<Levels, 2> measurePair (const double* left, const double* right, int n) noexcept;
    static std::array<double, 2> rmsPair (const double* left, const double* right, int n) noexcept;

    // A level in decibels as the meters show it: 20 log10 (level) floored at
    // -100 dB (so 0, negative levels and NaN read -100), within
    // FastDecibels::maxErrordB of the library's logarithm.
    static double decibels (double level) noexcept;

    // decibels() of two levels at once, in two vector lanes: the same values.
    static std::array<double, 2> decibelsPair (double first, double second) noexcept;
};
