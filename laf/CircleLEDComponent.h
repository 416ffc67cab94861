#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/Globals.h"

#include <functional>

// Ring of light around a knob that follows a value between 0 and 1, polled
// every 30 ms through a value function of the owner.
class CircleLEDComponent : public juce::Component,
                           public juce::MultiTimer
{
public:
    // The theme argument is not used: the bright strip is loaded first and
    // the owner sets the theme afterwards.
    CircleLEDComponent (std::function<float()>&& valueFunction, Globals::Theme theme, Globals::CircleColour colour);
    ~CircleLEDComponent() override = default;

    void setKnobTheme (Globals::Theme theme);

    void paint (juce::Graphics&) override;
    void resized() override {}
    void timerCallback (int timerID) override;

    // Frame that paint draws for the current level.
    int frameIndex() const;

    static constexpr int tickMs = 30;

    int colour;
    std::function<float()> valueFunction;
    int numFrames = 160;
    float level;
    juce::Array<juce::Image> frames;
    float lastLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CircleLEDComponent)
};
