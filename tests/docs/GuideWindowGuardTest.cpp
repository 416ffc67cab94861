// A figure of a steady signal must not depend on where its window lies: the
// facts tool measures each such figure again on a second window of the
// signal's steady part and stops when the two disagree. Here the guard
// itself, on values like those the tool meets, the faulty ones among them
// from renders whose window ended where the sine did.

#include "tools/guide/GuideFigures.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
    using Value = SteadyWindows::Value;

    struct Case
    {
        const char* what;
        Value value;
        const char* unit;
        std::optional<Value> floor;
        bool refused;
    };
}

TEST (GuideWindowGuardTest, AFigureThatDependsOnItsWindowStopsTheToolNamingBothValues)
{
    const Case cases[] = {
        { "the same on both windows", { -94.60, -94.62 }, "dB", {}, false },
        { "a window that ends with the sine (HD, 7 kHz)", { -108.19, -122.16 }, "dB", {}, true },
        { "just over the margin", { -20.0, -20.15 }, "dB", {}, true },
        { "just within the margin", { -20.0, -20.09 }, "dB", {}, false },
        { "silence on both windows", { -160.0, -171.0 }, "dBFS", {}, false },
        { "silence on one window only", { -140.0, -171.0 }, "dBFS", {}, true },
        { "at its floor on both windows", { -149.0, -152.5 }, "dB", Value { -150.3, -151.1 }, false },
        // Intel., 11 kHz, Class A/B on the windows of a sine that stops: the
        // floor is raised there too, but on the steady window the figure
        // lies well above its floor.
        { "at its floor on one window only", { -104.03, -143.76 }, "dB", Value { -104.04, -151.68 }, true },
        { "a timing within a hundredth of a sample", { 0.500, 0.505 }, "samples", {}, false },
        { "a timing that moves", { 0.50, 0.52 }, "samples", {}, true },
    };

    const auto windows = SteadyWindows::of (1.5, 0.5, 1.5);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        GuideFigures figures;
        figures.add ("figure", windows, c.value, c.unit, 1, "how", c.floor ? &*c.floor : nullptr);

        ASSERT_EQ (figures.unsteady().size(), c.refused ? 1 : 0) << figures.unsteady().joinIntoString ("\n");
        if (c.refused)
        {
            const auto line = figures.unsteady()[0];
            EXPECT_TRUE (line.startsWith ("figure: ")) << line;
            EXPECT_TRUE (line.contains (juce::String (c.value.onWindow, 2)) && line.contains (juce::String (c.value.onCheck, 2))) << line;
            EXPECT_TRUE (line.contains ("samples 24000 to 72000") && line.contains ("samples 12000 to 60000")) << line;
        }

        // The figure the guide prints is the one of the main window.
        EXPECT_EQ (figures.measured().at ("figure"), c.value.onWindow);
    }
}

TEST (GuideWindowGuardTest, AMeterReadingOfASteadySignalIsCheckedToo)
{
    const auto windows = SteadyWindows::standard();
    GuideFigures figures;
    figures.add ("settled", windows, { 16.4, "gain reduction", {} }, { 16.4, "gain reduction", {} }, 1, "how");
    figures.add ("still gliding", windows, { 16.4, "gain reduction", {} }, { 14.0, "gain reduction", {} }, 1, "how");

    ASSERT_EQ (figures.unsteady().size(), 1);
    EXPECT_TRUE (figures.unsteady()[0].startsWith ("still gliding: ")) << figures.unsteady()[0];
    EXPECT_TRUE (figures.isReading ("settled"));
}

TEST (GuideWindowGuardTest, AFigureNearItsFloorIsStatedAtTheFloor)
{
    // Within the floor margin above the floor, or below it: the floor holds
    // at least half of what is measured.
    struct FloorCase { double value; bool atFloor; };
    const FloorCase cases[] = { { -143.5, false }, { -146.4, true }, { -149.3, true }, { -170.0, true } };
    const Value floor { -149.3, -149.3 };

    const auto windows = SteadyWindows::standard();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.value);
        GuideFigures figures;
        figures.add ("f", windows, { c.value, c.value }, "dB", 1, "how", &floor);
        const auto figure = figures.toVar()["f"];
        EXPECT_EQ ((bool) figure["atFloor"], c.atFloor);
        EXPECT_EQ ((double) figure["floor"], -149.3);
        EXPECT_TRUE ((bool) figure["steady"]);
    }
}
