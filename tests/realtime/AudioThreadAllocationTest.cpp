// The audio thread never allocates. What a host does on it is counted whole:
// the parameter changes it delivers there (a VST3 host's automation reaches
// the plug-in inside its process call, through setValueNotifyingHost and the
// processor's parameter listener, before processBlock is called), then the
// block itself; and calls that only deliver changes, with no audio, as a
// host flushes parameters between blocks. No heap call is allowed in any
// oversampling mode, in either precision, for host blocks of any size from 1
// to 4096 samples (those above the prepared size run in pieces), with every
// parameter automated across its range, bypass switched, and the plug-in
// bypassed by the host itself.
//
// The editor stays closed here. With it open, the framework's parameter
// attachments answer a change made off the message thread by posting a
// message there (ParameterAttachment::parameterValueChanged, then
// AsyncUpdater::triggerAsyncUpdate), and the framework's message queue may
// grow its array to hold it: an allocation of the framework's on the audio
// thread, not of the processor's parameter path counted here.

#include "AllocationCounter.h"
#include "processor/ChainRunner.h"

#include <algorithm>
#include <array>
#include <numeric>
#include <random>

using namespace vorex::test;

namespace
{
    using P = PluginProcessor;

    constexpr double rate = 48000.0;
    constexpr int preparedSize = 512;
    constexpr int largestBlock = 4096;

    // What the VST3 wrapper does with the last point of a parameter's queue,
    // on the audio thread: nothing when the value is unchanged.
    void automate (juce::AudioProcessorParameter& parameter, float normalised)
    {
        if (parameter.getValue() != normalised)
            parameter.setValueNotifyingHost (normalised);
    }

    bool isOversamplingParameter (const juce::String& id)
    {
        return id == P::paramOversamplingButton || id == P::paramOversamplingTypeSlider;
    }

