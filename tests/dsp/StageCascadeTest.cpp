#include "dsp/StageCascade.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
    // One sample as the saturator renders it alone: shape, blocker, blend.
    void renderOne (double& x, float gain, OnePoleLP& blocker, float compensation)
    {
        auto e = StageCascade::shape ((float) (gain * x));
        e -= blocker.processSample (e);
        const double y = e * compensation;
        x = (1.0f - gain) * x + y;
    }

    struct Signal
    {
        std::vector<double> samples;
        std::vector<float> gains;
    };

    // Blends that move every sample or stand still, levels from quiet to
    // hot, and now and then one beyond the fast sine's range.
    Signal makeSignal (juce::Random& random, int n, bool withOutOfRange)
    {
        Signal s { std::vector<double> ((size_t) n), std::vector<float> ((size_t) n) };
        const auto amplitude = std::pow (10.0, 2.5 * random.nextDouble() - 1.5);
        const auto steadyGain = random.nextFloat();
        const auto moving = random.nextBool();

        for (int i = 0; i < n; ++i)
        {
            s.samples[(size_t) i] = amplitude * (2.0 * random.nextDouble() - 1.0);
            s.gains[(size_t) i] = moving ? random.nextFloat() : steadyGain;
        }

        if (withOutOfRange)
            s.samples[(size_t) random.nextInt (n)] = 1.0e7;

        return s;
    }

    template <std::size_t C>
    void checkAgainstOneByOne (int n, bool withOutOfRange, int seed)
    {
        stk::Stk context;
        context.setSampleRate (48000.0);
        juce::Random random (seed);

        std::vector<std::unique_ptr<OnePoleLP>> blockers, reference;
        std::array<Signal, C> signals;

        for (std::size_t c = 0; c < C; ++c)
        {
            const auto cutoff = 1.0 + 20.0 * random.nextDouble();
            const auto state = 0.5f * random.nextFloat() - 0.3f;

            for (auto* set : { &blockers, &reference })
            {
                set->push_back (std::make_unique<OnePoleLP> (context, state));
                set->back()->setCutoff (cutoff);
            }

            signals[c] = makeSignal (random, n, withOutOfRange && c == C - 1);
        }

        const auto compensation = 1.5848932f;
        auto expected = signals;

        for (std::size_t c = 0; c < C; ++c)
            for (int i = 0; i < n; ++i)
                renderOne (expected[c].samples[(size_t) i], expected[c].gains[(size_t) i], *reference[c], compensation);

        StageCascade::Channel channels[C];
        for (std::size_t c = 0; c < C; ++c)
            channels[c] = { signals[c].samples.data(), signals[c].gains.data(), blockers[c].get() };

        StageCascade::render (channels, n, compensation);

        for (std::size_t c = 0; c < C; ++c)
        {
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (signals[c].samples[(size_t) i], expected[c].samples[(size_t) i])
                    << C << " channels, " << n << " samples, channel " << c << ", sample " << i;

            EXPECT_EQ (blockers[c]->state, reference[c]->state) << C << " channels, " << n << " samples, channel " << c;
        }
    }
}

// The pipelined runs against the saturator's own sample-by-sample render:
// lengths around the shaping groups and the runs, with and without an
// input the fast sine cannot take.
TEST (StageCascadeTest, RunsGiveTheOneByOneRenderBitForBit)
{
    const int lengths[] = { 1, 7, 15, 16, 17, 31, 32, 33, 64, 100, 255, 256, 257, 700 };
    int seed = 1;

    for (auto n : lengths)
        for (auto outOfRange : { false, true })
        {
            checkAgainstOneByOne<1> (n, outOfRange, seed++);
            checkAgainstOneByOne<2> (n, outOfRange, seed++);
            checkAgainstOneByOne<4> (n, outOfRange, seed++);
        }
}

TEST (StageCascadeTest, NothingToRenderLeavesTheBlockersAlone)
{
    stk::Stk context;
    OnePoleLP blocker (context, -0.25f);
    double x = 0.5;
    const float gain = 0.5f;
    const StageCascade::Channel channels[] = { { &x, &gain, &blocker } };

    StageCascade::render (channels, 0, 1.0f);

    EXPECT_EQ (x, 0.5);
    EXPECT_EQ (blocker.state, -0.25f);
}

namespace
{
    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }
}

// The vector lanes of the inner stages reach the fast sine by a shorter way,
// which turns where the reduction by pi begins: every float from a little
// below there to the top of the inner range, and a spread over the rest of
// it, give the same bits.
TEST (StageCascadeTest, InnerSinesAreTheFastSineBitForBit)
{
    std::vector<float> x { 0.0f, -0.0f, 1.0e-30f, -1.0e-30f, StageCascade::innerRangeLow };

    for (auto v = 1.5f; v < StageCascade::innerRangeHigh; v = std::nextafter (v, StageCascade::innerRangeHigh))
        x.push_back (v);

    const int spread = 1 << 20;
    for (int i = 0; i < spread; ++i)
        x.push_back (StageCascade::innerRangeLow + (StageCascade::innerRangeHigh - StageCascade::innerRangeLow) * (float) i / (float) spread);

    std::vector<float> y (x.size());
    StageCascade::innerSines (x.data(), y.data(), (int) x.size());

    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_TRUE (sameBits (y[i], StageCascade::sine (x[i]))) << "sine of " << x[i] << ": " << y[i] << " instead of " << StageCascade::sine (x[i]);
}

// What the inner stages take, over the fast sine's whole range, stays within
// the range their shorter way holds for.
TEST (StageCascadeTest, InnerStageInputsStayWithinTheInnerRange)
{
    auto low = 0.0f, high = 0.0f;
    const int steps = 1 << 22;

    for (int i = 0; i <= steps; ++i)
    {
        const auto x = -StageCascade::sineRange + 2.0f * StageCascade::sineRange * (float) i / (float) steps;
        const auto b = StageCascade::sine (x);
        const auto b4 = (b * b) * (b * b);
        const auto second = b + b4 * b4 - 0.1f;
        const auto c = StageCascade::sine (second);
        const auto third = c + (c * c) * (c * c) - 0.1f;

        low = std::min ({ low, second, third });
        high = std::max ({ high, second, third });
    }

    EXPECT_GE (low, StageCascade::innerRangeLow);
    EXPECT_LT (high, StageCascade::innerRangeHigh);
    EXPECT_LT (low, -0.5f);    // the sweep reached both ends
    EXPECT_GT (high, 1.8f);
}
