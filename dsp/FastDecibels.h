#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

/**
    Decibels of a level and the level of decibels, by polynomials on the
    bits of a double: only integer and double operations, so loops of them
    run in vector lanes. Every function here is inlined where it is used.
*/
class FastDecibels
{
public:
    // Largest difference from 20 log10 (x) of ofPositive().
    static constexpr double maxErrordB = 3.0e-9;

    // 20 log10 (x) for a normal, positive x, to within maxErrordB.
    __attribute__ ((always_inline)) static double ofPositive (double x) noexcept
    {
        return decibelsOfPositive<double, std::uint64_t> (x);
    }

    // Two lanes of doubles and of their bits.
    using Pair = double __attribute__ ((vector_size (16)));
    using PairBits = std::uint64_t __attribute__ ((vector_size (16)));

    // ofPositive in each lane: the same operations in the same order, so
    // each lane gives ofPositive's value to the bit.
    __attribute__ ((always_inline)) static Pair ofPositivePair (Pair x) noexcept
    {
        return decibelsOfPositive<Pair, PairBits> (x);
    }

    // 10^(dB / 20) for dB in -100..0 (any value whose power of two stays
    // normal), to within 3e-10 relative (far below the single precision it
    // is rounded to): 2^y = 2^k 2^f with k the nearest integer and
    // |f| <= 1/2, 2^f = e^z summed to z^8.
    __attribute__ ((always_inline)) static double gainOf (double decibels) noexcept
    {
        constexpr double log2Of10Over20 = 0.16609640474436811739;
        const auto y = decibels * log2Of10Over20;

        constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52: adding it rounds to an integer
        const auto shifted = y + roundingShift;
        const auto k = shifted - roundingShift;
        const auto z = (y - k) * 0.69314718055994530942;

        auto p = 1.0 / 40320.0;      // 1/8!
        p = p * z + 1.0 / 5040.0;
        p = p * z + 1.0 / 720.0;
        p = p * z + 1.0 / 120.0;
        p = p * z + 1.0 / 24.0;
        p = p * z + 1.0 / 6.0;
        p = p * z + 0.5;
        p = p * z + 1.0;
        p = p * z + 1.0;

        // Times 2^k: k added to the exponent field.
        const auto kBits = bitCast<std::uint64_t> (shifted) - bitCast<std::uint64_t> (roundingShift);
        return bitCast<double> (bitCast<std::uint64_t> (p) + (kBits << 52));
    }

private:
    // x = 2^k m with m in [sqrt(1/2), sqrt(2)); ln m = 2 atanh t with
    // t = (m - 1) / (m + 1), |t| < 0.1716, whose series to t^11 leaves less
    // than 4e-10 behind. Only integer and double operations that vectorise,
    // written once for a double and for a vector of them.
    template <typename Value, typename Bits>
    __attribute__ ((always_inline)) static Value decibelsOfPositive (Value x) noexcept
    {
        constexpr std::uint64_t sqrtHalfBits = 0x3fe6a09e667f3bcdULL;
        constexpr std::uint64_t bias = 1024ULL << 52;
        const auto bits = bitCast<Bits> (x);

        // k + 1024, counted from sqrt(1/2) so that m lands in its range.
        const Bits biasedK = (bits - sqrtHalfBits + bias) >> 52;
        const auto m = bitCast<Value> (bits - (biasedK << 52) + bias);

        // The integer as a double without an int-to-double conversion.
        constexpr double magic = 4503599627370496.0; // 2^52
        const auto k = bitCast<Value> (bitCast<std::uint64_t> (magic) + biasedK) - (magic + 1024.0);

        const Value t = (m - 1.0) / (m + 1.0);
        const Value t2 = t * t;
        Value p = splat<Value> (1.0 / 11.0);
        p = p * t2 + 1.0 / 9.0;
        p = p * t2 + 1.0 / 7.0;
        p = p * t2 + 1.0 / 5.0;
        p = p * t2 + 1.0 / 3.0;
        p = p * t2 + 1.0;
        const Value lnM = 2.0 * t * p;

        constexpr double ln2 = 0.69314718055994530942;
        constexpr double decibelsPerNeper = 8.6858896380650365530; // 20 / ln 10
        return decibelsPerNeper * (k * ln2 + lnM);
    }

    template <typename Value>
    __attribute__ ((always_inline)) static Value splat (double c) noexcept
    {
        if constexpr (std::is_same_v<Value, double>)
            return c;
        else
            return Value { c, c };
    }

    template <typename To, typename From>
    __attribute__ ((always_inline)) static To bitCast (From x) noexcept
    {
        static_assert (sizeof (To) == sizeof (From));
        To u;
        std::memcpy (&u, &x, sizeof (u));
        return u;
    }
};