    void setOversampling (PluginProcessor& p, float on, float type)
    {
        for (const auto& [id, value] : { std::pair { &P::paramOversamplingButton, on },
                                         { &P::paramOversamplingTypeSlider, type } })
        {
            auto* parameter = p.apvts.getParameter (*id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
    }

    template <typename Sample>
    void fill (juce::AudioBuffer<Sample>& block, std::mt19937& rng, float level)
    {
        std::uniform_real_distribution<float> dist (-level, level);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, (Sample) dist (rng));
    }

    // The parameter changes of one host call, chosen before the count starts.
    struct Changes
    {
        static constexpr int capacity = 8;
        std::array<std::pair<juce::RangedAudioParameter*, float>, capacity> items {};
        int size = 0;

        void add (juce::RangedAudioParameter& parameter, float normalised)
        {
            jassert (size < capacity);
            items[(size_t) size++] = { &parameter, normalised };
        }

        void deliver() const
        {
            for (int i = 0; i < size; ++i)
                automate (*items[(size_t) i].first, items[(size_t) i].second);
        }

        juce::String describe() const
        {
            juce::String text;
            for (int i = 0; i < size; ++i)
                text << items[(size_t) i].first->paramID << "="
                     << items[(size_t) i].first->getText (items[(size_t) i].second, 64) << " ";
            return text.isEmpty() ? juce::String ("none") : text;
        }
    };

    // One host call on this (the audio) thread, counted whole: the changes,
    // then the block unless there is none or the host bypasses the plug-in.
    // Returns the failure text, or an empty one.
    template <typename Sample>
    juce::String hostCall (PluginProcessor& p, const Changes& changes, juce::AudioBuffer<Sample>* block,
                           bool hostBypasses = false)
    {
        juce::MidiBuffer midi;

        AllocationCounter::arm();
        changes.deliver();
        if (block != nullptr)
        {
            if (hostBypasses)
                p.processBlockBypassed (*block, midi);
            else
                p.processBlock (*block, midi);
        }
        const auto counts = AllocationCounter::disarm();

        if (counts.allocations + counts.deallocations == 0)
            return {};

        AllocationCounter::printFirstCallStack();
        juce::String text;
        text << (block == nullptr ? juce::String ("a call without audio")
                                  : "a block of " + juce::String (block->getNumSamples()) + " samples"
                                        + (hostBypasses ? " (host bypass)" : ""))
             << " made " << (int) counts.allocations << " allocations and " << (int) counts.deallocations
             << " deallocations; changes delivered in it: " << changes.describe();
        return text;
    }

    //==============================================================================
    struct Scenario
    {
        const char* name;
        float oversamplingOn, oversamplingType;
        bool doublePrecision;
        bool switchesModes; // the host also changes the oversampling between blocks
    };

    const Scenario scenarios[] = {
        { "off, float", 0.0f, 1.0f, false, false },   { "off, double", 0.0f, 1.0f, true, false },
        { "Vint., float", 1.0f, 0.0f, false, false }, { "Vint., double", 1.0f, 0.0f, true, false },
        { "Intel., float", 1.0f, 1.0f, false, false }, { "Intel., double", 1.0f, 1.0f, true, false },
        { "HD, float", 1.0f, 2.0f, false, false },    { "HD, double", 1.0f, 2.0f, true, false },
        { "switching modes, float", 1.0f, 1.0f, false, true }, { "switching modes, double", 1.0f, 1.0f, true, true },
    };
    constexpr int numScenarios = (int) std::size (scenarios);

    std::string nameOf (const char* text)
    {
        std::string name;
        for (const char* c = text; *c != 0; ++c)
            name += std::isalnum ((unsigned char) *c) ? *c : '_';
        return name;
    }

    // Every size from 1 to 4096, in a shuffled order, so blocks grow and shrink.
    std::vector<int> blockSizes (std::mt19937& rng)
    {
        std::vector<int> sizes ((size_t) largestBlock);
        std::iota (sizes.begin(), sizes.end(), 1);
        std::shuffle (sizes.begin(), sizes.end(), rng);
        return sizes;
    }

    // Random automation of up to four parameters per call, bypass switched
    // now and then, some calls without audio and some the host bypasses.
    template <typename Sample>
    void runScenario (int index)
    {
        const auto& scenario = scenarios[index];
        std::mt19937 rng (1234u + (unsigned) index);

        PluginProcessor p;
        p.setRandomSeed (index);
        setOversampling (p, scenario.oversamplingOn, scenario.oversamplingType);
        p.prepareToPlay (rate, preparedSize);

        // What the host automates: every parameter but bypass (switched on
        // its own below) and, unless the scenario switches modes, the
        // oversampling.
        std::vector<juce::RangedAudioParameter*> automated;
        for (const auto& id : p.parameterIDs)
            if (id != P::paramBypassButton && (scenario.switchesModes || ! isOversamplingParameter (id)))
                automated.push_back (p.apvts.getParameter (id));

        auto& bypass = *p.apvts.getParameter (P::paramBypassButton);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        juce::AudioBuffer<Sample> block (4, largestBlock);
        int callIndex = 0;

        for (const auto n : blockSizes (rng))
        {
            Changes changes;
            for (int k = (int) (unit (rng) * 4.0f); k > 0; --k)
                changes.add (*automated[(size_t) (unit (rng) * (float) automated.size()) % automated.size()], unit (rng));
            changes.add (bypass, unit (rng) < 0.03f ? 1.0f : 0.0f);

            const auto withoutAudio = unit (rng) < 0.05f;
            const auto hostBypasses = unit (rng) < 0.03f;
            block.setSize (4, n, false, false, true);
            fill (block, rng, 0.1f + unit (rng));

            const auto failure = hostCall (p, changes, withoutAudio ? nullptr : &block, hostBypasses);
            if (failure.isNotEmpty())
                FAIL() << scenario.name << ", call " << callIndex << ": " << failure;
            ++callIndex;
        }
    }

    //==============================================================================
    // The normalised values a host's automation takes a parameter through:
    // switches and stepped choices visit every position up and back down;
    // continuous ones go to both ends, the middle and points in between.
    std::vector<float> valuesAcrossRange (const juce::RangedAudioParameter& parameter)
    {
        const auto& range = parameter.getNormalisableRange();
        const auto positions = parameter.isBoolean() ? 2
                             : range.interval > 0.0f ? juce::roundToInt ((range.end - range.start) / range.interval) + 1
                                                     : 0;
        std::vector<float> values;

        if (positions >= 2 && positions <= 8)
        {
            for (int i = 0; i < positions; ++i)
                values.push_back ((float) i / (float) (positions - 1));
            for (int i = positions - 2; i >= 0; --i)
                values.push_back ((float) i / (float) (positions - 1));
        }
        else
        {
            values = { 1.0f, 0.0f, 0.5f, 0.25f, 0.75f, 0.001f, 0.999f, 0.5f };
        }

        values.push_back (parameter.getDefaultValue());
        return values;
    }

    struct Mode
    {
        const char* name;
        float on, type;
    };

    const Mode modes[] = { { "off", 0.0f, 1.0f }, { "Vint.", 1.0f, 0.0f }, { "Intel.", 1.0f, 1.0f }, { "HD", 1.0f, 2.0f } };
    constexpr int numModes = (int) std::size (modes);

    // Every parameter the host sees, one after the other, automated across
    // its range in the given mode; the oversampling switch and type last,
    // which leave the mode. Each value comes in a call with a block, or in a
    // call without audio that the next block takes up.
    template <typename Sample>
    void sweepEveryParameter (const Mode& mode)
    {
        PluginProcessor p;
        p.setRandomSeed (7);
        setOversampling (p, mode.on, mode.type);
        p.prepareToPlay (rate, preparedSize);

        std::mt19937 rng (99u);
        juce::AudioBuffer<Sample> block (4, 1024);
        const int sizes[] = { 64, 1, 512, 700, 256 };
        int call = 0;

        std::vector<juce::RangedAudioParameter*> order;
        for (auto* parameter : p.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                if (! isOversamplingParameter (ranged->paramID))
                    order.push_back (ranged);
        ASSERT_EQ (order.size() + 2, (size_t) p.getParameters().size()) << "every host parameter is a ranged one";
        order.push_back (p.apvts.getParameter (P::paramOversamplingButton));
        order.push_back (p.apvts.getParameter (P::paramOversamplingTypeSlider));

        for (auto* parameter : order)
        {
            for (const auto value : valuesAcrossRange (*parameter))
            {
                Changes changes;
                changes.add (*parameter, value);

                const auto withAudio = call % 3 != 2;
                const auto n = sizes[(size_t) call % std::size (sizes)];
                block.setSize (4, n, false, false, true);
                fill (block, rng, 0.5f);

                const auto failure = hostCall (p, changes, withAudio ? &block : nullptr);
                if (failure.isNotEmpty())
                    FAIL() << "oversampling " << mode.name << ": " << failure;
                ++call;
            }
        }
    }
}

//==============================================================================
// Keeps the compiler from dropping an allocation nothing reads.
static void escape (void* p)
{
    asm volatile ("" : : "g" (p) : "memory");
}

// The counter itself: it sees what the thread does while armed, and only then.
TEST (AllocationCounterTest, CountsTheArmedThreadsHeapCallsOnly)
{
    AllocationCounter::arm();
    auto* array = new int[16];
    escape (array);
    delete[] array;
    void* p = std::malloc (32);
    escape (p);
    std::free (p);
    std::vector<double> v (100);
    escape (v.data());
    const auto armed = AllocationCounter::disarm();
    EXPECT_EQ (armed.allocations, 3u);
    EXPECT_EQ (armed.deallocations, 2u);

    auto* unarmed = new int (1);
    escape (unarmed);
    delete unarmed;
    EXPECT_EQ (AllocationCounter::disarm().allocations, 3u); // the armed count, unchanged
}

class AudioThreadAllocation : public ::testing::TestWithParam<int>
{
protected:
    juce::File documents { makeTempFolder ("documents") };
    ScopedDocumentsFolder scopedDocuments { documents };
};

TEST_P (AudioThreadAllocation, HostCallsNeverAllocate)
{
    if (scenarios[GetParam()].doublePrecision)
        runScenario<double> (GetParam());
    else
        runScenario<float> (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Scenarios, AudioThreadAllocation, ::testing::Range (0, numScenarios),
                          [] (const ::testing::TestParamInfo<int>& scenarioInfo)
                          {
                              return nameOf (scenarios[scenarioInfo.param].name);
                          });

class HostAutomationAllocation : public ::testing::TestWithParam<std::tuple<int, bool>>
{
protected:
    juce::File documents { makeTempFolder ("documents") };
    ScopedDocumentsFolder scopedDocuments { documents };
};

TEST_P (HostAutomationAllocation, EveryParameterAutomatedAcrossItsRangeNeverAllocates)
{
    const auto& mode = modes[std::get<0> (GetParam())];
    if (std::get<1> (GetParam()))
        sweepEveryParameter<double> (mode);
    else
        sweepEveryParameter<float> (mode);
}

INSTANTIATE_TEST_SUITE_P (Modes, HostAutomationAllocation,
                          ::testing::Combine (::testing::Range (0, numModes), ::testing::Bool()),
                          [] (const ::testing::TestParamInfo<std::tuple<int, bool>>& modeInfo)
                          {
                              return nameOf (modes[std::get<0> (modeInfo.param)].name)
                                     + (std::get<1> (modeInfo.param) ? "_double" : "_float");
                          });
