#include "dsp/MGainLaw.h"
#include "dsp/FastDecibels.h"
#include "dsp/WideVectors.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // Lowest threshold; the linear threshold is 0 there.
    constexpr double thresholdFloordB = -200.0;

    // Levels and gains are floored here; a gain at or below it is silence.
    constexpr double levelFloordB = -100.0;

    // Levels this close (in dB) to a point where the curve jumps or a
    // decision flips are left to exact(). The approximation and exact()'s
    // own rounding stay far inside it.
    constexpr double decisionMarginDb = 1.0e-3;

    // Outside these an envelope is silence, denormal or absurd (+400 dB);
    // exact() says what that gives.
    constexpr double smallestFastEnvelope = 1.0e-20;
    constexpr double largestFastEnvelope = 1.0e20;

    constexpr int chunkSize = 64;

    template <typename T>
    T decibelsOf (T gain) noexcept
    {
        return gain > T (0) ? std::max (T (20) * std::log10 (gain), T (levelFloordB)) : T (levelFloordB);
    }

    // The decibels the chain reports for a final gain.
    float reportedDecibels (float gain) noexcept
    {
        return gain == 1.0f ? 0.0f : decibelsOf (gain);
    }

    struct LogLaw
    {
        double thresholddB;
        float slope, halfWidth, width;
        bool expand;
    };

    struct LinearLaw
    {
        double thresholddB, lowerdB, upperdB, outerExponent, kneeExponent;
        bool kneeOn, expand;
    };

    // How many levels reach the bound.
    VOREX_WIDE_VECTORS
    int countReaching (const double* envelopes, int n, double bound) noexcept
    {
        int count = 0;
        for (int i = 0; i < n; ++i)
            count += envelopes[i] < bound ? 0 : 1;
        return count;
    }

    // Each level's decibels, unfloored (silence and denormals come out far
    // below the floor; exact() takes those).
    VOREX_WIDE_VECTORS
    void levelsInDecibels (const double* envelopes, double* levelsdB, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            levelsdB[i] = FastDecibels::ofPositive (std::clamp (envelopes[i], smallestFastEnvelope, largestFastEnvelope));
    }

    // The decibel law on floored levels, in exact()'s single precision and order.
    VOREX_WIDE_VECTORS
    void logarithmicLawInDecibels (const double* levelsdB, float* lawdB, int n, LogLaw law) noexcept
    {
        const auto h = law.halfWidth;
        const auto s = law.slope;
        const auto twoW = 2.0f * law.width;

        if (! law.expand)
        {
            for (int i = 0; i < n; ++i)
            {
                const auto d = (float) (std::max (levelsdB[i], levelFloordB) - law.thresholddB);
                const auto knee = s * (d + h) * (d + h) / twoW;
                lawdB[i] = d <= -h ? 0.0f : (d > h ? s * d : knee);
            }
        }
        else
        {
            for (int i = 0; i < n; ++i)
            {
                const auto d = (float) (std::max (levelsdB[i], levelFloordB) - law.thresholddB);
                const auto knee = -s * (d - h) * (d - h) / twoW;
                lawdB[i] = -(d >= h ? 0.0f : (d < -h ? s * d : knee));
            }
        }
    }

    // The linear-domain power law, as decibels: (level / edge)^e is
    // e (leveldB - edgedB) dB. Built for each knee and direction, so a loop
    // computes only the branch it takes.
    template <bool kneeOn, bool expand>
    __attribute__ ((always_inline)) inline void linearLawLoop (const double* levelsdB, float* lawdB, int n, const LinearLaw& law) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            const auto raw = levelsdB[i];
            const auto outer = ! expand ? (raw < law.thresholddB ? 0.0 : law.outerExponent * (raw - law.thresholddB))
                                        : (raw >= law.thresholddB ? 0.0 : law.outerExponent * (raw - law.thresholddB));
            auto v = outer;

            if constexpr (kneeOn)
            {
                const auto floored = std::max (raw, levelFloordB);
                const auto inKnee = law.lowerdB < floored && floored < law.upperdB;
                const auto knee = ! expand ? (raw < law.lowerdB ? 0.0 : law.kneeExponent * (raw - law.lowerdB))
                                           : (raw >= law.upperdB ? 0.0 : law.kneeExponent * (raw - law.upperdB));
                v = inKnee ? knee : outer;
            }

            lawdB[i] = (float) v;
        }
    }

    VOREX_WIDE_VECTORS
    void linearLawInDecibels (const double* levelsdB, float* lawdB, int n, LinearLaw law) noexcept
    {
        if (law.kneeOn)
            law.expand ? linearLawLoop<true, true> (levelsdB, lawdB, n, law) : linearLawLoop<true, false> (levelsdB, lawdB, n, law);
        else
            law.expand ? linearLawLoop<false, true> (levelsdB, lawdB, n, law) : linearLawLoop<false, false> (levelsdB, lawdB, n, law);
    }

    struct Limit
    {
        float grLimit;
        double unityBelow;
        float limitGain, limitGaindB;
    };

    // The gain of each of the law's decibels (floored), before the limit.
    VOREX_WIDE_VECTORS
    void gainsOfDecibels (const float* lawdB, float* gains, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            gains[i] = (float) FastDecibels::gainOf ((double) std::max (lawdB[i], (float) levelFloordB));
    }

    // The limit, the floor and the unity shortcut on the law's decibels and
    // their gains (in gains, replaced by the final ones); the
    // gains and reported decibels. Marks (1) the levels that sit too close
    // to a decision for this approximation and returns how many there are.
    VOREX_WIDE_VECTORS
    std::int32_t limitAndExpand (const double* envelopes, const float* lawdB,
                          float* gains, float* gainsdB, std::int32_t* nearDecision, int n, Limit limit) noexcept
    {
        // Counted in integers, which the loop may add in any order.
        std::int32_t count = 0;

        for (int i = 0; i < n; ++i)
        {
            const auto db = std::max (lawdB[i], (float) levelFloordB);
            const auto limited = db < -limit.grLimit;
            const auto silent = db <= (float) levelFloordB;
            const auto gain = gains[i];
            const auto unity = envelopes[i] < limit.unityBelow;

            gains[i] = unity ? 1.0f : (limited ? limit.limitGain : (silent ? 0.0f : gain));
            gainsdB[i] = unity ? 0.0f : (limited ? limit.limitGaindB : (silent ? (float) levelFloordB : db));

            // In single precision: its steps near 100 dB (7.6e-6) are far
            // inside the margin.
            const auto close = std::abs (db - (float) levelFloordB) < (float) decisionMarginDb
                            || std::abs (db + limit.grLimit) < (float) decisionMarginDb
                            || ! (envelopes[i] >= smallestFastEnvelope && envelopes[i] <= largestFastEnvelope);
            nearDecision[i] = (! unity && close) ? 1 : 0;
            count += nearDecision[i];
        }

        return count;
    }
}

