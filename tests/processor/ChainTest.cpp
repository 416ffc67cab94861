#include "ChainRunner.h"
#include "common/WetDryAlignment.h"

#include <limits>
#include <random>
#include <thread>

using namespace vorex::test;

namespace
{
    constexpr int preparedBlock = 512;

    std::vector<int> randomBlockSizes (unsigned seed)
    {
        std::mt19937 rng (seed);
        std::uniform_int_distribution<int> dist (1, 1500); // some longer than prepared
        std::vector<int> sizes;
        for (int i = 0; i < 64; ++i)
            sizes.push_back (dist (rng));
        return sizes;
    }

    double rms (const juce::AudioBuffer<float>& buffer, int start)
    {
        double sum = 0.0;
        int count = 0;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = start; i < buffer.getNumSamples(); ++i, ++count)
                sum += (double) buffer.getSample (ch, i) * buffer.getSample (ch, i);
        return std::sqrt (sum / juce::jmax (1, count));
    }
}

class ChainTest : public ProcessorTest
{
protected:
    // Prepares at the rate and lets the message-thread timer report the latency.
    void prepare (PluginProcessor& p, double rate, int block = preparedBlock)
    {
        p.prepareToPlay (rate, block);
        p.timerCallback (12);
    }

    // A parameter change as the host makes it, then one block so the audio
    // thread applies it, then the timer that reports a new latency.
    void change (PluginProcessor& p, const juce::String& id, float value)
    {
        setValue (p, id, value);
        juce::AudioBuffer<float> silence (4, 16);
        silence.clear();
        juce::MidiBuffer midi;
        p.processBlock (silence, midi);
        p.timerCallback (12);
    }

    // Fully wet, and nothing in the wet path that is not linear.
    static void linearWetChain (PluginProcessor& p)
    {
        setValue (p, PluginProcessor::paramMix, 0.0f);
        setValue (p, PluginProcessor::paramSoulSlider, 0.0f);
        setValue (p, PluginProcessor::paramClipperPosClickableSlider, 4.0f);
    }

    static void expectDelayedCopy (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                   int latency, const std::string& what)
    {
        int mismatches = 0;
        for (int ch = 0; ch < output.getNumChannels(); ++ch)
            for (int i = 0; i < output.getNumSamples(); ++i)
            {
                const auto expected = i >= latency ? input.getSample (ch, i - latency) : 0.0f;
                if (output.getSample (ch, i) != expected && mismatches++ < 3)
                    ADD_FAILURE() << what << ": channel " << ch << " sample " << i << " is "
                                  << output.getSample (ch, i) << ", expected " << expected;
            }
        EXPECT_EQ (mismatches, 0) << what;
    }
};

TEST_F (ChainTest, FullyDryOutputIsTheInputDelayedByTheReportedLatencyInEveryModeAndRate)
{
    for (const auto rate : alignment::rates)
        for (const auto& mode : oversamplingModes)
        {
            PluginProcessor p;
            setValue (p, PluginProcessor::paramMix, 1.0f);
            setValue (p, PluginProcessor::paramOversamplingButton, mode.on);
            setValue (p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
            prepare (p, rate);

            const auto what = std::string (mode.name) + " at " + std::to_string ((int) rate);
            const auto latency = p.getLatencySamples();
            if (mode.on == 0.0f)
                EXPECT_EQ (latency, 0) << what;
            else
                EXPECT_GT (latency, 0) << what;

            const auto input = noise (4, 6000, 7u + (unsigned) rate);
            const auto output = run (p, input, randomBlockSizes ((unsigned) latency));
            expectDelayedCopy (input, output, latency, what);
        }
}

TEST_F (ChainTest, LatencyFollowsTheOversamplingModeAndRate)
{
    // The dry path's two lines wait as long as the input and the output
    // stage. Where the two stages' delays are whole only as a pair (4x, 59.5
    // samples each: HD at 88.2 and 96 kHz; 8x, 64.25 and with the output
    // stage's pad 64.75: HD at 44.1 and 48 kHz) the lines share the total.
    struct Case { double rate; float type; int index, input, output; };
    const Case cases[] = { { 44100.0, 2.0f, 3, 64, 65 }, { 48000.0, 2.0f, 3, 64, 65 }, { 88200.0, 2.0f, 2, 59, 60 },
                           { 96000.0, 2.0f, 2, 59, 60 }, { 176400.0, 2.0f, 1, 49, 49 }, { 48000.0, 1.0f, 1, 49, 49 },
                           { 96000.0, 0.0f, 0, 20, 20 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string ((int) c.type) + " at " + std::to_string ((int) c.rate));
        PluginProcessor p;
        setValue (p, PluginProcessor::paramOversamplingButton, 1.0f);
        setValue (p, PluginProcessor::paramOversamplingTypeSlider, c.type);
        prepare (p, c.rate);

        EXPECT_EQ (p.oversamplingIndex, c.index);
        EXPECT_EQ (p.inputStageDelay.delaySamples, c.input);
        EXPECT_EQ (p.outputStageDelay.delaySamples, c.output);
        EXPECT_EQ (p.getLatencySamples(), c.input + c.output);
        EXPECT_EQ (p.bypassDelay.delaySamples, p.getLatencySamples());
    }

    PluginProcessor p;
    prepare (p, 48000.0);
    change (p, PluginProcessor::paramOversamplingButton, 1.0f);
    change (p, PluginProcessor::paramOversamplingTypeSlider, 0.0f);
    EXPECT_EQ (p.getLatencySamples(), 40);
    change (p, PluginProcessor::paramOversamplingButton, 0.0f);
    EXPECT_EQ (p.getLatencySamples(), 0);
}

TEST_F (ChainTest, BypassGivesTheDelayedInputFromTheFirstBlockOn)
{
    for (const auto& mode : oversamplingModes)
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramOversamplingButton, mode.on);
        setValue (p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
        setValue (p, PluginProcessor::paramInTrim, 6.0f); // must not reach the bypassed output
        setValue (p, PluginProcessor::paramThreshold, -40.0f);
        setValue (p, PluginProcessor::paramRatio, 20.0f);
        prepare (p, 48000.0);
        const auto latency = p.getLatencySamples();

        // Processed audio first, then bypass is switched on between two blocks.
        const auto input = noise (4, 8192, 3u);
        juce::AudioBuffer<float> first (4, 4096), second (4, 4096);
        for (int ch = 0; ch < 4; ++ch)
        {
            first.copyFrom (ch, 0, input, ch, 0, 4096);
            second.copyFrom (ch, 0, input, ch, 4096, 4096);
        }

        run (p, first, { 256 });
        setValue (p, PluginProcessor::paramBypassButton, 1.0f);
        const auto output = run (p, second, { 256 });

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 4096; ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, 4096 + i - latency))
                    << mode.name << " channel " << ch << " sample " << i;
    }
}

