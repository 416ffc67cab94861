#include "dsp/StageCascade.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <cstdint>
#include <cstring>

#if VOREX_SSE2
 #include <emmintrin.h>
#endif

namespace
{
    // Sine of a float. Reduced by whole multiples of pi to |r| <= pi/2 (pi
    // split in four parts, so the reduction is exact to far below a float
    // step for |x| <= sineRange) and summed as the Taylor series up to r^13,
    // whose remainder there is below 7e-10. What is left is float rounding
    // of a few steps; through the three stages the shaper stays within 2e-6
    // (-114 dB) of the one built on std::sin, which the tests hold it to.
    inline float sineOf (float x) noexcept
    {
        constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23: adding it rounds to an integer
        const auto shifted = x * 0.318309886f + roundingShift;
        const auto k = shifted - roundingShift;
        auto r = x - k * 3.140625f;
        r -= k * 9.67025756835937500e-4f;
        r -= k * 6.27711415290832519531e-7f;
        r -= k * 1.2154188766544394e-10f;
        const auto r2 = r * r;

        auto p = 1.6059043836821614599e-10f;                 //  1/13!
        p = p * r2 - 2.5052108385441718775e-8f;              // -1/11!
        p = p * r2 + 2.7557319223985890653e-6f;              //  1/9!
        p = p * r2 - 1.9841269841269841270e-4f;              // -1/7!
        p = p * r2 + 8.3333333333333333333e-3f;              //  1/5!
        p = p * r2 - 1.6666666666666666667e-1f;              // -1/3!
        auto y = r + r * r2 * p;

        // sin (r + k pi) = (-1)^k sin r; the lowest bit of the shifted sum is k's parity.
        std::uint32_t parity, bits;
        std::memcpy (&parity, &shifted, sizeof (parity));
        std::memcpy (&bits, &y, sizeof (bits));
        bits ^= parity << 31;
        std::memcpy (&y, &bits, sizeof (y));
        return y;
    }

    // The cascade after its first sine; the inner stages stay within -1.1..1.9.
    inline float cascadeFrom (float b) noexcept
    {
        const auto b2 = b * b;
        const auto b4 = b2 * b2;
        const auto c = sineOf (b + b4 * b4 - 0.1f);
        const auto c2 = c * c;
        const auto d = sineOf (c + c2 * c2 - 0.1f);
        return d + d * d - 0.1f;
    }

    //==========================================================================
    // Eight floats in one vector; the default build splits it in two.
    typedef float Floats __attribute__ ((vector_size (32)));
    typedef std::uint32_t Words __attribute__ ((vector_size (32)));
    typedef double Doubles __attribute__ ((vector_size (32)));
    constexpr int lanes = 8;

    // The parts of pi that sineOf takes off k times.
    constexpr float piParts[] = { 3.140625f, 9.67025756835937500e-4f, 6.27711415290832519531e-7f, 1.2154188766544394e-10f };

    // sineOf's polynomial on r, lane by lane, the same operations in the
    // same order, with fill () between the steps.
    template <std::size_t K, typename Fill>
    [[gnu::always_inline]] inline void polynomialLanes (Floats (&r)[K], const Floats (&r2)[K], Floats (&y)[K], Fill& fill) noexcept
    {
        Floats p[K];
        for (std::size_t v = 0; v < K; ++v) p[v] = r2[v] * 1.6059043836821614599e-10f - 2.5052108385441718775e-8f;
        fill();
        for (std::size_t v = 0; v < K; ++v) p[v] = p[v] * r2[v] + 2.7557319223985890653e-6f;
        fill();
        for (std::size_t v = 0; v < K; ++v) p[v] = p[v] * r2[v] - 1.9841269841269841270e-4f;
        fill();
        for (std::size_t v = 0; v < K; ++v) p[v] = p[v] * r2[v] + 8.3333333333333333333e-3f;
        fill();
        for (std::size_t v = 0; v < K; ++v) p[v] = p[v] * r2[v] - 1.6666666666666666667e-1f;
        fill();
        for (std::size_t v = 0; v < K; ++v) y[v] = r[v] + r[v] * r2[v] * p[v];
        fill();
    }

