/*
 * Checks the shared helpers in Globals: the preset-name cut, the mapping of settings texts to
 * theme enumerations with its fallbacks, the float and double buffer conversions, and the product
 * and preset folders. The folder check reads its root from an environment variable, so that
 * variable must be set before the tests run.
 */
#include <gtest/gtest.h>

#include "processor/Globals.h"

#include <limits>

TEST (Globals, PresetExtensionLengthCutsBackToTheName)
{
    EXPECT_EQ (Globals::NumOfCharsToDropForPreset, 12);
    // "Default" plus the 12-character extension is 19 characters, and dropping 12 of them leaves
    // the 7 of the name.
    const juce::String fileName = "Default" + Globals::PresetExtention;
    EXPECT_EQ (fileName.dropLastCharacters (Globals::NumOfCharsToDropForPreset), "Default");
}

TEST (Globals, SettingsTextsMapToEnumerations)
{
    EXPECT_EQ (Globals::themeFromText ("dark"), Globals::dark);
    EXPECT_EQ (Globals::themeFromText ("GREY"), Globals::grey);
    EXPECT_EQ (Globals::themeFromText ("Invalid Tree!!"), Globals::bright);
    EXPECT_EQ (Globals::meterThemeFromText ("yellow"), Globals::yellow);
    EXPECT_EQ (Globals::meterThemeFromText ("blue"), Globals::blue);
    EXPECT_EQ (Globals::meterThemeFromText ("black"), Globals::black);
    EXPECT_EQ (Globals::meterThemeFromText (""), Globals::black);
}

TEST (Globals, ConversionsKeepShapeAndValues)
{
    juce::AudioBuffer<double> source (2, 3);
    source.clear();
    source.setSample (0, 0, 0.1);
    // 1e300 is far above the largest float, about 3.4e38, so narrowing it gives infinity.
    source.setSample (1, 2, 1.0e300); // beyond single precision

    auto narrowed = Globals::convertDoubleBufferToFloat (source);
    ASSERT_EQ (narrowed.getNumChannels(), 2);
    ASSERT_EQ (narrowed.getNumSamples(), 3);
    EXPECT_FALSE (narrowed.hasBeenCleared());
    EXPECT_EQ (narrowed.getSample (0, 0), 0.1f);
    EXPECT_EQ (narrowed.getSample (1, 2), std::numeric_limits<float>::infinity());

    auto widened = Globals::convertFlaotBufferToDouble (narrowed);
    // The widened value is the float nearest 0.1, because the precision was lost when narrowing.
    EXPECT_EQ (widened.getSample (0, 0), static_cast<double> (0.1f));
    EXPECT_EQ (source.getSample (0, 0), 0.1); // source untouched
}

TEST (Globals, EmptyOrSilentSourcesReportCleared)
{
    juce::AudioBuffer<float> noSamples (2, 0);
    auto a = Globals::convertFlaotBufferToDouble (noSamples);
    EXPECT_EQ (a.getNumChannels(), 2);
    EXPECT_TRUE (a.hasBeenCleared());

    // The silent source is cleared, but its copy is not flagged cleared.
    juce::AudioBuffer<float> silent (1, 4);
    silent.clear();
    auto b = Globals::convertFlaotBufferToDouble (silent);
    EXPECT_FALSE (b.hasBeenCleared());
}

TEST (Globals, ProductFolderFollowsTheOverride)
{
    // The override must be set, or the assertion stops this test.
    const auto root = juce::SystemStats::getEnvironmentVariable ("K27_VOREX_DOCUMENTS_DIR", {});
    ASSERT_TRUE (root.isNotEmpty());
    EXPECT_EQ (Globals::getProductFolder(), juce::File (root).getChildFile ("Corvane Works/K27 Vorex"));
    EXPECT_EQ (Globals::getPresetFolder(), Globals::getProductFolder().getChildFile ("Presets"));
}