TEST_F (ChainTest, ImpulseAtHalfMixPeaksOnceAtTheLatency)
{
    for (const auto& mode : oversamplingModes)
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramMix, 0.5f);
        setValue (p, PluginProcessor::paramSoulSlider, 0.0f);
        setValue (p, PluginProcessor::paramOversamplingButton, mode.on);
        setValue (p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
        prepare (p, 48000.0);
        const auto latency = p.getLatencySamples();

        juce::AudioBuffer<float> input (4, 4096);
        input.clear();
        input.setSample (0, 1000, 0.5f);
        input.setSample (1, 1000, 0.5f);
        const auto output = run (p, input, { 512 });

        const auto* data = output.getReadPointer (0);
        const auto peak = (int) (std::max_element (data, data + 4096, [] (float a, float b) { return std::abs (a) < std::abs (b); }) - data);
        EXPECT_EQ (peak, 1000 + latency) << mode.name;
        // Dry and wet add up in one peak of nearly the full impulse, not two
        // half-height ones. The own 2x type's wet path leads by half a sample,
        // which spreads its half a little.
        const auto vintage = mode.on != 0.0f && mode.type == 0.0f;
        EXPECT_GT (std::abs (data[peak]), vintage ? 0.37f : 0.45f) << mode.name;
        EXPECT_LT (std::abs (data[peak - 1]), 0.5f * std::abs (data[peak])) << mode.name;
        EXPECT_LT (std::abs (data[peak + 1]), 0.5f * std::abs (data[peak])) << mode.name;
    }
}

TEST_F (ChainTest, DeltaOfAFullyDryChainIsSilence)
{
    for (const auto& mode : oversamplingModes)
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramMix, 1.0f);
        setValue (p, PluginProcessor::paramDeltaSoloButton, 1.0f);
        setValue (p, PluginProcessor::paramOversamplingButton, mode.on);
        setValue (p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
        prepare (p, 44100.0);

        const auto output = run (p, noise (4, 5000, 11u), { 300, 700 });
        EXPECT_EQ (output.getMagnitude (0, output.getNumSamples()), 0.0f) << mode.name;
    }
}

TEST_F (ChainTest, LoudKeyCompressesAQuietSignalOnlyWithTheSideChainOn)
{
    // A quiet main signal (about -46 dB, below the threshold) and a loud key.
    auto input = noise (4, 24000, 5u, 0.01f);
    for (int ch = 2; ch < 4; ++ch)
        input.applyGain (ch, 0, input.getNumSamples(), 90.0f);

    auto outputLevel = [&] (bool sideChainOn)
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramMix, 0.0f);
        setValue (p, PluginProcessor::paramSoulSlider, 0.0f);
        setValue (p, PluginProcessor::paramThreshold, -30.0f);
        setValue (p, PluginProcessor::paramRatio, 20.0f);
        setValue (p, PluginProcessor::paramSideChainButton, sideChainOn ? 1.0f : 0.0f);
        prepare (p, 48000.0);
        return rms (run (p, input, { 512 }), 12000);
    };

    const auto mainLevel = rms (noise (2, 24000, 5u, 0.01f), 12000);
    const auto withKey = outputLevel (true);
    const auto withoutKey = outputLevel (false);

    EXPECT_NEAR (withoutKey, mainLevel, 0.05 * mainLevel) << "below the threshold the signal passes";
    EXPECT_LT (withKey, 0.1 * mainLevel) << "the loud key pulls the quiet signal down";
}

