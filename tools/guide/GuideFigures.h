#pragma once

#include "SteadyWindows.h"

#include <juce_core/juce_core.h>

#include <map>
#include <set>

// The figures the guides state, by name, in the order they were measured:
// each a number rounded to the decimals the guide prints, with its unit and
// a line saying how it was measured. The guide renderer prints them; the
// committed facts file holds them, so that a change in the plug-in that
// moves a figure fails the test that compares the two.
//
// A figure of a steady signal is measured on two windows (SteadyWindows);
// one whose two values do not agree is listed by unsteady(), and the facts
// tool stops on it. Groups of figures measured away from the plug-in's
// defaults carry the settings they were measured at (settingsOf), which the
// guide prints beside them.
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

    using Value = SteadyWindows::Value;

    void add (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how);

    // A figure read off a meter, in dB; it keeps which meter and mode, so a
    // guide that names another mode beside it can be caught.
    void add (const juce::String& name, const Reading& reading, int decimals, const juce::String& how);

    // A figure of a steady signal, measured on both windows of `windows`.
    // `floor`, where given, is what the same measurement finds where nothing
    // can add what it measures (the limit of the measurement itself): a
    // figure within floorMarginDb of it is stated at the floor, and its two
    // windows need not agree there.
    void add (const juce::String& name, const SteadyWindows& windows, const Value& value, const juce::String& unit, int decimals,
              const juce::String& how, const Value* floor = nullptr);

    // A meter reading of a steady signal, on both windows.
    void add (const juce::String& name, const SteadyWindows& windows, const Reading& onWindow, const Reading& onCheck, int decimals,
              const juce::String& how);

    // A figure the guide states as a count or a plain number of something.
    void addCount (const juce::String& name, int value, const juce::String& unit, const juce::String& how)
    {
        add (name, value, unit, 0, how);
    }

    // The settings the figures whose names start with `group` and a dot were
    // measured at, where they differ from the plug-in's defaults: a list of
    // { id, value, text } (GuideRender::Record). An empty list sets nothing.
    void setSettings (const juce::String& group, const juce::var& list);

    juce::var toVar() const { return juce::var (figures.get()); }

    // The groups' settings: group -> [{ id, value, text }].
    juce::var settingsToVar() const { return juce::var (settings.get()); }

    // The figures as measured, before rounding, by name.
    const std::map<juce::String, double>& measured() const { return values; }

    // Whether a figure is a meter's reading rather than something heard.
    bool isReading (const juce::String& name) const { return readings.count (name) > 0; }

    // Steady figures whose two windows disagree, a line each: the figure and
    // both values with their windows.
    const juce::StringArray& unsteady() const { return disagreements; }

    static double rounded (double value, int decimals);

    // How far the two windows of a steady figure may differ, by unit.
    static double marginFor (const juce::String& unit);

    // A figure this close to its floor (or below it) is stated at the floor:
    // at least half of what is measured there is the floor's.
    static constexpr double floorMarginDb = 3.0;

    // Levels at or below this are silence, for the guide and for the window check.
    static constexpr double silenceDbfs = -150.0;

private:
    juce::DynamicObject& addFigure (const juce::String& name, double value, const juce::String& unit, int decimals, const juce::String& how);
    void checkSteady (const juce::String& name, const SteadyWindows&, const Value&, const juce::String& unit, const Value* floor);

    juce::DynamicObject::Ptr figures { new juce::DynamicObject() };
    juce::DynamicObject::Ptr settings { new juce::DynamicObject() };
    std::map<juce::String, double> values;
    std::set<juce::String> readings;
    juce::StringArray disagreements;
};
