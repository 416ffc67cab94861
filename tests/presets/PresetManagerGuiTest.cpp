#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "laf/LafTestSupport.h"
#include "presets/PresetManager.h"
#include "presets/PresetManagerGui.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"
#include "processor/StateBlob.h"

namespace juce
{
    // The framework's own step of its message loop (declared here as its
    // plug-in wrappers do); lets a test run the queued callbacks without waiting.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Runs every callback already queued (asynchronous combo-box changes,
    // menu actions) and returns as soon as the queue is empty.
    void runQueuedCallbacks()
    {
        for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i) {}
    }

    // Counts how often the processor's state tree is replaced, i.e. loads.
    struct LoadCounter : juce::ValueTree::Listener
    {
        explicit LoadCounter (juce::ValueTree& s) : state (s) { state.addListener (this); }
        ~LoadCounter() override { state.removeListener (this); }
        void valueTreeRedirected (juce::ValueTree&) override { ++loads; }

        juce::ValueTree& state;
        int loads = 0;
    };
}

// Presets Default (threshold -1), a (-2) and b (-3) in a fresh documents
// folder, a real processor, and a bar whose dialogs answer from the test.
class PresetBarTest : public ::testing::Test
{
protected:
    juce::File documents { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedDocuments { documents };
    juce::File folder { documents.getChildFile ("Corvane Works/K27 Vorex/Presets") };

    std::unique_ptr<PluginProcessor> processor;
    std::unique_ptr<PresetManagerGui> bar;

    struct Shown
    {
        juce::String title, message;
    };
    std::vector<Shown> messages;
    std::vector<Shown> questions;
    bool confirmAnswer = true;
    juce::File nextChoice;
    int choosersOpened = 0;

    void SetUp() override
    {
        writePreset ("Default", -1.0f);
        writePreset ("a", -2.0f);
        writePreset ("b", -3.0f);
        processor = std::make_unique<PluginProcessor>();
    }

    void TearDown() override
    {
        bar.reset();
        runQueuedCallbacks();
        processor.reset();
    }

    juce::File writePreset (const juce::String& name, float threshold)
    {
        auto xml = juce::parseXML ("<Vorex><PARAM id=\"trshld\" value=\"" + juce::String (threshold)
                                   + "\"/><EXTRA id=\"cw_k27_presetIndex\" value=\"9\"/></Vorex>");
        auto file = folder.getChildFile (name + Globals::PresetExtention);
        EXPECT_TRUE (StateBlob::writeFile (file, StateBlob::fromXml (*xml)));
        return file;
    }

    void makeBar()
    {
        bar = std::make_unique<PresetManagerGui> (*processor);
        bar->showMessage = [this] (const juce::String& t, const juce::String& m) { messages.push_back ({ t, m }); };
        bar->askToConfirm = [this] (const juce::String& t, const juce::String& m, std::function<void (bool)> answer)
        {
            questions.push_back ({ t, m });
            answer (confirmAnswer);
        };
        bar->chooseFileToSave = [this] (std::function<void (const juce::File&)> onChosen)
        {
            ++choosersOpened;
            onChosen (nextChoice);
        };
        bar->setSize (630, 38);
    }

    void loadIntoProcessor (const juce::String& name)
    {
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile (name + Globals::PresetExtention).loadFileAsData (bytes));
        processor->setStateInformation (bytes.getData(), (int) bytes.getSize());
    }

    // What opening the popup does to the box's look: it draws an item.
    void userOpensMenu()
    {
        juce::Image image (juce::Image::ARGB, 100, 20, true);
        juce::Graphics g (image);
        bar->presetBoxLAF.drawPopupMenuItem (g, { 0, 0, 100, 20 }, false, true, false, false, false, "x", {}, nullptr, nullptr);
    }

    float threshold() const
    {
        auto* parameter = processor->apvts.getParameter (PluginProcessor::paramThreshold);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    void setThreshold (float value)
    {
        auto* parameter = processor->apvts.getParameter (PluginProcessor::paramThreshold);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    int storedIndex() const { return (int) processor->getEXTRAState (Globals::pPresetIndex, Globals::pEXTRATree); }
    bool redDotState() const { return (bool) processor->getEXTRAState (Globals::pRedDotState, Globals::pEXTRATree); }

    // A parameter change as the user makes it, with the processor's marker
    // timer and the bar's timer ticking once each.
    void changeParameter (float value)
    {
        setThreshold (value);
        processor->timerCallback (0);
        bar->timerCallback (0);
    }

    juce::Colour dotPixel()
    {
        auto image = bar->createComponentSnapshot (bar->getLocalBounds());
        const int centre = juce::roundToInt ((float) bar->getWidth() / 100.0f);
        return image.getPixelAt (centre, centre);
    }

    juce::MemoryBlock bytesOf (const juce::String& name) const
    {
        juce::MemoryBlock bytes;
        folder.getChildFile (name + Globals::PresetExtention).loadFileAsData (bytes);
        return bytes;
    }

    static juce::var storedValue (const juce::File& file, const juce::String& key)
    {
        auto xml = StateBlob::readFile (file);
        if (xml == nullptr)
            return {};
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "EXTRA" && child->getStringAttribute ("id") == key)
                return child->getStringAttribute ("value");
        return {};
    }
};

//==============================================================================
TEST_F (PresetBarTest, ListsThePresetsAndSelectsTheStoredIndex)
{
    loadIntoProcessor ("b");
    ASSERT_EQ (storedIndex(), 2);

    makeBar();
    runQueuedCallbacks();

    ASSERT_EQ (bar->presetBox.getNumItems(), 3);
    EXPECT_EQ (bar->presetBox.getItemText (0), "Default");
    EXPECT_EQ (bar->presetBox.getItemText (1), "a");
    EXPECT_EQ (bar->presetBox.getItemText (2), "b");
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_EQ (bar->presetBox.getText(), "b");
    EXPECT_FLOAT_EQ (threshold(), -3.0f);
}

TEST_F (PresetBarTest, AChangeOfTheBoxLoadsOnlyAfterTheUserHasOpenedTheMenu)
{
    makeBar();
    runQueuedCallbacks();
    ASSERT_EQ (bar->presetBox.getSelectedId(), 1);
    LoadCounter counter (processor->apvts.state);

    bar->presetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.loads, 0);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
    EXPECT_EQ (storedIndex(), 1);
    EXPECT_EQ (bar->presetChanged, 0);

