#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The texts a host shows for parameter values, and the readers that turn a
// typed text back into a value. They keep no state, so any thread may call them.
struct ParameterText
{
    using ToText = std::function<juce::String (float, int)>;
    using FromText = std::function<float (const juce::String&)>;

    // Number formatting shared by the formats below.
    static juce::String fixed (float value, int decimals); // exactly `decimals` places
    static juce::String plain (float value);               // six significant digits, %g style

    // Value texts.
    static juce::String onOff (float v, int);            // "ON" / "OFF"
    static juce::String decibels2 (float v, int);        // "-3.50 dB"
    static juce::String decibels1 (float v, int);        // "-3.5 dB"
    static juce::String plainNumber (float v, int);      // "45"
    static juce::String fixed1 (float v, int);           // "10.0"
    static juce::String highPassFrequency (float v, int); // "OFF" below 10 Hz
    static juce::String dryPercent (float v, int);       // "25% D"
    static juce::String ratio (float v, int);            // "4.00:1"
    static juce::String time (float v, int);             // seconds as "22.80 ms" / "500.00 us"
    static juce::String eqGain (float v, int);           // 0..1.2 shown as 0..10
    static juce::String frequency (float v, int);        // "999 Hz" / "9.00 kHz"
    static juce::String transformerClass (float v, int); // "NO TR" / "Class A" / "Class A/B"
    static juce::String eqRoute (float v, int);          // "IN" / "S/C"
    static juce::String milliseconds1 (float v, int);    // "10.0 ms"
    static juce::String percent2 (float v, int);         // 0..1 shown as 0.00..100.00
    static juce::String clipperPosition (float v, int);
    static juce::String oversamplingType (float v, int);
    static juce::String channelMode (float v, int);
    static juce::String prePost (float v, int);
    static juce::String filterOrder (float v, int);
    static juce::String mixingRule (float v, int);
    static juce::String dcBlockerFrequency (float v, int);
    static juce::String linkPercent (float v, int);      // "100 %"
    static juce::String empty (float v, int);

    // Text readers. Each starts from the number at the start of the text.
    static float number (const juce::String& t);        // the number itself
    static float hundredths (const juce::String& t);    // "25" -> 0.25
    static float eqGainFromText (const juce::String& t); // inverse of eqGain
    static float timeFromText (const juce::String& t);  // ms, or us with the suffix
    static float frequencyFromText (const juce::String& t); // Hz, or kHz with "k"/"kHz"
    static float onOffFromText (const juce::String& t); // "ON"/"OFF", else 0 -> off, anything else -> on

    // Readers of the choice and switch texts above: the value whose text the
    // typed one equals (ignoring case and surrounding space), else the number.
    static float eqRouteFromText (const juce::String& t);
    static float transformerClassFromText (const juce::String& t);
    static float clipperPositionFromText (const juce::String& t);
    static float oversamplingTypeFromText (const juce::String& t);
    static float channelModeFromText (const juce::String& t);
    static float prePostFromText (const juce::String& t);
    static float filterOrderFromText (const juce::String& t);
    static float mixingRuleFromText (const juce::String& t);
    static float dcBlockerFrequencyFromText (const juce::String& t);

    // The texts of one choice or switch parameter (defined with the formats).
    struct Choices;

private:
    static float choiceFromText (const juce::String& t, const Choices& choices);
    static double leadingNumber (const juce::String& t);
    static float finite (double value);
};
