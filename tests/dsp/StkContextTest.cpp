/*
 * Checks the stk::Stk context that holds a sample rate and announces changes to its registered
 * DSPClients. RecordingClient logs each sampleRateChanged call as a (new, old) pair, so the tests
 * can count the announcements and read their arguments.
 */
#include "dsp/StkContext.h"
#include "dsp/StkDSPClient.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace
{
    struct RecordingClient : stk::DSPClient
    {
        using stk::DSPClient::DSPClient;

        void sampleRateChanged (double newRate, double oldRate) override
        {
            calls.emplace_back (newRate, oldRate);
        }

        std::vector<std::pair<double, double>> calls;
    };
}

TEST (StkContextTest, OnlyANewPositiveRateIsStoredAndAnnounced)
{
    struct Case { double rate; bool changes; };
    // 44100 is the starting rate, so setting it again counts as no change, just like zero or a
    // negative rate.
    const Case cases[] = { { 0.0, false }, { -48000.0, false }, { 44100.0, false }, { 48000.0, true }, { 96000.0, true } };

    for (const auto& c : cases)
    {
        stk::Stk context;
        RecordingClient first (context), second (context);
        context.setSampleRate (c.rate);

        EXPECT_EQ (context.sampleRate, c.changes ? c.rate : 44100.0) << "rate " << c.rate;

        for (auto* client : { &first, &second })
        {
            ASSERT_EQ (client->calls.size(), c.changes ? 1u : 0u) << "rate " << c.rate;

            if (c.changes)
            {
                // Each case starts from a fresh context, so the old rate reported is always the
                // starting 44100.
                EXPECT_EQ (client->calls[0], std::make_pair (c.rate, 44100.0));
            }
        }
    }
}

TEST (StkContextTest, ClientsLeaveTheContextWhenDestroyed)
{
    stk::Stk context;
    RecordingClient kept (context);
    auto dropped = std::make_unique<RecordingClient> (context);
    EXPECT_EQ (context.clients.size(), 2u);

    // Destruction must unregister the client, so the setSampleRate below reaches only the kept
    // one.
    dropped.reset();
    EXPECT_EQ (context.clients.size(), 1u);

    context.setSampleRate (48000.0);
    EXPECT_EQ (kept.calls.size(), 1u);
}

TEST (StkContextTest, ContextsAreIndependent)
{
    stk::Stk a, b;
    RecordingClient clientOfB (b);

    a.setSampleRate (96000.0);
    a.dcBlockerFc = 20.0f;

    EXPECT_EQ (b.sampleRate, 44100.0);
    // The defaults stay put however a is changed.
    EXPECT_EQ (b.dcBlockerFc, 3.0f);
    EXPECT_TRUE (clientOfB.calls.empty());
}
