#include <gtest/gtest.h>

#include "common/TestEnvironment.h"
#include "presets/PresetManager.h"
#include "processor/Globals.h"
#include "processor/StateBlob.h"

namespace
{
    struct PresetFolder
    {
        juce::File folder = vorex::test::makeTempFolder ("presets");
        PresetManager manager { folder };

        // Builds XML text, parses it and stores it as a blob named after the preset plus its
        // ending; the result of the write is ignored.
        juce::File write (const juce::String& name, const juce::String& extras = {}, const juce::String& root = "Vorex")
        {
            const auto xmlText = "<" + root + "><PARAM id=\"trshld\" value=\"-3.0\"/>" + extras + "</" + root + ">";
            auto xml = juce::parseXML (xmlText);
            auto file = folder.getChildFile (name + Globals::PresetExtention);
            StateBlob::writeFile (file, StateBlob::fromXml (*xml));
            return file;
        }

        juce::Array<juce::File> ordered() const
        {
            // Default is moved to the top before sorting, and sorting leaves entry 0 where it is.
            return manager.sortThePresetsAlphabetically (manager.pushTheDefaultToTop (manager.fillTheFileArray ({})));
        }
    };

    juce::StringArray namesOf (const juce::Array<juce::File>& files)
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getFileNameWithoutExtension());
        return names;
    }

    // Returns the value of the first EXTRA child whose id matches key exactly.
    juce::String extra (const juce::File& file, const juce::String& key)
    {
        auto xml = StateBlob::readFile (file);
        for (auto* child : xml->getChildIterator())
            if (child->getTagName() == "EXTRA" && child->getStringAttribute ("id") == key)
                return child->getStringAttribute ("value");
        return "<none>";
    }

    // A stored index of 7, so that a rewrite can be seen.
    const juce::String indexEntry = "<EXTRA id=\"cw_k27_presetIndex\" value=\"7\"/>";
}

TEST (PresetManager, ListsDefaultFirstThenSortedIgnoringHiddenFiles)
{
    PresetFolder p;
    p.write ("b", indexEntry);
    p.write ("Default", indexEntry);
    p.write ("a", indexEntry);
    // A hidden file, a text file and a directory with the ending must all stay out of the list.
    p.write (".x", indexEntry);
    p.folder.getChildFile ("notes.txt").replaceWithText ("x");
    p.folder.getChildFile ("sub.Vorexpreset").createDirectory();

    auto files = p.ordered();
    EXPECT_EQ (namesOf (files), juce::StringArray ({ "Default", "a", "b" }));

    // Indices follow the list order and are written as 0.0, 1.0 and 2.0, while the hidden file
    // keeps its 7.
    files = p.manager.parseAndChangeTheIndexNumOFPresets (files);
    EXPECT_EQ (extra (files[0], Globals::pPresetIndex), "0.0");
    EXPECT_EQ (extra (files[1], Globals::pPresetIndex), "1.0");
    EXPECT_EQ (extra (files[2], Globals::pPresetIndex), "2.0");
    EXPECT_EQ (extra (p.folder.getChildFile (".x.Vorexpreset"), Globals::pPresetIndex), "7"); // untouched
}

TEST (PresetManager, SortsIgnoringCaseWithDefaultPinned)
{
    PresetFolder p;
    for (auto name : { "Zeta", "_mix", "alpha", "DEFAULT", "beta" })
        p.write (name);

    // Case is ignored, but "_mix" still sorts after "Zeta".
    EXPECT_EQ (namesOf (p.ordered()), juce::StringArray ({ "DEFAULT", "alpha", "beta", "Zeta", "_mix" }));

    // Without a default, entry 0 is not sorted with the others.
    juce::Array<juce::File> files { p.folder.getChildFile ("z.Vorexpreset"), p.folder.getChildFile ("c.Vorexpreset"),
                                    p.folder.getChildFile ("b.Vorexpreset") };
    // "z" stays first, and only "b" and "c" after it are sorted.
    EXPECT_EQ (namesOf (p.manager.sortThePresetsAlphabetically (files)), juce::StringArray ({ "z", "b", "c" }));
}

