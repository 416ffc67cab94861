#include "ChainRunner.h"

using namespace vorex::test;

namespace
{
    // Nearly every stage on, so that each piece of state the chain keeps
    // between blocks takes part: filters, DC blockers, envelopes, automatic
    // timing, ramps, oversamplers, delay lines, mixer.
    void busyChain (PluginProcessor& p, const OversamplingMode& mode)
    {
        using P = PluginProcessor;
        const std::pair<const juce::String*, float> settings[] = {
            { &P::paramInEQ1Button, 1.0f }, { &P::paramInEQ2Button, 1.0f }, { &P::paramScEQ1Button, 1.0f },
            { &P::paramScEQ2Button, 1.0f }, { &P::paramInEQ2ClickableModeSlider, 2.0f }, { &P::paramScEQ1ClickableModeSlider, 1.0f },
            { &P::paramInLowshelfBellGainSlider, 0.6f }, { &P::paramScLowshelfBellGainSlider, 0.9f },
            { &P::paramModernVintageButton, 1.0f }, { &P::pBWLimiterBtn, 1.0f }, { &P::pBWLimiterSldr, -3.0f },
            { &P::paramLinkButton, 1.0f }, { &P::paramAutoAttackButton, 1.0f }, { &P::paramAutoReleaseButton, 1.0f },
            { &P::paramHighpass, 120.0f }, { &P::paramSideChainButton, 1.0f }, { &P::paramO2Slider, 0.5f },
            { &P::pClipperSldr, -6.0f }, { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f },
            { &P::paramInClassSlider, 1.0f }, { &P::paramOutClassSlider, 2.0f }, { &P::paramInputGain, 6.0f },
            { &P::paramOutputGain, 6.0f }, { &P::paramMix, 0.2f }, { &P::paramDiMidSideClickableSlider, 1.0f },
            { &P::paramOversamplingButton, mode.on }, { &P::paramOversamplingTypeSlider, mode.type },
            { &P::paramScFilterOrderButton, mode.type == 1.0f ? 0.0f : 1.0f }, // each side-chain high-pass in some modes
        };

        for (const auto& [id, value] : settings)
            if (auto* parameter = p.apvts.getParameter (*id))
                parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    constexpr double rate = 48000.0;
    const std::vector<int> blockSizes { 512, 200, 37, 512, 300 };

    template <typename Sample, typename Source>
    juce::AudioBuffer<Sample> toPrecision (const juce::AudioBuffer<Source>& source)
    {
        juce::AudioBuffer<Sample> result (source.getNumChannels(), source.getNumSamples());
        for (int ch = 0; ch < source.getNumChannels(); ++ch)
            for (int i = 0; i < source.getNumSamples(); ++i)
                result.setSample (ch, i, (Sample) source.getSample (ch, i));
        return result;
    }
}

class BlockFrameTest : public ProcessorTest
{
protected:
    std::unique_ptr<PluginProcessor> makeProcessor (const OversamplingMode& mode)
    {
        auto p = std::make_unique<PluginProcessor>();
        busyChain (*p, mode);
        makeReproducible (*p);
        p->prepareToPlay (rate, 512);
        return p;
    }
};

// A NaN, an infinity, a sample near the largest float or a burst of
// denormals in the main and side-chain input leaves no trace: all but the
// denormals enter as silence (the output is that of the same signal with
// zeros there), the output is finite throughout, and once the chain's memory
// has passed it is that of the clean signal again.
TEST_F (BlockFrameTest, NonFiniteInputEntersAsSilenceAndLeavesNothingBehind)
{
    constexpr int burstStart = 20000, burstLength = 24, memory = (int) rate, length = burstStart + 2 * memory;
    constexpr auto inf = std::numeric_limits<double>::infinity();

    struct Corruption
    {
        const char* name;
        double values[2]; // alternating through the burst
        bool entersAsZero;
    };
    const Corruption corruptions[] = {
        { "NaN", { std::numeric_limits<double>::quiet_NaN(), 0.25 }, true },
        { "infinities", { inf, -inf }, true },
        { "huge", { 3.0e38, -2.0e38 }, true },
        { "denormals", { 1.0e-310, -4.9e-324 }, false },
    };

    const auto clean = toPrecision<double> (noise (4, length, 3u));

    for (const auto& mode : oversamplingModes)
        for (const auto doublePrecision : { false, true })
        {
            auto runOn = [&] (const juce::AudioBuffer<double>& input)
            {
                auto p = makeProcessor (mode);
                if (doublePrecision)
                    return run (*p, input, blockSizes);
                return toPrecision<double> (run (*p, toPrecision<float> (input), blockSizes));
            };

            const auto cleanOutput = runOn (clean);

            for (const auto& corruption : corruptions)
            {
                SCOPED_TRACE (std::string (mode.name) + ", " + corruption.name + (doublePrecision ? ", double" : ", float"));

                auto corrupted = clean;
                auto zeroed = clean;
                for (const auto ch : { 0, 3 }) // a main and a side-chain channel
                    for (int i = burstStart; i < burstStart + burstLength; ++i)
                    {
                        const auto value = corruption.values[i % 2];
                        corrupted.setSample (ch, i, value);
                        zeroed.setSample (ch, i, std::abs (value) < 1.0e30 ? value : 0.0); // NaN too
                    }

                const auto output = runOn (corrupted);
                ASSERT_TRUE (allFinite (output));

                if (corruption.entersAsZero)
                {
                    EXPECT_EQ (largestDifference (output, runOn (zeroed)), 0.0);
                }

                EXPECT_GT (largestDifference (output, cleanOutput), 1.0e-4); // the burst was heard
                EXPECT_LT (largestDifference (output, cleanOutput, burstStart + memory), 1.0e-6);
            }
        }
}

// A host's reset, or a new prepareToPlay, in the middle of a run leaves the
// processor as a fresh instance: from there on it gives the same samples as
// one prepared anew and fed from that point.
TEST_F (BlockFrameTest, ResetOrPrepareMidRunEqualsAFreshInstance)
{
    const auto before = noise (4, 30000, 5u);
    const auto after = noise (4, 30000, 6u);

    for (const auto& mode : oversamplingModes)
        for (const auto prepareAgain : { false, true })
        {
            SCOPED_TRACE (std::string (mode.name) + (prepareAgain ? ", prepareToPlay" : ", reset"));

            auto used = makeProcessor (mode);
            run (*used, before, blockSizes);
            if (prepareAgain)
                used->prepareToPlay (rate, 512);
            else
                used->reset();

            auto fresh = makeProcessor (mode);

            // The meters too start afresh.
            const auto firstBlock = noise (4, 512, 7u);
            const auto firstFromUsed = run (*used, firstBlock, { 512 });
            const auto firstFromFresh = run (*fresh, firstBlock, { 512 });
            EXPECT_EQ (largestDifference (firstFromUsed, firstFromFresh), 0.0);
            for (auto meter : { &PluginProcessor::inRmsLeft, &PluginProcessor::outRmsRight, &PluginProcessor::gainReductionDb,
                                &PluginProcessor::clipperGainReduction, &PluginProcessor::limiterGainReduction,
                                &PluginProcessor::inPeakHoldLeft, &PluginProcessor::outPeakHoldRight })
                EXPECT_EQ (((*used).*meter).load(), ((*fresh).*meter).load());

            EXPECT_EQ (largestDifference (run (*used, after, blockSizes), run (*fresh, after, blockSizes)), 0.0);
        }
}
