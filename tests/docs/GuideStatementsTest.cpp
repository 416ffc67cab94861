// What the guides say the window and the settings do, checked on the real
// processor and editor: what a new window starts with (the facts the guide
// prints them from), that a dragged size is not kept without SIZE, that only
// the active A/B setting travels with a project, that the red dot marks a
// change even after the change is undone, and that the Standalone program's
// player hands over no side-chain channels, so EXT SC keeps the main input.

#include "GuideTestSupport.h"

#include "editor/PluginEditor.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cmath>
#include <memory>

namespace
{
    using namespace guidetest;

    void setParameter (PluginProcessor& p, const juce::String& id, float value)
    {
        auto* parameter = p.apvts.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    float valueOf (PluginProcessor& p, const juce::String& id)
    {
        auto* parameter = p.apvts.getParameter (id);
        return parameter != nullptr ? parameter->convertFrom0to1 (parameter->getValue()) : std::nanf ("");
    }

    // A stereo sound card as the Standalone program opens one.
    class StereoDevice : public juce::AudioIODevice
    {
    public:
        StereoDevice() : juce::AudioIODevice ("stereo", "test") {}

        juce::StringArray getOutputChannelNames() override { return { "L", "R" }; }
        juce::StringArray getInputChannelNames() override { return { "L", "R" }; }
        juce::Array<double> getAvailableSampleRates() override { return { 48000.0 }; }
        juce::Array<int> getAvailableBufferSizes() override { return { 512 }; }
        int getDefaultBufferSize() override { return 512; }
        juce::String open (const juce::BigInteger&, const juce::BigInteger&, double, int) override { return {}; }
        void close() override {}
        bool isOpen() override { return true; }
        void start (juce::AudioIODeviceCallback*) override {}
        void stop() override {}
        bool isPlaying() override { return true; }
        juce::String getLastError() override { return {}; }
        int getCurrentBufferSizeSamples() override { return 512; }
        double getCurrentSampleRate() override { return 48000.0; }
        int getCurrentBitDepth() override { return 32; }
        juce::BigInteger getActiveOutputChannels() const override { return 3; }
        juce::BigInteger getActiveInputChannels() const override { return 3; }
        int getOutputLatencyInSamples() override { return 0; }
        int getInputLatencyInSamples() override { return 0; }
    };

    // As a click reaches the editor.
    void click (juce::Button& button)
    {
        button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    }
}

class GuideStatementsTest : public ::testing::Test
{
protected:
    // A display large enough for every size these tests set.
    void SetUp() override { PluginEditor::setDisplayAreaQuery ([] { return juce::Rectangle<int> (0, 0, 2880, 1800); }); }

    PluginEditor& open (PluginProcessor& p)
    {
        editors.emplace_back (dynamic_cast<PluginEditor*> (p.createEditorIfNeeded()), &p);
        if (editors.back().first == nullptr)
            throw std::runtime_error ("no editor");
        return *editors.back().first;
    }

    void close()
    {
        auto& [editor, p] = editors.back();
        p->editorBeingDeleted (editor.get());
        editor.reset();
        editors.pop_back();
    }

    void TearDown() override
    {
        while (! editors.empty())
            close();
        PluginEditor::setDisplayAreaQuery ({});
    }

