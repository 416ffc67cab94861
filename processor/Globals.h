#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Names and small types that the processor, the preset files and the editor
// must agree on. None of them changes after the plug-in is loaded.
struct Globals
{
    static const juce::String PresetExtention;        // ".Vorexpreset"
    static const juce::String PluginNameInPresetFile; // root type of every state blob
    static const juce::String PluginFolderName;       // "K27 Vorex"
    static const int NumOfCharsToDropForPreset;       // length of PresetExtention

    static const juce::String pEXTRATree;
    static const juce::String pTheme;
    static const juce::String pThemeOpt;
    static const juce::String pWindowWidth;
    static const juce::String pWindowHeight;
    static const juce::String pVUMeterLRpos;
    static const juce::String pClipMeterMode;
    static const juce::String pMeterMode;
    static const juce::String pClipMeterColour;
    static const juce::String pVersion;
    static const juce::String pPresetIndex;
    static const juce::String pPresetName;
    static const juce::String pRedDotState;

    enum Theme
    {
        dark = 0,
        bright = 1,
        grey = 2
    };

    enum MeterThemeType
    {
        black = 0,
        yellow = 1,
        blue = 2
    };

    enum CircleColour
    {
        cyan = 0,
        red = 1
    };

    // Settings texts as stored in the state: "dark" and "grey" select those
    // themes, anything else is bright.
    static int themeFromText (const juce::String& text);
    static juce::String themeToText (int theme);
    // "yellow" and "blue" select those faces, anything else is black.
    static int meterThemeFromText (const juce::String& text);

    // Fresh buffers of the same shape, converted sample by sample.
    static juce::AudioBuffer<float> convertDoubleBufferToFloat (juce::AudioBuffer<double>& source);
    static juce::AudioBuffer<double> convertFlaotBufferToDouble (juce::AudioBuffer<float>& source);

    // <root>/Corvane Works/K27 Vorex, where <root> is K27_VOREX_DOCUMENTS_DIR
    // when set, else the user's documents folder on Linux and the common
    // documents folder elsewhere. The only place that decides this.
    static juce::File getProductFolder();
    static juce::File getPresetFolder();      // <product>/Presets
    static juce::File getUserGuideFolder();   // <product>/User Guides
    static juce::File getPresetGuideFolder(); // <product>/Preset Guides
};
