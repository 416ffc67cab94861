#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the two bar sliders share: a horizontal bar drawn from a film strip
// with the value printed over it in green; the slider's own text box stays
// hidden and opens only for typing a value after a double click.
class BarSliderLAF : public juce::Component, // never shown: the mouse listener on the slider
                     public juce::LookAndFeel_V4,
                     public juce::Timer,
                     public juce::Label::Listener
{
public:
    ~BarSliderLAF() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void labelTextChanged (juce::Label*) override {}
    void editorShown (juce::Label*, juce::TextEditor&) override {}
    void editorHidden (juce::Label*, juce::TextEditor&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion,
                           float startAngle, float endAngle, juce::Slider&) override;
    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    void timerCallback() override {}

    // Where the value is printed (and typed): centred on (c * W, H / 2),
    // 0.55 W wide and H high.
    juce::Rectangle<int> computeValueTextBounds() const;

    // The value as printed: fixed decimals, or the rounded whole number.
    juce::String valueText (double value) const;

    juce::Component::SafePointer<juce::Label> valueLabel;
    juce::Component::SafePointer<juce::Slider> slider;
    int firstPaint = 1;
    double sliderWidth = 85.0, sliderHeight = 84.0;
    juce::Font textFont;
    float numFrames;
    juce::Array<juce::Image> frames;
    float imageWidth = 0.0f, imageHeight = 0.0f, imageCentreX = 0.0f, imageCentreY = 0.0f;
    juce::Rectangle<float> drawnBounds;
    juce::Rectangle<int> valueTextBounds;
    juce::Colour labelTextColour { 0xff92fa64 };

protected:
    // image: the strip; fullBarFirst: frame 0 shows the full bar;
    // textCentre: c above; decimals: decimal places of the printed value.
    BarSliderLAF (int image, int frameCount, bool fullBarFirst, float textCentre, int decimals);

    // Hooks for the two looks: the font before each paint and before the
    // text box is made, and anything drawn after the value.
    virtual void prepareFontForPaint (juce::Slider&) {}
    virtual void prepareFontForTextBox (juce::Slider&) {}
    virtual void paintAfterValue (juce::Graphics&) {}

private:
    void attach (juce::Slider&);

    const bool fullBarFirst;
    const float textCentre;
    const int decimals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BarSliderLAF)
};
