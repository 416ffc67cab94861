// The latency the processor reports is the delay of both its paths, in every
// oversampling mode at the common rates, so that a partial mix and the delta
// signal line up: the fully wet path (made linear: SOUL at 0, the clipper
// off, the compressor at its default ratio of 1) puts an impulse's peak on
// it, is delayed by it across the band, and nulls against the dry path as
// deeply as its filters allow; every line that holds the dry signal back
// together waits exactly that long.

#include "ChainRunner.h"
#include "common/WetDryAlignment.h"

using namespace vorex::test;

namespace
{
    constexpr int at = 1000, responseLength = 4096;

    // The main left channel's response to an impulse at `at` on both main
    // channels, in uneven blocks.
    std::vector<double> impulseResponse (PluginProcessor& p)
    {
        juce::AudioBuffer<float> input (4, at + responseLength);
        input.clear();
        input.setSample (0, at, 0.5f);
        input.setSample (1, at, 0.5f);
        const auto output = run (p, input, { 512, 77, 300 });

        std::vector<double> h ((size_t) responseLength);
        for (int i = 0; i < responseLength; ++i)
            h[(size_t) i] = output.getSample (0, at + i) / 0.5;
        return h;
    }
}

class WetDryAlignmentTest : public ProcessorTest
{
protected:
    std::unique_ptr<PluginProcessor> make (const OversamplingMode& mode, double rate, float dryShare)
    {
        auto p = std::make_unique<PluginProcessor>();
        setValue (*p, PluginProcessor::paramMix, dryShare);
        setValue (*p, PluginProcessor::paramSoulSlider, 0.0f);
        setValue (*p, PluginProcessor::paramClipperPosClickableSlider, 4.0f);
        setValue (*p, PluginProcessor::paramOversamplingButton, mode.on);
        setValue (*p, PluginProcessor::paramOversamplingTypeSlider, mode.type);
        makeReproducible (*p);
        p->prepareToPlay (rate, 512);
        p->timerCallback (12); // reports a changed latency
        return p;
    }
};

TEST_F (WetDryAlignmentTest, ReportedLatencyIsTheDelayOfTheWetAndDryPathsInEveryModeAndRate)
{
    for (const auto rate : alignment::rates)
        for (const auto& mode : oversamplingModes)
        {
            SCOPED_TRACE (std::string (mode.name) + " at " + std::to_string ((int) rate));
            const auto expected = alignment::expectationFor (mode.name, rate);

            auto wetProcessor = make (mode, rate, 0.0f);
            auto& p = *wetProcessor;
            const auto latency = p.getLatencySamples();
            if (mode.on == 0.0f)
                EXPECT_EQ (latency, 0);
            else
                EXPECT_GT (latency, 0);
            EXPECT_EQ (p.inputStageDelay.delaySamples + p.outputStageDelay.delaySamples, latency);
            EXPECT_EQ (p.bypassDelay.delaySamples, latency);
            EXPECT_EQ (p.midSideDelay.delaySamples, latency);

            const auto wet = impulseResponse (p);
            const auto peak = (int) (std::max_element (wet.begin(), wet.end(), [] (double a, double b) { return std::abs (a) < std::abs (b); })
                                     - wet.begin());
            // On the latency; half a sample early is a tie the own 2x type may break either way.
            EXPECT_LE (std::abs (peak - (latency - expected.lead)), 0.5) << "impulse peak";

            EXPECT_NEAR (alignment::delayAt (wet, 1000.0, rate, latency), latency - expected.lead, expected.delayTolerance1k) << "at 1 kHz";
            EXPECT_NEAR (alignment::delayAt (wet, 10000.0, rate, latency), latency - expected.lead, expected.delayTolerance10k) << "at 10 kHz";

            auto dryProcessor = make (mode, rate, 1.0f);
            EXPECT_EQ (dryProcessor->getLatencySamples(), latency);
            const auto dry = impulseResponse (*dryProcessor);
            for (int i = 0; i < responseLength; ++i)
                ASSERT_EQ (dry[(size_t) i], i == latency ? 1.0 : 0.0) << "dry path sample " << i;

            const auto null = alignment::nullOf (wet, dry, rate);
            EXPECT_LT (null.depthDb, expected.nullDb) << "null of the wet path against the dry path, 20 Hz to 20 kHz";
            EXPECT_LT (std::abs (null.gainDb), 0.2) << "the level match";
        }
}