TEST_F (ChainTest, MonoMainBusWithStereoSideChainRuns)
{
    PluginProcessor p;
    auto layout = p.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (p.setBusesLayout (layout));

    for (const auto* id : { &PluginProcessor::paramSideChainButton, &PluginProcessor::paramScEQ1Button,
                            &PluginProcessor::paramScEQ2Button, &PluginProcessor::paramLinkButton,
                            &PluginProcessor::paramAutoAttackButton, &PluginProcessor::paramListenButton })
        setValue (p, *id, 1.0f);
    setValue (p, PluginProcessor::paramHighpass, 200.0f);
    setValue (p, PluginProcessor::paramClipperPosClickableSlider, 3.0f);
    prepare (p, 48000.0);

    const auto output = run (p, noise (3, 4000, 9u), { 512, 100 }, 1);
    EXPECT_TRUE (allFinite (output));
    EXPECT_GT (output.getMagnitude (0, 0, output.getNumSamples()), 0.0f); // the key is heard
}

TEST_F (ChainTest, HostBufferWithoutSideChainChannelsUsesTheMainSignalAsKey)
{
    // A Standalone-like host hands over only the two main channels.
    PluginProcessor p;
    setValue (p, PluginProcessor::paramSideChainButton, 1.0f);
    setValue (p, PluginProcessor::paramListenButton, 1.0f);
    prepare (p, 48000.0);

    const auto input = noise (2, 2000, 4u);
    const auto output = run (p, input, { 512 });
    expectDelayedCopy (input, output, 0, "key is the dry signal");
}

TEST_F (ChainTest, ListenedKeyFromTheMainInputIsTheTrimmedInput)
{
    // Without a side-chain key the key is the dry signal after the input
    // trim: the same samples while the trim is at 0 dB, scaled (and ramped
    // in the block where it changes) otherwise, and silence where a sample
    // is no audio.
    struct Case { const char* what; float trimdB, laterTrimdB; int noAudioAt; };
    const Case cases[] = { { "trim at 0 dB", 0.0f, 0.0f, -1 }, { "trim up, then down", 6.0f, -3.0f, -1 },
                           { "a NaN at 0 dB", 0.0f, 0.0f, 700 }, { "a NaN with the trim up", 4.0f, 4.0f, 130 } };
    const int blockSizes[] = { 64, 100, 37, 512, 300 };

    for (const auto& c : cases)
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramListenButton, 1.0f);
        setValue (p, PluginProcessor::paramInTrim, c.trimdB);
        prepare (p, 48000.0);

        auto input = noise (2, 2400, 9u);
        if (c.noAudioAt >= 0)
            input.setSample (1, c.noAudioAt, std::numeric_limits<float>::quiet_NaN());

        MasterGain twin;
        twin.lastGain = p.inTrimGain->lastGain.load();
        juce::MidiBuffer midi;

        for (int offset = 0, k = 0; offset < input.getNumSamples(); ++k)
        {
            if (offset >= 1200)
                setValue (p, PluginProcessor::paramInTrim, c.laterTrimdB);

            const auto n = juce::jmin (blockSizes[k % 5], input.getNumSamples() - offset);
            juce::AudioBuffer<float> block (2, n);
            juce::AudioBuffer<double> expected (2, n);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = input.getSample (ch, offset + i);
                    block.setSample (ch, i, x);
                    expected.setSample (ch, i, std::isfinite (x) ? (double) x : 0.0);
                }

            p.processBlock (block, midi);
            twin.gain = p.inTrimGain->gain.load(); // the gain this block ramped to
            twin.process (expected);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ (block.getSample (ch, i), (float) expected.getSample (ch, i))
                        << c.what << ": channel " << ch << " sample " << offset + i;
            offset += n;
        }
    }
}

TEST_F (ChainTest, ListenedSideChainKeyIsTheTrimmedSideChainFromTheBlockItIsSwitchedOn)
{
    // While the key comes from the main input the side chain is not read, not
    // even a NaN in it; from the block where the side chain is switched on,
    // the key is that block's side-chain samples through the input trim (a
    // constant gain: the main input has taken the ramp).
    const int blockSizes[] = { 64, 100, 37, 512, 300 };
    const int switchAt = 1200;

    for (const auto trimdB : { 0.0f, 4.0f })
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramListenButton, 1.0f);
        setValue (p, PluginProcessor::paramInTrim, trimdB);
        prepare (p, 48000.0);

        auto input = noise (4, 2400, 31u);
        input.setSample (2, 300, std::numeric_limits<float>::quiet_NaN());
        input.setSample (3, 900, std::numeric_limits<float>::infinity());

        MasterGain twin;
        twin.gain = p.inTrimGain->gain.load();
        twin.lastGain = twin.gain.load();
        juce::MidiBuffer midi;
        auto switchedOn = false;

        for (int offset = 0, k = 0; offset < input.getNumSamples(); ++k)
        {
            if (offset >= switchAt && ! switchedOn)
            {
                setValue (p, PluginProcessor::paramSideChainButton, 1.0f);
                switchedOn = true;
            }

            const auto n = juce::jmin (blockSizes[k % 5], input.getNumSamples() - offset);
            juce::AudioBuffer<float> block (4, n);
            for (int ch = 0; ch < 4; ++ch)
                block.copyFrom (ch, 0, input, ch, offset, n);

            p.processBlock (block, midi);

            if (switchedOn)
            {
                juce::AudioBuffer<double> expected (2, n);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        expected.setSample (ch, i, (double) input.getSample (ch + 2, offset + i));
                twin.process (expected);

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (block.getSample (ch, i), (float) expected.getSample (ch, i))
                            << "trim " << trimdB << " dB: channel " << ch << " sample " << offset + i;
            }
            else
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (std::isfinite (block.getSample (ch, i))) << "trim " << trimdB << " dB: sample " << offset + i;
            }

            offset += n;
        }
    }
}

