// What the guides say the window and the settings do, checked on the real
// processor and editor: what a new window starts with (the facts the guide
// prints them from), that a dragged size is not kept without SIZE, that only
// the active A/B setting travels with a project, that the red dot marks a
// change even after the change is undone, and that the Standalone program's
// player hands over no side-chain channels, so EXT SC keeps the main input.
// The preset bar in the editor: a preset is named after its file, copied or
// renamed, and a reopened project shows its preset by name, or none, drawn
// as the guides describe it.

#include "GuideTestSupport.h"

#include "editor/PluginEditor.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <cmath>
#include <memory>

namespace juce
{
    // The framework's own step of its message loop (as its plug-in wrappers
    // declare it): runs queued callbacks without waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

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

    // The preset bar's asynchronous changes, run at once.
    void runQueuedCallbacks()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    // The user opens the list (which the bar notices by an item being drawn)
    // and picks a preset.
    void choose (PresetManagerGui& bar, const juce::String& name)
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        bar.presetBoxLAF.drawPopupMenuItem (g, { 0, 0, 100, 20 }, false, true, false, false, false, name, {}, nullptr, nullptr);

        for (int i = 0; i < bar.presetBox.getNumItems(); ++i)
            if (bar.presetBox.getItemText (i) == name)
                bar.presetBox.setSelectedId (bar.presetBox.getItemId (i), juce::sendNotificationAsync);
        runQueuedCallbacks();
    }

    // The darkest luminance drawn inside the left half of the preset list,
    // within its outline (the text; the arrow sits at the right end), 0 black
    // to 1 white.
    double darkestTextIn (PresetManagerGui& bar)
    {
        const auto box = bar.presetBox.getBounds();
        const auto image = bar.createComponentSnapshot (box.withWidth (box.getWidth() / 2).reduced (4), true, 2.0f);
        double darkest = 1.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                if (c.isOpaque())
                    darkest = juce::jmin (darkest, 0.2126 * c.getFloatRed() + 0.7152 * c.getFloatGreen() + 0.0722 * c.getFloatBlue());
            }
        return darkest;
    }

    juce::String storedName (const juce::File& preset)
    {
        if (auto xml = StateBlob::readFile (preset))
            for (auto* child : xml->getChildIterator())
                if (child->getStringAttribute ("id") == Globals::pPresetName)
                    return child->getStringAttribute ("value");
        return {};
    }

    float storedThreshold (const juce::File& preset)
    {
        auto xml = StateBlob::readFile (preset);
        auto* entry = xml != nullptr ? xml->getChildByAttribute ("id", PluginProcessor::paramThreshold) : nullptr;
        return entry != nullptr ? (float) entry->getDoubleAttribute ("value") : std::nanf ("");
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
    close();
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
    close();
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
    close();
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


//==============================================================================
// The preset bar, in a documents folder of its own.
class GuidePresetStatementsTest : public GuideStatementsTest
{
protected:
    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
    juce::File folder { documents.getChildFile ("Corvane Works/K27 Vorex/Presets") };
    int choosersOpened = 0;

    juce::File preset (const juce::String& name) const { return folder.getChildFile (name + Globals::PresetExtention); }

    // The window's preset bar, its save dialog answering with `answer`.
    PresetManagerGui& barOf (PluginProcessor& p, const juce::String& answer = "Chosen")
    {
        auto& bar = open (p).gui.presetBar;
        bar.chooseFileToSave = [this, answer] (std::function<void (const juce::File&)> onChosen)
        {
            ++choosersOpened;
            onChosen (folder.getChildFile (answer));
        };
        runQueuedCallbacks();
        return bar;
    }

    // A project in which "Bass" (threshold -12 dB, saved with SAVE AS) was
    // the preset, then changed (threshold -15 dB).
    juce::MemoryBlock projectOnBass()
    {
        PluginProcessor processor;
        auto& bar = barOf (processor, "Bass");
        setParameter (processor, PluginProcessor::paramThreshold, -12.0f);
        click (bar.saveAsButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar.presetBox.getText(), "Bass");
        setParameter (processor, PluginProcessor::paramThreshold, -15.0f);

        juce::MemoryBlock project;
        processor.getStateInformation (project);
        close();
        choosersOpened = 0;
        return project;
    }
};

TEST_F (GuidePresetStatementsTest, AReopenedProjectShowsItsPresetByNameOrNone)
{
    const auto project = projectOnBass();

    // "Aaa" now stands where Bass stood in the list: the name decides.
    ASSERT_TRUE (preset ("Default").copyFileTo (preset ("Aaa")));
    {
        PluginProcessor processor;
        processor.setStateInformation (project.getData(), (int) project.getSize());
        auto& bar = barOf (processor);
        EXPECT_EQ (bar.presetBox.getText(), "Bass");
        EXPECT_EQ (bar.presetBox.getSelectedItemIndex(), 2);
        EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -15.0f) << "the project's own settings";
        close();
    }

    // Without a stored name (older projects) the position decides.
    {
        PluginProcessor processor;
        processor.setStateInformation (project.getData(), (int) project.getSize());
        {
            const juce::ScopedLock lock (processor.getStateLock());
            auto entry = processor.apvts.state.getChildWithProperty ("id", Globals::pPresetName);
            ASSERT_TRUE (entry.isValid());
            processor.apvts.state.removeChild (entry, nullptr);
        }
        auto& bar = barOf (processor);
        EXPECT_EQ (bar.presetBox.getText(), "Aaa");
        close();
    }

    // A new instance shows Default, in the text's full colour.
    double selectedDarkest = 0.0;
    {
        PluginProcessor processor;
        auto& bar = barOf (processor);
        ASSERT_EQ (bar.presetBox.getText(), "Default");
        selectedDarkest = darkestTextIn (bar);
        close();
    }

    // The file is gone: no preset is selected, the empty box shows Default
    // faintly, and SAVE asks for a name.
    ASSERT_TRUE (preset ("Bass").deleteFile());
    PluginProcessor processor;
    processor.setStateInformation (project.getData(), (int) project.getSize());
    auto& bar = barOf (processor, "Kept");
    EXPECT_EQ (bar.presetBox.getSelectedId(), 0);
    EXPECT_EQ (bar.presetBox.getText(), juce::String());
    EXPECT_EQ (bar.presetBox.getTextWhenNothingSelected().trim(), "Default");
    EXPECT_GT (darkestTextIn (bar), selectedDarkest + 0.2) << "drawn fainter than a selected preset, darkest " << selectedDarkest;

    const auto defaultBytes = preset ("Default").loadFileAsString();
    click (bar.saveButton);
    runQueuedCallbacks();
    EXPECT_EQ (choosersOpened, 1) << "SAVE acts as SAVE AS";
    EXPECT_EQ (preset ("Default").loadFileAsString(), defaultBytes);
    EXPECT_EQ (storedThreshold (preset ("Kept")), -15.0f);
    EXPECT_EQ (bar.presetBox.getText(), "Kept");
    close();
}

