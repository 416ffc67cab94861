/*
 * Gathers the guides' figures as named objects with a rounded value, unit, decimals and how it was
 * measured, while values keeps the raw numbers; meter readings add their meter and mode, and
 * steady figures add a steady flag and, given a floor, that floor and whether the value sits at
 * it. Steady figures are first compared across their two windows, and each disagreement is kept as
 * a line of text. Each name and each settings group may be added once only.
 */
#include "GuideFigures.h"

#include <cmath>

double GuideFigures::rounded (double value, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    // The scale moves the rounding to the wanted decimal: 2.345 with one decimal becomes 23.45,
    // rounds to 23, and returns 2.3.
    auto r = std::round (value * scale) / scale;
    // No "-0.0": a value that rounds to zero is zero.
    return r == 0.0 ? 0.0 : r;
}

double GuideFigures::marginFor (const juce::String& unit)
{
    // A tenth of a decibel is the least step the guide prints; a hundredth of
    // a sample is far below what a sine's phase shows of a timing fault.
    if (unit == "samples")
        return 0.01;
    if (unit == "%")
        return 0.5;
    return 0.1;
}

juce::DynamicObject& GuideFigures::addFigure (const juce::String& name, double value, const juce::String& unit, int decimals,
                                              const juce::String& how)
{
    jassert (! figures->hasProperty (name));
    // The unrounded value is what values keeps; rounding only shapes the JSON.
    values[name] = value;

    auto* figure = new juce::DynamicObject();
    // Far below anything audible counts as silence; the guide says so in words.
    const auto silent = unit == "dBFS" && value <= silenceDbfs;
    figure->setProperty ("value", silent ? juce::var() : juce::var (rounded (value, decimals)));
    figure->setProperty ("unit", unit);
    figure->setProperty ("decimals", decimals);
    figure->setProperty ("how", how);
    figures->setProperty (name, juce::var (figure));
    // The reference lets the overloads below add their own properties to the stored figure.
    return *figure;
}

void GuideFigures::add (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how)
{
    addFigure (name, value, unit, decimals, how);
}

void GuideFigures::add (const juce::String& name, const Reading& reading, int decimals, const juce::String& how)
{
    // A reading is always in dB, and its name is remembered in readings.
    auto& figure = addFigure (name, reading.value, "dB", decimals, how);
    readings.insert (name);
    figure.setProperty ("meter", reading.meter);
    figure.setProperty ("mode", reading.mode);
}

void GuideFigures::checkSteady (const juce::String& name, const SteadyWindows& windows, const Value& value, const juce::String& unit,
                                const Value* floor)
{
    const auto margin = marginFor (unit);
    // With the dB margin of 0.1, 3.00 against 3.08 passes, but 3.00 against 3.20 becomes a
    // disagreement unless an exemption below applies.
    if (std::abs (value.onWindow - value.onCheck) <= margin)
        return;

    // Both at the limit of the measurement: what is left there is no figure of the signal.
    const auto silent = unit == "dBFS" && value.onWindow <= silenceDbfs && value.onCheck <= silenceDbfs;
    // Within floorMarginDb of the floor on both windows counts as the floor, not as a
    // disagreement.
    const auto atFloor = floor != nullptr && value.onWindow <= floor->onWindow + floorMarginDb
                         && value.onCheck <= floor->onCheck + floorMarginDb;
    if (silent || atFloor)
        return;

    const auto text = [&unit] (double v) { return juce::String (v, 2) + (unit.isEmpty() ? "" : " " + unit); };
    disagreements.add (name + ": " + text (value.onWindow) + " on " + windows.window.describe() + ", but "
                       + text (value.onCheck) + " on " + windows.check.describe() + " of a steady signal of "
                       + juce::String (windows.seconds, 3) + " s (they may differ by " + juce::String (margin) + ")");
}

void GuideFigures::add (const juce::String& name, const SteadyWindows& windows, const Value& value, const juce::String& unit,
                        int decimals, const juce::String& how, const Value* floor)
{
    // The check only adds to disagreements; the figure is stored either way, with the window's
    // value.
    checkSteady (name, windows, value, unit, floor);
    auto& figure = addFigure (name, value.onWindow, unit, decimals, how);
    figure.setProperty ("steady", true);

    if (floor != nullptr)
    {
        figure.setProperty ("floor", rounded (floor->onWindow, decimals));
        // atFloor looks at the window's value only, not the check's.
        figure.setProperty ("atFloor", value.onWindow <= floor->onWindow + floorMarginDb);
    }
}

void GuideFigures::add (const juce::String& name, const SteadyWindows& windows, const Reading& onWindow, const Reading& onCheck,
                        int decimals, const juce::String& how)
{
    // Readings are checked as dB, not dBFS, so the silence exemption never applies to them.
    checkSteady (name, windows, { onWindow.value, onCheck.value }, "dB", nullptr);
    add (name, onWindow, decimals, how);
    figures->getProperty (name).getDynamicObject()->setProperty ("steady", true);
}

void GuideFigures::setSettings (const juce::String& group, const juce::var& list)
{
    jassert (! settings->hasProperty (group));
    // An empty list leaves the group out of the settings.
    if (list.size() > 0)
        settings->setProperty (group, list);
}
