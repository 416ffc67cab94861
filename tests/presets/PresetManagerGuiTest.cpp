/*
 * Drives the preset bar against a processor and a preset folder, and checks what each user action
 * changes: the box's items and selection, the processor's parameters and stored preset index, the
 * files on disk, the red dot and the dialogs. Each test builds the bar with makeBar and then calls
 * runQueuedCallbacks, so that queued work such as the list scan and loads after a selection has
 * finished before anything is asserted. Box item IDs are the list index plus one: Default, a and b
 * are IDs 1 to 3 and stored indices 0 to 2. A bar from makeBar reports its boxes into messages and
 * questions and takes its save target from nextChoice, while the last tests build it directly to
 * get the framework's own boxes.
 */
#include "PresetBarFixture.h"

using namespace presetbartest;

//==============================================================================
TEST_F (PresetBarTest, ListsThePresetsAndSelectsTheStoredIndex)
{
    // Loading "b" first stores index 2, so the bar must start on that stored position and not on
    // Default.
    loadIntoProcessor ("b");
    ASSERT_EQ (storedIndex(), 2);

    makeBar();
    // The box is filled by queued work, so without this call it would still be empty.
    runQueuedCallbacks();

    ASSERT_EQ (bar->presetBox.getNumItems(), 3);
    EXPECT_EQ (bar->presetBox.getItemText (0), "Default");
    EXPECT_EQ (bar->presetBox.getItemText (1), "a");
    EXPECT_EQ (bar->presetBox.getItemText (2), "b");
    // The selected ID is one more than the stored index, so index 2 becomes ID 3.
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_EQ (bar->presetBox.getText(), "b");
    // The threshold of -3 comes from the loaded "b" preset.
    EXPECT_FLOAT_EQ (threshold(), -3.0f);
}

TEST_F (PresetBarTest, AChangeOfTheBoxLoadsOnlyAfterTheUserHasOpenedTheMenu)
{
    makeBar();
    runQueuedCallbacks();
    // With nothing loaded, the bar shows Default at ID 1.
    ASSERT_EQ (bar->presetBox.getSelectedId(), 1);
    // The counter watches the processor's state tree from this point, so loads that happened
    // earlier are not counted.
    LoadCounter counter (processor->apvts.state);

    // Before the menu has been opened, a selection made by code loads nothing: the threshold keeps
    // Default's -1 and presetChanged stays 0, while the stored index reads 1, matching ID 2.
    bar->presetBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (counter.loads, 0);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
    EXPECT_EQ (storedIndex(), 1);
    EXPECT_EQ (bar->presetChanged, 0);

    // Opening the menu is what marks the next change as the user's, and changedByUser counts it.
    userOpensMenu();
    ASSERT_EQ (bar->presetBoxLAF.changedByUser, 1);

    // Only now does a change load "b", exactly once, and only after the queued callback has run.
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
    // Moving the threshold away from Default's -1 makes a reload show up.
    setThreshold (-20.0f);
    LoadCounter counter (processor->apvts.state);

    // What the menu does when the shown item is picked again: run its action.
    std::function<void()> action;
    // Only the selected item may carry an action; every other item must have a null action.
    for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu()); it.next();)
    {
        if (it.getItem().itemID == bar->presetBox.getSelectedId())
            action = it.getItem().action;
        else
            EXPECT_EQ (it.getItem().action, nullptr) << it.getItem().text;
    }
    ASSERT_NE (action, nullptr);

    // Calling the kept action stands for picking the shown item again, which changes no selection;
    // it reloads Default, so the threshold returns to -1.
    action();
    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
}