    // sineOf lane by lane, the same operations in the same order, on K
    // vectors side by side so that their chains overlap. fill () runs
    // between the steps: other work for the processor meanwhile.
    template <std::size_t K, typename Fill>
    [[gnu::always_inline]] inline void sineOfLanes (Floats (&x)[K], Fill& fill) noexcept
    {
        constexpr float roundingShift = 12582912.0f;
        Floats shifted[K], r[K], r2[K];

        for (std::size_t v = 0; v < K; ++v)
        {
            shifted[v] = x[v] * 0.318309886f + roundingShift;
            const auto k = shifted[v] - roundingShift;
            r[v] = x[v] - k * piParts[0];
            r[v] -= k * piParts[1];
        }
        fill();
        for (std::size_t v = 0; v < K; ++v)
        {
            const auto k = shifted[v] - roundingShift;
            r[v] -= k * piParts[2];
            r[v] -= k * piParts[3];
            r2[v] = r[v] * r[v];
        }
        fill();
        polynomialLanes<K> (r, r2, x, fill);
        for (std::size_t v = 0; v < K; ++v)
            x[v] = (Floats) ((Words) x[v] ^ ((Words) shifted[v] << 31));
    }

    // The inner stages' inputs lie within -0.75..1.9 (b + b^8 - 0.1 and
    // c + c^4 - 0.1 for |b|, |c| <= 1). Within the inner range sineOf's k
    // is 0 below this value and 1 from it on.
    constexpr float innerHalfTurn = 0x1.921fb8p+0f;

    // sineOf for inputs within the inner range, to the bit:
    // for k = 0 the reduction leaves x as it is; for k = 1 its negation,
    // pi - x taken off in the same parts, goes into the odd polynomial,
    // which gives the flipped sign sineOf puts on. The last part of pi is
    // below half a step of every such pi - x, so adding it changes nothing
    // (the test over every input from there to the top of the range holds
    // this).
    template <std::size_t K, typename Fill>
    [[gnu::always_inline]] inline void innerSineOfLanes (Floats (&x)[K], Fill& fill) noexcept
    {
        Floats r[K], r2[K];

        for (std::size_t v = 0; v < K; ++v)
        {
            const auto reflected = ((piParts[0] - x[v]) + piParts[1]) + piParts[2];
            r[v] = x[v] >= innerHalfTurn ? reflected : x[v];
            r2[v] = r[v] * r[v];
        }
        fill();
        polynomialLanes<K> (r, r2, x, fill);
    }

    template <std::size_t K, typename Fill>
    [[gnu::always_inline]] inline void shapeLanes (Floats (&x)[K], Fill& fill) noexcept
    {
        sineOfLanes<K> (x, fill);
        for (std::size_t v = 0; v < K; ++v)
        {
            const auto b2 = x[v] * x[v];
            const auto b4 = b2 * b2;
            x[v] = x[v] + b4 * b4 - 0.1f;
        }
        fill();
        innerSineOfLanes<K> (x, fill);
        for (std::size_t v = 0; v < K; ++v)
        {
            const auto c2 = x[v] * x[v];
            x[v] = x[v] + c2 * c2 - 0.1f;
        }
        fill();
        innerSineOfLanes<K> (x, fill);
        for (std::size_t v = 0; v < K; ++v)
            x[v] = x[v] + x[v] * x[v] - 0.1f;
    }

    // How often shapeLanes calls fill.
    constexpr int fillsPerShape = 8 + 1 + 7 + 1 + 7;

    //==========================================================================
    // Samples at most in one run of the pipeline.
    constexpr int runLength = 256;

    // The DC blockers' recurrence alone, per sample: state = (float)
    // ((double) (coefficient x state) + feed), where feed = (1 - coefficient)
    // x shape is formed beforehand; each state is kept for the blend after.
    // This is OnePoleLP::step, split where its chain from sample to sample
    // begins and ends.

    // Where a run keeps its blockers' feeds and states.
    template <std::size_t C>
    struct BlockerMemory
    {
        alignas (32) double feeds[C][runLength];
        alignas (32) float states[C][runLength];
    };

   #if VOREX_SSE2
    // Two blockers in the two low lanes of a register; the conversions
    // between two floats and two doubles stay within it.
    struct BlockerPair
    {
        BlockerPair (const OnePoleLP& a, const OnePoleLP& b) noexcept
            : coefficient (pairOf (a.coefficient, b.coefficient)), state (pairOf (a.state, b.state)) {}

        // The upper lanes are never read back, so they may hold anything.
        static __m128 pairOf (float first, float second) noexcept
        {
            return _mm_unpacklo_ps (_mm_set_ss (first), _mm_set_ss (second));
        }

