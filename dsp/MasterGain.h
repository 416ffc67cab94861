#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

// Block gain that ramps linearly over one block when its value changes.
// The owner may store gain from any thread; process reads it once per block.
class MasterGain
{
public:
    MasterGain() = default;

    // Ramps every channel from lastGain x scale to gain x scale (single
    // precision), then remembers the gain it ramped to. Returns false when
    // the gain was exactly 1 throughout and so left the samples alone.
    // Inline: most blocks of most gains are at exactly 1 and only need that
    // found out.
    bool process (juce::AudioBuffer<double>& buffer) noexcept
    {
        // One read: the ramp's end and the next block's start must be the
        // same value. Only this thread writes lastGain, so neither access
        // needs to order anything else.
        const auto target = gain.load (std::memory_order_relaxed);
        const auto startGain = (float) (lastGain.load (std::memory_order_relaxed) * scale);
        const auto endGain = (float) (target * scale);

        // A gain of exactly 1 throughout leaves every sample as it is.
        const auto scales = startGain != 1.0f || endGain != 1.0f;
        if (scales)
            applyRamp (buffer, startGain, endGain);

        lastGain.store (target, std::memory_order_relaxed);
        return scales;
    }

    float scale = 1.0f;
    std::atomic<double> gain { 1.0 };     // target stored by the owner
    std::atomic<double> lastGain { 1.0 }; // gain reached at the end of the last block

private:
    static void applyRamp (juce::AudioBuffer<double>& buffer, float startGain, float endGain) noexcept;

    JUCE_DECLARE_NON_COPYABLE (MasterGain)
};
