// The two slow drifts keep time in audio: the colour drift moves every 1.2
// to 1.8 seconds of audio and the EQ drift about every 30 milliseconds,
// whatever the host's block sizes, its sample rate, the oversampling mode or
// how fast the blocks are rendered.
//
// A drift event shows in the DSP objects it rewrites: the clipper threshold
// (the colour drift scales it) and the frequency of an EQ filter (the EQ
// drift jitters it). Both are read after every block.

#include "ChainRunner.h"

using namespace vorex::test;

namespace
{
    using P = PluginProcessor;

    // Where in the audio (in samples) each drift fired, block by block.
    struct DriftLog
    {
        std::vector<juce::int64> colour, eq;
        std::vector<double> clipperThresholds, eqFrequencies;
    };

    std::unique_ptr<PluginProcessor> makeDriftingProcessor (double rate, int maxBlock, float oversamplingOn = 0.0f,
                                                            float oversamplingType = 1.0f)
    {
        auto p = std::make_unique<PluginProcessor>();
        for (const auto& [id, value] : { std::pair { &P::pClipperSldr, -12.0f }, { &P::paramOversamplingButton, oversamplingOn },
                                         { &P::paramOversamplingTypeSlider, oversamplingType } })
        {
            auto* parameter = p->apvts.getParameter (*id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        p->setRandomSeed (7);
        p->prepareToPlay (rate, maxBlock);
        return p;
    }

    // Renders `seconds` of quiet noise in host blocks of the given sizes, in
    // turn, and notes each drift event; `betweenBlocks` runs after each block.
    DriftLog renderAndLog (PluginProcessor& p, double rate, const std::vector<int>& blockSizes, double seconds,
                           const std::function<void()>& betweenBlocks = {})
    {
        const auto total = (juce::int64) (seconds * rate);
        const auto largest = *std::max_element (blockSizes.begin(), blockSizes.end());
        const auto source = noise (4, largest, 3, 0.05f);
        juce::AudioBuffer<float> block (4, largest);
        juce::MidiBuffer midi;

        DriftLog log;
        auto threshold = p.clipperStage->thresholddB;
        auto frequency = (double) p.eqFilterA[1]->frequency;
        size_t next = 0;

        for (juce::int64 position = 0; position < total;)
        {
            const auto n = (int) juce::jmin ((juce::int64) blockSizes[next++ % blockSizes.size()], total - position);
            block.setSize (4, n, false, false, true);
            for (int ch = 0; ch < 4; ++ch)
                block.copyFrom (ch, 0, source, ch, 0, n);

            p.processBlock (block, midi);

            // An event happens at the start of the block it fires in.
            if (p.clipperStage->thresholddB != threshold)
                log.colour.push_back (position);
            if ((double) p.eqFilterA[1]->frequency != frequency)
                log.eq.push_back (position);

            threshold = p.clipperStage->thresholddB;
            frequency = (double) p.eqFilterA[1]->frequency;
            log.clipperThresholds.push_back (threshold);
            log.eqFrequencies.push_back (frequency);

            position += n;
            if (betweenBlocks)
                betweenBlocks();
        }
        return log;
    }

    std::vector<double> gapsInMs (const std::vector<juce::int64>& events, double rate)
    {
        std::vector<double> gaps;
        for (size_t k = 1; k < events.size(); ++k)
            gaps.push_back ((double) (events[k] - events[k - 1]) * 1000.0 / rate);
        return gaps;
    }

    struct HostPattern
    {
        const char* name;
        double rate;
        std::vector<int> blockSizes; // each at most the prepared size, so every block is one drift step
    };

    const HostPattern hostPatterns[] = {
        { "48 kHz, 512", 48000.0, { 512 } },
        { "48 kHz, 64", 48000.0, { 64 } },
        { "44.1 kHz, irregular", 44100.0, { 441, 17, 300, 1, 512, 128, 77 } },
        { "96 kHz, 1024", 96000.0, { 1024 } },
        { "192 kHz, 256", 192000.0, { 256 } },
    };
}

class DriftTiming : public ProcessorTest
{
};

// Rendered as fast as the machine goes, the drifts fire as often per second
// of audio as they do in real time: the colour drift 1200 to 1797 ms apart,
// the EQ drift 29.55 to 30.45 ms apart, each in the first block at or after
// its time (a block repeating the previous draw waits one more).
TEST_F (DriftTiming, FireOnTheScheduleOfTheAudioForAnyHostPattern)
{
    constexpr double seconds = 20.0;

    for (const auto& host : hostPatterns)
    {
        SCOPED_TRACE (host.name);
        const auto maxBlock = *std::max_element (host.blockSizes.begin(), host.blockSizes.end());
        auto p = makeDriftingProcessor (host.rate, maxBlock);
        const auto log = renderAndLog (*p, host.rate, host.blockSizes, seconds);
        const auto blockMs = maxBlock * 1000.0 / host.rate;

        // Enough events to judge by: about every 1.5 s and every 30 ms.
        EXPECT_GE (log.colour.size(), (size_t) (seconds * 1000.0 / (1797.0 + 2.0 * blockMs)));
        EXPECT_LE (log.colour.size(), (size_t) (seconds * 1000.0 / 1200.0) + 1);
        EXPECT_GE (log.eq.size(), (size_t) (seconds * 1000.0 / (30.45 + 2.0 * blockMs)));
        EXPECT_LE (log.eq.size(), (size_t) (seconds * 1000.0 / 29.55) + 1);

        for (const auto gap : gapsInMs (log.colour, host.rate))
        {
            EXPECT_GE (gap, 1200.0);
            EXPECT_LE (gap, 1797.0 + 2.0 * blockMs);
        }
        for (const auto gap : gapsInMs (log.eq, host.rate))
        {
            EXPECT_GE (gap, 29.55 - 1.0e-3);
            EXPECT_LE (gap, 30.45 + 2.0 * blockMs);
        }
    }
}

// The drifts count samples at the host's rate: with the transformer stages
// oversampled they fire in the very same blocks, with the same values.
TEST_F (DriftTiming, OversamplingDoesNotChangeTheSchedule)
{
    constexpr double rate = 48000.0;
    auto plain = makeDriftingProcessor (rate, 512);
    const auto reference = renderAndLog (*plain, rate, { 512 }, 8.0);
    ASSERT_GE (reference.colour.size(), 4u);

    for (const auto& mode : oversamplingModes)
    {
        SCOPED_TRACE (mode.name);
        auto p = makeDriftingProcessor (rate, 512, mode.on, mode.type);
        const auto log = renderAndLog (*p, rate, { 512 }, 8.0);
        EXPECT_EQ (log.colour, reference.colour);
        EXPECT_EQ (log.eq, reference.eq);
        EXPECT_EQ (log.clipperThresholds, reference.clipperThresholds);
        EXPECT_EQ (log.eqFrequencies, reference.eqFrequencies);
    }
}

// A host that hands over blocks at the pace of playback gives the drifts
// the same audio as one that bounces as fast as it can: here one copy
// renders straight through, the other with a long stretch of other work
// after every block. Both fire at the same places and sound the same.
TEST_F (DriftTiming, PacedRenderDriftsLikeAFastOne)
{
    constexpr double rate = 48000.0;
    constexpr double seconds = 6.0;

    auto fast = makeDriftingProcessor (rate, 512);
    auto paced = makeDriftingProcessor (rate, 512);
    const auto fastLog = renderAndLog (*fast, rate, { 512 }, seconds);

    // The pace: every block of the paced copy waits for eight blocks of
    // another instance, so it takes about nine times as long.
    auto other = makeDriftingProcessor (rate, 512);
    auto otherBlock = noise (4, 512, 5);
    juce::MidiBuffer midi;
    const auto pacedLog = renderAndLog (*paced, rate, { 512 }, seconds, [&]
    {
        for (int k = 0; k < 8; ++k)
            other->processBlock (otherBlock, midi);
    });

    ASSERT_GE (fastLog.colour.size(), 3u);
    EXPECT_EQ (pacedLog.colour, fastLog.colour);
    EXPECT_EQ (pacedLog.eq, fastLog.eq);
    EXPECT_EQ (pacedLog.clipperThresholds, fastLog.clipperThresholds);
    EXPECT_EQ (pacedLog.eqFrequencies, fastLog.eqFrequencies);
}
