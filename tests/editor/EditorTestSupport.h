#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
    // The framework's own step of its message loop (declared here as its
    // plug-in wrappers do).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace editortest
{
    // Runs the callbacks queued on the message thread, without waiting.
    inline void runQueuedCallbacks()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }
}