//==============================================================================
void MGainLaw::configure (double newThresholddB, double newRatio, double newKneedB, double newGRLimitdB,
                          bool newExpand, int newKneeType) noexcept
{
    thresholddB = newThresholddB;
    ratio = newRatio;
    knee = newKneedB;
    grLimit = newGRLimitdB;
    expand = newExpand;
    kneeType = newKneeType;

    threshold = thresholddB > thresholdFloordB ? std::pow (10.0, thresholddB / 20.0) : 0.0;
    thresholdInverse = 1.0 / threshold;
    ratioInverse = 1.0 / ratio;

    // Below the knee's lower edge compression gives a gain of exactly 1,
    // which needs no logarithm. The bound sits a hair (1e-4, under 0.001 dB)
    // below the edge so rounding can never put a reducing level under it;
    // levels in between take the full path. Only set up where it is exact:
    // compression, a knee and limit that are not negative, and an edge above
    // the level floor (so the floored level is below the edge too).
    const auto lowerEdgedB = thresholddB - knee / 2.0;
    unityBelow = (! expand && knee >= 0.0 && grLimit >= 0.0 && lowerEdgedB > levelFloordB + 1.0)
                   ? std::pow (10.0, lowerEdgedB / 20.0) * (1.0 - 1.0e-4)
                   : 0.0;

    // With ratio 1 the linear law's exponent is 0, so its gain is exactly 1
    // for every level.
    alwaysUnity = ! expand && ratioInverse == 1.0 && grLimit >= 0.0 && kneeType == 0;

    limitGain = (float) std::pow (10.0, -grLimit / 20.0);
    limitGaindB = reportedDecibels (limitGain);

    // The log-domain form, where it follows the curve: a known law, a knee
    // that is not negative, and every edge well above the level floor (so
    // the linear edges are not 0).
    const auto halfKnee = knee / 2.0;
    lowerdB = thresholddB - halfKnee;
    upperdB = thresholddB + halfKnee;
    linearLaw = kneeType == 0;
    kneeOn = ratio > 1.0 && knee > 0.0;
    slope = (float) (ratioInverse - 1.0);
    width = (float) knee;
    halfWidth = (float) halfKnee;
    outerExponent = expand ? 1.0 - ratioInverse : ratioInverse - 1.0;
    kneeExponent = kneeOn ? (double) (float) (outerExponent * (thresholddB - lowerdB) / (std::min (upperdB, 0.0) - lowerdB)) : 0.0;

    // The linear law's knee is taken to end at 0 dB when its upper edge is
    // above it; the curve then jumps at an edge (the upper one compressing,
    // the lower one expanding).
    jumpsAtKneeEdges = linearLaw && kneeOn && upperdB > 0.0;

    fast = (kneeType == 0 || kneeType == 1)
        && knee >= 0.0 && std::isfinite (knee) && std::isfinite (grLimit) && std::isfinite (ratio)
        && lowerdB > levelFloordB + 1.0 && std::isfinite (upperdB);
}

