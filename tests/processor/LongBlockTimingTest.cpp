// Hosts hand over blocks of any length: longer than the size they prepared
// for, and changing from one block to the next. The frame runs a long block
// in pieces of at most the prepared size. Everything in the chain that keeps
// time - the colour and EQ drifts, the automatic attack and release, the
// meters' ramps, the peak holds and their restart requests - must then act
// as if the host had sent those pieces itself, and count audio samples, not
// blocks, so a producer sees and hears the same whatever the host's buffer.
//
// The host patterns below are each run against a reference that hands the
// processor the very pieces the frame should cut: the same samples, the same
// drift events at the same audio positions with the same values, the same
// automatic times and meter readings wherever both have finished a block.
// The references themselves are then held to audio time: drift gaps measured
// in samples, meters that fall by their ramp's slope per sample, and crest
// detectors whose memory does not depend on where the blocks end.

#include "ChainRunner.h"

#include <map>
#include <set>

using namespace vorex::test;

namespace
{
    using P = PluginProcessor;

    struct HostPattern
    {
        const char* name;
        double rate;
        int prepared;
        std::vector<int> blocks; // in turn, repeated until the audio ends
    };

    const HostPattern hostPatterns[] = {
        { "four prepared blocks at once", 48000.0, 512, { 2048 } },
        { "changing multiples of the prepared size", 48000.0, 512, { 1024, 4096, 512, 1536, 3072 } },
        { "one sample over", 48000.0, 512, { 513 } },
        { "long and short, with remainders", 48000.0, 512, { 1000, 3000, 600, 7 } },
        { "mixed, some shorter than prepared", 48000.0, 512, { 37, 2100, 1, 512, 777, 5000 } },
        { "100 ms blocks over a small prepared size", 44100.0, 64, { 4410, 63, 640, 1000 } },
    };

    // The host's blocks over `total` samples: the pattern in turn, the last cut short.
    std::vector<int> hostBlocks (const std::vector<int>& pattern, juce::int64 total)
    {
        std::vector<int> blocks;
        for (juce::int64 position = 0; position < total;)
        {
            const auto n = (int) juce::jmin ((juce::int64) pattern[blocks.size() % pattern.size()], total - position);
            blocks.push_back (n);
            position += n;
        }
        return blocks;
    }

    // Each block cut into pieces of at most `size`, in order.
    std::vector<int> piecesOf (const std::vector<int>& blocks, int size)
    {
        std::vector<int> pieces;
        for (const auto block : blocks)
            for (int offset = 0; offset < block; offset += size)
                pieces.push_back (juce::jmin (size, block - offset));
        return pieces;
    }

    // Runs `input` through the processor in the given blocks, in single or
    // double precision, and calls `afterBlock` with the audio position each
    // block ends at. Returns the main output, in double.
    template <typename Sample>
    juce::AudioBuffer<double> render (P& p, const juce::AudioBuffer<float>& input, const std::vector<int>& blocks,
                                      const std::function<void (juce::int64)>& afterBlock)
    {
        juce::AudioBuffer<double> output (2, input.getNumSamples());
        juce::AudioBuffer<Sample> block (input.getNumChannels(), *std::max_element (blocks.begin(), blocks.end()));
        juce::MidiBuffer midi;
        int offset = 0;

        for (const auto n : blocks)
        {
            block.setSize (input.getNumChannels(), n, false, false, true);
            for (int ch = 0; ch < input.getNumChannels(); ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, (Sample) input.getSample (ch, offset + i));

            p.processBlock (block, midi);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    output.setSample (ch, offset + i, (double) block.getSample (ch, i));

            offset += n;
            afterBlock (offset);
        }
        return output;
    }

    // What the chain keeps over time, as read from outside after a block.
    struct Probe
    {
        const char* name;
        double (*read) (P&);
    };

