/*
 * Cuts stacked film-strip images into frames and turns control values into frame indices. Every
 * index passes through clampFrame, so it stays within 0..numFrames-1, and an empty strip yields 0.
 */
#include "laf/FilmStrip.h"

#include <cmath>

juce::Array<juce::Image> FilmStrip::cut (const juce::Image& image, int numFrames)
{
    juce::Array<juce::Image> frames;

    if (numFrames < 1)
        return frames;

    frames.ensureStorageAllocated (numFrames);
    // Example: a 79x158 image cut into 2 gives two 79-pixel frames. A strip shorter than numFrames
    // gives frameHeight 0, so the count still holds but every frame is null.
    const int frameHeight = image.isValid() ? image.getHeight() / numFrames : 0;

    for (int i = 0; i < numFrames; ++i)
        frames.add (frameHeight > 0 ? image.getClippedImage ({ 0, i * frameHeight, image.getWidth(), frameHeight })
                                    : juce::Image());

    return frames;
}

int FilmStrip::clampFrame (int numFrames, int index)
{
    // jmax keeps the upper bound at 0 for an empty strip, so the range never inverts and the
    // result is 0.
    return juce::jlimit (0, juce::jmax (0, numFrames - 1), index);
}

int FilmStrip::frameForProportion (int numFrames, float proportion)
{
    if (! std::isfinite (proportion))
        proportion = 0.0f;

    // Example: 160 frames at proportion 0.5 give position 79.5, which rounds to frame 80.
    const float position = (float) juce::jmax (0, numFrames - 1) * juce::jlimit (0.0f, 1.0f, proportion);
    return clampFrame (numFrames, (int) std::round (position));
}

int FilmStrip::frameForValue (int numFrames, double value)
{
    if (! std::isfinite (value))
        value = 0.0;

    // Limiting to -1..numFrames before the int cast keeps a huge double in range for the
    // conversion. With 3 frames, 2.9 truncates to 2 and -5 ends at 0.
    return clampFrame (numFrames, (int) juce::jlimit (-1.0, (double) numFrames, std::trunc (value)));
}

float FilmStrip::aspectRatio (const juce::Array<juce::Image>& frames)
{
    if (frames.isEmpty() || ! frames.getReference (0).isValid() || frames.getReference (0).getWidth() <= 0)
        return 0.0f;

    return (float) frames.getReference (0).getHeight() / (float) frames.getReference (0).getWidth();
}

void FilmStrip::draw (juce::Graphics& g, const juce::Array<juce::Image>& frames, int index,
                      juce::Rectangle<float> target)
{
    if (frames.isEmpty() || target.isEmpty() || ! std::isfinite (target.getX()) || ! std::isfinite (target.getY())
        || ! std::isfinite (target.getWidth()) || ! std::isfinite (target.getHeight()))
        return;

    const auto& frame = frames.getReference (clampFrame (frames.size(), index));

    if (frame.isValid())
        g.drawImage (frame, target, juce::RectanglePlacement::stretchToFit);
}