TEST_F (GuidePresetStatementsTest, APresetIsNamedAfterItsFileCopiedOrRenamed)
{
    const auto project = projectOnBass();

    // Renamed and copied in the file manager while no window is open.
    ASSERT_TRUE (preset ("Bass").moveFileTo (preset ("Lead")));
    ASSERT_TRUE (preset ("Lead").copyFileTo (preset ("Lead copy")));
    ASSERT_EQ (storedName (preset ("Lead copy")), "Bass");

    PluginProcessor processor;
    processor.setStateInformation (project.getData(), (int) project.getSize());
    auto& bar = barOf (processor);

    // The window lists the files by their names, writes each one's name into
    // it, and selects none: the preset it was on is gone by its name.
    juce::StringArray listed;
    for (int i = 0; i < bar.presetBox.getNumItems(); ++i)
        listed.add (bar.presetBox.getItemText (i));
    EXPECT_EQ (listed, juce::StringArray ({ "Default", "Lead", "Lead copy" }));
    EXPECT_EQ (storedName (preset ("Lead")), "Lead");
    EXPECT_EQ (storedName (preset ("Lead copy")), "Lead copy");
    EXPECT_EQ (bar.presetBox.getSelectedId(), 0);
    EXPECT_EQ (bar.presetBox.getText(), juce::String());

    // The copy is loaded, shown and saved as itself.
    choose (bar, "Lead copy");
    EXPECT_EQ (bar.presetBox.getText(), "Lead copy");
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f);

    setParameter (processor, PluginProcessor::paramThreshold, -20.0f);
    const auto leadBytes = preset ("Lead").loadFileAsString();
    click (bar.saveButton);
    runQueuedCallbacks();
    EXPECT_EQ (choosersOpened, 0);
    EXPECT_EQ (storedThreshold (preset ("Lead copy")), -20.0f);
    EXPECT_EQ (preset ("Lead").loadFileAsString(), leadBytes);

    // The arrows step from it.
    click (bar.previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar.presetBox.getText(), "Lead");
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f);
    close();
}
