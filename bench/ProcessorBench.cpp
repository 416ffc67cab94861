// Prints how many times faster than real time the processor runs at 48 kHz
// stereo, for several settings and block sizes (the median of five runs of
// four seconds each, on this one thread). Run by hand.

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <cstdio>
#include <functional>
#include <random>

namespace
{
    using Setup = std::function<void (PluginProcessor&)>;

    void set (PluginProcessor& p, const juce::String& id, float value)
    {
        if (auto* parameter = p.apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    void everythingOn (PluginProcessor& p)
    {
        using P = PluginProcessor;
        for (const auto* id : { &P::paramInEQ1Button, &P::paramInEQ2Button, &P::paramScEQ1Button, &P::paramScEQ2Button,
                                &P::paramModernVintageButton, &P::pBWLimiterBtn, &P::paramLinkButton,
                                &P::paramAutoAttackButton, &P::paramAutoReleaseButton })
            set (p, *id, 1.0f);
        set (p, P::paramHighpass, 120.0f);
        set (p, P::paramInEQ1ClickableModeSlider, 0.0f);
        set (p, P::paramInEQ2ClickableModeSlider, 2.0f);
        set (p, P::paramScEQ1ClickableModeSlider, 1.0f);
        set (p, P::paramScEQ2ClickableModeSlider, 2.0f);
        set (p, P::paramInLowshelfBellGainSlider, 0.6f);
        set (p, P::paramInHighshelfBellGainSlider, 0.6f);
        set (p, P::paramSoulSlider, 80.0f);
        set (p, P::paramO2Slider, 0.5f);
        set (p, P::pClipperSldr, -6.0f);
        set (p, P::paramClipperPosClickableSlider, 1.0f);
        set (p, P::paramThreshold, -20.0f);
        set (p, P::paramRatio, 4.0f);
        set (p, P::paramInClassSlider, 1.0f);
        set (p, P::paramOutClassSlider, 2.0f);
        set (p, P::paramInputGain, 6.0f);
        set (p, P::paramMix, 0.2f);
    }

    double realTimeFactor (const Setup& setup, int blockSize)
    {
        PluginProcessor p;
        setup (p);
        const double rate = 48000.0;
        p.prepareToPlay (rate, blockSize);

        std::mt19937 rng (1);
        std::uniform_real_distribution<float> dist (-0.5f, 0.5f);
        juce::AudioBuffer<float> source (4, 48000);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                source.setSample (ch, i, dist (rng));

        juce::AudioBuffer<float> block (4, blockSize);
        juce::MidiBuffer midi;
        const int seconds = 4;
        const int blocks = seconds * (int) rate / blockSize;

        auto runBlock = [&] (int b)
        {
            const auto offset = (b * blockSize) % (source.getNumSamples() - blockSize);
            for (int ch = 0; ch < 4; ++ch)
                block.copyFrom (ch, 0, source, ch, offset, blockSize);
            p.processBlock (block, midi);
        };

        for (int b = 0; b < 50; ++b) // warm up
            runBlock (b);

        // The median of several timed runs, so that a moment of load on a
        // shared machine does not decide the figure.
        constexpr int runs = 5;
        std::array<double, runs> factors {};

        for (auto& factor : factors)
        {
            const auto start = std::chrono::steady_clock::now();
            for (int b = 0; b < blocks; ++b)
                runBlock (b);
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
            factor = (double) blocks * blockSize / rate / elapsed.count();
        }

        std::sort (factors.begin(), factors.end());
        return factors[runs / 2];
    }
}

int main (int argc, char** argv)
{
    // An optional argument picks one case by its number, for profiling.
    const int only = argc > 1 ? std::atoi (argv[1]) : -1;

    juce::ScopedJuceInitialiser_GUI juce;

    // Presets go to a throw-away folder, never into the user's documents.
    const auto documents = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("vorex-bench", "");
    documents.createDirectory();
    setenv ("K27_VOREX_DOCUMENTS_DIR", documents.getFullPathName().toRawUTF8(), 1);

    struct Case { const char* name; Setup setup; };
    const Case cases[] = {
        { "default state", [] (PluginProcessor&) {} },
        { "everything on, OS off", everythingOn },
        { "everything on, Vint.", [] (PluginProcessor& p) { everythingOn (p); set (p, PluginProcessor::paramOversamplingButton, 1.0f); set (p, PluginProcessor::paramOversamplingTypeSlider, 0.0f); } },
        { "everything on, Intel.", [] (PluginProcessor& p) { everythingOn (p); set (p, PluginProcessor::paramOversamplingButton, 1.0f); set (p, PluginProcessor::paramOversamplingTypeSlider, 1.0f); } },
        { "everything on, HD", [] (PluginProcessor& p) { everythingOn (p); set (p, PluginProcessor::paramOversamplingButton, 1.0f); set (p, PluginProcessor::paramOversamplingTypeSlider, 2.0f); } },
    };

    std::printf ("%-26s %12s %12s\n", "setting (48 kHz stereo)", "512 block", "64 block");
    for (int i = 0; i < (int) std::size (cases); ++i)
        if (only < 0 || only == i)
            std::printf ("%-26s %11.1fx %11.1fx\n", cases[i].name, realTimeFactor (cases[i].setup, 512), realTimeFactor (cases[i].setup, 64));

    documents.deleteRecursively();
    return 0;
}
