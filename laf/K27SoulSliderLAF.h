#pragma once

#include "laf/BarSliderLAF.h"

// The "SOUL" bar: the value as a whole number on the right of the bar.
class K27SoulSliderLAF : public BarSliderLAF
{
public:
    K27SoulSliderLAF();

protected:
    void prepareFontForPaint (juce::Slider&) override;
};
