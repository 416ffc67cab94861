#pragma once

#include "GuideFigures.h"
#include "SteadyWindows.h"

// The figures behind the user guide's statements about what the strip does:
// each rendered through a real processor (GuideRender) on a defined test
// signal (GuideSignals), or read from the processor's own settings where the
// statement is about a setting (a time constant, a latency).
//
// They come in named groups. Figures of steady sines are measured on the
// windows each group is given (SteadyWindows::standard() for the guide), and
// each group states the settings it was measured at (GuideRender::Record).
class GuideMeasurements
{
public:
    // Every group, its steady sines on the standard windows.
    static void measure (GuideFigures& figures);

    // One group, its steady sines on `windows`; false when there is no such group.
    static bool measure (const juce::String& group, GuideFigures& figures, const SteadyWindows& windows);

    static juce::StringArray groupNames();

private:
    using Measure = void (*) (GuideFigures&, const SteadyWindows&);

    struct Group
    {
        const char* name;
        Measure measure;
    };

    static const std::vector<Group>& groups();

    static void signals (GuideFigures&, const SteadyWindows&);
    static void wetPolarity (GuideFigures&, const SteadyWindows&);
    static void sideChainInput (GuideFigures&, const SteadyWindows&);
    static void timeConstants (GuideFigures&, const SteadyWindows&);
    static void automaticTimes (GuideFigures&, const SteadyWindows&);
    static void staticCurve (GuideFigures&, const SteadyWindows&);
    static void kneeLaw (GuideFigures&, const SteadyWindows&);
    static void sideChainFilter (GuideFigures&, const SteadyWindows&);
    static void link (GuideFigures&, const SteadyWindows&);
    static void equaliser (GuideFigures&, const SteadyWindows&);
    static void keyAhead (GuideFigures&, const SteadyWindows&);
    static void alignment (GuideFigures&, const SteadyWindows&);
    static void midSide (GuideFigures&, const SteadyWindows&);
    static void colour (GuideFigures&, const SteadyWindows&);
    static void transformers (GuideFigures&, const SteadyWindows&);
    static void aliasing (GuideFigures&, const SteadyWindows&);
    static void deltaWithOversampling (GuideFigures&, const SteadyWindows&);
};