//==============================================================================
MGainLaw::Gain MGainLaw::exact (double envelope) const noexcept
{
    if (envelope < unityBelow || alwaysUnity)
        return { 1.0f, 0.0f, false };

    auto gain = exactLawGain (envelope);

    // The limit caps the reduction; gains below the level floor become silence.
    const auto gaindB = decibelsOf (gain);

    if ((double) gaindB < -grLimit)
        return { limitGain, limitGaindB, true };

    gain = gaindB <= (float) levelFloordB ? 0.0f : std::pow (10.0f, gaindB / 20.0f);
    return { gain, reportedDecibels (gain), false };
}

float MGainLaw::exactLawGain (double envelope) const noexcept
{
    const auto envelopedB = decibelsOf (envelope);

    switch (kneeType)
    {
        case 1:  return exactLogarithmicGain (envelopedB);
        case 0:  return exactLinearGain (envelope, envelopedB);
        default: return 1.0f;
    }
}

float MGainLaw::exactLogarithmicGain (double envelopedB) const noexcept
{
    const auto s = (float) (ratioInverse - 1.0);
    const auto w = (float) knee;
    const auto h = (float) (knee / 2.0);
    const auto overshoot = (float) (envelopedB - thresholddB);

    if (! expand)
    {
        float gaindB;

        if (overshoot <= -h)
            gaindB = 0.0f;
        else if (overshoot > h)
            gaindB = s * overshoot;
        else
            gaindB = s * (overshoot + h) * (overshoot + h) / (2.0f * w);

        return gaindB <= (float) levelFloordB ? 0.0f : std::pow (10.0f, gaindB / 20.0f);
    }

    // Expansion: the reduction below the threshold, as a positive number.
    float reductiondB;

    if (overshoot >= h)
        reductiondB = 0.0f;
    else if (overshoot < -h)
        reductiondB = s * overshoot;
    else
        reductiondB = -s * (overshoot - h) * (overshoot - h) / (2.0f * w);

    return 1.0f / std::pow (10.0f, reductiondB / 20.0f);
}

