#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Windows a component opened that delete themselves when the user closes
// them (message boxes, dialogs). Whatever is still open when the owner goes
// is closed with it, so no window of the plug-in outlives its editor, or the
// plug-in's code when the host unloads it.
class OwnedWindows
{
public:
    OwnedWindows() = default;
    ~OwnedWindows() { closeAll(); }

    void add (juce::Component* window);

    // The windows still open, of the given kind.
    template <typename Window>
    juce::Array<Window*> getOpen() const
    {
        juce::Array<Window*> open;
        for (const auto& window : windows)
            if (auto* w = dynamic_cast<Window*> (window.getComponent()))
                open.add (w);
        return open;
    }

    void closeAll();

    // A framework message box, modal and owned here. The first button answers
    // 1 and takes return; with several buttons the last answers 0 and takes
    // escape, with one it takes escape too. Closed unanswered, it answers 0.
    juce::AlertWindow* showAlert (const juce::String& title, const juce::String& message, juce::MessageBoxIconType icon,
                                  const juce::StringArray& buttons, juce::Component* associatedComponent,
                                  std::function<void (int result)> onResult = nullptr);

private:
    juce::Array<juce::Component::SafePointer<juce::Component>> windows;

    JUCE_DECLARE_NON_COPYABLE (OwnedWindows)
};
