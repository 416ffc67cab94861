#pragma once

/**
    The compressor's static curve: from an envelope level to the linear gain
    after the gain-reduction limit, for both knee laws, in compression and in
    downward expansion.

    exact() computes it as the compressor always has: a double logarithm of
    the level, a power for the law, then a single-precision logarithm and
    power for the limit. process() gives the same curve for a run of levels in
    the log domain: one logarithm of the level and one exponential per gain,
    both polynomials in loops the compiler vectorises. Its gains, and the
    decibels it reports, stay within maxErrordB of exact() (maxErrorDeepdB below -64 dB). Every decision
    falls as in exact(): a gain of exactly 1 below the knee, the limit with
    its flag, silence at the floor; a level so close to a point where the
    curve jumps that the approximation could put it on the other side is
    handed to exact().
*/
#include <limits>

class MGainLaw
{
public:
    // Largest difference between process() and exact(), in dB, for the
    // gains and the decibels reported: for every gain down to -64 dB (the
    // chain never applies less: its reduction limit is at most 50 dB)...
    static constexpr double maxErrordB = 1.0e-5;
    // ...and for gains below that, where exact()'s own single-precision
    // decibels step by 7.6e-6 dB.
    static constexpr double maxErrorDeepdB = 1.5e-5;

    struct Gain
    {
        float gain;    // linear, after the limit
        float gaindB;  // max (20 log10 gain, -100); 0 for unity
        bool limited;  // held at the gain-reduction limit
    };

    /** The settings as the compressor holds them (threshold already held at
        its floor, ratio at least 1). kneeType 0 is the linear-domain power
        law, 1 the decibel law; anything else gives unity. */
    void configure (double thresholddB, double ratio, double kneedB, double grLimitdB,
                    bool expand, int kneeType) noexcept;

    Gain exact (double envelope) const noexcept;

    /** The gains for n envelope levels, their decibels, and whether the last
        one was held at the limit (false for n = 0). */
    bool process (const double* envelopes, float* gains, float* gainsdB, int n) const noexcept;

    /** process() for levels the caller knows hold at least one that is not
        below unityBound() (as its envelope loop saw), so that nothing checks
        it again. */
    bool processReaching (const double* envelopes, float* gains, float* gainsdB, int n) const noexcept;

    int getKneeType() const noexcept { return kneeType; }

    /** With the approximation off, process() gives exact() for every level:
        the reference the approximation is measured against. */
    void setApproximation (bool shouldApproximate) noexcept { approximate = shouldApproximate; }

    /** Levels below this get a gain of exactly 1 (and 0 dB); a loop can test
        ! (level < bound) without reading the law again. */
    double unityBound() const noexcept { return alwaysUnity ? std::numeric_limits<double>::infinity() : unityBelow; }

private:
    float exactLawGain (double envelope) const noexcept;
    float exactLogarithmicGain (double envelopedB) const noexcept;
    float exactLinearGain (double envelope, double envelopedB) const noexcept;

    // process() on at most chunkSize levels.
    bool processChunk (const double* envelopes, float* gains, float* gainsdB, int n, bool knownToReach) const noexcept;

    double thresholddB = 0.0, ratio = 1.0, knee = 0.0, grLimit = 50.0;
    double threshold = 1.0, thresholdInverse = 1.0, ratioInverse = 1.0;
    bool expand = false;
    int kneeType = 1;

    // Shortcuts to a gain of exactly 1.
    double unityBelow = 0.0;
    bool alwaysUnity = false;

    // The held gain at the limit and its decibels, as exact() gives them.
    float limitGain = 1.0f, limitGaindB = 0.0f;

    // The log-domain form of the curve (see configure()).
    bool fast = false;
    bool approximate = true;
    bool linearLaw = false;
    bool kneeOn = false;
    bool jumpsAtKneeEdges = false;
    float slope = 0.0f, width = 0.0f, halfWidth = 0.0f;
    double lowerdB = 0.0, upperdB = 0.0;
    double outerExponent = 0.0, kneeExponent = 0.0;
};
