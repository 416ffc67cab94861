/*
 * A look-and-feel that draws a slider as a film-strip bar and paints its value text over it. On
 * its first paint it attaches to the slider: it becomes the slider's mouse listener and hides the
 * text-box label, listening to it. A double click shows that label's editor, and when editing ends
 * the label is hidden again, so normally only the painted text is visible. The destructor removes
 * both listeners and clears the slider's look-and-feel if it is still this object.
 */
#include "laf/BarSliderLAF.h"

#include "laf/EmbeddedImages.h"
#include "laf/FilmStrip.h"
#include "laf/Fonts.h"
#include "laf/SliderLAF.h"

#include <cmath>

BarSliderLAF::BarSliderLAF (int image, int frameCount, bool fullFirst, float centre, int places)
    : textFont (Fonts::plain (17.0f)),
      numFrames ((float) frameCount),
      frames (FilmStrip::cut (EmbeddedImages::get (image), frameCount)),
      fullBarFirst (fullFirst),
      textCentre (centre),
      decimals (places)
{
}

BarSliderLAF::~BarSliderLAF()
{
    if (valueLabel != nullptr)
        valueLabel->removeListener (this);

    if (slider != nullptr)
    {
        slider->removeMouseListener (this);

        // The slider is reset only if it still uses this look-and-feel, so one set on it later is
        // kept.
        if (&slider->getLookAndFeel() == static_cast<juce::LookAndFeel*> (this))
            slider->setLookAndFeel (nullptr);
    }
}

juce::Rectangle<int> BarSliderLAF::computeValueTextBounds() const
{
    // Example with the default 85 x 84 and a text centre of 0.5: the box is 46 x 84 at (19, 0),
    // since 0.55 x 85 = 46.75 truncates to 46.
    const auto w = (float) sliderWidth, h = (float) sliderHeight;
    const int boxWidth = (int) (w * 0.55f);
    const int boxHeight = (int) h;
    return { (int) (w * textCentre) - boxWidth / 2, (int) (h * 0.5f) - boxHeight / 2, boxWidth, boxHeight };
}

juce::String BarSliderLAF::valueText (double value) const
{
    // A NaN or infinite value prints as a dash instead of a number.
    if (! std::isfinite (value))
        return "-";

    // With 2 decimals 3.14159 prints "3.14". With 0 decimals std::round rounds halves away from
    // zero, so 2.5 prints "3".
    return decimals > 0 ? juce::String (value, decimals) : juce::String ((juce::int64) std::round (value));
}

void BarSliderLAF::attach (juce::Slider& s)
{
    // The text box stays editable; where it actually sits comes from getSliderLayout, not from
    // this size.
    s.setTextBoxStyle (juce::Slider::TextBoxBelow, false, (int) sliderWidth, (int) sliderHeight);

    slider = &s;
    s.addMouseListener (this, false);

    imageWidth = (float) sliderWidth;
    // The bar spans the full slider width, and its height follows the frames' aspect ratio; it is
    // centred in the slider.
    imageHeight = (float) sliderWidth * FilmStrip::aspectRatio (frames);
    imageCentreX = (float) sliderWidth * 0.5f;
    imageCentreY = (float) sliderHeight * 0.5f;

    // A double click must not reset the value, because mouseDoubleClick uses it to open the value
    // editor instead.
    s.setDoubleClickReturnValue (false, 0.0);

    // The label is hidden so that only the painted value shows until a double click.
    if (valueLabel != nullptr)
    {
        valueLabel->addListener (this);
        valueLabel->setVisible (false);
    }
}

void BarSliderLAF::drawRotarySlider (juce::Graphics& g, int, int, int, int, float proportion,
                                     float, float, juce::Slider& s)
{
    // The flag is read before attach and cleared only after painting, so the whole first paint,
    // hooks included, counts as the first.
    const bool first = firstPaint != 0;
    if (first)
        attach (s);

    // With fullBarFirst the proportion is inverted, so 0.25 picks the frame for 0.75.
    const int index = FilmStrip::frameForProportion ((int) numFrames, fullBarFirst ? 1.0f - proportion : proportion);

    drawnBounds = { imageCentreX - imageWidth * 0.5f, imageCentreY - imageHeight * 0.5f, imageWidth, imageHeight };
    FilmStrip::draw (g, frames, index, drawnBounds);

    valueTextBounds = computeValueTextBounds();
    prepareFontForPaint (s);

    g.setColour (juce::Colours::limegreen);
    g.setFont (textFont);
    // While the value is being typed the painted text is left out, so it does not show under the
    // editor.
    if (valueLabel == nullptr || ! valueLabel->isBeingEdited())
        g.drawText (valueText (s.getValue()), valueTextBounds, juce::Justification::centred, true);

    paintAfterValue (g);

    if (first)
        firstPaint = 0;
}

juce::Slider::SliderLayout BarSliderLAF::getSliderLayout (juce::Slider&)
{
    juce::Slider::SliderLayout layout;
    // The slider covers the whole area, and the text box sits exactly where the value is printed,
    // so typing happens in place.
    layout.sliderBounds = { 0, 0, (int) sliderWidth, (int) sliderHeight };
    layout.textBoxBounds = computeValueTextBounds();
    return layout;
}

juce::Label* BarSliderLAF::createSliderTextBox (juce::Slider& s)
{
    auto* label = juce::LookAndFeel_V2::createSliderTextBox (s);
    // The SafePointer turns null if the slider deletes this label, which keeps the other handlers
    // from touching a dead label.
    valueLabel = label;
    label->setJustificationType (juce::Justification::centred);

    prepareFontForTextBox (s);
    label->setFont (textFont);
    // The label text is about 75% opaque (alpha 0xbf); while editing it is white on a transparent
    // background.
    label->setColour (juce::Label::textColourId, labelTextColour.withAlpha ((juce::uint8) 0xbf));
    label->setColour (juce::Label::textWhenEditingColourId, juce::Colours::white);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundWhenEditingColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    return label;
}

void BarSliderLAF::mouseDown (const juce::MouseEvent& e)
{
    // Each press hands its modifier keys to the shared slider drag setup.
    if (slider != nullptr)
        LAFs::SliderLAF::applyVelocityDrag (*slider, e.mods);
}

void BarSliderLAF::mouseDoubleClick (const juce::MouseEvent&)
{
    if (valueLabel != nullptr)
    {
        valueLabel->setVisible (true);
        valueLabel->showEditor();
    }
}

void BarSliderLAF::editorHidden (juce::Label* label, juce::TextEditor&)
{
    // Hiding the label again after editing leaves only the painted value visible.
    if (label != nullptr)
        label->setVisible (false);
}

void BarSliderLAF::fillTextEditorBackground (juce::Graphics&, int, int, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);

    // Applying a font repaints the editor: only when it changes.
    const auto font = textFont.withHeight (textFont.getHeight() - 2.0f);
    // The editor's font is 2 points smaller than the painted value.
    if (editor.getFont() != font)
        editor.applyFontToAllText (font);
}
