/*
 * Finds embedded artwork N under the resource name image_N_png. A negative number, a missing or
 * empty resource, or a build without embedded data gives a null image.
 */
#include "laf/EmbeddedImages.h"

#if VOREX_HAS_BINARY_DATA
 #include "BinaryData.h"
#endif

juce::Image EmbeddedImages::get (int number)
{
   #if VOREX_HAS_BINARY_DATA
    if (number >= 0)
    {
        const auto name = "image_" + juce::String (number) + "_png";
        int size = 0;

        if (auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size); data != nullptr && size > 0)
            return juce::ImageCache::getFromMemory (data, size);
    }
   #else
    juce::ignoreUnused (number);
   #endif

    return {};
}