float MGainLaw::exactLinearGain (double envelope, double envelopedB) const noexcept
{
    const auto halfKnee = knee / 2.0;
    const auto lower = thresholddB - halfKnee;
    const auto upper = thresholddB + halfKnee;
    const auto inKnee = ratio > 1.0 && knee > 0.0 && lower < envelopedB && envelopedB < upper;

    // The knee exponent is taken at the threshold; above 0 dBFS the knee is
    // treated as ending at 0 dB.
    const auto exponentInKnee = [&] (double outer)
    {
        return (double) (float) (outer * (thresholddB - lower) / (std::min (upper, 0.0) - lower));
    };

    if (! expand)
    {
        // No envelope asks for no reduction, also when the threshold sits at
        // its floor (linear threshold 0).
        if (envelope <= 0.0)
            return 1.0f;

        const auto exponent = ratioInverse - 1.0;

        if (inKnee)
        {
            const auto lowerLinear = lower <= levelFloordB ? 0.0 : std::pow (10.0, lower / 20.0);

            if (envelope < lowerLinear)
                return 1.0f;

            return (float) std::pow (envelope / lowerLinear, exponentInKnee (exponent));
        }

        return envelope < threshold ? 1.0f : (float) std::pow (envelope * thresholdInverse, exponent);
    }

    const auto exponent = 1.0 - ratioInverse;

    if (inKnee)
    {
        const auto upperLinear = upper <= levelFloordB ? 0.0 : std::pow (10.0, upper / 20.0);

        if (envelope >= upperLinear)
            return 1.0f;

        return (float) std::pow (envelope / upperLinear, exponentInKnee (exponent));
    }

    return envelope >= threshold ? 1.0f : (float) std::pow (envelope * thresholdInverse, exponent);
}

//==============================================================================
bool MGainLaw::process (const double* envelopes, float* gains, float* gainsdB, int n) const noexcept
{
    auto lastLimited = false;

    for (int start = 0; start < n; start += chunkSize)
        lastLimited = processChunk (envelopes + start, gains + start, gainsdB + start, std::min (chunkSize, n - start), false);

    return lastLimited;
}

bool MGainLaw::processReaching (const double* envelopes, float* gains, float* gainsdB, int n) const noexcept
{
    // Only a run of at most one chunk is known to reach as a whole.
    if (n > chunkSize)
        return process (envelopes, gains, gainsdB, n);

    return processChunk (envelopes, gains, gainsdB, n, true);
}

bool MGainLaw::processChunk (const double* envelopes, float* gains, float* gainsdB, int n, bool knownToReach) const noexcept
{
    if (n <= 0)
        return false;

    const auto setExactly = [&] (int i)
    {
        const auto g = exact (envelopes[i]);
        gains[i] = g.gain;
        gainsdB[i] = g.gaindB;
        return g.limited;
    };

    // A run that all sits below the knee (or a law that never reduces) is all unity.
    if (alwaysUnity || (! knownToReach && countReaching (envelopes, n, unityBelow) == 0))
    {
        std::fill (gains, gains + n, 1.0f);
        std::fill (gainsdB, gainsdB + n, 0.0f);
        return false;
    }

    if (! fast || ! approximate)
    {
        auto limited = false;
        for (int i = 0; i < n; ++i)
            limited = setExactly (i);
        return limited;
    }

    double levelsdB[chunkSize];
    float lawdB[chunkSize];
    levelsInDecibels (envelopes, levelsdB, n);

    if (linearLaw)
        linearLawInDecibels (levelsdB, lawdB, n, { thresholddB, lowerdB, upperdB, outerExponent, kneeExponent, kneeOn, expand });
    else
        logarithmicLawInDecibels (levelsdB, lawdB, n, { thresholddB, slope, halfWidth, width, expand });

    const Limit limit { (float) grLimit, unityBelow, limitGain, limitGaindB };
    std::int32_t nearDecision[chunkSize];
    gainsOfDecibels (lawdB, gains, n);
    auto near = limitAndExpand (envelopes, lawdB, gains, gainsdB, nearDecision, n, limit);

    // The linear law's jumps at its knee edges, when it has them.
    if (jumpsAtKneeEdges)
    {
        for (int i = 0; i < n; ++i)
        {
            const auto level = std::max (levelsdB[i], levelFloordB);
            if ((std::abs (level - lowerdB) < decisionMarginDb || std::abs (level - upperdB) < decisionMarginDb)
                && ! (envelopes[i] < unityBelow))
            {
                nearDecision[i] = 1;
                near += 1;
            }
        }
    }

    if (near > 0)
        for (int i = 0; i < n; ++i)
            if (nearDecision[i] != 0)
                setExactly (i);

    const auto last = n - 1;
    if (nearDecision[last] != 0)
        return exact (envelopes[last]).limited;

    return ! (envelopes[last] < unityBelow) && (double) std::max (lawdB[last], (float) levelFloordB) < -grLimit;
}
