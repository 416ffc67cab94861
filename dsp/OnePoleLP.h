#pragma once

#include "dsp/StkDSPClient.h"

// A one-pole low-pass in single precision. The saturator subtracts its output
// from the signal, which makes it a DC blocker.
class OnePoleLP : public stk::DSPClient
{
public:
    explicit OnePoleLP (stk::Stk& contextToUse, float initialState = 0.0f);
    ~OnePoleLP() override;

    // coefficient = exp(-2 pi fc / (rate / divisor)), with the context's rate.
    void setCutoff (double cutoffHz) noexcept;

    float processSample (float input) noexcept
    {
        return step (coefficient, state, input);
    }

    // processSample on a state held elsewhere, e.g. in a register over a loop.
    static float step (float coefficient, float& state, float input) noexcept
    {
        state = (float) (coefficient * state + (1.0 - coefficient) * input);
        return state;
    }

    float coefficient = 1.0f;
    float state = 0.0f;
};
