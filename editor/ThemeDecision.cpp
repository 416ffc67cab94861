/*
 * Reads six display-setting texts from the processor's extra state tree and works them out into a
 * ThemeDecision of plain values. The editor takes three steps in turn: fromState, then decide,
 * then it applies the result. The result also picks the embedded panel background and sets the
 * preset box's background and highlight colours.
 */
#include "ThemeDecision.h"

#include "laf/EmbeddedImages.h"
#include "laf/PComboBoxLAF.h"
#include "processor/Globals.h"
#include "processor/PluginProcessor.h"

ThemeDecision::Settings ThemeDecision::Settings::fromState (PluginProcessor& processor)
{
    auto read = [&processor] (const juce::String& key)
    {
        return processor.getEXTRAState (key, Globals::pEXTRATree).toString();
    };

    // The braces fill Settings in member order (option, presetTheme, clipMeterColour,
    // clipMeterMode, vuPosition, meterMode), so the reads must stay in this order.
    return { read (Globals::pThemeOpt),     read (Globals::pTheme),   read (Globals::pClipMeterColour),
             read (Globals::pClipMeterMode), read (Globals::pVUMeterLRpos), read (Globals::pMeterMode) };
}

ThemeDecision ThemeDecision::decide (const Settings& settings)
{
    ThemeDecision result;

    // A fixed theme option wins over the preset's own theme and leaves presetThemeSwitch empty.
    if (settings.option.equalsIgnoreCase ("grey"))
        result.theme = Globals::grey;
    else if (settings.option.equalsIgnoreCase ("bright"))
        result.theme = Globals::bright;
    else if (settings.option.equalsIgnoreCase ("dark"))
        result.theme = Globals::dark;
    else
    {
        // Each preset carries its own theme; the panel's switch numbers them
        // bright, dark, grey.
        result.theme = Globals::themeFromText (settings.presetTheme);
        // Example: a preset theme of "grey" gives the grey theme and switch value 2, while an
        // unknown text gives bright and 0.
        result.presetThemeSwitch = result.theme == Globals::dark ? 1 : result.theme == Globals::grey ? 2 : 0;
    }

    result.meterThemeType = Globals::meterThemeFromText (settings.clipMeterColour);
    result.clipMeterToggleOn = ! settings.clipMeterMode.equalsIgnoreCase ("rms");
    result.vuToggleOn = ! settings.vuPosition.equalsIgnoreCase ("in");
    // Any text other than "in" is written back as "out", which normalises the stored value.
    result.vuPositionToStore = result.vuToggleOn ? "out" : "in";
    result.meterModeButtonOn = settings.meterMode.equalsIgnoreCase ("peak");
    return result;
}

int ThemeDecision::backgroundImageNumber() const
{
    switch (theme)
    {
        case Globals::dark: return 1;
        case Globals::grey: return 2;
        default:            return 0;
    }
}

juce::Image ThemeDecision::backgroundImage() const
{
    return EmbeddedImages::get (backgroundImageNumber());
}

void ThemeDecision::applyTo (PComboBoxLAF& presetBoxLAF) const
{
    // Entry 0 is the light colour and entry 1 the shaded one. The bright theme gets the light
    // background with white highlighted text, and every other theme gets the shaded background
    // with light highlighted text.
    const auto light = presetBoxLAF.backgroundColours[0];
    const auto shaded = presetBoxLAF.backgroundColours[1];

    presetBoxLAF.backgroundColour = theme == Globals::bright ? light : shaded;
    presetBoxLAF.highlightedTextColour = theme == Globals::bright ? juce::Colours::white : light;
}