TEST_F (ChainTest, ListenedStereoKeyIsEachChannelThroughTheTwoPoleHighPass)
{
    // The two key channels run side by side through the 2-pole filter; each
    // must come out exactly as the framework's filter gives it on its own.
    PluginProcessor p;
    setValue (p, PluginProcessor::paramSideChainButton, 1.0f);
    setValue (p, PluginProcessor::paramListenButton, 1.0f);
    setValue (p, PluginProcessor::paramHighpass, 120.0f);
    setValue (p, PluginProcessor::paramScFilterOrderButton, 1.0f);
    prepare (p, 48000.0);

    const auto input = noise (4, 3000, 21u);
    const auto output = run (p, input, { 300, 700, 64 });

    juce::dsp::StateVariableTPTFilter<double> reference;
    reference.setType (juce::dsp::StateVariableTPTFilterType::highpass);
    reference.setCutoffFrequency ((double) getValue (p, PluginProcessor::paramHighpass));
    reference.prepare ({ 48000.0, (juce::uint32) preparedBlock, 2 });
    reference.reset();

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto expected = (float) reference.processSample (ch, (double) input.getSample (2 + ch, i));
            ASSERT_EQ (output.getSample (ch, i), expected) << "channel " << ch << " sample " << i;
        }
}

TEST_F (ChainTest, ParameterChangeFromAnotherThreadReachesTheDSPOnlyAtTheNextBlock)
{
    PluginProcessor p;
    prepare (p, 48000.0);
    ASSERT_EQ (p.compressor->getThreshold(), 0.0);

    std::thread host ([&] { setValue (p, PluginProcessor::paramThreshold, -20.0f); });
    host.join();

    EXPECT_FLOAT_EQ (p.threshold.get(), -20.0f); // the mirror at once
    EXPECT_TRUE (p.isModified());
    EXPECT_EQ (p.compressor->getThreshold(), 0.0); // the DSP not yet
    EXPECT_TRUE (p.hasPendingWork());

    auto block = noise (4, 64, 1u);
    juce::MidiBuffer midi;
    p.processBlock (block, midi);
    EXPECT_NEAR (p.compressor->getThreshold(), -20.0, 1e-6);
    EXPECT_FALSE (p.hasPendingWork());
}

TEST_F (ChainTest, SoulChangeKeepsTheO2VolumesInStep)
{
    PluginProcessor p;
    prepare (p, 48000.0);
    setValue (p, PluginProcessor::paramO2Slider, 0.5f);
    setValue (p, PluginProcessor::paramSoulSlider, 50.0f);
    p.applyPendingWork();

    EXPECT_NEAR (p.soulSaturator->volume, 0.05f, 1e-6f);
    EXPECT_NEAR (p.soulModSaturator->volume, 0.04f, 1e-6f);
    EXPECT_NEAR (p.o2SaturatorB1->volume, 0.04f, 1e-6f);
    EXPECT_NEAR (p.o2SaturatorB2->volume, 0.05f, 1e-6f);
    EXPECT_NEAR (p.o2SaturatorA1->volume, 0.15f, 1e-6f);
    EXPECT_NEAR (p.o2SaturatorA2->volume, 0.16f, 1e-6f);
    EXPECT_FLOAT_EQ (p.o2.get(), 0.5f);
}

TEST_F (ChainTest, BandOneFrequencyFloorFollowsTheRate)
{
    for (const auto& [rate, expected] : { std::pair { 48000.0, 15 }, std::pair { 192000.0, 25 }, std::pair { 176400.0, 20 } })
    {
        PluginProcessor p;
        setValue (p, PluginProcessor::paramInLowshelfBellFreqSlider, 15.0f);
        prepare (p, rate);
        EXPECT_EQ (p.eq1MinFrequency.load(), expected) << rate;
        EXPECT_GE (p.eqFilterA[0]->frequency, (float) expected * 0.98f) << rate; // drift moves it by up to 0.15 %
    }
}