TEST_F (PresetBarTest, PreviousAndNextStepOnceAndStopAtBothEnds)
{
    makeBar();
    runQueuedCallbacks();
    LoadCounter counter (processor->apvts.state);

    // Previous on the first item does nothing: no load, the ID stays 1, and a button does not set
    // the user flag.
    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    EXPECT_EQ (counter.loads, 0);
    EXPECT_EQ (bar->presetBoxLAF.changedByUser, 0);

    // Three clicks on next from Default reach a, then b, then b again at the end, where no step
    // happens, so the load count stays at 2.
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
        // After each step, the stored index is the ID minus one.
        EXPECT_EQ (storedIndex(), expectedIds[i] - 1) << "next #" << i;
    }

    // Two clicks on previous before the callbacks run still end on Default, and each click loads
    // once: 2 + 2 = 4.
    bar->buttonClicked (&bar->previousButton);
    bar->buttonClicked (&bar->previousButton);
    runQueuedCallbacks();
    EXPECT_EQ (bar->presetBox.getSelectedId(), 1);
    EXPECT_FLOAT_EQ (threshold(), -1.0f);
    EXPECT_EQ (counter.loads, 4);

    // Back on the first item, previous loads nothing more.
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
    // The ratio is changed too, so the saved file must carry more than one parameter.
    auto* ratio = processor->apvts.getParameter (PluginProcessor::paramRatio);
    ratio->setValueNotifyingHost (0.6f);
    // The saved ratio is compared with what the parameter reports after it was set, not with the
    // 0.6 that was passed in.
    const auto savedRatio = ratio->getValue();

    // Save writes the shown preset's file without opening any box, and presetChanged counts one
    // change.
    bar->buttonClicked (&bar->saveButton);
    EXPECT_TRUE (messages.empty());
    EXPECT_EQ (bar->presetChanged, 1);
    // The written file stores its own name and a red-dot entry of "0".
    EXPECT_EQ (storedValue (folder.getChildFile ("a.Vorexpreset"), Globals::pPresetName).toString(), "a");
    EXPECT_EQ (storedValue (folder.getChildFile ("a.Vorexpreset"), Globals::pRedDotState).toString(), "0");

    // Away and back again: the saved values return.
    bar->buttonClicked (&bar->nextButton);
    // Stepping to b at -3 and back to a must reload a from disk, which brings back -7 and the
    // saved ratio.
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
    // A snapshot of the new file, used to prove that Save leaves it alone.
    const auto before = bytesOf ("0first");

    setThreshold (-11.0f);
    // Save must write the file recorded for the shown item, not whatever a fresh listing would put
    // at entry 1: "0first" stays byte-identical and a gets -11.
    bar->buttonClicked (&bar->saveButton);

    EXPECT_EQ (bytesOf ("0first"), before);
    auto xml = StateBlob::readFile (folder.getChildFile ("a.Vorexpreset"));
    ASSERT_NE (xml, nullptr);
    bool found = false;
    // Looks for the threshold entry by its id attribute in the saved XML.
    for (auto* child : xml->getChildIterator())
        if (child->getStringAttribute ("id") == PluginProcessor::paramThreshold)
            found = juce::approximatelyEqual ((float) child->getDoubleAttribute ("value"), -11.0f);
    EXPECT_TRUE (found);
}

TEST_F (PresetBarTest, SaveWithNothingSelectedAsksForAFile)
{
    makeBar();
    runQueuedCallbacks();
    // Text that matches no item leaves no selection, which is index -1.
    bar->presetBox.setText ("Empty", juce::dontSendNotification);
    ASSERT_EQ (bar->presetBox.getSelectedItemIndex(), -1);

    nextChoice = folder.getChildFile ("fresh");
    // With no shown file, Save falls back to the chooser, which returns nextChoice; the ending is
    // added to "fresh".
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
    // Each typed name either becomes a file in the folder, always spelled with ".Vorexpreset", or
    // is refused. Names that start with a dot, that contain a slash or backslash, that are blank
    // or that are just the ending are refused.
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
        // A refused name has a problem text and an empty file name, and an accepted one has the
        // reverse.
        EXPECT_EQ (result.problem.isEmpty(), result.fileName.isNotEmpty()) << "typed: '" << c.typed << "'";
    }
}

