#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/Globals.h"

// Two-state LED that shows whether an EQ section is on. The owner calls
// setup on every tick of its timer; the LED repaints only when its state
// changes.
class EQLEDComponent : public juce::Component,
                       public juce::LookAndFeel_V4,
                       public juce::MultiTimer
{
public:
    enum EQTypes : int
    {
        inputEq = 0,
        sideChainEq = 1
    };

    enum States : int
    {
        on = 0,
        off = 1
    };

    EQLEDComponent() = default;
    ~EQLEDComponent() override = default;

    void setup (Globals::Theme theme, EQTypes type, States state);

    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback (int) override {}

    int theme = Globals::bright;
    EQTypes type = inputEq;
    States state = off;
    int shownState = -1; // none before the first setup
    juce::Array<juce::Image> frames;
    int numFrames = 2;
    juce::Rectangle<float> drawnBounds;

private:
    int cutImage = -2; // the image frames was cut from; none yet

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EQLEDComponent)
};