    userOpensMenu();
    ASSERT_EQ (bar->presetBoxLAF.changedByUser, 1);

    bar->presetBox.setSelectedId (3, juce::sendNotificationSync);
    runQueuedCallbacks();
    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (threshold(), -3.0f);
    EXPECT_EQ (bar->presetBox.getText(), "b");
    EXPECT_EQ (bar->presetChanged, 1);
}

TEST_F (PresetBarTest, ChoosingTheSelectedItemAgainReloadsIt)
{
    makeBar();
    runQueuedCallbacks();
    userOpensMenu();
    setThreshold (-20.0f);
    LoadCounter counter (processor->apvts.state);

    // What the menu does when the shown item is picked again: run its action.
    std::function<void()> action;
    for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu()); it.next();)
    {
        if (it.getItem().itemID == bar->presetBox.getSelectedId())
            action = it.getItem().action;
        else
            EXPECT_EQ (it.getItem().action, nullptr) << it.getItem().text;
    }
    ASSERT_NE (action, nullptr);

    action();
    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
}

TEST_F (PresetBarTest, PreviousAndNextStepOnceAndStopAtBothEnds)
{
    makeBar();
    runQueuedCallbacks();
    LoadCounter counter (processor->apvts.state);

    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    EXPECT_EQ (counter.loads, 0);
    EXPECT_EQ (bar->presetBoxLAF.changedByUser, 0);

    const int expectedIds[] = { 2, 3, 3 };
    const float expectedThresholds[] = { -2.0f, -3.0f, -3.0f };
    const int expectedLoads[] = { 1, 2, 2 };
    for (int i = 0; i < 3; ++i)
    {
        bar->buttonClicked (&bar->nextButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getSelectedId(), expectedIds[i]) << "next #" << i;
        EXPECT_FLOAT_EQ (threshold(), expectedThresholds[i]) << "next #" << i;
        EXPECT_EQ (counter.loads, expectedLoads[i]) << "next #" << i;
        EXPECT_EQ (storedIndex(), expectedIds[i] - 1) << "next #" << i;
    }

    bar->buttonClicked (&bar->previousButton);
    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
    EXPECT_EQ (counter.loads, 4);

    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (counter.loads, 4);
}

TEST_F (PresetBarTest, SaveWritesTheShownPresetSoThatItLoadsBack)
{
    makeBar();
    runQueuedCallbacks();
    bar->buttonClicked (&bar->nextButton); // shows and loads "a"
    runQueuedCallbacks();

    setThreshold (-7.0f);
    auto* ratio = processor->apvts.getParameter (PluginProcessor::paramRatio);
    ratio->setValueNotifyingHost (0.6f);
    const auto savedRatio = ratio->getValue();

    bar->buttonClicked (&bar->saveButton);
    EXPECT_TRUE (messages.empty());
    EXPECT_EQ (bar->presetChanged, 1);
    EXPECT_EQ (storedValue (folder.getChildFile ("a.Vorexpreset"), Globals::pPresetName).toString(), "a");
    EXPECT_EQ (storedValue (folder.getChildFile ("a.Vorexpreset"), Globals::pRedDotState).toString(), "0");

    // Away and back again: the saved values return.
    bar->buttonClicked (&bar->nextButton);
    runQueuedCallbacks();
    ASSERT_FLOAT_EQ (threshold(), -3.0f);
    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();

    EXPECT_FLOAT_EQ (threshold(), -7.0f);
    EXPECT_FLOAT_EQ (ratio->getValue(), savedRatio);
}

TEST_F (PresetBarTest, SaveAfterANewFileAppearedStillWritesTheShownPreset)
{
    makeBar();
    runQueuedCallbacks();
    bar->buttonClicked (&bar->nextButton); // "a", entry 1 of the scan
    runQueuedCallbacks();

    // Sorts before "a": in a fresh listing entry 1 is now this file.
    writePreset ("0first", -30.0f);
    const auto before = bytesOf ("0first");

    setThreshold (-11.0f);
    bar->buttonClicked (&bar->saveButton);

    EXPECT_EQ (bytesOf ("0first"), before);
    auto xml = StateBlob::readFile (folder.getChildFile ("a.Vorexpreset"));
    ASSERT_NE (xml, nullptr);
    bool found = false;
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == PluginProcessor::paramThreshold)
            found = juce::approximatelyEqual ((float) child->getDoubleAttribute ("value"), -11.0f);
    EXPECT_TRUE (found);
}

TEST_F (PresetBarTest, SaveWithNothingSelectedAsksForAFile)
{
    makeBar();
    runQueuedCallbacks();
    bar->presetBox.setText ("Empty", juce::dontSendNotification);
    ASSERT_EQ (bar->presetBox.getSelectedItemIndex(), -1);

    nextChoice = folder.getChildFile ("fresh");
    bar->buttonClicked (&bar->saveButton);

    EXPECT_EQ (choosersOpened, 1);
    EXPECT_TRUE (folder.getChildFile ("fresh.Vorexpreset").existsAsFile());
}

