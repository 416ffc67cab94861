#pragma once

#include <juce_graphics/juce_graphics.h>

// The one place that creates fonts, so that a move to the newer framework's
// font options is a single change. Header-only: the artwork generator uses it
// without linking the plug-in.
struct Fonts
{
    static juce::Font plain (float height)
    {
        return juce::Font (height, juce::Font::plain);
    }

    static juce::Font bold (float height)
    {
        return juce::Font (height, juce::Font::bold);
    }

    static juce::Font named (const juce::String& typefaceName, float height, int styleFlags)
    {
        return juce::Font (typefaceName, height, styleFlags);
    }
};