    const Probe probes[] = {
        { "clipper threshold (colour drift)", [] (P& p) { return p.clipperStage->thresholddB; } },
        { "SOUL volume (colour drift)", [] (P& p) { return (double) p.soulSaturator->volume; } },
        { "O2 A1 volume (colour drift)", [] (P& p) { return (double) p.o2SaturatorA1->volume; } },
        { "IN EQ1 shelf frequency (EQ drift)", [] (P& p) { return (double) p.eqFilterA[0]->frequency; } },
        { "IN EQ2 shelf frequency (EQ drift)", [] (P& p) { return (double) p.eqFilterA[1]->frequency; } },
        { "S/C EQ2 bump Q (EQ drift)", [] (P& p) { return (double) p.eqFilterD[3]->Q; } },
        { "automatic attack", [] (P& p) { return p.compressor->envelopeFilter.getAttackTime(); } },
        { "automatic release", [] (P& p) { return p.compressor->envelopeFilter.getReleaseTime(); } },
        { "crest peak detector", [] (P& p) { return p.compressor->envelopeFilter.peakSquared; } },
        { "crest mean-square detector", [] (P& p) { return p.compressor->envelopeFilter.rmsSquared; } },
        { "input RMS left", [] (P& p) { return (double) p.inRmsLeft.load(); } },
        { "input RMS right", [] (P& p) { return (double) p.inRmsRight.load(); } },
        { "output RMS left", [] (P& p) { return (double) p.outRmsLeft.load(); } },
        { "output RMS right", [] (P& p) { return (double) p.outRmsRight.load(); } },
        { "gain reduction", [] (P& p) { return (double) p.gainReductionDb.load(); } },
        { "clipper gain reduction", [] (P& p) { return (double) p.clipperGainReduction.load(); } },
        { "limiter gain reduction", [] (P& p) { return (double) p.limiterGainReduction.load(); } },
        { "limit reached", [] (P& p) { return (double) p.grLimitReached.load(); } },
        { "input peak hold left", [] (P& p) { return (double) p.inPeakHoldLeft.load(); } },
        { "input peak hold right", [] (P& p) { return (double) p.inPeakHoldRight.load(); } },
        { "output peak hold left", [] (P& p) { return (double) p.outPeakHoldLeft.load(); } },
        { "output peak hold right", [] (P& p) { return (double) p.outPeakHoldRight.load(); } },
    };

    std::vector<double> readAll (P& p)
    {
        std::vector<double> values;
        for (const auto& probe : probes)
            values.push_back (probe.read (p));
        return values;
    }

    // The message thread's 50 ms tick: did the audio thread ask for the
    // peak-hold period to restart since the last tick?
    bool restartRequested (P& p)
    {
        p.timerCallback (12);
        const auto requested = p.isTimerRunning (10);
        p.stopTimer (10);
        return requested;
    }

    // Noise whose level changes every 0.3 s, through loud, quiet, silent
    // and middling, on the main and the side-chain input: the meters rise
    // and fall, the clipper and compressor come and go, the crest factor
    // moves, and new peaks keep coming after the holds are reset.
    juce::AudioBuffer<float> varyingNoise (double rate, double seconds)
    {
        auto buffer = noise (4, (int) (rate * seconds), 11u, 1.0f);
        const float levels[] = { 0.9f, 0.05f, 0.0f, 0.4f, 0.7f, 0.02f };
        const auto stretch = (int) (0.3 * rate);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            for (int ch = 0; ch < 4; ++ch)
                buffer.setSample (ch, i, buffer.getSample (ch, i) * levels[(i / stretch) % 6] * (ch < 2 ? 1.0f : 0.6f));
        return buffer;
    }
}

