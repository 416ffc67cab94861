#pragma once

#include <juce_core/juce_core.h>

// Where a figure of a steady test signal (a sine that goes on) is measured.
//
// A window is steady only well inside the signal: long after its start, when
// the envelopes, filters and meters it set going have settled, and well
// before its end, further ahead than any filter of the plug-in looks. The
// renders are moved back by the latency, so a linear-phase oversampling
// filter already answers the sine's stop before the sine stops; a window
// that ends where the sine ends measures that answer as well.
//
// Every figure of a steady signal is measured again on a second window,
// earlier in the same steady stretch. The two must agree (GuideFigures holds
// the margins): a figure that depends on where its window lies was not taken
// where the signal is steady, and the facts tool stops.
class SteadyWindows
{
public:
    // Samples [start, end) of a render.
    struct Window
    {
        int start, end;
        juce::String describe() const;
    };

    // A quantity measured on both windows. Arithmetic works window by
    // window, so a figure made of several measurements (a difference of two
    // levels, the largest of several) is checked as the guide states it.
    struct Value
    {
        double onWindow, onCheck;

        Value operator- () const { return { -onWindow, -onCheck }; }
        Value operator+ (const Value& o) const { return { onWindow + o.onWindow, onCheck + o.onCheck }; }
        Value operator- (const Value& o) const { return { onWindow - o.onWindow, onCheck - o.onCheck }; }
        Value operator+ (double d) const { return { onWindow + d, onCheck + d }; }
        Value operator- (double d) const { return { onWindow - d, onCheck - d }; }
        friend Value operator- (double d, const Value& v) { return { d - v.onWindow, d - v.onCheck }; }

        static Value larger (const Value& a, const Value& b);
        static Value smaller (const Value& a, const Value& b);
        static Value magnitude (const Value& v);
    };

    // The guide's windows: a sine of `signalSeconds`, measured on the second
    // that ends `clearSeconds` before it stops, checked on the second that
    // ends `checkShiftSeconds` earlier still, which begins `settleSeconds`
    // after the sine starts.
    static SteadyWindows standard();

    // `from` to `to` seconds of a sine of `seconds`, checked on a window as
    // long, `checkShiftSeconds` earlier.
    static SteadyWindows of (double seconds, double from, double to);

    static constexpr double settleSeconds = 0.5;
    static constexpr double windowSeconds = 1.0; // whole cycles of every whole number of Hz
    static constexpr double checkShiftSeconds = 0.25;
    static constexpr double clearSeconds = 0.25;
    static constexpr double signalSeconds = settleSeconds + checkShiftSeconds + windowSeconds + clearSeconds;

    // A measurement (samples start, end) -> number on both windows.
    template <typename Measure>
    Value measure (Measure&& m) const
    {
        return { m (window.start, window.end), m (check.start, check.end) };
    }

    double seconds; // how long the test sine runs
    Window window;  // where the figure is measured
    Window check;   // where it is measured again
};
