#pragma once

#include "tools/artwork/ArtDrawing.h"

#include <functional>

namespace art
{
    // Image N as stored in the resources folder.
    using ImageSource = std::function<juce::Image (int number)>;

    // The panel as the editor shows it at 2334 x 692: the theme's background,
    // the meter face and every visible control's film strip at its layout
    // rectangle. With outlines, the control rectangles (magenta) and the
    // printed labels' boxes (cyan) are drawn on top.
    juce::Image panelPreview (int theme, const ImageSource& images, bool outlines);
}