TEST (PresetBarNames, TypedNamesBecomeFileNamesInsideTheFolder)
{
    struct Case
    {
        const char* typed;
        const char* fileName; // empty when refused
    };
    const Case cases[] = {
        { "plain", "plain.Vorexpreset" },
        { "with.Vorexpreset", "with.Vorexpreset" },
        { "lower.vorexpreset", "lower.Vorexpreset" },
        { "two words", "two words.Vorexpreset" },
        { "v1.2", "v1.2.Vorexpreset" },
        { ".hidden", "" },
        { ".", "" },
        { "..", "" },
        { "../x", "" },
        { "a/b", "" },
        { "a\\b", "" },
        { "", "" },
        { "   ", "" },
        { ".Vorexpreset", "" },
    };

    for (const auto& c : cases)
    {
        const auto result = PresetManagerGui::makePresetFileName (c.typed);
        EXPECT_EQ (result.fileName, juce::String (c.fileName)) << "typed: '" << c.typed << "'";
        EXPECT_EQ (result.problem.isEmpty(), result.fileName.isNotEmpty()) << "typed: '" << c.typed << "'";
    }
}

TEST_F (PresetBarTest, SaveAsWritesListsSelectsAndLoadsTheNewPreset)
{
    makeBar();
    runQueuedCallbacks();
    changeParameter (-13.0f);
    ASSERT_TRUE (redDotState());
    LoadCounter counter (processor->apvts.state);

    nextChoice = folder.getChildFile ("Ab"); // no extension typed
    bar->buttonClicked (&bar->saveAsButton);
    runQueuedCallbacks();

    EXPECT_TRUE (messages.empty());
    EXPECT_TRUE (questions.empty());
    const auto file = folder.getChildFile ("Ab.Vorexpreset");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (bar->presetBox.getNumItems(), 4);
    EXPECT_EQ (bar->presetBox.getItemText (2), "Ab"); // Default, a, Ab, b
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_EQ (bar->presetBox.getText(), "Ab");
    EXPECT_EQ (bar->presetFiles[2], file);
    EXPECT_EQ (storedIndex(), 2);
    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (threshold(), -13.0f);
    EXPECT_FALSE (redDotState());
    EXPECT_FALSE (processor->isModified());
    EXPECT_TRUE (processor->infoDumpPending.load());
}

TEST_F (PresetBarTest, SaveAsRefusesNamesThatWouldLeaveTheFolderOrHide)
{
    makeBar();
    runQueuedCallbacks();
    const auto listed = folder.findChildFiles (juce::File::findFiles, false).size();

    for (auto* name : { ".hidden", ".Vorexpreset" })
    {
        messages.clear();
        nextChoice = folder.getChildFile (name);
        bar->buttonClicked (&bar->saveAsButton);

        ASSERT_EQ (messages.size(), 1u) << name;
        EXPECT_TRUE (messages[0].message.isNotEmpty()) << name;
    }

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), listed);
    EXPECT_EQ (bar->presetBox.getNumItems(), 3);
}

TEST_F (PresetBarTest, SaveAsElsewhereNeverLoadsANamesakeFromTheFolder)
{
    makeBar();
    runQueuedCallbacks();
    userOpensMenu();
    changeParameter (-17.0f);
    const auto folderA = bytesOf ("a");
    LoadCounter counter (processor->apvts.state);

    const auto elsewhere = vorex::test::makeTempFolder ("elsewhere");
    nextChoice = elsewhere.getChildFile ("a.Vorexpreset");
    bar->buttonClicked (&bar->saveAsButton);
    runQueuedCallbacks();

    EXPECT_TRUE (elsewhere.getChildFile ("a.Vorexpreset").existsAsFile());
    EXPECT_EQ (storedValue (elsewhere.getChildFile ("a.Vorexpreset"), Globals::pPresetName).toString(), "a");
    EXPECT_EQ (bytesOf ("a"), folderA);

    // The state is still the preset it was, not the folder's namesake.
    auto nameEntry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
    EXPECT_EQ (nameEntry.getProperty ("value").toString(), "Default");
    EXPECT_EQ (counter.loads, 0);
    EXPECT_FLOAT_EQ (threshold(), -17.0f);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    EXPECT_FALSE (redDotState());
}

TEST_F (PresetBarTest, SaveAsOverAnExistingPresetAsksFirst)
{
    makeBar();
    runQueuedCallbacks();
    changeParameter (-19.0f);
    const auto original = bytesOf ("b");
    nextChoice = folder.getChildFile ("b.Vorexpreset");

    confirmAnswer = false;
    bar->buttonClicked (&bar->saveAsButton);
    ASSERT_EQ (questions.size(), 1u);
    EXPECT_TRUE (questions[0].message.contains ("\"b\""));
    EXPECT_EQ (bytesOf ("b"), original);
    EXPECT_TRUE (redDotState());

    confirmAnswer = true;
    bar->buttonClicked (&bar->saveAsButton);
    runQueuedCallbacks();
    EXPECT_EQ (questions.size(), 2u);
    EXPECT_NE (bytesOf ("b"), original);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_FLOAT_EQ (threshold(), -19.0f);
    EXPECT_FALSE (redDotState());
}

TEST_F (PresetBarTest, AFailedWriteShowsTheErrorAndKeepsTheRedDot)
{
    makeBar();
    runQueuedCallbacks();
    bar->buttonClicked (&bar->nextButton); // "a"
    runQueuedCallbacks();
    bar->presetChanged = 0;
    changeParameter (-23.0f);
    ASSERT_TRUE (redDotState());

    // The shown file has become a folder: it cannot be written.
    const auto a = folder.getChildFile ("a.Vorexpreset");
    ASSERT_TRUE (a.deleteFile());
    ASSERT_TRUE (a.createDirectory());

    bar->buttonClicked (&bar->saveButton);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Error whilst saving");
    EXPECT_EQ (messages[0].message, "Couldn't write to the specified file!");
    EXPECT_TRUE (redDotState());
    EXPECT_EQ (bar->presetChanged, 0);
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    // Save as below a plain file: no folder can be made there.
    const auto plainFile = documents.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    nextChoice = plainFile.getChildFile ("new");
    bar->buttonClicked (&bar->saveAsButton);
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[1].title, "Error whilst saving");
    EXPECT_TRUE (redDotState());
    EXPECT_EQ (bar->presetBox.getNumItems(), 3);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 2);
}

