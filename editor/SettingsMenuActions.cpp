/*
 * Turns a chosen settings-menu item id into a call of the matching action function. For a block of
 * ids, such as documents, theme options or mixing rules, it passes the id's offset within the
 * block. callbackFor wraps perform so that an answer arriving after the owning component is
 * deleted does nothing.
 */
#include "SettingsMenuActions.h"

#include "SettingsMenu.h"

void SettingsMenuActions::perform (int itemId) const
{
    // Any action the editor has left empty is skipped, so an id whose action is unset behaves like
    // an unknown id.
    auto call = [] (const auto& action, auto&&... args)
    {
        if (action != nullptr)
            action (std::forward<decltype (args)> (args)...);
    };

    // For documents, the index is the offset from firstDocument, so firstDocument gives 0. Ids
    // below firstComingSoon carry the missing-file text and the rest of the block carry the
    // coming-soon text.
    if (itemId == SettingsMenu::about)
        call (openAbout);
    else if (itemId >= SettingsMenu::firstDocument && itemId <= SettingsMenu::lastDocument)
        call (openDocument, itemId - SettingsMenu::firstDocument,
              juce::String (itemId < SettingsMenu::firstComingSoon ? "File does not exist!" : "Coming Soon!"));
    else if (itemId == SettingsMenu::setDefaultSize)
        call (setDefaultSize);
    else if (itemId >= SettingsMenu::firstThemeOption && itemId <= SettingsMenu::lastThemeOption)
        call (chooseThemeOption, SettingsMenu::themeOptionOf (itemId));
    else if (itemId >= SettingsMenu::firstMixingRule && itemId <= SettingsMenu::lastMixingRule)
        call (setMixingRule, itemId - SettingsMenu::firstMixingRule);
}

std::function<void (int)> SettingsMenuActions::callbackFor (juce::Component& owner) const
{
    juce::Component::SafePointer<juce::Component> safeOwner (&owner);

    return [safeOwner, this] (int itemId)
    {
        // The SafePointer becomes null once the owner is deleted, so a menu answering late
        // performs nothing.
        if (safeOwner != nullptr)
            perform (itemId);
    };
}