class LongBlockTiming : public ProcessorTest
{
protected:
    // Everything that keeps time in play: both drifts audible (the IN EQs
    // and the clipper act, SOUL and O2 drive), automatic attack and release,
    // the compressor, MOD, the limiter, the side chain with the S/C EQs.
    std::unique_ptr<P> makeBusyProcessor (const HostPattern& host, const OversamplingMode& mode)
    {
        auto p = std::make_unique<P>();
        const std::pair<const juce::String*, float> settings[] = {
            { &P::paramInEQ1Button, 1.0f }, { &P::paramInEQ2Button, 1.0f }, { &P::paramScEQ1Button, 1.0f },
            { &P::paramScEQ2Button, 1.0f }, { &P::paramInEQ2ClickableModeSlider, 2.0f }, { &P::paramScEQ2ClickableModeSlider, 2.0f },
            { &P::paramInLowshelfBellGainSlider, 0.8f }, { &P::paramInHighshelfBellGainSlider, 1.0f },
            { &P::paramScLowshelfBellGainSlider, 0.9f }, { &P::paramScHighshelfBellGainSlider, 0.7f },
            { &P::pClipperSldr, -9.0f }, { &P::paramClipperPosClickableSlider, 0.0f }, { &P::paramSoulSlider, 70.0f },
            { &P::paramO2Slider, 0.6f }, { &P::paramModernVintageButton, 1.0f }, { &P::paramAutoAttackButton, 1.0f },
            { &P::paramAutoReleaseButton, 1.0f }, { &P::paramThreshold, -24.0f }, { &P::paramRatio, 6.0f },
            { &P::paramGainReductionLimiter, 12.0f }, { &P::pBWLimiterBtn, 1.0f }, { &P::pBWLimiterSldr, -4.0f },
            { &P::paramSideChainButton, 1.0f }, { &P::paramLinkButton, 1.0f }, { &P::paramMix, 0.3f },
            { &P::paramInClassSlider, 1.0f }, { &P::paramOutClassSlider, 2.0f },
            { &P::paramOversamplingButton, mode.on }, { &P::paramOversamplingTypeSlider, mode.type },
        };
        for (const auto& [id, value] : settings)
            setValue (*p, *id, value);

        makeReproducible (*p, 7);
        p->prepareToPlay (host.rate, host.prepared);
        return p;
    }
};

