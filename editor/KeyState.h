#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The modifier keys held right now, for code that asks the keyboard rather
// than a mouse event. Everything asks here, so tests can hold keys without a
// keyboard. Message thread only.
struct KeyState
{
    using Query = std::function<juce::ModifierKeys()>;

    // The installed query's answer, else the framework's current modifiers.
    static juce::ModifierKeys current();

    // Replaces the query; an empty one restores the framework's.
    static void setQuery (Query newQuery);

    // The given modifier is held and command is not (on Linux command is
    // ctrl), whatever else is held.
    static bool isHeldWithoutCommand (int modifierFlag);

    // Holds the given keys for as long as it lives, then restores the query
    // that was installed before (for tests).
    struct ScopedHeld
    {
        explicit ScopedHeld (juce::ModifierKeys held);
        ~ScopedHeld();

        Query previous;

        JUCE_DECLARE_NON_COPYABLE (ScopedHeld)
    };
};
