// The modified marker's hand-over belongs to the message thread: the calls
// that start and stop its timer report any other thread, in this release
// build too, and a thread holding the message manager's lock counts as the
// message thread, as it does for the plug-in wrappers that open and close
// the editor that way.

#include "ProcessorFixture.h"

#include "processor/MessageThreadCheck.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
    // The framework's own step of its message loop (declared here as its
    // plug-in wrappers do).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Collects the reports instead of failing the test, while it lives.
    struct RecordedReports
    {
        RecordedReports() : previous (MessageThreadCheck::setHandler (&record)) { calls().clear(); }
        ~RecordedReports() { MessageThreadCheck::setHandler (previous); }

        static std::vector<std::string>& calls()
        {
            static std::vector<std::string> names;
            return names;
        }

        static void record (const char* call) { calls().push_back (call); }

        MessageThreadCheck::Handler previous;
    };

    // The three hand-over calls in turn, with what each did.
    struct HandOverRun
    {
        bool recordingAfterTakeOver = true, markerAfterHandBack = true, recordingAfterHandBack = false;
        bool markerAfterResume = false, recordingAfterResume = false;
    };

    HandOverRun handOver (PluginProcessor& p)
    {
        HandOverRun run;
        p.takeOverModifiedMarker();
        run.recordingAfterTakeOver = p.isRecordingModifiedMarker();

        p.markModified();
        p.handBackModifiedMarker();
        run.markerAfterHandBack = p.isModified();
        run.recordingAfterHandBack = p.isRecordingModifiedMarker();

        p.takeOverModifiedMarker();
        p.markModified();
        p.resumeModifiedMarker();
        run.markerAfterResume = p.isModified();
        run.recordingAfterResume = p.isRecordingModifiedMarker();
        return run;
    }

    void expectActed (const HandOverRun& run, const char* where)
    {
        EXPECT_FALSE (run.recordingAfterTakeOver) << where;
        EXPECT_FALSE (run.markerAfterHandBack) << where << ": the marker raised meanwhile is dropped";
        EXPECT_TRUE (run.recordingAfterHandBack) << where;
        EXPECT_TRUE (run.markerAfterResume) << where << ": resuming keeps what was raised";
        EXPECT_TRUE (run.recordingAfterResume) << where;
    }

    const std::vector<std::string> callsOfARun { "takeOverModifiedMarker", "handBackModifiedMarker",
                                                 "takeOverModifiedMarker", "resumeModifiedMarker" };
}

TEST_F (ProcessorTest, ModifiedMarkerHandOverOnTheMessageThreadReportsNothing)
{
    PluginProcessor p;
    RecordedReports reports;

    expectActed (handOver (p), "message thread");
    EXPECT_TRUE (reports.calls().empty());
}

TEST_F (ProcessorTest, ModifiedMarkerHandOverOnAnotherThreadIsReportedAndStillActs)
{
    PluginProcessor p;
    RecordedReports reports;

    HandOverRun run;
    std::thread other ([&] { run = handOver (p); });
    other.join();

    EXPECT_EQ (reports.calls(), callsOfARun) << "each call names itself, in the order made";
    expectActed (run, "other thread"); // a host keeps the behaviour it had
    p.takeOverModifiedMarker(); // nothing runs timer 0 after the test
}

TEST_F (ProcessorTest, ModifiedMarkerHandOverUnderTheMessageManagerLockCountsAsTheMessageThread)
{
    PluginProcessor p;
    RecordedReports reports;

    HandOverRun run;
    std::atomic<bool> locked { false }, done { false };
    std::thread other ([&]
    {
        const juce::MessageManagerLock lock;
        locked = lock.lockWasGained();
        if (locked)
            run = handOver (p);
        done = true;
    });

    // The lock is granted by the message thread's loop: run it until the
    // other thread is through.
    while (! done.load())
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            std::this_thread::yield();
    other.join();

    ASSERT_TRUE (locked.load());
    EXPECT_TRUE (reports.calls().empty());
    expectActed (run, "thread holding the lock");
    p.takeOverModifiedMarker();
}
