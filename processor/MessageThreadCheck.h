#pragma once

// Calls that belong to the message thread say so with check(): they start or
// stop the framework's timers, whose callbacks run there, and must not
// interleave with them. A thread that holds the message manager's lock
// counts as the message thread, as the framework has it: some plug-in
// wrappers open and close the editor that way.
//
// The check runs in every build, release included. A call from any other
// thread is reported to the handler and then goes ahead as before: a host
// keeps running, and a debug build stops in the default handler. The test
// programs install a handler that fails the test, so the release builds they
// run hold every caller to the rule.
class MessageThreadCheck
{
public:
    // Receives the name of the call made on the wrong thread. Called on that
    // thread.
    using Handler = void (*) (const char* call);

    // True on the message thread, or on a thread holding its lock.
    static bool isMessageThread() noexcept;

    // Reports `call` to the handler unless the calling thread is the message
    // thread; returns whether it was.
    static bool check (const char* call) noexcept;

    // Replaces the handler (nullptr restores the default) and returns the one
    // it replaced. Meant for program start-up and tests.
    static Handler setHandler (Handler handler) noexcept;
};
