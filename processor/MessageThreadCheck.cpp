/*
 * Keeps the thread check's handler in an atomic, so that a test can replace it while other threads
 * are calling check().
 */
#include "MessageThreadCheck.h"

#include <juce_events/juce_events.h>

#include <atomic>

namespace
{
    void stopInDebugBuilds (const char*) noexcept
    {
        jassertfalse; // a message-thread call made on another thread
    }

    std::atomic<MessageThreadCheck::Handler> currentHandler { &stopInDebugBuilds };
}

bool MessageThreadCheck::isMessageThread() noexcept
{
    return juce::MessageManager::existsAndIsLockedByCurrentThread();
}

bool MessageThreadCheck::check (const char* call) noexcept
{
    if (isMessageThread())
        return true;

    // The handler is loaded once for each report, so a handler swapped at the same moment is
    // either the old one or the new one.
    currentHandler.load() (call);
    return false;
}

MessageThreadCheck::Handler MessageThreadCheck::setHandler (Handler handler) noexcept
{
    return currentHandler.exchange (handler != nullptr ? handler : &stopInDebugBuilds);
}