// A long or changing host block gives what its prepared-size pieces give
// when the host sends them one by one: the same samples, and after each host
// block the same drift settings, automatic times, crest detectors, meter
// readings, peak holds, limit flag and peak-hold restart requests. The holds
// are reset (timer 10) at the same audio positions in both. The pieces'
// drift events, in turn, keep the drifts' schedule in audio time.
TEST_F (LongBlockTiming, LongAndChangingBlocksActAsTheirPreparedSizePieces)
{
    constexpr double seconds = 4.0;

    for (const auto& host : hostPatterns)
        for (const auto& mode : oversamplingModes)
            for (const auto doublePrecision : { false, true })
            {
                if (doublePrecision && mode.on != 0.0f)
                    continue; // the precision is a matter of the frame's edge, not of the stages

                SCOPED_TRACE (std::string (host.name) + ", oversampling " + mode.name + (doublePrecision ? ", double" : ", float"));

                const auto input = varyingNoise (host.rate, seconds);
                const auto blocks = hostBlocks (host.blocks, input.getNumSamples());
                const auto pieces = piecesOf (blocks, host.prepared);
                ASSERT_GT (pieces.size(), blocks.size()); // some host blocks are cut

                // The hold resets fall on every third host block's end, in both runs.
                std::set<juce::int64> holdResets;
                juce::int64 blockEnd = 0;
                for (size_t k = 0; k < blocks.size(); ++k)
                {
                    blockEnd += blocks[k];
                    if (k % 3 == 2)
                        holdResets.insert (blockEnd);
                }

                auto renderWith = [&] (P& p, const std::vector<int>& sizes, const std::function<void (juce::int64)>& afterBlock)
                {
                    const auto after = [&] (juce::int64 end)
                    {
                        afterBlock (end);
                        if (holdResets.count (end) > 0)
                            p.timerCallback (10);
                    };
                    return doublePrecision ? render<double> (p, input, sizes, after) : render<float> (p, input, sizes, after);
                };

                // The long blocks.
                auto longRun = makeBusyProcessor (host, mode);
                std::vector<std::pair<juce::int64, std::vector<double>>> longReadings;
                std::vector<bool> longRequests;
                const auto longOutput = renderWith (*longRun, blocks, [&] (juce::int64 end)
                {
                    longReadings.emplace_back (end, readAll (*longRun));
                    longRequests.push_back (restartRequested (*longRun));
                });

                // The pieces, the message thread ticking after every one.
                auto pieceRun = makeBusyProcessor (host, mode);
                std::map<juce::int64, std::vector<double>> pieceReadings;
                std::vector<std::pair<juce::int64, bool>> pieceRequests;
                std::vector<juce::int64> colourEvents, eqEvents;
                auto threshold = pieceRun->clipperStage->thresholddB;
                auto frequency = pieceRun->eqFilterA[1]->frequency;
                juce::int64 pieceStart = 0;
                const auto pieceOutput = renderWith (*pieceRun, pieces, [&] (juce::int64 end)
                {
                    pieceReadings[end] = readAll (*pieceRun);
                    pieceRequests.emplace_back (end, restartRequested (*pieceRun));

                    // A drift event happens at the start of the block it fires in.
                    if (pieceRun->clipperStage->thresholddB != threshold)
                        colourEvents.push_back (pieceStart);
                    if (pieceRun->eqFilterA[1]->frequency != frequency)
                        eqEvents.push_back (pieceStart);
                    threshold = pieceRun->clipperStage->thresholddB;
                    frequency = pieceRun->eqFilterA[1]->frequency;
                    pieceStart = end;
                });

                EXPECT_EQ (largestDifference (longOutput, pieceOutput), 0.0);

                int mismatches = 0;
                size_t nextPiece = 0;
                for (size_t k = 0; k < longReadings.size(); ++k)
                {
                    const auto& [end, values] = longReadings[k];
                    const auto found = pieceReadings.find (end);
                    ASSERT_NE (found, pieceReadings.end()) << "no piece ends at " << end;

                    for (size_t v = 0; v < values.size(); ++v)
                        if (values[v] != found->second[v] && mismatches++ < 5)
                            ADD_FAILURE() << probes[v].name << " after the host block ending at sample " << end << ": "
                                          << values[v] << " against " << found->second[v] << " from the pieces";

                    // A restart asked for in any of the block's pieces reaches the tick after the block.
                    auto requested = false;
                    for (; nextPiece < pieceRequests.size() && pieceRequests[nextPiece].first <= end; ++nextPiece)
                        requested = requested || pieceRequests[nextPiece].second;
                    if (longRequests[k] != requested && mismatches++ < 5)
                        ADD_FAILURE() << "peak-hold restart request after the host block ending at sample " << end << ": "
                                      << (bool) longRequests[k] << " against " << requested << " from the pieces";
                }
                EXPECT_EQ (mismatches, 0);
                EXPECT_GE (std::count (longRequests.begin(), longRequests.end(), true), 4); // the holds were reset and rose again

                // The schedule, in samples of audio: colour 1200 to 1797 ms
                // apart, EQ about 30 ms, each at the first piece at or after
                // its time (a repeated draw waits one piece more).
                const auto pieceMs = host.prepared * 1000.0 / host.rate;
                const auto gapsMs = [&] (const std::vector<juce::int64>& events)
                {
                    std::vector<double> gaps;
                    for (size_t e = 1; e < events.size(); ++e)
                        gaps.push_back ((double) (events[e] - events[e - 1]) * 1000.0 / host.rate);
                    return gaps;
                };

                EXPECT_GE (colourEvents.size(), 3u);
                EXPECT_GE (eqEvents.size(), (size_t) (seconds * 1000.0 / (30.45 + 2.0 * pieceMs)));
                for (const auto gap : gapsMs (colourEvents))
                {
                    EXPECT_GE (gap, 1200.0);
                    EXPECT_LE (gap, 1797.0 + 2.0 * pieceMs);
                }
                for (const auto gap : gapsMs (eqEvents))
                {
                    EXPECT_GE (gap, 29.55 - 1.0e-3);
                    EXPECT_LE (gap, 30.45 + 2.0 * pieceMs);
                }
            }
}

