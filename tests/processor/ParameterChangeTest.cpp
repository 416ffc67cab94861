#include "ProcessorFixture.h"

// The change table pairs each ID with its mirror: a change of one parameter
// stores its value in its own mirror and in no other.
TEST_F (ProcessorTest, EveryParameterChangeStoresItsOwnMirrorOnly)
{
    PluginProcessor p;

    juce::StringArray ids (p.parameterIDs);
    ids.addArray ({ PluginProcessor::paramMeterModeButton, PluginProcessor::paramThemeButton,
                    PluginProcessor::paramClipMeterDisplayUnit });

    auto mirrors = [&]
    {
        std::vector<float> values;
        for (const auto& id : ids)
            values.push_back (p.getMirror (id) != nullptr ? p.getMirror (id)->get() : 0.0f);
        return values;
    };

    for (int i = 0; i < ids.size(); ++i)
    {
        const auto& id = ids[i];
        if (id == PluginProcessor::pInfoDump)
        {
            EXPECT_EQ (p.getMirror (id), nullptr); // only raises the marker
            continue;
        }

        ASSERT_NE (p.getMirror (id), nullptr) << id;
        const auto before = mirrors();

        // A value the mirror does not hold yet: the far end of the range.
        float value = 0.5f;
        if (auto* parameter = p.apvts.getParameter (id))
        {
            const auto normalised = parameter->getValue() < 0.5f ? 1.0f : 0.0f;
            parameter->setValueNotifyingHost (normalised);
            value = parameter->convertFrom0to1 (normalised);
        }
        else
        {
            p.parameterChanged (id, value);
        }

        const auto after = mirrors();
        for (int k = 0; k < ids.size(); ++k)
        {
            const auto expected = k == i ? value : before[(size_t) k];
            EXPECT_EQ (after[(size_t) k], expected) << id << ", mirror of " << ids[k];
        }
    }
}