        [[gnu::always_inline]] void step (const double* firstFeed, const double* secondFeed,
                                          float* firstState, float* secondState, int i) noexcept
        {
            const auto feed = _mm_loadh_pd (_mm_load_sd (firstFeed + i), secondFeed + i);
            state = _mm_cvtpd_ps (_mm_add_pd (_mm_cvtps_pd (_mm_mul_ps (coefficient, state)), feed));
            _mm_store_ss (firstState + i, state);
            _mm_store_ss (secondState + i, _mm_shuffle_ps (state, state, 0x55));
        }

        float first() const noexcept    { return _mm_cvtss_f32 (state); }
        float second() const noexcept   { return _mm_cvtss_f32 (_mm_shuffle_ps (state, state, 0x55)); }

        __m128 coefficient, state;
    };
   #else
    // Two blockers side by side, each stepped as Blockers<1> steps one: the
    // same operations lane by lane as the register pair above.
    struct BlockerPair
    {
        BlockerPair (const OnePoleLP& a, const OnePoleLP& b) noexcept
            : coefficient { a.coefficient, b.coefficient }, state { a.state, b.state } {}

        [[gnu::always_inline]] void step (const double* firstFeed, const double* secondFeed,
                                          float* firstState, float* secondState, int i) noexcept
        {
            state[0] = (float) ((double) (coefficient[0] * state[0]) + firstFeed[i]);
            state[1] = (float) ((double) (coefficient[1] * state[1]) + secondFeed[i]);
            firstState[i] = state[0];
            secondState[i] = state[1];
        }

        float first() const noexcept    { return state[0]; }
        float second() const noexcept   { return state[1]; }

        float coefficient[2], state[2];
    };
   #endif

    // The blockers of C channels (2 or 4), in pairs.
    template <std::size_t C>
    struct Blockers
    {
        static constexpr std::size_t numPairs = C / 2;

        Blockers (const StageCascade::Channel (&ch)[C], BlockerMemory<C>& m) noexcept
            : pairs (makePairs (ch, std::make_index_sequence<numPairs>())), memory (m) {}

        template <std::size_t... P>
        static std::array<BlockerPair, numPairs> makePairs (const StageCascade::Channel (&ch)[C], std::index_sequence<P...>) noexcept
        {
            return { BlockerPair (*ch[2 * P].blocker, *ch[2 * P + 1].blocker)... };
        }

        [[gnu::always_inline]] void step (int i) noexcept
        {
            for (std::size_t p = 0; p < numPairs; ++p)
                pairs[p].step (memory.feeds[2 * p], memory.feeds[2 * p + 1], memory.states[2 * p], memory.states[2 * p + 1], i);
        }

        void store (const StageCascade::Channel (&ch)[C]) const noexcept
        {
            for (std::size_t p = 0; p < numPairs; ++p)
            {
                ch[2 * p].blocker->state = pairs[p].first();
                ch[2 * p + 1].blocker->state = pairs[p].second();
            }
        }

        std::array<BlockerPair, numPairs> pairs;
        BlockerMemory<C>& memory;
    };

    template <>
    struct Blockers<1>
    {
        Blockers (const StageCascade::Channel (&ch)[1], BlockerMemory<1>& m) noexcept
            : coefficient (ch[0].blocker->coefficient), state (ch[0].blocker->state), memory (m) {}

        [[gnu::always_inline]] void step (int i) noexcept
        {
            state = (float) (coefficient * state + memory.feeds[0][i]);
            memory.states[0][i] = state;
        }

        void store (const StageCascade::Channel (&ch)[1]) const noexcept   { ch[0].blocker->state = state; }

        float coefficient, state;
        BlockerMemory<1>& memory;
    };

    // Steps the blockers through the group of samples before, a share of
    // them at each of shapeLanes' calls, so that their chain from sample to
    // sample runs beside the shaping. The shares are known when the code is
    // built, so the steps come without counting or branching.
    template <std::size_t C, int Group>
    struct SpreadSteps
    {
        Blockers<C>& blockers;
        int from;
        int calls = 0;

        [[gnu::always_inline]] void operator()() noexcept
        {
            for (int s = calls * Group / fillsPerShape; s < (calls + 1) * Group / fillsPerShape; ++s)
                blockers.step (from + s);
            ++calls;
        }

        // Whatever the calls left.
        [[gnu::always_inline]] void finish() noexcept
        {
            for (int s = calls * Group / fillsPerShape; s < Group; ++s)
                blockers.step (from + s);
        }
    };

    struct NoSteps
    {
        [[gnu::always_inline]] void operator()() const noexcept {}
    };

