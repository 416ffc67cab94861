/*
 * Checks how ThemeDecision turns six stored text settings into a theme, a preset theme switch,
 * meter settings, a background image and preset box colours. It also checks how those settings are
 * read from and written into a processor's state. Settings are built directly or through
 * Settings::fromState and passed to decide, and the result is inspected or applied to a
 * PComboBoxLAF. The last test writes preset files through PresetFileEditor, then checks that a
 * later processor instance and a reloaded preset see the chosen theme option and window size.
 */
#include <gtest/gtest.h>

#include "editor/ThemeDecision.h"
#include "laf/ImageTable.h"
#include "laf/PComboBoxLAF.h"
#include "processor/Globals.h"
#include "processor/ProcessorFixture.h"
#include "presets/PresetFileEditor.h"
#include "processor/StateBlob.h"

#include <optional>

namespace
{
    // The text Settings::fromState gives for a key absent from the state, as the first
    // ThemeStateTest shows; decide must treat it like any unknown value.
    const juce::String missing = "Invalid Tree!!";

    // Fills only the two theme fields and leaves the four meter fields missing, so tests using it
    // rely on the meter fallbacks alone.
    ThemeDecision::Settings withThemes (const juce::String& option, const juce::String& presetTheme)
    {
        return { option, presetTheme, missing, missing, missing, missing };
    }
}

TEST (ThemeDecisionTest, TheOptionPicksTheThemeAndOtherwiseThePresetDoes)
{
    struct Case
    {
        const char* option;
        const char* presetTheme;
        int theme;
        // Set only when the preset's theme decides the result: bright 0, dark 1, grey 2; empty
        // when the option names a theme itself.
        std::optional<int> presetSwitch;
    };

    // Option text is matched ignoring case. "preset", an unknown word or a missing option all
    // defer to the preset theme, and a missing or unknown preset theme gives bright. For example,
    // "sepia" with "grey" gives grey and switch 2.
    const Case cases[] = {
        { "grey", "dark", Globals::grey, std::nullopt },
        { "GREY", "bright", Globals::grey, std::nullopt },
        { "Bright", "dark", Globals::bright, std::nullopt },
        { "dark", "grey", Globals::dark, std::nullopt },
        { "DARK", "Invalid Tree!!", Globals::dark, std::nullopt },
        { "preset", "dark", Globals::dark, 1 },
        { "Preset", "GREY", Globals::grey, 2 },
        { "preset", "bright", Globals::bright, 0 },
        { "preset", "Invalid Tree!!", Globals::bright, 0 },
        { "Invalid Tree!!", "Dark", Globals::dark, 1 },
        { "Invalid Tree!!", "Invalid Tree!!", Globals::bright, 0 },
        { "sepia", "grey", Globals::grey, 2 },
        { "", "", Globals::bright, 0 },
    };

    for (const auto& c : cases)
    {
        const auto decision = ThemeDecision::decide (withThemes (c.option, c.presetTheme));
        EXPECT_EQ (decision.theme, c.theme) << c.option << " / " << c.presetTheme;
        EXPECT_EQ (decision.presetThemeSwitch, c.presetSwitch) << c.option << " / " << c.presetTheme;
    }
}

TEST (ThemeDecisionTest, MeterSettingsFallBackWhenMissingOrUnknown)
{
    struct Case
    {
        const char* clipColour;
        const char* clipMode;
        const char* vuPosition;
        const char* meterMode;
        int face;
        bool clipToggle;
        bool vuToggle;
        const char* vuStored;
        bool meterButton;
    };

    // Known values match ignoring case but otherwise exactly, so "rmsx", "input" and "peak " with
    // a trailing space count as unknown. Unknown or empty values give a black face, both toggles
    // on, "out" stored and the meter button off. Yellow and blue are the only faces taken from the
    // text, so "red" also becomes black.
    const Case cases[] = {
        { "yellow", "rms", "in", "peak", Globals::yellow, false, false, "in", true },
        { "Blue", "RMS", "IN", "PEAK", Globals::blue, false, false, "in", true },
        { "red", "peak", "out", "rms", Globals::black, true, true, "out", false },
        { "black", "", "", "", Globals::black, true, true, "out", false },
        { "Invalid Tree!!", "Invalid Tree!!", "Invalid Tree!!", "Invalid Tree!!", Globals::black, true, true, "out", false },
        { "YELLOW", "rmsx", "input", "peak ", Globals::yellow, true, true, "out", false },
    };

    for (const auto& c : cases)
    {
        const auto d = ThemeDecision::decide ({ "dark", "dark", c.clipColour, c.clipMode, c.vuPosition, c.meterMode });
        const auto label = juce::String (c.clipColour) + " / " + c.clipMode + " / " + c.vuPosition + " / " + c.meterMode;
        EXPECT_EQ (d.meterThemeType, c.face) << label;
        EXPECT_EQ (d.clipMeterToggleOn, c.clipToggle) << label;
        EXPECT_EQ (d.vuToggleOn, c.vuToggle) << label;
        EXPECT_EQ (d.vuPositionToStore, c.vuStored) << label;
        EXPECT_EQ (d.meterModeButtonOn, c.meterButton) << label;
    }
}

