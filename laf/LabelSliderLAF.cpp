/*
 * Sizes the text font from the slider height and draws the unit text after the value.
 */
#include "laf/LabelSliderLAF.h"

LabelSliderLAF::LabelSliderLAF (juce::String unit, LabelSliderTypes)
    : BarSliderLAF (5, 101, true, 0.29f, 1),
      unitText (std::move (unit))
{
}

void LabelSliderLAF::prepareFontForTextBox (juce::Slider& s)
{
    textFont.setHeightWithoutChangingWidth (0.86f * (float) s.getHeight());
    textFont.setHorizontalScale (0.7f);
}

void LabelSliderLAF::paintAfterValue (juce::Graphics& g)
{
    const auto w = (float) sliderWidth, h = (float) sliderHeight;
    g.setColour (juce::Colours::limegreen);
    // For a 200-pixel bar the unit box spans x 100 to 180, right-justified, and the left half
    // stays free for the value.
    g.drawFittedText (unitText, { (int) (w * 0.5f), 0, (int) (w * 0.4f), (int) h },
                      juce::Justification::centredRight, 1);
}
