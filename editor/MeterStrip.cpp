/*
 * Guards each meter's path from a value source to a drawn film-strip frame. read and readReduction
 * clean up the polled value, and frameIndex maps a normalised position to a frame inside the
 * strip. drawnArea and draw place that frame by the strip's aspect ratio through FilmStrip.
 */
#include "editor/MeterStrip.h"

#include "laf/FilmStrip.h"

#include <cmath>

namespace meters
{
    float MeterStrip::read (const std::function<float()>& source, float floor, float top)
    {
        if (! source)
            return floor;

        const float value = source();

        if (std::isnan (value))
            return floor;

        if (std::isinf (value))
            return value > 0.0f ? top : floor;

        return value;
    }

    float MeterStrip::readReduction (const std::function<float()>& source, float top)
    {
        const float value = read (source, minimumReduction, top);
        // A zero or negative reading becomes 0.001. The float constant itself is just above 0.001
        // in double, so it passes through unchanged.
        return (double) value < 0.001 ? minimumReduction : value;
    }

    int MeterStrip::frameIndex (float t, float skew, float scale, int numFrames)
    {
        if (! std::isfinite (t))
            t = 0.0f;

        // With t 0.5, skew 2 and 64 frames, the scale is 63 and 63 x 0.25 = 15.75, which rounds to
        // frame 16.
        const float position = scale * std::pow (juce::jlimit (0.0f, 1.0f, t), skew);

        if (! std::isfinite (position))
            return 0;

        // Limiting to -1..numFrames before the int cast keeps a huge position within int range;
        // clampFrame then brings it into 0..numFrames - 1.
        return FilmStrip::clampFrame (numFrames, (int) std::round (juce::jlimit (-1.0f, (float) numFrames, position)));
    }

    int MeterStrip::frameIndex (float t, float skew, int numFrames)
    {
        // jmax keeps the scale at 0 for an empty strip instead of -1.
        return frameIndex (t, skew, (float) juce::jmax (0, numFrames - 1), numFrames);
    }

    juce::Rectangle<float> MeterStrip::drawnArea (juce::Rectangle<float> bounds, const juce::Array<juce::Image>& frames)
    {
        const float height = bounds.getWidth() * FilmStrip::aspectRatio (frames);

        // The negated comparison also rejects a NaN height.
        if (! (height > 0.0f) || ! std::isfinite (height))
            return {};

        return { bounds.getX(), bounds.getCentreY() - height * 0.5f, bounds.getWidth(), height };
    }

    void MeterStrip::draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index, juce::Rectangle<float> area)
    {
        FilmStrip::draw (g, frames, index, area);
    }
}
