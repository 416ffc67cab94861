/*
 * Tests the preset file editor. It rewrites the window-size entries of the default preset, and the
 * global theme option in every preset of a folder. Each test builds a temporary folder with a
 * preset manager over it and an editor on top. The editor's message callback is captured so the
 * tests can count error reports instead of showing dialogs. Files are written either as state
 * blobs or as raw text, then compared byte for byte or by their stored values. A scoped file-size
 * limit makes writes fail. Results are checked through the editor's Outcome values and its Summary
 * counters.
 */
#include <gtest/gtest.h>

#include "common/PresetFileContents.h"
#include "common/ScopedFileSizeLimit.h"
#include "common/TestEnvironment.h"
#include "presets/PresetFileEditor.h"
#include "processor/Globals.h"
#include "processor/StateBlob.h"

#include <functional>

namespace
{
    using vorex::test::ScopedFileSizeLimit;
    using vorex::test::bytesOf;
    using vorex::test::valuesOf;

    // One report passed to showMessage, kept for later checks.
    struct Message
    {
        juce::String title, message;
    };
}

class PresetFileEditorTest : public ::testing::Test
{
protected:
    PresetFileEditorTest()
    {
        // Records each report instead of showing it, so a test can check its count, title and
        // text.
        editor.showMessage = [this] (const juce::String& title, const juce::String& message)
        {
            messages.push_back ({ title, message });
        };
    }

    // Wraps well-formed XML in a state blob, as the processor stores presets.
    juce::File write (const juce::String& fileName, const juce::String& xml)
    {
        auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (StateBlob::writeFile (file, StateBlob::fromXml (*juce::parseXML (xml))));
        return file;
    }

    // Writes the text raw, without the blob framing, to make files that are not state blobs.
    juce::File writeBytes (const juce::String& fileName, const juce::String& text)
    {
        auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithText (text));
        return file;
    }

    // A state blob whose text is cut inside the root tag.
    juce::File writeBrokenBlob (const juce::String& fileName)
    {
        // Hand-built framing: a leading int, a length of 5, and exactly those five bytes. The
        // framing is complete, but the XML stops inside the root tag.
        juce::MemoryOutputStream blob;
        blob.writeInt (0x21324356);
        blob.writeInt (5);
        blob.write ("<Vor", 5); // with its terminating zero
        auto file = folder.getChildFile (fileName);
        EXPECT_TRUE (file.replaceWithData (blob.getData(), blob.getDataSize()));
        return file;
    }

    // The file's XML text, as stored.
    static juce::String xmlOf (const juce::File& file)
    {
        const auto bytes = bytesOf (file);
        // Skips the two 4-byte ints at the front and the trailing zero byte, hence the minus 9. A
        // 20-byte file yields 11 characters, and a file of 9 bytes or fewer yields an empty
        // string.
        return bytes.getSize() > 9 ? juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()) + 8,
                                                             (int) bytes.getSize() - 9)
                                   : juce::String();
    }

    // Declaration order is construction order: the manager needs the folder, and the editor needs
    // the manager.
    juce::File folder { vorex::test::makeTempFolder ("presets") };
    PresetManager manager { folder };
    PresetFileEditor editor { manager };
    std::vector<Message> messages;
};

TEST_F (PresetFileEditorTest, DefaultSizeOverwritesTheStoredEntries)
{
    const auto file = write ("Default.Vorexpreset",
                             "<Vorex><PARAM id=\"trshld\" value=\"-3\"/><EXTRA id=\"cw_k27_width\" value=\"1167\"/>"
                             "<EXTRA id=\"cw_k27_theme\" value=\"dark\"/><EXTRA id=\"cw_k27_height\" value=\"346\"/></Vorex>");

    // Only the two size values change, to "1500.0" and "445.0"; the other entries and their order
    // stay as they were.
    EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::written);
    EXPECT_TRUE (xmlOf (file).endsWith ("<Vorex><PARAM id=\"trshld\" value=\"-3\"/><EXTRA id=\"cw_k27_width\" value=\"1500.0\"/>"
                                        "<EXTRA id=\"cw_k27_theme\" value=\"dark\"/><EXTRA id=\"cw_k27_height\" value=\"445.0\"/></Vorex>"))
        << xmlOf (file);

    // The same size again changes no byte and writes nothing.
    const auto modified = file.getLastModificationTime();
    // Matching values report unchanged and leave the modification time alone.
    EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::unchanged);
    EXPECT_EQ (file.getLastModificationTime(), modified);
    EXPECT_TRUE (messages.empty());
}

