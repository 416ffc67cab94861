#pragma once

/**
    The compressor's envelope step (MBallisticsFilter::step) on two or four
    envelopes at once, one in each vector lane: the same operations lane by
    lane, so each envelope is that of its own scalar loop, and the states stay
    in a register. A run also says whether any level reached a bound (the
    gain law's unity bound), so that a run below it needs no gains.

    These loops wait on the step's sample-to-sample chain: subtract, multiply,
    add, then choose between attack and release. Where the processor has mask
    registers (AVX-512), the choice takes one cycle instead of a blend's
    several, so runPair and runQuad use a build with them there, and the
    vector build (baseline or AVX2) elsewhere. Every build gives the same bits.
*/
class EnvelopeLanes
{
public:
    struct Settings
    {
        double attack, release, unityBound;
    };

    /** Two envelopes (a stereo pair) over n samples, from state; the levels
        go to leftLevels and rightLevels. True when any level reaches the
        bound (is not below it). */
    static bool runPair (double (&state)[2], const Settings& settings, const double* left, const double* right,
                         double* leftLevels, double* rightLevels, int n) noexcept;

    /** Two stereo pairs side by side over n samples: lanes 0 and 1 take
        in[0] and in[1] with settings a, lanes 2 and 3 take in[2] and in[3]
        with settings b. Returns whether any level of each pair reaches its
        bound, as bit 0 (a) and bit 1 (b). */
    static int runQuad (double (&stateA)[2], double (&stateB)[2], const Settings& a, const Settings& b,
                        const double* const (&in)[4], double* const (&levels)[4], int n) noexcept;

    /** The builds behind runPair and runQuad, for the test that compares
        them. The masked ones may only run where usesMaskRegisters(). */
    static bool usesMaskRegisters() noexcept;
    static bool runPairInVectors (double (&)[2], const Settings&, const double*, const double*, double*, double*, int) noexcept;
    static int runQuadInVectors (double (&)[2], double (&)[2], const Settings&, const Settings&,
                                 const double* const (&)[4], double* const (&)[4], int) noexcept;
    static bool runPairWithMasks (double (&)[2], const Settings&, const double*, const double*, double*, double*, int) noexcept;
    static int runQuadWithMasks (double (&)[2], double (&)[2], const Settings&, const Settings&,
                                 const double* const (&)[4], double* const (&)[4], int) noexcept;
};
