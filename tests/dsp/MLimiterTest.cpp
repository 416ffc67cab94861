/*
 * Tests MLimiter<double>, a limiter made of a firstStage and a secondStage that each process a
 * block in place and keep a gain-reduction meter. The helpers build a limiter at 48 kHz with
 * 480-sample stereo blocks. They fill buffers with a 997 Hz sine whose phase carries on from block
 * to block, and they run both stages in order. The tests check five things: the settled output
 * peak against the threshold, exact pass-through of quiet input, the stage settings that prepare
 * derives, meter decay, and that the combined process call matches the two stages run one after
 * the other.
 */
#include <gtest/gtest.h>

#include "dsp/MLimiter.h"

#include <cmath>
#include <vector>

namespace
{
    using Limiter = MLimiter<double>;

    // A block of 480 samples is 10 ms at this rate, so one second of audio is 100 blocks.
    constexpr double fs = 48000.0;
    constexpr int blockSize = 480;

    // The threshold and release fields are set before prepare, because the
    // PrepareConfiguresBothStages test shows that prepare copies them into the stages. The prepare
    // spec asks for two channels and a maximum block of blockSize.
    Limiter preparedLimiter (double thresholddB, double releaseTime = 10.0)
    {
        Limiter limiter;
        limiter.thresholddB = thresholddB;
        limiter.releaseTime = releaseTime;
        limiter.prepare ({ fs, (juce::uint32) blockSize, 2 });
        return limiter;
    }

    // The sample index is offset by startSample, so calls made with start advancing by blockSize
    // join into one continuous sine. Every channel gets the same values.
    void fillSine (juce::AudioBuffer<double>& buffer, double amplitude, int startSample)
    {
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (c, i, amplitude * std::sin (juce::MathConstants<double>::twoPi * 997.0 * (startSample + i) / fs));
    }

    // Both stages in place, as the owner runs them.
    void processLimiter (Limiter& limiter, juce::AudioBuffer<double>& buffer)
    {
        juce::dsp::AudioBlock<double> block (buffer);
        juce::dsp::ProcessContextReplacing<double> context (block);
        limiter.firstStage.process (context);
        limiter.secondStage.process (context);
    }

    // Peak of the output over the second half of one second of sine.
    double settledPeakdB (Limiter& limiter, double amplitude)
    {
        // The loop covers 100 blocks, which is 48000 samples. Only blocks from start 24000 onward
        // count toward the peak, so the attack transient at the beginning is left out.
        double peak = 0.0;

        for (int start = 0; start < (int) fs; start += blockSize)
        {
            juce::AudioBuffer<double> buffer (2, blockSize);
            fillSine (buffer, amplitude, start);
            processLimiter (limiter, buffer);

            // getMagnitude here takes the peak across all channels of the block.
            if (start >= (int) fs / 2)
                peak = std::max (peak, buffer.getMagnitude (0, blockSize));
        }

        // For example, a peak of 0.5 gives about -6.02 dB. A peak of zero would give minus
        // infinity.
        return 20.0 * std::log10 (peak);
    }

    double meterSum (const Limiter& limiter)
    {
        // Both meters read positive dB of reduction, which is why their sum is compared with
        // -thresholddB.
        return limiter.firstStage.grMeter.getCurrentValue() + limiter.secondStage.grMeter.getCurrentValue();
    }
}

//==============================================================================
class MLimiterHolds : public ::testing::TestWithParam<double> {};

TEST_P (MLimiterHolds, FullScaleSineSettlesAtTheThreshold)
{
    const auto thresholddB = GetParam();
    auto limiter = preparedLimiter (thresholddB);

    // A full-scale sine peaks at 0 dB, so the total reduction must equal -thresholddB. For a
    // threshold of -6, that is 6 dB between the two stages, and the second stage must take part of
    // it.
    EXPECT_NEAR (settledPeakdB (limiter, 1.0), thresholddB, 0.1);

    // The two stage meters together show the reduction of the peaks.
    EXPECT_NEAR (meterSum (limiter), -thresholddB, 0.25);
    EXPECT_GT (limiter.secondStage.grMeter.getCurrentValue(), 0.0);
}

