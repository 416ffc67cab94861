#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace LAFs
{
    // Draws one on/off button from its film strip (frame 0 off, frame 1 on)
    // and gives it two behaviours: a momentary button switches itself off
    // shortly after the mouse is released, a blinking one alternates its
    // on-state picture every 500 ms once released. One object serves exactly
    // one button; it attaches itself at the button's first paint.
    class ButtonLAF : public juce::Component, // never shown: the mouse listener on the button
                      public juce::LookAndFeel_V4,
                      public juce::Button::Listener,
                      public juce::MultiTimer
    {
    public:
        // The types of the controls that exist; other values draw nothing.
        enum ButtonTypes
        {
            bypass = 2,
            grooveLed = 5,
            phaseFlip = 8,
            wetPhaseFlip = 9,
            sideChain = 11,
            menu = 13,
            modernVintage = 17,
            rmsPeakText = 20,
            roundPushButton = 22,
            delta = 23,
            rmsPeakSlide = 29,
            limiter = 30,
            solo = 31,
            vuInput = 32,
            vuOutput = 33,
            saveWindowSize = 34,
            oversampling = 35,
            abCopy = 36,
            abSwitch = 37,
            presetSave = 38,
            presetSaveAs = 39,
            presetPrevious = 40,
            presetNext = 41
        };

        enum TimerIds
        {
            blinkTimer = 4,
            releaseTimer = 5
        };

        ButtonLAF (ButtonTypes type, bool blinkOnRelease, bool momentary);
        ~ButtonLAF() override;

        // Loads the strip of the type (the themed types by theme), cuts its
        // frames and takes frame 0 as the off and frame 1 as the on picture.
        void setupLAF (ButtonTypes newType);

        // A/B copy only: variant 0 shows frames 0/1 (towards B), any other 2/3.
        void changeImageOfLAF (ButtonTypes, int variant);

        void mouseMove (const juce::MouseEvent&) override {}
        void mouseEnter (const juce::MouseEvent&) override {}
        void mouseExit (const juce::MouseEvent&) override {}
        void mouseDown (const juce::MouseEvent&) override {}
        void mouseDrag (const juce::MouseEvent&) override {}
        void mouseUp (const juce::MouseEvent&) override;
        void mouseDoubleClick (const juce::MouseEvent&) override {}

        void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;
        void timerCallback (int timerID) override;
        void buttonClicked (juce::Button*) override {}

        int type;
        bool blinkPhase = true;
        bool blinkOnRelease;
        juce::Component::SafePointer<juce::ToggleButton> button;
        bool momentary;
        int numFrames = 2;
        juce::Array<juce::Image> frames;
        juce::Image onImage, offImage;
        juce::Rectangle<float> drawnBounds;
        float buttonWidth = 90.0f, buttonHeight = 90.0f;
        float imageWidth = 0.0f, imageHeight = 0.0f;
        float imageCentreX = 0.0f, imageCentreY = 0.0f;
        bool firstPaint = true;
        int releaseDelayMs = 300;
        int theme = 1;

    private:
        juce::Image frameOrNothing (int index) const;
        void detach();

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonLAF)
    };
}
