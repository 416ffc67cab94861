// A reopened project, a copied or renamed preset file and a file that
// cannot be loaded: what the preset bar shows, loads and saves.

#include "PresetBarFixture.h"

using namespace presetbartest;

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