TEST_F (PresetBarTest, AFailedSaveKeepsTheStoredPresetName)
{
    loadIntoProcessor ("b");
    makeBar();
    runQueuedCallbacks();

    const auto plainFile = documents.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    nextChoice = plainFile.getChildFile ("other");
    bar->buttonClicked (&bar->saveAsButton);

    ASSERT_EQ (messages.size(), 1u);
    auto entry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
    EXPECT_EQ (entry.getProperty ("value").toString(), "b");
}

TEST_F (PresetBarTest, TheRedDotShowsChangesSinceTheLastLoadOrSave)
{
    makeBar();
    runQueuedCallbacks();
    const auto clean = dotPixel();
    ASSERT_NE (clean, juce::Colours::red);

    changeParameter (-5.0f);
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    bar->buttonClicked (&bar->nextButton); // loads "a"
    runQueuedCallbacks();
    bar->timerCallback (0);
    EXPECT_NE (dotPixel(), juce::Colours::red);

    changeParameter (-6.0f);
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    bar->buttonClicked (&bar->saveButton);
    bar->timerCallback (0);
    EXPECT_NE (dotPixel(), juce::Colours::red);
    processor->timerCallback (0); // nothing changed since the save
    EXPECT_NE (dotPixel(), juce::Colours::red);
}

TEST_F (PresetBarTest, TheDotRepaintsWhenTheStoredMarkerChangesAndOnlyThen)
{
    makeBar();
    runQueuedCallbacks();
    bar->timerCallback (0);
    auto repaints = laftest::countRepaints (*bar);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int ticks, expectedRepaints;
    };

    const Step steps[] = {
        { "nothing changed", [] {}, 5, 0 },
        { "a change is recorded", [this] { setThreshold (-5.0f); processor->timerCallback (0); }, 1, 1 },
        { "it stays marked", [] {}, 5, 0 },
        { "a further change while marked", [this] { setThreshold (-6.0f); processor->timerCallback (0); }, 5, 0 },
        { "saved", [this] { bar->buttonClicked (&bar->saveButton); }, 1, 1 },
        { "it stays clean", [this] { processor->timerCallback (0); }, 5, 0 },
    };

    for (const auto& step : steps)
    {
        step.act();
        *repaints = 0;
        for (int i = 0; i < step.ticks; ++i)
            bar->timerCallback (0);
        EXPECT_EQ (*repaints, step.expectedRepaints) << step.what;
    }
}

TEST_F (PresetBarTest, LayoutScalesTheDesignToTheBarsSize)
{
    makeBar();
    bar->setSize (630, 38);

    EXPECT_EQ (bar->saveButton.getBounds(), juce::Rectangle<int> (0, 0, 56, 38));
    EXPECT_EQ (bar->previousButton.getBounds(), juce::Rectangle<int> (60, 0, 26, 38));
    EXPECT_EQ (bar->presetBox.getBounds(), juce::Rectangle<int> (90, 0, 450, 38));
    EXPECT_EQ (bar->nextButton.getBounds(), juce::Rectangle<int> (544, 0, 26, 38));
    EXPECT_EQ (bar->saveAsButton.getBounds(), juce::Rectangle<int> (574, 0, 56, 38));
    EXPECT_FLOAT_EQ (bar->saveButtonLAF.imageWidth, 56.0f);
    EXPECT_FLOAT_EQ (bar->saveButtonLAF.imageCentreY, 19.0f);
    EXPECT_EQ (bar->saveButtonLAF.releaseDelayMs, 100);
}

TEST_F (PresetBarTest, AMenuActionAfterTheBarIsGoneDoesNothing)
{
    makeBar();
    runQueuedCallbacks();
    std::function<void()> action;
    for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu()); it.next();)
        if (it.getItem().action != nullptr)
            action = it.getItem().action;
    ASSERT_NE (action, nullptr);

    bar.reset();
    LoadCounter counter (processor->apvts.state);
    action();
    EXPECT_EQ (counter.loads, 0);
}

//==============================================================================
// With the framework's own boxes: a box still open when the bar goes is closed
// with it, and an unanswered question saves nothing.
TEST_F (PresetBarTest, BoxesStillOpenCloseWithTheBar)
{
    auto* modal = juce::ModalComponentManager::getInstance();
    const int modalBefore = modal->getNumModalComponents();

    bar = std::make_unique<PresetManagerGui> (*processor); // the default dialogs
    bar->setSize (630, 38);
    runQueuedCallbacks();

    // A failed save shows its message.
    bar->buttonClicked (&bar->nextButton); // "a"
    runQueuedCallbacks();
    const auto a = folder.getChildFile ("a.Vorexpreset");
    ASSERT_TRUE (a.deleteFile());
    ASSERT_TRUE (a.createDirectory());
    bar->buttonClicked (&bar->saveButton);

    // Saving over "b" asks first.
    const auto b = folder.getChildFile ("b.Vorexpreset");
    const auto bBefore = b.loadFileAsString();
    bar->chooseFileToSave = [&] (std::function<void (const juce::File&)> onChosen) { onChosen (b); };
    bar->buttonClicked (&bar->saveAsButton);

    const auto open = bar->getOpenDialogs();
    ASSERT_EQ (open.size(), 2);
    EXPECT_EQ (open[0]->getName(), "Error whilst saving");
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore + 2);

    juce::Component::SafePointer<juce::AlertWindow> message (open[0]), question (open[1]);
    bar.reset();
    runQueuedCallbacks();

    EXPECT_EQ (message.getComponent(), nullptr);
    EXPECT_EQ (question.getComponent(), nullptr);
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore);
    EXPECT_EQ (b.loadFileAsString(), bBefore) << "an unanswered question saves nothing";
}

