/*
 * Tests OverSampling, a 2x up-and-down path. process writes each input sample twice, rounded
 * through float, into an upsampled work buffer, and decimator filters that buffer back down into
 * the block. PreparedOverSampling sets factor and step before prepare and sizes the work buffer at
 * twice maxBlock. roundTripInBlocks feeds a signal through in a cycle of block sizes. The tests
 * cover the hold, the length and storage of the work buffer, latency and true delay, step
 * settling, independence from block size, the channel limits of decimator, and the reset done by
 * prepare.
 */
#include "dsp/OverSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
    constexpr int maxBlock = 512;

    // An oversampler prepared the way the processor does it, with its
    // upsampled work buffer sized for the largest block.
    struct PreparedOverSampling
    {
        explicit PreparedOverSampling (int numChannels, float sampleRate = 48000.0f)
        {
            oversampler.factor = 2.0f;
            oversampler.step = 0.5f;
            oversampler.prepare (sampleRate, maxBlock, numChannels);
            // At 1024 samples, any block up to maxBlock fits without the work buffer reallocating.
            upsampled.setSize (numChannels, 2 * maxBlock);
        }

        // Up and straight back down, in place.
        void roundTrip (juce::AudioBuffer<double>& block)
        {
            // process must fill the upsampled buffer before decimator reads it back into the
            // block.
            oversampler.process (block, upsampled);
            oversampler.decimator (block, upsampled);
        }

        OverSampling oversampler;
        juce::AudioBuffer<double> upsampled;
    };

    juce::AudioBuffer<double> bufferOf (std::initializer_list<double> samples)
    {
        juce::AudioBuffer<double> buffer (1, (int) samples.size());
        int i = 0;
        for (auto s : samples)
            buffer.setSample (0, i++, s);
        return buffer;
    }

    // Runs `signal` through in blocks of the given sizes (cycled) and returns the result.
    juce::AudioBuffer<double> roundTripInBlocks (const juce::AudioBuffer<double>& signal, const std::vector<int>& sizes)
    {
        PreparedOverSampling os (signal.getNumChannels());
        juce::AudioBuffer<double> result (signal.getNumChannels(), signal.getNumSamples());
        juce::AudioBuffer<double> block (signal.getNumChannels(), maxBlock);
        size_t next = 0;

        for (int start = 0; start < signal.getNumSamples();)
        {
            // Sizes repeat in a cycle and the last block is cut to what remains. For example, 3000
            // samples in blocks of 512 gives five of 512 and one of 440.
            const auto n = std::min (sizes[next++ % sizes.size()], signal.getNumSamples() - start);
            // The final true avoids reallocating, and the block length is set to n so the
            // oversampler sees exactly n samples.
            block.setSize (signal.getNumChannels(), n, false, false, true);

            for (int c = 0; c < signal.getNumChannels(); ++c)
                block.copyFrom (c, 0, signal, c, start, n);

            os.roundTrip (block);

            for (int c = 0; c < signal.getNumChannels(); ++c)
                result.copyFrom (c, start, block, c, 0, n);

            start += n;
        }

        return result;
    }
}

TEST (OverSamplingTest, HoldsEverySampleTwiceAndMakesExactlyTwiceTheBlock)
{
    PreparedOverSampling os (1);
    // The storage pointer is kept so the test can check later that process never reallocated the
    // work buffer.
    const auto* storage = os.upsampled.getReadPointer (0);

    auto in = bufferOf ({ 1.0, 2.0, 3.0 });
    os.oversampler.process (in, os.upsampled);

    ASSERT_EQ (os.upsampled.getNumChannels(), 1);
    ASSERT_EQ (os.upsampled.getNumSamples(), 6);
    const double expected[] = { 1.0, 1.0, 2.0, 2.0, 3.0, 3.0 };
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (os.upsampled.getSample (0, i), expected[i]) << "sample " << i;

    // The work buffer keeps its storage; a smaller block does not reallocate.
    EXPECT_EQ (os.upsampled.getReadPointer (0), storage);
}

TEST (OverSamplingTest, UpsampledLengthFollowsEachBlockUpToThePreparedSize)
{
    PreparedOverSampling os (2);
    const auto* storage = os.upsampled.getReadPointer (0);

    // 2 * maxBlock lies beyond the prepared size, so the upsampled length is capped at 2 * 512 =
    // 1024.
    for (int n : { 1, 100, 511, maxBlock, 37, 2 * maxBlock })
    {
        juce::AudioBuffer<double> in (2, n);
        in.clear();
        os.oversampler.process (in, os.upsampled);
        EXPECT_EQ (os.upsampled.getNumSamples(), 2 * std::min (n, maxBlock)) << "block of " << n;
        EXPECT_EQ (os.upsampled.getNumChannels(), 2);
        EXPECT_EQ (os.upsampled.getReadPointer (0), storage);
    }
}