TEST_F (ChainTest, TransformerClassChangeNeverTouchesTheDelayLines)
{
    PluginProcessor p;
    setValue (p, PluginProcessor::paramMix, 1.0f);
    setValue (p, PluginProcessor::paramOversamplingButton, 1.0f);
    setValue (p, PluginProcessor::paramOversamplingTypeSlider, 2.0f);
    prepare (p, 48000.0);
    const auto latency = p.getLatencySamples();

    const auto input = noise (4, 8000, 21u);
    juce::AudioBuffer<float> output (2, 8000);
    juce::MidiBuffer midi;

    for (int offset = 0, step = 0; offset < 8000; offset += 500, ++step)
    {
        juce::AudioBuffer<float> block (4, 500);
        for (int ch = 0; ch < 4; ++ch)
            block.copyFrom (ch, 0, input, ch, offset, 500);

        setValue (p, PluginProcessor::paramInClassSlider, (float) (step % 3));
        setValue (p, PluginProcessor::paramOutClassSlider, (float) ((step + 1) % 3));
        setValue (p, PluginProcessor::paramBypassButton, (float) (step % 2));
        p.processBlock (block, midi);

        for (int ch = 0; ch < 2; ++ch)
            output.copyFrom (ch, offset, block, ch, 0, 500);
    }

    expectDelayedCopy (input, output, latency, "class and bypass steps");
}

TEST_F (ChainTest, MixStartsAtTheCurrentSettingAfterPrepare)
{
    PluginProcessor p;
    setValue (p, PluginProcessor::paramMix, 1.0f);
    setValue (p, PluginProcessor::paramSoulSlider, 100.0f);
    setValue (p, PluginProcessor::paramInputGain, 12.0f);
    setValue (p, PluginProcessor::paramInClassSlider, 2.0f);
    prepare (p, 48000.0);

    // Not a sample of wet signal leaks through at the start.
    const auto input = noise (4, 256, 2u);
    expectDelayedCopy (input, run (p, input, { 256 }), 0, "first block");
}

TEST_F (ChainTest, PeakHoldRestartReachesTheTimerThroughTheMessageThread)
{
    PluginProcessor p;
    prepare (p, 48000.0);
    p.stopTimer (10);

    run (p, noise (4, 512, 8u), { 512 });
    EXPECT_GT (p.inPeakHoldLeft.load(), 0.0f);
    EXPECT_FALSE (p.isTimerRunning (10)); // the audio thread only raised a request

    p.timerCallback (12);
    EXPECT_TRUE (p.isTimerRunning (10));
    EXPECT_EQ (p.getTimerInterval (10), 2000);
}

TEST_F (ChainTest, DoublePrecisionBlocksAdvanceTheCounterAndSplitLongBlocks)
{
    PluginProcessor p;
    setValue (p, PluginProcessor::paramMix, 1.0f);
    prepare (p, 48000.0, 64);

    juce::AudioBuffer<double> block (4, 1000);
    for (int i = 0; i < 1000; ++i)
        for (int ch = 0; ch < 4; ++ch)
            block.setSample (ch, i, std::sin (0.01 * i + ch));
    const auto input = block;

    juce::MidiBuffer midi;
    const auto before = p.blockCounter.load();
    p.processBlock (block, midi);
    EXPECT_EQ (p.blockCounter.load(), before + 1);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ (block.getSample (ch, i), input.getSample (ch, i)) << ch << " " << i;
}

TEST_F (ChainTest, EveryParameterAtItsLimitsKeepsTheOutputFinite)
{
    for (const auto rate : { 32000.0, 192000.0 })
        for (const auto useMaximum : { false, true })
        {
            PluginProcessor p;
            for (const auto& id : p.parameterIDs)
            {
                auto& parameter = param (p, id);
                parameter.setValueNotifyingHost (useMaximum ? 1.0f : 0.0f);
            }
            prepare (p, rate);

            const auto output = run (p, noise (4, 20000, 13u, 1.0f), { 512, 33 });
            EXPECT_TRUE (allFinite (output)) << rate << (useMaximum ? " maximum" : " minimum");
        }
}

// The input meters read each channel of the input: a louder left and a
// quieter right show as such, with or without the wet phase flipped and in
// every oversampling mode (where the RMS is read after the stage delays).
TEST_F (ChainTest, InputMetersReadEachChannelOfTheInput)
{
    constexpr double leftAmplitude = 0.5, rightAmplitude = 0.125;

    for (const auto& mode : oversamplingModes)
        for (const auto flipped : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (std::string (mode.name) + (flipped != 0.0f ? ", phase flipped" : ""));

            PluginProcessor p;
            setValue (p, PluginProcessor::paramOversamplingButton, mode.on);
            setValue (p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
            setValue (p, PluginProcessor::paramWetPhaseFlipButton, flipped);
            prepare (p, 48000.0);

            // 750 Hz: a whole number of periods in every 512-sample block.
            juce::AudioBuffer<float> input (4, 512 * 16);
            input.clear();
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                const auto phase = juce::MathConstants<double>::twoPi * 750.0 * i / 48000.0;
                input.setSample (0, i, (float) (leftAmplitude * std::sin (phase)));
                input.setSample (1, i, (float) (rightAmplitude * std::sin (phase + 1.0)));
            }
            run (p, input, { 512 });

            // The peaks sit a little under the amplitudes where no sample lands on a crest.
            EXPECT_NEAR (p.inPeakHoldLeft.load(), leftAmplitude, 0.01 * leftAmplitude);
            EXPECT_NEAR (p.inPeakHoldRight.load(), rightAmplitude, 0.01 * rightAmplitude);

            const auto sineRmsDb = [] (double amplitude) { return 20.0 * std::log10 (amplitude / std::sqrt (2.0)); };
            EXPECT_NEAR (p.inRmsLeft.load(), sineRmsDb (leftAmplitude), 0.05);
            EXPECT_NEAR (p.inRmsRight.load(), sineRmsDb (rightAmplitude), 0.05);
        }
}