// After a steady signal stops, every meter falls along its ramp by the same
// amount per sample of audio, however the host cuts the blocks: read after
// each host block it stands at its last steady value, less the ramp's slope
// times the samples since the ramp began (at the end of the first silent
// piece, where the meter learns of the silence), and never below its floor.
// The clipper meter's "rms" ballistics step 2.5 samples of ramp per sample.
// (The limiter's meter is left out here: its stages release over a few
// milliseconds of silence, and each new target restarts its ramp.)
TEST_F (LongBlockTiming, MetersFallByAudioTimeWhateverTheBlocks)
{
    struct Meter
    {
        const char* name;
        std::atomic<float> P::* value;
        double floor, rampSeconds;
        bool rmsBallistics; // the clipper meter in "rms": 2.5 ramp steps per sample
    };
    const Meter meters[] = {
        { "input RMS left", &P::inRmsLeft, -100.0, 5.9, false },
        { "input RMS right", &P::inRmsRight, -100.0, 5.9, false },
        { "output RMS left", &P::outRmsLeft, -100.0, 5.9, false },
        { "output RMS right", &P::outRmsRight, -100.0, 5.9, false },
        { "gain reduction", &P::gainReductionDb, 0.0, 0.3, false },
        { "clipper gain reduction, peak", &P::clipperGainReduction, 0.0, 0.5, false },
        { "clipper gain reduction, rms", &P::clipperGainReduction, 0.0, 0.5, true },
    };

    for (const auto& host : hostPatterns)
        for (const auto& meter : meters)
        {
            SCOPED_TRACE (std::string (host.name) + ", " + meter.name);

            // A steady level the whole chain reads alike in any piece: a
            // constant on both channels, fully dry out, through a compressor
            // and a clipper that each hold back a few decibels. The
            // compressor lets go at once, so its reduction ends with the signal.
            P p;
            const std::pair<const juce::String*, float> settings[] = {
                { &P::paramMix, 1.0f }, { &P::paramThreshold, -20.0f }, { &P::paramRatio, 4.0f }, { &P::paramReleaseTime, 0.000001f },
                { &P::pClipperSldr, -12.0f }, { &P::paramClipperPosClickableSlider, 0.0f },
                { &P::pBWLimiterBtn, 1.0f }, { &P::pBWLimiterSldr, -12.0f }, { &P::paramHighpass, 9.0f },
                { &P::paramO2Slider, 0.0f },
            };
            for (const auto& [id, value] : settings)
                setValue (p, *id, value);
            p.parameterChanged (P::paramClipMeterDisplayUnit, meter.rmsBallistics ? 0.0f : 1.0f);
            makeReproducible (p);
            p.prepareToPlay (host.rate, host.prepared);

            // Steady for the host blocks that cover a second, so every meter
            // has settled, then a second of silence.
            const auto all = hostBlocks (host.blocks, (juce::int64) (3.0 * host.rate));
            juce::int64 loud = 0;
            size_t firstSilent = 0;
            while (loud < (juce::int64) host.rate)
                loud += all[firstSilent++];

            std::vector<int> silentBlocks;
            for (juce::int64 silent = 0; silent < (juce::int64) host.rate; silent += silentBlocks.back())
                silentBlocks.push_back (all[firstSilent + silentBlocks.size()]);

            std::vector<int> sizes (all.begin(), all.begin() + (long) firstSilent);
            sizes.insert (sizes.end(), silentBlocks.begin(), silentBlocks.end());
            juce::int64 total = 0;
            for (const auto n : sizes)
                total += n;

            juce::AudioBuffer<float> input (4, (int) total);
            input.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < (int) loud; ++i)
                    input.setSample (ch, i, 0.5f);

            std::vector<std::pair<juce::int64, double>> readings;
            render<float> (p, input, sizes, [&] (juce::int64 end) { readings.emplace_back (end, (double) (p.*meter.value).load()); });

            // The last steady reading, and the ramp as a producer's ear has it.
            const auto steady = readings[firstSilent - 1].second;
            ASSERT_GT (std::abs (steady - meter.floor), 3.0) << "the meter shows no steady level to fall from";

            const auto rampLength = std::floor (meter.rampSeconds * host.rate);
            const auto slope = (steady - meter.floor) / rampLength;
            const auto pieces = piecesOf (silentBlocks, host.prepared);

            double steps = 0.0;  // ramp steps since the ramp began
            juce::int64 position = loud;
            size_t nextReading = firstSilent;
            int checked = 0, mismatches = 0;

            for (size_t k = 0; k < pieces.size(); ++k)
            {
                position += pieces[k];
                if (k > 0)
                    steps += meter.rmsBallistics ? std::floor (2.5 * pieces[k]) : (double) pieces[k];

                if (nextReading < readings.size() && readings[nextReading].first == position)
                {
                    const auto expected = juce::jmax (meter.floor, steady - slope * steps);
                    const auto actual = readings[nextReading++].second;
                    ++checked;
                    if (std::abs (actual - expected) > 1.0e-3 && mismatches++ < 3)
                        ADD_FAILURE() << "after " << (position - loud) << " samples of silence: " << actual
                                      << " dB, expected " << expected << " dB";
                }
            }

            EXPECT_EQ (mismatches, 0);
            EXPECT_EQ (checked, (int) silentBlocks.size());
        }
}

