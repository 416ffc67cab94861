/*
 * Runs the envelope step on two or four lanes at once in one of two builds: GCC vector extensions
 * that build anywhere, and, on x86-64 GCC or Clang where the build allows, AVX-512 intrinsics with
 * the attack or release choice in a mask register. Each step takes the input's magnitude by
 * clearing its sign bit, moves the state toward it with the attack coefficient when the input is
 * above the state and the release coefficient otherwise, and records whether the state reached the
 * bound. States come from and go back to the caller's arrays, so consecutive blocks continue one
 * envelope. runPair and runQuad pick the masked build from a flag probed once at load.
 */
#include "dsp/EnvelopeLanes.h"
#include "dsp/WideVectors.h"

// Mask registers where this build can have a clone for them: GCC or Clang on
// x86-64, not the build that keeps to the plain paths (X86Paths.h).
#if VOREX_X86_PATHS && defined (__GNUC__) && defined (__x86_64__)
 #define VOREX_MASK_REGISTERS 1
 #include <immintrin.h>
#else
 // Without the masked build, the masked entry points below forward to the vector ones, so every
 // name links and gives the same bits.
 #define VOREX_MASK_REGISTERS 0
#endif

namespace
{
    using Pair = double __attribute__ ((vector_size (16)));
    using PairBits = long long __attribute__ ((vector_size (16)));
    using Quad = double __attribute__ ((vector_size (32)));
    using QuadBits = long long __attribute__ ((vector_size (32)));

    // ANDing a double's bits with this clears only the sign bit: -0.5 becomes 0.5.
    constexpr long long allButSign = 0x7fffffffffffffffLL;

    // One step; sets the bits of reaches in the lanes whose level reaches
    // the bound (! (level < bound)).
    template <typename V, typename Bits>
    inline void stepLanes (V& state, const V& detector, const V& attack, const V& release, const V& bound,
                           const Bits& magnitude, Bits& reaches) noexcept
    {
        // Casting between these vector types reinterprets the bits rather than converting values,
        // so level is |detector| lane by lane.
        const auto level = (V) ((Bits) detector & magnitude);
        const auto difference = state - level;
        // Both candidates are level + coefficient x (state - level): with state 0.2, level 0.6 and
        // attack 0.9, rising = 0.6 + 0.9 x (-0.4) = 0.24; the state takes rising only where level
        // exceeds it, and a NaN comparison picks falling.
        const auto rising = level + attack * difference;
        const auto falling = level + release * difference;
        state = level > state ? rising : falling;
        // A lane comparison is all ones where true, so the negation marks lanes whose state is at
        // or above bound, or NaN; the bits only accumulate over the run.
        reaches |= ~(state < bound);
    }
}

// The state lives in one two-lane register for the whole run and is written back at the end, so
// the next block continues the same envelopes.
VOREX_WIDE_VECTORS
bool EnvelopeLanes::runPairInVectors (double (&state)[2], const Settings& settings, const double* left, const double* right,
                                      double* leftLevels, double* rightLevels, int n) noexcept
{
    Pair s { state[0], state[1] };
    const Pair attack { settings.attack, settings.attack }, release { settings.release, settings.release };
    const Pair bound { settings.unityBound, settings.unityBound };
    const PairBits magnitude { allButSign, allButSign };
    PairBits reaches {};

    for (int i = 0; i < n; ++i)
    {
        stepLanes (s, Pair { left[i], right[i] }, attack, release, bound, magnitude, reaches);
        leftLevels[i] = s[0];
        rightLevels[i] = s[1];
    }

    state[0] = s[0];
    state[1] = s[1];
    // Either lane that ever reached the bound makes the result true.
    return (reaches[0] | reaches[1]) != 0;
}

