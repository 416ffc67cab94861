#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

// Makes the value functions that the panel's meters and LEDs poll. Each one
// reads one value the processor publishes (or a knob's position) and returns
// it in the unit its meter expects. They capture the processor, which
// outlives the editor, and read only its published atomics: never a DSP
// object the audio thread may be using.
class MeterSources
{
public:
    using Source = std::function<float()>;

    enum class Stage
    {
        input,
        output
    };

    enum class Channel
    {
        left,
        right
    };

    explicit MeterSources (PluginProcessor& processor);

    // RMS level in dB of a stage's channel. The right channel reads -100
    // while the main input is mono.
    Source level (Stage, Channel) const;

    // Held peak of a stage's channel in dB (-100 for nothing held). The
    // right channel reads -100 while the main input is mono.
    Source peak (Stage, Channel) const;

    Source gainReduction() const;        // compressor, dB
    Source gainReductionLimit() const;   // 1 while the reduction is held at its limit, else 0
    Source clipperGainReduction() const; // dB
    Source limiterGainReduction() const; // both limiter stages together, dB
    Source blockCounter() const;         // advances while the host runs the processor

    // (value - start) / (end - start) of the slider's range, in single
    // precision, without skew or clamping. The slider must outlive the
    // function.
    static Source proportionOf (const juce::Slider& slider);

    // 20 log10 (peak), at least -100; -100 for a peak that is not above 0.
    static float peakInDb (float heldPeak) noexcept;

    // The main input bus exists and currently has two or more channels.
    static bool mainInputIsStereo (const PluginProcessor& processor) noexcept;

private:
    PluginProcessor& processor;
};
