#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Couples two sliders: while one is dragged with shift held (and not
// command), the other moves by the same amount the other way, so their sum
// stays where it was. One-way couplers only follow drags of the first slider.
//
// It listens to both sliders' mice and values and removes itself from both
// when destroyed; the owner destroys it before the sliders.
class CrossMovement : public juce::Component, // never shown: the mouse listener on both sliders
                      public juce::MultiTimer,
                      public juce::Slider::Listener
{
public:
    enum TimerIds
    {
        followTimer = 11
    };

    // modifierKey: the key that turns the coupling on (shift). The last
    // argument is not used.
    CrossMovement (juce::Slider& first, juce::Slider& second, juce::ModifierKeys::Flags modifierKey, bool bothWays, bool);
    ~CrossMovement() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void sliderValueChanged (juce::Slider*) override {}
    void timerCallback (int timerID) override;

    // One step: when `moved` is the slider being dragged and has moved since
    // the last step, moves `other` the opposite way. True when it moved it.
    bool checkCrossMovement (juce::Slider& moved, juce::Slider& other);

    static constexpr const char* noSlider = "empty";

    juce::Slider* first;
    juce::Slider* second;
    bool bothWays;
    int modifier;
    bool dragging = false;
    juce::String pressedName { noSlider }; // name of the slider the coupled drag started on
    // At the start of a drag the values of first and second; afterwards the
    // last values of the dragged and of the moved slider.
    double firstStart = 0.0, secondStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CrossMovement)
};
