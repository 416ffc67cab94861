#pragma once

#include "dsp/OnePoleLP.h"

#include <cstddef>

// The saturator's sine-folder cascade: its shape, and whole runs of samples
// through shape, DC blocker and blend, as K_514 renders them one by one.
class StageCascade
{
public:
    // Inputs up to this magnitude take the fast sine; others (huge, inf,
    // NaN) take std::sin.
    static constexpr float sineRange = 256.0f;

    // sin, sin (b + b^8 - 0.1), sin (c + c^4 - 0.1), d + d^2 - 0.1.
    static float shape (float x) noexcept;

    // The fast sine the shape takes for inputs up to sineRange.
    static float sine (float x) noexcept;

    // The inner stages' inputs (b + b^8 - 0.1 and c + c^4 - 0.1 of sines)
    // lie well within this range, where the vector lanes take a shorter
    // way to the same fast sine.
    static constexpr float innerRangeLow = -1.5f, innerRangeHigh = 3.0f;

    // y = sine (x) for inputs within the inner range, as the vector lanes
    // of the inner stages compute it.
    static void innerSines (const float* x, float* y, int n) noexcept;

    struct Channel
    {
        double* samples;
        const float* gains;   // the blend of each sample
        OnePoleLP* blocker;
    };

    // For every sample x with blend g of each channel: e = shape (g x),
    // e -= the blocker's step on e, x = (1 - g) x + e compensation. The
    // same operations as the saturator's per-sample render, to the bit.
    // C is 1, 2 or 4; the channels' blockers step side by side.
    // Every rendered sample is then multiplied by outputGain, in the same pass.
    template <std::size_t C>
    static void render (const Channel (&channels)[C], int numSamples, float compensation, double outputGain = 1.0) noexcept;

    // The blockers' steps of render alone, for a run whose output nobody
    // reads: the samples stay as they are. C is 2.
    template <std::size_t C>
    static void advance (const Channel (&channels)[C], int numSamples) noexcept;

    // inputs = g x in single precision, sample by sample, as render takes
    // them; true when every one lies within sineRange.
    static bool blendInputs (const double* x, const float* gains, float* inputs, int n) noexcept;

    // A channel whose blended inputs (g x in single precision) were kept
    // from a run whose output nobody reads. inRange says that every input
    // is known to lie within sineRange (as blendInputs found when they were
    // kept); otherwise the run finds out itself.
    struct HeldChannel
    {
        const float* inputs;
        OnePoleLP* blocker;
        bool inRange = false;
    };

    // advance on the held inputs.
    static void advanceHeld (const HeldChannel (&held)[2], int numSamples) noexcept;

    // render on the two rendered channels and advanceHeld on the held ones,
    // with the same results; the four blockers step side by side.
    static void renderBeside (const Channel (&rendered)[2], const HeldChannel (&held)[2], int numSamples, float compensation,
                              double outputGain = 1.0) noexcept;
};
