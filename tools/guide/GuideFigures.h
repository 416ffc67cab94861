#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <set>

// The figures the guides state, by name, in the order they were measured:
// each a number rounded to the decimals the guide prints, with its unit and
// a line saying how it was measured. The guide renderer prints them; the
// committed facts file holds them, so that a change in the plug-in that
// moves a figure fails the test that compares the two.
class GuideFigures
{
public:
    // What a meter of the window showed: the value, the meter, and the mode
    // the meter measured in (empty for a meter that has only one).
    struct Reading
    {
        double value;
        juce::String meter, mode;
    };

    void add (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how);

    // A figure read off a meter, in dB; it keeps which meter and mode, so a
    // guide that names another mode beside it can be caught.
    void add (const juce::String& name, const Reading& reading, int decimals, const juce::String& how);

    // A figure the guide states as a count or a plain number of something.
    void addCount (const juce::String& name, int value, const juce::String& unit, const juce::String& how)
    {
        add (name, value, unit, 0, how);
    }

    juce::var toVar() const { return juce::var (figures.get()); }

    // The figures as measured, before rounding, by name.
    const std::map<juce::String, double>& measured() const { return values; }

    // Whether a figure is a meter's reading rather than something heard.
    bool isReading (const juce::String& name) const { return readings.count (name) > 0; }

    static double rounded (double value, int decimals);

private:
    juce::DynamicObject& addFigure (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how);

    juce::DynamicObject::Ptr figures { new juce::DynamicObject() };
    std::map<juce::String, double> values;
    std::set<juce::String> readings;
};
