#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace meters
{
    // The ballistics ramp every meter smooths its reading with.
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    // What every meter shares: the ramp lengths, reading a value source
    // safely, choosing a film-strip frame and where it is drawn. A meter can
    // therefore never divide by zero, index outside its strip or carry a
    // non-finite value into a ramp, whatever its source or artwork holds.
    struct MeterStrip
    {
        // Ramp lengths in steps, as 5 ms and 10 ms at the 44.1 kHz reference
        // rate. Given as counts: the framework's seconds-based reset rounds
        // 10 ms down to 440 steps.
        static constexpr int shortRampSteps = 220;
        static constexpr int longRampSteps = 441;

        // Smallest reading of the gain-reduction style meters (dB).
        static constexpr float minimumReduction = 0.001f;

        // Calls the source. NaN, -inf and a missing source give the floor,
        // +inf the top of the meter's scale; finite values pass unchanged.
        static float read (const std::function<float()>& source, float floor, float top);

        // A reading of the gain-reduction style meters: at least 0.001 dB
        // (compared in double precision, as the display threshold is).
        static float readReduction (const std::function<float()>& source, float top);

        // round (scale * t ^ skew) in single precision, half away from zero,
        // clamped into 0..numFrames - 1. t is limited to 0..1 first; a
        // non-finite t counts as 0.
        static int frameIndex (float t, float skew, float scale, int numFrames);

        // The same with the scale of the whole strip, numFrames - 1.
        static int frameIndex (float t, float skew, int numFrames);

        // Full width of bounds, the height that keeps frame 0's aspect,
        // centred vertically. Empty when frame 0 is missing or has no width.
        static juce::Rectangle<float> drawnArea (juce::Rectangle<float> bounds, const juce::Array<juce::Image>& frames);

        // Draws frame index (clamped into the strip) stretched into area;
        // nothing for an empty strip, a null frame or an empty area.
        static void draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index, juce::Rectangle<float> area);
    };
}