TEST_F (PresetBarTest, SaveAsWritesListsSelectsAndLoadsTheNewPreset)
{
    makeBar();
    runQueuedCallbacks();
    // The red dot is set before Save as, so that clearing it can be checked.
    changeParameter (-13.0f);
    ASSERT_TRUE (redDotState());
    LoadCounter counter (processor->apvts.state);

    nextChoice = folder.getChildFile ("Ab"); // no extension typed
    bar->buttonClicked (&bar->saveAsButton);
    // The new file sorts between a and b, which gives it index 2 and ID 3.
    runQueuedCallbacks();

    EXPECT_TRUE (messages.empty());
    EXPECT_TRUE (questions.empty());
    const auto file = folder.getChildFile ("Ab.Vorexpreset");
    ASSERT_TRUE (file.existsAsFile());
    ASSERT_EQ (bar->presetBox.getNumItems(), 4);
    EXPECT_EQ (bar->presetBox.getItemText (2), "Ab"); // Default, a, Ab, b
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_EQ (bar->presetBox.getText(), "Ab");
    // presetFiles runs parallel to the box items, so entry 2 is the new file.
    EXPECT_EQ (bar->presetFiles[2], file);
    EXPECT_EQ (storedIndex(), 2);
    // There is exactly one load, of the new file holding the -13 just saved, and afterwards the
    // dot is clear and the processor is no longer marked as modified.
    EXPECT_EQ (counter.loads, 1);
    EXPECT_FLOAT_EQ (threshold(), -13.0f);
    EXPECT_FALSE (redDotState());
    EXPECT_FALSE (processor->isModified());
    // Save as also leaves the processor's infoDumpPending flag set.
    EXPECT_TRUE (processor->infoDumpPending.load());
}

TEST_F (PresetBarTest, SaveAsRefusesNamesThatWouldLeaveTheFolderOrHide)
{
    makeBar();
    runQueuedCallbacks();
    // Files are counted first, to prove that the refused names write nothing.
    const auto listed = folder.findChildFiles (juce::File::findFiles, false).size();

    // Each of these names would give a hidden file, so each one shows one message, writes nothing
    // and adds nothing to the box.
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
    // The folder's own "a" is kept as a snapshot, since the chosen file elsewhere has the same
    // name.
    const auto folderA = bytesOf ("a");
    LoadCounter counter (processor->apvts.state);

    // The target is a file named like a listed preset but outside the preset folder.
    const auto elsewhere = vorex::test::makeTempFolder ("elsewhere");
    nextChoice = elsewhere.getChildFile ("a.Vorexpreset");
    bar->buttonClicked (&bar->saveAsButton);
    runQueuedCallbacks();

    EXPECT_TRUE (elsewhere.getChildFile ("a.Vorexpreset").existsAsFile());
    EXPECT_EQ (storedValue (elsewhere.getChildFile ("a.Vorexpreset"), Globals::pPresetName).toString(), "a");
    // The folder's "a" keeps its bytes.
    EXPECT_EQ (bytesOf ("a"), folderA);

    // The state is still the preset it was, not the folder's namesake.
    auto nameEntry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
    // The state keeps Default's name and nothing is loaded: the threshold stays -17 and the
    // selection stays on ID 1, yet the red dot clears after the write.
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

    // Declining the replace question leaves b's bytes and the red dot as they were.
    confirmAnswer = false;
    bar->buttonClicked (&bar->saveAsButton);
    ASSERT_EQ (questions.size(), 1u);
    // The question names the preset in quotes.
    EXPECT_TRUE (questions[0].message.contains ("\"b\""));
    EXPECT_EQ (bytesOf ("b"), original);
    EXPECT_TRUE (redDotState());

    // Accepting writes b, selects it (ID 3) and keeps -19, which the dot now shows as saved.
    confirmAnswer = true;
    bar->buttonClicked (&bar->saveAsButton);
    runQueuedCallbacks();
    // Each of the two clicks asked exactly once.
    EXPECT_EQ (questions.size(), 2u);
    EXPECT_NE (bytesOf ("b"), original);
    EXPECT_EQ (bar->presetBox.getSelectedId(), 3);
    EXPECT_FLOAT_EQ (threshold(), -19.0f);
    EXPECT_FALSE (redDotState());
}

