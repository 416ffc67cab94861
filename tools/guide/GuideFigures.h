#pragma once

#include <juce_core/juce_core.h>

// The figures the guides state, by name, in the order they were measured:
// each a number rounded to the decimals the guide prints, with its unit and
// a line saying how it was measured. The guide renderer prints them; the
// committed facts file holds them, so that a change in the plug-in that
// moves a figure fails the test that compares the two.
class GuideFigures
{
public:
    void add (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how);

    // A figure the guide states as a count or a plain number of something.
    void addCount (const juce::String& name, int value, const juce::String& unit, const juce::String& how)
    {
        add (name, value, unit, 0, how);
    }

    juce::var toVar() const { return juce::var (figures.get()); }

    static double rounded (double value, int decimals);

private:
    juce::DynamicObject::Ptr figures { new juce::DynamicObject() };
};