TEST_F (PresetFileEditorTest, MissingEntriesAreAddedWithTheCurrentSize)
{
    struct Case { const char* xml; const char* width; const char* height; };
    // Each case leaves exactly one width and one height entry. In the third case the mixed-case
    // entry is rewritten rather than added a second time.
    const Case cases[] = {
        { "<Vorex><PARAM id=\"trshld\" value=\"-3\"/></Vorex>", "1500.0", "445.0" },
        { "<Vorex><EXTRA id=\"cw_k27_height\" value=\"692\"/></Vorex>", "1500.0", "445.0" },
        // Keys and tags are matched in any letter case, as the processor reads them.
        { "<Vorex><extra id=\"CW_K27_WIDTH\" value=\"2334\"/></Vorex>", "1500.0", "445.0" },
    };

    for (const auto& c : cases)
    {
        const auto file = write ("Default.Vorexpreset", c.xml);
        EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::written) << c.xml;
        EXPECT_EQ (valuesOf (file, Globals::pWindowWidth), juce::StringArray (c.width)) << c.xml;
        EXPECT_EQ (valuesOf (file, Globals::pWindowHeight), juce::StringArray (c.height)) << c.xml;
    }

    const auto file = folder.getChildFile ("Default.Vorexpreset");
    // Entries that were missing are appended at the end of the root.
    EXPECT_TRUE (xmlOf (file).endsWith ("<EXTRA id=\"cw_k27_height\" value=\"445.0\"/></Vorex>"));
}

TEST_F (PresetFileEditorTest, OnlyTheDefaultPresetIsWrittenExactNameFirst)
{
    const juce::String preset = "<Vorex><EXTRA id=\"cw_k27_width\" value=\"1167\"/></Vorex>";
    const auto exact = write ("Default.Vorexpreset", preset);
    const auto upper = write ("DEFAULT.Vorexpreset", preset);
    const auto lower = write ("default.Vorexpreset", preset);
    const auto other = write ("Drums.Vorexpreset", preset);
    // The three other files hold the same preset text, so one snapshot of their bytes serves for
    // all.
    const auto before = bytesOf (upper);

    EXPECT_EQ (editor.setDefaultSize (1300, 385), PresetFileEditor::Outcome::written);
    EXPECT_EQ (valuesOf (exact, Globals::pWindowWidth), juce::StringArray ("1300.0"));
    for (const auto& f : { upper, lower, other })
        EXPECT_EQ (bytesOf (f), before) << f.getFileName();

    // Without the exact name, exactly one of the others is written.
    ASSERT_TRUE (exact.deleteFile());
    EXPECT_EQ (editor.setDefaultSize (1400, 415), PresetFileEditor::Outcome::written);
    // Counts which of the two case variants was rewritten; the test does not require a particular
    // one.
    const int changed = (bytesOf (upper) != before ? 1 : 0) + (bytesOf (lower) != before ? 1 : 0);
    EXPECT_EQ (changed, 1);
    EXPECT_EQ (bytesOf (other), before);
}

TEST_F (PresetFileEditorTest, ADefaultThatIsNotOursOrNotThereIsLeftAlone)
{
    // An empty folder, and a folder holding only another preset, both report noDefaultPreset and
    // change no file.
    EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::noDefaultPreset);

    const auto drums = write ("Drums.Vorexpreset", "<Vorex/>");
    const auto drumsBytes = bytesOf (drums);
    EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::noDefaultPreset);
    EXPECT_EQ (bytesOf (drums), drumsBytes);

    struct Case { const char* what; std::function<juce::File()> make; };
    // Four ways a default-named file is not a preset. Each one must report notAPreset, keep its
    // bytes, and raise no message.
    const Case cases[] = {
        { "another root", [this] { return write ("Default.Vorexpreset", "<Other><EXTRA id=\"cw_k27_width\" value=\"1\"/></Other>"); } },
        { "not a state blob", [this] { return writeBytes ("Default.Vorexpreset", "<Vorex/>"); } },
        { "broken XML", [this] { return writeBrokenBlob ("Default.Vorexpreset"); } },
        { "empty", [this] { return writeBytes ("Default.Vorexpreset", {}); } },
    };

    for (const auto& c : cases)
    {
        const auto file = c.make();
        const auto before = bytesOf (file);
        EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::notAPreset) << c.what;
        EXPECT_EQ (bytesOf (file), before) << c.what;
    }

    EXPECT_TRUE (messages.empty());
}