//==============================================================================
// A project reopened after the preset folder changed: the stored name decides
// which preset the bar shows, the stored index only when there is no name.
class PresetRecallTest : public PresetBarTest
{
protected:
    // The state the host keeps with a project in which `name` was loaded and
    // then edited (threshold -9), without its stored name when `withName` is
    // false, as projects of older versions are.
    juce::MemoryBlock projectWith (const juce::String& name, bool withName = true)
    {
        loadIntoProcessor (name);
        setThreshold (-9.0f);

        if (! withName)
        {
            auto entry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
            processor->apvts.state.removeChild (entry, nullptr);
        }

        juce::MemoryBlock project;
        processor->getStateInformation (project);
        return project;
    }

    // The host reopens the project in a new instance and opens its window;
    // returns what the bar shows at once, before its queued changes run.
    juce::String reopen (const juce::MemoryBlock& project)
    {
        bar.reset();
        runQueuedCallbacks();
        processor = std::make_unique<PluginProcessor>();
        processor->setStateInformation (project.getData(), (int) project.getSize());
        makeBar();
        const auto shownAtOnce = bar->presetBox.getText();
        runQueuedCallbacks();
        return shownAtOnce;
    }

    void renamePreset (const juce::String& from, const juce::String& to)
    {
        ASSERT_TRUE (folder.getChildFile (from + Globals::PresetExtention)
                         .moveFileTo (folder.getChildFile (to + Globals::PresetExtention)));
    }

    void removePreset (const juce::String& name)
    {
        ASSERT_TRUE (folder.getChildFile (name + Globals::PresetExtention).deleteFile());
    }

    // A case of a table starts from an empty folder, a new processor and no
    // messages, as a test of its own would.
    void startAfresh()
    {
        TearDown();
        ASSERT_TRUE (folder.deleteRecursively());
        SetUp();
        messages.clear();
        choosersOpened = 0;
    }
};

TEST_F (PresetRecallTest, TheStoredNameDecidesWhichPresetAReopenedProjectShows)
{
    struct Case
    {
        const char* what;
        const char* savedWith;
        bool withName;
        std::function<void()> changeFolder;
        const char* shown;    // empty: nothing selected
        int storedIndex;      // afterwards
        const char* mustStay; // a preset that Save must not touch
    };

    const Case cases[] = {
        { "a preset added before it", "b", true, [this] { writePreset ("0first", -30.0f); }, "b", 3, "a" },
        { "a preset before it removed", "b", true, [this] { removePreset ("a"); }, "b", 1, "Default" },
        { "the preset itself removed", "a", true, [this] { removePreset ("a"); }, "", 1, "b" },
        { "the preset renamed", "a", true, [this] { renamePreset ("a", "c"); }, "", 1, "b" },
        { "nothing changed", "b", true, [] {}, "b", 2, "a" },
        { "an old project without a name", "b", false, [this] { writePreset ("0first", -30.0f); }, "a", 2, "b" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NO_FATAL_FAILURE (startAfresh());

        const auto project = projectWith (c.savedWith, c.withName);
        c.changeFolder();
        const auto shownAtOnce = reopen (project);

        const auto shown = juce::String (c.shown);
        EXPECT_EQ (shownAtOnce, shown);
        EXPECT_EQ (bar->presetBox.getText(), shown);
        EXPECT_EQ (bar->presetBox.getSelectedId(), shown.isEmpty() ? 0 : bar->presetFiles.indexOf (folder.getChildFile (shown + Globals::PresetExtention)) + 1);
        EXPECT_EQ (storedIndex(), c.storedIndex);
        EXPECT_FLOAT_EQ (threshold(), -9.0f) << "the project's own state stays; nothing is loaded";

        // The index is still written with the project.
        juce::MemoryBlock saved;
        processor->getStateInformation (saved);
        auto xml = StateBlob::toXml (saved.getData(), (int) saved.getSize());
        ASSERT_NE (xml, nullptr);
        bool hasIndex = false;
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == Globals::pPresetIndex)
                hasIndex = child->getIntAttribute ("value") == c.storedIndex;
        EXPECT_TRUE (hasIndex);

        // Save writes the shown preset, or asks for a file when none is shown.
        const auto other = bytesOf (c.mustStay);
        nextChoice = folder.getChildFile ("chosen");
        bar->buttonClicked (&bar->saveButton);
        EXPECT_EQ (bytesOf (c.mustStay), other);
        EXPECT_TRUE (messages.empty());

        if (shown.isEmpty())
        {
            EXPECT_EQ (choosersOpened, 1) << "save acts as save as";
            EXPECT_TRUE (folder.getChildFile ("chosen.Vorexpreset").existsAsFile());
        }
        else
        {
            EXPECT_EQ (choosersOpened, 0);
            auto written = StateBlob::readFile (folder.getChildFile (shown + Globals::PresetExtention));
            ASSERT_NE (written, nullptr);
            auto* param = written->getChildByAttribute ("id", PluginProcessor::paramThreshold);
            ASSERT_NE (param, nullptr);
            EXPECT_FLOAT_EQ ((float) param->getDoubleAttribute ("value"), -9.0f);
        }
    }
}