TEST_F (PresetBarTest, SaveAsWritesItsOwnEndingBesideANamesakeWithTheEndingInAnotherCase)
{
    // The list matches the ending in any case, but file names on this system
    // are case-sensitive: the file Save as writes is another one.
    struct Case
    {
        const char* typed;
        bool namesakeHasAnIndex; // as the plug-in saves it; the list's scan updates it
    };
    // The namesake is tested with and without a stored index, and the name is typed both without
    // an ending and with an ending in another case; every case must write "Loud.Vorexpreset".
    const Case cases[] = {
        { "Loud", false },
        { "Loud", true },
        { "Loud.VOREXPRESET", false },
        { "Loud.vorexpreset", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + (c.namesakeHasAnIndex ? ", namesake with an index" : ""));
        // Each case starts again from a fresh folder of Default, a and b, with a new bar.
        TearDown();
        ASSERT_TRUE (folder.deleteRecursively());
        SetUp();
        messages.clear();
        questions.clear();

        // The namesake's ending is all upper case, yet the list still shows it, sorted after
        // Default, a and b.
        const auto loud = folder.getChildFile ("Loud.VOREXPRESET");
        ASSERT_TRUE (StateBlob::writeFile (loud, StateBlob::fromXml (*juce::parseXML (
            juce::String ("<Vorex><PARAM id=\"trshld\" value=\"-4\"/>")
            + (c.namesakeHasAnIndex ? "<EXTRA id=\"cw_k27_presetIndex\" value=\"9\"/>" : "") + "</Vorex>"))));
        makeBar();
        runQueuedCallbacks();
        ASSERT_EQ (bar->presetBox.getNumItems(), 4);
        ASSERT_EQ (bar->presetFiles.indexOf (loud), 3);
        EXPECT_EQ (bar->presetBox.getItemText (3), "Loud");

        // As the list's scan left it.
        juce::MemoryBlock loudBefore;
        ASSERT_TRUE (loud.loadFileAsData (loudBefore));

        changeParameter (-13.0f);
        nextChoice = folder.getChildFile (c.typed);
        bar->buttonClicked (&bar->saveAsButton);
        runQueuedCallbacks();

        // Written beside it, without asking to replace anything.
        EXPECT_TRUE (questions.empty());
        EXPECT_TRUE (messages.empty());
        const auto written = folder.getChildFile ("Loud.Vorexpreset");
        juce::StringArray names;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false))
            names.add (f.getFileName());
        names.sort (false);
        // The names are sorted case-sensitively, with upper case first, so both Loud files sit
        // between Default and a.
        EXPECT_EQ (names.joinIntoString ("|"), "Default.Vorexpreset|Loud.VOREXPRESET|Loud.Vorexpreset|a.Vorexpreset|b.Vorexpreset");

        // Listed twice under the same name; the new file is the one selected and loaded.
        ASSERT_EQ (bar->presetBox.getNumItems(), 5);
        EXPECT_EQ (bar->presetBox.getItemText (3), "Loud");
        EXPECT_EQ (bar->presetBox.getItemText (4), "Loud");
        const int selected = bar->presetBox.getSelectedItemIndex();
        // The two "Loud" items may come in either order.
        ASSERT_TRUE (selected == 3 || selected == 4) << selected;
        EXPECT_EQ (bar->presetFiles[selected], written);
        // Items 3 and 4 add up to 7, so 7 - selected is the index of the other Loud file; for
        // example, selected 4 makes the namesake item 3.
        EXPECT_EQ (bar->presetFiles[7 - selected], loud);
        EXPECT_EQ (bar->presetBox.getText(), "Loud");
        EXPECT_EQ (storedIndex(), selected);
        EXPECT_FLOAT_EQ (threshold(), -13.0f);
        EXPECT_FALSE (redDotState());

        // The namesake keeps its settings and name. Only a stored position
        // follows the list, which orders the two by how the folder reads.
        juce::MemoryBlock loudAfter;
        ASSERT_TRUE (loud.loadFileAsData (loudAfter));
        // A namesake with a stored index has it rewritten to its new position, while one without
        // an index stays byte-identical.
        if (c.namesakeHasAnIndex)
            EXPECT_EQ (storedValue (loud, Globals::pPresetIndex).toString().getIntValue(), 7 - selected);
        else
            EXPECT_EQ (loudAfter, loudBefore);

        auto before = StateBlob::toXml (loudBefore.getData(), (int) loudBefore.getSize());
        auto after = StateBlob::toXml (loudAfter.getData(), (int) loudAfter.getSize());
        ASSERT_NE (before, nullptr);
        ASSERT_NE (after, nullptr);
        // Setting both copies' index to 0 removes the one expected difference before the rest is
        // compared.
        PresetManager::storeIndex (*before, 0, false);
        PresetManager::storeIndex (*after, 0, false);
        EXPECT_TRUE (after->isEquivalentTo (before.get(), false)) << after->toString();
    }
}