TEST (ThemeDecisionTest, EachThemeHasItsBackgroundAndPresetBoxColours)
{
    struct Case
    {
        const char* option;
        int theme;
        juce::uint32 boxBackground;
        juce::uint32 boxHighlightedText;
    };

    // Dark and grey expect the same box colours; only bright differs.
    const Case cases[] = {
        { "dark", Globals::dark, 0xff797979, 0xffc9c9c9 },
        { "bright", Globals::bright, 0xffc9c9c9, 0xffffffff },
        { "grey", Globals::grey, 0xff797979, 0xffc9c9c9 },
    };

    for (const auto& c : cases)
    {
        const auto decision = ThemeDecision::decide (withThemes (c.option, missing));
        ASSERT_EQ (decision.theme, c.theme);

        // The background is the design-space image drawn for this theme.
        const auto number = decision.backgroundImageNumber();
        // Looks up the decision's image number in the table to confirm the image belongs to the
        // decided theme rather than to any entry.
        const auto* entry = std::find_if (ImageTable::table.begin(), ImageTable::table.end(),
                                          [number] (const auto& e) { return e.number == number; });
        ASSERT_NE (entry, ImageTable::table.end()) << c.option;
        EXPECT_EQ (entry->theme, c.theme) << c.option;
        const auto image = decision.backgroundImage();
        EXPECT_EQ (image.getWidth(), 2334) << c.option;
        EXPECT_EQ (image.getHeight(), 692) << c.option;

        PComboBoxLAF box;
        // Red to start, so the checks fail unless applyTo overwrites both colours.
        box.backgroundColour = juce::Colours::red;
        box.highlightedTextColour = juce::Colours::red;
        decision.applyTo (box);
        EXPECT_EQ (box.backgroundColour.getARGB(), c.boxBackground) << c.option;
        EXPECT_EQ (box.highlightedTextColour.getARGB(), c.boxHighlightedText) << c.option;
    }
}

class ThemeStateTest : public ProcessorTest
{
};

TEST_F (ThemeStateTest, ReadsTheSettingsOfTheProcessorsState)
{
    PluginProcessor processor;

    // A state without any settings: every key is missing.
    const auto bare = StateBlob::fromXml (*juce::parseXML ("<Vorex><PARAM id=\"trshld\" value=\"-3\"/></Vorex>"));
    processor.setStateInformation (bare.getData(), (int) bare.getSize());

    auto settings = ThemeDecision::Settings::fromState (processor);
    for (const auto* text : { &settings.option, &settings.presetTheme, &settings.clipMeterColour,
                              &settings.clipMeterMode, &settings.vuPosition, &settings.meterMode })
        EXPECT_EQ (*text, missing);

    processor.setEXTRAState ("preset", Globals::pThemeOpt, Globals::pEXTRATree);
    // The preset theme's key is given by its literal name.
    processor.setEXTRAState ("grey", "CW_K27_THEME", Globals::pEXTRATree);
    processor.setEXTRAState ("blue", Globals::pClipMeterColour, Globals::pEXTRATree);
    processor.setEXTRAState ("rms", Globals::pClipMeterMode, Globals::pEXTRATree);
    processor.setEXTRAState ("in", Globals::pVUMeterLRpos, Globals::pEXTRATree);
    processor.setEXTRAState ("peak", Globals::pMeterMode, Globals::pEXTRATree);

    settings = ThemeDecision::Settings::fromState (processor);
    EXPECT_EQ (settings.option, "preset");
    EXPECT_EQ (settings.presetTheme, "grey");
    EXPECT_EQ (settings.clipMeterColour, "blue");
    EXPECT_EQ (settings.clipMeterMode, "rms");
    EXPECT_EQ (settings.vuPosition, "in");
    EXPECT_EQ (settings.meterMode, "peak");

    // The option "preset" defers to the stored grey preset theme, hence switch 2.
    const auto decision = ThemeDecision::decide (settings);
    EXPECT_EQ (decision.theme, Globals::grey);
    EXPECT_EQ (decision.presetThemeSwitch, 2);
    EXPECT_EQ (decision.meterThemeType, Globals::blue);
}

TEST_F (ThemeStateTest, AChosenOptionAndDefaultSizeReachNewInstances)
{
    {
        PluginProcessor first; // creates the "Default" preset
        juce::MemoryBlock state;
        first.getStateInformation (state);
        // A second preset file, so the option change below has two files to write.
        ASSERT_TRUE (StateBlob::writeFile (presetFolder().getChildFile ("Drums.Vorexpreset"), state));

        PresetFileEditor files (first.presetManager);
        const auto summary = files.setGlobalThemOption ("dark");
        // One write per preset file in the folder: Default and Drums.
        EXPECT_EQ (summary.written, 2);
        EXPECT_EQ (files.setDefaultSize (1500, 445), PresetFileEditor::Outcome::written);
    }

    // Created after first is destroyed, so it sees only what was saved to disk.
    PluginProcessor second;
    EXPECT_EQ (ThemeDecision::decide (ThemeDecision::Settings::fromState (second)).theme, Globals::dark);
    EXPECT_EQ ((double) second.getEXTRAState (Globals::pWindowWidth, Globals::pEXTRATree), 1500.0);
    EXPECT_EQ ((double) second.getEXTRAState (Globals::pWindowHeight, Globals::pEXTRATree), 445.0);

    // Loading the other preset keeps the option.
    juce::MemoryBlock drums;
    ASSERT_TRUE (presetFolder().getChildFile ("Drums.Vorexpreset").loadFileAsData (drums));
    // Drums was among the files rewritten above, so its own state now carries the dark option.
    second.setStateInformation (drums.getData(), (int) drums.getSize());
    EXPECT_EQ (second.getEXTRAState (Globals::pThemeOpt, Globals::pEXTRATree).toString(), "dark");
}