TEST_F (PresetBarTest, SaveAsStoresTheNewNameAndIndexInTheNewFileAndStepsFromIt)
{
    struct Case
    {
        const char* what;
        bool defaultWithoutIndex; // as the processor creates it in an empty folder
        std::function<void()> showStart;
        bool stepNext;
        const char* steppedTo;
        float steppedThreshold;
    };

    const Case cases[] = {
        { "from a, then next", false, [this] { bar->buttonClicked (&bar->nextButton); }, true, "b", -3.0f },
        { "from the Default preset without a stored index, then previous", true,
          [this] { bar->buttonClicked (&bar->nextButton); runQueuedCallbacks(); bar->buttonClicked (&bar->previousButton); },
          false, "a", -2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TearDown();
        ASSERT_TRUE (folder.deleteRecursively());
        writePreset ("a", -2.0f);
        writePreset ("b", -3.0f);
        if (c.defaultWithoutIndex)
            ASSERT_TRUE (StateBlob::writeFile (folder.getChildFile ("Default.Vorexpreset"),
                                               StateBlob::fromXml (*juce::parseXML ("<Vorex><PARAM id=\"trshld\" value=\"-1\"/></Vorex>"))));
        else
            writePreset ("Default", -1.0f);
        processor = std::make_unique<PluginProcessor>();
        makeBar();
        runQueuedCallbacks();

        c.showStart();
        runQueuedCallbacks();
        const auto startName = bar->presetBox.getText();
        changeParameter (-13.0f);

        nextChoice = folder.getChildFile ("Ab");
        bar->buttonClicked (&bar->saveAsButton);
        runQueuedCallbacks();

        // Default, a, Ab, b: the new file carries its own name and position.
        const auto file = folder.getChildFile ("Ab.Vorexpreset");
        ASSERT_TRUE (file.existsAsFile());
        EXPECT_EQ (storedValue (file, Globals::pPresetName).toString(), "Ab") << "saved from " << startName;
        EXPECT_EQ (storedValue (file, Globals::pPresetIndex).toString(), "2.0");
        EXPECT_EQ (storedIndex(), 2);
        auto nameEntry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
        EXPECT_EQ (nameEntry.getProperty ("value").toString(), "Ab");
        EXPECT_EQ (bar->presetBox.getText(), "Ab");

        bar->buttonClicked (c.stepNext ? &bar->nextButton : &bar->previousButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), juce::String (c.steppedTo));
        EXPECT_FLOAT_EQ (threshold(), c.steppedThreshold);

        // The new preset is recalled as itself too.
        bar->buttonClicked (c.stepNext ? &bar->previousButton : &bar->nextButton);
        runQueuedCallbacks();
        ASSERT_FLOAT_EQ (threshold(), -13.0f);
        juce::MemoryBlock project;
        processor->getStateInformation (project);
        bar.reset();
        processor = std::make_unique<PluginProcessor>();
        processor->setStateInformation (project.getData(), (int) project.getSize());
        makeBar();
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), "Ab");
    }
}

//==============================================================================
// Presets copied or renamed in the file manager store another preset's name
// (and position): the file the user chooses is still the one loaded, shown,
// saved, stepped from and recalled.
class CopiedPresetTest : public PresetRecallTest
{
protected:
    // A copy of `from`'s file as the file manager makes it, bytes and all,
    // with its own threshold so that a load shows which file was read.
    void copyPreset (const juce::String& from, const juce::String& to, float ownThreshold)
    {
        auto xml = StateBlob::readFile (folder.getChildFile (from + Globals::PresetExtention));
        ASSERT_NE (xml, nullptr);
        auto* param = xml->getChildByAttribute ("id", PluginProcessor::paramThreshold);
        ASSERT_NE (param, nullptr);
        param->setAttribute ("value", ownThreshold);
        ASSERT_TRUE (StateBlob::writeFile (folder.getChildFile (to + Globals::PresetExtention), StateBlob::fromXml (*xml)));
    }

    // What the popup does when the user picks an item.
    void choose (const juce::String& name)
    {
        const int position = bar->presetFiles.indexOf (folder.getChildFile (name + Globals::PresetExtention));
        ASSERT_GE (position, 0) << name << " is not listed";
        userOpensMenu();
        bar->presetBox.setSelectedId (position + 1, juce::sendNotificationAsync);
        runQueuedCallbacks();
    }

    juce::String stateName() const
    {
        return processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName).getProperty ("value").toString();
    }

    static float thresholdIn (const juce::File& file)
    {
        auto xml = StateBlob::readFile (file);
        auto* param = xml != nullptr ? xml->getChildByAttribute ("id", PluginProcessor::paramThreshold) : nullptr;
        return param != nullptr ? (float) param->getDoubleAttribute ("value") : 1.0f;
    }
};

TEST_F (CopiedPresetTest, TheChosenFileIsLoadedShownSavedSteppedFromAndRecalled)
{
    struct Case
    {
        const char* what;
        std::function<void()> beforeTheBarOpens, whileTheBarIsOpen;
        juce::String chosen;
        float loadedThreshold;
        int position;
        juce::String previous; // and its threshold
        float previousThreshold;
        juce::String mustStay; // a preset that Save must leave byte-identical
    };

    const Case cases[] = {
        { "a copy of b", [this] { copyPreset ("b", "c", -4.0f); }, [] {}, "c", -4.0f, 3, "b", -3.0f, "b" },
        { "b beside its copy", [this] { copyPreset ("b", "c", -4.0f); }, [] {}, "b", -3.0f, 2, "a", -2.0f, "c" },
        { "b renamed", [this] { renamePreset ("b", "0b"); }, [] {}, "0b", -3.0f, 1, "Default", -1.0f, "a" },
        { "a renamed to a name after b", [this] { renamePreset ("a", "x"); }, [] {}, "x", -2.0f, 2, "b", -3.0f, "b" },
        { "a listed file replaced by a copy of b", [this] { copyPreset ("a", "c", -5.0f); },
          [this] { copyPreset ("b", "c", -4.0f); }, "c", -4.0f, 3, "b", -3.0f, "b" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NO_FATAL_FAILURE (startAfresh()); // the start stores every preset's name in its file

        c.beforeTheBarOpens();
        makeBar();
        runQueuedCallbacks();
        c.whileTheBarIsOpen();

        const auto chosenFile = folder.getChildFile (c.chosen + Globals::PresetExtention);
        choose (c.chosen);

        // Shown and loaded.
        EXPECT_EQ (bar->presetBox.getText(), c.chosen);
        EXPECT_EQ (bar->presetBox.getSelectedId(), c.position + 1);
        EXPECT_FLOAT_EQ (threshold(), c.loadedThreshold);
        EXPECT_EQ (stateName(), c.chosen);
        EXPECT_EQ (storedIndex(), c.position);

        // Save writes the chosen file, with its own name and position.
        changeParameter (-21.0f);
        const auto other = bytesOf (c.mustStay);
        bar->buttonClicked (&bar->saveButton);
        EXPECT_EQ (choosersOpened, 0);
        EXPECT_TRUE (messages.empty());
        EXPECT_EQ (bytesOf (c.mustStay), other);
        EXPECT_FLOAT_EQ (thresholdIn (chosenFile), -21.0f);
        EXPECT_EQ (storedValue (chosenFile, Globals::pPresetName).toString(), c.chosen);
        EXPECT_EQ (storedValue (chosenFile, Globals::pPresetIndex).toString().getIntValue(), c.position);

        // Previous and next step from the chosen file and back to it.
        bar->buttonClicked (&bar->previousButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), c.previous);
        EXPECT_FLOAT_EQ (threshold(), c.previousThreshold);
        bar->buttonClicked (&bar->nextButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), c.chosen);
        EXPECT_FLOAT_EQ (threshold(), -21.0f);

        // A/B: the chosen preset put aside in the other slot and brought back
        // (as the editor's switch does) is still itself.
        juce::MemoryBlock slot;
        processor->getStateInformation (slot);
        bar->buttonClicked (&bar->previousButton);
        runQueuedCallbacks();
        processor->setStateInformation (slot.getData(), (int) slot.getSize());
        EXPECT_EQ (stateName(), c.chosen);

        // A project saved now reopens on the chosen preset.
        juce::MemoryBlock project;
        processor->getStateInformation (project);
        EXPECT_EQ (reopen (project), c.chosen);
        EXPECT_EQ (bar->presetBox.getText(), c.chosen);
        EXPECT_FLOAT_EQ (threshold(), -21.0f);

        // The rescan of the reopened bar left every file storing its own name.
        for (const auto& file : bar->presetFiles)
            EXPECT_EQ (storedValue (file, Globals::pPresetName).toString(), PresetManager::presetNameOf (file));
    }
}

