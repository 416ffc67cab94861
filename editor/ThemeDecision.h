#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

class PluginProcessor;
class PComboBoxLAF;

// What the editor shows for a given set of display settings: the colour
// theme and the meter options. Worked out from the settings texts alone, so
// the editor only applies the result to the panel.
struct ThemeDecision
{
    // The settings texts; a missing setting reads as "Invalid Tree!!", which
    // matches no value and so selects that setting's fallback. Compared
    // ignoring case.
    struct Settings
    {
        juce::String option;          // "bright", "dark", "grey"; anything else means per preset
        juce::String presetTheme;     // "dark", "grey"; anything else is bright
        juce::String clipMeterColour; // "yellow", "blue"; anything else is black
        juce::String clipMeterMode;   // "rms", anything else is peak
        juce::String vuPosition;      // "in", anything else is out
        juce::String meterMode;       // "peak", anything else is rms

        static Settings fromState (PluginProcessor& processor);
    };

    static ThemeDecision decide (const Settings& settings);

    int theme = 1;                        // Globals::Theme
    std::optional<int> presetThemeSwitch; // per-preset switch value (0 bright, 1 dark, 2 grey), only when the theme comes from the preset
    int meterThemeType = 0;               // Globals::MeterThemeType
    bool clipMeterToggleOn = true;        // on unless "rms"
    bool vuToggleOn = true;               // both level readout toggles: on unless "in"
    juce::String vuPositionToStore;       // "out" or "in", written back to the state
    bool meterModeButtonOn = false;       // on for "peak"

    // The theme's panel background: embedded image 0 (bright), 1 (dark) or 2 (grey).
    int backgroundImageNumber() const;
    juce::Image backgroundImage() const;

    // The preset box's colours for the theme.
    void applyTo (PComboBoxLAF& presetBoxLAF) const;
};
