/*
 * Tests DSPMixer. Its wet signal arrives through copyWet, into the prepared wetBuffer, or directly
 * through mixInto, and processBlock mixes it into the dry buffer in place, using the rule and wet
 * proportion set on its `mixer` member. mixStream drives whole streams through the mixer in blocks
 * of changing size, calling copyWet before each processBlock, and gathers the output per channel.
 * The tests then check the settled gains per rule, that a volume glide depends on sample count
 * rather than block boundaries, and that neither call reshapes any buffer. The last test runs
 * DSPMixer beside a juce::dsp::DryWetMixer on random noise, with mid-stream changes and resets,
 * and demands identical bits.
 */
#include "dsp/DSPMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    using Rule = juce::dsp::DryWetMixingRule;

    // Both signals are pure functions of channel and absolute sample index. Every block schedule
    // therefore feeds the same stream, and the expected mix at any position k can be computed
    // directly. Adding ch to the phase makes the channels differ.
    double drySample (int ch, int k) { return std::sin (0.01 * k + ch); }
    double wetSample (int ch, int k) { return 0.5 * std::cos (0.037 * k - ch); }

    // Runs `total` samples through the mixer in blocks whose sizes come from
    // `nextBlockSize` and returns the mixed output per channel.
    template <typename NextBlockSize>
    std::vector<std::vector<double>> mixStream (DSPMixer& mixer, int numChannels, int maxBlock, int total,
                                                NextBlockSize&& nextBlockSize)
    {
        // One vector per channel, appended in stream order, so out[ch][k] is absolute sample k
        // whatever the block sizes were.
        std::vector<std::vector<double>> out ((size_t) numChannels);
        juce::AudioBuffer<double> dry (numChannels, maxBlock), wet (numChannels, maxBlock);
        juce::MidiBuffer midi;

        for (int pos = 0; pos < total;)
        {
            // The last block is cut to what is left: with 37 samples remaining and 300 drawn, n is
            // 37.
            const auto n = juce::jmin (nextBlockSize(), total - pos);
            // The fifth argument, avoidReallocating, lets the buffers shrink and regrow within
            // their maxBlock allocation. Old content is not kept because every sample is rewritten
            // below.
            dry.setSize (numChannels, n, false, false, true);
            wet.setSize (numChannels, n, false, false, true);

            for (int ch = 0; ch < numChannels; ++ch)
            {
                for (int i = 0; i < n; ++i)
                {
                    dry.setSample (ch, i, drySample (ch, pos + i));
                    wet.setSample (ch, i, wetSample (ch, pos + i));
                }
            }

            // The wet block must be stored before processBlock mixes it into dry in place;
            // afterwards dry holds the output.
            mixer.copyWet (wet);
            mixer.processBlock (dry, midi);

            // processBlock must leave the caller's buffer at its own channel count and length.
            EXPECT_EQ (dry.getNumChannels(), numChannels);
            EXPECT_EQ (dry.getNumSamples(), n);

            for (int ch = 0; ch < numChannels; ++ch)
                for (int i = 0; i < n; ++i)
                    out[(size_t) ch].push_back (dry.getSample (ch, i));

            pos += n;
        }

        return out;
    }

    // The engine and distribution are captured by value and the lambda is mutable, so each call
    // advances its own engine. The same seed always gives the same schedule of sizes, from 1 to
    // maxBlock inclusive.
    auto randomSizes (unsigned seed, int maxBlock)
    {
        return [rng = std::mt19937 (seed), dist = std::uniform_int_distribution<int> (1, maxBlock)]() mutable
        {
            return dist (rng);
        };
    }
}

TEST (DSPMixerTest, SettledMixLinesDryAndWetUpAcrossBlockSizes)
{
    // Settled gains for each rule and wet proportion. For example, linear at 0.3 gives 0.7 dry and
    // 0.3 wet, while balanced at 0.3 keeps dry at 1.0 with wet at 0.6.
    struct Case { Rule rule; double wetProportion; double dryGain; double wetGain; };
    const Case cases[] = {
        { Rule::linear, 0.3, 0.7, 0.3 },
        { Rule::linear, 0.0, 1.0, 0.0 },
        { Rule::linear, 1.0, 0.0, 1.0 },
        { Rule::balanced, 0.3, 1.0, 0.6 },
        { Rule::sin3dB, 0.5, std::sqrt (0.5), std::sqrt (0.5) },
        { Rule::sin6dB, 0.5, 0.5, 0.5 },
    };

    for (const auto& c : cases)
    {
        DSPMixer mixer;
        mixer.prepareToPlay (48000.0, 512, 2);
        mixer.mixer.setMixingRule (c.rule);
        mixer.mixer.setWetMixProportion (c.wetProportion);
        // Without this, the gains would begin gliding from their starting values. The first
        // samples would then miss the settled expectation by far more than 1e-12.
        mixer.mixer.reset(); // settle the volume smoothing

        // 8000 samples in random blocks of 1 to 512 (seed 42), so the settled gains are checked
        // across many block boundaries.
        const auto out = mixStream (mixer, 2, 512, 8000, randomSizes (42u, 512));

        for (int ch = 0; ch < 2; ++ch)
            for (int k = 0; k < 8000; ++k)
                ASSERT_NEAR (out[(size_t) ch][(size_t) k], c.dryGain * drySample (ch, k) + c.wetGain * wetSample (ch, k), 1e-12)
                    << "rule " << (int) c.rule << " channel " << ch << " sample " << k;
    }
}

