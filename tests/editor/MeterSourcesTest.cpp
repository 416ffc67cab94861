/*
 * Checks MeterSources, which hands out callables reading the processor's published meter fields:
 * levels and reductions pass straight through, held peaks turn into decibels with a floor of -100,
 * and both right channels read silence while the main input is mono. Each test gets a fresh
 * fixture with a temporary documents folder, a processor and sources bound to it, writes the
 * processor's fields directly and then calls the sources. Sources made once follow later layout
 * changes, because the layout is looked up on each call. One test runs real audio through
 * processBlock, and one checks the linear slider proportion.
 */
#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "editor/MeterSources.h"
#include "processor/PluginProcessor.h"

#include <cmath>

using Stage = MeterSources::Stage;
using Channel = MeterSources::Channel;

namespace
{
    class MeterSourcesTest : public ::testing::Test
    {
    protected:
        juce::File documents { vorex::test::makeTempFolder ("documents") };
        // Declared before processor, so the scoped folder is in place when the processor is built
        // and stays until after it is destroyed.
        vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
        PluginProcessor processor;
        // Declared after processor, so the processor exists before the sources bind to it.
        MeterSources sources { processor };

        // Input and output main buses get the same set; an ASSERT failure here leaves only this
        // helper, not the test.
        void setMainLayout (const juce::AudioChannelSet& set)
        {
            auto layout = processor.getBusesLayout();
            layout.inputBuses.getReference (0) = set;
            layout.outputBuses.getReference (0) = set;
            ASSERT_TRUE (processor.setBusesLayout (layout));
        }

        // Levels are written in dB and held peaks as linear gains, the form the sources read them
        // in.
        void publishRightChannels (float rmsDb, float peak)
        {
            processor.inRmsRight = rmsDb;
            processor.outRmsRight = rmsDb;
            processor.inPeakHoldRight = peak;
            processor.outPeakHoldRight = peak;
        }
    };
}

TEST_F (MeterSourcesTest, HeldPeaksReadInDecibelsWithAFloorOfMinus100)
{
    struct Row
    {
        float peak, db;
    };

    // 20 log10 gives -6.0206 for 0.5; 1e-5 is exactly -100; 1e-6 would be -120 and is held at
    // -100, as are 0 and the negative reset value.
    const Row rows[] = { { 1.0f, 0.0f }, { 0.5f, -6.0206f }, { 2.0f, 6.0206f }, { 1.0e-5f, -100.0f },
                         { 1.0e-6f, -100.0f }, { 0.0f, -100.0f }, { -100.0f, -100.0f } }; // -100: the processor's reset value

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.peak);
        EXPECT_NEAR (MeterSources::peakInDb (row.peak), row.db, 1.0e-4f);

        // Two different fields are written so both stages and both channels go through the same
        // conversion.
        processor.inPeakHoldLeft = row.peak;
        processor.outPeakHoldRight = row.peak;
        EXPECT_NEAR (sources.peak (Stage::input, Channel::left)(), row.db, 1.0e-4f);
        EXPECT_NEAR (sources.peak (Stage::output, Channel::right)(), row.db, 1.0e-4f);
    }

    // NaN reads as the floor, too.
    EXPECT_EQ (MeterSources::peakInDb (std::numeric_limits<float>::quiet_NaN()), -100.0f);
}

TEST_F (MeterSourcesTest, EachSourceReadsItsOwnPublishedValue)
{
    processor.inRmsLeft = -11.0f;
    processor.inRmsRight = -12.0f;
    processor.outRmsLeft = -13.0f;
    processor.outRmsRight = -14.0f;
    processor.inPeakHoldLeft = 0.5f;
    processor.inPeakHoldRight = 0.25f;
    processor.outPeakHoldLeft = 1.0f;
    processor.outPeakHoldRight = 0.1f;
    processor.gainReductionDb = 7.5f;
    // The integer flag 1 reads as 1.0f.
    processor.grLimitReached = 1;
    processor.clipperGainReduction = 2.25f;
    processor.limiterGainReduction = 4.75f;
    processor.blockCounter = 1234;

    EXPECT_EQ (sources.level (Stage::input, Channel::left)(), -11.0f);
    EXPECT_EQ (sources.level (Stage::input, Channel::right)(), -12.0f);
    EXPECT_EQ (sources.level (Stage::output, Channel::left)(), -13.0f);
    EXPECT_EQ (sources.level (Stage::output, Channel::right)(), -14.0f);
    EXPECT_NEAR (sources.peak (Stage::input, Channel::left)(), -6.0206f, 1.0e-4f);
    // 0.25 is -12.0412 dB and 0.1 is -20 dB.
    EXPECT_NEAR (sources.peak (Stage::input, Channel::right)(), -12.0412f, 1.0e-4f);
    EXPECT_NEAR (sources.peak (Stage::output, Channel::left)(), 0.0f, 1.0e-6f);
    EXPECT_NEAR (sources.peak (Stage::output, Channel::right)(), -20.0f, 1.0e-4f);
    EXPECT_EQ (sources.gainReduction()(), 7.5f);
    EXPECT_EQ (sources.gainReductionLimit()(), 1.0f);
    EXPECT_EQ (sources.clipperGainReduction()(), 2.25f);
    EXPECT_EQ (sources.limiterGainReduction()(), 4.75f);
    EXPECT_EQ (sources.blockCounter()(), 1234.0f);

    processor.grLimitReached = 0;
    EXPECT_EQ (sources.gainReductionLimit()(), 0.0f);
}

