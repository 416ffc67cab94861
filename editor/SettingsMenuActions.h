#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What each item of the settings menu does. The actions are replaceable
// functions that the editor fills in; ids that carry no action (0 for a
// dismissed menu, unknown ids) do nothing.
class SettingsMenuActions
{
public:
    std::function<void()> openAbout;
    std::function<void (int documentIndex, const juce::String& messageWhenMissing)> openDocument;
    std::function<void()> setDefaultSize;
    std::function<void (const juce::String& option)> chooseThemeOption;
    std::function<void (int rule)> setMixingRule;

    void perform (int itemId) const;

    // A result callback for an asynchronous menu. `owner` is the component
    // that owns these actions: once it is gone, a late answer does nothing.
    std::function<void (int itemId)> callbackFor (juce::Component& owner) const;
};
