/*
 * Checks MasterGain::process on double buffers. The gain ramps linearly across one block from
 * lastGain to gain, all multiplied by scale, and then holds at the new value. process stores gain
 * into the atomic lastGain and returns whether it changed the samples.
 */
#include "dsp/MasterGain.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    // This builds a buffer of all ones, so each output sample reads back as the gain applied at
    // that position.
    juce::AudioBuffer<double> ones (int numChannels, int numSamples)
    {
        juce::AudioBuffer<double> buffer (numChannels, numSamples);

        for (int ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0, numSamples);

        return buffer;
    }
}

TEST (MasterGainTest, RampsOverOneBlockThenHolds)
{
    struct Case { double last; double gain; float scale; std::vector<double> firstBlock; double held; };
    // Each sample gets last + (gain - last) * i / 4, times scale. For example, going from 1.0 to
    // 0.5 steps by -0.125, giving 1, 0.875, 0.75 and 0.625. The target itself is only reached by
    // the second block, which holds it. A scale of 2 doubles both the ramp and the held value.
    const Case cases[] = {
        { 1.0, 0.5, 1.0f, { 1.0, 0.875, 0.75, 0.625 }, 0.5 },
        { 0.0, 1.0, 1.0f, { 0.0, 0.25, 0.5, 0.75 }, 1.0 },
        { 0.5, 0.5, 1.0f, { 0.5, 0.5, 0.5, 0.5 }, 0.5 },
        { 0.0, 0.0, 1.0f, { 0.0, 0.0, 0.0, 0.0 }, 0.0 },
        { 1.0, 0.5, 2.0f, { 2.0, 1.75, 1.5, 1.25 }, 1.0 },
    };

    for (const auto& c : cases)
    {
        MasterGain gain;
        gain.scale = c.scale;
        gain.lastGain = c.last;
        gain.gain = c.gain;

        auto first = ones (2, 4);
        gain.process (first);
        auto second = ones (2, 4);
        gain.process (second);

        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < 4; ++i)
            {
                EXPECT_DOUBLE_EQ (first.getSample (ch, i), c.firstBlock[(size_t) i]) << "from " << c.last << " to " << c.gain;
                EXPECT_DOUBLE_EQ (second.getSample (ch, i), c.held);
            }
        }

        // lastGain is atomic, and after one block it must equal the target exactly.
        EXPECT_EQ (gain.lastGain.load(), c.gain);
    }
}

TEST (MasterGainTest, UnityLeavesTheBufferBitExact)
{
    // A gain of 2 times a scale of 0.5 is unity, which must leave every sample bit-exact,
    // including the tiny -1e-300.
    MasterGain gain;
    gain.scale = 0.5f;
    gain.gain = 2.0;
    gain.lastGain = 2.0;

    juce::AudioBuffer<double> buffer (1, 3);
    buffer.setSample (0, 0, 0.1);
    buffer.setSample (0, 1, -1.0e-300);
    buffer.setSample (0, 2, 7.25);

    EXPECT_FALSE (gain.process (buffer)); // and says it left the samples alone

    EXPECT_EQ (buffer.getSample (0, 0), 0.1);
    EXPECT_EQ (buffer.getSample (0, 1), -1.0e-300);
    EXPECT_EQ (buffer.getSample (0, 2), 7.25);

    // A ramp away from unity, and a steady other gain, do change them.
    gain.gain = 4.0;
    // The first call ramps from 2 to 4. The second holds at 4 * 0.5 = 2, which still changes the
    // samples.
    EXPECT_TRUE (gain.process (buffer));
    EXPECT_TRUE (gain.process (buffer));
}

TEST (MasterGainTest, EachRampStartsWhereThePreviousEnded)
{
    MasterGain gain;
    const double targets[] = { 0.5, 0.25, 0.25, 1.0 };
    // The test expects a default-constructed MasterGain to start its first ramp at 1.0.
    double expectedStart = 1.0;

    for (auto target : targets)
    {
        gain.gain = target;
        auto buffer = ones (1, 8);
        gain.process (buffer);

        EXPECT_DOUBLE_EQ (buffer.getSample (0, 0), expectedStart);
        // Sample 7 of 8 sits seven eighths of the way along the ramp. For 1.0 to 0.5 that is
        // 0.5625.
        EXPECT_NEAR (buffer.getSample (0, 7), expectedStart + (target - expectedStart) * 7.0 / 8.0, 1e-7);
        expectedStart = target;
    }
}
