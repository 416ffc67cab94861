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
