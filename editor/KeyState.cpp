/*
 * Keeps one process-wide modifier query in a function-local static. current() asks it before
 * falling back to the framework's live modifiers. setQuery swaps it, and ScopedHeld installs a
 * fixed answer for its lifetime, then restores the query it saved.
 */
#include "editor/KeyState.h"

namespace
{
    KeyState::Query& installedQuery()
    {
        static KeyState::Query query;
        return query;
    }
}

juce::ModifierKeys KeyState::current()
{
    if (auto& query = installedQuery())
        return query();

    return juce::ModifierKeys::currentModifiers;
}

void KeyState::setQuery (Query newQuery)
{
    installedQuery() = std::move (newQuery);
}

bool KeyState::isHeldWithoutCommand (int modifierFlag)
{
    const int mask = modifierFlag | juce::ModifierKeys::commandModifier;
    // Command is in the mask so holding it spoils the match: shift with ctrl gives shift |
    // command, not shift. Keys outside the mask are ignored.
    return modifierFlag != 0 && (current().getRawFlags() & mask) == modifierFlag;
}

KeyState::ScopedHeld::ScopedHeld (juce::ModifierKeys held)
    : previous (installedQuery())
{
    setQuery ([held] { return held; });
}

KeyState::ScopedHeld::~ScopedHeld()
{
    setQuery (std::move (previous));
}
