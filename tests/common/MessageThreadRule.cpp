// Every test program of the plug-in's code holds the message-thread calls to
// their thread: one made on another thread fails the running test, in the
// release builds the suite runs as much as in debug ones. The host program
// loads the built plug-in instead of compiling its code, and has nothing to
// hold here.

#if __has_include("processor/MessageThreadCheck.h")

#include "processor/MessageThreadCheck.h"

#include <gtest/gtest.h>

namespace
{
    void failTheRunningTest (const char* call)
    {
        ADD_FAILURE() << call << " was called off the message thread";
    }

    struct HoldMessageThreadCalls : ::testing::Environment
    {
        void SetUp() override { MessageThreadCheck::setHandler (&failTheRunningTest); }
    };

    [[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment (new HoldMessageThreadCalls());
}

#endif
