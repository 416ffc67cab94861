#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Look of the preset bar's combo box and its popup menu. It also notes that
// the user has opened the popup: the preset bar loads a chosen preset only
// once that has happened.
class PComboBoxLAF : public juce::LookAndFeel_V4
{
public:
    PComboBoxLAF() = default;
    ~PComboBoxLAF() override = default;

    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;

    void drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                            bool hasSubMenu, const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox& box) override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label& label) override;

    // The popup shows at most this many columns.
    static constexpr int maxPopupColumns = 9;

    int changedByUser = 0;
    const juce::Colour backgroundColours[2] { juce::Colour (0xffc9c9c9), juce::Colour (0xff797979) };
    juce::Colour backgroundColour { 0xffc9c9c9 };
    juce::Colour highlightedTextColour { juce::Colours::white };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PComboBoxLAF)
};