TEST_F (PresetFileEditorTest, AFailedWriteIsReportedOnceAndKeepsTheOldFile)
{
    const auto file = write ("Default.Vorexpreset", "<Vorex><EXTRA id=\"cw_k27_width\" value=\"1167\"/></Vorex>");
    const auto before = bytesOf (file);

    {
        // A 16-byte limit makes the write fail. It ends with the scope, before the file is
        // checked.
        ScopedFileSizeLimit full (16);
        EXPECT_EQ (editor.setDefaultSize (1500, 445), PresetFileEditor::Outcome::failed);
    }

    // The old bytes survive, and there is one report naming the file.
    EXPECT_EQ (bytesOf (file), before);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Error whilst saving");
    EXPECT_TRUE (messages[0].message.startsWith ("Couldn't write to the specified file!"));
    EXPECT_TRUE (messages[0].message.contains ("Default.Vorexpreset"));

    // No half-written temporary file is left beside it.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);
}

TEST_F (PresetFileEditorTest, ThemeOptionGoesIntoEveryPresetOfTheFolder)
{
    const auto withOption = write ("Default.Vorexpreset",
                                   "<Vorex><EXTRA id=\"cw_k27_globaltheme\" value=\"bright\"/><EXTRA id=\"cw_k27_theme\" value=\"grey\"/></Vorex>");
    const auto without = write ("Drums.Vorexpreset", "<Vorex><PARAM id=\"trshld\" value=\"-3\"/></Vorex>");
    // Root tag and key are matched in any letter case, so this file counts as one of ours.
    const auto otherCase = write ("Bass.Vorexpreset", "<VOREX><Extra id=\"CW_K27_GLOBALTHEME\" value=\"grey\"/></VOREX>");
    const auto notOurs = write ("Foreign.Vorexpreset", "<Other/>");
    const auto garbage = writeBytes ("Broken.Vorexpreset", "not a preset");
    const auto notAPresetFile = write ("Notes.txt", "<Vorex/>");
    // Snapshots are kept in the same order as the loop that compares them further down.
    const auto untouched = { bytesOf (notOurs), bytesOf (garbage), bytesOf (notAPresetFile) };

    auto summary = editor.setGlobalThemOption ("dark");
    // Three files are written. Three stay byte-identical, yet skipped counts only 2.
    EXPECT_EQ (summary.written, 3);
    EXPECT_EQ (summary.skipped, 2);
    EXPECT_EQ (summary.failed, 0);

    for (const auto& f : { withOption, without, otherCase })
        EXPECT_EQ (valuesOf (f, Globals::pThemeOpt), juce::StringArray ("dark")) << f.getFileName();
    // The option is appended after the existing entries.
    EXPECT_TRUE (xmlOf (without).endsWith ("<PARAM id=\"trshld\" value=\"-3\"/><EXTRA id=\"cw_k27_globaltheme\" value=\"dark\"/></Vorex>"));
    // The per-preset theme entry is a separate key and keeps its own value.
    EXPECT_EQ (valuesOf (withOption, Globals::pTheme), juce::StringArray ("grey"));

    auto expected = untouched.begin();
    for (const auto& f : { notOurs, garbage, notAPresetFile })
        EXPECT_EQ (bytesOf (f), *expected++) << f.getFileName();

    // The same option again writes nothing.
    summary = editor.setGlobalThemOption ("dark");
    EXPECT_EQ (summary.written, 0);
    // All three files already carry "dark", so each counts as unchanged.
    EXPECT_EQ (summary.unchanged, 3);
    EXPECT_TRUE (messages.empty());
}

TEST_F (PresetFileEditorTest, ThemeOptionWriteFailuresAreReportedInOneMessage)
{
    for (const auto* name : { "Default", "Drums", "Bass" })
        write (juce::String (name) + ".Vorexpreset", "<Vorex><PARAM id=\"trshld\" value=\"-3\"/></Vorex>");
    const auto before = bytesOf (folder.getChildFile ("Drums.Vorexpreset"));

    PresetFileEditor::Summary summary;
    {
        // Every write fails under the limit. All three file names appear in a single report rather
        // than one report each.
        ScopedFileSizeLimit full (16);
        summary = editor.setGlobalThemOption ("grey");
    }

    EXPECT_EQ (summary.failed, 3);
    EXPECT_EQ (bytesOf (folder.getChildFile ("Drums.Vorexpreset")), before);
    ASSERT_EQ (messages.size(), 1u);
    EXPECT_EQ (messages[0].title, "Error whilst saving");
    for (const auto* name : { "Default", "Drums", "Bass" })
        EXPECT_TRUE (messages[0].message.contains (juce::String (name) + ".Vorexpreset")) << name;
}
