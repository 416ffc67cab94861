#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// A toggle button that takes the mouse only inside a part of its bounds, so
// the transparent margin of its picture lets clicks through.
class MToggleButton : public juce::ToggleButton
{
public:
    using HitArea = std::array<float, 4>; // x, y, w, h as fractions of the size

    MToggleButton() = default;
    ~MToggleButton() override = default;

    bool hitTest (int x, int y) override;

    // The panel's hit area for a button drawn with the given button
    // look-and-feel type: the round push buttons and the groove LEDs take
    // only their middle, every other button its whole bounds.
    static HitArea hitAreaForType (int buttonType);

    HitArea hitArea { 0.0f, 0.0f, 1.0f, 1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MToggleButton)
};