// The empty first argument gives the instantiation no name prefix.
INSTANTIATE_TEST_SUITE_P (, MLimiterHolds, ::testing::Values (-1.0, -6.0, -12.0, -18.0));

TEST (MLimiter, QuietSinePassesUnchanged)
{
    auto limiter = preparedLimiter (-6.0);

    // This loop runs for a quarter second, which is 25 blocks.
    for (int start = 0; start < (int) fs / 4; start += blockSize)
    {
        juce::AudioBuffer<double> input (2, blockSize);
        // An amplitude of 10^(-20/20) = 0.1 sits below both the -1 dB first stage and the -6 dB
        // threshold. Every sample must therefore come out exactly equal to its input, and the
        // meters must stay at zero.
        fillSine (input, std::pow (10.0, -20.0 / 20.0), start);
        juce::AudioBuffer<double> output (input);
        processLimiter (limiter, output);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_EQ (output.getSample (c, i), input.getSample (c, i));
    }

    EXPECT_EQ (meterSum (limiter), 0.0);
}

TEST (MLimiter, PrepareConfiguresBothStages)
{
    auto limiter = preparedLimiter (-6.0, 5.0);

    // The first stage is fixed at -1 dB, 4:1, 2 ms attack and 200 ms release, whatever threshold
    // and release the limiter was given.
    EXPECT_EQ (limiter.firstStage.getThreshold(), -1.0);
    EXPECT_EQ (limiter.firstStage.getRatio(), 4.0);
    EXPECT_EQ (limiter.firstStage.getAttack(), 2.0);
    EXPECT_EQ (limiter.firstStage.getRelease(), 200.0);

    // The second stage takes the user threshold and release, with a 1000:1 ratio and a 0.001 ms
    // attack.
    EXPECT_EQ (limiter.secondStage.getThreshold(), -6.0);
    EXPECT_EQ (limiter.secondStage.getRatio(), 1000.0);
    EXPECT_EQ (limiter.secondStage.getAttack(), 0.001);
    EXPECT_EQ (limiter.secondStage.getRelease(), 5.0);

    // 0.001 ms is not below the instant floor: a real, if tiny, coefficient.
    EXPECT_GT (limiter.secondStage.envelopeFilter.getAttackCoefficient(), 0.0);
    EXPECT_LT (limiter.secondStage.envelopeFilter.getAttackCoefficient(), 1.0e-5);
}

TEST (MLimiter, ThresholdTakesEffectOnlyThroughUpdate)
{
    auto limiter = preparedLimiter (-3.0);

    // Assigning the field alone leaves the stages limiting at -3 dB. Only update() passes the new
    // -12 dB on to them.
    limiter.thresholddB = -12.0;
    EXPECT_NEAR (settledPeakdB (limiter, 1.0), -3.0, 0.1);

    limiter.update();
    EXPECT_NEAR (settledPeakdB (limiter, 1.0), -12.0, 0.1);
}

TEST (MLimiter, MetersFallOverHalfASecondAfterLoudMaterial)
{
    auto limiter = preparedLimiter (-6.0);
    // This runs one second at full scale. The returned peak is ignored, because only the limiter
    // state is needed. With a -6 dB threshold the meters should sum to about 6 dB.
    settledPeakdB (limiter, 1.0);
    const auto loudReduction = meterSum (limiter);
    ASSERT_GT (loudReduction, 5.0);

    // Each silent block lowers the target; the meters then fall linearly over
    // half a second from where they stand, not at once.
    const auto silentBlocks = [&limiter] (int numSamples)
    {
        for (int done = 0; done < numSamples; done += blockSize)
        {
            juce::AudioBuffer<double> silence (2, blockSize);
            silence.clear();
            processLimiter (limiter, silence);
        }
    };

    // A quarter second is half of the 0.5 s fall, so the meters should stand near half the loud
    // value.
    silentBlocks ((int) fs / 4);
    EXPECT_GT (meterSum (limiter), 0.35 * loudReduction);
    EXPECT_LT (meterSum (limiter), 0.65 * loudReduction);

    // 0.35 s adds 35 more blocks, for 0.6 s in total. That is past the 0.5 s fall, so both meters
    // must read exactly zero.
    silentBlocks ((int) (0.35 * fs));
    EXPECT_EQ (meterSum (limiter), 0.0);
}