    // One group's shapes, from the inputs at start into the shapes, with the
    // given work between their steps.
    template <std::size_t C, typename Between>
    [[gnu::always_inline]] inline void shapeGroup (const float* const* inputs, float (&shapes)[C][runLength],
                                                   int start, Between& between) noexcept
    {
        constexpr std::size_t K = 8, perChannel = K / C;
        Floats in[K];

        for (std::size_t c = 0; c < C; ++c)
            std::memcpy (in + c * perChannel, inputs[c] + start, sizeof (Floats) * perChannel);

        shapeLanes<K> (in, between);

        for (std::size_t c = 0; c < C; ++c)
            std::memcpy (shapes[c] + start, in + c * perChannel, sizeof (Floats) * perChannel);
    }

    // inputs = the blended samples g x in single precision; false when one
    // is out of the fast sine's range.
    VOREX_WIDE_VECTORS
    bool blendedInputs (const double* x, const float* gains, float* inputs, int n) noexcept
    {
        int outOfRange = 0;

        for (int i = 0; i < n; ++i)
        {
            inputs[i] = (float) (gains[i] * x[i]);
            outOfRange += ! (std::abs (inputs[i]) <= StageCascade::sineRange);
        }

        return outOfRange == 0;
    }

    // False when an input is out of the fast sine's range.
    VOREX_WIDE_VECTORS
    bool inputsInRange (const float* inputs, int n) noexcept
    {
        int outOfRange = 0;

        for (int i = 0; i < n; ++i)
            outOfRange += ! (std::abs (inputs[i]) <= StageCascade::sineRange);

        return outOfRange == 0;
    }

    // The cascade on C channels of at most runLength samples, pipelined:
    // the shapes of one group of samples are made eight vectors side by
    // side while the blockers, whose states run from sample to sample, step
    // through the group before, a few steps between each stage of the
    // shapes; so the blockers' waits are filled. What comes before and after
    // the blockers' chain (their feed, the compensation and the blend) runs
    // in vector lanes over whole groups.
    // The first Rendered channels are rendered; the others only step their
    // blockers, on inputs given as held (or blended from their samples when
    // none are), and their samples stay as they are.
    template <std::size_t C, std::size_t Rendered>
    VOREX_WIDE_VECTORS
    void renderRun (const StageCascade::Channel (&ch)[C], const float* const (&held)[C], bool heldInRange, int n,
                    float compensation, double outputGain) noexcept
    {
        constexpr std::size_t K = 8, perChannel = K / C;
        constexpr int group = (int) perChannel * lanes;

        alignas (32) float blended[C][runLength];
        alignas (32) float shapes[C][runLength];
        const float* inputs[C];
        auto allInRange = true;

        for (std::size_t c = 0; c < C; ++c)
        {
            if (c >= Rendered && held[c] != nullptr)
            {
                inputs[c] = held[c];
                allInRange = (heldInRange || inputsInRange (held[c], n)) && allInRange;
            }
            else
            {
                inputs[c] = blended[c];
                allInRange = blendedInputs (ch[c].samples, ch[c].gains, blended[c], n) && allInRange;
            }
        }

        BlockerMemory<C> memory;
        Blockers<C> blockers (ch, memory);
        double oneMinus[C];

        for (std::size_t c = 0; c < C; ++c)
            oneMinus[c] = 1.0 - ch[c].blocker->coefficient;

        const auto feed = [&] (int from, int to) noexcept
        {
            for (std::size_t c = 0; c < C; ++c)
                for (int i = from; i < to; ++i)
                    memory.feeds[c][i] = oneMinus[c] * (double) shapes[c][i];
        };

        // A run with an input out of the fast sine's range takes the
        // general shaper for every sample, without the pipeline.
        const auto whole = allInRange ? n - n % group : 0;

        if (whole > 0)
        {
            NoSteps nothing;
            shapeGroup<C> (inputs, shapes, 0, nothing);
            feed (0, group);
        }

        for (int start = group; start < whole; start += group)
        {
            SpreadSteps<C, group> steps { blockers, start - group };
            shapeGroup<C> (inputs, shapes, start, steps);
            steps.finish();
            feed (start, start + group);
        }

        for (int i = std::max (0, whole - group); i < whole; ++i)
            blockers.step (i);

        for (std::size_t c = 0; c < C; ++c)
            for (int i = whole; i < n; ++i)
                shapes[c][i] = StageCascade::shape (inputs[c][i]);

        feed (whole, n);

        for (int i = whole; i < n; ++i)
            blockers.step (i);

        blockers.store (ch);

        // x = (1 - g) x + (shape - state) compensation, times the output gain.
        for (std::size_t c = 0; c < Rendered; ++c)
        {
            auto* x = ch[c].samples;
            const auto* g = ch[c].gains;
            const auto* states = memory.states[c];

            if (outputGain == 1.0)
            {
                for (int i = 0; i < n; ++i)
                    x[i] = (1.0f - g[i]) * x[i] + (double) ((shapes[c][i] - states[i]) * compensation);
            }
            else
            {
                for (int i = 0; i < n; ++i)
                    x[i] = ((1.0f - g[i]) * x[i] + (double) ((shapes[c][i] - states[i]) * compensation)) * outputGain;
            }
        }
    }
}

