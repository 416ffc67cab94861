#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Reduces an image to at most 256 colours so that the long film strips can be
// stored as indexed PNGs, a fraction of the size of true colour. Works on
// premultiplied pixels, which is what is composited: an error in a faint
// pixel costs what it shows. Opaque and transparent pixels keep their alpha
// exactly.
class PaletteQuantiser
{
public:
    struct Result
    {
        std::vector<juce::PixelARGB> palette; // premultiplied
        std::vector<uint8_t> indices;          // one per pixel, row by row
        float meanError = 0.0f;                // per channel, premultiplied units
        int maxError = 0;
    };

    static Result quantise (const juce::Image& image, int maxColours = 256);
};
