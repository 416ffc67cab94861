#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse travel for a slider's full range, scaled with the panel like the
// slider itself. Never below one pixel: a tiny or unsized panel would
// otherwise give 0, which the slider cannot use.
struct DragDistance
{
    // trunc (panelWidth x factor x designWidth x 0.5 / 1167) in single
    // precision, at least 1; 1 for a non-finite result.
    static int pixels (float panelWidth, float factor, float designWidth) noexcept;

    // Sets the slider's drag distance, at least 1 pixel.
    static void apply (juce::Slider& slider, int pixels);
};
