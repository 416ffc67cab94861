// The guides as a user gets them: scripts/install-guides.sh (which build.sh
// runs) puts the committed PDFs into the guide folders the plug-in names,
// leaving every other file there alone, and the settings menu's English items
// then open exactly those files, while the other languages keep their message.

#include "GuideTestSupport.h"

#include "editor/GuideDocuments.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <map>
#include <memory>

namespace
{
    using namespace guidetest;

    // Every file below a folder, by relative path, with its bytes.
    std::map<juce::String, juce::MemoryBlock> filesBelow (const juce::File& folder)
    {
        std::map<juce::String, juce::MemoryBlock> files;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles))
        {
            juce::MemoryBlock bytes;
            entry.getFile().loadFileAsData (bytes);
            files[entry.getFile().getRelativePathFrom (folder)] = bytes;
        }
        return files;
    }

    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    }
}

class GuideInstallTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
       #ifndef VOREX_GUIDE_FACTS
        GTEST_SKIP() << "built without the guide facts tool (VOREX_BUILD_TOOLS off)";
       #endif
    }

    // Runs the installer as build.sh does, into this test's documents folder.
    guidetest::Run install()
    {
       #ifdef VOREX_GUIDE_FACTS
        return run ({ "bash", sourceFolder().getChildFile ("scripts/install-guides.sh").getFullPathName(),
                      VOREX_GUIDE_FACTS });
       #else
        return {};
       #endif
    }

    juce::File product() const { return root.getChildFile ("Corvane Works/K27 Vorex"); }

    juce::File root { vorex::test::makeTempFolder ("documents") };
    vorex::test::ScopedDocumentsFolder scopedRoot { root };
};

TEST_F (GuideInstallTest, TheInstallerWritesTheThreeGuidesAndNothingElse)
{
    // A user's preset and a note of their own already live there; the
    // preset guide folder does not exist yet.
    const auto preset = product().getChildFile ("Presets/Mix Bus.Vorexpreset");
    const auto note = product().getChildFile ("User Guides/my notes.txt");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory());
    ASSERT_TRUE (note.getParentDirectory().createDirectory());
    ASSERT_TRUE (preset.replaceWithText ("VC2! a preset"));
    ASSERT_TRUE (note.replaceWithText ("compress the drums"));
    const auto before = filesBelow (product());

    for (int pass = 0; pass < 2; ++pass) // installing again changes nothing more
    {
        const auto result = install();
        ASSERT_TRUE (result.started);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        auto expected = before;
        expected["User Guides/K27 Vorex User Guide-EN.pdf"] = bytesOf (committed (userGuide));
        expected["User Guides/K27 Vorex User Guide-EN_D.pdf"] = bytesOf (committed (userGuideDark));
        expected["Preset Guides/K27 Vorex Preset Guide-EN.pdf"] = bytesOf (committed (presetGuide));

        const auto after = filesBelow (product());
        EXPECT_EQ (after.size(), expected.size()) << "pass " << pass;
        for (const auto& [path, bytes] : expected)
        {
            const auto found = after.find (path);
            ASSERT_NE (found, after.end()) << path;
            EXPECT_TRUE (found->second == bytes) << path << " (pass " << pass << ")";
        }
    }

    // Nothing outside the product folder.
    EXPECT_EQ (filesBelow (root).size(), filesBelow (product()).size());
}

TEST_F (GuideInstallTest, TheMenusEnglishItemsOpenTheInstalledGuidesAndTheOthersKeepTheirMessage)
{
    const auto result = install();
    ASSERT_TRUE (result.started);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    PluginProcessor processor;
    std::unique_ptr<PluginEditor> editor (dynamic_cast<PluginEditor*> (processor.createEditorIfNeeded()));
    ASSERT_NE (editor, nullptr);

    juce::StringArray opened, warnings;
    editor->documents.openDocument = [&] (const juce::File& f) { opened.add (f.getRelativePathFrom (product())); return true; };
    editor->documents.showWarning = [&] (const juce::String& m) { warnings.add (m); };

    const std::map<int, juce::String> english {
        { 4, "User Guides/K27 Vorex User Guide-EN_D.pdf" },  // User Guide, Dark Mode, English
        { 11, "User Guides/K27 Vorex User Guide-EN.pdf" },   // User Guide, Print Mode, English
        { 17, "Preset Guides/K27 Vorex Preset Guide-EN.pdf" }, // Preset Guide, English
    };

    for (int id = 3; id <= 22; ++id)
    {
        opened.clear();
        warnings.clear();
        editor->menuActions.callbackFor (*editor) (id); // as the menu answers

        if (english.count (id) != 0)
        {
            EXPECT_EQ (opened.joinIntoString (", "), english.at (id)) << "id " << id;
            EXPECT_EQ (warnings.joinIntoString (", "), juce::String()) << "id " << id;
        }
        else
        {
            EXPECT_EQ (opened.joinIntoString (", "), juce::String()) << "id " << id;
            EXPECT_EQ (warnings.joinIntoString (", "), juce::String (id < 20 ? "File does not exist!" : "Coming Soon!")) << "id " << id;
        }
    }

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}