//==============================================================================
// Mid/side. A mid or side mode sends one half of the pair through the
// oversampled stages and leaves the other, which meets it again after them.
namespace
{
    // Different noise in the mid and in the side: left = m + s, right = m - s.
    struct MidSidePair
    {
        juce::AudioBuffer<float> mid, side, input;
    };

    MidSidePair midSidePair (int length)
    {
        MidSidePair pair { noise (1, length, 21u, 0.25f), noise (1, length, 22u, 0.25f), juce::AudioBuffer<float> (4, length) };
        pair.input.clear();
        for (int i = 0; i < length; ++i)
        {
            pair.input.setSample (0, i, pair.mid.getSample (0, i) + pair.side.getSample (0, i));
            pair.input.setSample (1, i, pair.mid.getSample (0, i) - pair.side.getSample (0, i));
        }
        return pair;
    }

    // The output's mid (half 0) or side (half 1).
    double halfOf (const juce::AudioBuffer<float>& output, int half, int i)
    {
        const auto l = (double) output.getSample (0, i), r = (double) output.getSample (1, i);
        return half == 0 ? (l + r) * 0.5 : (l - r) * 0.5;
    }

    // Where the input half lies in the output half: the lag of the largest
    // cross-correlation.
    int lagOf (const juce::AudioBuffer<float>& output, int half, const juce::AudioBuffer<float>& input, int from, int to)
    {
        int best = 0;
        double bestSum = -1.0;
        for (int lag = 0; lag <= 300; ++lag)
        {
            double sum = 0.0;
            for (int i = from; i < to; ++i)
                sum += halfOf (output, half, i) * input.getSample (0, i - lag);
            if (sum > bestSum)
            {
                bestSum = sum;
                best = lag;
            }
        }
        return best;
    }

    // The largest difference between the output half and the input half
    // `delay` samples earlier (silence before the input starts), over [from, to).
    double untouchedError (const juce::AudioBuffer<float>& output, int half, const juce::AudioBuffer<float>& input,
                           int delay, int from, int to, int inputStart = 0)
    {
        double largest = 0.0;
        for (int i = from; i < to; ++i)
        {
            const auto expected = i - delay >= inputStart ? (double) input.getSample (0, i - delay) : 0.0;
            largest = juce::jmax (largest, std::abs (halfOf (output, half, i) - expected));
        }
        return largest;
    }
}

TEST_F (ChainTest, MidAndSideEachComeOutAtTheReportedLatencyInEveryChannelAndOversamplingMode)
{
    // The half a mode leaves untouched is the input's half delayed by the
    // reported latency, to rounding; the processed half comes out at the
    // latency too.
    constexpr int length = 8192, from = 1024;
    const auto pair = midSidePair (length);
    const char* modeNames[] = { "DI", "MID", "SIDE" };

    for (const auto rate : { 48000.0, 96000.0 })
        for (const auto& os : oversamplingModes)
            for (int ms = 0; ms < 3; ++ms)
            {
                SCOPED_TRACE (std::string (modeNames[ms]) + ", oversampling " + os.name + " at " + std::to_string ((int) rate));
                PluginProcessor p;
                linearWetChain (p);
                setValue (p, PluginProcessor::paramDiMidSideClickableSlider, (float) ms);
                setValue (p, PluginProcessor::paramOversamplingButton, os.on);
                setValue (p, PluginProcessor::paramOversamplingTypeSlider, os.type);
                prepare (p, rate);
                const auto latency = p.getLatencySamples();
                const auto output = run (p, pair.input, randomBlockSizes (5u + (unsigned) ms));

                for (int half = 0; half < 2; ++half)
                {
                    const auto& in = half == 0 ? pair.mid : pair.side;
                    const auto untouched = (ms == 1 && half == 1) || (ms == 2 && half == 0);

                    if (untouched)
                        EXPECT_LT (untouchedError (output, half, in, latency, 0, length), 1.0e-6) << "half " << half;
                    else
                        EXPECT_EQ (lagOf (output, half, in, from, length), latency) << "half " << half;
                }
            }
}