TEST_F (PresetBarTest, AFailedWriteShowsTheErrorAndKeepsTheRedDot)
{
    makeBar();
    runQueuedCallbacks();
    bar->buttonClicked (&bar->nextButton); // "a"
    runQueuedCallbacks();
    // The counter is reset so the failed save can be shown to count no change.
    bar->presetChanged = 0;
    changeParameter (-23.0f);
    ASSERT_TRUE (redDotState());

    // The shown file has become a folder: it cannot be written.
    const auto a = folder.getChildFile ("a.Vorexpreset");
    // A directory in place of the file makes the write fail.
    ASSERT_TRUE (a.deleteFile());
    ASSERT_TRUE (a.createDirectory());

    bar->buttonClicked (&bar->saveButton);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Error whilst saving");
    EXPECT_EQ (messages[0].message, "Couldn't write to the specified file!");
    EXPECT_TRUE (redDotState());
    EXPECT_EQ (bar->presetChanged, 0);
    // The painted dot is still red after the failure.
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    // Save as below a plain file: no folder can be made there.
    const auto plainFile = documents.getChildFile ("plain");
    ASSERT_TRUE (plainFile.replaceWithText ("x"));
    nextChoice = plainFile.getChildFile ("new");
    bar->buttonClicked (&bar->saveAsButton);
    ASSERT_EQ (messages.size(), 2u);
    EXPECT_EQ (messages[1].title, "Error whilst saving");
    EXPECT_TRUE (redDotState());
    // Nothing is added, and the selection stays on a (ID 2).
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
    // A failed Save as must not leave the new name "other" in the state: the name entry still
    // reads "b".
    bar->buttonClicked (&bar->saveAsButton);

    ASSERT_EQ (messages.size(), 1u);
    auto entry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
    EXPECT_EQ (entry.getProperty ("value").toString(), "b");
}

TEST_F (PresetBarTest, TheRedDotShowsChangesSinceTheLastLoadOrSave)
{
    makeBar();
    runQueuedCallbacks();
    // The colour of the dot when nothing has changed, taken from the painted bar.
    const auto clean = dotPixel();
    ASSERT_NE (clean, juce::Colours::red);

    changeParameter (-5.0f);
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    bar->buttonClicked (&bar->nextButton); // loads "a"
    runQueuedCallbacks();
    // The dot updates on the bar's timer, which is called by hand here.
    bar->timerCallback (0);
    EXPECT_NE (dotPixel(), juce::Colours::red);

    changeParameter (-6.0f);
    EXPECT_EQ (dotPixel(), juce::Colours::red);

    bar->buttonClicked (&bar->saveButton);
    bar->timerCallback (0);
    EXPECT_NE (dotPixel(), juce::Colours::red);
    // A processor tick after the save finds nothing new, so the dot stays clear.
    processor->timerCallback (0); // nothing changed since the save
    EXPECT_NE (dotPixel(), juce::Colours::red);
}