VOREX_WIDE_VECTORS
int EnvelopeLanes::runQuadInVectors (double (&stateA)[2], double (&stateB)[2], const Settings& a, const Settings& b,
                                     const double* const (&in)[4], double* const (&levels)[4], int n) noexcept
{
    // Lanes 0 and 1 hold pair a's state and lanes 2 and 3 pair b's, matching the order of in and
    // levels.
    Quad s { stateA[0], stateA[1], stateB[0], stateB[1] };
    const Quad attack { a.attack, a.attack, b.attack, b.attack }, release { a.release, a.release, b.release, b.release };
    const Quad bound { a.unityBound, a.unityBound, b.unityBound, b.unityBound };
    const QuadBits magnitude { allButSign, allButSign, allButSign, allButSign };
    QuadBits reaches {};

    for (int i = 0; i < n; ++i)
    {
        stepLanes (s, Quad { in[0][i], in[1][i], in[2][i], in[3][i] }, attack, release, bound, magnitude, reaches);
        levels[0][i] = s[0];
        levels[1][i] = s[1];
        levels[2][i] = s[2];
        levels[3][i] = s[3];
    }

    stateA[0] = s[0];
    stateA[1] = s[1];
    stateB[0] = s[2];
    stateB[1] = s[3];
    // Bit 0 reports lanes 0 and 1, bit 1 lanes 2 and 3.
    return ((reaches[0] | reaches[1]) != 0 ? 1 : 0) | ((reaches[2] | reaches[3]) != 0 ? 2 : 0);
}

//==============================================================================
#if VOREX_MASK_REGISTERS

// The same step with the comparison in a mask register and the choice a
// masked blend. The arithmetic is that of stepLanes, term by term; this
// source is built without contracting a multiply and an add into one.
#define VOREX_MASKED __attribute__ ((target ("avx512f,avx512vl")))

VOREX_MASKED
bool EnvelopeLanes::runPairWithMasks (double (&state)[2], const Settings& settings, const double* left, const double* right,
                                      double* leftLevels, double* rightLevels, int n) noexcept
{
    auto s = _mm_setr_pd (state[0], state[1]);
    const auto attack = _mm_set1_pd (settings.attack), release = _mm_set1_pd (settings.release);
    const auto bound = _mm_set1_pd (settings.unityBound);
    const auto magnitude = _mm_castsi128_pd (_mm_set1_epi64x (allButSign));
    __mmask8 reaches = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto level = _mm_and_pd (_mm_setr_pd (left[i], right[i]), magnitude);
        const auto difference = _mm_sub_pd (s, level);
        const auto rising = _mm_add_pd (level, _mm_mul_pd (attack, difference));
        const auto falling = _mm_add_pd (level, _mm_mul_pd (release, difference));
        // _CMP_GT_OQ is false on NaN like level > state, and the blend takes rising where the mask
        // bit is set and falling elsewhere, so the choice matches the vector build.
        s = _mm_mask_blend_pd (_mm_cmp_pd_mask (level, s, _CMP_GT_OQ), falling, rising);
        // _CMP_NLT_UQ is true on NaN, as ~(state < bound) is in the vector build.
        reaches |= _mm_cmp_pd_mask (s, bound, _CMP_NLT_UQ);
        // The low lane is the left level, the high lane the right.
        _mm_storel_pd (leftLevels + i, s);
        _mm_storeh_pd (rightLevels + i, s);
    }

    _mm_storel_pd (&state[0], s);
    _mm_storeh_pd (&state[1], s);
    // A two-lane compare sets only bits 0 and 1.
    return (reaches & 3) != 0;
}