TEST (OverSamplingTest, HoldIsInSinglePrecision)
{
    PreparedOverSampling os (1);
    auto in = bufferOf ({ 0.1 });
    os.oversampler.process (in, os.upsampled);
    // 0.1 cannot be stored exactly in binary, so the held value is the float nearest 0.1, widened
    // back to double, not the double 0.1.
    EXPECT_EQ (os.upsampled.getSample (0, 0), (double) 0.1f);
}

TEST (OverSamplingTest, ImpulseLandsAtTheCompensatedLatency)
{
    PreparedOverSampling os (1);
    juce::AudioBuffer<double> block (1, 64);
    block.clear();
    block.setSample (0, 0, 1.0);

    os.roundTrip (block);

    int peak = 0;
    for (int i = 1; i < block.getNumSamples(); ++i)
        if (block.getSample (0, i) > block.getSample (0, peak))
            peak = i;

    EXPECT_EQ (peak, OverSampling::latencyInSamples);
}

TEST (OverSamplingTest, TrueDelayIsAQuarterSampleShortOfTheCompensation)
{
    // A low tone through the round trip is the input delayed by 19.75 samples.
    constexpr double omega = juce::MathConstants<double>::twoPi * 500.0 / 48000.0;
    PreparedOverSampling os (1);
    juce::AudioBuffer<double> block (1, maxBlock);
    for (int i = 0; i < maxBlock; ++i)
        block.setSample (0, i, std::sin (omega * i));

    os.roundTrip (block);

    auto worstError = [&] (double delay)
    {
        double worst = 0.0;
        // The first 100 samples are skipped so the filter has filled before errors are measured.
        for (int i = 100; i < maxBlock; ++i)
            worst = std::max (worst, std::abs (block.getSample (0, i) - std::sin (omega * (i - delay))));
        return worst;
    };

    // A quarter-sample shift at 0.0654 rad per sample is worth an error of about 0.016. So 19.75
    // must fit within 1e-3, and 20 must miss by more than 1e-2.
    EXPECT_LT (worstError (19.75), 1.0e-3);
    EXPECT_GT (worstError (20.0), 1.0e-2);
}

TEST (OverSamplingTest, ConstantInputSettlesAtUnityAfterTheFilterFills)
{
    PreparedOverSampling os (1);
    juce::AudioBuffer<double> block (1, 100);
    for (int i = 0; i < 100; ++i)
        block.setSample (0, i, 1.0);

    os.roundTrip (block);

    // The step crosses half-way just before the latency; 82 oversampled
    // samples fill the filter, so from output 41 on it stands at unity.
    EXPECT_LT (std::abs (block.getSample (0, 0)), 1.0e-3);
    EXPECT_LT (block.getSample (0, 19), 0.5);
    EXPECT_GT (block.getSample (0, 20), 0.5);
    // 82 oversampled samples are 41 output samples, so from index 41 on the output must read 1
    // within 1e-6.
    for (int i = 41; i < 100; ++i)
        EXPECT_NEAR (block.getSample (0, i), 1.0, 1.0e-6) << "sample " << i;
}

TEST (OverSamplingTest, OneBlockEqualsManySmallerBlocks)
{
    std::mt19937 rng (1234);
    std::uniform_real_distribution<double> dist (-1.0, 1.0);
    juce::AudioBuffer<double> signal (2, 3000);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            signal.setSample (c, i, dist (rng));

    std::uniform_int_distribution<int> sizeDist (1, maxBlock);
    std::vector<int> randomSizes;
    for (int i = 0; i < 64; ++i)
        randomSizes.push_back (sizeDist (rng));

    // Exact equality between one-block and random-size runs means all filter and hold state
    // carries across block boundaries.
    const auto whole = roundTripInBlocks (signal, { maxBlock });
    const auto split = roundTripInBlocks (signal, randomSizes);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (split.getSample (c, i), whole.getSample (c, i)) << "channel " << c << " sample " << i;
}

