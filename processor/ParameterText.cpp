#include "ParameterText.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

// The texts of a choice parameter: entry i for the value i, and `other` for
// any value between or beyond them, itself read as `otherValue` (-1: read as
// a number). One list serves both directions, so every text shown reads back.
struct ParameterText::Choices
{
    std::vector<const char*> texts;
    const char* other;
    int otherValue;
};

namespace
{
    using Choices = ParameterText::Choices;

    const Choices clipperPositions { { "RAW > CLIP", "CLIP > OUT", "OUT > CLIP", "CLIP > S/C" }, "OFF", 4 };
    const Choices transformerClasses { { "NO TR", "Class A", "Class A/B" }, "NO TR", 0 };
    const Choices oversamplingTypes { { "Vint.", "Intel.", "HD" }, "No OS", -1 };
    const Choices channelModes { { "DI", "MID" }, "SIDE", 2 };
    const Choices mixingRules { { "Linear", "Balanced", "sin3dB" }, "sin6dB", 3 };
    const Choices dcBlockerFrequencies { { "Low", "LM", "Mid", "MH" }, "High", 4 };

    // Two-state switches: the first text at or below 0.5, the second above.
    const Choices onOffTexts { { "OFF", "ON" }, "ON", 1 };
    const Choices eqRoutes { { "S/C", "IN" }, "IN", 1 };
    const Choices prePostTexts { { "PRE", "POST" }, "POST", 1 };
    const Choices filterOrders { { "1 Pole", "2 Pole" }, "2 Pole", 1 };

    juce::String textOf (float v, const Choices& choices)
    {
        int index = 0;
        for (auto* text : choices.texts)
            if (v == (float) index++)
                return text;
        return choices.other;
    }

    juce::String switchTextOf (float v, const Choices& choices)
    {
        return choices.texts[v > 0.5f ? 1 : 0];
    }

    // The value whose text equals t, or -1 when none does.
    int valueOf (const juce::String& t, const Choices& choices)
    {
        const auto typed = t.trim();
        int index = 0;
        for (auto* text : choices.texts)
        {
            if (typed.equalsIgnoreCase (text))
                return index;
            ++index;
        }
        return typed.equalsIgnoreCase (choices.other) ? choices.otherValue : -1;
    }
}

juce::String ParameterText::fixed (float value, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, (double) value);

    // A small negative value rounds to "-0.00", which would read back as 0
    // and then show without the sign: show it as the 0 it reads as.
    if (buffer[0] == '-' && std::strspn (buffer + 1, "0.") == std::strlen (buffer + 1))
        return buffer + 1;
    return buffer;
}

juce::String ParameterText::plain (float value)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", (double) value);
    return buffer;
}

juce::String ParameterText::onOff (float v, int) { return switchTextOf (v, onOffTexts); }
juce::String ParameterText::decibels2 (float v, int) { return fixed (v, 2) + " dB"; }
juce::String ParameterText::decibels1 (float v, int) { return fixed (v, 1) + " dB"; }
juce::String ParameterText::plainNumber (float v, int) { return plain (v); }
juce::String ParameterText::fixed1 (float v, int) { return fixed (v, 1); }
juce::String ParameterText::highPassFrequency (float v, int) { return v < 10.0f ? juce::String ("OFF") : plain (v); }
juce::String ParameterText::dryPercent (float v, int) { return plain (v * 100.0f) + "% D"; }
juce::String ParameterText::ratio (float v, int) { return fixed (v, 2) + ":1"; }

juce::String ParameterText::time (float v, int)
{
    const float ms = v * 1000.0f;
    if (ms >= 1.0f)
        return fixed (ms, 2) + " ms";
    return fixed (ms * 1000.0f, 2) + " us";
}

// The gain 0..1.2 is shown on the knob's scale of 0..10.
juce::String ParameterText::eqGain (float v, int) { return fixed (v * 10.0f / 1.2f, 2); }

juce::String ParameterText::frequency (float v, int)
{
    if (v < 1000.0f)
        return plain (v) + " Hz";
    return fixed (v / 1000.0f, 2) + " kHz";
}


juce::String ParameterText::eqRoute (float v, int) { return switchTextOf (v, eqRoutes); }
juce::String ParameterText::milliseconds1 (float v, int) { return fixed (v, 1) + " ms"; }
juce::String ParameterText::percent2 (float v, int) { return fixed (v * 100.0f, 2); }

