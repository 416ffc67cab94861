#pragma once

#include <juce_core/juce_core.h>

// Checks what the guide sources say of the figures against how the figures
// were measured.
//
// A figure read off a meter that has modes (the clip meter: PEAK or RMS) is
// written {{meter:NAME:MODE}}: MODE must be the mode it was measured in, and
// the text just before it must name that mode, so a reader knows which
// reading the figure is. Any other way of stating such a figure is refused.
//
// A figure of a group measured away from the plug-in's defaults (the facts'
// "settings") must have those settings printed near it, {{settings:GROUP}}
// (or the settings of a group that holds them all), so that the text cannot
// drift from what was measured.
class GuideSourceCheck
{
public:
    // The problems found in the guide sources of `folder` (user-guide.html,
    // preset-guide.html), one a line; none when they agree with `figures`
    // (the "figures" object of the facts) and `settings` (their "settings").
    static juce::StringArray check (const juce::var& figures, const juce::var& settings, const juce::File& folder);

    // How far before a meter figure its mode's name must stand, in characters
    // of text (markup left out).
    static constexpr int modeNamedWithin = 160;

    // How far from a figure its group's settings must be printed, before or
    // after it, in characters of text (markup left out, a figure counted as a
    // short number): within its paragraph, or under its table.
    static constexpr int settingsStatedWithin = 600;
};
