#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class PluginProcessor;

// The settings menu behind the editor's three-bar button: about box, user
// and preset guides, default window size, mixing rule and theme option. Built
// afresh from a small model each time it opens; the chosen item id goes to
// SettingsMenuActions.
class SettingsMenu
{
public:
    enum ItemIds
    {
        about = 1,
        firstDocument = 3,   // item n opens guide document n - 3
        firstComingSoon = 20,
        lastDocument = 22,
        setDefaultSize = 23,
        firstThemeOption = 24, // bright, dark, grey, preset
        lastThemeOption = 27,
        firstMixingRule = 28,  // linear, balanced, sin 3 dB, sin 6 dB
        lastMixingRule = 31
    };

    // What the ticks show.
    struct Model
    {
        int mixingRule = 0;      // 0..3
        juce::String themeOption; // as stored; any letter case
    };

    static Model modelOf (PluginProcessor& processor);

    static juce::PopupMenu build (const Model& model);

    // The theme item ticked for a stored option: anything but bright, dark
    // and grey (a missing option too) is "Preset".
    static int themeOptionItem (const juce::String& option);

    // The option text an item stands for ("bright" ... "preset"), or empty.
    static juce::String themeOptionOf (int itemId);

    // Shows the menu at the mouse, tied to `target`: an item chosen after the
    // target has gone reports 0. Returns the menu's window (null when none
    // opened), for its owner to close it with close().
    static juce::Component* show (juce::Component& target, const Model& model, std::function<void (int itemId)> onResult);

    // Closes a menu window that show() returned, if it is still open; its
    // callback then reports 0.
    static void close (juce::Component* menuWindow);
};
