/*
 * Tests MDelayLine by streaming a numbered ramp through it in blocks of random size and checking
 * that every output sample is the input shifted by the delay, with zeros before the input arrives.
 * `stream` fills and collects the blocks, and `isDelayed` compares the result. Between them, the
 * tests call `prepare`, `setDelayInSamples` and `process` in different orders. They also read the
 * public `bypass`, `delaySamples`, `ring` and `ringLength` fields directly.
 */
#include "dsp/MDelayLine.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{
    // No input sample is zero, and the two channels differ (k = 0 gives 1 and -0.5), so a zero in
    // the output can only be silence. The values are whole numbers or halves, so exact comparison
    // is sound.
    double inputSample (int channel, long k) { return channel == 0 ? (double) (k + 1) : -0.5 * (double) (k + 1); }

    // Streams `total` samples through the line in blocks of random size (0 to
    // maxBlock) and records what comes out. `beforeBlock` runs before every block.
    template <typename BeforeBlock>
    std::vector<std::vector<double>> stream (MDelayLine& line, int maxBlock, long total, unsigned seed,
                                             BeforeBlock&& beforeBlock)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int> blockSize (0, maxBlock);
        std::vector<std::vector<double>> out (2);
        juce::AudioBuffer<double> buffer (2, maxBlock);

        for (long pos = 0; pos < total;)
        {
            // The draw includes 0, so empty blocks are exercised. It is cut to what remains, so
            // the stream ends exactly at `total`: at pos 19990 of 20000, a draw of 300 becomes 10.
            const auto n = (int) juce::jmin ((long) blockSize (rng), total - pos);
            // The hook sees the position of the block's first sample before the block is filled,
            // so a change made there takes effect from that sample on.
            beforeBlock (pos);
            // Resizes to `n` without reallocating. When `maxBlock` exceeds the prepared block
            // size, this is how blocks longer than prepared reach the line.
            buffer.setSize (2, n, false, false, true);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, inputSample (ch, pos + i));

            line.process (buffer);

            // Output is appended in order, so `out[ch][k]` is the output for stream position k.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch].push_back (buffer.getSample (ch, i));

            pos += n;
        }

        return out;
    }

    std::vector<std::vector<double>> stream (MDelayLine& line, int maxBlock, long total, unsigned seed)
    {
        return stream (line, maxBlock, total, seed, [] (long) {});
    }

    // out[k] == in[k - delay] from `from` on, with silence before the input starts.
    ::testing::AssertionResult isDelayed (const std::vector<std::vector<double>>& out, int delay,
                                          long from = 0, long inputOffset = 0)
    {
        for (int ch = 0; ch < 2; ++ch)
        {
            for (long k = from; k < (long) out[(size_t) ch].size(); ++k)
            {
                // With delay 25, changedAt 5012 and inputOffset 5012: k = 5030 gives source 5005,
                // which is below the offset, so 0 is expected. k = 5040 gives source 5015, so
                // inputSample(0, 5015) = 5016 is expected.
                const auto source = k - delay;
                const auto expected = source >= inputOffset ? inputSample (ch, source) : 0.0;

                if (out[(size_t) ch][(size_t) k] != expected)
                    return ::testing::AssertionFailure() << "channel " << ch << " sample " << k << ": got "
                                                         << out[(size_t) ch][(size_t) k] << ", expected " << expected;
            }
        }

        return ::testing::AssertionSuccess();
    }

    juce::dsp::ProcessSpec specFor (int maxBlock) { return { 48000.0, (juce::uint32) maxBlock, 2 }; }
}

TEST (MDelayLineTest, OutputIsInputDelayedAcrossRandomBlockSizes)
{
    struct Case { int delay; int maxBlock; int maxDelay; };
    // Covers delay 0 (bypass), delays above the block size, a delay equal to the prepared maximum,
    // blocks of one sample and a maximum block smaller than the delay.
    const Case cases[] = { { 0, 512, 64 }, { 1, 512, 64 }, { 40, 512, 64 }, { 40, 16, 64 },
                           { 64, 64, 64 }, { 700, 512, 1000 }, { 1000, 512, 1000 }, { 3, 1, 8 } };

    for (const auto& c : cases)
    {
        MDelayLine line;
        line.prepare (specFor (c.maxBlock), c.maxDelay);
        line.setDelayInSamples (c.delay);
        // Bypass is expected exactly when the delay is below one sample.
        EXPECT_EQ (line.bypass, c.delay < 1);

        // Each case gets its own block pattern: delay 40 with block 16 seeds 1256.
        const auto out = stream (line, c.maxBlock, 20000, (unsigned) (c.delay * 31 + c.maxBlock));
        EXPECT_TRUE (isDelayed (out, c.delay)) << "delay " << c.delay << ", block " << c.maxBlock;
    }
}