TEST_F (CopiedPresetTest, ANewInstanceStartsOnTheDefaultFileEvenWhenItIsACopy)
{
    // "Default" replaced by a copy of b, which stores b's name.
    processor.reset();
    copyPreset ("b", "Default", -6.0f);
    processor = std::make_unique<PluginProcessor>();
    EXPECT_FLOAT_EQ (threshold(), -6.0f);
    EXPECT_EQ (stateName(), "Default");

    makeBar();
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getText(), "Default");

    const auto b = bytesOf ("b");
    changeParameter (-22.0f);
    bar->buttonClicked (&bar->saveButton);
    EXPECT_EQ (bytesOf ("b"), b);
    EXPECT_FLOAT_EQ (thresholdIn (folder.getChildFile ("Default.Vorexpreset")), -22.0f);
    EXPECT_EQ (storedValue (folder.getChildFile ("Default.Vorexpreset"), Globals::pPresetName).toString(), "Default");
}

TEST_F (CopiedPresetTest, AChosenFileOfAnotherPlugInNeitherLoadsNorLendsItsName)
{
    // Listed like a preset, but its state is not this plug-in's.
    const auto foreign = folder.getChildFile ("Foreign.Vorexpreset");
    ASSERT_TRUE (StateBlob::writeFile (foreign, StateBlob::fromXml (*juce::parseXML (
        "<Other><PARAM id=\"trshld\" value=\"-8\"/><EXTRA id=\"cw_k27_presetname\" value=\"b\"/></Other>"))));
    const auto foreignBytes = bytesOf ("Foreign");

    makeBar();
    runQueuedCallbacks();
    bar->buttonClicked (&bar->nextButton); // "a"
    runQueuedCallbacks();
    ASSERT_EQ (bar->presetBox.getText(), "a");

    choose ("Foreign");
    EXPECT_FLOAT_EQ (threshold(), -2.0f);
    EXPECT_EQ (stateName(), "a");
    EXPECT_EQ (bar->presetBox.getText(), "a");

    changeParameter (-24.0f);
    bar->buttonClicked (&bar->saveButton);
    EXPECT_EQ (bytesOf ("Foreign"), foreignBytes);
    EXPECT_FLOAT_EQ (thresholdIn (folder.getChildFile ("a.Vorexpreset")), -24.0f);
}

//==============================================================================
// A listed file the bar cannot load (another plug-in's state, an empty or
// damaged file, or one deleted since the list was read): choosing it or
// stepping onto it loads nothing and keeps the unsaved changes, the red dot
// and the preset they belong to.
class UnloadablePresetTest : public CopiedPresetTest
{
protected:
    // Sorts between "a" and "b".
    juce::File unloadable() const { return folder.getChildFile ("ab" + Globals::PresetExtention); }

    // The first half of a real preset: the right header, broken text.
    juce::MemoryBlock truncatedPreset() const
    {
        const auto whole = bytesOf ("a");
        return juce::MemoryBlock (whole.getData(), whole.getSize() / 2);
    }
};

