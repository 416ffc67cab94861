#include "processor/Globals.h"
#include "processor/ProcessorFixture.h"

#include <atomic>
#include <random>
#include <thread>

// Blocks run on one thread while another sweeps the settings that rebuild DSP
// state. Built under ThreadSanitizer (see tests/CMakeLists.txt), it reports
// any data race between the parameter thread and the audio thread.
TEST_F (ProcessorTest, SettingsSweptWhileBlocksRunKeepTheOutputFinite)
{
    PluginProcessor p;
    p.prepareToPlay (48000.0, 256);

    std::atomic<bool> done { false };
    std::atomic<bool> allFinite { true };
    std::atomic<int> blocksRun { 0 };

    std::thread audio ([&]
    {
        std::mt19937 rng (3);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::uniform_int_distribution<int> sizes (1, 600);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (4, 600);

        while (! done.load())
        {
            const auto n = sizes (rng);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, dist (rng));

            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, n);
            p.processBlock (view, midi);
            ++blocksRun;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    if (! std::isfinite (view.getSample (ch, i)))
                        allFinite = false;
        }
    });

    std::mt19937 rng (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    const juce::String ids[] = { PluginProcessor::paramOversamplingButton, PluginProcessor::paramOversamplingTypeSlider,
                                 PluginProcessor::paramInClassSlider, PluginProcessor::paramOutClassSlider,
                                 PluginProcessor::paramInLowshelfBellFreqSlider, PluginProcessor::paramInHighshelfBellFreqSlider,
                                 PluginProcessor::paramScLowshelfBellFreqSlider, PluginProcessor::paramSoulSlider,
                                 PluginProcessor::paramO2Slider, PluginProcessor::paramBypassButton, PluginProcessor::paramMix,
                                 PluginProcessor::paramInEQ1Button, PluginProcessor::paramHighpass, PluginProcessor::paramMixingRule };

    // Settings keep changing until enough blocks have run alongside them.
    for (int i = 0; i < 3000 || (blocksRun.load() < 2000 && i < 2000000); ++i)
    {
        const auto& id = ids[(size_t) i % std::size (ids)];
        if (auto* parameter = p.apvts.getParameter (id))
            parameter->setValueNotifyingHost (unit (rng));

        if (i % 50 == 0)
            p.timerCallback (12); // the message thread's share: latency report, peak-hold restart
        if (i % 97 == 0)
        {
            p.o2Enabled = ! p.o2Enabled.load();
            p.clipperEnabled = ! p.clipperEnabled.load();
        }
        juce::ignoreUnused (p.inRmsLeft.load(), p.gainReductionDb.load(), p.limiterGainReduction.load());
        std::this_thread::yield();
    }

    done = true;
    audio.join();
    EXPECT_GE (blocksRun.load(), 2000);
    EXPECT_TRUE (allFinite.load());
}

// The modified marker moves on both threads while blocks run: the host
// automates parameters on the audio thread between blocks, which raises it;
// the message thread changes other parameters, raises it for editor-only
// settings, clears and reads it, records it (timer 0) and takes it over and
// hands it back as an opening editor does. Besides the races reported by
// the sanitizer, a change the audio thread makes after a clear is never lost.
TEST_F (ProcessorTest, ModifiedMarkerMovesWhileAudioRuns)
{
    PluginProcessor p;
    p.prepareToPlay (48000.0, 256);

    using P = PluginProcessor;
    const juce::String automatedIDs[] = { P::paramThreshold, P::paramRatio, P::pClipperSldr, P::paramInLowshelfBellGainSlider,
                                          P::paramInClassSlider, P::paramOversamplingButton,
                                          P::paramOversamplingTypeSlider, P::paramBypassButton };
    const juce::String editedIDs[] = { P::paramSoulSlider, P::paramMix, P::paramInEQ1Button, P::paramHighpass,
                                       P::paramO2Slider, P::paramMixingRule };

    std::atomic<bool> done { false };
    std::atomic<int> automatedChanges { 0 };
    std::atomic<int> blocksRun { 0 };

    std::thread audio ([&]
    {
        std::mt19937 rng (11);
        std::uniform_real_distribution<float> dist (-1.0f, 1.0f);
        std::uniform_int_distribution<int> sizes (1, 300);
        std::uniform_int_distribution<size_t> pick (0, std::size (automatedIDs) - 1);
        juce::MidiBuffer midi;
        juce::AudioBuffer<float> block (4, 300);

        while (! done.load())
        {
            // Each change moves its parameter between two far-apart values,
            // so every one really changes it and raises the marker.
            for (int k = 0; k < 2; ++k)
            {
                auto* parameter = p.apvts.getParameter (automatedIDs[pick (rng)]);
                parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 0.8f : 0.2f);
                ++automatedChanges;
            }

            const auto n = sizes (rng);
            for (int ch = 0; ch < 4; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, 0.5f * dist (rng));

            juce::AudioBuffer<float> view (block.getArrayOfWritePointers(), 4, n);
            p.processBlock (view, midi);
            ++blocksRun;
        }
    });

    std::mt19937 rng (13);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    int clearsChecked = 0, lostChanges = 0;

    for (int i = 0; i < 4000 || blocksRun.load() < 1000; ++i)
    {
        switch (i % 6)
        {
            case 0:
            {
                // Cleared, then two changes completed on the audio thread:
                // the second began after the clear, so the marker is up.
                p.clearModified();
                const auto seen = automatedChanges.load();
                while (automatedChanges.load() < seen + 2)
                    std::this_thread::yield();
                if (! p.isModified())
                    ++lostChanges;
                ++clearsChecked;
                break;
            }
            case 1:
                // An editor opens: it takes the marker over and makes its own changes.
                p.takeOverModifiedMarker();
                p.markModified();
                break;
            case 2:
                // Records the marker just raised in the settings, while the
                // audio thread may raise it again.
                p.timerCallback (0);
                juce::ignoreUnused (p.isModified(), p.isRecordingModifiedMarker());
                break;
            case 3:
                p.handBackModifiedMarker();
                break;
            case 4:
                p.takeOverModifiedMarker();
                p.resumeModifiedMarker(); // an editor closed before its hand-over
                break;
            default:
            {
                auto* parameter = p.apvts.getParameter (editedIDs[(size_t) i % std::size (editedIDs)]);
                parameter->setValueNotifyingHost (unit (rng));
                p.infoDumpPending = true; // an editor-only setting
                p.markModified();
                break;
            }
        }
        std::this_thread::yield();
    }

    done = true;
    audio.join();
    p.takeOverModifiedMarker();

    EXPECT_GE (blocksRun.load(), 1000);
    EXPECT_GT (clearsChecked, 500);
    EXPECT_EQ (lostChanges, 0);
    EXPECT_EQ ((int) p.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
}
