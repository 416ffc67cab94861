#pragma once

#include <juce_core/juce_core.h>

// Checks what the guide sources say of the figures against how the figures
// were measured. A figure read off a meter that has modes (the clip meter:
// PEAK or RMS) is written {{meter:NAME:MODE}}: MODE must be the mode it was
// measured in, and the text just before it must name that mode, so a reader
// knows which reading the figure is. Any other way of stating such a figure
// is refused.
class GuideSourceCheck
{
public:
    // The problems found in the guide sources of `folder` (user-guide.html,
    // preset-guide.html), one a line; none when they agree with `figures`
    // (the "figures" object of the facts).
    static juce::StringArray check (const juce::var& figures, const juce::File& folder);

    // How far before a meter figure its mode's name must stand, in characters
    // of text (markup left out).
    static constexpr int modeNamedWithin = 160;
};
