/*
 * Checks how a processor picks its start-up preset from the fixture's documents folder. When no
 * default file exists, it creates one and loads it; when one exists under any letter case, that
 * file is used instead. Hidden files are skipped, and an unusable folder or default file leaves
 * the built-in defaults in place. Presets are written by a separate author processor, whose own
 * construction already runs the same start-up logic. That is why some tests delete the default
 * file the author created.
 */
#include "ProcessorFixture.h"

#include "processor/Globals.h"
#include "processor/StateBlob.h"

namespace
{
    // Returns sentinel texts for an unreadable file and for a missing key, so the expectations can
    // tell those cases apart from a real value.
    juce::String extraValue (const juce::File& preset, const juce::String& key)
    {
        auto xml = StateBlob::readFile (preset);
        if (xml == nullptr)
            return "<unreadable>";
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "EXTRA" && child->getStringAttribute ("id") == key)
                return child->getStringAttribute ("value");
        return "<none>";
    }

    void writePreset (const juce::File& file, PluginProcessor& from)
    {
        juce::MemoryBlock blob;
        from.getStateInformation (blob);
        ASSERT_TRUE (StateBlob::writeFile (file, blob));
    }
}

TEST_F (ProcessorTest, FirstStartCreatesAndLoadsTheDefaultPreset)
{
    PluginProcessor p;

    const auto defaultFile = presetFolder().getChildFile ("Default.Vorexpreset");
    ASSERT_TRUE (defaultFile.existsAsFile());
    ASSERT_EQ (p.presetFileList.size(), 1);
    EXPECT_EQ (p.presetFileList[0], defaultFile);

    EXPECT_EQ (extraValue (defaultFile, Globals::pPresetName), "Default");
    EXPECT_EQ (extraValue (defaultFile, Globals::pPresetIndex), "<none>");

    // The loaded default's name must reach the live EXTRA settings. Both A/B slots must equal a
    // fresh save, so switching slots right after start-up changes nothing.
    EXPECT_EQ (p.getEXTRAState (Globals::pPresetName, Globals::pEXTRATree).toString(), "Default");
    EXPECT_EQ (p.abIndex, 0);
    EXPECT_FALSE (p.abStates[0].isEmpty());
    EXPECT_EQ (p.abStates[0], p.abStates[1]);
    EXPECT_EQ (p.abStates[0], stateOf (p));
}

TEST_F (ProcessorTest, StartUpLoadsAnExistingDefaultWhateverItsCase)
{
    {
        PluginProcessor author;
        setValue (author, "trshld", -30.0f);
        presetFolder().createDirectory();
        writePreset (presetFolder().getChildFile ("DEFAULT.Vorexpreset"), author);
        writePreset (presetFolder().getChildFile ("Zeta.Vorexpreset"), author);
        // Only the capitalised DEFAULT file is left, and start-up must accept it as the default
        // rather than create a second file.
        presetFolder().getChildFile ("Default.Vorexpreset").deleteFile(); // the one the author created
    }

    PluginProcessor p;
    EXPECT_EQ (presetFolder().findChildFiles (juce::File::findFiles, false, "*.Vorexpreset").size(), 2); // no second default
    ASSERT_EQ (p.presetFileList.size(), 2);
    EXPECT_EQ (p.presetFileList[0].getFileName(), "DEFAULT.Vorexpreset");
    // The value -30 proves the capitalised file was loaded rather than fresh defaults.
    EXPECT_FLOAT_EQ (getValue (p, "trshld"), -30.0f);
}

TEST_F (ProcessorTest, DefaultIsCreatedInFrontOfOtherPresets)
{
    {
        PluginProcessor author;
        setValue (author, "ratio", 8.0f);
        writePreset (presetFolder().getChildFile ("Alpha.Vorexpreset"), author);
    }
    presetFolder().getChildFile ("Default.Vorexpreset").deleteFile();

    PluginProcessor p;
    ASSERT_EQ (p.presetFileList.size(), 2);
    // Default comes first even though Alpha sorts before it by name.
    EXPECT_EQ (p.presetFileList[0].getFileName(), "Default.Vorexpreset");
    EXPECT_EQ (p.presetFileList[1].getFileName(), "Alpha.Vorexpreset");
    EXPECT_FLOAT_EQ (getValue (p, "ratio"), 1.0f); // the defaults, not Alpha
}

TEST_F (ProcessorTest, HiddenPresetFilesAreNeitherListedNorLoaded)
{
    presetFolder().createDirectory();
    const auto hidden = presetFolder().getChildFile (".Aaa.Vorexpreset");
    {
        PluginProcessor author;
        setValue (author, "ratio", 8.0f);
        writePreset (hidden, author);
    }
    // The contents are captured here so the file can be shown untouched after start-up.
    const auto hiddenBytes = hidden.loadFileAsString();

    PluginProcessor p;
    for (const auto& f : p.presetFileList)
        EXPECT_FALSE (f.getFileName().startsWithChar ('.'));
    EXPECT_TRUE (hidden.existsAsFile());
    EXPECT_EQ (hidden.loadFileAsString(), hiddenBytes); // left alone
    EXPECT_FLOAT_EQ (getValue (p, "ratio"), 1.0f);
}

TEST_F (ProcessorTest, UnwritablePresetFolderRunsWithDefaultsAndEmptySlots)
{
    // A plain file sits where the preset folder should be.
    presetFolder().getParentDirectory().createDirectory();
    // This puts a file at the folder's path, so the preset folder cannot be created there.
    ASSERT_TRUE (presetFolder().replaceWithText ("not a folder"));

    PluginProcessor p;
    EXPECT_TRUE (p.presetFileList.isEmpty());
    EXPECT_TRUE (p.abStates[0].isEmpty());
    EXPECT_TRUE (p.abStates[1].isEmpty());
    // soul still at its default of 100 shows the parameter defaults remain in effect.
    EXPECT_FLOAT_EQ (getValue (p, "soul"), 100.0f);
    EXPECT_EQ (presetFolder().loadFileAsString(), "not a folder");
}

TEST_F (ProcessorTest, InvalidDefaultFileLeavesDefaultsInBothSlots)
{
    presetFolder().createDirectory();
    const auto junk = presetFolder().getChildFile ("Default.Vorexpreset");
    ASSERT_TRUE (junk.replaceWithText ("this is not a state blob"));

    PluginProcessor p;
    EXPECT_EQ (junk.loadFileAsString(), "this is not a state blob"); // not rewritten
    // The slots are still filled with the default parameter state, even though the file itself was
    // not loaded.
    ASSERT_FALSE (p.abStates[0].isEmpty());
    EXPECT_EQ (p.abStates[0], p.abStates[1]);
    EXPECT_FLOAT_EQ (getValue (p, "ratio"), 1.0f);
}
