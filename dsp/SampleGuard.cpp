/*
 * Counts or zeroes samples whose magnitude is at least 2^100, including infinities and NaN, by
 * testing the exponent bits with an add and a shift instead of a compare. The counting copies
 * widen to double first and test the widened value, so float and double input take the same test.
 * replaceNonAudio uses the count to skip clean channels before its per-sample pass.
 */
#include "dsp/SampleGuard.h"
#include "dsp/WideVectors.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// A sample is no audio when its exponent field reaches that of 2^100: adding
// the distance from there to the field's end carries into the sign bit.
VOREX_WIDE_VECTORS
int SampleGuard::countNonAudio (const float* samples, int numSamples) noexcept
{
    constexpr std::uint32_t exponentBits = 0x7f800000u;
    // Float exponents carry a bias of 127, so 2^100 has field 227. Adding 29 to the field sets bit
    // 31 from 227 on: 226 gives 255, which stays below it. The largest field, 255, gives 284,
    // still within 32 bits. The sign bit is masked off first, so negative samples count the same.
    constexpr std::uint32_t carryFrom2Pow100 = (256u - (127u + 100u)) << 23;

    std::uint32_t count = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        count += ((bits & exponentBits) + carryFrom2Pow100) >> 31;
    }
    return (int) count;
}

VOREX_WIDE_VECTORS
int SampleGuard::countNonAudio (const double* samples, int numSamples) noexcept
{
    constexpr std::uint64_t exponentBits = 0x7ff0000000000000ull;
    // The same test with a bias of 1023: field 1123 plus 925 reaches 2048, which sets bit 63.
    constexpr std::uint64_t carryFrom2Pow100 = (std::uint64_t) (2048 - (1023 + 100)) << 52;

    std::uint64_t count = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        std::uint64_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        count += ((bits & exponentBits) + carryFrom2Pow100) >> 63;
    }
    return (int) count;
}

namespace
{
    template <typename Sample, bool twice>
    __attribute__ ((always_inline)) inline int copyCounting (const Sample* source, double* dest, double* secondDest, int numSamples) noexcept
    {
        constexpr std::uint64_t exponentBits = 0x7ff0000000000000ull;
        constexpr std::uint64_t carryFrom2Pow100 = (std::uint64_t) (2048 - (1023 + 100)) << 52;

        std::uint64_t count = 0;
        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = (double) source[i];
            dest[i] = x;
            // twice is a template argument, so the second store costs no branch per sample.
            if constexpr (twice)
                secondDest[i] = x;
            std::uint64_t bits;
            std::memcpy (&bits, &x, sizeof (bits));
            count += ((bits & exponentBits) + carryFrom2Pow100) >> 63;
        }
        return (int) count;
    }
}

VOREX_WIDE_VECTORS
int SampleGuard::copyCountingNonAudio (const float* source, double* dest, int numSamples) noexcept
{
    return copyCounting<float, false> (source, dest, nullptr, numSamples);
}

VOREX_WIDE_VECTORS
int SampleGuard::copyCountingNonAudio (const double* source, double* dest, int numSamples) noexcept
{
    return copyCounting<double, false> (source, dest, nullptr, numSamples);
}

VOREX_WIDE_VECTORS
int SampleGuard::copyCountingNonAudio (const float* source, double* dest, double* secondDest, int numSamples) noexcept
{
    return copyCounting<float, true> (source, dest, secondDest, numSamples);
}

VOREX_WIDE_VECTORS
int SampleGuard::copyCountingNonAudio (const double* source, double* dest, double* secondDest, int numSamples) noexcept
{
    return copyCounting<double, true> (source, dest, secondDest, numSamples);
}

int SampleGuard::replaceNonAudio (juce::AudioBuffer<double>& buffer) noexcept
{
    int replaced = 0;
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        const auto n = buffer.getNumSamples();
        const auto found = countNonAudio (buffer.getReadPointer (ch), n);
        // A channel with no such sample is never written.
        if (found == 0)
            continue;

        auto* data = buffer.getWritePointer (ch);
        for (int i = 0; i < n; ++i)
            if (! (std::abs (data[i]) < largestAudio)) // NaN too
                data[i] = 0.0;
        // Both tests use the same 2^100 limit, so found is the number of samples zeroed in this
        // channel.
        replaced += found;
    }
    return replaced;
}