bool StageCascade::blendInputs (const double* x, const float* gains, float* inputs, int n) noexcept
{
    return blendedInputs (x, gains, inputs, n);
}

float StageCascade::sine (float x) noexcept
{
    return sineOf (x);
}

VOREX_WIDE_VECTORS
void StageCascade::innerSines (const float* x, float* y, int n) noexcept
{
    NoSteps nothing;
    int i = 0;

    for (; i + lanes <= n; i += lanes)
    {
        Floats v[1];
        std::memcpy (v, x + i, sizeof (Floats));
        innerSineOfLanes<1> (v, nothing);
        std::memcpy (y + i, v, sizeof (Floats));
    }

    for (; i < n; ++i)
        y[i] = sineOf (x[i]);
}

float StageCascade::shape (float x) noexcept
{
    return cascadeFrom (std::abs (x) <= sineRange ? sineOf (x) : std::sin (x));
}

namespace
{
    template <std::size_t C, std::size_t Rendered>
    void renderRuns (const StageCascade::Channel (&channels)[C], const float* const (&held)[C], bool heldInRange, int numSamples,
                     float compensation, double outputGain) noexcept
    {
        for (int start = 0; start < numSamples; start += runLength)
        {
            StageCascade::Channel run[C];
            const float* heldRun[C];

            for (std::size_t c = 0; c < C; ++c)
            {
                run[c] = { channels[c].samples != nullptr ? channels[c].samples + start : nullptr,
                           channels[c].gains != nullptr ? channels[c].gains + start : nullptr,
                           channels[c].blocker };
                heldRun[c] = held[c] != nullptr ? held[c] + start : nullptr;
            }

            renderRun<C, Rendered> (run, heldRun, heldInRange, std::min (runLength, numSamples - start), compensation, outputGain);
        }
    }
}

template <std::size_t C>
void StageCascade::render (const Channel (&channels)[C], int numSamples, float compensation, double outputGain) noexcept
{
    const float* const none[C] {};
    renderRuns<C, C> (channels, none, false, numSamples, compensation, outputGain);
}

template <std::size_t C>
void StageCascade::advance (const Channel (&channels)[C], int numSamples) noexcept
{
    const float* const none[C] {};
    renderRuns<C, 0> (channels, none, false, numSamples, 1.0f, 1.0);
}

void StageCascade::advanceHeld (const HeldChannel (&held)[2], int numSamples) noexcept
{
    const Channel channels[] = { { nullptr, nullptr, held[0].blocker }, { nullptr, nullptr, held[1].blocker } };
    const float* const inputs[] = { held[0].inputs, held[1].inputs };
    renderRuns<2, 0> (channels, inputs, held[0].inRange && held[1].inRange, numSamples, 1.0f, 1.0);
}

void StageCascade::renderBeside (const Channel (&rendered)[2], const HeldChannel (&held)[2], int numSamples, float compensation,
                                 double outputGain) noexcept
{
    const Channel channels[] = { rendered[0], rendered[1], { nullptr, nullptr, held[0].blocker }, { nullptr, nullptr, held[1].blocker } };
    const float* const inputs[] = { nullptr, nullptr, held[0].inputs, held[1].inputs };
    renderRuns<4, 2> (channels, inputs, held[0].inRange && held[1].inRange, numSamples, compensation, outputGain);
}

template void StageCascade::render<1> (const Channel (&)[1], int, float, double) noexcept;
template void StageCascade::render<2> (const Channel (&)[2], int, float, double) noexcept;
template void StageCascade::render<4> (const Channel (&)[4], int, float, double) noexcept;
template void StageCascade::advance<2> (const Channel (&)[2], int) noexcept;
