#include "ParameterText.h"

#include <cmath>
#include <cstdio>
#include <limits>

juce::String ParameterText::fixed (float value, int decimals)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%.*f", decimals, (double) value);
    return buffer;
}

juce::String ParameterText::plain (float value)
{
    char buffer[64];
    std::snprintf (buffer, sizeof (buffer), "%g", (double) value);
    return buffer;
}

juce::String ParameterText::onOff (float v, int) { return v > 0.5f ? "ON" : "OFF"; }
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

juce::String ParameterText::eqGain (float v, int) { return fixed (v * 10.0f / 1.2f, 2); }

juce::String ParameterText::frequency (float v, int)
{
    if (v < 1000.0f)
        return plain (v) + " Hz";
    return fixed (v / 1000.0f, 2) + " kHz";
}


juce::String ParameterText::eqRoute (float v, int) { return v > 0.5f ? "IN" : "S/C"; }
juce::String ParameterText::milliseconds1 (float v, int) { return fixed (v, 1) + " ms"; }
juce::String ParameterText::percent2 (float v, int) { return fixed (v * 100.0f, 2); }

// Texts of choice parameters: the entry whose index the value equals exactly,
// or `other` for any value between or beyond them.
static juce::String choice (float v, std::initializer_list<const char*> texts, const char* other)
{
    int index = 0;
    for (auto* text : texts)
        if (v == (float) index++)
            return text;
    return other;
}

juce::String ParameterText::clipperPosition (float v, int) { return choice (v, { "RAW > CLIP", "CLIP > OUT", "OUT > CLIP", "CLIP > S/C" }, "OFF"); }
juce::String ParameterText::transformerClass (float v, int) { return choice (v, { "NO TR", "Class A", "Class A/B" }, "NO TR"); }
juce::String ParameterText::oversamplingType (float v, int) { return choice (v, { "Vint.", "Intel.", "HD" }, "No OS"); }
juce::String ParameterText::channelMode (float v, int) { return choice (v, { "DI", "MID" }, "SIDE"); }
juce::String ParameterText::prePost (float v, int) { return v > 0.5f ? "POST" : "PRE"; }
juce::String ParameterText::filterOrder (float v, int) { return v > 0.5f ? "2 Pole" : "1 Pole"; }
juce::String ParameterText::mixingRule (float v, int) { return choice (v, { "Linear", "Balanced", "sin3dB" }, "sin6dB"); }
juce::String ParameterText::dcBlockerFrequency (float v, int) { return choice (v, { "Low", "LM", "Mid", "MH" }, "High"); }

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
float ParameterText::eqGainFromText (const juce::String& t) { return finite (leadingNumber (t)) / 8.34f; }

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
    return leadingNumber (t) != 0.0 ? 1.0f : 0.0f; // NaN compares unequal: on
}