TEST_F (UnloadablePresetTest, KeepsTheUnsavedSettingsTheRedDotAndTheShownPreset)
{
    enum class Action { choose, next, previous };

    struct Case
    {
        const char* what;
        std::function<void()> makeFile;
        bool removeBeforeTheAction; // gone since the list was read
        const char* start;          // the preset the changes belong to
        Action action;
    };

    auto foreignRoot = [this]
    {
        ASSERT_TRUE (StateBlob::writeFile (unloadable(), StateBlob::fromXml (*juce::parseXML (
            "<Other><PARAM id=\"trshld\" value=\"-8\"/><EXTRA id=\"cw_k27_presetname\" value=\"b\"/></Other>"))));
    };
    auto emptyFile = [this] { ASSERT_TRUE (unloadable().create()); };
    auto garbage = [this] { ASSERT_TRUE (unloadable().replaceWithText ("not a preset at all")); };
    auto truncated = [this] { ASSERT_TRUE (unloadable().replaceWithData (truncatedPreset().getData(), truncatedPreset().getSize())); };
    auto lateRemoved = [this] { writePreset ("ab", -8.0f); };

    const Case cases[] = {
        { "another plug-in's state, chosen", foreignRoot, false, "a", Action::choose },
        { "another plug-in's state, next", foreignRoot, false, "a", Action::next },
        { "another plug-in's state, previous", foreignRoot, false, "b", Action::previous },
        { "an empty file, chosen", emptyFile, false, "b", Action::choose },
        { "an empty file, next", emptyFile, false, "a", Action::next },
        { "text that is no preset, chosen", garbage, false, "a", Action::choose },
        { "text that is no preset, previous", garbage, false, "b", Action::previous },
        { "a truncated preset, chosen", truncated, false, "a", Action::choose },
        { "a truncated preset, next", truncated, false, "a", Action::next },
        { "a preset deleted since, chosen", lateRemoved, true, "a", Action::choose },
        { "a preset deleted since, next", lateRemoved, true, "a", Action::next },
        { "a preset deleted since, previous", lateRemoved, true, "b", Action::previous },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ASSERT_NO_FATAL_FAILURE (startAfresh());

        c.makeFile();
        makeBar();
        runQueuedCallbacks();
        ASSERT_EQ (bar->presetFiles.indexOf (unloadable()), 2) << "listed between a and b";

        choose (c.start);
        const int startId = bar->presetBox.getSelectedId();
        const int startIndex = storedIndex();
        ASSERT_EQ (bar->presetBox.getText(), c.start);
        ASSERT_EQ (stateName(), c.start);
        bar->presetChanged = 0;

        changeParameter (-15.0f);
        ASSERT_TRUE (redDotState());
        ASSERT_EQ (dotPixel(), juce::Colours::red);

        if (c.removeBeforeTheAction)
        {
            ASSERT_TRUE (unloadable().deleteFile());
        }
        const auto startBytes = bytesOf (c.start);
        juce::MemoryBlock unloadableBytes;
        unloadable().loadFileAsData (unloadableBytes);
        LoadCounter counter (processor->apvts.state);

        switch (c.action)
        {
            case Action::choose:   choose ("ab"); break;
            case Action::next:     bar->buttonClicked (&bar->nextButton); break;
            case Action::previous: bar->buttonClicked (&bar->previousButton); break;
        }
        runQueuedCallbacks();
        processor->timerCallback (0);
        bar->timerCallback (0);

        // Nothing loaded, the changes and their marker kept.
        EXPECT_EQ (counter.loads, 0);
        EXPECT_FLOAT_EQ (threshold(), -15.0f);
        EXPECT_TRUE (redDotState());
        EXPECT_EQ (dotPixel(), juce::Colours::red);
        EXPECT_EQ (bar->presetChanged, 0);

        // Still the preset the changes belong to, in the state and the box.
        EXPECT_EQ (stateName(), c.start);
        EXPECT_EQ (storedIndex(), startIndex);
        EXPECT_EQ (bar->presetBox.getSelectedId(), startId);
        EXPECT_EQ (bar->presetBox.getText(), c.start);

        // No file touched, nothing said.
        EXPECT_EQ (bytesOf (c.start), startBytes);
        juce::MemoryBlock after;
        unloadable().loadFileAsData (after);
        EXPECT_EQ (after, unloadableBytes);
        EXPECT_EQ (unloadable().exists(), ! c.removeBeforeTheAction);
        EXPECT_TRUE (messages.empty());

        // Save writes the changes into that preset.
        bar->buttonClicked (&bar->saveButton);
        EXPECT_EQ (choosersOpened, 0);
        EXPECT_FLOAT_EQ (thresholdIn (folder.getChildFile (juce::String (c.start) + Globals::PresetExtention)), -15.0f);
        after.reset();
        unloadable().loadFileAsData (after);
        EXPECT_EQ (after, unloadableBytes);
    }
}

TEST_F (UnloadablePresetTest, TheArrowsStopAtItAndEverythingElseStillLoads)
{
    ASSERT_TRUE (unloadable().replaceWithText ("not a preset at all"));
    makeBar();
    runQueuedCallbacks();
    choose ("a");
    changeParameter (-15.0f);

    // As often as it is pressed, the arrow stays on "a".
    for (int i = 0; i < 3; ++i)
    {
        bar->buttonClicked (&bar->nextButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), "a") << "press " << i;
        EXPECT_FLOAT_EQ (threshold(), -15.0f) << "press " << i;
    }

    // The presets around it still load, chosen or stepped to.
    choose ("b");
    EXPECT_EQ (bar->presetBox.getText(), "b");
    EXPECT_FLOAT_EQ (threshold(), -3.0f);
    EXPECT_FALSE (redDotState());
    EXPECT_EQ (storedIndex(), 3);

    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getText(), "b");
    EXPECT_FLOAT_EQ (threshold(), -3.0f);

    choose ("Default");
    bar->buttonClicked (&bar->nextButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getText(), "a");
    EXPECT_FLOAT_EQ (threshold(), -2.0f);
    EXPECT_EQ (storedIndex(), 1);
}

TEST_F (UnloadablePresetTest, WithNoPresetShownTheBoxShowsNoneAgain)
{
    writePreset ("ab", -8.0f);
    makeBar();
    runQueuedCallbacks();
    choose ("a");
    changeParameter (-15.0f);

    // "a" deleted and the window reopened: no preset is shown.
    ASSERT_TRUE (folder.getChildFile ("a.Vorexpreset").deleteFile());
    bar.reset();
    makeBar();
    runQueuedCallbacks();
    ASSERT_EQ (bar->presetBox.getSelectedId(), 0);
    const int index = storedIndex();

    ASSERT_TRUE (unloadable().replaceWithText ("not a preset at all"));
    choose ("ab");
    processor->timerCallback (0);

    EXPECT_EQ (bar->presetBox.getSelectedId(), 0);
    EXPECT_EQ (bar->presetBox.getText(), juce::String());
    EXPECT_FLOAT_EQ (threshold(), -15.0f);
    EXPECT_TRUE (redDotState());
    EXPECT_EQ (stateName(), "a");
    EXPECT_EQ (storedIndex(), index);
}