TEST_F (ChainTest, MidSideDelayCarriesItsHistoryAcrossModeSwitches)
{
    // MID, then SIDE, then DI, then MID again, each for a stretch of blocks.
    // Across MID to SIDE the mid, now the untouched half, goes on from the
    // samples it had; after DI the side starts from silence, with nothing
    // left from before.
    constexpr int stretch = 4096;
    const auto pair = midSidePair (4 * stretch);
    const float modes[] = { 1.0f, 2.0f, 0.0f, 1.0f };

    for (const auto& os : oversamplingModes)
    {
        if (os.on == 0.0f)
            continue;

        SCOPED_TRACE (os.name);
        PluginProcessor p;
        linearWetChain (p);
        setValue (p, PluginProcessor::paramOversamplingButton, os.on);
        setValue (p, PluginProcessor::paramOversamplingTypeSlider, os.type);
        prepare (p, 48000.0);
        const auto latency = p.getLatencySamples();

        juce::AudioBuffer<float> output (2, 4 * stretch);
        for (int k = 0; k < 4; ++k)
        {
            setValue (p, PluginProcessor::paramDiMidSideClickableSlider, modes[k]);
            juce::AudioBuffer<float> piece (4, stretch);
            for (int ch = 0; ch < 4; ++ch)
                piece.copyFrom (ch, 0, pair.input, ch, k * stretch, stretch);
            const auto out = run (p, piece, { 300, 512, 77 });
            for (int ch = 0; ch < 2; ++ch)
                output.copyFrom (ch, k * stretch, out, ch, 0, stretch);
        }

        EXPECT_LT (untouchedError (output, 1, pair.side, latency, 0, stretch), 1.0e-6) << "side in the first MID stretch";
        EXPECT_LT (untouchedError (output, 0, pair.mid, latency, stretch, 2 * stretch), 1.0e-6) << "mid right after the switch to SIDE";
        EXPECT_LT (untouchedError (output, 1, pair.side, latency, 3 * stretch, 4 * stretch, 3 * stretch), 1.0e-6)
            << "side after DI: silence, then the side from the switch on";
    }
}

TEST_F (ChainTest, MidSideCompressorListensToTheHalfItCompresses)
{
    // A loud tone on one channel only, of the main input or of the side
    // chain: its mid and its side are the same on either channel but for the
    // side's sign. Mirrored, the output mirrors too (with the side chain the
    // main input stays, and so does the output), and the meter reads the
    // same reduction, the one the kept half receives. Both key channels carry
    // that half before LINK, so LINK at 100 % has nothing to even out: a key
    // channel left raw would be averaged into the half's key here.
    struct Case { const char* what; float sideChain, midSide, link; };
    const Case cases[] = { { "own key, MID", 0.0f, 1.0f, 0.0f }, { "own key, SIDE", 0.0f, 2.0f, 0.0f },
                           { "side chain, MID", 1.0f, 1.0f, 0.0f }, { "side chain, SIDE", 1.0f, 2.0f, 0.0f },
                           { "own key, MID, linked", 0.0f, 1.0f, 1.0f }, { "own key, SIDE, linked", 0.0f, 2.0f, 1.0f },
                           { "side chain, MID, linked", 1.0f, 1.0f, 1.0f }, { "side chain, SIDE, linked", 1.0f, 2.0f, 1.0f } };
    constexpr int length = 24000, from = 12000;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto ownKey = c.sideChain == 0.0f;
        const auto half = c.midSide == 1.0f ? 0 : 1;

        // The loud tone on channel `loud` (0 or 1); with the side chain on,
        // the main input is quieter noise, below the threshold.
        auto inputWith = [&] (int loud)
        {
            auto input = noise (4, length, 31u, ownKey ? 0.0f : 0.02f);
            input.clear (2, 0, length);
            input.clear (3, 0, length);
            const auto toneChannel = (ownKey ? 0 : 2) + loud;
            for (int i = 0; i < length; ++i)
                input.setSample (toneChannel, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 750.0 * i / 48000.0));
            return input;
        };

        struct Result { juce::AudioBuffer<float> input, output; float meter; };
        auto runWith = [&] (int loud, float link)
        {
            PluginProcessor p;
            linearWetChain (p);
            setValue (p, PluginProcessor::paramSideChainButton, c.sideChain);
            setValue (p, PluginProcessor::paramDiMidSideClickableSlider, c.midSide);
            setValue (p, PluginProcessor::paramLinkButton, link);
            setValue (p, PluginProcessor::pLinkPerSlider, 100.0f);
            setValue (p, PluginProcessor::paramThreshold, -40.0f);
            setValue (p, PluginProcessor::paramRatio, 4.0f);
            setValue (p, PluginProcessor::paramAttackTime, 0.01f);
            setValue (p, PluginProcessor::paramReleaseTime, 0.5f);
            makeReproducible (p);
            prepare (p, 48000.0);
            auto input = inputWith (loud);
            auto output = run (p, input, { 512 });
            return Result { std::move (input), std::move (output), p.gainReductionDb.load() };
        };

        const auto left = runWith (0, c.link), right = runWith (1, c.link);

        double largest = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                largest = juce::jmax (largest, std::abs ((double) left.output.getSample (ch, i)
                                                         - (double) right.output.getSample (ownKey ? 1 - ch : ch, i)));
        EXPECT_LT (largest, 1.0e-6);
        EXPECT_NEAR (left.meter, right.meter, 0.01f);

        // The reduction the kept half receives, over the last half second:
        // its level in against its level out (SOUL at 0 adds 0.1 dB).
        double in = 0.0, out = 0.0;
        for (int i = from; i < length; ++i)
        {
            const auto l = (double) left.input.getSample (0, i), r = (double) left.input.getSample (1, i);
            in += juce::square (half == 0 ? (l + r) * 0.5 : (l - r) * 0.5);
            out += juce::square (halfOf (left.output, half, i));
        }
        const auto applied = 10.0 * std::log10 (in / out) + 0.1;
        EXPECT_GT (applied, 6.0);
        EXPECT_NEAR (left.meter, applied, 0.3);

        if (c.link != 0.0f)
        {
            const auto unlinked = runWith (0, 0.0f);
            EXPECT_LT (largestDifference (left.output, unlinked.output), 1.0e-6);
            EXPECT_NEAR (left.meter, unlinked.meter, 0.01f);
        }
    }
}

