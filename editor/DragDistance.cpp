/*
 * Turns panel size into a slider's drag distance and applies it.
 */
#include "editor/DragDistance.h"

#include <cmath>

int DragDistance::pixels (float panelWidth, float factor, float designWidth) noexcept
{
    // For example, a panel 1167 wide with factor 1 and design width 200 gives 100 pixels; the 1e6
    // cap keeps the int cast in range.
    const float distance = panelWidth * factor * designWidth * 0.5f / 1167.0f;

    if (! std::isfinite (distance) || distance < 1.0f)
        return 1;

    return (int) juce::jmin (distance, 1.0e6f);
}

void DragDistance::apply (juce::Slider& slider, int distance)
{
    slider.setMouseDragSensitivity (juce::jmax (1, distance));
}
