#include "GuideFigures.h"

#include <cmath>

double GuideFigures::rounded (double value, int decimals)
{
    const auto scale = std::pow (10.0, decimals);
    auto r = std::round (value * scale) / scale;
    // No "-0.0": a value that rounds to zero is zero.
    return r == 0.0 ? 0.0 : r;
}

juce::DynamicObject& GuideFigures::addFigure (const juce::String& name, double value, const juce::String& unit, int decimals,
                                              const juce::String& how)
{
    jassert (! figures->hasProperty (name));
    values[name] = value;

    auto* figure = new juce::DynamicObject();
    // Far below anything audible counts as silence; the guide says so in words.
    const auto silent = unit == "dBFS" && value <= -150.0;
    figure->setProperty ("value", silent ? juce::var() : juce::var (rounded (value, decimals)));
    figure->setProperty ("unit", unit);
    figure->setProperty ("decimals", decimals);
    figure->setProperty ("how", how);
    figures->setProperty (name, juce::var (figure));
    return *figure;
}

void GuideFigures::add (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how)
{
    addFigure (name, value, unit, decimals, how);
}

void GuideFigures::add (const juce::String& name, const Reading& reading, int decimals, const juce::String& how)
{
    auto& figure = addFigure (name, reading.value, "dB", decimals, how);
    readings.insert (name);
    figure.setProperty ("meter", reading.meter);
    figure.setProperty ("mode", reading.mode);
}
