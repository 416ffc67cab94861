#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A slider that takes the mouse only on its knob: inside a circle around the
// knob or in a band below it. Clicks in the corners of its box fall through
// to what lies underneath.
class MSlider : public juce::Slider
{
public:
    enum HitModes
    {
        wholeBounds = 0,
        knobAndBand = 2
    };

    MSlider() = default;
    ~MSlider() override = default;

    bool hitTest (int x, int y) override;

    // The shape the panel gives its small knobs and trims: a circle of 0.8 x
    // the smaller half-size around (0.5 W, 0.3 H) and everything from 60 %
    // of the height down.
    void useKnobHitShape();

    int hitMode = wholeBounds;
    float centreFactors[2] { 1.0f, 1.0f }; // circle centre = 0.5 x these x (width, height)
    float radiusFactor = 1.0f;             // of min (width / 2, height / 2) in whole pixels
    float bandFractions[4] { 0.1f, 0.8f, 0.8f, 0.2f }; // x, y, w, h as fractions of the size
    juce::Rectangle<float> band;                        // in pixels, from the last hit test

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MSlider)
};
