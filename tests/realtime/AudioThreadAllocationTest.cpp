// The audio thread never allocates: processBlock makes no heap call in any
// oversampling mode, in either precision, for host blocks of any size from 1
// to 4096 samples (those above the prepared size run in pieces), with the
// host changing parameters between blocks, switching bypass, and bypassing
// the plug-in itself.

#include "AllocationCounter.h"
#include "processor/ChainRunner.h"

#include <algorithm>
#include <numeric>
#include <random>

using namespace vorex::test;

namespace
{
    using P = PluginProcessor;

    constexpr double rate = 48000.0;
    constexpr int preparedSize = 512;
    constexpr int largestBlock = 4096;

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

    // Every size from 1 to 4096, in a shuffled order, so blocks grow and shrink.
    std::vector<int> blockSizes (std::mt19937& rng)
    {
        std::vector<int> sizes ((size_t) largestBlock);
        std::iota (sizes.begin(), sizes.end(), 1);
        std::shuffle (sizes.begin(), sizes.end(), rng);
        return sizes;
    }

    template <typename Sample>
    void fill (juce::AudioBuffer<Sample>& block, std::mt19937& rng, float level)
    {
        std::uniform_real_distribution<float> dist (-level, level);
        for (int ch = 0; ch < block.getNumChannels(); ++ch)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (ch, i, (Sample) dist (rng));
    }

    template <typename Sample>
    void runScenario (int index)
    {
        const auto& scenario = scenarios[index];
        std::mt19937 rng (1234u + (unsigned) index);

        PluginProcessor p;
        p.setRandomSeed (index);
        for (const auto& [id, value] : { std::pair { &P::paramOversamplingButton, scenario.oversamplingOn },
                                         { &P::paramOversamplingTypeSlider, scenario.oversamplingType } })
        {
            auto* parameter = p.apvts.getParameter (*id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }
        p.prepareToPlay (rate, preparedSize);

        // What the host may change between blocks: every parameter but
        // bypass (switched on its own below) and, unless the scenario
        // switches modes, the oversampling.
        std::vector<juce::RangedAudioParameter*> changeable;
        for (const auto& id : p.parameterIDs)
        {
            const auto oversamplingParameter = id == P::paramOversamplingButton || id == P::paramOversamplingTypeSlider;
            if (id != P::paramBypassButton && (scenario.switchesModes || ! oversamplingParameter))
                changeable.push_back (p.apvts.getParameter (id));
        }

        auto* bypass = p.apvts.getParameter (P::paramBypassButton);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        juce::AudioBuffer<Sample> block (4, largestBlock);
        juce::MidiBuffer midi;
        juce::String lastChanges;
        int blockIndex = 0;

        for (const auto n : blockSizes (rng))
        {
            // The host's work between blocks, not counted.
            lastChanges.clear();
            for (int k = (int) (unit (rng) * 4.0f); k > 0; --k)
            {
                auto* parameter = changeable[(size_t) (unit (rng) * (float) changeable.size()) % changeable.size()];
                const auto value = unit (rng);
                parameter->setValueNotifyingHost (value);
                lastChanges << parameter->paramID << "=" << parameter->getCurrentValueAsText() << " ";
            }
            bypass->setValueNotifyingHost (unit (rng) < 0.03f ? 1.0f : 0.0f);
            const auto hostBypasses = unit (rng) < 0.03f;

            block.setSize (4, n, false, false, true);
            fill (block, rng, 0.1f + unit (rng));

            AllocationCounter::arm();
            if (hostBypasses)
                p.processBlockBypassed (block, midi);
            else
                p.processBlock (block, midi);
            const auto counts = AllocationCounter::disarm();

            if (counts.allocations + counts.deallocations > 0)
            {
                AllocationCounter::printFirstCallStack();
                FAIL() << scenario.name << ": block " << blockIndex << " of " << n << " samples"
                       << (hostBypasses ? " (host bypass)" : "") << " made " << counts.allocations
                       << " allocations and " << counts.deallocations << " deallocations; changed before it: "
                       << lastChanges;
            }
            ++blockIndex;
        }
    }
}

class AudioThreadAllocation : public ::testing::TestWithParam<int>
{
protected:
    juce::File documents { makeTempFolder ("documents") };
    ScopedDocumentsFolder scopedDocuments { documents };
};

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

TEST_P (AudioThreadAllocation, ProcessBlockNeverAllocates)
{
    if (scenarios[GetParam()].doublePrecision)
        runScenario<double> (GetParam());
    else
        runScenario<float> (GetParam());
}

INSTANTIATE_TEST_SUITE_P (Scenarios, AudioThreadAllocation, ::testing::Range (0, numScenarios),
                          [] (const ::testing::TestParamInfo<int>& scenarioInfo)
                          {
                              std::string name;
                              for (const char* c = scenarios[scenarioInfo.param].name; *c != 0; ++c)
                                  name += std::isalnum ((unsigned char) *c) ? *c : '_';
                              return name;
                          });