juce::String ParameterText::clipperPosition (float v, int) { return textOf (v, clipperPositions); }
juce::String ParameterText::transformerClass (float v, int) { return textOf (v, transformerClasses); }
juce::String ParameterText::oversamplingType (float v, int) { return textOf (v, oversamplingTypes); }
juce::String ParameterText::channelMode (float v, int) { return textOf (v, channelModes); }
juce::String ParameterText::prePost (float v, int) { return switchTextOf (v, prePostTexts); }
juce::String ParameterText::filterOrder (float v, int) { return switchTextOf (v, filterOrders); }
juce::String ParameterText::mixingRule (float v, int) { return textOf (v, mixingRules); }
juce::String ParameterText::dcBlockerFrequency (float v, int) { return textOf (v, dcBlockerFrequencies); }

juce::String ParameterText::linkPercent (float v, int) { return plain (v) + " %"; }
juce::String ParameterText::empty (float, int) { return {}; }

//==============================================================================
double ParameterText::leadingNumber (const juce::String& t)
{
    auto text = t.getCharPointer();
    return juce::CharacterFunctions::readDoubleValue (text);
}

// Typed texts such as "nan" or "1e999" must still give a usable value: NaN
// reads as 0 and infinities as the largest float, which the parameter then
// clamps into its range.
float ParameterText::finite (double value)
{
    if (std::isnan (value))
        return 0.0f;

    constexpr auto largest = std::numeric_limits<float>::max();
    if (value > (double) largest)
        return largest;
    if (value < -(double) largest)
        return -largest;
    return (float) value;
}

float ParameterText::number (const juce::String& t) { return finite (leadingNumber (t)); }
float ParameterText::hundredths (const juce::String& t) { return finite (leadingNumber (t)) / 100.0f; }
// The exact inverse of the shown scale, so every shown text reads back to itself.
float ParameterText::eqGainFromText (const juce::String& t) { return finite (leadingNumber (t) * 1.2 / 10.0); }

float ParameterText::timeFromText (const juce::String& t)
{
    const float n = finite (leadingNumber (t));
    if (t.trimEnd().endsWithIgnoreCase ("us"))
        return n / 1000000.0f;
    return n / 1000.0f; // a bare number counts as milliseconds
}

// "2k", "2K" and the displayed form "2.00 kHz" all read as 2000, so every
// text the parameter shows reads back to its value.
float ParameterText::frequencyFromText (const juce::String& t)
{
    const auto trimmed = t.trimEnd();
    if (trimmed.endsWithIgnoreCase ("khz"))
        return finite (leadingNumber (trimmed.dropLastCharacters (3)) * 1000.0);
    if (trimmed.endsWithChar ('k') || trimmed.endsWithChar ('K'))
        return finite (leadingNumber (trimmed.dropLastCharacters (1)) * 1000.0);
    return finite (leadingNumber (t));
}

float ParameterText::onOffFromText (const juce::String& t)
{
    if (const auto value = valueOf (t, onOffTexts); value >= 0)
        return (float) value;
    return leadingNumber (t) != 0.0 ? 1.0f : 0.0f; // NaN compares unequal: on
}

float ParameterText::choiceFromText (const juce::String& t, const Choices& choices)
{
    const auto value = valueOf (t, choices);
    return value >= 0 ? (float) value : number (t);
}

float ParameterText::eqRouteFromText (const juce::String& t) { return choiceFromText (t, eqRoutes); }
float ParameterText::transformerClassFromText (const juce::String& t) { return choiceFromText (t, transformerClasses); }
float ParameterText::clipperPositionFromText (const juce::String& t) { return choiceFromText (t, clipperPositions); }
float ParameterText::oversamplingTypeFromText (const juce::String& t) { return choiceFromText (t, oversamplingTypes); }
float ParameterText::channelModeFromText (const juce::String& t) { return choiceFromText (t, channelModes); }
float ParameterText::prePostFromText (const juce::String& t) { return choiceFromText (t, prePostTexts); }
float ParameterText::filterOrderFromText (const juce::String& t) { return choiceFromText (t, filterOrders); }
float ParameterText::mixingRuleFromText (const juce::String& t) { return choiceFromText (t, mixingRules); }
float ParameterText::dcBlockerFrequencyFromText (const juce::String& t) { return choiceFromText (t, dcBlockerFrequencies); }
