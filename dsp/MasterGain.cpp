#include "dsp/MasterGain.h"

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // One read: the ramp's end and the next block's start must be the same value.
    const auto target = gain.load();
    const auto startGain = (float) (lastGain.load() * scale);
    const auto endGain = (float) (target * scale);

    buffer.applyGainRamp (0, buffer.getNumSamples(), startGain, endGain);
    lastGain.store (target);
}
