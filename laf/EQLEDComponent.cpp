#include "laf/EQLEDComponent.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"

namespace
{
    // Strip of (theme, type); -1 where there is none.
    int imageOf (int theme, int type)
    {
        static const int images[3][2] = { { 77, 78 },   // dark
                                          { 75, 76 },   // bright
                                          { 79, 80 } }; // grey

        if (! juce::isPositiveAndBelow (theme, 3) || ! juce::isPositiveAndBelow (type, 2))
            return -1;

        return images[theme][type];
    }
}

void EQLEDComponent::setup (Globals::Theme newTheme, EQTypes newType, States newState)
{
    theme = newTheme;
    type = newType;
    state = newState;

    // The owner calls this every tick: the strip is cut again only when
    // the theme or the type asks for another image.
    const int image = imageOf (theme, type);
    if (image != cutImage)
    {
        frames = image >= 0 ? FilmStrip::cut (EmbeddedImages::get (image), numFrames) : juce::Array<juce::Image>();
        cutImage = image;
    }

    if (shownState != (int) state)
    {
        repaint();
        shownState = (int) state;
    }
}

void EQLEDComponent::resized()
{
    drawnBounds = getLocalBounds().toFloat();
}

void EQLEDComponent::paint (juce::Graphics& g)
{
    if (state == on)
        FilmStrip::draw (g, frames, 1, drawnBounds);
    else if (state == off)
        FilmStrip::draw (g, frames, 0, drawnBounds);
}
