#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's embedded artwork by number: image N is resources/image_N.png.
class EmbeddedImages
{
public:
    // Decoded through the framework's image cache, so every control that
    // asks for the same image shares one copy. A null image when there is no
    // image N.
    static juce::Image get (int number);
};