TEST_F (ChainTest, ListenedKeyInMidOrSideModeIsTheKeysHalfOnBothChannels)
{
    // LISTEN plays the key the compressor hears: in MID the key's mid, in
    // SIDE its side, on both channels. The key skips the oversampled stages,
    // so it comes out at once whatever latency they report. Every channel is
    // different noise: neither raw channel nor the other half passes for it.
    struct Case { const char* what; float sideChain, midSide; };
    const Case cases[] = { { "own key, MID", 0.0f, 1.0f }, { "own key, SIDE", 0.0f, 2.0f },
                           { "side chain, MID", 1.0f, 1.0f }, { "side chain, SIDE", 1.0f, 2.0f } };
    const auto input = noise (4, 4000, 41u);

    for (const auto& c : cases)
    {
        const auto key = c.sideChain != 0.0f ? 2 : 0;
        const auto sign = c.midSide == 1.0f ? 1.0 : -1.0;
        juce::AudioBuffer<float> half (2, input.getNumSamples());
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                half.setSample (ch, i, (float) (((double) input.getSample (key, i) + sign * input.getSample (key + 1, i)) * 0.5));

        for (const auto& os : oversamplingModes)
        {
            PluginProcessor p;
            setValue (p, PluginProcessor::paramListenButton, 1.0f);
            setValue (p, PluginProcessor::paramSideChainButton, c.sideChain);
            setValue (p, PluginProcessor::paramDiMidSideClickableSlider, c.midSide);
            setValue (p, PluginProcessor::paramOversamplingButton, os.on);
            setValue (p, PluginProcessor::paramOversamplingTypeSlider, os.type);
            prepare (p, 48000.0);
            expectDelayedCopy (half, run (p, input, randomBlockSizes (7u)), 0, std::string (c.what) + ", oversampling " + os.name);
        }
    }
}

TEST_F (ChainTest, MidModeMeterShowsTheReductionOfTheKeptHalfRightAfterTheSwitch)
{
    // A loud tone on the right. In DI the right channel's envelope rises
    // high; switched to MID, the left channel's falls into step with the
    // mid at once while the right one takes its slow release. The mid keeps
    // the left channel's gain, and the meter shows that gain.
    constexpr int block = 512;
    PluginProcessor p;
    linearWetChain (p);
    setValue (p, PluginProcessor::paramThreshold, -40.0f);
    setValue (p, PluginProcessor::paramRatio, 4.0f);
    setValue (p, PluginProcessor::paramAttackTime, 0.005f);
    setValue (p, PluginProcessor::paramReleaseTime, 2.5f);
    makeReproducible (p);
    prepare (p, 48000.0);

    juce::AudioBuffer<float> input (4, 200 * block);
    input.clear();
    for (int i = 0; i < input.getNumSamples(); ++i)
        input.setSample (1, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 750.0 * i / 48000.0));

    juce::MidiBuffer midi;
    for (int k = 0; k < 200; ++k)
    {
        if (k == 100)
            setValue (p, PluginProcessor::paramDiMidSideClickableSlider, 1.0f);

        juce::AudioBuffer<float> piece (4, block);
        for (int ch = 0; ch < 4; ++ch)
            piece.copyFrom (ch, 0, input, ch, k * block, block);
        p.processBlock (piece, midi);

        // A tenth of a second after the switch, the right channel's
        // envelope still lies dB above the left one's.
        if (k == 110)
        {
            double in = 0.0, out = 0.0;
            for (int i = 0; i < block; ++i)
            {
                in += juce::square (0.5 * (double) input.getSample (1, k * block + i));
                out += juce::square (0.5 * ((double) piece.getSample (0, i) + piece.getSample (1, i)));
            }
            const auto applied = 10.0 * std::log10 (in / out) + 0.1;
            EXPECT_GT (applied, 6.0);
            EXPECT_NEAR (p.gainReductionDb.load(), applied, 0.3);
        }
    }
}