TEST (PresetManager, PresetFilesEndingInAnyLetterCaseAreListedAndKeepTheirNames)
{
    // The folder's search matches the ending ignoring case, on Linux too,
    // where "A.VOREXPRESET" and "A.Vorexpreset" are different files. Each
    // is shown without its ending and keeps its file name when its index and
    // name are written into it.
    struct Case
    {
        const char* fileName;
        const char* shown;
    };
    const Case cases[] = {
        { "A.VOREXPRESET", "A" },
        { "b.VorexPreset", "b" },
        { "c.vorexpreset", "c" },
        { "Default.VOREXPRESET", "Default" },
        { "e.Vorexpreset", "e" },
    };

    PresetFolder p;
    juce::StringArray fileNames;
    for (const auto& c : cases)
    {
        // Each file holds the index entry of 7 and no name.
        const auto xml = juce::parseXML ("<Vorex>" + indexEntry + "</Vorex>");
        ASSERT_TRUE (StateBlob::writeFile (p.folder.getChildFile (c.fileName), StateBlob::fromXml (*xml)));
        fileNames.add (c.fileName);
    }

    auto files = p.ordered();
    files = p.manager.setPresetNames (p.manager.parseAndChangeTheIndexNumOFPresets (files));

    juce::StringArray shown;
    for (const auto& file : files)
        shown.add (PresetManager::presetNameOf (file));
    EXPECT_EQ (shown, juce::StringArray ({ "Default", "A", "b", "c", "e" })) << shown.joinIntoString (", ");

    for (int i = 0; i < files.size(); ++i)
    {
        EXPECT_EQ (extra (files[i], Globals::pPresetName), shown[i]);
        // File i stores the index "i.0" and the shown name.
        EXPECT_EQ (extra (files[i], Globals::pPresetIndex), juce::String (i) + ".0") << shown[i];
    }

    juce::StringArray after;
    // Listing the files afterwards shows every file name unchanged, with the case of each ending
    // kept.
    for (const auto& file : p.folder.findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        after.add (file.getFileName());
    after.sort (false);
    fileNames.sort (false);
    EXPECT_EQ (after, fileNames) << "no file renamed or added: " << after.joinIntoString (", ");
}

TEST (PresetManager, EveryPresetStoresItsFileNameAsItsName)
{
    // A preset copied or renamed in the file manager still stores the name it
    // was saved under; its own file name replaces it.
    struct Case
    {
        const char* fileName;
        const char* extras;
        const char* key;      // the entry read back
        const char* expected; // its value afterwards
    };
    // The cases cover no name entry, a copied name, an upper-case key, a name differing only in
    // case, and an empty name; each one ends up storing its file name.
    const Case cases[] = {
        { "Punchy", "", "cw_k27_presetname", "Punchy" },
        { "copy of b", "<EXTRA id=\"cw_k27_presetname\" value=\"b\"/>", "cw_k27_presetname", "copy of b" },
        { "Renamed", "<EXTRA id=\"CW_K27_PRESETNAME\" value=\"Original\"/>", "CW_K27_PRESETNAME", "Renamed" },
        { "B", "<EXTRA id=\"cw_k27_presetname\" value=\"b\"/>", "cw_k27_presetname", "B" },
        { "Empty name", "<EXTRA id=\"cw_k27_presetname\" value=\"\"/>", "cw_k27_presetname", "Empty name" },
    };

    PresetFolder p;
    for (const auto& c : cases)
        p.write (c.fileName, c.extras);

    // Twice, as every start and rescan does: the second pass changes nothing.
    for (int pass = 0; pass < 2; ++pass)
    {
        p.manager.setPresetNames (p.ordered());

        for (const auto& c : cases)
        {
            const auto file = p.folder.getChildFile (juce::String (c.fileName) + Globals::PresetExtention);
            EXPECT_EQ (extra (file, c.key), c.expected) << c.fileName << ", pass " << pass;

            auto xml = StateBlob::readFile (file);
            ASSERT_NE (xml, nullptr) << c.fileName;
            // Exactly one name entry must remain, so isSetting must also match the upper-case key
            // in "Renamed".
            int entries = 0;
            for (auto* child : xml->getChildIterator())
                entries += PresetManager::isSetting (*child, Globals::pPresetName) ? 1 : 0;
            EXPECT_EQ (entries, 1) << c.fileName << ", pass " << pass;
        }
    }

    // Every entry of the name is corrected, not only the first.
    const auto twice = p.write ("Twice", "<EXTRA id=\"cw_k27_presetname\" value=\"x\"/>"
                                         "<EXTRA id=\"cw_k27_presetname\" value=\"y\"/>");
    p.manager.setPresetNames (p.ordered());
    juce::StringArray values;
    auto xml = StateBlob::readFile (twice);
    ASSERT_NE (xml, nullptr);
    for (auto* child : xml->getChildIterator())
        if (PresetManager::isSetting (*child, Globals::pPresetName))
            values.add (child->getStringAttribute ("value"));
    EXPECT_EQ (values, juce::StringArray ({ "Twice", "Twice" }));

    // A file without a stored index gets none.
    const auto plain = p.folder.getChildFile ("Punchy" + Globals::PresetExtention);
    p.manager.parseAndChangeTheIndexNumOFPresets (p.ordered());
    EXPECT_EQ (extra (plain, Globals::pPresetIndex), "<none>");
}

TEST (PresetManager, ForeignAndUnchangedFilesAreLeftByteIdentical)
{
    PresetFolder p;
    // With the root tag "Other" instead of "Vorex", both the index and the name stay as written.
    const auto foreign = p.write ("Foreign", indexEntry + "<EXTRA id=\"cw_k27_presetname\" value=\"b\"/>", "Other");
    const auto junk = p.folder.getChildFile ("Junk" + Globals::PresetExtention);
    // This file is not a blob at all.
    junk.replaceWithText ("no blob here");
    // This file already stores its right name, so nothing needs writing.
    const auto upToDate = p.write ("Kept", "<EXTRA id=\"cw_k27_presetname\" value=\"Kept\"/>");

    const auto foreignTime = foreign.getLastModificationTime();
    juce::MemoryBlock foreignBytes, keptBytes;
    foreign.loadFileAsData (foreignBytes);
    upToDate.loadFileAsData (keptBytes);
    const auto keptTime = upToDate.getLastModificationTime();
    juce::Thread::sleep (20); // lets a rewrite show in the modification time

    auto files = p.ordered();
    files = p.manager.parseAndChangeTheIndexNumOFPresets (files);
    files = p.manager.setPresetNames (files);

    EXPECT_EQ (files.size(), 3); // unparsable files stay listed
    juce::MemoryBlock foreignAfter, keptAfter; // loadFileAsData appends
    foreign.loadFileAsData (foreignAfter);
    EXPECT_EQ (foreignAfter, foreignBytes);
    EXPECT_EQ (foreign.getLastModificationTime(), foreignTime);
    EXPECT_EQ (junk.loadFileAsString(), "no blob here");
    upToDate.loadFileAsData (keptAfter);
    EXPECT_EQ (keptAfter, keptBytes);
    EXPECT_EQ (upToDate.getLastModificationTime(), keptTime);
}

TEST (PresetManager, MissingFolderGivesAnEmptyList)
{
    // A folder that does not exist gives an empty list at every step.
    PresetManager manager (vorex::test::testRoot().getChildFile ("does-not-exist"));
    auto files = manager.fillTheFileArray ({});
    EXPECT_TRUE (files.isEmpty());
    EXPECT_TRUE (manager.setPresetNames (manager.parseAndChangeTheIndexNumOFPresets (files)).isEmpty());
}

TEST (StateBlob, WritesWholeFilesOnlyAndNeverEmptyOnes)
{
    const auto folder = vorex::test::makeTempFolder ("blob");
    const auto file = folder.getChildFile ("x.Vorexpreset");
    ASSERT_TRUE (file.replaceWithText ("old"));

    // An empty block is refused, and the old contents stay.
    EXPECT_FALSE (StateBlob::writeFile (file, {}));
    EXPECT_EQ (file.loadFileAsString(), "old");

    // A folder in the way cannot be replaced.
    const auto blocked = folder.getChildFile ("dir.Vorexpreset");
    blocked.createDirectory();
    // A directory at the path makes the write fail and stays a directory.
    EXPECT_FALSE (StateBlob::writeFile (blocked, juce::MemoryBlock ("abc", 3)));
    EXPECT_TRUE (blocked.isDirectory());

    EXPECT_TRUE (StateBlob::writeFile (file, juce::MemoryBlock ("abc", 3)));
    EXPECT_EQ (file.loadFileAsString(), "abc");
    // Only x and the directory remain, so the writes left no extra file behind.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no).size(), 2);
}