VOREX_MASKED
int EnvelopeLanes::runQuadWithMasks (double (&stateA)[2], double (&stateB)[2], const Settings& a, const Settings& b,
                                     const double* const (&in)[4], double* const (&levels)[4], int n) noexcept
{
    auto s = _mm256_setr_pd (stateA[0], stateA[1], stateB[0], stateB[1]);
    const auto attack = _mm256_setr_pd (a.attack, a.attack, b.attack, b.attack);
    const auto release = _mm256_setr_pd (a.release, a.release, b.release, b.release);
    const auto bound = _mm256_setr_pd (a.unityBound, a.unityBound, b.unityBound, b.unityBound);
    const auto magnitude = _mm256_castsi256_pd (_mm256_set1_epi64x (allButSign));
    __mmask8 reaches = 0;

    for (int i = 0; i < n; ++i)
    {
        const auto level = _mm256_and_pd (_mm256_setr_pd (in[0][i], in[1][i], in[2][i], in[3][i]), magnitude);
        const auto difference = _mm256_sub_pd (s, level);
        const auto rising = _mm256_add_pd (level, _mm256_mul_pd (attack, difference));
        const auto falling = _mm256_add_pd (level, _mm256_mul_pd (release, difference));
        s = _mm256_mask_blend_pd (_mm256_cmp_pd_mask (level, s, _CMP_GT_OQ), falling, rising);
        reaches |= _mm256_cmp_pd_mask (s, bound, _CMP_NLT_UQ);

        // The low 128 bits hold lanes 0 and 1, the high half lanes 2 and 3.
        const auto low = _mm256_castpd256_pd128 (s), high = _mm256_extractf128_pd (s, 1);
        _mm_storel_pd (levels[0] + i, low);
        _mm_storeh_pd (levels[1] + i, low);
        _mm_storel_pd (levels[2] + i, high);
        _mm_storeh_pd (levels[3] + i, high);
    }

    const auto low = _mm256_castpd256_pd128 (s), high = _mm256_extractf128_pd (s, 1);
    _mm_storel_pd (&stateA[0], low);
    _mm_storeh_pd (&stateA[1], low);
    _mm_storel_pd (&stateB[0], high);
    _mm_storeh_pd (&stateB[1], high);
    // Mask bits 0 and 1 (value 3) are pair a's lanes, bits 2 and 3 (value 12) pair b's.
    return ((reaches & 3) != 0 ? 1 : 0) | ((reaches & 12) != 0 ? 2 : 0);
}

namespace
{
    bool processorHasMaskRegisters() noexcept
    {
        // __builtin_cpu_init must run before __builtin_cpu_supports when this is called during
        // static initialisation; both features are needed, since the 128- and 256-bit masked forms
        // come from AVX-512VL.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");
    }

    // Probed once when the program loads, so usesMaskRegisters is only a read of this flag.
    const bool maskRegisters = processorHasMaskRegisters();
}

bool EnvelopeLanes::usesMaskRegisters() noexcept
{
    return maskRegisters;
}

#else

bool EnvelopeLanes::usesMaskRegisters() noexcept
{
    // No masked build exists here, so the callers take the vector build.
    return false;
}

bool EnvelopeLanes::runPairWithMasks (double (&state)[2], const Settings& settings, const double* left, const double* right,
                                      double* leftLevels, double* rightLevels, int n) noexcept
{
    return runPairInVectors (state, settings, left, right, leftLevels, rightLevels, n);
}

int EnvelopeLanes::runQuadWithMasks (double (&stateA)[2], double (&stateB)[2], const Settings& a, const Settings& b,
                                     const double* const (&in)[4], double* const (&levels)[4], int n) noexcept
{
    return runQuadInVectors (stateA, stateB, a, b, in, levels, n);
}

#endif

//==============================================================================
bool EnvelopeLanes::runPair (double (&state)[2], const Settings& settings, const double* left, const double* right,
                             double* leftLevels, double* rightLevels, int n) noexcept
{
    // Both builds give the same bits, so the choice changes no result.
    return usesMaskRegisters() ? runPairWithMasks (state, settings, left, right, leftLevels, rightLevels, n)
                               : runPairInVectors (state, settings, left, right, leftLevels, rightLevels, n);
}

int EnvelopeLanes::runQuad (double (&stateA)[2], double (&stateB)[2], const Settings& a, const Settings& b,
                            const double* const (&in)[4], double* const (&levels)[4], int n) noexcept
{
    return usesMaskRegisters() ? runQuadWithMasks (stateA, stateB, a, b, in, levels, n)
                               : runQuadInVectors (stateA, stateB, a, b, in, levels, n);
}