    std::vector<std::pair<std::unique_ptr<PluginEditor>, PluginProcessor*>> editors;
};

TEST_F (GuideStatementsTest, ANewWindowStartsAsTheGuideSays)
{
    const auto facts = juce::JSON::parse (guidesFolder().getChildFile ("guide-facts.json"))["editor"];
    ASSERT_TRUE (facts.isObject());

    PluginProcessor processor;
    auto& e = open (processor);

    EXPECT_EQ (e.getWidth(), (int) facts["width"]);
    EXPECT_EQ (e.getHeight(), (int) facts["height"]);
    EXPECT_EQ (Globals::themeToText (e.gui.theme), facts["theme"].toString());
    EXPECT_EQ (juce::String (e.gui.paramMeterModeButton.getToggleState() ? "PEAK" : "RMS"), facts["levelReadouts"].toString());
    EXPECT_EQ (juce::String (e.gui.vuPositionButtonLeft.getToggleState() ? "OUT" : "IN"), facts["barReadouts"].toString());
    EXPECT_EQ (juce::String (e.gui.clipMeterModeButton.getToggleState() ? "PEAK" : "RMS"), facts["clipMeterMode"].toString());
    const char* faces[] = { "black", "yellow", "blue" };
    EXPECT_EQ (juce::String (faces[juce::jlimit (0, 2, e.gui.meterThemeType)]), facts["meterFace"].toString());
}

TEST_F (GuideStatementsTest, ADraggedSizeIsKeptOnlyWithSize)
{
    PluginProcessor processor;
    {
        auto& e = open (processor);
        e.setSize (1400, 415);
        ASSERT_EQ (e.getWidth(), 1400);
        close();
    }
    {
        auto& e = open (processor);
        EXPECT_EQ (e.getWidth(), PluginEditor::baseWidth) << "a dragged size is forgotten";
        EXPECT_EQ (e.getHeight(), PluginEditor::baseHeight);

        e.setSize (1400, 415);
        e.gui.saveCurrentPluginWindowSize(); // what SIZE does
        close();
    }
    auto& e = open (processor);
    EXPECT_EQ (e.getWidth(), 1400) << "SIZE keeps it";
}

TEST_F (GuideStatementsTest, OnlyTheActiveABSettingTravelsWithAProject)
{
    juce::MemoryBlock project;
    {
        PluginProcessor processor;
        auto& e = open (processor);
        setParameter (processor, PluginProcessor::paramThreshold, -20.0f); // A
        click (e.abSwitch);
        setParameter (processor, PluginProcessor::paramRatio, 4.0f);       // B, active when saved
        processor.getStateInformation (project);
        close();
    }

    PluginProcessor reopened;
    reopened.setStateInformation (project.getData(), (int) project.getSize());
    auto& e = open (reopened);
    EXPECT_FALSE (e.abSwitch.getToggleState()) << "the saved setting comes back as A";
    EXPECT_EQ (valueOf (reopened, PluginProcessor::paramRatio), 4.0f);

    click (e.abSwitch);
    EXPECT_EQ (valueOf (reopened, PluginProcessor::paramThreshold), 0.0f) << "B is the Default preset, not the A of the saved session";
    EXPECT_EQ (valueOf (reopened, PluginProcessor::paramRatio), 1.0f);
}

TEST_F (GuideStatementsTest, TheRedDotStaysWhenAChangeIsUndone)
{
    PluginProcessor processor;
    processor.timerCallback (0);
    processor.setEXTRAState (0, Globals::pRedDotState, Globals::pEXTRATree); // as after a load

    setParameter (processor, PluginProcessor::paramThreshold, -10.0f);
    setParameter (processor, PluginProcessor::paramThreshold, 0.0f); // back where it was
    processor.timerCallback (0);

    EXPECT_EQ ((int) processor.getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree), 1);
}

TEST_F (GuideStatementsTest, TheStandalonePassesNoSideChainSoExtScListensToTheMainInput)
{
    const auto figures = juce::JSON::parse (guidesFolder().getChildFile ("guide-facts.json"))["figures"];
    const auto withoutChannels = (double) figures["extSc.noChannels"]["value"];
    ASSERT_GT (withoutChannels, 1.0);

    // The settings of that figure: EXT SC on, THRESHOLD -30 dB, RATIO 4:1,
    // SOUL 0, clipper OFF; a 1 kHz sine at -6 dBFS on both inputs.
    PluginProcessor processor;
    for (auto [id, value] : { std::pair { "sidechain", 1.0f }, std::pair { "trshld", -30.0f }, std::pair { "ratio", 4.0f },
                              std::pair { "soul", 0.0f }, std::pair { "clipposbtn", 4.0f } })
        setParameter (processor, id, value);

    juce::AudioProcessorPlayer player;
    StereoDevice device;
    player.setProcessor (&processor);
    player.audioDeviceAboutToStart (&device);

    juce::AudioBuffer<float> in (2, 512), out (2, 512);
    const auto amplitude = std::pow (10.0f, -6.0f / 20.0f);
    double sum = 0.0;
    int blocks = 0;

    for (int block = 0; block < 2 * 48000 / 512; ++block)
    {
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                in.setSample (ch, i, amplitude * std::sin (juce::MathConstants<float>::twoPi * 1000.0f * (float) (block * 512 + i) / 48000.0f));

        player.audioDeviceIOCallbackWithContext (in.getArrayOfReadPointers(), 2, out.getArrayOfWritePointers(), 2, 512, {});

        if (block * 512 >= 48000) // after the first second, as the figure
        {
            sum += processor.gainReductionDb.load();
            ++blocks;
        }
    }

    player.audioDeviceStopped();
    player.setProcessor (nullptr);

    EXPECT_NEAR (sum / blocks, withoutChannels, 0.1) << "the key stays on the main input";
}
