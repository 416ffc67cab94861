#pragma once

#include <juce_graphics/juce_graphics.h>

// Film strips: N equal frames stacked from top to bottom in one image.
// Every image-drawn widget of the editor cuts and picks its frames here, so
// a missing image, an empty strip or a wild value can never index outside
// the frames or divide by zero.
class FilmStrip
{
public:
    // Exactly numFrames frames of the image's width and height / numFrames
    // (integer division; spare rows at the bottom stay unused). The frames
    // share the image's pixels. A missing image gives numFrames null frames,
    // a frame count below 1 no frames.
    static juce::Array<juce::Image> cut (const juce::Image& image, int numFrames);

    // Frame of a continuous control at proportion 0..1: (numFrames - 1) * p
    // in single precision, rounded half away from zero. A non-finite
    // proportion counts as 0; the result is clamped into the strip.
    static int frameForProportion (int numFrames, float proportion);

    // Frame of a stepped switch: its value truncated, clamped into the strip;
    // a non-finite value counts as 0.
    static int frameForValue (int numFrames, double value);

    static int clampFrame (int numFrames, int index);

    // Height over width of the first frame, 0 when there is no usable frame.
    static float aspectRatio (const juce::Array<juce::Image>& frames);

    // Draws frame index (clamped) stretched into target; nothing for an
    // empty strip, a null frame or an empty target.
    static void draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index,
                      juce::Rectangle<float> target);
};
