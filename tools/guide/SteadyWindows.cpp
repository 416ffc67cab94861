/*
 * Builds the measuring windows of a steady sine and does the window-by-window arithmetic on Value.
 * GuideSignals turns times into samples at its fixed rate.
 */
#include "SteadyWindows.h"

#include "GuideSignals.h"

#include <cmath>

juce::String SteadyWindows::Window::describe() const
{
    // Seconds are printed to three decimals; for example, sample 36000 becomes 0.750 s at 48000
    // Hz.
    const auto seconds = [] (int samples) { return juce::String (samples / GuideSignals::rate, 3) + " s"; };
    return "samples " + juce::String (start) + " to " + juce::String (end) + " (" + seconds (start) + " to " + seconds (end) + ")";
}

SteadyWindows::Value SteadyWindows::Value::larger (const Value& a, const Value& b)
{
    return { juce::jmax (a.onWindow, b.onWindow), juce::jmax (a.onCheck, b.onCheck) };
}

SteadyWindows::Value SteadyWindows::Value::smaller (const Value& a, const Value& b)
{
    return { juce::jmin (a.onWindow, b.onWindow), juce::jmin (a.onCheck, b.onCheck) };
}

SteadyWindows::Value SteadyWindows::Value::magnitude (const Value& v)
{
    return { std::abs (v.onWindow), std::abs (v.onCheck) };
}

SteadyWindows SteadyWindows::standard()
{
    // With these constants signalSeconds is 2.0, so the window runs from 0.75 s to 1.75 s (samples
    // 36000 to 84000). The check window, 12000 samples earlier, runs from 24000 to 72000 and
    // starts exactly settleSeconds in.
    return of (signalSeconds, signalSeconds - clearSeconds - windowSeconds, signalSeconds - clearSeconds);
}

SteadyWindows SteadyWindows::of (double seconds, double from, double to)
{
    // Both ends move back by the same sample count, so the check window has the same length as the
    // window. `seconds` is stored as given and is not compared with either window.
    const auto shift = GuideSignals::samplesOf (checkShiftSeconds);
    const Window window { GuideSignals::samplesOf (from), GuideSignals::samplesOf (to) };
    return { seconds, window, { window.start - shift, window.end - shift } };
}
