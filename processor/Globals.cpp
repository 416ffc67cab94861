/*
 * Defines the shared names and settings keys, maps theme texts to enum values and back, converts
 * audio buffers between float and double, and works out the folders the plug-in reads and writes.
 * The preset and guide folders are all built on getProductFolder, so its environment override
 * moves them together.
 */
#include "Globals.h"

// Defined in one translation unit so that they are created in this order,
// NumOfCharsToDropForPreset after the extension it is measured from.
const juce::String Globals::PresetExtention = ".Vorexpreset";
const juce::String Globals::PluginNameInPresetFile = "Vorex";
const juce::String Globals::PluginFolderName = "K27 Vorex";
const int Globals::NumOfCharsToDropForPreset = Globals::PresetExtention.length();

const juce::String Globals::pEXTRATree = "EXTRA";
const juce::String Globals::pTheme = "cw_k27_theme";
const juce::String Globals::pThemeOpt = "cw_k27_globaltheme";
const juce::String Globals::pWindowWidth = "cw_k27_width";
const juce::String Globals::pWindowHeight = "cw_k27_height";
const juce::String Globals::pVUMeterLRpos = "cw_k27_vumeterLRpos";
const juce::String Globals::pClipMeterMode = "cw_k27_clipmetermode";
const juce::String Globals::pMeterMode = "cw_k27_metermode";
const juce::String Globals::pClipMeterColour = "cw_k27_clipmetercolour";
const juce::String Globals::pVersion = "cw_k27_version";
const juce::String Globals::pPresetIndex = "cw_k27_presetIndex";
const juce::String Globals::pPresetName = "cw_k27_presetname";
const juce::String Globals::pRedDotState = "cw_k27_reddotstate";

// Case is ignored, so "Dark" and "DARK" both give dark; an empty text falls through to bright.
int Globals::themeFromText (const juce::String& text)
{
    if (text.equalsIgnoreCase ("dark"))
        return dark;
    if (text.equalsIgnoreCase ("grey"))
        return grey;
    return bright;
}

// Any value outside the enum gives "bright", so a round trip through themeFromText always ends on
// a valid theme.
juce::String Globals::themeToText (int theme)
{
    switch (theme)
    {
        case dark: return "dark";
        case grey: return "grey";
        default:   return "bright";
    }
}

// Case is ignored here too, so "Blue" gives blue.
int Globals::meterThemeFromText (const juce::String& text)
{
    if (text.equalsIgnoreCase ("yellow"))
        return yellow;
    if (text.equalsIgnoreCase ("blue"))
        return blue;
    return black;
}

namespace
{
    template <typename Dest, typename Source>
    juce::AudioBuffer<Dest> convertBuffer (const juce::AudioBuffer<Source>& source)
    {
        const auto channels = source.getNumChannels();
        const auto samples = source.getNumSamples();
        // Clearing first means that a buffer with no channels or no samples comes back flagged as
        // cleared, which peakOf and meanRms in ChainBuffers read as silence.
        juce::AudioBuffer<Dest> result (channels, samples);
        result.clear();

        if (channels == 0 || samples == 0)
            return result; // stays flagged as cleared

        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* in = source.getReadPointer (ch);
            auto* out = result.getWritePointer (ch); // also drops the cleared flag
            for (int i = 0; i < samples; ++i)
                out[i] = static_cast<Dest> (in[i]);
        }
        return result;
    }
}

juce::AudioBuffer<float> Globals::convertDoubleBufferToFloat (juce::AudioBuffer<double>& source)
{
    return convertBuffer<float> (source);
}

juce::AudioBuffer<double> Globals::convertFlaotBufferToDouble (juce::AudioBuffer<float>& source)
{
    return convertBuffer<double> (source);
}

juce::File Globals::getProductFolder()
{
    auto root = juce::File();
    // An unset variable reads as the empty default. A relative path is ignored and the platform
    // default is used instead.
    const auto overridden = juce::SystemStats::getEnvironmentVariable ("K27_VOREX_DOCUMENTS_DIR", {});

    if (overridden.isNotEmpty() && juce::File::isAbsolutePath (overridden))
        root = juce::File (overridden);
    else
    {
       #if JUCE_LINUX || JUCE_BSD
        root = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
       #else
        root = juce::File::getSpecialLocation (juce::File::commonDocumentsDirectory);
       #endif
    }

    // For example, the variable set to /tmp/x gives a folder two levels below /tmp/x.
    return root.getChildFile ("Corvane Works").getChildFile (PluginFolderName);
}

// The environment variable is read again on each call, so a change to it shows on the next call.
juce::File Globals::getPresetFolder() { return getProductFolder().getChildFile ("Presets"); }
juce::File Globals::getUserGuideFolder() { return getProductFolder().getChildFile ("User Guides"); }
juce::File Globals::getPresetGuideFolder() { return getProductFolder().getChildFile ("Preset Guides"); }