TEST (OverSamplingTest, DecimatorRunsOnlyOnPreparedOneOrTwoChannelBuffers)
{
    struct Case { int prepared, upChannels; bool channel0Runs, channel1Runs; };
    const Case cases[] = {
        { 2, 2, true, true },
        { 2, 1, true, false },
        { 1, 2, true, false },   // channel 1 was never prepared
        { 2, 3, false, false },  // more than two channels: nothing
    };

    for (const auto& c : cases)
    {
        PreparedOverSampling os (c.prepared);
        // 128 upsampled samples decimate into 64 outputs. out has a third channel that the
        // decimator must never write.
        juce::AudioBuffer<double> up (c.upChannels, 2 * 64);
        for (int ch = 0; ch < c.upChannels; ++ch)
            for (int i = 0; i < up.getNumSamples(); ++i)
                up.setSample (ch, i, 1.0);

        juce::AudioBuffer<double> out (3, 64);
        out.clear();
        os.oversampler.decimator (out, up);

        EXPECT_EQ (out.getMagnitude (0, 0, 64) > 0.0, c.channel0Runs) << c.prepared << " prepared, " << c.upChannels << " up";
        EXPECT_EQ (out.getMagnitude (1, 0, 64) > 0.0, c.channel1Runs) << c.prepared << " prepared, " << c.upChannels << " up";
        EXPECT_EQ (out.getMagnitude (2, 0, 64), 0.0);
    }
}

TEST (OverSamplingTest, DecimatorStopsWhereTheUpsampledBufferEnds)
{
    PreparedOverSampling os (1);
    // 100 upsampled samples give 50 outputs, written at indices 0 to 49. The -7 fill marks which
    // samples were left untouched.
    juce::AudioBuffer<double> up (1, 2 * 50);
    for (int i = 0; i < up.getNumSamples(); ++i)
        up.setSample (0, i, 1.0);

    juce::AudioBuffer<double> out (1, 64);
    for (int i = 0; i < 64; ++i)
        out.setSample (0, i, -7.0);

    os.oversampler.decimator (out, up);

    EXPECT_NE (out.getSample (0, 49), -7.0);
    for (int i = 50; i < 64; ++i)
        EXPECT_EQ (out.getSample (0, i), -7.0) << "sample " << i;
}

TEST (OverSamplingTest, PrepareRestartsTheHoldAndClearsTheFilter)
{
    PreparedOverSampling os (1);
    auto noisy = bufferOf ({ 0.3, -0.9, 0.5, 0.7, -0.2 });
    os.roundTrip (noisy);

    // The noisy round trip first leaves history in the filter. After prepare, os must then behave
    // exactly like a newly built oversampler.
    os.oversampler.prepare (48000.0f, maxBlock, 1);
    PreparedOverSampling fresh (1);

    juce::AudioBuffer<double> a (1, 64);
    for (int i = 0; i < a.getNumSamples(); ++i)
        a.setSample (0, i, std::sin (0.2 * i));
    auto b = a;
    os.roundTrip (a);
    fresh.roundTrip (b);

    for (int i = 0; i < a.getNumSamples(); ++i)
        EXPECT_EQ (a.getSample (0, i), b.getSample (0, i)) << "sample " << i;
}

TEST (OverSamplingTest, ABlockBeyondThePreparedSizeHoldsWhatFitsAndTheNextBlockCarriesOn)
{
    // The first block is cut to the prepared length (the stepping hold);
    // the next starts afresh at its own first sample, each held twice.
    PreparedOverSampling os (1);
    // That is 612 samples of a slow ramp, 0.001 * (i + 1), so every sample is distinct.
    juce::AudioBuffer<double> longBlock (1, maxBlock + 100);
    for (int i = 0; i < longBlock.getNumSamples(); ++i)
        longBlock.setSample (0, i, 0.001 * (i + 1));

    os.oversampler.process (longBlock, os.upsampled);
    // Only the first 512 inputs are held, each twice, and the last 100 are dropped.
    ASSERT_EQ (os.upsampled.getNumSamples(), 2 * maxBlock);
    for (int i = 0; i < 2 * maxBlock; ++i)
        ASSERT_EQ (os.upsampled.getSample (0, i), (double) (float) longBlock.getSample (0, i / 2)) << "sample " << i;

    auto next = bufferOf ({ 0.5, -0.25, 0.1 });
    os.oversampler.process (next, os.upsampled);
    // The next 3-sample block gives 6 samples starting from its own first sample, not from the 100
    // that were dropped.
    ASSERT_EQ (os.upsampled.getNumSamples(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ (os.upsampled.getSample (0, i), (double) (float) next.getSample (0, i / 2)) << "sample " << i;
}
