#pragma once

#include "laf/BarSliderLAF.h"

// The limiter's threshold and release bars: the value with one decimal on
// the left, the unit on the right, over a bar whose strip starts full.
class LabelSliderLAF : public BarSliderLAF
{
public:
    // Kept for the callers' sake; every bar of this kind looks the same.
    enum LabelSliderTypes
    {
        standard = 0
    };

    explicit LabelSliderLAF (juce::String unitText, LabelSliderTypes = standard);

    juce::String unitText;

protected:
    void prepareFontForTextBox (juce::Slider&) override;
    void paintAfterValue (juce::Graphics&) override;
};