TEST (DSPMixerTest, BlockSizesDoNotChangeTheMixWhileVolumesGlide)
{
    // Each run builds a fresh mixer without a reset, so both runs glide toward 0.8 from the same
    // starting state.
    auto run = [] (auto&& nextBlockSize)
    {
        DSPMixer mixer;
        mixer.prepareToPlay (48000.0, 512, 2);
        mixer.mixer.setWetMixProportion (0.8); // glides over 50 ms from fully wet
        return mixStream (mixer, 2, 512, 6000, nextBlockSize);
    };

    // Fixed blocks of 512 against random sizes (seed 9). Equal output means the glide advances per
    // sample, not per block.
    const auto reference = run ([] { return 512; });
    const auto varied = run (randomSizes (9u, 512));

    for (int ch = 0; ch < 2; ++ch)
        for (int k = 0; k < 6000; ++k)
            ASSERT_NEAR (varied[(size_t) ch][(size_t) k], reference[(size_t) ch][(size_t) k], 1e-12)
                << "channel " << ch << " sample " << k;

    // The glide really ran: one 50 ms step away from fully wet at the start,
    // 0.2 dry by the end.
    const auto firstStep = 0.2 / 2400.0;
    // At 48 kHz, 50 ms is 2400 samples. After one step the dry gain is 0.2 / 2400 and the wet gain
    // is the rest, and the very first output sample already carries that step.
    EXPECT_NEAR (reference[0][0], firstStep * drySample (0, 0) + (1.0 - firstStep) * wetSample (0, 0), 1e-12);
    // Sample 5999 lies well past the 2400-sample glide, so the gains rest at 0.2 dry and 0.8 wet.
    EXPECT_NEAR (reference[0][5999], 0.2 * drySample (0, 5999) + 0.8 * wetSample (0, 5999), 1e-12);
}

// processBlock on a buffer with fewer channels and samples than prepared must mix just that region
// in place, without touching the wet store's prepared 2 by 512 shape.
TEST (DSPMixerTest, BufferKeepsItsOwnShape)
{
    DSPMixer mixer;
    mixer.prepareToPlay (44100.0, 512, 2);
    mixer.mixer.setWetMixProportion (0.5);
    // The reset settles the gains, so every sample uses 0.5 dry and 0.5 wet.
    mixer.mixer.reset();

    // A mono chain buffer, shorter than the prepared block, with a stereo wet store.
    juce::AudioBuffer<double> buffer (1, 100);
    juce::AudioBuffer<double> wet (2, 100);

    for (int i = 0; i < 100; ++i)
    {
        buffer.setSample (0, i, drySample (0, i));
        wet.setSample (0, i, wetSample (0, i));
        // Channel 1 of the wet signal holds 1000, so any of it reaching the mono output would
        // break the 1e-12 tolerance.
        wet.setSample (1, i, 1000.0);
    }

    // The storage pointer is kept to show that processBlock did not reallocate the caller's
    // buffer.
    const auto* storage = buffer.getReadPointer (0);
    mixer.copyWet (wet);
    juce::MidiBuffer midi;
    mixer.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getNumChannels(), 1);
    EXPECT_EQ (buffer.getNumSamples(), 100);
    EXPECT_EQ (buffer.getReadPointer (0), storage);

    for (int i = 0; i < 100; ++i)
        ASSERT_NEAR (buffer.getSample (0, i), 0.5 * drySample (0, i) + 0.5 * wetSample (0, i), 1e-12) << "sample " << i;

    EXPECT_EQ (mixer.wetBuffer.getNumChannels(), 2);
    EXPECT_EQ (mixer.wetBuffer.getNumSamples(), 512);
}

// copyWet copies only the overlap of the source with the prepared store: here channels 0 and 1 and
// samples 0 to 63 of a 4 by 200 source.
TEST (DSPMixerTest, CopyWetNeverReshapesTheWetStore)
{
    DSPMixer mixer;
    mixer.prepareToPlay (48000.0, 64, 2);
    const auto* storage = mixer.wetBuffer.getReadPointer (0);

    juce::AudioBuffer<double> tooBig (4, 200);
    for (int ch = 0; ch < 4; ++ch)
        for (int i = 0; i < 200; ++i)
            tooBig.setSample (ch, i, ch * 1000 + i);

    mixer.copyWet (tooBig);

    EXPECT_EQ (mixer.wetBuffer.getNumChannels(), 2);
    EXPECT_EQ (mixer.wetBuffer.getNumSamples(), 64);
    EXPECT_EQ (mixer.wetBuffer.getReadPointer (0), storage);
    // The last stored sample of channel 1 is source sample (1, 63): 1 * 1000 + 63 = 1063.
    EXPECT_EQ (mixer.wetBuffer.getSample (1, 63), 1063.0);
}

