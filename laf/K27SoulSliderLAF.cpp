/*
 * Sets the SOUL bar's text font from each slider's height before the bar is painted.
 */
#include "laf/K27SoulSliderLAF.h"

K27SoulSliderLAF::K27SoulSliderLAF()
    : BarSliderLAF (37, 105, false, 0.775f, 0)
{
}

void K27SoulSliderLAF::prepareFontForPaint (juce::Slider& s)
{
    textFont.setHeightWithoutChangingWidth (0.75f * (float) s.getHeight());
    textFont.setHorizontalScale (0.7f);
}
