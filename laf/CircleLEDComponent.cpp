/*
 * Shows a ring of light for a value. A timer polls the owner's value function every 30 ms and maps
 * the value onto 0 to 1 with a skew that depends on the ring colour. The ring repaints only when
 * this level changes. paint draws the frame of the 160-frame strip for the level, at full width
 * and centred vertically.
 */
#include "laf/CircleLEDComponent.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

#include <cmath>

namespace
{
    int imageOf (int theme, int colour)
    {
        static const int images[3][2] = { { 69, 70 },   // dark: cyan, red
                                          { 67, 68 },   // bright
                                          { 71, 72 } }; // grey

        // A theme or colour outside the table gives -1, which leaves the frames empty.
        if (! juce::isPositiveAndBelow (theme, 3) || ! juce::isPositiveAndBelow (colour, 2))
            return -1;

        return images[theme][colour];
    }
}

// A red ring starts at full level and a cyan one at zero until the first poll.
CircleLEDComponent::CircleLEDComponent (std::function<float()>&& function, Globals::Theme, Globals::CircleColour ringColour)
    : colour (ringColour),
      valueFunction (std::move (function)),
      level (ringColour == Globals::red ? 1.0f : 0.0f)
{
    setKnobTheme (Globals::bright);
    startTimer (0, tickMs);
}

void CircleLEDComponent::setKnobTheme (Globals::Theme theme)
{
    const int image = imageOf (theme, colour);
    frames = image >= 0 ? FilmStrip::cut (EmbeddedImages::get (image), numFrames) : juce::Array<juce::Image>();
}

void CircleLEDComponent::timerCallback (int timerID)
{
    // An owner that has not given a value function yet shows what it shows.
    if (timerID != 0 || ! valueFunction)
        return;

    auto value = valueFunction();
    // A NaN or infinite value counts as 0.
    if (! std::isfinite (value))
        value = 0.0f;

    // The skew raises the proportion to a power: with 1.09 a value of 0.5 maps to about 0.47. Any
    // other colour keeps its level.
    if (colour == Globals::cyan)
        level = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 0.99f).convertTo0to1 (value);
    else if (colour == Globals::red)
        level = juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.09f).convertTo0to1 (value);

    // lastLevel starts at -1, so the first poll always repaints.
    if (level != lastLevel)
    {
        repaint();
        lastLevel = level;
    }
}

int CircleLEDComponent::frameIndex() const
{
    return FilmStrip::frameForProportion (numFrames, level);
}

void CircleLEDComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    // The strip's height follows its aspect ratio at the component's width.
    const auto height = width * FilmStrip::aspectRatio (frames);
    FilmStrip::draw (g, frames, frameIndex(), { 0.0f, ((float) getHeight() - height) * 0.5f, width, height });
}
