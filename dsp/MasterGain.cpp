/*
 * The ramp is kept out of line, so the inline unity check stays small.
 */
#include "dsp/MasterGain.h"

void MasterGain::applyRamp (juce::AudioBuffer<double>& buffer, float startGain, float endGain) noexcept
{
    buffer.applyGainRamp (0, buffer.getNumSamples(), startGain, endGain);
}