TEST_F (PresetBarTest, TheDotRepaintsWhenTheStoredMarkerChangesAndOnlyThen)
{
    makeBar();
    runQueuedCallbacks();
    bar->timerCallback (0);
    // The returned counter is raised by each repaint of the bar, and each step resets it.
    auto repaints = laftest::countRepaints (*bar);

    struct Step
    {
        const char* what;
        std::function<void()> act;
        int ticks, expectedRepaints;
    };

    // Each step acts and then runs the bar's timer for the given number of ticks. Only a step
    // where the stored marker flips expects a repaint, and then just one.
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

// At 630 x 38 the buttons are 56 and 26 wide with 4-pixel gaps, and the box takes what remains:
// 630 - 2*56 - 2*26 - 4*4 = 450.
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
    // Keeps the action of the last item that has one, which is the selected item.
    for (juce::PopupMenu::MenuItemIterator it (*bar->presetBox.getRootMenu()); it.next();)
        if (it.getItem().action != nullptr)
            action = it.getItem().action;
    ASSERT_NE (action, nullptr);

    // With the bar destroyed, the kept action must load nothing.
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
    // The modal count is taken first, to see the two boxes added and then removed.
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
    // Writing to the directory fails, which leaves an error box open.
    bar->buttonClicked (&bar->saveButton);

    // Saving over "b" asks first.
    const auto b = folder.getChildFile ("b.Vorexpreset");
    const auto bBefore = b.loadFileAsString();
    // The chooser answers b at once, so Save as opens the replace question.
    bar->chooseFileToSave = [&] (std::function<void (const juce::File&)> onChosen) { onChosen (b); };
    bar->buttonClicked (&bar->saveAsButton);

    const auto open = bar->getOpenDialogs();
    // Both boxes are open together, with the error box first.
    ASSERT_EQ (open.size(), 2);
    EXPECT_EQ (open[0]->getName(), "Error whilst saving");
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore + 2);

    // These SafePointers become null once their windows are deleted.
    juce::Component::SafePointer<juce::AlertWindow> message (open[0]), question (open[1]);
    // Destroying the bar must close both boxes and leave b unwritten.
    bar.reset();
    runQueuedCallbacks();

    EXPECT_EQ (message.getComponent(), nullptr);
    EXPECT_EQ (question.getComponent(), nullptr);
    EXPECT_EQ (modal->getNumModalComponents(), modalBefore);
    EXPECT_EQ (b.loadFileAsString(), bBefore) << "an unanswered question saves nothing";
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

    // In the first case, Ab is saved from a and next reaches b at -3. In the second, Default has
    // no stored index, and previous from Ab reaches a at -2.
    const Case cases[] = {
        { "from a, then next", false, [this] { bar->buttonClicked (&bar->nextButton); }, true, "b", -3.0f },
        { "from the Default preset without a stored index, then previous", true,
          [this] { bar->buttonClicked (&bar->nextButton); runQueuedCallbacks(); bar->buttonClicked (&bar->previousButton); },
          false, "a", -2.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Only TearDown runs; the folder is refilled here and a fresh processor is made for it.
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
        // Index 2 is stored as the text "2.0".
        EXPECT_EQ (storedValue (file, Globals::pPresetIndex).toString(), "2.0");
        EXPECT_EQ (storedIndex(), 2);
        auto nameEntry = processor->apvts.state.getChildWithProperty ("id", Globals::pPresetName);
        EXPECT_EQ (nameEntry.getProperty ("value").toString(), "Ab");
        EXPECT_EQ (bar->presetBox.getText(), "Ab");

        // The step must start from Ab's position, not from the preset that was shown before Save
        // as.
        bar->buttonClicked (c.stepNext ? &bar->nextButton : &bar->previousButton);
        runQueuedCallbacks();
        EXPECT_EQ (bar->presetBox.getText(), juce::String (c.steppedTo));
        EXPECT_FLOAT_EQ (threshold(), c.steppedThreshold);

        // The new preset is recalled as itself too.
        bar->buttonClicked (c.stepNext ? &bar->previousButton : &bar->nextButton);
        runQueuedCallbacks();
        ASSERT_FLOAT_EQ (threshold(), -13.0f);
        // The project state goes through a new processor, and a new bar must show Ab again.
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
