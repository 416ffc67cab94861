// What the guides say the window and the settings do, checked on the real
// processor and editor: what a new window starts with (the facts the guide
// prints them from), that a dragged size is not kept without SIZE, that only
// the active A/B setting travels with a project, that the red dot marks a
// change even after the change is undone, and that the Standalone program's
// player hands over no side-chain channels, so EXT SC keeps the main input.
// The preset bar in the editor: a preset is named after its file, copied or
// renamed, and a reopened project shows its preset by name, or none, drawn
// as the guides describe it, also when its file ends in capitals; a project
// saved with the red dot reopens with it; what B holds and what the bar
// shows and saves after an A/B switch.

#include "GuideTestSupport.h"

#include "editor/PluginEditor.h"
#include "presets/PresetManager.h"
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

    // Sets the threshold a preset file stores.
    static void storeThreshold (const juce::File& file, float threshold)
    {
        const auto result = PresetManager::rewrite (file, [threshold] (juce::XmlElement& root)
        {
            if (auto* entry = root.getChildByAttribute ("id", PluginProcessor::paramThreshold))
                entry->setAttribute ("value", threshold);
        });
        ASSERT_EQ (result, PresetManager::RewriteResult::written) << file.getFileName();
    }

    // The red dot as the bar draws it, at its top left corner.
    static bool redDotDrawn (PresetManagerGui& bar)
    {
        const auto image = bar.createComponentSnapshot (bar.getLocalBounds(), true, 1.0f);
        const int centre = juce::roundToInt ((float) bar.getWidth() / 100.0f);
        return image.getPixelAt (centre, centre) == juce::Colours::red;
    }

    // The processor's marker timer (400 ms) and the bar's (1 s) tick once.
    static void markerTicks (PluginProcessor& p, PresetManagerGui& bar)
    {
        p.timerCallback (0);
        bar.timerCallback (0);
    }

    // A click on the A/B switch, and what the message loop runs after it.
    static void switchAB (PluginEditor& e)
    {
        click (e.abSwitch);
        runQueuedCallbacks();
    }

    // The user picks a preset, and the editor takes it up within a tick and
    // hands the marker back a second later.
    static void load (PluginEditor& e, const juce::String& name)
    {
        choose (e.gui.presetBar, name);
        e.timerCallback (PluginEditor::tickTimer);
        e.timerCallback (PluginEditor::handOverTimer);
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

TEST_F (GuidePresetStatementsTest, APresetFileEndingInCapitalsIsListedLoadedAndSavedUnderItsName)
{
    {
        PluginProcessor first; // writes the Default preset
    }
    const auto loud = folder.getChildFile ("Loud.VOREXPRESET");
    ASSERT_TRUE (preset ("Default").copyFileTo (loud));
    storeThreshold (loud, -6.0f);

    PluginProcessor processor;
    auto& bar = barOf (processor);
    ASSERT_EQ (bar.presetBox.getNumItems(), 2);
    EXPECT_EQ (bar.presetBox.getItemText (1), "Loud");

    choose (bar, "Loud");
    EXPECT_EQ (bar.presetBox.getText(), "Loud");
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -6.0f);

    setParameter (processor, PluginProcessor::paramThreshold, -9.0f);
    click (bar.saveButton);
    runQueuedCallbacks();
    EXPECT_EQ (choosersOpened, 0);
    EXPECT_EQ (storedThreshold (loud), -9.0f);
    EXPECT_EQ (storedName (loud), "Loud");

    juce::StringArray files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        files.add (file.getFileName());
    files.sort (false);
    EXPECT_EQ (files, juce::StringArray ({ "Default.Vorexpreset", "Loud.VOREXPRESET" })) << files.joinIntoString (", ");
    close();
}

TEST_F (GuidePresetStatementsTest, AProjectSavedWithTheRedDotReopensWithIt)
{
    struct Case
    {
        const char* what;
        bool changed;
    };
    const Case cases[] = { { "changed", true }, { "unchanged", false } };

    for (const auto& c : cases)
    {
        juce::MemoryBlock project;
        {
            PluginProcessor processor;
            auto& bar = barOf (processor);
            auto& e = *editors.back().first;
            e.timerCallback (PluginEditor::handOverTimer); // a second after opening
            if (c.changed)
                setParameter (processor, PluginProcessor::paramThreshold, -7.0f);
            markerTicks (processor, bar);
            ASSERT_EQ (redDotDrawn (bar), c.changed) << c.what;
            processor.getStateInformation (project);
            close();
        }

        PluginProcessor reopened;
        reopened.setStateInformation (project.getData(), (int) project.getSize());
        auto& bar = barOf (reopened);
        auto& e = *editors.back().first;
        EXPECT_EQ (redDotDrawn (bar), c.changed) << c.what << ", at once";

        // The window's own changes while it opened do not count.
        e.timerCallback (PluginEditor::handOverTimer);
        markerTicks (reopened, bar);
        EXPECT_EQ (redDotDrawn (bar), c.changed) << c.what << ", a second later";
        close();
    }
}