TEST (MLimiter, StagesInSeriesMatchOneStageAfterTheOther)
{
    // process runs the stages' envelopes side by side, over the same chunk
    // while the first stage leaves its samples alone, else the second a
    // chunk behind; samples, gains, flags, envelopes and meters must equal
    // the two stages run one after the other, for every length around the
    // chunks, quiet and hot, mono and stereo, and for blocks that turn hot
    // after a quiet start (hotFrom) while the first stage has been idle.
    struct Block { int n; double level; int hotFrom; };
    // The lengths straddle 64 and its multiples (63, 64, 65, 128). A level of 0.01 stays quiet,
    // while 1.5 is above full scale and forces limiting.
    const std::vector<Block> steady { { 1, 0.01, 0 }, { 7, 1.5, 0 }, { 17, 1.5, 0 }, { 63, 0.01, 0 }, { 64, 1.5, 0 },
                                      { 65, 1.5, 0 }, { 128, 0.01, 0 }, { 200, 1.5, 0 }, { 512, 1.5, 0 }, { 1000, 0.01, 0 } };
    std::vector<std::vector<Block>> runs { steady };
    // These add 15 runs of the form quiet 64, then n samples turning hot at hotFrom, then hot 64.
    // When hotFrom is 130 or 250 and n is 100, the middle block stays quiet throughout.
    for (const auto hotFrom : { 0, 40, 64, 130, 250 })
        for (const auto n : { 64, 100, 300 })
            runs.push_back ({ { 64, 0.01, 0 }, { n, 1.5, hotFrom }, { 64, 1.5, 0 } });

    // 16 runs times 2 channel counts times 2 thresholds gives 64 cases, each starting from two
    // freshly prepared limiters.
    for (const auto& run : runs)
    for (int numChannels : { 1, 2 })
    for (double thresholddB : { -12.0, -1.0 })
    {
        MLimiter<double> together, apart;
        for (auto* l : { &together, &apart })
        {
            l->thresholddB = thresholddB;
            l->releaseTime = 30.0;
            // The maximum block of 1024 covers the longest block used, which is 1000 samples.
            l->prepare ({ 48000.0, 1024, (juce::uint32) numChannels });
        }

        // A fixed seed makes every failure repeatable. Copying a into b gives both limiters
        // identical input.
        juce::Random random (21);

        for (const auto [n, level, hotFrom] : run)
        {
            juce::AudioBuffer<double> a (numChannels, n);
            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    a.setSample (ch, i, (i < hotFrom ? 0.01 : level) * (2.0 * random.nextDouble() - 1.0) * std::sin (0.01 * i + 0.5));
            auto b = a;

            juce::dsp::AudioBlock<double> blockA (a), blockB (b);
            // The together limiter goes through its own process, while the apart limiter runs the
            // stages separately on b.
            together.process (juce::dsp::ProcessContextReplacing<double> (blockA));
            apart.firstStage.process (juce::dsp::ProcessContextReplacing<double> (blockB));
            apart.secondStage.process (juce::dsp::ProcessContextReplacing<double> (blockB));

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i)) << "channels " << numChannels << " length " << n << " hot from " << hotFrom << " sample " << i;

            // Internal state is compared exactly, not just the output, so any drift would show up
            // before it reaches the samples of a later block.
            for (auto [x, y] : { std::pair { &together.firstStage, &apart.firstStage }, std::pair { &together.secondStage, &apart.secondStage } })
            {
                EXPECT_EQ (x->currentGain, y->currentGain);
                EXPECT_EQ (x->currentGaindB, y->currentGaindB);
                EXPECT_EQ (x->grLimitActive, y->grLimitActive);
                EXPECT_EQ (x->lastBlockAtUnity, y->lastBlockAtUnity);
                EXPECT_EQ (x->envelopeFilter.envelopeState, y->envelopeFilter.envelopeState);
                EXPECT_EQ (x->grMeter.getCurrentValue(), y->grMeter.getCurrentValue());
                EXPECT_EQ (x->grMeter.getTargetValue(), y->grMeter.getTargetValue());
            }
        }
    }
}