TEST (MDelayLineTest, SettingTheSameLengthChangesNothing)
{
    MDelayLine line;
    line.prepare (specFor (512), 100);
    line.setDelayInSamples (40);

    // Re-applied before every block, as a reconfiguration that leaves the
    // latency alone does; the stream must not restart from silence.
    const auto out = stream (line, 512, 20000, 7u, [&] (long) { line.setDelayInSamples (40); });
    EXPECT_TRUE (isDelayed (out, 40));
}

TEST (MDelayLineTest, NewLengthRestartsFromSilence)
{
    MDelayLine line;
    line.prepare (specFor (256), 100);
    line.setDelayInSamples (40);

    long changedAt = -1;
    const auto out = stream (line, 256, 20000, 11u, [&] (long pos)
    {
        // Only the first block starting at or after 5000 changes the length. Block sizes are
        // random, so changedAt may land past 5000.
        if (changedAt < 0 && pos >= 5000)
        {
            line.setDelayInSamples (25);
            changedAt = pos;
        }
    });

    ASSERT_GE (changedAt, 5000);
    EXPECT_EQ (line.delaySamples, 25);
    // From the change on, output must be silence for 25 samples, then input counted from
    // changedAt, with nothing carried over from the 40-sample line.
    EXPECT_TRUE (isDelayed (out, 25, changedAt, changedAt));
}

TEST (MDelayLineTest, LengthsAreClampedToThePreparedRange)
{
    struct Case { int requested; int applied; };
    // Requests below zero clamp to 0, and requests above the prepared 64 clamp to 64.
    const Case cases[] = { { -5, 0 }, { 0, 0 }, { 64, 64 }, { 65, 64 }, { 100000, 64 } };

    for (const auto& c : cases)
    {
        MDelayLine line;
        line.prepare (specFor (128), 64);
        line.setDelayInSamples (c.requested);
        EXPECT_EQ (line.delaySamples, c.applied) << "requested " << c.requested;
        EXPECT_EQ (line.bypass, c.applied < 1);
        EXPECT_TRUE (isDelayed (stream (line, 128, 3000, 3u), c.applied)) << "requested " << c.requested;
    }
}

TEST (MDelayLineTest, LengthChangesKeepTheRingPreparedInPrepare)
{
    MDelayLine line;
    line.prepare (specFor (512), 1000);
    // Captured once after prepare. Every length change must keep the same storage and size, so
    // setting a delay never reallocates.
    const auto* ringStart = line.ring.getReadPointer (0);
    const auto ringSize = line.ring.getNumSamples();

    for (int n : { 1, 1000, 10, 500, 0, 999 })
    {
        line.setDelayInSamples (n);
        EXPECT_EQ (line.ring.getReadPointer (0), ringStart);
        EXPECT_EQ (line.ring.getNumSamples(), ringSize);
        // The active length is the delay plus the prepared block size: 1000 gives 1512, and 0
        // gives 512.
        EXPECT_EQ (line.ringLength, n + 512);
    }
}

TEST (MDelayLineTest, BufferLongerThanPreparedIsStillDelayed)
{
    MDelayLine line;
    line.prepare (specFor (64), 100);
    line.setDelayInSamples (30);

    const auto out = stream (line, 300, 5000, 5u);
    EXPECT_TRUE (isDelayed (out, 30));
}

TEST (MDelayLineTest, PrepareResetsTheDelay)
{
    MDelayLine line;
    line.prepare (specFor (128), 100);
    line.setDelayInSamples (50);
    // The output is discarded; the stream only fills the line with history.
    stream (line, 128, 1000, 1u);

    line.prepare (specFor (64), 100);
    EXPECT_EQ (line.delaySamples, 0);

    line.setDelayInSamples (50);
    // Checked from sample 0 with no offset, so nothing from before the second prepare may leak
    // into the new stream.
    EXPECT_TRUE (isDelayed (stream (line, 64, 3000, 2u), 50));
}