// B holds the settings the instance started with, the Default preset as it
// was then, until the copy button fills it; a preset loaded into A leaves it
// alone. The preset bar is not told of a switch: it keeps showing the preset
// loaded before, and SAVE writes the active setting into that file. The red
// dot follows the settings: a switch brings the arriving setting's own
// marker, and when the two settings differ the marker's next tick raises it.
TEST_F (GuidePresetStatementsTest, AnABSwitchKeepsBAndThePresetBar)
{
    projectOnBass(); // Bass stores threshold -12 dB

    storeThreshold (preset ("Default"), -3.0f); // as the next instance starts with it

    PluginProcessor processor;
    auto& bar = barOf (processor);
    auto& e = *editors.back().first;
    e.timerCallback (PluginEditor::handOverTimer);
    ASSERT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -3.0f);

    // Neither a preset loaded into A nor a change of the Default file since
    // reaches B.
    load (e, "Bass");
    storeThreshold (preset ("Default"), -4.0f);
    markerTicks (processor, bar);
    ASSERT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f);
    ASSERT_FALSE (redDotDrawn (bar));

    switchAB (e);
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -3.0f) << "B is the start-up state";
    EXPECT_EQ (bar.presetBox.getText(), "Bass");
    EXPECT_EQ (bar.presetBox.getSelectedItemIndex(), 1);
    EXPECT_FALSE (redDotDrawn (bar)) << "B's own marker, at once";
    markerTicks (processor, bar);
    EXPECT_TRUE (redDotDrawn (bar)) << "raised at the next tick";

    // Back on A: A's own clean marker at once, raised again at the next tick.
    switchAB (e);
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f);
    EXPECT_EQ (bar.presetBox.getText(), "Bass");
    EXPECT_FALSE (redDotDrawn (bar));
    markerTicks (processor, bar);
    EXPECT_TRUE (redDotDrawn (bar)) << "switching back does not clear it";

    // SAVE on B writes B into the file shown, which keeps its name.
    switchAB (e);
    markerTicks (processor, bar);
    click (bar.saveButton);
    runQueuedCallbacks();
    EXPECT_EQ (choosersOpened, 0);
    EXPECT_EQ (storedThreshold (preset ("Bass")), -3.0f);
    EXPECT_EQ (storedName (preset ("Bass")), "Bass");
    EXPECT_EQ (bar.presetBox.getText(), "Bass");
    markerTicks (processor, bar);
    EXPECT_FALSE (redDotDrawn (bar)) << "saved";

    // The copy button on A fills B with A.
    switchAB (e);
    ASSERT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f) << "A keeps its own settings";
    click (e.abCopyButton);
    switchAB (e);
    EXPECT_EQ (valueOf (processor, PluginProcessor::paramThreshold), -12.0f) << "B is a copy of A";
    close();
}

// What the box shows on B: while no preset was loaded, the Default preset
// the instance started with (the two settings alike, no red dot); after a
// preset was loaded into A, that preset while the window stays open, and in
// a window opened on B, B's own preset, Default.
TEST_F (GuidePresetStatementsTest, OnBTheBoxShowsThePresetShownBeforeOrInANewWindowBsOwn)
{
    projectOnBass();

    PluginProcessor processor;
    auto* bar = &barOf (processor);
    auto* e = editors.back().first.get();
    e->timerCallback (PluginEditor::handOverTimer);

    switchAB (*e);
    markerTicks (processor, *bar);
    EXPECT_EQ (bar->presetBox.getText(), "Default");
    EXPECT_EQ (bar->presetBox.getSelectedItemIndex(), 0);
    EXPECT_FALSE (redDotDrawn (*bar)) << "A and B alike";

    switchAB (*e);
    load (*e, "Bass");
    switchAB (*e);
    EXPECT_EQ (bar->presetBox.getText(), "Bass");

    close();
    bar = &barOf (processor);
    e = editors.back().first.get();
    EXPECT_TRUE (e->abSwitch.getToggleState());
    EXPECT_EQ (bar->presetBox.getText(), "Default");
    EXPECT_EQ (bar->presetBox.getSelectedItemIndex(), 0);
    close();
}