// The one-pass mix against the framework's mixer it stands for: every rule,
// settled and gliding volumes, changes in the middle of a stream, resets,
// and block sizes from 1 to the prepared size give the same bits.
TEST (DSPMixerTest, MixesAsTheFrameworkMixerBitForBit)
{
    const Rule rules[] = { Rule::linear, Rule::balanced, Rule::sin3dB, Rule::sin4p5dB,
                           Rule::sin6dB, Rule::squareRoot3dB, Rule::squareRoot4p5dB };

    // At each of these positions (in samples) the wet proportion changes,
    // so the volumes glide across block boundaries; a negative one resets.
    struct Change { int at; double wet; };
    // A change is applied before the first block that starts at or after its position, so a change
    // at 700 lands on whichever block boundary follows it. Both mixers see it at the same sample,
    // which is all the comparison needs.
    const Change changes[] = { { 0, 0.8 }, { 700, 0.25 }, { 3100, 1.0 }, { 3900, -1.0 }, { 4000, 0.0 }, { 6500, 0.6 } };

    for (const auto rule : rules)
    {
        for (const unsigned seed : { 1u, 2u })
        {
            constexpr int numChannels = 2, maxBlock = 480, total = 9000;
            DSPMixer mixer;
            juce::dsp::DryWetMixer<double> reference;
            mixer.prepareToPlay (44100.0, maxBlock, numChannels);
            // ProcessSpec takes the sample rate, maximum block size and channel count, matching
            // the arguments given to DSPMixer's prepareToPlay.
            reference.prepare ({ 44100.0, (juce::uint32) maxBlock, (juce::uint32) numChannels });
            mixer.mixer.setMixingRule (rule);
            reference.setMixingRule (rule);

            auto nextSize = randomSizes (seed, maxBlock);
            std::mt19937 rng (seed + 100);
            std::uniform_real_distribution<double> noise (-1.5, 1.5);
            juce::AudioBuffer<double> ours (numChannels, maxBlock), theirs (numChannels, maxBlock), wet (numChannels, maxBlock);
            juce::MidiBuffer midi;
            size_t nextChange = 0;

            for (int pos = 0; pos < total;)
            {
                // The loop takes every change due by pos, so two changes before one block both
                // apply, in order.
                while (nextChange < std::size (changes) && changes[nextChange].at <= pos)
                {
                    const auto wetProportion = changes[nextChange++].wet;
                    if (wetProportion < 0.0)
                    {
                        mixer.mixer.reset();
                        reference.reset();
                        // A reset entry has no proportion to set, so continue moves straight on to
                        // the next change.
                        continue;
                    }
                    mixer.mixer.setWetMixProportion (wetProportion);
                    reference.setWetMixProportion (wetProportion);
                }

                const auto n = juce::jmin (nextSize(), total - pos);
                for (auto* b : { &ours, &theirs, &wet })
                    b->setSize (numChannels, n, false, false, true);

                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        // The dry sample goes to both buffers and the wet sample is drawn right
                        // after it, so the draw order, and with it the signal, is fixed per seed.
                        const auto d = noise (rng);
                        ours.setSample (ch, i, d);
                        theirs.setSample (ch, i, d);
                        wet.setSample (ch, i, noise (rng));
                    }

                // Alternately through the wet store and straight from the wet signal.
                if ((pos / maxBlock) % 2 == 0)
                    mixer.mixInto (ours, wet);
                else
                {
                    // Blocks starting in an even multiple of 480 use mixInto; the others use
                    // copyWet then processBlock. For example, pos 0 to 479 takes the first path
                    // and 480 to 959 the second, and both must give the framework's result.
                    mixer.copyWet (wet);
                    mixer.processBlock (ours, midi);
                }

                // The framework mixer takes the dry block first, then mixes the wet signal into
                // the block it is given. So the dry content of theirs is overwritten with the wet
                // signal before mixWetSamples writes the mix there.
                juce::dsp::AudioBlock<double> theirBlock (theirs);
                reference.pushDrySamples (theirBlock);
                theirBlock.copyFrom (juce::dsp::AudioBlock<double> (wet));
                reference.mixWetSamples (theirBlock);

                // ASSERT_EQ demands the same bits, not closeness.
                for (int ch = 0; ch < numChannels; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (ours.getSample (ch, i), theirs.getSample (ch, i))
                            << "rule " << (int) rule << " seed " << seed << " channel " << ch << " sample " << pos + i;

                pos += n;
            }
        }
    }
}
