#pragma once

#include "GuideFigures.h"

// The figures behind the user guide's statements about what the strip does:
// each rendered through a real processor (GuideRender) on a defined test
// signal (GuideSignals), or read from the processor's own settings where the
// statement is about a setting (a time constant, a latency).
class GuideMeasurements
{
public:
    static void measure (GuideFigures& figures);

private:
    static void signals (GuideFigures&);
    static void wetPolarity (GuideFigures&);
    static void sideChainInput (GuideFigures&);
    static void timeConstants (GuideFigures&);
    static void staticCurve (GuideFigures&);
    static void kneeLaw (GuideFigures&);
    static void sideChainFilter (GuideFigures&);
    static void link (GuideFigures&);
    static void equaliser (GuideFigures&);
    static void keyAhead (GuideFigures&);
    static void alignment (GuideFigures&);
    static void midSide (GuideFigures&);
    static void colour (GuideFigures&);
    static void transformerOnset (GuideFigures&);
    static void aliasing (GuideFigures&);
    static void deltaWithOversampling (GuideFigures&);
};
