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
    // precision), then remembers the gain it ramped to.
    void process (juce::AudioBuffer<double>& buffer) noexcept;

    float scale = 1.0f;
    std::atomic<double> gain { 1.0 };     // target stored by the owner
    std::atomic<double> lastGain { 1.0 }; // gain reached at the end of the last block

private:
    JUCE_DECLARE_NON_COPYABLE (MasterGain)
};
