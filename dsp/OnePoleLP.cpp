/*
 * The cutoff-to-coefficient mapping for the single-precision one-pole low-pass.
 */
#include "dsp/OnePoleLP.h"

#include <cmath>

OnePoleLP::OnePoleLP (stk::Stk& contextToUse, float initialState)
    : stk::DSPClient (contextToUse), state (initialState)
{
}

OnePoleLP::~OnePoleLP() = default;

void OnePoleLP::setCutoff (double cutoffHz) noexcept
{
    // For example, 48000 Hz with divisor 2 gives 24000 Hz; a 10 Hz cutoff then gives
    // exp(-0.002618), about 0.99739.
    const auto rate = context.sampleRate / (double) (float) context.rateDivisor;
    coefficient = (float) std::exp (-2.0 * juce::MathConstants<double>::pi * cutoffHz / rate);
}
