#include "dsp/MasterGain.h"

void MasterGain::process (juce::AudioBuffer<double>& buffer) noexcept
{
    // One read: the ramp's end and the next block's start must be the same
    // value. Only this thread writes lastGain, so neither access needs to
    // order anything else.
    const auto target = gain.load (std::memory_order_relaxed);
    const auto startGain = (float) (lastGain.load (std::memory_order_relaxed) * scale);
    const auto endGain = (float) (target * scale);

    // A gain of exactly 1 throughout leaves every sample as it is.
    if (startGain != 1.0f || endGain != 1.0f)
        buffer.applyGainRamp (0, buffer.getNumSamples(), startGain, endGain);

    lastGain.store (target, std::memory_order_relaxed);
}
