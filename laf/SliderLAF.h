#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    // Draws one knob, fader or stepped switch from its film strip, steps
    // switches on click, sets the velocity drag and fades the value label in
    // while the mouse is over a knob. One object serves exactly one slider;
    // it attaches itself at the slider's first paint.
    class SliderLAF : public juce::Component, // never shown: the mouse listener on the slider
                      public juce::LookAndFeel_V4,
                      public juce::MultiTimer,
                      public juce::Label::Listener,
                      public juce::KeyListener,
                      public juce::Slider::Listener
    {
    public:
        enum SliderTypes
        {
            mainKnob = 1,
            themeSwitch = 2,
            trimScrew = 3,
            smallKnob = 4,
            horizontalFader = 5,
            transformerSwitch = 6,
            inEq1ModeSwitch = 7,
            inEq2ModeSwitch = 8,
            scEq1ModeSwitch = 9,
            scEq2ModeSwitch = 10,
            eqRoutingSwitch = 11,
            classSwitch = 12,
            clipperPositionSwitch = 13,
            midSideSwitch = 14,
            oversamplingTypeSwitch = 15,
            filterOrderSwitch = 16,
            prePostSwitch = 17,
            verticalFader = 18
        };

        // Timers of the value label.
        enum TimerIds
        {
            fadeInTimer = 0,
            fadeOutTimer = 1,
            holdTimer = 2
        };

        SliderLAF (SliderTypes type, bool stepped);
        ~SliderLAF() override;

        // Loads the strip of the type (type 1 by theme) and cuts its frames.
        void setupLAF (SliderTypes newType);

        // Velocity drag as every skinned slider takes it: ctrl with the left
        // button, or the right button, swaps between normal and velocity drag.
        static void applyVelocityDrag (juce::Slider& slider, const juce::ModifierKeys& mods);

        void mouseMove (const juce::MouseEvent&) override;
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override {}
        void mouseDoubleClick (const juce::MouseEvent&) override {}

        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float proportion,
                               float startAngle, float endAngle, juce::Slider&) override;
        void labelTextChanged (juce::Label*) override {}
        void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
        void drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&) override {}
        void timerCallback (int timerID) override;
        void sliderValueChanged (juce::Slider*) override {}
        using juce::Component::keyPressed;
        bool keyPressed (const juce::KeyPress&, juce::Component*) override;
        void editorShown (juce::Label*, juce::TextEditor&) override {}
        void editorHidden (juce::Label*, juce::TextEditor&) override {}
        juce::Label* createSliderTextBox (juce::Slider&) override;
        juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

        int type;
        float dimmedOpacity = 1.0f;
        bool hasValueLabel = true;
        int numStates = 3;
        bool stepped;
        int shiftClickValue = -1;
        int numFrames = 100;
        juce::Array<juce::Image> frames;
        juce::Rectangle<float> drawnBounds;
        float sliderWidth = 90.0f, sliderHeight = 90.0f;
        float imageWidth = 0.0f, imageHeight = 0.0f;
        float imageCentreX = 0.0f, imageCentreY = 0.0f;
        bool firstPaint = true;
        juce::Component::SafePointer<juce::Label> valueLabel;
        juce::Component::SafePointer<juce::Slider> slider;
        juce::Font labelFont;
        int theme = 1;
        bool overrideFrame = false;
        int overrideFrameIndex = 0;
        int lastFrameIndex = -1;

    private:
        void attach (juce::Slider&);
        void detach();

        bool installedDragStart = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLAF)
    };
}