// The automatic timing's memory, the crest detectors, steps sample by sample:
// after the same audio it holds the same values, whether the host sent long
// blocks that the frame cut into prepared-size pieces or blocks of at most
// 100 samples ending at the same places. (The times themselves are means over
// each processed block, so they are compared piece for piece above.)
TEST_F (LongBlockTiming, AutomaticTimingMemoryFollowsTheAudioNotTheBlocks)
{
    for (const auto& host : hostPatterns)
    {
        SCOPED_TRACE (host.name);

        // The key passes nothing that changes between blocks: no S/C EQ,
        // which the EQ drift retunes, and no clipper on it.
        const auto makeTimed = [&]
        {
            auto p = std::make_unique<P>();
            for (const auto& [id, value] : { std::pair { &P::paramAutoAttackButton, 1.0f }, { &P::paramAutoReleaseButton, 1.0f },
                                             { &P::paramSideChainButton, 1.0f }, { &P::paramLinkButton, 1.0f },
                                             { &P::paramHighpass, 80.0f }, { &P::paramThreshold, -30.0f } })
                setValue (*p, *id, value);
            makeReproducible (*p);
            p->prepareToPlay (host.rate, host.prepared);
            return p;
        };

        const auto input = varyingNoise (host.rate, 2.0);
        const auto blocks = hostBlocks (host.blocks, input.getNumSamples());

        auto longRun = makeTimed();
        std::vector<std::pair<juce::int64, std::pair<double, double>>> longDetectors;
        render<float> (*longRun, input, blocks, [&] (juce::int64 end)
        {
            const auto& envelope = longRun->compressor->envelopeFilter;
            longDetectors.push_back ({ end, { envelope.peakSquared, envelope.rmsSquared } });
        });

        auto shortRun = makeTimed();
        std::map<juce::int64, std::pair<double, double>> shortDetectors;
        render<float> (*shortRun, input, piecesOf (blocks, 100), [&] (juce::int64 end)
        {
            const auto& envelope = shortRun->compressor->envelopeFilter;
            shortDetectors[end] = { envelope.peakSquared, envelope.rmsSquared };
        });

        int mismatches = 0;
        for (const auto& [end, detectors] : longDetectors)
            if (detectors != shortDetectors.at (end) && mismatches++ < 3)
                ADD_FAILURE() << "crest detectors after sample " << end << ": " << detectors.first << ", " << detectors.second
                              << " against " << shortDetectors.at (end).first << ", " << shortDetectors.at (end).second;
        EXPECT_EQ (mismatches, 0);
        EXPECT_GT (longDetectors.back().second.second, 0.0);
    }
}
