/*
 * Builds the settings popup from a Model holding the processor's mixing rule and stored theme
 * option, and converts theme item ids to option text and back. modelOf reads the processor, build
 * ticks the items that match the model, and show opens the menu without blocking. show returns the
 * menu's window so that its owner can later pass it to close.
 */
#include "SettingsMenu.h"

#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <initializer_list>

namespace
{
    struct Item
    {
        const char* text;
        int id;
    };

    // The default tickedId of 0 matches no item, since every id used here is positive, so nothing
    // is ticked.
    void addItems (juce::PopupMenu& menu, std::initializer_list<Item> items, int tickedId = 0)
    {
        for (const auto& item : items)
            menu.addItem (item.id, item.text, true, item.id == tickedId);
    }

    const juce::StringArray themeOptions { "bright", "dark", "grey", "preset" };
}

SettingsMenu::Model SettingsMenu::modelOf (PluginProcessor& processor)
{
    return { juce::roundToInt (processor.mixingRule.get()),
             processor.getEXTRAState (Globals::pThemeOpt, Globals::pEXTRATree).toString() };
}

// Only bright, dark and grey are searched, ignoring case: "DARK" gives 24 + 1 = 25. Any other
// text, the empty string included, falls through to Preset (27).
int SettingsMenu::themeOptionItem (const juce::String& option)
{
    for (int i = 0; i < 3; ++i)
        if (option.equalsIgnoreCase (themeOptions[i]))
            return firstThemeOption + i;

    return lastThemeOption;
}

// Ids outside 24..27 give an empty string. Otherwise the offset indexes themeOptions: 26 gives
// index 2, "grey".
juce::String SettingsMenu::themeOptionOf (int itemId)
{
    if (itemId < firstThemeOption || itemId > lastThemeOption)
        return {};

    return themeOptions[itemId - firstThemeOption];
}

juce::PopupMenu SettingsMenu::build (const Model& model)
{
    juce::PopupMenu printMode, darkMode, userGuide, presetGuide, mixingRule, theme;

    addItems (printMode, { { "English", 11 }, { "German", 12 }, { "Japanese", 15 } });
    addItems (darkMode, { { "Chinese", 3 }, { "English", 4 }, { "German", 5 }, { "Spanish", 6 },
                          { "Italian", 7 }, { "Japanese", 8 }, { "French", 9 } });
    userGuide.addSubMenu ("Print Mode", printMode);
    userGuide.addSubMenu ("Dark Mode", darkMode);

    addItems (presetGuide, { { "English", 17 }, { "German", 18 }, { "Spanish", 19 }, { "Italian", 20 } });

    // The tick goes to firstMixingRule plus the rule, so rule 2 ticks 30 (Sin3dB). A rule outside
    // 0..3 matches no item and ticks nothing.
    addItems (mixingRule, { { "Linear", 28 }, { "Balanced", 29 }, { "Sin3dB", 30 }, { "Sin6dB", 31 } },
              firstMixingRule + model.mixingRule);

    addItems (theme, { { "Bright", 24 }, { "Dark", 25 }, { "Grey", 26 }, { "Preset", 27 } },
              themeOptionItem (model.themeOption));

    juce::PopupMenu menu;
    menu.addItem (about, "About");
    menu.addSubMenu ("User Guide", userGuide);
    menu.addSubMenu ("Preset Guide", presetGuide);
    menu.addItem (setDefaultSize, "Set Default Size");
    menu.addSubMenu ("Mixing Rule", mixingRule);
    menu.addSubMenu ("Theme Settings", theme);
    return menu;
}

juce::Component* SettingsMenu::show (juce::Component& target, const Model& model, std::function<void (int)> onResult)
{
    auto* modalBefore = juce::Component::getCurrentlyModalComponent();

    build (model).showMenuAsync (juce::PopupMenu::Options()
                                     .withTargetComponent (&target)
                                     .withDeletionCheck (target)
                                     .withMousePosition(),
                                 std::move (onResult));

    // An asynchronous menu is the newest modal component while it is open.
    auto* menuWindow = juce::Component::getCurrentlyModalComponent();
    // If the modal component did not change, no menu window was detected, and null is returned.
    return menuWindow != modalBefore ? menuWindow : nullptr;
}

void SettingsMenu::close (juce::Component* menuWindow)
{
    // The menu does not close by itself when its target goes.
    if (menuWindow != nullptr && menuWindow->isCurrentlyModal (false))
    {
        menuWindow->setVisible (false);
        menuWindow->exitModalState (0);
    }
}