TEST_F (MeterSourcesTest, AMonoMainInputShowsSilenceOnBothRightChannelsWhateverIsPublished)
{
    publishRightChannels (-3.0f, 0.9f);
    // The default layout is stereo, so the right channel still reads what was published.
    ASSERT_TRUE (MeterSources::mainInputIsStereo (processor));
    EXPECT_EQ (sources.level (Stage::input, Channel::right)(), -3.0f);

    setMainLayout (juce::AudioChannelSet::mono());
    ASSERT_FALSE (MeterSources::mainInputIsStereo (processor));

    // Even a peak of 100, +40 dB, shows -100 on the right while the input is mono.
    for (float peak : { 0.9f, 1.0f, 100.0f })
    {
        publishRightChannels (0.0f, peak);
        for (auto stage : { Stage::input, Stage::output })
        {
            EXPECT_EQ (sources.level (stage, Channel::right)(), -100.0f);
            EXPECT_EQ (sources.peak (stage, Channel::right)(), -100.0f);
        }
    }

    processor.inRmsLeft = -3.0f;
    EXPECT_EQ (sources.level (Stage::input, Channel::left)(), -3.0f) << "the left channel is still read";
}

TEST_F (MeterSourcesTest, SourcesMadeBeforeALayoutChangeFollowIt)
{
    // This callable is made once, then read after each layout change.
    auto right = sources.level (Stage::output, Channel::right);
    publishRightChannels (-6.0f, 0.5f);
    EXPECT_EQ (right(), -6.0f);

    setMainLayout (juce::AudioChannelSet::mono());
    EXPECT_EQ (right(), -100.0f);

    setMainLayout (juce::AudioChannelSet::stereo());
    EXPECT_EQ (right(), -6.0f);
}

TEST_F (MeterSourcesTest, PeaksOfProcessedAudioReachTheSources)
{
    // The processor has to be prepared before processBlock.
    processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 512);
    buffer.clear();
    for (int i = 0; i < 512; ++i)
    {
        // 512 samples at 0.05 rad each span 25.6 rad, about four cycles, so the samples come very
        // close to the 0.5 crest on both channels.
        const auto s = 0.5f * std::sin (0.05f * (float) i);
        buffer.setSample (0, i, s);
        buffer.setSample (1, i, s);
    }

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    // A sine of amplitude 0.5 peaks at about -6.02 dB.
    EXPECT_NEAR (sources.peak (Stage::input, Channel::left)(), -6.02f, 0.05f);
    EXPECT_NEAR (sources.peak (Stage::input, Channel::right)(), -6.02f, 0.05f);
    // The counter is compared with whatever value the block left, read atomically.
    EXPECT_EQ (sources.blockCounter()(), (float) processor.blockCounter.load());
    processor.releaseResources();
}

TEST_F (MeterSourcesTest, SliderProportionIsLinearInValueAndUnclamped)
{
    juce::Slider threshold;
    threshold.setRange (-60.0, 0.0, 0.0);
    // Skew only bends the slider's travel; the proportion goes by value.
    threshold.setSkewFactor (0.3); // the knob's travel does not matter
    auto proportion = MeterSources::proportionOf (threshold);

    // Proportion is (value + 60) / 60, so -15 gives 45 / 60 = 0.75.
    for (auto [value, expected] : { std::pair { -60.0, 0.0f }, { 0.0, 1.0f }, { -30.0, 0.5f }, { -15.0, 0.75f } })
    {
        threshold.setValue (value, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (proportion(), expected) << value;
    }
}
