/*
 * Keeps safe pointers to self-deleting windows so that closeAll can delete those still open.
 * showAlert builds a modal alert window, registers it here and lets it delete itself when it is
 * answered.
 */
#include "laf/OwnedWindows.h"

void OwnedWindows::add (juce::Component* window)
{
    // A window the user closed has deleted itself; its pointer is null.
    windows.removeIf ([] (const auto& w) { return w == nullptr; });

    if (window != nullptr)
        windows.add (window);
}

void OwnedWindows::closeAll()
{
    // A window already gone gives a null component here, and deleting null does nothing.
    for (auto& window : windows)
        delete window.getComponent();

    windows.clear();
}

juce::AlertWindow* OwnedWindows::showAlert (const juce::String& title, const juce::String& message,
                                            juce::MessageBoxIconType icon, const juce::StringArray& buttons,
                                            juce::Component* associatedComponent, std::function<void (int)> onResult)
{
    auto* window = new juce::AlertWindow (title, message, icon, associatedComponent);

    for (int i = 0; i < buttons.size(); ++i)
    {
        const bool last = i == buttons.size() - 1;
        // Example: with OK and Cancel, OK answers 1 on return and Cancel answers 0 on escape. A
        // lone OK answers 1 and takes both keys.
        window->addButton (buttons[i], last && buttons.size() > 1 ? 0 : i + 1,
                           i == 0 ? juce::KeyPress (juce::KeyPress::returnKey) : juce::KeyPress(),
                           last ? juce::KeyPress (juce::KeyPress::escapeKey) : juce::KeyPress());
    }

    add (window);
    window->enterModalState (true, onResult != nullptr ? juce::ModalCallbackFunction::create (std::move (onResult)) : nullptr,
                             true); // deletes itself when answered
    return window;
}
